#pragma once
// How the labels of the current area stack into rows and condense, from their directions alone.
//
// Labels arrive nearest first. Each takes the lowest row (0 to 4) where no earlier label of that row
// points within that row's threshold of it, else row 5. Rows 0 to 3 show; a row-4 label heads a
// condensed group, and a row-5 label joins the group of the first earlier row-4 label it collided with.
//
// Labels of one row are pairwise at least 10° apart, so no row holds more than about 36 of them: each
// label is compared with at most five short lists, and a cycle costs O(n) after the sort instead of the
// O(n²) of comparing every pair, with exactly the same result. Each row is also kept sorted by angle, so
// that a label is compared with four entries of a row, not all of them (see FindLevel).
#include <cstdint>
#include <vector>

namespace lotus {

// The row's collision threshold in degrees: clamp(17 − 7·level/3, 10, 17), in 32-bit floats.
float StickThreshold(int level);
// Whether two directions (degrees) collide at a row: their circular difference is below its threshold.
bool IsStickTogether(float a1, float a2, int level);

inline constexpr int kCondensedHeadLevel = 4;
inline constexpr int kCondensedMemberLevel = 5;

// Positions 0..n-1 ordered by distance, nearest first, equal distances in their given order: the order
// std::stable_sort with `<` gives, by a radix sort of the distances' bits while no distance is NaN or
// negative (for those, by std::stable_sort itself).
class DistanceOrder {
 public:
  const std::vector<int>& Sort(const std::vector<float>& distances);

 private:
  std::vector<std::uint32_t> keys_;
  std::vector<int> order_;
  std::vector<int> scratch_;
};

class LabelStacking {
 public:
  // Angles in distance order (nearest first).
  void Stack(const std::vector<float>& angles);

  // The lowest free row for a direction against the labels stacked so far (area labels use it).
  int FindLevel(float angle) const;

  const std::vector<int>& level() const { return level_; }
  // Per label: -1, or the index (in distance order) of the label that heads its group.
  const std::vector<int>& group() const { return group_; }
  // Each group's labels (indices in distance order), head first then members, in the order their heads
  // appear.
  const std::vector<std::vector<int>>& groups() const { return groups_; }

 private:
  struct Entry {
    float angle;
    int index;
  };
  bool RowCollides(int row, float angle) const;
  int FirstCollidingHead(float angle) const;

  std::vector<int> level_;
  std::vector<int> group_;
  std::vector<std::vector<int>> groups_;
  std::vector<Entry> rows_[kCondensedMemberLevel];  // rows 0..4, in insertion order
  std::vector<Entry> sortedRows_[kCondensedMemberLevel];  // the same, by angle
  bool sorted_ = true;  // false when an angle that is not finite is stacked: it has no place in the order
  std::vector<int> groupOfHead_;  // head index → position in groups_
};

}  // namespace lotus
