/*
 * Keeps one entry per pointer id in press order, found by linear search, so the pinch measure can
 * use the first two.
 */
#include "tracked/TouchPoints.h"

#include <algorithm>

namespace lotus {

void TouchPoints::Down(int id) {
  for (const auto& p : points_)
    if (p.first == id) return;
  points_.emplace_back(id, std::nullopt);
}

void TouchPoints::Up(int id) {
  std::erase_if(points_, [id](const auto& p) { return p.first == id; });
}

void TouchPoints::Store(int id, const Vector2& position, const Vector2& delta) {
  for (auto& p : points_) {
    if (p.first != id) continue;
    p.second = Sample{position, delta};
    return;
  }
  points_.emplace_back(id, Sample{position, delta});
}

bool TouchPoints::PinchDistances(float& now, float& before) const {
  // On false, now and before are left unwritten.
  if (points_.size() < 2 || !points_[0].second || !points_[1].second) return false;
  const Sample& a = *points_[0].second;
  const Sample& b = *points_[1].second;
  now = (a.position - b.position).Magnitude();
  // Position minus delta undoes a finger's last move: at x 0 and 10 with deltas -1 and 2, now is
  // 10, before 7.
  before = ((a.position - a.delta) - (b.position - b.delta)).Magnitude();
  return true;
}

}  // namespace lotus
