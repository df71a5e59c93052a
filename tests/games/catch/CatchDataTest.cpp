// The host's catch JSON, the result JSON and the ring mesh, without a scene.
#include <gtest/gtest.h>

#include "games/catch/CatchSceneData.h"
#include "games/catch/CatchUIManager.h"
#include "platform/core/HtmlColor.h"
#include "platform/render/TorusMesh.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// Checks the parts of the catch game that need no scene, by value: colour texts, the host's JSON
// turned into scene data, the result JSON, and the generated ring mesh. A text or a set of counts
// goes in and the returned value is compared, while a LogCapture made before the call shows
// whether a rejected or capped value was reported.
TEST(HtmlColor, HexFormsParseAndEverythingElseDoesNot) {
  EXPECT_EQ(ParseHtmlColor("#FF8000"), (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(ParseHtmlColor("#ff800040"), (Color{1, 128 / 255.0f, 0, 64 / 255.0f}));
  // Each short digit is doubled: 8 becomes hexadecimal 88, which is 136.
  EXPECT_EQ(ParseHtmlColor("#F80"), (Color{1, 136 / 255.0f, 0, 1}));
  for (const char* bad : {"#GG0000", "red", "", "#", "FF8000", "#FF80000", "#FF 800", " #FF8000"})
    EXPECT_FALSE(ParseHtmlColor(bad)) << bad;
}

TEST(CatchData, ReadsKindsInOrderWithTheirColours) {
  // An id may be a number or a numeric string, and a kind without a colour is white.
  auto data = ParseCatchSceneData(
      R"({"seriesId":9,"maxFlowerCount":5,"flowerList":[{"flowerId":3,"flowerColor":"#FF0000"},{"flowerId":"5","flowerColor":"#00FF0080"},{"flowerId":8}]})");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->seriesId, 9);
  EXPECT_EQ(data->maxFlowerCount, 5);
  ASSERT_EQ(data->listFlower.size(), 3u);
  EXPECT_EQ(data->listFlower[0].flowerId, 3);
  EXPECT_EQ(data->listFlower[0].flowerColor, Color::Red());
  EXPECT_EQ(data->listFlower[1].flowerId, 5);
  EXPECT_FLOAT_EQ(data->listFlower[1].flowerColor.a, 128 / 255.0f);
  EXPECT_EQ(data->listFlower[2].flowerColor, Color::White());
}

struct CountCase {
  // Pasted into the JSON as it stands, so a quoted 7 tests a string and 1e300 a number far beyond
  // 32 bits.
  const char* written;
  std::int32_t count;
  bool logged;
};

TEST(CatchData, FlowerCountsOutsideWhatCanFloatAreCappedWithALogLine) {
  for (CountCase c : {CountCase{"5", 5, false}, {"0", 0, false}, {"-3", 0, true}, {"10000", kMaxFlowerCount, true},
                      {"\"7\"", 7, false}, {"1e300", kMaxFlowerCount, true}}) {
    test::LogCapture log;
    auto data = ParseCatchSceneData(std::string(R"({"maxFlowerCount":)") + c.written + "}");
    ASSERT_TRUE(data) << c.written;
    EXPECT_EQ(data->maxFlowerCount, c.count) << c.written;
    EXPECT_EQ(log.Contains("maxFlowerCount"), c.logged) << c.written;
  }
}

TEST(CatchData, OnlyTheFirstKindsThatFitAreReadWithOneLine) {
  std::string list;
  // Id 1 stands at each third place and at i = 1: 18 of the first 50 entries, 17 of them repeats.
  // That leaves 33 kinds and few log lines, though the list has 100000 entries.
  for (int i = 0; i < 100000; ++i) list += (i ? ",{\"flowerId\":" : "{\"flowerId\":") + std::to_string(i % 3 == 0 ? 1 : i) + "}";
  test::LogCapture log;
  auto data = ParseCatchSceneData(R"({"flowerList":[)" + list + "]}");
  ASSERT_TRUE(data);
  EXPECT_LE(data->listFlower.size(), kMaxFlowerKinds);
  EXPECT_TRUE(log.Contains("\"flowerList\" has 100000 entries; only the first 50 are read"));
  EXPECT_LE(log.lines().size(), kMaxFlowerKinds + 1) << "a line for each repeat past the cap";
}

TEST(CatchData, RepeatedAndOutOfRangeIdsAreLeftOutAndBadColoursKeepTheDefault) {
  test::LogCapture log;
  // Ids must be whole and fit 32 signed bits: both limits are kept, while 4294967296, which would
  // wrap to 0, and the value just below the minimum are dropped rather than wrapped.
  auto data = ParseCatchSceneData(R"({"flowerList":[{"flowerId":4,"flowerColor":"#GG0000"},{"flowerId":4,"flowerColor":"#000000"},
      {"flowerId":4294967296},{"flowerId":-2147483649},{"flowerId":2147483647,"flowerColor":"red"},{"flowerId":1.5},
      {"flowerId":-2147483648,"flowerColor":""}]})");
  ASSERT_TRUE(data);
  ASSERT_EQ(data->listFlower.size(), 3u);
  EXPECT_EQ(data->listFlower[0].flowerId, 4);
  EXPECT_EQ(data->listFlower[0].flowerColor, Color::White());  // the repeat's black did not replace it
  EXPECT_EQ(data->listFlower[1].flowerId, 2147483647);
  EXPECT_EQ(data->listFlower[2].flowerId, -2147483648);
  EXPECT_TRUE(log.Contains("listed twice"));
  EXPECT_TRUE(log.Contains("4294967296"));
  EXPECT_TRUE(log.Contains("\"red\""));
}

TEST(CatchData, TextsThatAreNoCatchDataGiveNothing) {
  EXPECT_FALSE(ParseCatchSceneData("{"));
  EXPECT_FALSE(ParseCatchSceneData("[]"));
  // A wrong type for the list alone does not void the data; the list is just empty.
  auto empty = ParseCatchSceneData(R"({"flowerList":{}})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->listFlower.empty());
}

TEST(CatchResult, IsWrittenWithOneBlankAfterTheComma) {
  // Compared as text, so the blank after the comma and the quoted lists are part of the format.
  EXPECT_EQ((CatchUIManager::ReturnData{"3,5,8", "2,0,1"}.ToJson()), R"({"flowerIds":"3,5,8", "catchCounts":"2,0,1"})");
  EXPECT_EQ((CatchUIManager::ReturnData{"12", "0"}.ToJson()), R"({"flowerIds":"12", "catchCounts":"0"})");
  EXPECT_EQ((CatchUIManager::ReturnData{}.ToJson()), R"({"flowerIds":"", "catchCounts":""})");
}

TEST(TorusMesh, HasSixIndicesPerVertexAndClosesOntoItsFirstSegment) {
  auto mesh = TorusMesh(10, 2, 32, 12);
  ASSERT_EQ(mesh->vertices.size(), 384u);
  ASSERT_EQ(mesh->triangles.size(), 2304u);
  EXPECT_EQ(mesh->Problems(), "");
  EXPECT_TRUE(mesh->uv.empty());
  // Vertex 0: segment angle 0, tube angle 0, on the outer rim; vertex 3: the tube's top.
  EXPECT_NEAR(mesh->vertices[0].x, 12, 1e-5);
  EXPECT_NEAR(mesh->vertices[3].y, 2, 1e-5);
  EXPECT_NEAR(mesh->vertices[3].x, 10, 1e-5);
  // The last vertex of the last segment: its six indices reach back to segment 0 and tube step 0.
  const int p = 31 * 12 + 11;
  // p is 383. Its neighbours wrap round: tube step 12 to 0 gives 372, and segment 32 to 0 gives 11
  // and 0.
  const std::vector<int> last(mesh->triangles.begin() + 6 * p, mesh->triangles.begin() + 6 * p + 6);
  EXPECT_EQ(last, (std::vector<int>{p, 31 * 12 + 0, 0, 0, 11, p}));
  std::vector<int> uses(384, 0);
  for (int i : mesh->triangles) ++uses[static_cast<std::size_t>(i)];
  // Each vertex is a corner of four quads and lies on the dividing diagonal of two of them: 2 + 2
  // + 1 + 1 = 6.
  for (int u : uses) EXPECT_EQ(u, 6);
  EXPECT_NEAR(mesh->bounds.extents.x, 12, 1e-4);
  EXPECT_NEAR(mesh->bounds.extents.y, 2, 1e-4);
}

TEST(TorusMesh, UnusableCountsGiveAnEmptyMesh) {
  EXPECT_TRUE(TorusMesh(10, 2, 2, 12)->vertices.empty());
  EXPECT_TRUE(TorusMesh(10, 2, 32, -1)->triangles.empty());
  // The product, ten thousand million vertices, is more than a 32-bit index can name.
  EXPECT_TRUE(TorusMesh(10, 2, 100000, 100000)->vertices.empty());
}

}  // namespace
}  // namespace lotus
