#include "gui/busy.h"

namespace tobrisk {

std::int32_t Busy = 0;

}  // namespace tobrisk
