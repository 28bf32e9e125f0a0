#include "gui/failure_text.h"

namespace tobrisk {

std::string FailureBoxText(std::string message) {
  // Character codes are compared as unsigned bytes, so every character of
  // the upper half of the code page counts as above ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
    message += '.';
  }
  return message;
}

}  // namespace tobrisk
