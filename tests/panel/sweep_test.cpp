// The plain C++ of the panel's output sweep: the plan as typed and why one is refused, the
// levels it goes through, the time it takes, a level's read-back, and its record's cells.
#include "panel/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace esao::panel {
namespace {

using F = SweepField;
using P = SweepProblem;

struct PlanCase {
  int output;
  const char *from, *to, *step, *dwell;
  P problem;
  F field;
  double want_from = 0, want_to = 0, want_step = 0, want_dwell = 0;  // when read
};

TEST(Sweep, APlanIsReadAsTypedOrSaysWhichFieldIsWrong) {
  const PlanCase cases[] = {
      {1, "-5", "5", "0.5", "0.2", P::kNone, F::kNone, -5, 5, 0.5, 0.2},
      {1, " -2,5 ", "2,5", " 0,25", "1,5 ", P::kNone, F::kNone, -2.5, 2.5, 0.25, 1.5},
      {0, "0", "10", "1", "0.01", P::kNone, F::kNone, 0, 10, 1, 0.01},    // both span ends
      {0, "10", "0", "2", "600", P::kNone, F::kNone, 10, 0, 2, 600},      // down, longest dwell
      {1, "+1e0", "1", "1e-3", "1", P::kNone, F::kNone, 1, 1, 0.001, 1},  // one level
      {1, "abc", "1", "1", "1", P::kNotANumber, F::kFrom},
      {1, "", "1", "1", "1", P::kNotANumber, F::kFrom},
      {1, "0", "1 V", "1", "1", P::kNotANumber, F::kTo},
      {1, "0", "1", "1,5,5", "1", P::kNotANumber, F::kStep},
      {1, "0", "1", "1", "nan", P::kNotANumber, F::kDwell},
      {1, "0", "1", "1", "inf", P::kNotANumber, F::kDwell},
      {0, "-0.5", "5", "1", "1", P::kOutsideSpan, F::kFrom},  // output 0 spans 0..10 V
      {0, "0", "10.001", "1", "1", P::kOutsideSpan, F::kTo},
      {1, "-5.001", "0", "1", "1", P::kOutsideSpan, F::kFrom},  // output 1 spans -5..+5 V
      {1, "0", "6", "1", "1", P::kOutsideSpan, F::kTo},
      {1, "0", "1e999", "1", "1", P::kNotANumber, F::kTo},
      {1, "0", "1", "0", "1", P::kStepNotAbove0, F::kStep},
      {1, "0", "1", "-0", "1", P::kStepNotAbove0, F::kStep},
      {1, "0", "1", "-0.5", "1", P::kStepNotAbove0, F::kStep},
      {1, "-5", "5", "0.0009", "1", P::kTooManyLevels, F::kStep},
      {1, "-5", "5", "1e-300", "1", P::kTooManyLevels, F::kStep},
      {1, "0", "1", "0.1", "0.009", P::kDwellRange, F::kDwell},
      {1, "0", "1", "0.1", "600.5", P::kDwellRange, F::kDwell},
      {1, "0", "1", "0.1", "-1", P::kDwellRange, F::kDwell},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " | " + c.to + " | " + c.step + " | " + c.dwell);
    SweepPlan plan;
    plan.from = 99;  // untouched unless read
    SweepCheck check =
        read_sweep_plan(c.output, c.from, c.to, c.step, c.dwell, SweepShape::kRamp, plan);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.field, c.field);
    if (c.problem != P::kNone) {
      EXPECT_EQ(plan.from, 99);
      continue;
    }
    EXPECT_EQ(plan.output, c.output);
    EXPECT_EQ(plan.shape, SweepShape::kRamp);
    EXPECT_EQ(plan.from, c.want_from);
    EXPECT_EQ(plan.to, c.want_to);
    EXPECT_EQ(plan.step, c.want_step);
    EXPECT_EQ(plan.dwell, c.want_dwell);
  }
}

TEST(Sweep, TheMostLevelsAreTakenAndOneMoreIsRefused) {
  // -5..+5 by 0.001 is 10001 levels; 0..9.999 by 0.001, 10000.
  SweepPlan plan;
  SweepCheck over = read_sweep_plan(1, "-5", "5", "0.001", "1", SweepShape::kStaircase, plan);
  EXPECT_EQ(over.problem, P::kTooManyLevels);
  EXPECT_EQ(over.levels, 10001);
  SweepCheck most = read_sweep_plan(0, "0", "9.999", "0.001", "1", SweepShape::kStaircase, plan);
  EXPECT_TRUE(most.ok());
  EXPECT_EQ(most.levels, kMostSweepLevels);
  EXPECT_EQ(sweep_levels(plan).size(), size_t{kMostSweepLevels});
  // Far too many: said without making them.
  SweepCheck far = read_sweep_plan(1, "-5", "5", "0.0001", "1", SweepShape::kStaircase, plan);
  EXPECT_EQ(far.problem, P::kTooManyLevels);
  EXPECT_EQ(far.levels, 100001);
  // The dwell's problem comes with the levels the plan would take.
  SweepCheck dwell = read_sweep_plan(1, "0", "1", "0.5", "0", SweepShape::kStaircase, plan);
  EXPECT_EQ(dwell.problem, P::kDwellRange);
  EXPECT_EQ(dwell.levels, 3);
}

