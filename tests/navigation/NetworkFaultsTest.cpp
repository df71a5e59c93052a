// The navigation scene's two web requests against a server that fails the way networks do. In every
// case the frames go on, the log names the failure in one line, what is on screen stays usable, a
// failure is asked again only where that can help (and a bounded number of times), and a good answer
// that comes later is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/LayoutSiteFixture.h"
#include "navigation/PathCalculator.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PendingWork.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "support/FaultServer.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::FaultReply;
using Kind = FaultReply::Kind;

constexpr const char* kPOIPath = "/listArGuideScenic.do";
constexpr const char* kRoutePath = "/maps/api/directions/json";
constexpr double kStep = 0.1;  // scene seconds a frame: the retry waits are scene time
// Wall seconds a request may take where none is meant to time out: far above what loopback needs,
// even on a loaded machine under the sanitizers.
constexpr double kPatientTimeout = 10;
constexpr double kStallTimeout = 0.8;

std::string GoodList() {
  return Json{{"result", test::LayoutTestSite()["pois"]}}.dump();
}
std::string GoodRoute() { return R"({"routes":[{"overview_polyline":{"points":"_xa_AoarzBoFcLcGfE"}}]})"; }

struct FaultCase {
  const char* name;
  std::vector<FaultReply> faults;  // the replies before the good one
  const char* logged;              // what the line naming the failure says
  bool retried;                    // the good reply comes by a retry, with no help from outside
  double wait = 0;                 // scene seconds at least between the failure and the retry
  double totalTimeout = kPatientTimeout;  // only the stall is meant to run out of it
};

FaultReply Drip(std::string body) {
  FaultReply r = FaultReply::Of(Kind::Drip, std::move(body));
  r.dripMs = 1000;
  return r;
}
FaultReply Endless() {
  FaultReply r = FaultReply::Of(Kind::Endless);
  r.bytes = std::size_t{50} << 20;
  return r;
}
FaultReply Named(std::string body, std::string contentType) {
  FaultReply r = FaultReply::Body(std::move(body));
  r.contentType = std::move(contentType);
  return r;
}
FaultReply Html() { return Named("<html><body>Sign in to use the Wi-Fi</body></html>", "text/html"); }
std::vector<FaultReply> RedirectLoop() { return std::vector<FaultReply>(6, FaultReply::Of(Kind::Redirect)); }

class NetworkFaultsTest : public test::SiteSceneFixture {
 protected:
  void SetUp() override {
    std::ofstream(dataDir_ / "site.json") << test::LayoutTestSite().dump();
    Limits(kPatientTimeout);
  }
  void TearDown() override { server_.reset(); }

