#include <gtest/gtest.h>

#include "navigation/SiteRequests.h"

namespace lotus {
namespace {

TEST(SiteRequestsTest, TheLanguageCodeIsRewrittenWhateverItsThirdCharacter) {
  EXPECT_EQ(ServiceLanguage("zh-CN"), "zh_CN");
  EXPECT_EQ(ServiceLanguage("zh_TW"), "zh_TW");
  EXPECT_EQ(ServiceLanguage("zh.HKx"), "zh_HK");
  EXPECT_EQ(ServiceLanguage("zh"), std::nullopt);
}

TEST(SiteRequestsTest, ThePOIListAddressCarriesTheSessionSettingsInOrder) {
  POIListQuery q{"http://127.0.0.1:8080", 42, "abc-123_x.y", 22.3, 114.123456789, "zh-CN"};
  EXPECT_EQ(POIListAddress(q),
            "http://127.0.0.1:8080/listArGuideScenic.do?userId=42&session=abc-123_x.y&lng=114.123456789&lat=22.3&lang=zh_CN");
  q.userSession = "t&lang=xx#frag";
  EXPECT_EQ(POIListAddress(q)->find("&lang=xx"), std::string::npos) << "a token cannot add parameters";
  EXPECT_NE(POIListAddress(q)->find("session=t%26lang%3Dxx%23frag&"), std::string::npos);
  q.language = "zh";
  EXPECT_EQ(POIListAddress(q), std::nullopt);
}

}  // namespace
}  // namespace lotus
