/*
 * Turns a simulated device through its positions, one frame each, and records which changes the
 * watcher reports. The device has upright, sideways and flat positions, while the watcher knows
 * only two values, so several device positions lead to the same value or to no change. Both tests
 * go through one helper that builds a fresh engine for each run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/OrientationDetect.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneObject.h"

namespace lotus {
namespace {

using Orientation = OrientationDetect::Orientation;
using D = DeviceOrientation;

// The two lists grow together, one entry per event, so equal lists mean that the watcher's own
// field already held the new value when the listener ran.
struct Heard {
  std::vector<Orientation> events;
  std::vector<Orientation> currentWhenCalled;
};

// Holds the device in `start`, starts a watcher, then holds the device in each of `turns` for a frame.
Heard Watch(D start, const std::vector<D>& turns, Orientation* initial = nullptr) {
  Engine engine;
  EngineScope scope(engine);
  Device::Current().SetOrientation(start);
  auto* watcher = engine.CreateObject("Orientation")->AddComponent<OrientationDetect>();
  // Read before any frame has run, so it shows what the watcher took from the device while it was
  // being added.
  if (initial != nullptr) *initial = watcher->currentOrientation;
  Heard heard;
  OrientationDetect::onOrientationChange().Add(*watcher, [&heard, watcher](Orientation orientation) {
    heard.events.push_back(orientation);
    heard.currentWhenCalled.push_back(watcher->currentOrientation);
  });
  // A frame without a turn comes first, so an event raised for the starting position would be
  // recorded too.
  engine.Frame(0.25);
  for (D held : turns) {
    Device::Current().SetOrientation(held);
    engine.Frame(0.25);
  }
  return heard;
}

TEST(OrientationDetectTest, OnlyTurnsBetweenUprightAndLandscapeRaiseTheEvent) {
  struct Case {
    const char* what;
    D start;
    std::vector<D> turns;
    std::vector<Orientation> expected;
  };
  // In "round the clock", LandscapeLeft raises Landscape, FaceDown and LandscapeRight keep it,
  // Unknown keeps it too, PortraitUpsideDown raises Portait and Portrait adds nothing: six turns,
  // two events.
  const Case cases[] = {
      {"portrait, face up, portrait", D::Portrait, {D::FaceUp, D::Portrait}, {}},
      {"round the clock", D::Portrait,
       {D::LandscapeLeft, D::FaceDown, D::LandscapeRight, D::Unknown, D::PortraitUpsideDown, D::Portrait},
       {Orientation::Landscape, Orientation::Portait}},
      {"flat keeps landscape", D::LandscapeRight, {D::FaceUp, D::LandscapeLeft, D::Portrait},
       {Orientation::Portait}},
      {"lying flat at start counts as upright", D::FaceUp, {D::Unknown, D::LandscapeLeft},
       {Orientation::Landscape}},
  };
  for (const Case& c : cases) {
    const Heard heard = Watch(c.start, c.turns);
    EXPECT_EQ(heard.events, c.expected) << c.what;
    EXPECT_EQ(heard.currentWhenCalled, c.expected) << c.what << ": the new value is set before the call";
  }
}

TEST(OrientationDetectTest, TheFirstPhaseTakesTheDevicesOrientationWithoutAnEvent) {
  const std::pair<D, Orientation> cases[] = {
      {D::LandscapeLeft, Orientation::Landscape}, {D::LandscapeRight, Orientation::Landscape},
      {D::Portrait, Orientation::Portait},        {D::PortraitUpsideDown, Orientation::Portait},
      {D::FaceDown, Orientation::Portait},        {D::Unknown, Orientation::Portait},
  };
  for (auto [held, expected] : cases) {
    Orientation initial{};
    const Heard heard = Watch(held, {held}, &initial);
    EXPECT_EQ(initial, expected) << ToString(held);
    EXPECT_TRUE(heard.events.empty()) << ToString(held);
  }
  // The numbers are fixed as well as the names, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(Orientation::Landscape), 0);
  EXPECT_EQ(static_cast<int>(Orientation::Portait), 1);
}

}  // namespace
}  // namespace lotus
