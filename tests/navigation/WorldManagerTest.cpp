/*
 * Opens the navigation scene on a test site and checks what the visitor would see: rows of labels,
 * condensed groups, area labels and the no-permission panel. The tests move the virtual device or
 * change its location state, let frames pass, then read the WorldManager's lists and the messages
 * received. A location recovery replaces the WorldManager, so a pointer from World() must not be
 * kept across it. The fault tests run the same scene against POI lists that fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "navigation/LayoutSiteFixture.h"
#include "platform/text/Json.h"

namespace lotus {
namespace {

using test::kLat;
using test::kLon;
using test::North;
using test::East;
class WorldManagerTest : public test::LayoutSiteFixture {};

TEST_F(WorldManagerTest, LabelsStackInRowsAndTheSurplusCondenses) {
  WorldManager* world = World();
  ASSERT_EQ(world->mARBrowsers.size(), 8u);
  EXPECT_EQ(world->GetCategory(), 1);
  for (int i = 0; i < 4; ++i) {
    ARBrowserController* l = Label("北" + std::to_string(i));
    // The nearest four labels of the group take rows 0 to 3, and the opacity falls evenly with the
    // row: 1.0 for row 0, about 0.933 for row 1 and 0.8 for row 3.
    EXPECT_EQ(l->level(), i) << i;
    EXPECT_TRUE(l->gameObject().activeSelf()) << i;
    EXPECT_NEAR(l->alpha(), 1.0f - 0.2f * i / 3, 1e-5);
  }
  EXPECT_FALSE(Label("北4")->gameObject().activeSelf()) << "the head of the group hides behind the count";
  EXPECT_FALSE(Label("北5")->gameObject().activeSelf());
  ASSERT_EQ(world->mARBrowsers_condensed.size(), 1u);
  ARBrowserController* condensed = world->mARBrowsers_condensed[0].Get();
  EXPECT_TRUE(condensed->gameObject().activeSelf());
  // Four of the six labels are shown, so the condensed one counts the remaining two, 北4 and 北5.
  EXPECT_EQ(condensed->countText(), "2");
  EXPECT_EQ(condensed->distanceText(), "+60米");
  EXPECT_EQ(Label("北0")->distanceText(), ":20米");
  // The other areas hang in their direction at their fixed distance; the current one has no label.
  EXPECT_FALSE(Area(1)->gameObject().activeSelf());
  EXPECT_TRUE(Area(2)->gameObject().activeSelf());
  EXPECT_EQ(Area(2)->countText(), "1");
  // Positive z points north, as the reload test shows with 北0, so this area hangs to the south.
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
  // Category 0 stands for being outside the areas. Its label counts the whole site, the same eight
  // labels that the first test finds in mARBrowsers.
  EXPECT_EQ(world->GetCategory(), 0);
  EXPECT_TRUE(Area(0)->gameObject().activeSelf());
  EXPECT_EQ(Area(0)->countText(), "8");
  for (const auto& label : world->mARBrowsers) EXPECT_FALSE(label->gameObject().activeSelf()) << label->title();
  // Far away the whole site is all there is: the areas' and the groups' distances would be stale.
  for (int id = 1; id <= 3; ++id) EXPECT_FALSE(Area(id)->gameObject().activeSelf()) << id;
  for (const auto& c : world->mARBrowsers_condensed) EXPECT_FALSE(c->gameObject().activeSelf());
  // Coming back must undo the far-away state completely, including the area labels and the
  // condensed group hidden above.
  WalkTo(kLat, kLon);
  EXPECT_EQ(world->GetCategory(), 1);
  EXPECT_FALSE(Area(0)->gameObject().activeSelf());
  EXPECT_TRUE(Area(2)->gameObject().activeSelf());
  EXPECT_TRUE(Area(3)->gameObject().activeSelf());
  ASSERT_FALSE(world->mARBrowsers_condensed.empty());
  EXPECT_TRUE(world->mARBrowsers_condensed[0]->gameObject().activeSelf());
}

TEST_F(WorldManagerTest, ALocationOutageAsksOnceAndRecoveryReopensTheScene) {
  // The Ref turns false once its object is destroyed, which is how the rebuild is detected below.
  // A plain pointer would dangle there.
  Ref<WorldManager> before(World());
  Run([] { VirtualDevice::Current().SetLocation(VirtualLocation::Off); });
  // Several seconds of outage give a repeated request time to show up, so the count of one is
  // meaningful.
  Seconds(5);
  auto asks = [&] { return std::count(received.begin(), received.end(), "OnLocationServiceRequire\\?/ "); };
  EXPECT_EQ(asks(), 1);
  EXPECT_TRUE(before->noPermissionPanel->activeSelf());
  Run([] { VirtualDevice::Current().SetLocation(VirtualLocation::Running); });
  // The first load came from opening the scene and the second from recovery. At the 30 frames per
  // second that Seconds uses, 900 frames are 30 seconds.
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 2; }, 900));
  EXPECT_FALSE(before) << "the scene was rebuilt";
  EXPECT_EQ(asks(), 1);
}

TEST_F(WorldManagerTest, ReloadRebuildsAroundTheNewPositionWithoutWaitingForTheList) {
  Run([] { VirtualDevice::Current().At(kLat + North(10), kLon); });
  Seconds(2);
  Run([&] { World()->ReloadWorld(); });
  Seconds(3);
  // Looked up after the reload, not before it, so the checks read the manager that is current now.
  WorldManager* world = World();
  EXPECT_TRUE(world->IsInit());
  // A tolerance of 1e-7 degrees of latitude is about one centimetre, far tighter than the ten
  // metres moved.
  EXPECT_NEAR(world->GetOrigin().first, kLat + North(10), 1e-7);
  EXPECT_NEAR(Label("北0")->transform().localPosition().z, 10, 0.05) << "20 m north of the old origin, 10 of the new";
  EXPECT_EQ(Loaded(), 2);
}

// A POI list that fails in any way leaves the scene waiting on its no-permission panel: nothing
// half-built and no "OnSceneLoaded", however often a passing failure is asked again.
class WorldManagerFaultTest : public WorldManagerTest, public ::testing::WithParamInterface<site::Faults> {
 protected:
  site::Faults SiteFaults() const override { return GetParam(); }
  bool ExpectLoaded() const override { return false; }
};

TEST_P(WorldManagerFaultTest, AFailedListKeepsTheSceneWaiting) {
  Seconds(6);
  WorldManager* world = World();
  // An assertion rather than an expectation, since the lines below dereference the pointer.
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(Loaded(), 0);
  EXPECT_FALSE(world->mIsLoadedPOI);
  EXPECT_FALSE(world->IsInit());
  EXPECT_TRUE(world->mARBrowsers.empty());
  EXPECT_TRUE(world->noPermissionPanel->activeSelf());
}

// Each helper sets a single fault. Status(200) is among the values too, so a success code alone
// must not make the scene load.
site::Faults Status(int s) { site::Faults f; f.status = s; return f; }
site::Faults Truncated() { site::Faults f; f.truncate = true; return f; }
site::Faults Malformed() { site::Faults f; f.malformed = true; return f; }
INSTANTIATE_TEST_SUITE_P(Faults, WorldManagerFaultTest,
                         ::testing::Values(Status(404), Status(500), Status(200), Truncated(), Malformed()),
                         [](const ::testing::TestParamInfo<site::Faults>& info) {
                           // The flags are tested before the status, because the truncated and
                           // malformed faults leave the status untouched and would otherwise be
                           // named after it. GoogleTest needs these names to be unique.
                           const site::Faults& f = info.param;
                           return f.truncate ? std::string("Truncated")
                                  : f.malformed ? std::string("Malformed")
                                                : "Status" + std::to_string(f.status);
                         });

}  // namespace
}  // namespace lotus
