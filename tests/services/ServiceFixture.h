#pragma once
// An engine stepped a quarter second a frame, so that scene times and timed sequences land exactly.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus::test {

class ServiceFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.25;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  template <typename T>
  T* Make(const char* name) {
    return engine.CreateObject(name)->AddComponent<T>();
  }

  Engine engine;
  EngineScope scope{engine};
};

}  // namespace lotus::test
