/*
 * Checks the functions that turn navigation settings into request addresses: the language code,
 * the POI list address and the walking directions address. Expected addresses are mostly compared
 * as whole strings, which pins parameter order, number format and escaping together. A language
 * code that is too short yields no address, whereas an empty directions key still yields one and
 * leaves a log line.
 */
#include <gtest/gtest.h>

#include "navigation/SiteRequests.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

TEST(SiteRequestsTest, TheLanguageCodeIsRewrittenWhateverItsThirdCharacter) {
  EXPECT_EQ(ServiceLanguage("zh-CN"), "zh_CN");
  EXPECT_EQ(ServiceLanguage("zh_TW"), "zh_TW");
  // The third character becomes an underscore and whatever follows the fifth is dropped, so
  // "zh.HKx" gives "zh_HK".
  EXPECT_EQ(ServiceLanguage("zh.HKx"), "zh_HK");
  EXPECT_EQ(ServiceLanguage("zh"), std::nullopt);
}

TEST(SiteRequestsTest, ThePOIListAddressCarriesTheSessionSettingsInOrder) {
  // The query takes latitude before longitude, but the address puts lng first, so swapped fields
  // would show here.
  POIListQuery q{"http://127.0.0.1:8080", 42, "abc-123_x.y", 22.3, 114.123456789, "zh-CN"};
  EXPECT_EQ(POIListAddress(q),
            "http://127.0.0.1:8080/listArGuideScenic.do?userId=42&session=abc-123_x.y&lng=114.123456789&lat=22.3&lang=zh_CN");
  q.userSession = "t&lang=xx#frag";
  EXPECT_EQ(POIListAddress(q)->find("&lang=xx"), std::string::npos) << "a token cannot add parameters";
  EXPECT_NE(POIListAddress(q)->find("session=t%26lang%3Dxx%23frag&"), std::string::npos);
  q.language = "zh";
  EXPECT_EQ(POIListAddress(q), std::nullopt);
}

TEST(RouteAddressTest, OriginDestinationModeAndKeyInOrderWithSixDecimals) {
  const struct {
    RouteQuery query;
    const char* address;
  } cases[] = {
      {{"https://maps.example", 10.5, 20.25, 10.5025, 20.2511, "k"},
       "https://maps.example/maps/api/directions/json?origin=10.500000,20.250000"
       "&destination=10.502500,20.251100&mode=walking&key=k"},
      // Rounded to six places, halves away from zero, the sign kept below one millionth.
      {{"http://127.0.0.1:9", 22.2988993, 113.9979611, -0.0005, -179.99999951, "AIza-Sy_x.Y~z0"},
       "http://127.0.0.1:9/maps/api/directions/json?origin=22.298899,113.997961"
       "&destination=-0.000500,-180.000000&mode=walking&key=AIza-Sy_x.Y~z0"},
  };
  for (const auto& c : cases) EXPECT_EQ(RouteAddress(c.query), c.address);
}

TEST(RouteAddressTest, AKeyCannotAddParametersAndStaysLast) {
  const std::string address = RouteAddress({"https://maps.example", 1, 2, 3, 4, "k&mode=driving#x"});
  EXPECT_EQ(address.find("mode=driving"), std::string::npos);
  // Escaped, & is %26, = is %3D and # is %23. Comparing the end of the address also proves that
  // nothing follows the key.
  const std::string tail = "&mode=walking&key=k%26mode%3Ddriving%23x";
  ASSERT_GE(address.size(), tail.size());
  EXPECT_EQ(address.substr(address.size() - tail.size()), tail);
}

TEST(RouteAddressTest, AMissingKeyIsLoggedOnceNamingTheSetting) {
  Engine engine;
  test::LogCapture log;
  const RouteQuery query{"https://maps.example", 1, 2, 3, 4, ""};
  // The address is built twice here and once more below, so a single matching log line shows that
  // the message is not repeated.
  EXPECT_EQ(RouteAddress(query).substr(RouteAddress(query).size() - 5), "&key=") << "the request still goes";
  RouteAddress(query);
  int lines = 0;
  for (const std::string& line : log.lines()) lines += line.find("no directions key is set") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("\"directionsKey\" in config/navigation.json"));
  EXPECT_TRUE(log.Contains("\"directions.key\""));
}

}  // namespace
}  // namespace lotus
