#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "navigation/SiteSceneFixture.h"
#include "platform/text/Json.h"

namespace lotus {
namespace {

constexpr double kLat = 22.3, kLon = 114.0;
double North(double m) { return m / 6371000.0 * 180.0 / M_PI; }
double East(double m) { return North(m) / std::cos(kLat * M_PI / 180.0); }

// A site laid out for the layout rules: area 1 around the visitor with six POIs almost due north (one
// row each up to row 3, then a condensed group), areas 2 and 3 far enough to be other areas.
Json TestSite() {
  Json areas = Json::array();
  const double pos[4][2] = {{kLat, kLon}, {kLat, kLon}, {kLat, kLon + East(600)}, {kLat - North(600), kLon}};
  for (int i = 0; i < 4; ++i)
    areas.push_back({{"categoryID", i}, {"title_tc", "區" + std::to_string(i)}, {"title_sc", "区" + std::to_string(i)},
                     {"lat", pos[i][0]}, {"lon", pos[i][1]}, {"icon", ""}});
  Json pois = Json::array();
  int id = 1;
  for (int i = 0; i < 6; ++i)  // within 5° of due north, 20 m to 70 m away
    pois.push_back({{"scenicId", id++}, {"name", "北" + std::to_string(i)}, {"lat", kLat + North(20 + 10 * i)},
                    {"lng", kLon + East((20 + 10 * i) * std::tan((i * 0.8) * M_PI / 180.0))}, {"categoryId", 1},
                    {"isSupportArGuide", 1}, {"openingTime", "[]"}, {"detailCoverImage", ""}});
  pois.push_back({{"scenicId", id++}, {"name", "東池"}, {"lat", kLat}, {"lng", kLon + East(620)}, {"categoryId", 2}});
  pois.push_back({{"scenicId", id++}, {"name", "南林"}, {"lat", kLat - North(620)}, {"lng", kLon}, {"categoryId", 3}});
  return {{"areas", areas}, {"pois", pois}, {"paths", Json::array()}, {"testLocation", {kLat, kLon}}};
}

class WorldManagerTest : public test::SiteSceneFixture {
 protected:
  // A fault of the site service for the whole test (none by default).
  virtual site::Faults SiteFaults() const { return {}; }
  virtual bool ExpectLoaded() const { return true; }

  void SetUp() override {
    sitePath_ = dataDir_ / "site.json";
    std::ofstream(sitePath_) << TestSite().dump();
    site::SiteOptions options;
    options.faults = SiteFaults();
    ASSERT_TRUE(OpenScene(sitePath_.string(), options, kLat, kLon));
    if (!ExpectLoaded()) return;
    ASSERT_TRUE(FramesUntil([&] { return Loaded() > 0; }, 600)) << "no OnSceneLoaded";
    Seconds(3);
  }
  void WalkTo(double lat, double lon) {
    Run([&] { VirtualDevice::Current().At(lat, lon); });
    Seconds(4);
  }

