/*
 * Checks how a guide state or instruction number becomes text: a known number is followed by its
 * meaning in brackets, an unknown one stands alone.
 */
#include <gtest/gtest.h>

#include "tools/host/GuideNames.h"

namespace lotus::host {
namespace {

// State 5 is a gap between named states, so a range check alone would not do.
TEST(GuideNamesTest, NumbersCarryTheirMeaningAndUnknownOnesStayBare) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {GuideStateText(0), "0 (idle)"},           {GuideStateText(4), "4 (target behind)"},
      {GuideStateText(7), "7 (arrived)"},        {GuideStateText(5), "5"},
      {GuideStateText(-1), "-1"},                {GuideStateText(8), "8"},
      {InstructionText(0), "0 (none)"},          {InstructionText(2), "2 (turn left)"},
      {InstructionText(5), "5 (arrived)"},       {InstructionText(6), "6"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace lotus::host
