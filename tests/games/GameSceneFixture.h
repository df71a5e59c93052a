#pragma once
// A game scene of the module opened by its host command, with the host named so that every event is
// recorded, and the few look-ups the game tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/AudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/device/VirtualDevice.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "support/ModuleFixture.h"

namespace lotus::test {

class GameSceneFixture : public ModuleFixture {
 protected:
  // The visitor holds the phone upright, facing north (+z), where the tests put what they tap.
  void Open(const std::string& command) {
    Run([] {
      VirtualDevice::Current().Tilt(0, 0);
      VirtualDevice::Current().Face(0);
    });
    NameHost();
    Command(command);
    Frames(2);
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }

  template <typename T>
  T* Find() {
    return Run([] { return Engine::Current().FindObjectOfType<T>(); });
  }
  SceneObject* Object(const std::string& path) {
    return Run([&] { return Engine::Current().FindObject(path); });
  }
  // Presses a button as a tap would; false when it is absent, inactive or not interactable.
  bool Press(const std::string& path) {
    return Run([&] {
      SceneObject* o = Engine::Current().FindObject(path);
      Button* b = o != nullptr ? o->GetComponent<Button>() : nullptr;
      if (b == nullptr || !b->IsInteractable()) return false;
      b->Press();
      return true;
    });
  }
  std::string CanvasState() {
    return Run([] {
      SceneObject* canvas = Engine::Current().FindObject("Canvas");
      Animator* a = canvas != nullptr ? canvas->GetComponent<Animator>() : nullptr;
      return a != nullptr ? a->currentStateName() : std::string();
    });
  }
  // Where a world point shows on the screen, in pixels.
  Vector2 ScreenOf(const Vector3& world) {
    return Run([&] {
      const Vector3 s = Camera::main()->WorldToScreenPoint(world);
      return Vector2{s.x, s.y};
    });
  }
  // The clip on the sound player's one-shot channel while it plays; empty when silent.
  std::string SoundPlaying() {
    return Run([] {
      AudioManager* player = AudioManager::instance();
      AudioSource* channel = player != nullptr ? player->audioSource.Get() : nullptr;
      if (channel == nullptr || !channel->isPlaying() || channel->clip() == nullptr) return std::string();
      return channel->clip()->name();
    });
  }
  std::vector<std::string> EventsAfter(std::size_t from) const {
    return {received.begin() + static_cast<std::ptrdiff_t>(std::min(from, received.size())), received.end()};
  }
  int Count(const std::string& message) const {
    return static_cast<int>(std::count(received.begin(), received.end(), message));
  }
};

}  // namespace lotus::test
