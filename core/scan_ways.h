// How the scan looks at each part of an input that the file layer maps:
// through a read-only view of the file's cached pages, or by reading the
// part into its window. Which costs less depends on the machine and on how
// the system caches that part of that file (a view of a cache held in
// large blocks costs a few page faults, one of a cache held in small pages
// costs many, where a read costs a copy either way), so the program
// measures both as it goes (MeasuredScanWays); the tests choose instead.
#pragma once

#include <cstdint>

namespace tobrisk {

class ScanWays {
 public:
  virtual ~ScanWays() = default;

  // Whether the next part of the input is looked at through a view.
  // Asked each time the scan needs a new part, and only while the input
  // may be mapped (where it cannot be, every part is read).
  virtual bool ViewNext() = 0;

  // The cost clock: any unit that grows with the CPU time the scan's
  // thread spends, in the system or in the program.
  virtual std::int64_t Now() { return 0; }

  // What looking at `bytes` bytes the way ViewNext chose last (`viewed`)
  // cost, by the clock: making the part and searching it.
  virtual void Spent(bool viewed, std::int64_t bytes, std::int64_t cost) {
    static_cast<void>(viewed);
    static_cast<void>(bytes);
    static_cast<void>(cost);
  }
};

// The ways measured and compared: the scan starts with views (an input of
// one sample's size never meets a read), measures one sample of each way,
// takes the cheaper and measures the other way again after kFirstInterval,
// then at intervals that double while the choice holds (and are long
// enough for probes to cost about 1 % of the scan), and at once when the
// way it takes costs half again or half as much as it did (the cache holds
// that part differently). A clock that does not move leaves views.
class MeasuredScanWays : public ScanWays {
 public:
  // `clock`: the thread's CPU time in any unit.
  explicit MeasuredScanWays(std::int64_t (*clock)()) : clock_(clock) {}

  bool ViewNext() override;
  std::int64_t Now() override { return clock_(); }
  void Spent(bool viewed, std::int64_t bytes, std::int64_t cost) override;

  // The bytes a sample of one way spans, and the bytes between two probes
  // of the dearer way, at the least and at the most.
  static constexpr std::int64_t kSample = std::int64_t{8} << 20;
  static constexpr std::int64_t kFirstInterval = std::int64_t{32} << 20;
  static constexpr std::int64_t kLongestInterval = std::int64_t{512} << 20;

 private:
  // Takes the cheaper way after a sample of each; how long until the next
  // probe depends on whether the choice held.
  void Decide();
  // Makes `view` the way of the parts from now on, as a probe or not.
  void Switch(bool view, bool probe);

  std::int64_t (*clock_)();
  bool view_ = true;       // the way of the parts now
  bool probing_ = true;    // a sample of the way not chosen is under way
  bool switched_ = false;  // the way changed since the last whole sample
  bool decided_ = false;   // a choice was made
  bool chosen_ = true;     // the way taken outside probes
  // Cost per byte of each way, from its last samples; negative: none yet.
  double rate_[2] = {-1, -1};
  // The chosen way's rate when it was chosen.
  double chosen_rate_ = -1;
  std::int64_t sample_bytes_ = 0;
  std::int64_t sample_cost_ = 0;
  std::int64_t until_probe_ = 0;
  std::int64_t interval_ = kFirstInterval;
};

}  // namespace tobrisk
