// Where the map's titles go: never over another title or another's marker, inside the map, shortened
// or left out only when there is no room.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/ui/CodePoints.h"
#include "tools/host/MapTitles.h"

namespace lotus::host {
namespace {

// Every character one em wide, as the CJK titles are.
double Measure(std::string_view text, int pixels) { return static_cast<double>(CountCodePoints(text)) * pixels; }

const MapBox kMap{0, 0, 1200, 1200};

MapBox MarkerOf(const MapTitle& t) { return {t.x - t.radius, t.y - t.radius, t.x + t.radius, t.y + t.radius}; }

// What must hold of any placement.
void ExpectClear(const std::vector<MapTitle>& titles, const std::vector<PlacedTitle>& placed, const MapBox& map) {
  for (std::size_t a = 0; a < placed.size(); ++a) {
    const PlacedTitle& p = placed[a];
    EXPECT_TRUE(p.box.Inside(map)) << p.text;
    EXPECT_NEAR(p.box.x1 - p.box.x0, Measure(p.text, titles[p.index].pixels), 1e-9) << p.text;
    const std::string& full = titles[p.index].text;
    const bool shortened = p.text != full;
    if (shortened) {
      ASSERT_GT(p.text.size(), std::string(kEllipsis).size());
      const std::string kept = p.text.substr(0, p.text.size() - std::string(kEllipsis).size());
      EXPECT_EQ(p.text.substr(kept.size()), kEllipsis) << p.text;
      EXPECT_EQ(full.compare(0, kept.size(), kept), 0) << p.text << " is not a start of " << full;
    }
    for (std::size_t b = a + 1; b < placed.size(); ++b)
      EXPECT_FALSE(p.box.Overlaps(placed[b].box)) << p.text << " covers " << placed[b].text;
    for (std::size_t m = 0; m < titles.size(); ++m)
      if (m != p.index) EXPECT_FALSE(p.box.Overlaps(MarkerOf(titles[m]))) << p.text << " covers marker " << m;
  }
}

TEST(MapTitlesTest, ATitleWhoseRightIsTakenMovesToTheFirstFreePlace) {
  const std::vector<MapTitle> titles = {
      {500, 500, 6, "大雄寶殿", 20},
      {560, 500, 6, "天王殿", 20},  // its right is free, but the first title's right reaches its marker
  };
  const std::vector<PlacedTitle> placed = PlaceTitles(titles, kMap, Measure);
  ASSERT_EQ(placed.size(), 2u);
  ExpectClear(titles, placed, kMap);
  EXPECT_EQ(placed[0].text, "大雄寶殿");
  EXPECT_LT(placed[0].box.x1, 560) << "the first title went left of its marker or above it";
  EXPECT_GT(placed[1].box.x0, 560) << "the second kept its right";
}

TEST(MapTitlesTest, WithoutRoomATitleIsShortenedAndWithoutAnyItIsLeftOut) {
  // A marker boxed in on the left, above and below, with 3 ems and the gap free on its right.
  const double x = 100, y = 100;
  std::vector<MapTitle> titles = {{x, y, 6, "十二因緣石刻長廊", 20}};
  const double gap = 6 + 4;
  titles.push_back({x + gap + 3 * 20 + 20, y, 20, "", 0});        // a wall after three ems
  titles.push_back({x - 40, y, 30, "", 0});                       // left
  for (double dx = -40; dx <= 120; dx += 20) {
    titles.push_back({x + dx, y - 34, 12, "", 0});                // above
    titles.push_back({x + dx, y + 34, 12, "", 0});                // below
  }
  std::vector<PlacedTitle> placed = PlaceTitles(titles, kMap, Measure);
  ASSERT_EQ(placed.size(), 1u);
  ExpectClear(titles, placed, kMap);
  EXPECT_EQ(placed[0].text, std::string("十二") + kEllipsis) << "two characters and the ellipsis make three ems";

  titles[1].x = x + gap + 20;  // now less than two ems: not even one character and the ellipsis
  placed = PlaceTitles(titles, kMap, Measure);
  EXPECT_TRUE(placed.empty());
}

TEST(MapTitlesTest, TheMapsEdgeIsAWallAndEmptyTitlesAreOnlyMarkers) {
  const std::vector<MapTitle> titles = {{1190, 600, 6, "萬佛塔", 20}, {1150, 600, 5, "", 0}};
  const std::vector<PlacedTitle> placed = PlaceTitles(titles, kMap, Measure);
  ASSERT_EQ(placed.size(), 1u);
  ExpectClear(titles, placed, kMap);
  EXPECT_EQ(placed[0].index, 0u);
  EXPECT_LT(placed[0].box.y1, 600) << "not right or above (off the map), not left (the marker): above left";
  EXPECT_LT(placed[0].box.x1, 1190);
}

TEST(MapTitlesTest, ACrowdOfTitlesNeverOverlaps) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> near(450, 750);
  std::uniform_int_distribution<int> length(1, 12);
  std::vector<MapTitle> titles;
  for (int i = 0; i < 80; ++i) {
    std::string text;
    for (int k = length(random); k > 0; --k) text += "殿";
    titles.push_back({near(random), near(random), i < 4 ? 24.0 : 6.0, text, i < 4 ? 24 : 20});
  }
  const std::vector<PlacedTitle> placed = PlaceTitles(titles, kMap, Measure);
  ExpectClear(titles, placed, kMap);
  EXPECT_GT(placed.size(), 30u) << "most still find a place";
  for (std::size_t i = 1; i < placed.size(); ++i) EXPECT_LT(placed[i - 1].index, placed[i].index) << "in order";
}

}  // namespace
}  // namespace lotus::host

namespace lotus::host {
namespace {

TEST(MapTitlesTest, ATitleKeepsClearOfTheRouteWhereItCanAndCrossesItRatherThanShrink) {
  const std::vector<MapTitle> one = {{500, 500, 6, "大雄寶殿", 20}};
  const std::vector<MapSegment> downRight = {{540, 0, 540, 1200}};  // through the place on the right
  std::vector<PlacedTitle> placed = PlaceTitles(one, kMap, Measure, downRight);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_FALSE(Crosses(downRight[0], placed[0].box));
  EXPECT_LT(placed[0].box.x1, 500) << "left of its marker";
  // Lines on every side: a whole title over one of them.
  const std::vector<MapSegment> cage = {{0, 480, 1200, 480}, {0, 520, 1200, 520}, {480, 0, 480, 1200},
                                        {520, 0, 520, 1200}};
  placed = PlaceTitles(one, kMap, Measure, cage);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].text, "大雄寶殿");
}

TEST(MapTitlesTest, ASegmentCrossesABoxWhenAnyPartOfItIsInside) {
  const MapBox box{10, 10, 20, 20};
  const struct {
    MapSegment s;
    bool crosses;
  } cases[] = {
      {{0, 15, 30, 15}, true},   {{15, 0, 15, 30}, true}, {{0, 0, 30, 30}, true},  {{12, 12, 13, 13}, true},
      {{0, 0, 5, 30}, false},    {{0, 25, 30, 25}, false}, {{0, 30, 30, 22}, false}, {{21, 0, 21, 30}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Crosses(c.s, box), c.crosses) << c.s.x0 << "," << c.s.y0 << " to " << c.s.x1 << "," << c.s.y1;
}

}  // namespace
}  // namespace lotus::host
