#pragma once
// The fingers on a gesture panel, in the order they went down, each with its latest drag event (none
// until it has dragged). Shared by Gesture and Gesture2, whose pinch needs both fingers' last moves.
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Vector.h"

namespace lotus {

class TouchPoints {
 public:
  struct Sample {
    Vector2 position;
    Vector2 delta;
  };

  // A pointer already present keeps what it had.
  void Down(int id);
  void Up(int id);
  // Stores the event under its pointer; a pointer not down is added, as a drag implies a press.
  void Store(int id, const Vector2& position, const Vector2& delta);

  int count() const { return static_cast<int>(points_.size()); }
  bool IsFirst(int id) const { return !points_.empty() && points_.front().first == id; }
  const std::optional<Sample>& At(int index) const { return points_[index].second; }
  void Clear() { points_.clear(); }

  // Distance between the first two fingers now and one move earlier; false until both have dragged.
  bool PinchDistances(float& now, float& before) const;

 private:
  std::vector<std::pair<int, std::optional<Sample>>> points_;
};

}  // namespace lotus
