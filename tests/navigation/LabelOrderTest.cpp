// The two shortcuts of the layout pass against the plain rules: the distance order against
// std::stable_sort, and the rows' sorted search against comparing every stacked label, on inputs made to
// hit their edges (equal values, exact threshold distances, the wrap at ±180°, NaN).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "navigation/LabelStacking.h"

namespace lotus {
namespace {

// Angles on a 0.5° grid, so that equal angles and differences of exactly 10° or 17° occur.
std::vector<float> GridAngles(std::mt19937& rng, int n, bool withNaN) {
  std::vector<float> a;
  const int clusters = 1 + static_cast<int>(rng() % 5);
  std::vector<int> centres;
  for (int c = 0; c < clusters; ++c) centres.push_back(static_cast<int>(rng() % 720) - 360);
  for (int i = 0; i < n; ++i) {
    int half = centres[rng() % clusters] + static_cast<int>(rng() % 41) - 20;
    if (half > 360) half -= 720;
    if (half <= -360) half += 720;
    a.push_back(0.5f * static_cast<float>(half));
  }
  if (withNaN) a[rng() % a.size()] = std::nanf("");
  return a;
}

// Every row, and for row-5 labels every row-4 label, compared in stacking order.
struct PlainStacking {
  std::vector<int> level, group;
  std::vector<std::vector<int>> groups;
  int FindLevel(const std::vector<float>& a, float angle, int upTo) const {
    for (int L = 0; L <= 4; ++L) {
      bool hit = false;
      for (int j = 0; j < upTo && !hit; ++j) hit = level[j] == L && IsStickTogether(a[j], angle, L);
      if (!hit) return L;
    }
    return 5;
  }
  void Stack(const std::vector<float>& a) {
    const int n = static_cast<int>(a.size());
    level.assign(n, 0);
    group.assign(n, -1);
    groups.clear();
    for (int i = 0; i < n; ++i) {
      level[i] = FindLevel(a, a[i], i);
      if (level[i] == 4) {
        group[i] = i;
        groups.push_back({i});
      }
      if (level[i] == 5)
        for (int j = 0; j < i; ++j)
          if (level[j] == 4 && IsStickTogether(a[j], a[i], 4)) {
            group[i] = j;
            for (auto& g : groups)
              if (g.front() == j) g.push_back(i);
            break;
          }
    }
  }
};

TEST(LabelOrderTest, RowsGroupsAndAreaLevelsMatchComparingEveryLabel) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const auto angles = GridAngles(rng, 1 + static_cast<int>(rng() % 300), trial % 10 == 9);
    PlainStacking plain;
    plain.Stack(angles);
    LabelStacking s;
    s.Stack(angles);
    ASSERT_EQ(s.level(), plain.level);
    ASSERT_EQ(s.group(), plain.group);
    ASSERT_EQ(s.groups(), plain.groups);
    for (float probe = -180.0f; probe <= 180.0f; probe += 2.5f)
      ASSERT_EQ(s.FindLevel(probe), plain.FindLevel(angles, probe, static_cast<int>(angles.size()))) << probe;
  }
}

TEST(LabelOrderTest, DistanceOrderIsTheStableSortOfTheDistances) {
  std::mt19937 rng(5);
  DistanceOrder order;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE(trial);
    const int n = trial < 20 ? static_cast<int>(rng() % 300) : 300 + static_cast<int>(rng() % 3000);
    std::vector<float> d;
    for (int i = 0; i < n; ++i) {
      // Whole and half metres repeat often (ties), and span the radix digits from 0 to beyond 10 km.
      const float v = trial % 2 == 0 ? 0.5f * static_cast<float>(rng() % 200) : std::ldexp(1.0f, static_cast<int>(rng() % 30) - 10) * (1 + static_cast<float>(rng() % 8));
      d.push_back(v);
    }
    if (n > 0 && trial % 5 == 4) d[rng() % n] = trial % 10 == 4 ? std::nanf("") : -1.0f;
    if (n > 0 && trial % 7 == 6) d[rng() % n] = INFINITY;
    std::vector<int> expected(d.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) { return d[a] < d[b]; });
    ASSERT_EQ(order.Sort(d), expected);
  }
}

}  // namespace
}  // namespace lotus
