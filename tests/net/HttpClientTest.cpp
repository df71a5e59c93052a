#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "net/LoopbackServer.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  HttpResult Fetch(const std::string& url) {
    HttpRequest request = client.Start(url);
    EXPECT_TRUE(client.WaitUntilIdle(test::kPatience));
    EXPECT_TRUE(request.done());
    return request.TakeResult();
  }

  test::LoopbackServer server;  // outlives the engine, so held handlers are released after the client goes
  Engine engine;
  HttpClient& client = HttpClient::Current();
};

TEST_F(HttpClientTest, OutcomesOfRealResponses) {
  const std::string refused = test::RefusingPort().Url("/text");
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
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenEvenAfterARedirect) {
  const auto file = std::filesystem::temp_directory_path() / ("lotus-net-" + std::to_string(::getpid()));
  std::ofstream(file) << "local secret";
  const std::string fileUrl = "file://" + file.string();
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
  EXPECT_EQ(log.lines()[1], "HTTP GET http://127.0.0.1:1/x?forged line");
}

TEST_F(HttpClientTest, TransfersProgressInTheInputPhaseAndReportTheOrderTheyFinished) {
  HttpRequest held = client.Start(server.Url("/hold"));
  HttpRequest quick = client.Start(server.Url("/text"));
  EXPECT_EQ(client.running(), 2u);
  // Frames alone, without WaitUntilIdle: real time has to pass for the server to answer.
  for (int frame = 0; frame < 5000 && !quick.done(); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine.Frame(0.01);
  }
  ASSERT_TRUE(quick.done());
  EXPECT_FALSE(held.done());
  EXPECT_FALSE(client.WaitUntilIdle(0.05));
  server.Release();
  EXPECT_TRUE(client.WaitUntilIdle(test::kPatience));
  EXPECT_EQ(held.result().body, "late");
  EXPECT_LT(quick.completionOrder(), held.completionOrder());
  EXPECT_EQ(client.running(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheHandleAbandonsTheTransferAtOnce) {
  std::optional<HttpRequest> held(client.Start(server.Url("/hold")));
  EXPECT_FALSE(client.WaitUntilIdle(0.05));
  held.reset();
  EXPECT_EQ(client.running(), 0u);
  EXPECT_TRUE(client.WaitUntilIdle(0));

  HttpRequest reused = client.Start(server.Url("/hold"));
  reused = client.Start(server.Url("/text"));  // assigning over a handle abandons its request too
  EXPECT_EQ(client.running(), 1u);
  EXPECT_TRUE(client.WaitUntilIdle(test::kPatience));
  EXPECT_EQ(reused.result().body, "hello, world");
}

TEST(HttpClientLifetimeTest, AHandleThatOutlivesItsEngineReadsAsFailed) {
  test::LoopbackServer server;
  HttpRequest survivor;
  {
    Engine engine;
    survivor = HttpClient::Current().Start(server.Url("/hold"));
  }
  EXPECT_TRUE(survivor.done());
  EXPECT_EQ(survivor.result().failure, HttpFailure::Network);
  EXPECT_NE(survivor.result().error.find("shut down"), std::string::npos);
}

}  // namespace
}  // namespace lotus
