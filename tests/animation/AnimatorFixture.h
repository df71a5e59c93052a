#pragma once
// An engine at 30 frames a second, an object with an Animator, and a component on the same object
// that writes down every animation event it receives as "Operation(argument)@frame".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus::test {

inline constexpr double kFrame = 1.0 / 30;

struct Receiver : Behaviour<Receiver> {
  std::vector<std::string>* journal = nullptr;  // owned by the test, so it outlives the object
  std::function<void(Receiver&, const std::string&)> react;

  void Record(const std::string& operation, const std::string& argument) {
    journal->push_back(operation + (argument.empty() ? "" : "(" + argument + ")") + "@" +
                       std::to_string(engine().frameCount()));
    // The reaction may free this component (a scene load): nothing of it is touched afterwards.
    auto reaction = react;
    if (reaction) reaction(*this, operation);
  }
  static void DeclareOperations(OperationTable& ops) {
    for (const char* name : {"Start", "Mid", "Mid2", "End", "NaviJumpStart", "OnAnimationFinished"})
      ops.Add(name, [name](Component& c, const std::string& arg) { static_cast<Receiver&>(c).Record(name, arg); });
  }
};

inline AnimationClip Clip(float duration, bool loop, std::vector<AnimationEvent> events = {}) {
  AnimationClip clip;
  clip.duration = duration;
  clip.loop = loop;
  clip.events = std::move(events);
  return clip;
}

class AnimatorFixture : public ::testing::Test {
 protected:
  // Puts an Animator playing `controller` and a Receiver on a new object.
  Animator* Make(std::shared_ptr<AnimatorController> controller, const std::string& name = "Navi") {
    SceneObject* object = engine.CreateObject(name);
    receiver = object->AddComponent<Receiver>();
    receiver->journal = &journal;
    Animator* animator = object->AddComponent<Animator>();
    animator->controller = std::move(controller);
    return animator;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  Engine engine;
  std::vector<std::string> journal;
  Receiver* receiver = nullptr;
};

}  // namespace lotus::test
