// The navigation scene's debug panel as a developer drives it: the host's toggle, keys and buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ar/ARCameraDriver.h"
#include "ar/GyroHeadingCamera.h"

#include "navigation/ARCharacterController.h"
#include "navigation/DebugPanel.h"
#include "navigation/GPSManager.h"
#include "navigation/SiteSceneFixture.h"
#include "platform/device/Keyboard.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace lotus {
namespace {

constexpr double kHomeLat = 22.3, kHomeLon = 114.1;  // far from the demo site

class DebugPanelTest : public test::SiteSceneFixture {
 public:
  void SetUp() override {
    ASSERT_TRUE(OpenScene(test::SourceDir() + "/assets/config/site.json", {}, kHomeLat, kHomeLon));
    ASSERT_TRUE(FramesUntil([&] { return Loaded() > 0; }, 600));
    Frame();
  }
  DebugPanel* Panel() { return Run([] { return DebugPanel::mSingleton(); }); }
  GPSManager* Gps() { return Run([] { return GPSManager::GetSingleton(); }); }
  // Presses the keys together, runs the given number of frames with them down, releases them and
  // runs one frame more. The position tests turn that number into an exact distance, so a change
  // to the count of frames here shifts their expected values. The last frame lets the release be
  // seen before the next press.
  void Hold(std::initializer_list<const char*> keys, int frames) {
    Run([&] {
      for (const char* k : keys) Keyboard::Current().KeyDown(k);
    });
    for (int i = 0; i < frames; ++i) Frames(1);
    Run([&] {
      for (const char* k : keys) Keyboard::Current().KeyUp(k);
    });
    Frames(1);
  }
  void Press(const char* key) { Hold({key}, 1); }
  // A click on the button of that object, then a frame.
  bool Click(const std::string& objectName) {
    // False when the object is missing, has no button, or the event system refuses the click.
    // Callers assert on it, so that a renamed button is not mistaken for a click without effect.
    const bool clicked = Run([&] {
      SceneObject* o = module_.engine().FindObject(objectName);
      Button* b = o == nullptr ? nullptr : o->GetComponent<Button>();
      return b != nullptr && EventSystem::Current().Click(*b);
    });
    Frame();
    return clicked;
  }
  std::string Label(const Ref<Text>& text) {
    return Run([&] { return text ? text->text() : std::string("(no text)"); });
  }
  // The host shows the toggle, the developer turns it on.
  void OpenPanel() {
    // The command comes first because it activates the toggle's object; switching the toggle on
    // then opens the panel with its buttons.
    Command("NaviDebug", "true");
    Run([&] { Panel()->toggle->GetComponent<Toggle>()->SetIsOn(true); });
    Frame();
  }
  ARCharacterController* Guide() { return Run([&] { return module_.engine().FindObjectOfType<ARCharacterController>(); }); }
};

// A phone without the AR session: the gyroscope camera turns the view from the host's heading.
class DebugPanelNoARTest : public DebugPanelTest {
 protected:
  void SetUp() override {
    // Has to be set before the base class opens the scene, since the AR check runs in the seconds
    // after that and decides which camera component is added.
    Run([] { VirtualDevice::Current().SetARSupport(ARSupport::Unsupported); });
    DebugPanelTest::SetUp();
    Seconds(3);  // past the AR check, which adds the gyroscope camera
  }
};

TEST_F(DebugPanelTest, TheHostShowsHidesAndFlipsTheToggle) {
  ASSERT_NE(Panel(), nullptr);
  EXPECT_FALSE(Panel()->toggle->activeSelf());
  Command("NaviDebug", "true");
  EXPECT_TRUE(Panel()->toggle->activeSelf());
  // A text that is neither true nor false flips the current state, so the same command first hides
  // the toggle and then shows it again.
  Command("NaviDebug", "anything");
  EXPECT_FALSE(Panel()->toggle->activeSelf());
  Command("NaviDebug", "anything");
  EXPECT_TRUE(Panel()->toggle->activeSelf());
  Command("NaviDebug", "false");
  EXPECT_FALSE(Panel()->toggle->activeSelf());
}

TEST_F(DebugPanelTest, RTeleportsToTheTestLocationAndBackReloadingTheWorldEachTime) {
  const auto [testLat, testLon] = Run([] {
    return std::pair{NavigationSettings::Current().testLat(), NavigationSettings::Current().testLon()};
  });
  Press("R");
  EXPECT_TRUE(Gps()->mIsFakeGPS);
  EXPECT_EQ(Panel()->button1Text->text(), "Back");
  EXPECT_NEAR(Gps()->lat, testLat, 1e-9);
  EXPECT_NEAR(Gps()->lon, testLon, 1e-9);
  // SetUp left the count at 1. The teleport must add one load and the way back another, hence 2
  // here and 3 below. Waiting for the exact number also catches a teleport that loads twice before
  // the wait sees it.
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 2; }, 300)) << "the world reloads around the test location";
  EXPECT_NEAR(World()->GetOrigin().first, testLat, 1e-9);
  EXPECT_NE(World()->GetCategory(), 0) << "inside the site now";
  Press("R");
  EXPECT_FALSE(Gps()->mIsFakeGPS);
  EXPECT_EQ(Panel()->button1Text->text(), "Go To Lumora");
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 3; }, 300));
  EXPECT_NEAR(World()->GetOrigin().first, kHomeLat, 1e-6);
}

