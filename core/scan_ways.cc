#include "core/scan_ways.h"

#include <algorithm>
#include <limits>

namespace tobrisk {
namespace {

// The chosen way's cost per byte may grow or shrink by this factor from
// what it was when chosen before the other way is measured again at once.
constexpr double kChange = 1.5;
// The share of the scan that probes of the dearer way may cost.
constexpr double kProbeShare = 0.01;

}  // namespace

bool MeasuredScanWays::ViewNext() {
  // Reads of a window's size come three bytes short of it each.
  if (sample_bytes_ < kSample - kSample / 16) return view_;
  // A sample of the way of the parts now is whole.
  const int way = view_ ? 1 : 0;
  const double rate = static_cast<double>(sample_cost_) / static_cast<double>(sample_bytes_);
  sample_bytes_ = 0;
  sample_cost_ = 0;
  // The chosen way costs much more or much less than it did: a part that
  // the cache holds otherwise, where the other way is measured again at
  // once and this sample alone stands for this way.
  const bool changed = decided_ && !probing_ && !switched_ &&
                       (rate > kChange * chosen_rate_ || kChange * rate < chosen_rate_);
  // Otherwise samples of the chosen way in a row are averaged, the older
  // half as much at each, so that one slowed by something else counts for
  // less.
  const bool average = rate_[way] >= 0 && !probing_ && !switched_ && !changed;
  rate_[way] = average ? (rate_[way] + rate) / 2 : rate;
  switched_ = false;
  if (rate_[1 - way] < 0) {
    // The first sample: the other way has not been measured yet.
    Switch(!view_, true);
  } else if (probing_) {
    Decide();
  } else if (until_probe_ <= 0 || changed) {
    if (changed) interval_ = kFirstInterval;
    Switch(!chosen_, true);
  }
  return view_;
}

void MeasuredScanWays::Switch(bool view, bool probe) {
  switched_ = switched_ || view != view_;
  view_ = view;
  probing_ = probe;
}

void MeasuredScanWays::Decide() {
  const bool cheaper_view = rate_[1] <= rate_[0];
  const double cheaper = rate_[cheaper_view ? 1 : 0];
  const double dearer = rate_[cheaper_view ? 0 : 1];
  const bool held = decided_ && cheaper_view == chosen_;
  decided_ = true;
  chosen_ = cheaper_view;
  chosen_rate_ = cheaper;
  Switch(chosen_, false);
  if (dearer <= 0) {
    // A clock that does not move tells nothing: views, as where there is
    // no choice, and no more probes.
    until_probe_ = std::numeric_limits<std::int64_t>::max();
    return;
  }
  // A probe costs one sample at the dearer rate. A choice made or changed
  // just now is checked again soon; one that holds, at least twice as late
  // each time, and late enough that probes cost at most kProbeShare.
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
