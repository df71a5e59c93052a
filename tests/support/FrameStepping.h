#pragma once
// Frame stepping and vector comparisons that engine-level tests share.
#include <gtest/gtest.h>

#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus::test {

inline constexpr double kFrameSeconds = 1.0 / 30;

inline void RunFrames(Engine& engine, int frames) {
  for (int i = 0; i < frames; ++i) engine.Frame(kFrameSeconds);
}

// Runs frames until the engine's clock has advanced by at least `seconds`.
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

}  // namespace lotus::test
