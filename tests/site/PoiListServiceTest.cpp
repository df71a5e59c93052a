/*
 * Requests the place list and the pictures from a running service and compares the answers with
 * the loaded site data and the shipped files. The first tests cover normal answers and refusals,
 * the next ones switch on one fault at a time, and the last one stops and restarts the service.
 * Faults are set on the live service and act on the requests that follow, so a test can also show
 * which answers a fault leaves alone.
 */
#include <set>

#include "ServiceFixture.h"

namespace lotus::site::test {
namespace {

// The length test comes first because size() - 2 would wrap around on a very short body and make
// substr throw. Checking both ends also catches a picture that was cut off.
bool IsJpeg(const std::string& b) {
  return b.size() > 4 && b.substr(0, 3) == "\xff\xd8\xff" && b.substr(b.size() - 2) == "\xff\xd9";
}
bool IsPng(const std::string& b) { return b.size() > 8 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n"; }

TEST_F(ServiceTest, PoiListSendsEveryRecordInFileOrderWithTheServedRewrites) {
  const Json answer = GetJson(PoiListPath());
  ASSERT_TRUE(answer.is_object());
  EXPECT_EQ(answer["code"], 0);
  EXPECT_EQ(answer["lang"], "zh_TW");
  const Json& result = answer["result"];
  ASSERT_EQ(result.size(), service().site().pois.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    // Both records are copies, because the rewritten fields are erased from them further down.
    Json sent = result[i];
    Json file = service().site().pois[i].record;
    ASSERT_TRUE(sent["openingTime"].is_string()) << i;
    // The opening times travel as JSON text inside a JSON string, so they are parsed a second
    // time. The file may hold them as such a string or as a plain array, and both forms must give
    // the same seven days.
    const Json days = Json::parse(sent["openingTime"].get<std::string>());
    EXPECT_TRUE(days.is_array() && days.size() == 7) << i;
    EXPECT_EQ(days, file["openingTime"].is_string() ? Json::parse(file["openingTime"].get<std::string>())
                                                    : file["openingTime"]);
    EXPECT_EQ(sent["systemTime"], kSystemTime);
    const std::string cover = file["detailCoverImage"];
    // An empty cover stays empty; otherwise "gate.jpg" becomes the service's address followed by
    // /pictures/gate.jpg.
    EXPECT_EQ(sent["detailCoverImage"], cover.empty() ? "" : service().baseAddress() + "/pictures/" + cover);
    for (const char* rewritten : {"openingTime", "systemTime", "detailCoverImage"}) {
      sent.erase(rewritten);
      file.erase(rewritten);
    }
    // With the three rewritten fields gone, the whole records are compared, so a field that was
    // lost, added or altered shows up.
    EXPECT_EQ(sent, file) << "everything else as the file writes it (record " << i << ")";
  }
  EXPECT_EQ(GetJson(PoiListPath("s-1", "zh_CN"))["lang"], "zh_CN");
}

TEST_F(ServiceTest, CoverAddressesDownloadAsRealPictures) {
  const Json result = GetJson(PoiListPath())["result"];
  // A set, so a picture shared by several places is fetched once.
  std::set<std::string> addresses;
  for (const Json& poi : result)
    if (!poi["detailCoverImage"].get<std::string>().empty()) addresses.insert(poi["detailCoverImage"]);
  ASSERT_FALSE(addresses.empty());
  const std::string base = service().baseAddress();
  for (const std::string& address : addresses) {
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test. What follows the prefix is the path to request.
    ASSERT_EQ(address.rfind(base, 0), 0u) << address;
    auto res = client().Get(address.substr(base.size()).c_str());
    ASSERT_TRUE(res) << address;
    ASSERT_EQ(res->status, 200) << address;
    const std::string type = res->get_header_value("Content-Type");
    if (address.ends_with(".png")) {
      EXPECT_EQ(type, "image/png") << address;
      EXPECT_TRUE(IsPng(res->body)) << address;
    } else {
      EXPECT_EQ(type, "image/jpeg") << address;
      EXPECT_TRUE(IsJpeg(res->body)) << address;
    }
  }
}

TEST_F(ServiceTest, PoiListRefusesBadTokensAndMissingParametersWithoutAResult) {
  TempDir dir;
  Json site = Json::parse(ReadFile(ShippedSiteFile()));
  // The shipped site gets a session of its own, so that a wrong token can be told from the right
  // one.
  site["session"] = "secret-7";
  StartSite(dir.Write("site.json", site.dump()));
  const std::string all = "userId=u&session=secret-7&lng=114&lat=22.3&lang=zh_CN";
  EXPECT_TRUE(GetJson("/listArGuideScenic.do?" + all).contains("result"));
  // An empty session counts as invalid, an absent one as missing. With nothing given at all, the
  // first parameter reported is userId.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"userId=u&session=wrong&lng=114&lat=22.3&lang=zh_CN", "invalid session"},
      {"userId=u&session=&lng=114&lat=22.3&lang=zh_CN", "invalid session"},
      {"session=secret-7&lng=114&lat=22.3&lang=zh_CN", "missing parameter userId"},
      {"userId=u&lng=114&lat=22.3&lang=zh_CN", "missing parameter session"},
      {"userId=u&session=secret-7&lat=22.3&lang=zh_CN", "missing parameter lng"},
      {"userId=u&session=secret-7&lng=114&lang=zh_CN", "missing parameter lat"},
      {"userId=u&session=secret-7&lng=114&lat=22.3", "missing parameter lang"},
      {"userId=u&session=secret-7&lng=east&lat=22.3&lang=zh_CN", "invalid parameter lng"},
      {"", "missing parameter userId"},
  };
  for (const auto& [query, why] : cases) {
    const Json answer = GetJson("/listArGuideScenic.do?" + query);
    EXPECT_FALSE(answer.contains("result")) << query;
    // The refusal is read from the code field in the JSON body.
    EXPECT_EQ(answer["code"], 401) << query;
    EXPECT_EQ(answer["message"], why) << query;
  }
}

TEST_F(ServiceTest, AnySessionPassesWhenTheSiteNamesNone) {
  EXPECT_TRUE(GetJson(PoiListPath("whatever")).contains("result"));
  EXPECT_TRUE(GetJson(PoiListPath("")).contains("result"));
}

TEST_F(ServiceTest, OnlyPlainPictureNamesAreServed) {
  // This name is served, so the refusals below come from the form of the path or from a file that
  // is not there. %2F is an encoded slash, which must not lead out of the folder once decoded.
  ASSERT_EQ(client().Get("/pictures/gate.jpg")->status, 200);
  for (const char* path : {"/pictures/..%2Fconfig%2Fsite.json", "/pictures/../../config/site.json", "/pictures/..",
                           "/pictures/gate.jpg%2F..", "/pictures/sub%2Fgate.jpg", "/pictures/", "/pictures/missing.jpg",
                           "/pictures/..gate.jpg", "/site.json", "/", "/listArGuideScenic.do/extra"}) {
    auto res = client().Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
}

TEST_F(ServiceTest, StatusFaultAnswersThePoiListWithThatStatusOnly) {
  service().SetFaults({.status = 503});
  auto res = client().Get(PoiListPath().c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
  // Parsing with exceptions off turns a body that is not JSON into a discarded value, for which
  // contains is false, so the check holds for such a body too.
  EXPECT_FALSE(Json::parse(res->body, nullptr, false).contains("result"));
  EXPECT_EQ(client().Get("/pictures/gate.jpg")->status, 200);
  service().SetFaults({});
  EXPECT_TRUE(GetJson(PoiListPath()).contains("result"));
}

TEST_F(ServiceTest, TruncateFaultClosesShortOfTheAnnouncedLength) {
  service().SetFaults({.truncate = true});
  for (const std::string& path : {PoiListPath(), std::string("/pictures/gate.jpg")}) {
    std::string received;
    std::size_t announced = 0;
    // Headers and body are gathered by callbacks as they arrive, because the request as a whole
    // must end in failure. Returning true keeps the transfer going.
    auto res = client().Get(
        path.c_str(),
        [&](const httplib::Response& r) {
          announced = std::stoul(r.get_header_value("Content-Length"));
          return true;
        },
        [&](const char* data, std::size_t n) {
          received.append(data, n);
          return true;
        });
    EXPECT_FALSE(res) << path << ": the client must see the body cut off";
    EXPECT_GT(announced, 0u) << path;
    EXPECT_GT(received.size(), 0u) << path;
    EXPECT_LT(received.size(), announced) << path;
  }
}

TEST_F(ServiceTest, MalformedFaultSendsJsonThatDoesNotParse) {
  service().SetFaults({.malformed = true});
  // The directions request has no origin or destination, yet with the fault on it still gets
  // status 200 and a broken body.
  for (const std::string& path : {PoiListPath(), std::string("/maps/api/directions/json?key=demo-key")}) {
    auto res = client().Get(path.c_str());
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_FALSE(res->body.empty()) << path;
    EXPECT_TRUE(Json::parse(res->body, nullptr, false).is_discarded()) << path << ": " << res->body;
  }
  // Pictures are left alone by this fault: the body equals the shipped file byte for byte.
  EXPECT_EQ(client().Get("/pictures/gate.jpg")->body, ReadFile(ShippedPicturesDir() + "/gate.jpg"));
}

TEST_F(ServiceTest, DelayFaultHoldsEveryAnswerBack) {
  service().SetFaults({.delayMs = 300});
  // The last path leads nowhere, so the delay must hold for a not-found answer too. Only a lower
  // bound is checked, which a slow machine cannot upset.
  for (const std::string& path : {PoiListPath(), std::string("/pictures/gate.jpg"), std::string("/nothing")}) {
    const auto start = std::chrono::steady_clock::now();
    auto res = client().Get(path.c_str());
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(res) << path;
    EXPECT_GE(waited, std::chrono::milliseconds(300)) << path;
  }
}

TEST_F(ServiceTest, StartsStopsAndReportsAPortItCannotHave) {
  const int port = service().port();
  EXPECT_EQ(service().Start(), port) << "a second Start keeps the port";
  EXPECT_EQ(service().baseAddress(), "http://127.0.0.1:" + std::to_string(port));

  SiteOptions taken;
  taken.port = port;
  // The first service still holds the port, so the second one cannot bind it and reports -1.
  SiteService second(service().site(), taken);
  EXPECT_EQ(second.Start(), -1);

  service().Stop();
  // A stopped service gives no response at all, so the result itself is false, unlike a 404.
  EXPECT_FALSE(client().Get("/pictures/gate.jpg"));
  ASSERT_GT(service().Start(), 0);
  // The port is asked for again, since a restart is only required to return one above 0, not the
  // same one.
  httplib::Client again("127.0.0.1", service().port());
  EXPECT_EQ(again.Get("/pictures/gate.jpg")->status, 200);
}

}  // namespace
}  // namespace lotus::site::test
