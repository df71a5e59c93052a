#pragma once
// Small helpers shared by the media tests: seeded random pictures and readable pixel comparisons.
#include <cstdint>
#include <ostream>

#include "platform/core/Random.h"
#include "platform/media/Picture.h"

namespace lotus {

inline std::ostream& operator<<(std::ostream& out, const Color32& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace test {

inline Picture RandomPicture(int width, int height, std::uint64_t seed, bool opaque = false) {
  Picture p(width, height);
  Random random(seed);
  for (Color32& c : p.pixels) {
    const std::uint32_t v = random.NextU32();
    c = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
         opaque ? std::uint8_t{255} : static_cast<std::uint8_t>(v >> 24)};
  }
  return p;
}

// The same picture with every alpha set to 255, as an RGB file gives it back.
inline Picture Opaque(Picture p) {
  for (Color32& c : p.pixels) c.a = 255;
  return p;
}

}  // namespace test
}  // namespace lotus