  std::filesystem::path sitePath_;
};

TEST_F(WorldManagerTest, LabelsStackInRowsAndTheSurplusCondenses) {
  WorldManager* world = World();
  ASSERT_EQ(world->mARBrowsers.size(), 8u);
  EXPECT_EQ(world->GetCategory(), 1);
  for (int i = 0; i < 4; ++i) {
    ARBrowserController* l = Label("北" + std::to_string(i));
    EXPECT_EQ(l->level(), i) << i;
    EXPECT_TRUE(l->gameObject().activeSelf()) << i;
    EXPECT_NEAR(l->alpha(), 1.0f - 0.2f * i / 3, 1e-5);
  }
  EXPECT_FALSE(Label("北4")->gameObject().activeSelf()) << "the head of the group hides behind the count";
  EXPECT_FALSE(Label("北5")->gameObject().activeSelf());
  ASSERT_EQ(world->mARBrowsers_condensed.size(), 1u);
  ARBrowserController* condensed = world->mARBrowsers_condensed[0].Get();
  EXPECT_TRUE(condensed->gameObject().activeSelf());
  EXPECT_EQ(condensed->countText(), "2");
  EXPECT_EQ(condensed->distanceText(), "+60米");
  EXPECT_EQ(Label("北0")->distanceText(), ":20米");
  // The other areas hang in their direction at their fixed distance; the current one has no label.
  EXPECT_FALSE(Area(1)->gameObject().activeSelf());
  EXPECT_TRUE(Area(2)->gameObject().activeSelf());
  EXPECT_EQ(Area(2)->countText(), "1");
  EXPECT_NEAR(Area(3)->transform().localPosition().z, -1800, 30);
}

TEST_F(WorldManagerTest, WalkingIntoAnotherAreaSwitchesAndLeavingTheSiteLeavesTheWholeSiteLabel) {
  WalkTo(kLat, kLon + East(590));
  WorldManager* world = World();
  EXPECT_EQ(world->GetCategory(), 2);
  EXPECT_FALSE(Label("北0")->gameObject().activeSelf());
  EXPECT_TRUE(Label("東池")->gameObject().activeSelf());
  EXPECT_TRUE(Area(1)->gameObject().activeSelf());
  EXPECT_FALSE(Area(2)->gameObject().activeSelf());
  WalkTo(kLat + 0.2, kLon);  // about 22 km north
  EXPECT_EQ(world->GetCategory(), 0);
  EXPECT_TRUE(Area(0)->gameObject().activeSelf());
  EXPECT_EQ(Area(0)->countText(), "8");
  for (const auto& label : world->mARBrowsers) EXPECT_FALSE(label->gameObject().activeSelf()) << label->title();
}

TEST_F(WorldManagerTest, ALocationOutageAsksOnceAndRecoveryReopensTheScene) {
  Ref<WorldManager> before(World());
  Run([] { VirtualDevice::Current().SetLocation(VirtualLocation::Off); });
  Seconds(5);
  auto asks = [&] { return std::count(received.begin(), received.end(), "OnLocationServiceRequire\\?/ "); };
  EXPECT_EQ(asks(), 1);
  EXPECT_TRUE(before->noPermissionPanel->activeSelf());
  Run([] { VirtualDevice::Current().SetLocation(VirtualLocation::Running); });
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 2; }, 900));
  EXPECT_FALSE(before) << "the scene was rebuilt";
  EXPECT_EQ(asks(), 1);
}

TEST_F(WorldManagerTest, ReloadRebuildsAroundTheNewPositionWithoutWaitingForTheList) {
  Run([] { VirtualDevice::Current().At(kLat + North(10), kLon); });
  Seconds(2);
  Run([&] { World()->ReloadWorld(); });
  Seconds(3);
  WorldManager* world = World();
  EXPECT_TRUE(world->IsInit());
  EXPECT_NEAR(world->GetOrigin().first, kLat + North(10), 1e-7);
  EXPECT_NEAR(Label("北0")->transform().localPosition().z, 10, 0.05) << "20 m north of the old origin, 10 of the new";
  EXPECT_EQ(Loaded(), 2);
}

// A POI list that fails in any way leaves the scene waiting on its no-permission panel: nothing is
// retried, nothing half-built, and no "OnSceneLoaded".
class WorldManagerFaultTest : public WorldManagerTest, public ::testing::WithParamInterface<site::Faults> {
 protected:
  site::Faults SiteFaults() const override { return GetParam(); }
  bool ExpectLoaded() const override { return false; }
};

TEST_P(WorldManagerFaultTest, AFailedListKeepsTheSceneWaiting) {
  Seconds(6);
  WorldManager* world = World();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(Loaded(), 0);
  EXPECT_FALSE(world->mIsLoadedPOI);
  EXPECT_FALSE(world->IsInit());
  EXPECT_TRUE(world->mARBrowsers.empty());
  EXPECT_TRUE(world->noPermissionPanel->activeSelf());
}

site::Faults Status(int s) { site::Faults f; f.status = s; return f; }
site::Faults Truncated() { site::Faults f; f.truncate = true; return f; }
site::Faults Malformed() { site::Faults f; f.malformed = true; return f; }
INSTANTIATE_TEST_SUITE_P(Faults, WorldManagerFaultTest,
                         ::testing::Values(Status(404), Status(500), Status(200), Truncated(), Malformed()));

}  // namespace
}  // namespace lotus