struct LevelsCase {
  double from, to, step;
  std::vector<double> want;
};

TEST(Sweep, LevelsGoFromFromToToEachComputedFromFrom) {
  const LevelsCase cases[] = {
      {-2, 2, 1, {-2, -1, 0, 1, 2}},
      {2, -2, 2, {2, 0, -2}},                  // down
      {0, 1, 0.3, {0, 0.3, 0.6, 0.3 * 3, 1}},  // a step that does not divide the span
      {0, 0.3, 0.1, {0, 0.1, 0.2, 0.3}},       // 0.3 / 0.1 is 2.9999999999999996
      {0, 1, 0.1, {0, 0.1, 0.2, 0.1 * 3, 0.4, 0.5, 0.1 * 6, 0.1 * 7, 0.8, 0.9, 1}},
      {0, 1, 0.9999999, {0, 1}},           // within a millionth of a step: `to`
      {0, 1, 0.999995, {0, 0.999995, 1}},  // 5 millionths of a step away: a level
      {1.5, 1.5, 0.5, {1.5}},              // one level
      {0, 0.5, 2, {0, 0.5}},               // a step larger than the span
      {-5, 5, 5, {-5, 0, 5}},
  };
  for (const LevelsCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " by " +
                 std::to_string(c.step));
    SweepPlan plan;
    plan.from = c.from, plan.to = c.to, plan.step = c.step;
    EXPECT_EQ(sweep_levels(plan), c.want);
  }
}

TEST(Sweep, LevelsOfAFineSweepNeverPassToAndEndOnIt) {
  SweepPlan plan;
  plan.from = 5, plan.to = -5, plan.step = 0.001;
  std::vector<double> levels = sweep_levels(plan);
  ASSERT_EQ(levels.size(), 10001u);
  for (size_t k = 0; k + 1 < levels.size(); ++k) {
    EXPECT_EQ(levels[k], 5 - k * 0.001) << k;  // from `from`, not a sum of steps
    EXPECT_GT(levels[k], levels[k + 1]) << k;
  }
  EXPECT_EQ(levels.back(), -5);
}

TEST(Sweep, APlanOfFarTooManyLevelsMakesNoMoreThanTheMost) {
  // Not a plan read_sweep_plan takes, but one a caller might make: the levels stop at the
  // most a sweep has, and `to` ends them.
  SweepPlan plan;
  plan.from = -5, plan.to = 5, plan.step = 1e-9;
  std::vector<double> levels = sweep_levels(plan);
  EXPECT_EQ(levels.size(), size_t{kMostSweepLevels} + 2);
  EXPECT_EQ(levels.back(), 5);
}

TEST(Sweep, AStaircaseHoldsEveryLevelARampNotItsLast) {
  SweepPlan plan;
  plan.dwell = 0.5;
  plan.shape = SweepShape::kStaircase;
  EXPECT_EQ(sweep_seconds(plan, 5), 2.5);
  EXPECT_EQ(sweep_seconds(plan, 1), 0.5);
  plan.shape = SweepShape::kRamp;
  EXPECT_EQ(sweep_seconds(plan, 5), 2.0);
  EXPECT_EQ(sweep_seconds(plan, 1), 0);
  EXPECT_EQ(sweep_seconds(plan, 0), 0);
}

TEST(Sweep, AReadBackIsTheLevelToTheLastBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct {
    double level, answered, back;
    SweepReadBack want;
  } cases[] = {
      {2.5, 2.5, 2.5, SweepReadBack::kSame},
      {0.1 * 3, 0.1 * 3, 0.1 * 3, SweepReadBack::kSame},
      {0.1 * 3, 0.3, 0.1 * 3, SweepReadBack::kAnswerDiffers},  // an ulp apart
      {2.5, 2.5, 2.4, SweepReadBack::kReadBackDiffers},
      {2.5, 2.5, 0, SweepReadBack::kReadBackDiffers},  // a library that forgot it
      {0, -0.0, 0, SweepReadBack::kAnswerDiffers},     // -0 is not 0
      {0, 0, -0.0, SweepReadBack::kReadBackDiffers},
      {2.5, -777, -777, SweepReadBack::kAnswerDiffers},  // an output it does not know
      {2.5, 2.5, nan, SweepReadBack::kReadBackDiffers},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_read_back(c.level, c.answered, c.back), c.want)
        << c.level << " " << c.answered << " " << c.back;
  }
}

TEST(Sweep, ARecordTakesTheLevelsColumnsAfterTheInputs) {
  EXPECT_EQ(sweep_header_cells(',', 1), ",level,output1_set_V,output1_read_back_V");
  EXPECT_EQ(sweep_header_cells('\t', 0), "\tlevel\toutput0_set_V\toutput0_read_back_V");
  EXPECT_EQ(sweep_row_cells(',', 3, -2.5, -2.5), ",3,-2.5,-2.5");
  EXPECT_EQ(sweep_row_cells(';', 12, 0.1 * 3, 0.3), ";12;0,30000000000000004;0,3");
  EXPECT_EQ(sweep_row_cells('\t', 1, 10, -0.0), "\t1\t10\t-0");
}

}  // namespace
}  // namespace esao::panel
