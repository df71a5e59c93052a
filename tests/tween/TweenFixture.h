#pragma once
// An engine at 30 frames a second with one object to tween, and a journal for callbacks to write
// "what@frame" into.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace lotus {

inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace test {

inline constexpr double kFrame = 1.0 / 30;

class TweenFixture : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  void Note(const std::string& what) { journal.push_back(what + "@" + std::to_string(engine.frameCount())); }
  Vector3 position() const { return object->transform().position(); }

  Engine engine;
  SceneObject* object = engine.CreateObject("Marker");
  std::vector<std::string> journal;
};

// Tweens a component's float, so that a test can see every value the tween writes.
struct Dial : Behaviour<Dial> {
  float value = 0.0f;
  int writes = 0;
  Tween To(float to, float duration) {
    return Tweens::To(
        *this, [this] { return value; },
        [this](float v) {
          value = v;
          ++writes;
        },
        to, duration);
  }
};

}  // namespace test
}  // namespace lotus
