/*
 * Runs the HTTP client against servers on the loopback interface and checks results, limits,
 * logging, completion order and the lifetime of request handles. A request is started on the
 * engine's current client and progresses while frames run or WaitUntilIdle waits; its handle then
 * yields the result. The handle owns the transfer, so dropping it cancels the request. Two table
 * tests need no network: one covers parsing of limit settings, the other the retry policy, which
 * decides from a result's failure kind, transient flag and requested wait whether to ask again.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/RetryPolicy.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>

#include "net/LoopbackServer.h"
#include "support/FaultServer.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  HttpResult Fetch(const std::string& url) {
    // The handle has to stay in a variable until the wait ends, because destroying it would
    // abandon the transfer.
    HttpRequest request = client.Start(url);
    EXPECT_TRUE(client.WaitUntilIdle(test::kPatience));
    EXPECT_TRUE(request.done());
    return request.TakeResult();
  }

  test::LoopbackServer server;  // outlives the engine, so held handlers are released after the client goes
  Engine engine;
  // Declared after the engine, since members are initialised in order and the current client comes
  // with the engine.
  HttpClient& client = HttpClient::Current();
};

TEST_F(HttpClientTest, OutcomesOfRealResponses) {
  const std::string refused = test::RefusingPort().Url("/text");
  // A status of 400 or more is a failure but keeps its body, while 399 still counts as success. A
  // transfer cut short keeps its status 200 yet loses its partial body. The explicit length 19
  // carries the NUL inside the last address: 17 characters up to the slash, the NUL and the x.
  const struct {
    std::string url;
    HttpFailure failure;
    long status;
    std::string body;
    std::string error;  // a fragment of it
  } cases[] = {
      {server.Url("/text"), HttpFailure::None, 200, "hello, world", ""},
      {server.Url("/empty"), HttpFailure::None, 200, "", ""},
      {server.Url("/redirect?to=/text"), HttpFailure::None, 200, "hello, world", ""},
      {server.Url("/status/404"), HttpFailure::Status, 404, "status body", "HTTP 404 Not Found"},
      {server.Url("/status/500"), HttpFailure::Status, 500, "status body", "HTTP 500 Internal Server Error"},
      {server.Url("/status/399"), HttpFailure::None, 399, "status body", ""},
      {server.Url("/cut"), HttpFailure::Network, 200, "", "transfer closed"},
      {refused, HttpFailure::Network, 0, "", "Failed to connect"},
      {"not an address", HttpFailure::Network, 0, "", ""},
      {std::string("http://127.0.0.1/\0x", 19), HttpFailure::Network, 0, "", "NUL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    HttpResult r = Fetch(c.url);
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.ok(), r.error.empty());
    // An empty fragment is found in any text, so the "not an address" row leaves the wording open.
    // The line above still demands that some error is given.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenEvenAfterARedirect) {
  // The process id in the name keeps test processes running at the same time from sharing or
  // removing each other's file.
  const auto file = std::filesystem::temp_directory_path() / ("lotus-net-" + std::to_string(::getpid()));
  std::ofstream(file) << "local secret";
  const std::string fileUrl = "file://" + file.string();
  // The file address is tried directly and as a redirect target, because a check of the first
  // address alone would miss the second.
  for (const std::string& url : {fileUrl, server.Url("/redirect?to=" + fileUrl)}) {
    SCOPED_TRACE(url);
    HttpResult r = Fetch(url);
    EXPECT_EQ(r.failure, HttpFailure::Network);
    EXPECT_EQ(r.body.find("local secret"), std::string::npos);
  }
  std::filesystem::remove(file);
}

TEST_F(HttpClientTest, BodiesOverTheLimitAreRefusedWithALogLine) {
  client.SetBodyLimit(2000);
  // The limit is inclusive: 2000 bytes pass and 2001 do not, whether the length is announced or
  // the body comes in chunks.
  const struct {
    std::string path;
    HttpFailure failure;
  } cases[] = {
      {"/bytes/2000", HttpFailure::None},
      {"/chunked/2000", HttpFailure::None},
      {"/bytes/2001", HttpFailure::TooLarge},    // refused from its Content-Length
      {"/chunked/5000", HttpFailure::TooLarge},  // refused while it streams in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Created anew for each row, so a line logged for an earlier row cannot satisfy this one.
    test::LogCapture log;
    HttpResult r = Fetch(server.Url(c.path));
    EXPECT_EQ(r.failure, c.failure) << r.error;
    if (c.failure == HttpFailure::TooLarge) {
      EXPECT_TRUE(r.body.empty());
      EXPECT_TRUE(log.Contains("larger than the limit of 2000 bytes"));
    } else {
      EXPECT_EQ(r.body.size(), 2000u);
    }
  }
}

TEST_F(HttpClientTest, TheLogShowsEachRequestOnceWithoutItsQuery) {
  test::LogCapture log;
  Fetch(server.Url("/path/item?session=secret&key=abc#frag"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "HTTP GET " + server.Url("/path/item"));
  Fetch("http://127.0.0.1:1/x\nforged line?k=v");
  // The question mark here replaces the line break, which keeps the entry on one line. The real
  // query, "?k=v", is cut off.
  EXPECT_EQ(log.lines()[1], "HTTP GET http://127.0.0.1:1/x?forged line");
}

TEST_F(HttpClientTest, TransfersProgressInTheInputPhaseAndReportTheOrderTheyFinished) {
  HttpRequest held = client.Start(server.Url("/hold"));
  HttpRequest quick = client.Start(server.Url("/text"));
  // Both requests count as running at once, before any frame has passed.
  EXPECT_EQ(client.running(), 2u);
  // Frames alone, without WaitUntilIdle: real time has to pass for the server to answer.
  for (int frame = 0; frame < 5000 && !quick.done(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Frame(0.01);
  }
  ASSERT_TRUE(quick.done());
  EXPECT_FALSE(held.done());
  // The held request is still open, so the wait runs out of its 0.05 seconds and reports false.
  EXPECT_FALSE(client.WaitUntilIdle(0.05));
  server.Release();
  EXPECT_TRUE(client.WaitUntilIdle(test::kPatience));
  EXPECT_EQ(held.result().body, "late");
  // The quick transfer was seen finished in an earlier frame, so here its number is lower although
  // it was started second.
  EXPECT_LT(quick.completionOrder(), held.completionOrder());
  EXPECT_EQ(client.running(), 0u);
}

// Which of two answers came first within one wait is timing noise: both are seen at once, so they are
// numbered in the order they were asked for, and a run gives the same order every time.
TEST_F(HttpClientTest, TransfersSeenFinishedTogetherCompleteInTheOrderTheyStarted) {
  HttpRequest held = client.Start(server.Url("/hold"));
  HttpRequest quick = client.Start(server.Url("/text"));
  // The held answer is let go only once the quick one has had time to arrive, inside the wait.
  std::thread release([&] {
    while (server.Hits("/text") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Release();
  });
  EXPECT_TRUE(client.WaitUntilIdle(test::kPatience));
  // Joined before the assertion below, which may return early: destroying a thread that is still
  // joinable ends the process.
  release.join();
  ASSERT_TRUE(held.done() && quick.done());
  EXPECT_EQ(held.result().body, "late");
  EXPECT_EQ(quick.result().body, "hello, world");
  // The quick answer arrived about 100 ms earlier, but held was started first and so gets the
  // lower number.
  EXPECT_LT(held.completionOrder(), quick.completionOrder());
}

TEST_F(HttpClientTest, DestroyingTheHandleAbandonsTheTransferAtOnce) {
  std::optional<HttpRequest> held(client.Start(server.Url("/hold")));
  EXPECT_FALSE(client.WaitUntilIdle(0.05));
  held.reset();
  EXPECT_EQ(client.running(), 0u);
  // A wait of zero seconds succeeds only because nothing is left running after the reset.
  EXPECT_TRUE(client.WaitUntilIdle(0));

  HttpRequest reused = client.Start(server.Url("/hold"));
  reused = client.Start(server.Url("/text"));  // assigning over a handle abandons its request too
  EXPECT_EQ(client.running(), 1u);
  EXPECT_TRUE(client.WaitUntilIdle(test::kPatience));
  EXPECT_EQ(reused.result().body, "hello, world");
}

TEST_F(HttpClientTest, FailuresSayWhetherTheyMayPassAndHowLongTheServerAsksToWait) {
  test::FaultServer faults;
  char date[64];
  const std::time_t inHalfAMinute = std::time(nullptr) + 30;
  // Formats the moment 30 seconds ahead as an HTTP date in GMT, so the client has to turn it back
  // into a number of seconds from now.
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&inHalfAMinute));
  // The transient flag and the requested wait are reported independently: the 404 carries a wait
  // of 5 but is not transient, and the unreadable header leaves the 503 transient without a wait.
  const struct {
    const char* name;
    test::FaultReply reply;
    bool transient;
    std::optional<double> retryAfter;
  } cases[] = {
      {"503 in seconds", test::FaultReply::Status(503, "Retry-After: 120\r\n"), true, 120},
      {"429 as a date", test::FaultReply::Status(429, std::string("retry-after: ") + date + "\r\n"), true, 30},
      {"503 unreadable", test::FaultReply::Status(503, "Retry-After: soon\r\n"), true, std::nullopt},
      {"404", test::FaultReply::Status(404, "Retry-After: 5\r\n"), false, 5},
      {"reset", test::FaultReply::Of(test::FaultReply::Kind::Reset, std::string(1000, 'x')), true, std::nullopt},
      {"redirect loop", test::FaultReply::Of(test::FaultReply::Kind::Redirect), false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's index becomes its path (/0, /1 and so on), so each scripted reply belongs to one
    // case.
    const std::string path = std::string("/") + std::to_string(&c - cases);
    faults.Script(path, {c.reply});
    HttpResult r = Fetch(faults.base() + path);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.transient, c.transient) << r.error;
    ASSERT_EQ(r.retryAfter.has_value(), c.retryAfter.has_value());
    // The two seconds of slack absorb the date's whole-second resolution and the time the request
    // takes.
    if (c.retryAfter) EXPECT_NEAR(*r.retryAfter, *c.retryAfter, 2);
  }
  faults.Script("/typed", {test::FaultReply::Body("{}")});
  EXPECT_EQ(Fetch(faults.base() + "/typed").contentType, "application/json");
}

TEST(HttpLimitsTest, SettingsTakeValuesInTheirRangeAndRefuseTheRestUnchanged) {
  // Refused values include zero, not-a-number, an empty string, a trailing letter, a fraction
  // where a whole number is needed, out-of-range values and an unknown key.
  const struct {
    const char* key;
    const char* value;
    bool taken;
  } cases[] = {
      {"net.connect_timeout", "2.5", true},  {"net.timeout", "0.25", true},     {"net.stall_timeout", "3", true},
      {"net.max_redirects", "0", true},      {"net.body_limit", "1024", true},  {"net.timeout", "0", false},
      {"net.timeout", "1e308", false},       {"net.timeout", "nan", false},     {"net.connect_timeout", "", false},
      {"net.stall_timeout", "1.5", false},   {"net.max_redirects", "-1", false}, {"net.max_redirects", "51", false},
      {"net.body_limit", "2e9", false},      {"net.body_limit", "12k", false},  {"net.retries", "3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    HttpLimits limits;
    const HttpLimits before = limits;
    // Set returns the reason for a refusal and nullopt on success, so a missing value means the
    // setting was taken.
    const std::optional<std::string> why = limits.Set(c.key, c.value);
    EXPECT_EQ(!why.has_value(), c.taken) << why.value_or("");
    if (!c.taken) {
      EXPECT_NE(why->find(c.key), std::string::npos) << *why;
      EXPECT_EQ(limits.totalTimeout, before.totalTimeout);
      EXPECT_EQ(limits.bodyLimit, before.bodyLimit);
      EXPECT_EQ(limits.maxRedirects, before.maxRedirects);
    }
  }
  HttpLimits limits;
  ASSERT_FALSE(limits.Set("net.body_limit", "1024"));
  ASSERT_FALSE(limits.Set("net.timeout", "0.25"));
  EXPECT_EQ(limits.bodyLimit, 1024u);
  EXPECT_EQ(limits.totalTimeout, 0.25);
}

TEST(RetryPolicyTest, OnlyPassingFailuresAreAskedAgainWithGrowingOrRequestedWaits) {
  // The policy's own waits double from 2 and are capped at 5, giving 2, 4 and 5 seconds. After the
  // fourth attempt it gives up.
  const RetryPolicy policy{.attempts = 4, .firstWait = 2, .longestWait = 5, .longestRetryAfter = 60,
                           .afterTimeout = false};
  auto failure = [](HttpFailure kind, bool transient, std::optional<double> retryAfter = std::nullopt) {
    HttpResult r;
    r.failure = kind;
    r.error = "x";
    r.transient = transient;
    r.retryAfter = retryAfter;
    return r;
  };
  // The longer of the server's wait and the policy's wins: 30 against 2 gives 30, and 0 against 4
  // gives 4. A request for 61 exceeds the 60 allowed and ends the attempts instead of being
  // shortened. A timeout is marked transient, yet is not repeated because afterTimeout is false.
  const struct {
    HttpResult result;
    int made;
    std::optional<double> wait;
  } cases[] = {
      {failure(HttpFailure::Network, true), 1, 2},
      {failure(HttpFailure::Network, true), 2, 4},
      {failure(HttpFailure::Network, true), 3, 5},  // grown past the longest wait
      {failure(HttpFailure::Network, true), 4, std::nullopt},
      {failure(HttpFailure::Status, true, 30), 1, 30},
      {failure(HttpFailure::Status, true, 0), 2, 4},  // never sooner than the policy's own wait
      {failure(HttpFailure::Status, true, 61), 1, std::nullopt},
      {failure(HttpFailure::Status, true, std::numeric_limits<double>::infinity()), 1, std::nullopt},
      {failure(HttpFailure::Status, false), 1, std::nullopt},
      {failure(HttpFailure::TooLarge, false), 1, std::nullopt},
      {failure(HttpFailure::TimedOut, true), 1, std::nullopt},
      {HttpResult{}, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result.error + " after attempt " + std::to_string(c.made));
    std::string why;
    EXPECT_EQ(policy.WaitAfter(c.result, c.made, &why), c.wait);
    // A reason is given exactly when there is no further attempt, and that includes the successful
    // result in the last row.
    EXPECT_EQ(why.empty(), c.wait.has_value());
  }
}

TEST(HttpClientLifetimeTest, AHandleThatOutlivesItsEngineReadsAsFailed) {
  test::LoopbackServer server;
  // Declared outside the inner block so that it is still alive when the engine and its client are
  // destroyed with the transfer unfinished.
  HttpRequest survivor;
  {
    Engine engine;
    survivor = HttpClient::Current().Start(server.Url("/hold"));
  }
  // Shutting down completes the open handle with a failure, so code polling done() does not wait
  // forever and result() can still be read.
  EXPECT_TRUE(survivor.done());
  EXPECT_EQ(survivor.result().failure, HttpFailure::Network);
  EXPECT_NE(survivor.result().error.find("shut down"), std::string::npos);
}

}  // namespace
}  // namespace lotus
