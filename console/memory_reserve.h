// A block of memory held from start-up on and given back when an
// allocation first fails, so that the C++ runtime finds room for the
// exception that carries the failure to the top level.
//
// The runtime allocates every exception object itself. When that fails it
// falls back on an emergency pool of its own, which it takes before the
// program starts; under an address-space limit just above what loading the
// program needs, that pool is missing, and the first failed allocation
// would then end the program without a report.
#pragma once

namespace tobrisk {

// Takes the reserve and has every failed allocation (operator new) first
// give it back and then raise std::bad_alloc. False when the reserve
// cannot be had: memory has run out already, and nothing may be raised.
bool HoldMemoryReserve();

}  // namespace tobrisk