  void Limits(double totalTimeout) {
    Run([&] {
      HttpLimits limits;
      limits.connectTimeout = 2;
      limits.totalTimeout = totalTimeout;
      limits.stallTimeout = 1;
      HttpClient::Current().SetLimits(limits);
    });
  }
  void Open(bool listening = true) {
    server_ = std::make_unique<test::FaultServer>(listening);
    const std::string base = server_->base();
    Run([&] {
      NavigationSettings::Current().LoadSiteFile((dataDir_ / "site.json").string());
      NavigationSettings::Current().SetDirections(base, "test-key");
      VirtualDevice::Current().At(test::kLat, test::kLon);
    });
    NameHost();
    Command("SetAPIDomain", base);
    Command("OpenARNaviScene");
  }
  // One frame of kStep, with the runner's wait for its jobs and transfers.
  void Step() {
    module_.Frame(kStep);
    Run([] { PendingWork::WaitFor(10); });
  }
  double Now() { return Run([] { return Engine::Current().time(); }); }
  // Steps until `done` or `seconds` of scene time; returns the scene time it took, or -1.
  double StepUntil(const std::function<bool()>& done, double seconds) {
    const double start = Now();
    while (Now() - start < seconds) {
      if (done()) return Now() - start;
      Step();
    }
    return done() ? Now() - start : -1;
  }
  int LinesWith(const std::string& fragment) const {
    return static_cast<int>(std::count_if(log_.lines().begin(), log_.lines().end(),
                                          [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
  }
  std::string Logged() const {
    std::string all;
    for (const std::string& l : log_.lines()) all += "\n  " + l;
    return all;
  }
  ARBrowserInterfaceController* Card() { return World()->arBrowserInterfaceController.Get(); }
  bool CardShown() { return Run([&] { return Card()->gameObject().activeInHierarchy(); }); }
  void PressGo(const std::string& title) {
    Run([&] { World()->OnSearchARBrowser(Label(title)->index()); });
    Step();
    ASSERT_TRUE(CardShown());
    ASSERT_TRUE(Run([&] { return EventSystem::Current().Click(*Card()->button_go); }));
  }
  bool PanelUp() { return Run([&] { return World()->noPermissionPanel->activeSelf(); }); }

  test::LogCapture log_;
  std::unique_ptr<test::FaultServer> server_;
};

// ---------------------------------------------------------------- the POI list

class POIListFaultTest : public NetworkFaultsTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(POIListFaultTest, TheSceneWaitsOnItsPanelAndTakesALaterGoodList) {
  const FaultCase& c = GetParam();
  Limits(c.totalTimeout);
  std::vector<FaultReply> script = c.faults;
  script.push_back(FaultReply::Body(GoodList()));
  Open();
  server_->Script(kPOIPath, script);
  const int faultHits = static_cast<int>(c.faults.size());

  ASSERT_GE(StepUntil([&] { return LinesWith(c.logged) > 0; }, 10), 0) << "no line says \"" << c.logged << "\"; the log:" << Logged();
  const double failedAt = Now();
  Limits(kPatientTimeout);  // for the good answer that follows
  EXPECT_EQ(LinesWith(c.logged), 1) << "one line for the one failure";
  EXPECT_TRUE(PanelUp());
  EXPECT_EQ(Loaded(), 0);

  if (c.retried) {
    ASSERT_GE(StepUntil([&] { return Loaded() == 1; }, 20), 0) << "the retry did not bring the list";
    EXPECT_EQ(server_->Hits(kPOIPath), faultHits + 1);
    EXPECT_GE(Now() - failedAt, c.wait - kStep) << "retried sooner than it should";
    EXPECT_TRUE(log_.Contains("trying again in"));
  } else {
    StepUntil([] { return false; }, 16);  // longer than every retry wait together
    EXPECT_EQ(server_->Hits(kPOIPath), faultHits) << "asked again where it cannot help";
    EXPECT_EQ(Loaded(), 0);
    EXPECT_TRUE(PanelUp());
    // Asked again by a reload, the scene takes the good list.
    Run([&] { World()->ReloadWorld(); });
    ASSERT_GE(StepUntil([&] { return Loaded() == 1; }, 10), 0);
  }
  EXPECT_FALSE(PanelUp());
  EXPECT_EQ(World()->poiDatas().size(), test::LayoutTestSite()["pois"].size());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, POIListFaultTest,
    ::testing::Values(
        FaultCase{"Reset", {FaultReply::Of(Kind::Reset, GoodList())}, "failed: Recv failure", true, 2},
        FaultCase{"Stall", {FaultReply::Of(Kind::Stall)}, "failed: Operation timed out after", true, 2, kStallTimeout},
        FaultCase{"Drip", {Drip(GoodList())}, "failed: Operation too slow", true, 2},
        FaultCase{"Status500", {FaultReply::Status(500)}, "failed: HTTP 500", true, 2},
        FaultCase{"Status503", {FaultReply::Status(503, "Retry-After: 5\r\n")}, "failed: HTTP 503", true, 5},
        FaultCase{"Status429", {FaultReply::Status(429, "Retry-After: 3\r\n")}, "failed: HTTP 429", true, 3},
        FaultCase{"Status404", {FaultReply::Status(404)}, "failed: HTTP 404", false},
        FaultCase{"RetryAfterTooLong", {FaultReply::Status(503, "Retry-After: 3600\r\n")}, "failed: HTTP 503", false},
        // Meant as JSON and cut: by its start, or by the server's word for it.
        FaultCase{"TruncatedJson", {FaultReply::Body(GoodList().substr(0, 40))}, "answer is not valid JSON", true, 2},
        FaultCase{"TruncatedJsonNamedHtml", {Named(GoodList().substr(0, 40), "text/html")}, "answer is not valid JSON", true, 2},
        FaultCase{"GarbageNamedJson", {FaultReply::Body("\x01\x02 not json")}, "answer is not valid JSON", true, 2},
        FaultCase{"AlwaysTruncated", std::vector<FaultReply>(4, FaultReply::Body(GoodList().substr(0, 40))),
                  "answer is not valid JSON", false},
        // Some other page came: it would come the same again.
        FaultCase{"WrongContentType", {Html()}, "answer is not JSON but text/html", false},
        FaultCase{"FiftyMegabytes", {Endless()}, "larger than the limit of 16777216 bytes", false},
        FaultCase{"RedirectLoop", RedirectLoop(), "failed: Maximum (5) redirects followed", false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(NetworkFaultsTest, ARefusedListIsAskedAgainABoundedNumberOfTimesThenTakenWhenTheServerComes) {
  Open(/*listening=*/false);
  server_->Script(kPOIPath, {FaultReply::Body(GoodList())});
  // Four attempts in all, 2, 4 and 8 s apart: then the scene waits on its panel.
  StepUntil([] { return false; }, 20);
  EXPECT_EQ(LinesWith("failed: Failed to connect"), 4);
  EXPECT_EQ(LinesWith("not tried again: that was attempt 4 of 4"), 1);
  EXPECT_TRUE(PanelUp());
  server_->Listen();
  Run([&] { World()->ReloadWorld(); });
  ASSERT_GE(StepUntil([&] { return Loaded() == 1; }, 10), 0);
  EXPECT_EQ(server_->Hits(kPOIPath), 1);
}

TEST_F(NetworkFaultsTest, FramesGoOnWhileTheServerHoldsTheRequest) {
  Limits(30);
  Open();
  server_->Script(kPOIPath, {FaultReply::Of(Kind::Stall)});
  // Frames alone, without the runner's wait: each one returns while the request is still held.
  const double start = Now();
  for (int i = 0; i < 30 && server_->Busy() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    module_.Frame(kStep);
  }
  ASSERT_EQ(server_->Busy(), 1) << "the request never reached the server";
  for (int i = 0; i < 20; ++i) module_.Frame(kStep);
  EXPECT_EQ(Run([] { return HttpClient::Current().running(); }), 1u);
  EXPECT_EQ(server_->Busy(), 1);
  EXPECT_GT(Now() - start, 20 * kStep - 1e-9);
  EXPECT_TRUE(PanelUp());
}

// ---------------------------------------------------------------- the route

class RouteFaultTest : public NetworkFaultsTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    NetworkFaultsTest::SetUp();
    Open();
    server_->Script(kPOIPath, {FaultReply::Body(GoodList())});
    ASSERT_GE(StepUntil([&] { return Loaded() == 1; }, 10), 0);
  }
  bool Navigating() { return Run([&] { return World()->IsNavi(); }); }
};

TEST_P(RouteFaultTest, TheCardStaysUsableAndALaterGoodRouteIsTaken) {
  const FaultCase& c = GetParam();
  Limits(c.totalTimeout);
  std::vector<FaultReply> script = c.faults;
  script.push_back(FaultReply::Body(GoodRoute()));
  server_->Script(kRoutePath, script);
  const int faultHits = static_cast<int>(c.faults.size());

  PressGo("北0");
  ASSERT_GE(StepUntil([&] { return LinesWith(c.logged) > 0; }, 10), 0) << "no line says \"" << c.logged << "\"; the log:" << Logged();
  Limits(kPatientTimeout);
  EXPECT_EQ(LinesWith(c.logged), 1);
  if (c.retried) {
    ASSERT_GE(StepUntil([&] { return Navigating(); }, 10), 0) << "the retry did not bring the route";
    EXPECT_EQ(server_->Hits(kRoutePath), faultHits + 1);
  } else {
    StepUntil([] { return false; }, 4);
    EXPECT_EQ(server_->Hits(kRoutePath), faultHits) << "asked again where it cannot help";
    EXPECT_FALSE(Navigating());
    EXPECT_TRUE(CardShown()) << "the card the visitor pressed went away";
    // The visitor presses again and the good route comes.
    ASSERT_TRUE(Run([&] { return EventSystem::Current().Click(*Card()->button_go); }));
    ASSERT_GE(StepUntil([&] { return Navigating(); }, 5), 0);
  }
  // The decoded route and the POI: nothing of a failed answer went into the path.
  EXPECT_EQ(Run([&] { return World()->mPathCalculator->mPathPoints.size(); }), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RouteFaultTest,
    ::testing::Values(
        FaultCase{"Reset", {FaultReply::Of(Kind::Reset, GoodRoute())}, "failed: Recv failure", true},
        FaultCase{"Status500", {FaultReply::Status(500)}, "failed: HTTP 500", true},
        FaultCase{"Status429", {FaultReply::Status(429, "Retry-After: 1\r\n")}, "failed: HTTP 429", true},
        FaultCase{"RetryAfterTooLong", {FaultReply::Status(429, "Retry-After: 60\r\n")}, "failed: HTTP 429", false},
        FaultCase{"Stall", {FaultReply::Of(Kind::Stall)}, "failed: Operation timed out after", false, 0, kStallTimeout},
        FaultCase{"Drip", {Drip(GoodRoute())}, "failed: Operation too slow", false},
        FaultCase{"Status404", {FaultReply::Status(404)}, "failed: HTTP 404", false},
        FaultCase{"FiftyMegabytes", {Endless()}, "larger than the limit of 16777216 bytes", false},
        FaultCase{"RedirectLoop", RedirectLoop(), "failed: Maximum (5) redirects followed", false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(RouteFaultTest, ARefusedRouteIsAskedOnceMoreAndTheCardStays) {
  test::FaultServer refused(/*listening=*/false);
  Run([&] { NavigationSettings::Current().SetDirections(refused.base(), "test-key"); });
  PressGo("北0");
  StepUntil([] { return false; }, 4);
  EXPECT_EQ(LinesWith("failed: Failed to connect"), 2);
  EXPECT_FALSE(Navigating());
  EXPECT_TRUE(CardShown());
}

TEST_F(RouteFaultTest, AnAnswerThatIsNoRouteLeadsStraightToThePoi) {
  // The server answered; what it said holds no route, which the scene takes as "walk straight there".
  server_->Script(kRoutePath, {FaultReply::Body(GoodRoute().substr(0, 30)), Html()});
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    PressGo("北0");
    ASSERT_GE(StepUntil([&] { return Navigating(); }, 3), 0);
    EXPECT_EQ(server_->Hits(kRoutePath), press);
    EXPECT_EQ(LinesWith("the directions answer is not JSON"), press);
    EXPECT_EQ(Run([&] { return World()->mPathCalculator->mPathPoints.size(); }), 1u);
    Run([&] { World()->StopNavi(); });
    Step();
  }
}

}  // namespace
}  // namespace lotus
