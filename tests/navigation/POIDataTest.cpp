#include <gtest/gtest.h>

#include "navigation/POIData.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

TEST(POIDataTest, RecordsAreReadLeniently) {
  auto pois = ParsePOIList(R"({"result":[
    {"scenicId":12,"name":"大殿","description":"d","openingTime":"[]","lat":22.3,"lng":"114.01",
     "detailCoverImage":"http://x/p.jpg","isSupportArGuide":1,"categoryId":"2","systemTime":"2026-12-22 10:15:00"},
    {"scenicId":1.5,"name":7,"lat":"north","isSupportArGuide":"1"},
    {"isSupportArGuide":"true"}, {"isSupportArGuide":1.0}, {"isSupportArGuide":"1.0"}, {}, 3
  ]})");
  ASSERT_TRUE(pois.has_value());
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
  EXPECT_EQ(b.lat, 0) << "a word is not a latitude";
  EXPECT_TRUE(b.isSupportARGuide);
  for (int i = 2; i < 7; ++i) EXPECT_FALSE((*pois)[i].isSupportARGuide) << i;
}

TEST(POIDataTest, ABodyWithoutAResultListGivesNothing) {
  test::LogCapture log;
  for (const char* body : {"", "{", R"({"code":401})", R"({"result":{}})", "[1,2]", R"({"result":[{"name":"a"})"})
    EXPECT_FALSE(ParsePOIList(body).has_value()) << body;
  EXPECT_TRUE(log.Contains("Json data request fail"));
}

}  // namespace
}  // namespace lotus