TEST_F(DebugPanelTest, HeldKeysMoveTheFakePositionAndOneDirectionWinsAPair) {
  Press("R");
  const double lat0 = Gps()->mFakeLat, lon0 = Gps()->mFakeLon;
  // Each frame moves the position by 0.00001 degree, so 100 frames give 0.001. The ten frames with
  // W and S together add 0.0001 to that, where a pair that cancelled out would have left 0.001.
  Hold({"W"}, 100);
  EXPECT_NEAR(Gps()->mFakeLat - lat0, 0.001, 1e-9) << "about 111 m north";
  Hold({"W", "S"}, 10);
  EXPECT_NEAR(Gps()->mFakeLat - lat0, 0.0011, 1e-9) << "W wins";
  Hold({"A", "D"}, 10);
  EXPECT_NEAR(Gps()->mFakeLon - lon0, 0.0001, 1e-9) << "A wins";
  // Ten frames of A gave +0.0001 and twenty of D take off 0.0002, which leaves -0.0001 against the
  // start.
  Hold({"D"}, 20);
  EXPECT_NEAR(Gps()->mFakeLon - lon0, -0.0001, 1e-9);
  Frames(40);  // the fix follows the fake position
  EXPECT_NEAR(Gps()->lat, Gps()->mFakeLat, 1e-9);
}

TEST_F(DebugPanelTest, AKeyHeldForMinutesLeavesTheWorldUsable) {
  Press("R");
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 2; }, 300));
  // 12,000 frames of 0.00001 degree make 0.12 degree of latitude; at about 111 km a degree that is
  // some 13 km.
  Hold({"W"}, 30 * 400);  // four hundred seconds: about 13 km north, past the site's 10 km
  Seconds(3);
  EXPECT_EQ(World()->GetCategory(), 0) << "far from the site now";
  // Outside the areas the label with index 0 has to stay active, keep its count and have a finite
  // position, however far the fake position has run.
  ARBrowserController* whole = Area(0);
  ASSERT_NE(whole, nullptr);
  EXPECT_TRUE(whole->gameObject().activeSelf());
  EXPECT_EQ(whole->countText(), "40");
  const Vector3 p = whole->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  Press("R");  // back to the real position, and the world is rebuilt there
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 3; }, 300));
}

TEST_F(DebugPanelTest, QAndETurnTheViewAndTogetherCancel) {
  auto yaw = [&] { return Run([] { return Camera::main()->transform().eulerAngles().y; }); };
  Frames(5);
  const float before = yaw();
  // Both keys come first, while the view is still at its starting yaw, so the same reference value
  // serves for the single key afterwards.
  Hold({"Q", "E"}, 15);
  EXPECT_NEAR(yaw(), before, 0.5f);
  Hold({"E"}, 15);  // half a second at 180° a second
  // Yaw wraps at 360: a turn from 300 to 30 gives -270, and adding 360 restores the 90. One frame
  // at this speed turns 6 degrees, so the tolerance of 7 admits one frame more or less.
  float turned = yaw() - before;
  if (turned < 0) turned += 360;
  EXPECT_NEAR(turned, 90, 7);
}

TEST_F(DebugPanelTest, TheFarPOIButtonFlipsTheWorldsFlagAndSaysWhatItDid) {
  OpenPanel();
  EXPECT_FALSE(World()->debug_hideFarPOI);
  // The label names what the press has just done, unlike the heading button below, which names
  // what the next press would do. The third row repeats the first, to show that the button keeps
  // alternating.
  for (const auto& [flag, label] : {std::pair{true, "Block Far POI"}, std::pair{false, "Disable Block Far POI"},
                                    std::pair{true, "Block Far POI"}}) {
    ASSERT_TRUE(Click("ButtonBlockFarPOI"));
    EXPECT_EQ(World()->debug_hideFarPOI, flag);
    EXPECT_EQ(Label(Panel()->button2Text), label);
  }
}

