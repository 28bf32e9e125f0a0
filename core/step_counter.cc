#include "core/step_counter.h"

namespace tobrisk {

std::int64_t StepCounter = 0;

}  // namespace tobrisk
