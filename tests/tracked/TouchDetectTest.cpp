/*
 * Checks which events a touch area raises, and in what order, for presses, drags and releases. The
 * constructor lays one area over the whole canvas and subscribes to taps, presses and releases,
 * each handler adding a word to a shared journal that the tests compare as a whole. Swipes are
 * left out until a test asks for them, because having a swipe listener is itself a condition under
 * test.
 */
#include "tracked/TouchDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracked/TrackedFixture.h"
#include "tracked/UiSelection.h"

namespace lotus {
namespace {

// Owns the listeners, as the catch game does.
struct Listener : Behaviour<Listener> {};

class TouchDetectTest : public test::TrackedFixture {
 protected:
  TouchDetectTest() {
    RectTransform* area = AddRect("TouchArea", canvasObject, {0.5f, 0.5f}, {0, 0}, {640, 1136});
    detect = area->gameObject().AddComponent<TouchDetect>();
    EngineScope scope(engine);
    listener = engine.CreateObject("Game")->AddComponent<Listener>();
    TouchDetect::onTap().Add(*listener, [this] { heard.push_back("tap"); });
    TouchDetect::onMouseDown().Add(*listener, [this] { heard.push_back("down"); });
    TouchDetect::onMouseUp().Add(*listener, [this] { heard.push_back("up"); });
  }
  void ListenForSwipes() {
    EngineScope scope(engine);
    TouchDetect::onSwipe().Add(*listener, [this](float m) {
      heard.push_back("swipe");
      magnitude = m;
    });
  }

  TouchDetect* detect = nullptr;
  Listener* listener = nullptr;
  std::vector<std::string> heard;
  // Starts at -1, which no test expects, so a later reading of 0 shows that a swipe did arrive and
  // had no length.
  float magnitude = -1;
};

using Heard = std::vector<std::string>;

TEST_F(TouchDetectTest, APressAndReleaseIsATapAndASwipeOnlyWhenSomeoneListens) {
  Down(0, 300, 500);
  Up(0, 300, 500);
  EXPECT_EQ(heard, (Heard{"down", "up", "tap"}));

  ListenForSwipes();
  heard.clear();
  Down(0, 300, 200);
  // The drag covers 484 - 200 = 284 pixels and still ends in a tap: distance alone does not rule
  // the tap out.
  MoveTo(0, 300, 484);
  Up(0, 300, 484);
  EXPECT_EQ(heard, (Heard{"down", "up", "swipe", "tap"}));
  EXPECT_NEAR(magnitude, 0.25f, 1e-5f);  // 284 of 1136 pixels
}

TEST_F(TouchDetectTest, AReleaseWithoutAPressRaisesOnlyMouseUp) {
  ListenForSwipes();
  PointerEventData release;
  release.position = {300, 500};
  EngineScope scope(engine);
  // Hands the release straight to the component, past the touch screen, so that no press comes
  // before it.
  detect->OnPointerUp(release);
  EXPECT_EQ(heard, (Heard{"up"}));
}

TEST_F(TouchDetectTest, AReleaseWhileAToggleIsSelectedSwipesButDoesNotTap) {
  ListenForSwipes();
  {
    EngineScope scope(engine);
    UiSelection::Current().Select(engine.CreateObject("Toggle"));
  }
  Down(0, 300, 500);
  Up(0, 300, 500);
  EXPECT_EQ(heard, (Heard{"down", "up", "swipe"}));
  EXPECT_NEAR(magnitude, 0, 1e-6f);

  {
    EngineScope scope(engine);
    // Both selected objects are bare and differ only in name, so the name is what decides whether
    // the tap is raised.
    UiSelection::Current().Select(engine.CreateObject("Button"));
  }
  heard.clear();
  Down(0, 300, 500);
  Up(0, 300, 500);
  EXPECT_EQ(heard, (Heard{"down", "up", "swipe", "tap"}));
}

TEST_F(TouchDetectTest, ListenersGoWithTheirOwner) {
  {
    EngineScope scope(engine);
    TouchDetect::RemoveListeners(*listener);
  }
  Down(0, 300, 500);
  Up(0, 300, 500);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace lotus
