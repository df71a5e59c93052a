#include <gtest/gtest.h>

#include <random>

#include "navigation/LabelStacking.h"

namespace lotus {
namespace {

// The plain reading of the rule: every earlier label of the candidate row is compared.
void PairwiseStack(const std::vector<float>& a, std::vector<int>& level, std::vector<int>& group) {
  const int n = static_cast<int>(a.size());
  level.assign(n, 0);
  group.assign(n, -1);
  for (int i = 0; i < n; ++i) {
    int L = 0;
    for (; L <= 4; ++L) {
      bool hit = false;
      for (int j = 0; j < i && !hit; ++j) hit = level[j] == L && IsStickTogether(a[j], a[i], L);
      if (!hit) break;
    }
    level[i] = L;
    if (L == 4) group[i] = i;
    if (L == 5)
      for (int j = 0; j < i; ++j)
        if (level[j] == 4 && IsStickTogether(a[j], a[i], 4)) {
          group[i] = j;
          break;
        }
  }
}

TEST(LabelStackingTest, ThresholdsPerRow) {
  const std::pair<int, float> rows[] = {{0, 17.0f}, {1, 14.6666667f}, {2, 12.3333333f}, {3, 10.0f}, {4, 10.0f}, {9, 10.0f}};
  for (auto [level, t] : rows) EXPECT_NEAR(StickThreshold(level), t, 1e-5) << level;
}

TEST(LabelStackingTest, CollisionsAreCircularAndStrict) {
  EXPECT_TRUE(IsStickTogether(10, 25, 0));    // 15 < 17
  EXPECT_FALSE(IsStickTogether(10, 28, 0));   // 18
  EXPECT_TRUE(IsStickTogether(179, -179, 3));  // 2° apart across the wrap
  EXPECT_FALSE(IsStickTogether(0, 17, 0)) << "exactly at the threshold does not collide";
  EXPECT_FALSE(IsStickTogether(0, 10, 3));
}

TEST(LabelStackingTest, RowsAndCondensedGroups) {
  LabelStacking s;
  s.Stack({0, 15});
  EXPECT_EQ(s.level(), (std::vector<int>{0, 1}));
  s.Stack({0, 18});
  EXPECT_EQ(s.level(), (std::vector<int>{0, 0}));
  // Five within 5°: rows 0..3 show, the fifth heads a group; a sixth joins it.
  s.Stack({0, 1, 2, 3, 4, 5});
  EXPECT_EQ(s.level(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(s.group(), (std::vector<int>{-1, -1, -1, -1, 4, 4}));
  ASSERT_EQ(s.groups().size(), 1u);
  EXPECT_EQ(s.groups()[0], (std::vector<int>{4, 5}));
  // An area label's row is found against what was stacked.
  EXPECT_EQ(s.FindLevel(90), 0);
  EXPECT_EQ(s.FindLevel(2), 5);
}

TEST(LabelStackingTest, SameResultAsComparingEveryPairOnRandomSites) {
  std::mt19937 rng(1234);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 400);
    // Clustered directions make deep rows and many groups; include the wrap at ±180.
    std::uniform_real_distribution<float> centre(-180.0f, 180.0f), spread(-12.0f, 12.0f);
    std::vector<float> angles;
    const int clusters = 1 + static_cast<int>(rng() % 6);
    std::vector<float> centres;
    for (int c = 0; c < clusters; ++c) centres.push_back(trial % 3 == 0 ? 179.5f : centre(rng));
    for (int i = 0; i < n; ++i) {
      float a = centres[rng() % clusters] + spread(rng);
      if (a > 180) a -= 360;
      if (a <= -180) a += 360;
      angles.push_back(a);
    }
    std::vector<int> level, group;
    PairwiseStack(angles, level, group);
    LabelStacking s;
    s.Stack(angles);
    ASSERT_EQ(s.level(), level) << "trial " << trial;
    ASSERT_EQ(s.group(), group) << "trial " << trial;
  }
}

}  // namespace
}  // namespace lotus
