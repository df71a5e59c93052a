/*
 * Sets up a canvas on a portrait screen and drives it with finger events for the tests built on
 * it. The constructor prepares the device and the canvas, a test adds its rects with AddRect, and
 * Down, MoveTo and Up go through Step, which feeds one event and then runs one frame. The helpers
 * open an EngineScope first, so that the Current() lookups happen with this fixture's engine in
 * scope.
 */
#pragma once
// A 640 x 1136 screen (so canvas units are pixels) with a canvas scaled to the 640 x 1136 reference,
// and finger events fed through the touch screen, one frame per step, as the scenario runner does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/device/Device.h"
#include "platform/device/TouchScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace lotus::test {

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-2f) {
  // Each axis is held to the tolerance by itself, not the distance between the points. A NaN
  // coordinate fails, because a comparison with NaN is false.
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected (" << expected.x
                                       << ", " << expected.y << ")";
}

class TrackedFixture : public ::testing::Test {
 protected:
  explicit TrackedFixture(int width = 640, int height = 1136, float match = 0) {
    EngineScope scope(engine);
    Device::Current().SetScreenSize(width, height);
    Device::Current().SetOrientation(DeviceOrientation::Portrait);
    canvasObject = engine.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {640, 1136};
    // At the default 640 x 1136 both the width and the height ratio are 1, so this setting matters
    // only to a test that passes another screen size.
    scaler->matchWidthOrHeight = match;
  }

  RectTransform* AddRect(const std::string& name, SceneObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    EngineScope scope(engine);
    SceneObject* o = engine.CreateObject(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    // With both anchors at one point, the size delta is the rect's full size and the position is
    // an offset from that point.
    r->SetAnchors(anchor, anchor);
    r->SetAnchoredPosition(position);
    r->SetSizeDelta(size);
    o->AddComponent<Image>();
    return r;
  }

  void Down(int finger, float x, float y) { Step([&] { TouchScreen::Current().TouchDown(finger, x, y); }); }
  void MoveTo(int finger, float x, float y) { Step([&] { TouchScreen::Current().TouchMove(finger, x, y); }); }
  void Up(int finger, float x, float y) { Step([&] { TouchScreen::Current().TouchUp(finger, x, y); }); }
  template <typename F>
  void Step(F&& feed) {
    EngineScope scope(engine);
    // The event goes in before the frame runs, so that this same frame handles it.
    feed();
    engine.Frame(1.0 / 30);
  }
  void Frame() {
    Step([] {});
  }

  Engine engine;
  SceneObject* canvasObject = nullptr;
};

}  // namespace lotus::test
