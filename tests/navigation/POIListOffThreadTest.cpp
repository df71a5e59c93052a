// A POI list too long to parse in its frame is parsed on the worker pool: the scene still makes one
// label per POI, in list order, from the same records, and a scene left while the list is parsed
// never hears of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "navigation/LayoutSiteFixture.h"
#include "platform/net/HttpClient.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

class POIListOffThreadTest : public test::SiteSceneFixture {
 protected:
  static constexpr int kPois = 500;

  // A list whose answer is well over WorldManager::kParseOffThreadBytes: long descriptions.
  std::string WriteLongSite(int count = kPois, std::size_t descriptionLength = 400) {
    Json site = test::LayoutTestSite();
    Json pois = Json::array();
    const std::string description(descriptionLength, 'x');
    for (int i = 0; i < count; ++i)
      pois.push_back({{"scenicId", 1000 + i}, {"name", "P" + std::to_string(i)}, {"description", description},
                      {"lat", test::kLat + test::North(10 + i % 50)}, {"lng", test::kLon + test::East(i % 7)},
                      {"categoryId", 1 + i % 3}, {"isSupportArGuide", i % 2}, {"openingTime", "[]"},
                      {"detailCoverImage", ""}});
    site["pois"] = pois;
    const std::string path = (dataDir_ / "long-site.json").string();
    std::ofstream(path) << site.dump();
    return path;
  }
};

TEST_F(POIListOffThreadTest, ALongListBecomesOneLabelPerPoiInListOrder) {
  ASSERT_TRUE(OpenScene(WriteLongSite(), {}, test::kLat, test::kLon));
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 1; }, 30 * 20));
  WorldManager* world = World();
  ASSERT_EQ(world->poiDatas().size(), static_cast<std::size_t>(kPois));
  ASSERT_EQ(world->mARBrowsers.size(), static_cast<std::size_t>(kPois));
  for (int i = 0; i < kPois; i += 97) {
    const POIData& poi = *world->poiDatas()[static_cast<std::size_t>(i)];
    EXPECT_EQ(poi.scenicId, 1000 + i);
    EXPECT_EQ(poi.title, "P" + std::to_string(i));
    EXPECT_EQ(poi.description.size(), 400u);
    EXPECT_EQ(poi.category, 1 + i % 3);
    EXPECT_EQ(poi.isSupportARGuide, i % 2 == 1);
    EXPECT_EQ(world->mARBrowsers[static_cast<std::size_t>(i)]->title(), poi.title);
  }
}

TEST_F(POIListOffThreadTest, PastTheCapTheRestOfTheListIsLeftOutWithOneLogLine) {
  constexpr std::size_t kCap = WorldManager::kMaxPOIs;
  test::LogCapture log;
  ASSERT_TRUE(OpenScene(WriteLongSite(static_cast<int>(kCap) + 3, 0), {}, test::kLat, test::kLon));
  ASSERT_TRUE(FramesUntil([&] { return Loaded() == 1; }, 30 * 60));
  WorldManager* world = World();
  ASSERT_EQ(world->poiDatas().size(), kCap);
  ASSERT_EQ(world->mARBrowsers.size(), kCap);
  EXPECT_EQ(world->poiDatas().back()->scenicId, 1000 + static_cast<int>(kCap) - 1) << "the first ones are kept";
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("only the first 10000 are taken") != std::string::npos; }),
            1);
}

TEST_F(POIListOffThreadTest, LeavingTheSceneWhileTheListIsParsedIsSafe) {
  ASSERT_TRUE(OpenScene(WriteLongSite(), {}, test::kLat, test::kLon));
  // Frames without waiting for jobs, until the answer has reached its callback, which hands the parse
  // to the pool: the records then wait at least for the next frame's start.
  auto plainFrame = [&] {
    module_.Frame(1.0 / 30);
    Run([] { HttpClient::Current().WaitUntilIdle(5); });
  };
  bool handedOver = false;
  for (int i = 0; i < 30 * 20 && !handedOver; ++i) {
    plainFrame();
    handedOver = Run([] { return WorkerPool::Current().undelivered(); }) > 0;
  }
  ASSERT_TRUE(handedOver) << "the long list was not handed to the pool";
  ASSERT_TRUE(World()->poiDatas().empty()) << "the long list was stored in its own frame";
  Command("OpenEmptyScene");
  Frames(3);
  EXPECT_EQ(Run([] { return Engine::Current().activeSceneName(); }), "EmptyScene");
  EXPECT_EQ(Loaded(), 0);
}

}  // namespace
}  // namespace lotus
