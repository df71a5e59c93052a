/*
 * Checks how the body of a POI list becomes records, and which faults cost a field, a record or
 * the whole list. Odd field types are converted or fall back to defaults, a bad coordinate drops
 * just its own POI, and a body that is broken, nested too deep or without a result array yields no
 * list at all. Log capture verifies that dropped POIs are summed up in one line.
 */
#include <gtest/gtest.h>

#include "navigation/POIData.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

TEST(POIDataTest, RecordsAreReadLeniently) {
  auto pois = ParsePOIList(R"({"result":[
    {"scenicId":12,"name":"大殿","description":"d","openingTime":"[]","lat":22.3,"lng":"114.01",
     "detailCoverImage":"http://x/p.jpg","isSupportArGuide":1,"categoryId":"2","systemTime":"2026-12-22 10:15:00"},
    {"scenicId":1.5,"name":7,"lat":null,"isSupportArGuide":"1"},
    {"isSupportArGuide":"true"}, {"isSupportArGuide":1.0}, {"isSupportArGuide":"1.0"}, {}, 3
  ]})");
  ASSERT_TRUE(pois.has_value());
  // Even the empty object and the bare 3 become records, so seven entries give seven POIs.
  ASSERT_EQ(pois->size(), 7u);
  const POIData& a = (*pois)[0];
  EXPECT_EQ(a.scenicId, 12);
  EXPECT_EQ(a.title, "大殿");
  EXPECT_DOUBLE_EQ(a.lon, 114.01);
  EXPECT_EQ(a.category, 2);
  EXPECT_TRUE(a.isSupportARGuide);
  const POIData& b = (*pois)[1];
  EXPECT_EQ(b.scenicId, 0) << "1.5 is not an id";
  EXPECT_EQ(b.title, "7");
  EXPECT_EQ(b.lat, 0) << "no latitude reads as 0";
  EXPECT_TRUE(b.isSupportARGuide);
  // The flag is set by the integer 1 or the text "1" only; "true", 1.0, "1.0" and a missing value
  // leave it off.
  for (int i = 2; i < 7; ++i) EXPECT_FALSE((*pois)[i].isSupportARGuide) << i;
}

// The limits themselves are valid: 90 and -180 pass, 90.0001 and -180.5 don't. A missing latitude
// reads as 0 and the POI is kept, but an empty text is no number and the POI goes. "1e308" is a
// number, yet out of range.
TEST(POIDataTest, APoiWhoseCoordinateIsNoNumberOrNoPlaceOnEarthIsLeftOutWithOneLine) {
  const struct {
    const char* coordinates;
    bool taken;
  } cases[] = {
      {R"("lat": 90, "lng": -180)", true},      {R"("lat": "-90", "lng": "180.0")", true},
      {R"("lng": 114)", true},                   {R"("lat": "north", "lng": 114)", false},
      {R"("lat": "1e308", "lng": 114)", false},  {R"("lat": 22, "lng": 1e308)", false},
      {R"("lat": 90.0001, "lng": 0)", false},    {R"("lat": 0, "lng": "-180.5")", false},
      {R"("lat": "NaN", "lng": 0)", false},      {R"("lat": "Infinity", "lng": 0)", false},
      {R"("lat": [22], "lng": 0)", false},       {R"("lat": "", "lng": 0)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coordinates);
    test::LogCapture log;
    // The good record comes first, so the test also shows that dropping the odd one leaves its
    // neighbour in place.
    const std::string body = std::string(R"({"result":[{"scenicId":1,"name":"good","lat":1,"lng":2},)") +
                             R"({"scenicId":9,"name":"odd",)" + c.coordinates + "}]}";
    auto pois = ParsePOIList(body);
    ASSERT_TRUE(pois.has_value());
    ASSERT_EQ(pois->size(), c.taken ? 2u : 1u);
    EXPECT_EQ(pois->front().title, "good");
    EXPECT_EQ(log.Contains("POI list: 1 POI left out, a coordinate is no number or out of range (the first: scenicId 9"),
              !c.taken);
    EXPECT_EQ(log.lines().size(), c.taken ? 0u : 1u);
  }
  // Many bad ones still make one line.
  test::LogCapture log;
  std::string body = R"({"result":[)";
  for (int i = 0; i < 500; ++i) body += std::string(i ? "," : "") + R"({"lat":"x","lng":0})";
  // All 500 are dropped, yet the result still has a value: an empty list differs from a failed
  // parse.
  ASSERT_TRUE(ParsePOIList(body + "]}").has_value());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("500 POIs left out"));
}

TEST(POIDataTest, AListNestedTooDeepIsRefusedInsteadOfOverflowingTheStack) {
  // A title read as text writes its value back out, one call a level: this one used to crash.
  const std::string deep(100000, '[');
  test::LogCapture log;
  EXPECT_FALSE(ParsePOIList(R"({"result":[{"name":)" + deep + std::string(100000, ']') + "}]}").has_value());
  EXPECT_TRUE(log.Contains("POI list nests deeper than 64 levels"));
}

// The last body is cut off after a complete record, and that record is not salvaged.
TEST(POIDataTest, ABodyWithoutAResultListGivesNothing) {
  test::LogCapture log;
  for (const char* body : {"", "{", R"({"code":401})", R"({"result":{}})", "[1,2]", R"({"result":[{"name":"a"})"})
    EXPECT_FALSE(ParsePOIList(body).has_value()) << body;
  EXPECT_TRUE(log.Contains("Json data request fail"));
}

}  // namespace
}  // namespace lotus
