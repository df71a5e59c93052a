#include "navigation/LabelStacking.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lotus {

namespace {
float ComputeThreshold(int level) {
  float t = 17.0f - 7.0f * static_cast<float>(level) / 3.0f;
  return std::clamp(t, 10.0f, 17.0f);
}
// The rows a label can be compared at, worked out once with the same float arithmetic.
const float kThresholds[] = {ComputeThreshold(0), ComputeThreshold(1), ComputeThreshold(2),
                             ComputeThreshold(3), ComputeThreshold(4), ComputeThreshold(5)};

inline bool Collides(float a1, float a2, float threshold) {
  float d = std::fabs(a1 - a2);
  if (d > 180.0f) d = 360.0f - d;
  return d < threshold;
}
}  // namespace

float StickThreshold(int level) {
  if (level >= 0 && level < static_cast<int>(std::size(kThresholds))) return kThresholds[level];
  return ComputeThreshold(level);
}

bool IsStickTogether(float a1, float a2, int level) { return Collides(a1, a2, StickThreshold(level)); }

int LabelStacking::FindLevel(float angle) const {
  for (int L = 0; L < kCondensedMemberLevel; ++L) {
    const float threshold = kThresholds[L];
    bool collides = false;
    for (const Entry& e : rows_[L])
      if (Collides(e.angle, angle, threshold)) {
        collides = true;
        break;
      }
    if (!collides) return L;
  }
  return kCondensedMemberLevel;
}

void LabelStacking::Stack(const std::vector<float>& angles) {
  const int n = static_cast<int>(angles.size());
  level_.assign(n, 0);
  group_.assign(n, -1);
  groups_.clear();
  for (auto& row : rows_) row.clear();
  std::vector<int> groupOfHead;  // head index → position in groups_
  groupOfHead.assign(n, -1);
  for (int i = 0; i < n; ++i) {
    const int L = FindLevel(angles[i]);
    level_[i] = L;
    if (L < kCondensedMemberLevel) rows_[L].push_back({angles[i], i});
    if (L == kCondensedHeadLevel) {
      group_[i] = i;
      groupOfHead[i] = static_cast<int>(groups_.size());
      groups_.push_back({i});
    } else if (L == kCondensedMemberLevel) {
      // It reached row 5, so some row-4 label collided with it; the first such heads its group.
      for (const Entry& head : rows_[kCondensedHeadLevel])
        if (Collides(head.angle, angles[i], kThresholds[kCondensedHeadLevel])) {
          group_[i] = head.index;
          groups_[groupOfHead[head.index]].push_back(i);
          break;
        }
    }
  }
}

}  // namespace lotus
