// The site from above: what the map shows while the visitor only looks around and once they navigate,
// and its refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RunnerFixture.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/SharedFont.h"

namespace lotus::host::test {
namespace {

// The exact colours the map fills its shapes with.
constexpr Color32 kRoute{30, 110, 230, 255};
// Pixels are compared for exact equality, alpha included, so a blended pixel at the edge of a
// shape is not counted.
constexpr Color32 kWaypoint{230, 30, 30, 255};
constexpr Color32 kVisitor{20, 130, 60, 255};
constexpr Color32 kCurrentArea{240, 170, 20, 255};
constexpr Color32 kPoi{70, 62, 56, 255};

struct Counts {
  int route = 0, waypoint = 0, visitor = 0, currentArea = 0, poi = 0, dark = 0;
};

// A file that cannot be opened gives no bytes; callers must check the result before using the
// picture.
std::optional<Picture> ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return DecodeImage(bytes);
}

Counts CountColours(const Picture& p) {
  Counts c;
  for (const Color32& px : p.pixels) {
    c.route += px == kRoute;
    c.waypoint += px == kWaypoint;
    c.visitor += px == kVisitor;
    c.currentArea += px == kCurrentArea;
    c.poi += px == kPoi;
    // kPoi is itself below 80 in every channel, so without the last condition each dot would count
    // as title text.
    c.dark += px.r < 80 && px.g < 80 && px.b < 80 && px != kPoi;  // glyph strokes of the titles
  }
  return c;
}

class MapTest : public RunnerTest {
 protected:
  // The output folder is the test's own, so a bare name such as before.png in a script ends up
  // where the test reads it.
  MapTest() {
    settings.siteFile = std::string(LOTUS_SOURCE_DIR) + "/assets/config/site.json";
    settings.siteTime = "2026-12-23T10:15:00";
    settings.outputDir = folder();
  }
};

// Two maps come from one run, before and after navigation starts, so only the route should make
// the difference.
TEST_F(MapTest, TheSiteShowsItsPoisAndVisitorAndTheRouteOnlyWhileNavigating) {
  const std::string before = folder() + "/before.png", after = folder() + "/after.png";
  const RunResult r = Run(std::string(kNameHostNow) +
                          "send SetAPIDomain ${SITE}\n"
                          "at 22.298 113.9979611\n"
                          "send OpenARNaviScene\n"
                          "expect OnSceneLoaded within 15\n"
                          "wait 3\n"
                          "map before.png\n"
                          "click ButtonOpenSearch\n"
                          "type SearchManager.searchInputField 寶殿\n"
                          "click Result0\n"
                          "wait 1\n"
                          "click ARBrowserInterfaceController.button_go\n"
                          "wait 2\n"
                          "map after.png\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto looking = ReadPicture(before), navigating = ReadPicture(after);
  ASSERT_TRUE(looking && navigating);
  EXPECT_EQ(looking->width, 1200);
  EXPECT_EQ(looking->height, 1200);
  const Counts a = CountColours(*looking), b = CountColours(*navigating);
  // That is 1500 pixels, room for 30 dots of 50 pixels each.
  EXPECT_GT(a.poi, 30 * 50) << "a dot for each of the site's POIs";
  EXPECT_GT(a.visitor, 200);
  EXPECT_GT(a.currentArea, 200) << "the visitor stands in an area, ringed in gold";
  // Looking around must leave no route pixel at all, so this is an exact zero and not a limit.
  EXPECT_EQ(a.route, 0);
  EXPECT_EQ(a.waypoint, 0);
  EXPECT_GT(b.route, 500) << "the route is drawn once navigating";
  EXPECT_GT(b.waypoint, 50);
  // Without fonts no titles can be expected, so their check is left out.
  if (SharedFonts() != nullptr) {
    EXPECT_GT(a.dark, 2000) << "the titles are drawn";
  }
}

// Three refusals are covered: a scene without a WorldManager, which must leave no file behind, a
// directive without its file name, answered with the usage, and a folder that does not exist,
// which map does not create. The last needs the navigation scene loaded first, or the run would
// stop at the first refusal.
TEST_F(MapTest, OutsideTheNavigationSceneOrToAnUnwritableFileItFails) {
  RunResult r = Run("map x.png\n");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("map: the loaded scene has no WorldManager"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(folder() + "/x.png"));
  r = Run("map\n");
  EXPECT_NE(r.exit, 0);
  EXPECT_NE(r.err.find("map FILE"), std::string::npos) << r.err;
  r = Run(std::string(kNameHostNow) +
          "send SetAPIDomain ${SITE}\n"
          "at 22.298 113.9979611\n"
          "send OpenARNaviScene\n"
          "expect OnSceneLoaded within 15\n"
          "map missing/x.png\n");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("could not be written"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lotus::host::test
