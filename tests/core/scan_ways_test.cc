// The choice between views and reads against a model of what each costs
// part by part, on a clock of the test's own: over each stretch of the
// input the scan must look at nearly every byte the cheaper way, and cost
// little more than the cheaper way would alone.
#include "core/scan_ways.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tobrisk {
namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// A stretch of the input and what a byte of it costs each way.
struct Stretch {
  std::int64_t bytes;
  std::int64_t view_cost;  // per MiB
  std::int64_t read_cost;  // per MiB
};

struct Outcome {
  std::int64_t cost = 0;
  std::int64_t cheaper_cost = 0;  // had every part been looked at the cheaper way
  std::int64_t viewed = 0;
  std::vector<std::int64_t> dearer_bytes;  // per stretch, looked at the dearer way
};

// Scans the stretches as the scan does: parts of 8 MiB through views, of
// 1 MiB by reads, each way asked for at each part and told its cost; with
// `noise`, each part costs up to that share more or less, at random, as
// on a machine shared with other work.
Outcome Scan(const std::vector<Stretch>& stretches, double noise = 0) {
  MeasuredScanWays ways(+[]() -> std::int64_t { return 0; });
  std::mt19937 random(7);
  std::uniform_real_distribution<double> spread(-noise, noise);
  Outcome outcome;
  for (const Stretch& stretch : stretches) {
    std::int64_t dearer = 0;
    for (std::int64_t at = 0; at < stretch.bytes;) {
      const bool view = ways.ViewNext();
      const std::int64_t part = std::min((view ? 8 : 1) * kMiB, stretch.bytes - at);
      const std::int64_t per_mib = view ? stretch.view_cost : stretch.read_cost;
      const std::int64_t cost = per_mib * part / kMiB;
      ways.Spent(view, part,
                 static_cast<std::int64_t>(static_cast<double>(cost) * (1 + spread(random))));
      outcome.cost += cost;
      outcome.cheaper_cost += std::min(stretch.view_cost, stretch.read_cost) * part / kMiB;
      if (view) outcome.viewed += part;
      if (per_mib > std::min(stretch.view_cost, stretch.read_cost)) dearer += part;
      at += part;
    }
    outcome.dearer_bytes.push_back(dearer);
  }
  return outcome;
}

TEST(MeasuredScanWays, EachStretchIsLookedAtTheCheaperWay) {
  const std::int64_t gib = 1024 * kMiB;
  struct Row {
    std::string what;
    std::vector<Stretch> stretches;
    double most_over_cheaper;  // cost / cheaper cost at the most
  };
  const std::vector<Row> rows = {
      {"views cheaper (a cache of large blocks)", {{gib, 60, 75}}, 1.01},
      {"reads cheaper (a cache of small pages)", {{gib, 180, 155}}, 1.01},
      {"reads far cheaper", {{gib, 300, 100}}, 1.05},
      {"views far cheaper", {{gib, 50, 150}}, 1.05},
      {"both the same", {{gib, 100, 100}}, 1.0},
      {"views, then reads cheaper", {{gib / 2, 60, 75}, {gib / 2, 180, 155}}, 1.02},
      {"reads, then views cheaper", {{gib / 2, 180, 155}, {gib / 2, 60, 75}}, 1.02},
      {"four stretches in turn",
       {{gib / 4, 60, 75}, {gib / 4, 180, 155}, {gib / 4, 60, 75}, {gib / 4, 180, 155}},
       1.03},
  };
  for (const Row& row : rows) {
    const Outcome outcome = Scan(row.stretches);
    EXPECT_LE(static_cast<double>(outcome.cost),
              row.most_over_cheaper * static_cast<double>(outcome.cheaper_cost))
        << row.what;
    for (std::size_t i = 0; i < row.stretches.size(); ++i) {
      // The dearer way: the first samples of each way, the probes, and
      // the samples in which a change of stretch is noticed.
      EXPECT_LE(outcome.dearer_bytes[i], row.stretches[i].bytes / 8)
          << row.what << ", stretch " << i;
    }
  }
}

TEST(MeasuredScanWays, NoiseOfAFifthPerPartStillFindsTheCheaperWay) {
  // Costs that scatter by up to 20 % per part (views: one part a sample,
  // so the scatter is theirs whole) around ways 20 % apart.
  const std::int64_t gib = 1024 * kMiB;
  struct Row {
    std::string what;
    std::vector<Stretch> stretches;
  };
  const std::vector<Row> rows = {
      {"views cheaper", {{gib, 62, 75}}},
      {"reads cheaper", {{gib, 180, 150}}},
      {"views, then reads cheaper", {{gib / 2, 62, 75}, {gib / 2, 180, 150}}},
  };
  for (const Row& row : rows) {
    const Outcome outcome = Scan(row.stretches, 0.2);
    EXPECT_LE(static_cast<double>(outcome.cost), 1.02 * static_cast<double>(outcome.cheaper_cost))
        << row.what;
  }
}

TEST(MeasuredScanWays, SmallInputsAndAClockThatTellsNothingAreViewed) {
  // An input within one sample is viewed throughout, as is every input
  // where the clock does not move.
  const Outcome small = Scan({{8 * kMiB, 200, 100}});
  EXPECT_EQ(small.viewed, 8 * kMiB);
  const Outcome still = Scan({{1024 * kMiB, 0, 0}});
  EXPECT_GE(still.viewed, 1024 * kMiB - 8 * kMiB);
}

}  // namespace
}  // namespace tobrisk
