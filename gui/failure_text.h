#pragma once

#include <string>

namespace tobrisk {

// The failure box's text for a failure's message: a full stop is added when
// the last character's code is above that of "." (46); a message ending in
// ".", "!", ")", a blank or any other character up to 46 stays as it is.
std::string FailureBoxText(std::string message);

}  // namespace tobrisk
