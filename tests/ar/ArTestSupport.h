#pragma once
// Frame stepping, direction checks and small scenes shared by the AR tests.
#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus::test {

inline constexpr double kFrameSeconds = 1.0 / 30;

inline void RunFrames(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.Frame(kFrameSeconds);
}

inline void RunSeconds(Engine& engine, double seconds) {
  const double end = engine.time() + seconds - 1e-9;
  while (engine.time() < end) engine.Frame(kFrameSeconds);
}

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance) {
  const float d = Distance(actual, expected);
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d
                                       << " from (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Orientations compared by angle, which is blind to the sign of the quaternion.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDegrees = 0.05f) {
  const float a = Angle(actual, expected);
  if (a <= toleranceDegrees) return ::testing::AssertionSuccess();
  const Vector3 e = actual.EulerAngles(), x = expected.EulerAngles();
  return ::testing::AssertionFailure() << "euler (" << e.x << ", " << e.y << ", " << e.z << ") is " << a
                                       << " degrees from (" << x.x << ", " << x.y << ", " << x.z << ")";
}

// Every pixel different: red and green carry x and y, blue the pixel's index.
inline Picture DistinctPicture(int width, int height) {
  Picture p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.at(x, y) = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                    static_cast<std::uint8_t>(y * width + x), 255};
  return p;
}

}  // namespace lotus::test
