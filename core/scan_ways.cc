#include "core/scan_ways.h"

#include <algorithm>

namespace tobrisk {
namespace {

// The chosen way's cost per byte may grow by this factor over what it
// was when chosen before the other way is measured again at once.
constexpr double kChange = 1.25;

}  // namespace

bool MeasuredScanWays::ViewNext() {
  if (sample_bytes_ < kSample) return view_;
  // A sample of the way of the parts now is whole.
  const double rate = static_cast<double>(sample_cost_) /
                      static_cast<double>(std::max<std::int64_t>(sample_bytes_, 1));
  rate_[view_ ? 1 : 0] = rate;
  sample_bytes_ = 0;
  sample_cost_ = 0;
  if (probing_ || rate_[view_ ? 0 : 1] < 0) {
    if (rate_[view_ ? 0 : 1] < 0) {
      // The first sample: the other way has not been measured yet.
      view_ = !view_;
      probing_ = true;
      return view_;
    }
    Decide();
    return view_;
  }
  if (until_probe_ <= 0 || rate > kChange * chosen_rate_) {
    if (until_probe_ > 0) interval_ = kFirstInterval;
    view_ = !chosen_;
    probing_ = true;
  }
  return view_;
}

void MeasuredScanWays::Decide() {
  const bool cheaper_view = rate_[1] <= rate_[0];
  if (cheaper_view == chosen_) {
    interval_ = std::min(2 * interval_, kLongestInterval);
  } else {
    interval_ = kFirstInterval;
  }
  chosen_ = cheaper_view;
  chosen_rate_ = rate_[chosen_ ? 1 : 0];
  view_ = chosen_;
  probing_ = false;
  until_probe_ = interval_;
}

void MeasuredScanWays::Spent(bool viewed, std::int64_t bytes, std::int64_t cost) {
  // Only the parts of the way now count (a part of the way before may still
  // be searched after the switch was decided).
  if (viewed != view_) return;
  sample_bytes_ += bytes;
  sample_cost_ += std::max<std::int64_t>(cost, 0);
  if (!probing_) until_probe_ -= bytes;
}

}  // namespace tobrisk
