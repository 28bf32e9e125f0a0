// The guard that turns a fault of a mapped input (SIGBUS: the file was cut
// under the view) into an answer of the search instead of the end of the
// process.
//
// The handler is installed while at least one BusHandlerHold exists, and
// the handler that was there before is put back after the last. A fault is
// caught only while a guarded search runs on this thread and only inside
// the range of the view it searches; any other SIGBUS goes on to the
// handler that was there before (or to the default action), so a crash
// stays a crash and a sanitizer keeps its report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tobrisk {

class BusHandlerHold {
 public:
  BusHandlerHold() = default;
  BusHandlerHold(const BusHandlerHold&) = delete;
  BusHandlerHold& operator=(const BusHandlerHold&) = delete;
  ~BusHandlerHold();

  // Installs the handler unless this hold did already; false when the
  // system refused, and views must then not be used.
  bool Take();

 private:
  bool held_ = false;
};

// FindTag over `count` starts at `data`, which lies with three bytes beyond
// its last start inside [view, view + view_length). Sets `found` and
// returns true, or returns false when touching the view faulted. Only
// while a BusHandlerHold is taken.
bool FindTagGuarded(const std::uint8_t* view, std::size_t view_length, const std::uint8_t* data,
                    std::size_t count, std::size_t* found);

}  // namespace tobrisk