// Each press switches the source and the button then offers the other one, from the first look on.
void ExpectHeadingButtonOffersTheOtherSource(DebugPanelTest& t, DebugPanel* panel, const std::function<bool()>& appHeading,
                                             const std::function<bool(const std::string&)>& click,
                                             const std::function<std::string()>& label) {
  t.OpenPanel();
  // The label is read before each press, so the first round checks the panel as it opens, before a
  // click could have set the text. Three presses go there, back and there again, which a button
  // stuck after one switch would fail.
  for (int press = 0; press < 3; ++press) {
    EXPECT_EQ(label(), appHeading() ? "Use Device Compass" : "Use App Heading") << "before press " << press;
    // Compared with the state just before the press and not with a fixed value, because the two
    // callers start from opposite sources: the AR session on the compass, the gyroscope camera on
    // the app's heading.
    const bool before = appHeading();
    ASSERT_TRUE(click("ButtonUseAppHeading"));
    EXPECT_NE(appHeading(), before) << "press " << press;
  }
}

TEST_F(DebugPanelTest, WithTheARSessionTheHeadingButtonOffersTheOtherSource) {
  // The same wait as in the fixture without AR, so that the AR check is over before the driver is
  // looked up.
  Seconds(3);
  ARCameraDriver* driver = Run([&] { return module_.engine().FindObjectOfType<ARCameraDriver>(); });
  ASSERT_NE(driver, nullptr);
  EXPECT_FALSE(driver->useAppHeading) << "the session starts on the phone's compass";
  ExpectHeadingButtonOffersTheOtherSource(
      *this, Panel(), [&] { return driver->useAppHeading; }, [&](const std::string& o) { return Click(o); },
      [&] { return Label(Panel()->button3Text); });
}

TEST_F(DebugPanelNoARTest, WithoutTheSessionTheHeadingButtonFollowsTheGyroscopeCamera) {
  GyroHeadingCamera* gyro = Run([&] { return module_.engine().FindObjectOfType<GyroHeadingCamera>(); });
  // The camera is added by the AR check that SetUp has waited for, so a null here means that the
  // device was not taken as unsupported.
  ASSERT_NE(gyro, nullptr);
  EXPECT_TRUE(gyro->useAppHeading()) << "without the session the host's heading turns the view";
  ExpectHeadingButtonOffersTheOtherSource(
      *this, Panel(), [&] { return gyro->useAppHeading(); }, [&](const std::string& o) { return Click(o); },
      [&] { return Label(Panel()->button3Text); });
}

// Follows mOnScreen through three stages: the button alone, there and back; an arrival, which sets
// it without that button; and the button again once the navigation has been stopped.
TEST_F(DebugPanelTest, TheGuideButtonTakesTheMonkToTheScreenAndBackEvenAfterAnArrival) {
  Seconds(3);
  ARCharacterController* guide = Guide();
  ASSERT_NE(guide, nullptr);
  EXPECT_FALSE(guide->mOnScreen);
  ASSERT_TRUE(Click("ButtonToggleGuide"));
  EXPECT_TRUE(guide->mOnScreen);
  ASSERT_TRUE(Click("ButtonToggleGuide"));
  EXPECT_FALSE(guide->mOnScreen);
  // An arrival carries him to the screen; the button is then the only way back into the world.
  Run([&] {
    // Gives the guide a target without planning a route: a bare object 20 units along z.
    SceneObject* waypoint = module_.engine().CreateObject("Waypoint");
    waypoint->transform().SetPosition({0, 0, 20});
    guide->SetTarget(Ref<SceneObject>(waypoint));
  });
  OpenPanel();
  ASSERT_TRUE(Click("ButtonArrive"));
  Seconds(2);
  ASSERT_TRUE(guide->mOnScreen) << "the celebration ends on the screen";
  // Stopping the navigation ends the celebration, as the stop button does; he stays on the screen.
  Run([&] {
    guide->SetNaviTarget(nullptr);
    guide->StopWin();
  });
  Seconds(1);
  // Stopping must not return him to the world by itself. He is still on the screen a second later,
  // so it is the next click that brings him back.
  ASSERT_TRUE(guide->mOnScreen);
  ASSERT_TRUE(Click("ButtonToggleGuide"));
  EXPECT_FALSE(guide->mOnScreen);
  // The second look, two seconds on, catches a leftover of the arrival that would pull him back to
  // the screen after the click had seemed to work.
  Seconds(2);
  EXPECT_FALSE(guide->mOnScreen) << "and he stays in the world";
}

}  // namespace
}  // namespace lotus
