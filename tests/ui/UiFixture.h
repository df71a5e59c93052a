#pragma once
// A 1080 x 1920 screen with one overlay canvas at scale 1 (canvas units are pixels), helpers that
// place rects and buttons on it, and taps through the touch screen, as the scenario runner feeds them.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/Device.h"
#include "platform/device/TouchScreen.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace lotus::test {

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-3f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected (" << expected.x
                                       << ", " << expected.y << ")";
}

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                       << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                       << ")";
}

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    Device::Current().SetScreenSize(1080, 1920);
    canvasObject = engine.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  // A rect under `parent` with the given anchors, pivot, anchoredPosition and sizeDelta.
  RectTransform* AddRect(const std::string& name, SceneObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 pivot, Vector2 position, Vector2 size) {
    SceneObject* o = engine.CreateObject(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
    return r;
  }
  // A rect whose bottom-left corner is at (x, y) of its parent's bottom-left corner.
  RectTransform* AddBox(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
    return AddRect(name, parent, {0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h});
  }
  Button* AddButton(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
    RectTransform* r = AddBox(name, parent, x, y, w, h);
    r->gameObject().AddComponent<Image>();
    return r->gameObject().AddComponent<Button>();
  }

  // Finger events go through the touch screen and reach the UI at the next frame's input step.
  void Down(int finger, float x, float y) { Step([&] { TouchScreen::Current().TouchDown(finger, x, y); }); }
  void MoveTo(int finger, float x, float y) { Step([&] { TouchScreen::Current().TouchMove(finger, x, y); }); }
  void Up(int finger, float x, float y) { Step([&] { TouchScreen::Current().TouchUp(finger, x, y); }); }
  void Tap(float x, float y) {
    Down(0, x, y);
    Up(0, x, y);
  }
  template <typename F>
  void Step(F&& feed) {
    EngineScope scope(engine);
    feed();
    engine.Frame(1.0 / 30);
  }

  Engine engine;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace lotus::test
