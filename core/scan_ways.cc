#include "core/scan_ways.h"

#include <algorithm>
#include <limits>

namespace tobrisk {
namespace {

// The chosen way's cost per byte may grow or shrink by this factor from
// what it was when chosen before the other way is measured again at once.
constexpr double kChange = 1.25;
// The share of the scan that probes of the dearer way may cost.
constexpr double kProbeShare = 0.01;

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
  // A chosen way that costs much more or much less than it did meets a
  // part that the cache holds otherwise: the other way is measured again.
  const bool changed = rate > kChange * chosen_rate_ || kChange * rate < chosen_rate_;
  if (until_probe_ <= 0 || changed) {
    if (until_probe_ > 0) interval_ = kFirstInterval;
    view_ = !chosen_;
    probing_ = true;
  }
  return view_;
}

void MeasuredScanWays::Decide() {
  const bool cheaper_view = rate_[1] <= rate_[0];
  const double cheaper = rate_[cheaper_view ? 1 : 0];
  const double dearer = rate_[cheaper_view ? 0 : 1];
  const bool held = cheaper_view == chosen_;
  probing_ = false;
  view_ = chosen_ = cheaper_view;
  chosen_rate_ = cheaper;
  if (dearer <= 0) {
    // A clock that does not move tells nothing: views, as where there is
    // no choice, and no more probes.
    until_probe_ = std::numeric_limits<std::int64_t>::max();
    return;
  }
  // A probe costs one sample at the dearer rate: spaced so that probes
  // cost at most kProbeShare of the scan, and at least doubling while the
  // choice holds; a choice just changed is checked again soon.
  const double spacing = static_cast<double>(kSample) * (dearer / cheaper - 1) / kProbeShare;
  const auto share =
      static_cast<std::int64_t>(std::min(spacing, static_cast<double>(kLongestInterval)));
  interval_ = held ? std::min(std::max(2 * interval_, share), kLongestInterval) : kFirstInterval;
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
