// The navigation scene's debug panel as a developer drives it: the host's toggle, keys and buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/DebugPanel.h"
#include "navigation/GPSManager.h"
#include "navigation/SiteSceneFixture.h"
#include "platform/device/Keyboard.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace lotus {
namespace {

constexpr double kHomeLat = 22.3, kHomeLon = 114.1;  // far from the demo site

class DebugPanelTest : public test::SiteSceneFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenScene(test::SourceDir() + "/assets/config/site.json", {}, kHomeLat, kHomeLon));
    ASSERT_TRUE(FramesUntil([&] { return Loaded() > 0; }, 600));
    Frame();
  }
  DebugPanel* Panel() { return Run([] { return DebugPanel::mSingleton(); }); }
  GPSManager* Gps() { return Run([] { return GPSManager::GetSingleton(); }); }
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
};

TEST_F(DebugPanelTest, TheHostShowsHidesAndFlipsTheToggle) {
  ASSERT_NE(Panel(), nullptr);
  EXPECT_FALSE(Panel()->toggle->activeSelf());
  Command("NaviDebug", "true");
  EXPECT_TRUE(Panel()->toggle->activeSelf());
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
  Hold({"W"}, 100);
  EXPECT_NEAR(Gps()->mFakeLat - lat0, 0.001, 1e-9) << "about 111 m north";
  Hold({"W", "S"}, 10);
  EXPECT_NEAR(Gps()->mFakeLat - lat0, 0.0011, 1e-9) << "W wins";
  Hold({"A", "D"}, 10);
  EXPECT_NEAR(Gps()->mFakeLon - lon0, 0.0001, 1e-9) << "A wins";
  Hold({"D"}, 20);
  EXPECT_NEAR(Gps()->mFakeLon - lon0, -0.0001, 1e-9);
  Frames(40);  // the fix follows the fake position
  EXPECT_NEAR(Gps()->lat, Gps()->mFakeLat, 1e-9);
}

TEST_F(DebugPanelTest, AKeyHeldForMinutesLeavesTheWorldUsable) {
  Press("R");
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 2; }, 300));
  Hold({"W"}, 30 * 400);  // four hundred seconds: about 13 km north, past the site's 10 km
  Seconds(3);
  EXPECT_EQ(World()->GetCategory(), 0) << "far from the site now";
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
  Hold({"Q", "E"}, 15);
  EXPECT_NEAR(yaw(), before, 0.5f);
  Hold({"E"}, 15);  // half a second at 180° a second
  float turned = yaw() - before;
  if (turned < 0) turned += 360;
  EXPECT_NEAR(turned, 90, 7);
}

}  // namespace
}  // namespace lotus
