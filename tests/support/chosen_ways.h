// Ways of looking at a mapped input chosen by the test instead of
// measured: one way throughout, or views and reads in short runs drawn
// from a seed, so that a scan switches between them at every kind of
// place (inside a chunk, at a report, at a window's or a view's end).
#pragma once

#include <random>

#include "core/scan_ways.h"

namespace tobrisk::test_support {

class FixedWays final : public ScanWays {
 public:
  explicit FixedWays(bool view) : view_(view) {}
  bool ViewNext() override { return view_; }

 private:
  const bool view_;
};

class SwitchingWays final : public ScanWays {
 public:
  explicit SwitchingWays(unsigned seed) : random_(seed) {}

  // Runs of one to three parts of each way in turn, reads first.
  bool ViewNext() override {
    if (left_ == 0) {
      view_ = !view_;
      left_ = 1 + static_cast<int>(random_() % 3);
    }
    --left_;
    return view_;
  }

 private:
  std::mt19937 random_;
  bool view_ = true;
  int left_ = 0;
};

}  // namespace tobrisk::test_support
