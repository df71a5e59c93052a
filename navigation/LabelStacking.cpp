#include "navigation/LabelStacking.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <numeric>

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

// In a row sorted by angle, the circular difference to `angle` grows on either side with the plain
// difference while that is at most 180° and shrinks beyond (float subtraction keeps that order), so on
// each side the entries that collide are a run next to `angle` and a run from that end of the row: the
// nearest entry on each side and the two ends tell whether any does.
bool LabelStacking::RowCollides(int row, float angle) const {
  const float threshold = kThresholds[row];
  if (!sorted_ || !std::isfinite(angle)) {
    for (const Entry& e : rows_[row])
      if (Collides(e.angle, angle, threshold)) return true;
    return false;
  }
  const std::vector<Entry>& r = sortedRows_[row];
  if (r.empty()) return false;
  const auto next = std::lower_bound(r.begin(), r.end(), angle, [](const Entry& e, float a) { return e.angle < a; });
  if (next != r.end() && Collides(next->angle, angle, threshold)) return true;
  if (next != r.begin() && Collides(std::prev(next)->angle, angle, threshold)) return true;
  return Collides(r.front().angle, angle, threshold) || Collides(r.back().angle, angle, threshold);
}

// The earliest stacked row-4 label that collides: the four runs of RowCollides walked out in full.
int LabelStacking::FirstCollidingHead(float angle) const {
  const float threshold = kThresholds[kCondensedHeadLevel];
  int first = -1;
  auto take = [&](const Entry& e) {
    if (!Collides(e.angle, angle, threshold)) return false;
    if (first == -1 || e.index < first) first = e.index;
    return true;
  };
  if (!sorted_ || !std::isfinite(angle)) {
    for (const Entry& e : rows_[kCondensedHeadLevel])
      if (take(e)) break;  // insertion order: the first is the earliest
    return first;
  }
  const std::vector<Entry>& r = sortedRows_[kCondensedHeadLevel];
  const std::size_t n = r.size();
  const std::size_t mid = static_cast<std::size_t>(
      std::lower_bound(r.begin(), r.end(), angle, [](const Entry& e, float a) { return e.angle < a; }) - r.begin());
  for (std::size_t k = mid; k-- > 0 && take(r[k]);) {}
  for (std::size_t k = 0; k < mid && take(r[k]); ++k) {}
  for (std::size_t k = mid; k < n && take(r[k]); ++k) {}
  for (std::size_t k = n; k-- > mid && take(r[k]);) {}
  return first;
}

int LabelStacking::FindLevel(float angle) const {
  for (int L = 0; L < kCondensedMemberLevel; ++L)
    if (!RowCollides(L, angle)) return L;
  return kCondensedMemberLevel;
}

void LabelStacking::Stack(const std::vector<float>& angles) {
  const int n = static_cast<int>(angles.size());
  level_.assign(n, 0);
  group_.assign(n, -1);
  groups_.clear();
  for (auto& row : rows_) row.clear();
  for (auto& row : sortedRows_) row.clear();
  sorted_ = std::all_of(angles.begin(), angles.end(), [](float a) { return std::isfinite(a); });
  groupOfHead_.assign(n, -1);
  for (int i = 0; i < n; ++i) {
    const int L = FindLevel(angles[i]);
    level_[i] = L;
    if (L < kCondensedMemberLevel) {
      rows_[L].push_back({angles[i], i});
      if (sorted_) {
        std::vector<Entry>& r = sortedRows_[L];
        r.insert(std::upper_bound(r.begin(), r.end(), angles[i], [](float a, const Entry& e) { return a < e.angle; }),
                 {angles[i], i});
      }
    }
    if (L == kCondensedHeadLevel) {
      group_[i] = i;
      groupOfHead_[i] = static_cast<int>(groups_.size());
      groups_.push_back({i});
    } else if (L == kCondensedMemberLevel) {
      // It reached row 5, so some row-4 label collided with it; the first such heads its group.
      const int head = FirstCollidingHead(angles[i]);
      if (head >= 0) {
        group_[i] = head;
        groups_[groupOfHead_[head]].push_back(i);
      }
    }
  }
}

// ---------------------------------------------------------------- distance order

namespace {
// Below this a radix sort's passes cost more than the comparisons they save.
constexpr std::size_t kRadixFrom = 256;
}  // namespace

// Non-negative floats order as their bit patterns do, and an LSD radix sort is stable.
const std::vector<int>& DistanceOrder::Sort(const std::vector<float>& distances) {
  const std::size_t n = distances.size();
  order_.resize(n);
  std::iota(order_.begin(), order_.end(), 0);
  keys_.resize(n);
  bool radix = n >= kRadixFrom;
  for (std::size_t i = 0; i < n && radix; ++i) {
    keys_[i] = std::bit_cast<std::uint32_t>(distances[i]);
    radix = !std::isnan(distances[i]) && (keys_[i] >> 31) == 0;
  }
  if (!radix) {
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return distances[a] < distances[b]; });
    return order_;
  }
  scratch_.resize(n);
  for (int shift = 0; shift < 32; shift += 8) {
    std::size_t start[257] = {};
    for (int i : order_) ++start[((keys_[i] >> shift) & 0xffu) + 1];
    if (start[((keys_[order_[0]] >> shift) & 0xffu) + 1] == n) continue;  // one digit for all: nothing moves
    for (std::size_t d = 1; d < 257; ++d) start[d] += start[d - 1];
    for (int i : order_) scratch_[start[(keys_[i] >> shift) & 0xffu]++] = i;
    order_.swap(scratch_);
  }
  return order_;
}

}  // namespace lotus
