/*
 * Tests the reading of a site file in two parts. The first spoils a tiny site built in memory, one
 * fault at a time, and checks that parsing refuses it with a message naming the place. The second
 * loads the shipped site once for its whole suite and checks the data itself: spacing, ids,
 * pictures, and whether the walkways lead to the points of interest. The shipped file is held both
 * as the parsed site and as raw JSON, because some checks are about how a value is written and not
 * what it means.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "SiteTestSupport.h"
#include "tools/site/PathNetwork.h"
#include "tools/site/Site.h"
#include "tools/site/WalkingRoute.h"

namespace lotus::site::test {
namespace {

// The least that the tests need to parse, with "lat", "categoryId" and "openingTime" written as
// texts on purpose. "testLocation" and "session" are left out so that their defaults show; the
// refusal cases below add them in a bad form.
Json SmallSite() {
  return Json::parse(R"({
    "areas": [{"categoryID": 0, "title_tc": "園", "title_sc": "园", "lat": 10, "lon": 20, "icon": "a.png"}],
    "pois": [{"scenicId": 1, "name": "甲", "lat": "10.001", "lng": 20, "openingTime": "[]", "categoryId": "1"}],
    "paths": [[[10, 20], [10.001, 20]]]
  })");
}

TEST(SiteFileTest, ReadsNumbersWrittenAsTextsAndDefaultsTheStart) {
  std::string error;
  const auto site = ParseSite(SmallSite().dump(), &error);
  ASSERT_TRUE(site) << error;
  EXPECT_EQ(site->pois[0].position, (LatLng{10.001, 20}));
  EXPECT_EQ(site->pois[0].categoryId, 1);
  EXPECT_EQ(site->pois[0].record["lat"], "10.001") << "the record is kept as written";
  // No start is given in the file, and it comes out where the only area lies.
  EXPECT_EQ(site->testLocation, (LatLng{10, 20}));
  EXPECT_FALSE(site->session);
}

TEST(SiteFileTest, RefusesWhatTheServiceCannotUseAndSaysWhere) {
  // Each case pairs an edit with a piece of the message it must cause. For "openingTime" the three
  // cases differ: a text that is not JSON, a value that is neither text nor list, and a text whose
  // JSON is an object instead of a list.
  const std::vector<std::pair<std::function<void(Json&)>, std::string>> cases = {
      {[](Json& s) { s = Json::array(); }, "not a JSON object"},
      {[](Json& s) { s.erase("areas"); }, "no \"areas\""},
      {[](Json& s) { s["areas"] = Json::array(); }, "\"areas\" is empty"},
      {[](Json& s) { s["areas"][0].erase("lon"); }, "area 0: no \"lon\""},
      {[](Json& s) { s["areas"][0]["categoryID"] = 1.5; }, "area 0: \"categoryID\" is not an integer"},
      {[](Json& s) { s["pois"] = Json::object(); }, "\"pois\" is not a list"},
      {[](Json& s) { s["pois"][0]["lat"] = "north"; }, "poi 0 (甲): \"lat\" is not a number"},
      {[](Json& s) { s["pois"][0]["lng"] = 200; }, "poi 0 (甲): not a position on the earth"},
      {[](Json& s) { s["pois"][0]["openingTime"] = "9:00-17:00"; }, "poi 0 (甲): \"openingTime\""},
      {[](Json& s) { s["pois"][0]["openingTime"] = 7; }, "poi 0 (甲): \"openingTime\""},
      {[](Json& s) { s["pois"][0]["openingTime"] = "{}"; }, "poi 0 (甲): \"openingTime\""},
      {[](Json& s) { s["pois"].push_back(3); }, "poi 1: not an object"},
      {[](Json& s) {
         s["paths"][0] = Json::array({Json::array({10, 20})});
       },
       "path 0: not a list of two points"},
      {[](Json& s) {
         // Numbers written as texts are accepted for a point of interest's position, but not
         // within a path.
         s["paths"][0][1] = Json::array({"10", 20});
       },
       "path 0 point 1: not a [lat, lng] pair"},
      {[](Json& s) {
         s["testLocation"] = Json::array({91, 0});
       },
       "testLocation: not a position on the earth"},
      {[](Json& s) { s["session"] = 42; }, "\"session\" is not a text"},
  };
  for (const auto& [spoil, why] : cases) {
    // A fresh copy for each case, so that faults do not add up and an earlier one cannot hide the
    // one being tested.
    Json site = SmallSite();
    spoil(site);
    std::string error;
    EXPECT_FALSE(ParseSite(site.dump(), &error)) << why;
    EXPECT_NE(error.find(why), std::string::npos) << "wanted \"" << why << "\" in \"" << error << "\"";
  }
  std::string error;
  EXPECT_FALSE(ParseSite("{\"areas\": [", &error));
  EXPECT_EQ(error, "site: not JSON");
  EXPECT_FALSE(LoadSiteFile("/nonexistent/site.json", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// ----- the shipped site -----

class ShippedSiteTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the tests share one parsed copy and must not
  // change it; the accessors hand out const references for that reason.
  static void SetUpTestSuite() {
    std::string error;
    auto site = LoadSiteFile(ShippedSiteFile(), &error);
    ASSERT_TRUE(site) << error;
    site_ = new Site(std::move(*site));
    raw_ = new Json(Json::parse(ReadFile(ShippedSiteFile())));
  }
  static void TearDownTestSuite() {
    delete site_;
    delete raw_;
  }
  static const Site& site() { return *site_; }
  static const Json& raw() { return *raw_; }

 private:
  static inline Site* site_ = nullptr;
  static inline Json* raw_ = nullptr;
};

std::size_t CodePoints(const std::string& utf8) {
  std::size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives one per
  // character: 甲 takes three bytes and counts as 1.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(ShippedSiteTest, HasFourAreasOfPlausibleSizeAndSpacing) {
  ASSERT_EQ(site().areas.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const SiteArea& a = site().areas[i];
    // An area's place in the list must equal its id, because the tests below use a categoryId
    // directly as an index into the areas.
    EXPECT_EQ(a.categoryID, static_cast<int>(i));
    EXPECT_FALSE(a.titleTc.empty());
    EXPECT_FALSE(a.titleSc.empty());
    const std::string icon = ReadFile(ShippedIconsDir() + "/" + a.icon);
    // In a PNG the 8-byte signature is followed by the header chunk's length, type, width and
    // height (4 bytes each) and the bit depth, which puts the colour type at byte 25. The size
    // must be asserted before that byte is read; 6 means RGB with alpha.
    ASSERT_GE(icon.size(), 26u) << a.icon;
    EXPECT_EQ(icon.substr(0, 8), "\x89PNG\r\n\x1a\n") << a.icon;
    EXPECT_EQ(icon[25], 6) << a.icon << " is not RGBA";
  }
  // Starts at 1: area 0 takes no part in the spacing rule, which leaves the pairs 1-2, 1-3 and
  // 2-3.
  for (std::size_t i = 1; i < 4; ++i)
    for (std::size_t j = i + 1; j < 4; ++j) {
      const double metres = HaversineMetres(site().areas[i].position, site().areas[j].position);
      EXPECT_GE(metres, 300) << i << "-" << j;
      EXPECT_LE(metres, 500) << i << "-" << j;
    }
  EXPECT_LE(HaversineMetres(site().testLocation, site().areas[1].position), 150) << "the visitor starts in area 1";
  EXPECT_FALSE(site().session) << "the shipped site accepts any token";
}

TEST_F(ShippedSiteTest, EveryPoiLiesInItsAreaWithAUniqueIdAndAUsableTitle) {
  std::map<int, int> perArea;
  std::set<int> ids;
  for (std::size_t i = 0; i < site().pois.size(); ++i) {
    const SitePoi& poi = site().pois[i];
    // These two must stop the test and not just record a failure, since categoryId indexes the
    // areas a few lines on.
    ASSERT_GE(poi.categoryId, 1) << i;
    ASSERT_LE(poi.categoryId, 3) << i;
    ++perArea[poi.categoryId];
    EXPECT_LE(HaversineMetres(poi.position, site().areas[poi.categoryId].position), 150) << poi.name;
    // Ids are compared as integers because some are written as texts, so 7 and "7" count as the
    // same id.
    const auto id = LenientInt(poi.record["scenicId"]);
    ASSERT_TRUE(id) << poi.name;
    EXPECT_TRUE(ids.insert(*id).second) << "scenicId " << *id << " twice";
    EXPECT_GE(CodePoints(poi.name), 2u) << poi.name;
    EXPECT_LE(CodePoints(poi.name), 12u) << poi.name;
    EXPECT_FALSE(poi.record.value("description", "").empty()) << poi.name;
  }
  for (int area = 1; area <= 3; ++area) EXPECT_GE(perArea[area], 8) << "area " << area;
}

TEST_F(ShippedSiteTest, WalkwaysReachEveryPoiButTheIsland) {
  const PathNetwork network(site().paths);
  std::vector<std::string> unreachable;
  for (const SitePoi& poi : site().pois) {
    const auto snap = network.Nearest(poi.position);
    ASSERT_TRUE(snap);
    EXPECT_LE(snap->metres, 20) << poi.name << " is far from every path";
    const auto route = FindWalkingRoute(network, site().testLocation, poi.position, 2000);
    // Collects names instead of failing at once. The comparison after the loop then fails both
    // when another place is cut off and when the island becomes reachable. The island also has a
    // path within 20 m, so it is the missing link that makes it unreachable, not the distance.
    if (route.status != WalkingRoute::Status::Found) unreachable.push_back(poi.name);
  }
  EXPECT_EQ(unreachable, std::vector<std::string>{"湖心亭"});
  EXPECT_LE(network.Nearest(site().testLocation)->metres, 20);
}

TEST_F(ShippedSiteTest, CoverPicturesExistAsJpegOrPng) {
  int empty = 0;
  for (const SitePoi& poi : site().pois) {
    // at() throws if the key is missing, so a point without a picture must still carry an empty
    // text.
    const std::string cover = poi.record.at("detailCoverImage").get<std::string>();
    if (cover.empty()) {
      ++empty;
      continue;
    }
    // A missing file reads as an empty text, which matches neither signature and so fails below.
    const std::string bytes = ReadFile(ShippedPicturesDir() + "/" + cover);
    const bool jpeg = bytes.size() > 3 && bytes.substr(0, 3) == "\xff\xd8\xff";
    const bool png = bytes.size() > 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n";
    EXPECT_TRUE(jpeg || png) << poi.name << ": " << cover;
  }
  EXPECT_GT(empty, 0);
}

// The file holds the awkward forms the module's lenient readers must cope with; losing one in an
// edit would quietly drop a case from every test that plays this site.
TEST_F(ShippedSiteTest, HoldsTheAwkwardFormsClientsMustRead) {
  std::set<std::string> arForms;
  bool idText = false, latText = false, categoryText = false, openingText = false, openingList = false;
  bool closedDay = false, oddHours = false;
  for (const Json& poi : raw()["pois"]) {
    // dump() keeps the quotes of a text, so the number 1 and the text "1" stay different entries
    // in the set.
    arForms.insert(poi.contains("isSupportArGuide") ? poi["isSupportArGuide"].dump() : "missing");
    idText |= poi["scenicId"].is_string();
    latText |= poi["lat"].is_string() && poi["lng"].is_string();
    categoryText |= poi["categoryId"].is_string();
    openingText |= poi["openingTime"].is_string();
    openingList |= poi["openingTime"].is_array();
    // The week comes either as a list or as a text holding that list in JSON; both are brought to
    // one form before the days are checked.
    const Json days =
        poi["openingTime"].is_string() ? Json::parse(poi["openingTime"].get<std::string>()) : poi["openingTime"];
    ASSERT_EQ(days.size(), 7u) << poi["name"];
    for (const Json& day : days) {
      ASSERT_TRUE(day["time"].is_array()) << poi["name"];
      closedDay |= day["time"].empty();
      if (!day["time"].empty()) oddHours |= day["time"][0]["endTime"] == "9:30";
    }
  }
  // Compares the whole set, so a form newly added to the file fails here too until it is listed.
  EXPECT_EQ(arForms, (std::set<std::string>{"1", "\"1\"", "0", "\"0\"", "\"true\"", "\"1.0\"", "missing"}));
  EXPECT_TRUE(idText && latText && categoryText && openingText && openingList && closedDay && oddHours);

  std::vector<std::string> names;
  for (const SitePoi& poi : site().pois) names.push_back(poi.name);
  bool astral = false, sharedPrefix = false, containsTwice = false;
  for (const std::string& a : names) {
    // 0xF0 leads a four-byte UTF-8 sequence, which encodes characters from U+10000 up.
    astral |= a.find("\xF0") != std::string::npos;
    for (const std::string& b : names) {
      if (a == b) continue;
      // Six bytes are two Chinese characters of three bytes each. Pairs where one title simply
      // begins with the other do not count.
      sharedPrefix |=
          a.size() >= 6 && b.size() >= 6 && a.substr(0, 6) == b.substr(0, 6) && !StartsWith(a, b) && !StartsWith(b, a);
      const auto first = a.find(b);
      // The second search starts behind the first match, so overlapping matches do not count:
      // "ABAB" holds "AB" at 0 and again at 2.
      containsTwice |= first != std::string::npos && a.find(b, first + b.size()) != std::string::npos;
    }
  }
  EXPECT_TRUE(astral) << "a title with a character outside the 16-bit range";
  EXPECT_TRUE(sharedPrefix) << "two titles that share a prefix";
  EXPECT_TRUE(containsTwice) << "a title holding another title twice";
}

}  // namespace
}  // namespace lotus::site::test
