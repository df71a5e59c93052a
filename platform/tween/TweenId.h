#pragma once
// Names a tween in its engine's TweenSystem; the generation tells a freed slot's new tenant apart.
#include <cstdint>

namespace lotus {

struct TweenId {
  std::uint32_t slot = 0;  // 0 names no tween
  std::uint32_t generation = 0;

  explicit operator bool() const { return slot != 0; }
  bool operator==(const TweenId&) const = default;
};

}  // namespace lotus
