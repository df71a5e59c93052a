#pragma once
// Direction checks and pictures shared by the AR tests (frame stepping comes from support/).
#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"
#include "support/FrameStepping.h"

namespace lotus::test {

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
