/*
 * Drives WWWController through whole requests against a real loopback server and checks what its
 * callers and the log get to see. A test sends requests, then a helper waits for the HTTP client,
 * runs an engine frame to hand out answers, and runs another if the worker pool has decoded
 * pictures to deliver. Callbacks append to vectors that the tests compare afterwards. Held routes
 * keep a request in flight until the server releases it, which makes abandoning, joining and
 * finishing order testable. The last test uses the picture cache alone.
 */
#include "bridge/WWWController.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <ostream>
#include <stdexcept>

#include "net/LoopbackServer.h"
#include "support/LogCapture.h"
#include "platform/engine/WorkerPool.h"
#include "platform/net/HttpClient.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// Made with libpng, not with the module's own writer, so a fault there cannot hide one in decoding.
std::string PngOf(int width, int height, const std::vector<std::uint8_t>& rgbaTopDown) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call has no buffer and only reports the size needed; the second writes, and size
  // then holds the bytes really used. A row stride of 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgbaTopDown.data(), 0, nullptr);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgbaTopDown.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

struct Reply {
  std::string data;
  bool isError;
  bool operator==(const Reply&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Reply& r) {
    return out << (r.isError ? "error \"" : "data \"") << r.data << '"';
  }
};

class WWWControllerTest : public ::testing::Test {
 protected:
  WWWControllerTest() { controller = engine.CreateObject("Web")->AddComponent<WWWController>(); }

  // The runner's rhythm: a request sent before a frame has its answer handed out in that frame; a
  // picture, decoded on the worker pool meanwhile, reaches its askers in the frame after.
  void Frame() {
    // The client must be idle before the frame, or an answer could miss it; the pool is waited for
    // afterwards, since that frame is what hands it the bytes to decode.
    EXPECT_TRUE(HttpClient::Current().WaitUntilIdle(test::kPatience));
    engine.Frame(1.0 / 30);
    WorkerPool& pool = WorkerPool::Current();
    EXPECT_TRUE(pool.WaitUntilIdle(test::kPatience));
    if (pool.undelivered() > 0) engine.Frame(1.0 / 30);
  }
  WWWController::ReceiveData Record() {
    return [this](const std::string& data, bool isError) { replies.push_back({data, isError}); };
  }

  test::LoopbackServer server;  // outlives the engine, so held handlers are released after the client goes
  Engine engine;
  WWWController* controller = nullptr;
  std::vector<Reply> replies;
};

// One request at a time, so each pass expects exactly one reply. An empty 200 body is a success,
// while /cut fails because only 10 of the 1000 announced bytes came. The lone byte 0xE9 of /latin1
// reaches the callback as EF BF BD, the UTF-8 replacement character.
TEST_F(WWWControllerTest, TextRequestsReportBodiesAndFailuresInTheNextFrame) {
  test::RefusingPort refused;
  const struct {
    std::string url;
    bool isError;
    std::string data;  // exact for successes, a fragment for failures
  } cases[] = {
      {server.Url("/text"), false, "hello, world"},
      {server.Url("/empty"), false, ""},
      {server.Url("/latin1"), false, "caf\xEF\xBF\xBD"},
      {server.Url("/status/404"), true, "HTTP 404 Not Found"},
      {server.Url("/status/500"), true, "HTTP 500"},
      {server.Url("/cut"), true, "transfer closed"},
      {refused.Url("/text"), true, "Failed to connect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    replies.clear();
    controller->SendRequest(c.url, Record());
    Frame();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].isError, c.isError);
    if (c.isError) EXPECT_NE(replies[0].data.find(c.data), std::string::npos) << replies[0].data;
    else EXPECT_EQ(replies[0].data, c.data);
  }
  // An empty callback is allowed: the request runs and ends with nobody to tell.
  controller->SendRequest(server.Url("/text"), WWWController::ReceiveData{});
  Frame();
  EXPECT_EQ(HttpClient::Current().running(), 0u);
}

TEST_F(WWWControllerTest, NoLogLineShowsTheQuery) {
  test::LogCapture log;
  controller->SendRequest(server.Url("/path/item?session=secret&key=abc"), Record());
  controller->SendRequest(server.Url("/status/404?session=secret&key=abc"), Record());
  // Callbacks follow the order the requests finished, which may hold the second back by a frame.
  for (int i = 0; i < 3 && replies.size() < 2; ++i) Frame();
  ASSERT_EQ(replies.size(), 2u);
  // The addresses must be logged, or the search for secrets below would pass on an empty log.
  EXPECT_TRUE(log.Contains(server.Url("/path/item")));
  EXPECT_TRUE(log.Contains(server.Url("/status/404")));
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("abc"), std::string::npos) << line;
  }
}

// Each way of leaving gets a fresh object with one text and one picture request stuck on /hold.
// After leaving and one engine frame nothing may be running, and later frames must not call back.
TEST_F(WWWControllerTest, LeavingTheControllerAbandonsItsRequestsAndCallbacks) {
  const struct {
    const char* how;
    void (*leave)(Engine&, WWWController&);
  } cases[] = {
      {"destroyed", [](Engine& e, WWWController& c) { e.Destroy(&c.gameObject()); }},
      {"deactivated", [](Engine&, WWWController& c) { c.gameObject().SetActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    auto* web = engine.CreateObject("Leaving")->AddComponent<WWWController>();
    SceneObject& object = web->gameObject();
    Ref<WWWController> ref(web);
    bool called = false;
    int pictures = 0;
    web->SendRequest(server.Url("/hold"), [&](const std::string&, bool) { called = true; });
    web->SendRequest(server.Url("/hold"), [&](std::shared_ptr<const Picture>) { ++pictures; });
    // Running out of the 50 ms shows that the requests are really in flight before the controller
    // leaves.
    EXPECT_FALSE(HttpClient::Current().WaitUntilIdle(0.05));
    c.leave(engine, *web);
    engine.Frame(1.0 / 30);
    EXPECT_EQ(HttpClient::Current().running(), 0u);
    if (ref) {  // a deactivated controller sends nothing until it is active again
      test::LogCapture log;
      ref->SendRequest(server.Url("/text"), Record());
      EXPECT_EQ(HttpClient::Current().running(), 0u);
      EXPECT_TRUE(log.Contains("not sent: the WWWController's object is inactive"));
      object.SetActive(true);
    }
    Frame();
    Frame();
    EXPECT_FALSE(called);
    EXPECT_EQ(pictures, 0);
  }
  // The request refused while inactive was dropped, not queued for the reactivation.
  EXPECT_TRUE(replies.empty());
}

TEST_F(WWWControllerTest, CallbacksRunInTheOrderTheRequestsFinished) {
  controller->SendRequest(server.Url("/hold"), Record());
  controller->SendRequest(server.Url("/text"), Record());
  HttpClient& client = HttpClient::Current();
  // /hold cannot finish yet, so the count falls from 2 to 1 when /text is done; at most 1000 waits
  // of 10 ms, about 10 s.
  for (int i = 0; i < 1000 && client.running() == 2; ++i) client.WaitUntilIdle(0.01);
  ASSERT_EQ(client.running(), 1u);
  server.Release();
  // Both are finished before the frame starts; the later-started one finished first.
  Frame();
  engine.Frame(1.0 / 30);
  EXPECT_EQ(replies, (std::vector<Reply>{{"hello, world", false}, {"late", false}}));
}

// The exception must stop short of engine.Frame's caller, and the second request must still get
// its answer.
TEST_F(WWWControllerTest, AThrowingCallbackIsLoggedAndTheNextStillRuns) {
  test::LogCapture log;
  controller->SendRequest(server.Url("/text"), [](const std::string&, bool) { throw std::runtime_error("boom"); });
  controller->SendRequest(server.Url("/empty"), Record());
  Frame();
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(replies, (std::vector<Reply>{{"", false}}));
}

TEST_F(WWWControllerTest, PictureRequestsCallBackOnlyWithADecodedPicture) {
  // Top row red, green; bottom row blue, white.
  server.SetPicture(PngOf(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
  std::vector<std::shared_ptr<const Picture>> pictures;
  auto keep = [&](std::shared_ptr<const Picture> p) { pictures.push_back(std::move(p)); };
  controller->SendRequest(server.Url("/picture"), keep);
  Frame();
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_EQ(pictures[0]->width, 2);
  ASSERT_EQ(pictures[0]->height, 2);
  // The picture's rows count from the bottom: (0, 0) is the blue pixel that starts the bottom row,
  // (1, 1) the green one that ends the top row.
  EXPECT_EQ(pictures[0]->at(0, 0), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(pictures[0]->at(1, 1), (Color32{0, 255, 0, 255}));

  test::RefusingPort refused;
  const struct {
    std::string url;
    std::string why;
  } failures[] = {
      {server.Url("/text"), "not a PNG or JPEG file"},
      {server.Url("/status/404"), "HTTP 404"},
      {refused.Url("/picture"), "Failed to connect"},
  };
  // A picture callback has no error argument, so a failure shows only in the log, and the count
  // stays at the 1 from the success above. /text arrives intact and fails in decoding, the other
  // two fail as requests.
  for (const auto& f : failures) {
    SCOPED_TRACE(f.url);
    test::LogCapture log;
    controller->SendRequest(f.url, keep);
    Frame();
    EXPECT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(log.Contains(f.why));
  }
}

// A PNG that is only its header, claiming `width` x `height` pixels.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // The checksummed part is the chunk's type and 13 data bytes: width and height at 4 bytes each,
  // most significant first, then the 5 bytes below. A width of 258 gives 00 00 01 02.
  std::string chunk = "IHDR";
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>((v >> shift) & 0xff));
  // The explicit lengths here and for out keep the zero bytes, at which a plain literal would end.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  // The PNG checksum covers the type and the data but not the length. It has to be right, or a
  // decoder could reject the file before judging its size.
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
  std::string out("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
  out += chunk;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((crc >> shift) & 0xff));
  return out;
}

TEST_F(WWWControllerTest, PicturesAreDecodedOnTheWorkerPoolAndScaledDownToTheSizeTheyAreShownAt) {
  server.SetPicture(PngOf(40, 10, std::vector<std::uint8_t>(40 * 10 * 4, 90)));
  controller->pictureShownWidth = 16;
  controller->pictureShownHeight = 16;
  std::vector<std::shared_ptr<const Picture>> pictures;
  controller->SendRequest(server.Url("/picture"), [&](std::shared_ptr<const Picture> p) { pictures.push_back(std::move(p)); });
  // Frame() would run through both stages, so the steps are taken one by one here to look at the
  // state between arrival and delivery.
  ASSERT_TRUE(HttpClient::Current().WaitUntilIdle(test::kPatience));
  engine.Frame(1.0 / 30);
  EXPECT_TRUE(pictures.empty()) << "the frame the answer arrives in does not decode it";
  ASSERT_TRUE(WorkerPool::Current().WaitUntilIdle(test::kPatience));
  EXPECT_EQ(WorkerPool::Current().undelivered(), 1u);
  engine.Frame(1.0 / 30);
  ASSERT_EQ(pictures.size(), 1u);
  // 40 x 10 shown at 16 x 16 becomes 16 x 10: each side is limited by itself, so the width
  // shrinks, the height already fits, and the proportions change.
  EXPECT_EQ(pictures[0]->width, 16) << "each side at most the shown one";
  EXPECT_EQ(pictures[0]->height, 10);
  EXPECT_EQ(pictures[0]->at(3, 3), (Color32{90, 90, 90, 90}));
}

TEST_F(WWWControllerTest, APictureClaimingMoreThanTheCapIsRefusedFromItsHeaderWithOneLogLine) {
  const auto side = static_cast<std::uint32_t>(WWWController::kMaxPictureSide);
  // First one side a single pixel too long, then both sides exactly at the maximum, where the
  // picture as a whole is still too much. The file has no pixel data, so the header is all there
  // is to judge by.
  for (const auto& [w, h] : {std::pair{side + 1, 16u}, std::pair{side, side}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    server.SetPicture(PngHeaderOnly(w, h));
    test::LogCapture log;
    bool called = false;
    // The width in the query gives each case its own address, so neither can be served by the
    // other's fetch.
    controller->SendRequest(server.Url("/picture?" + std::to_string(w)), [&](std::shared_ptr<const Picture>) { called = true; });
    Frame();
    EXPECT_FALSE(called);
    ASSERT_EQ(log.lines().size(), 2u) << "the request's line and the refusal";
    EXPECT_NE(log.lines()[1].find("over the limit"), std::string::npos) << log.lines()[1];
    EXPECT_EQ(controller->sharedPictures().size(), 0u);
  }
}

TEST_F(WWWControllerTest, TheSingletonIsTheControllerFoundInTheScene) {
  EXPECT_EQ(WWWController::GetSingleton(), controller);
  // After the next frame the destroyed controller must no longer be returned, and one added later
  // must be found in its place.
  engine.Destroy(&controller->gameObject());
  engine.Frame(1.0 / 30);
  EXPECT_EQ(WWWController::GetSingleton(), nullptr);
  auto* next = engine.CreateObject("Next")->AddComponent<WWWController>();
  EXPECT_EQ(WWWController::GetSingleton(), next);
}

// One address, many askers: labels and cards of the same POI while the scene is open.
class SharedPictureTest : public WWWControllerTest {
 protected:
  SharedPictureTest() { server.SetPicture(PngOf(2, 2, std::vector<std::uint8_t>(16, 200))); }
  WWWController::ReceiveImage Keep() {
    return [this](std::shared_ptr<const Picture> p) { got.push_back(std::move(p)); };
  }
  std::vector<std::shared_ptr<const Picture>> got;
};

TEST_F(SharedPictureTest, RequestsForAnAddressBeingFetchedJoinItAndLaterOnesGetTheKeptPicture) {
  // All three are sent before a frame runs: the first starts the fetch, the other two join it.
  for (int i = 0; i < 3; ++i) controller->SendRequest(server.Url("/picture?cover=a"), Keep());
  Frame();
  ASSERT_EQ(got.size(), 3u) << "every asker is called";
  EXPECT_EQ(server.Hits("/picture"), 1);
  EXPECT_TRUE(got[0] == got[1] && got[1] == got[2]) << "one decoded picture, shared";
  controller->SendRequest(server.Url("/picture?cover=a"), Keep());
  EXPECT_EQ(got.size(), 3u) << "never inside SendRequest";
  Frame();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[3], got[0]);
  // The server counts hits without the query, so both covers add to /picture, while the controller
  // tells them apart by the full address.
  controller->SendRequest(server.Url("/picture?cover=b"), Keep());
  Frame();
  EXPECT_EQ(server.Hits("/picture"), 2) << "another address is another fetch";
  EXPECT_EQ(controller->pictureFetches(), 2u);
}

TEST_F(SharedPictureTest, AFailureIsNotKeptSoTheNextRequestFetchesAgain) {
  for (int round = 1; round <= 2; ++round) {
    // The second request joins the first, so a round costs one hit; a kept failure would leave the
    // count at 1 in round 2.
    controller->SendRequest(server.Url("/status/404"), Keep());
    controller->SendRequest(server.Url("/status/404"), Keep());
    Frame();
    EXPECT_EQ(server.Hits("/status/404"), round);
  }
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(controller->sharedPictures().size(), 0u);
}

TEST_F(SharedPictureTest, PastTheCapThePictureUsedLongestAgoGoes) {
  const std::size_t one = 2 * 2 * sizeof(Color32);
  controller->SetSharedPictureBytes(2 * one);
  // Fetches for a and b, a from the cache, then a fetch for c: 3 hits, with a and c left in the
  // space for two.
  for (const char* cover : {"a", "b", "a", "c"}) {  // a is used again before c arrives: b goes
    controller->SendRequest(server.Url(std::string("/picture?cover=") + cover), Keep());
    Frame();
  }
  EXPECT_EQ(server.Hits("/picture"), 3);
  EXPECT_EQ(controller->sharedPictures().bytes(), 2 * one);
  controller->SendRequest(server.Url("/picture?cover=a"), Keep());
  controller->SendRequest(server.Url("/picture?cover=b"), Keep());
  Frame();
  EXPECT_EQ(server.Hits("/picture"), 4) << "b was fetched again, a was still kept";
  // One byte too few for any of these pictures, so lowering the cap empties the cache at once. The
  // askers' shared pointers keep their pictures alive.
  controller->SetSharedPictureBytes(one - 1);
  EXPECT_EQ(controller->sharedPictures().size(), 0u) << "a picture larger than the cap is not kept";
  EXPECT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0]->width, 2) << "what an asker holds stays when the cache lets it go";
}

TEST_F(SharedPictureTest, AFetchAbandonedWithItsSequenceIsNotJoinedAndItsAskersAreNeverCalled) {
  controller->SendRequest(server.Url("/held-picture"), Keep());
  controller->SendRequest(server.Url("/held-picture"), Keep());
  // Gives the first fetch time to reach the server, which the final count of 2 hits needs, and
  // shows that it is still held.
  EXPECT_FALSE(HttpClient::Current().WaitUntilIdle(0.05));
  controller->gameObject().SetActive(false);
  engine.Frame(1.0 / 30);
  controller->gameObject().SetActive(true);
  server.Release();
  controller->SendRequest(server.Url("/held-picture"), Keep());
  Frame();
  Frame();
  EXPECT_EQ(server.Hits("/held-picture"), 2) << "a new fetch, not a join of the dead one";
  EXPECT_EQ(got.size(), 1u) << "only the asker of the new fetch";
  EXPECT_EQ(controller->pictureFetches(), 2u);
}

}  // namespace
}  // namespace lotus

namespace lotus {
namespace {

TEST(PictureCacheTest, ACopyStartsEmptyAndBothGoOnOnTheirOwn) {
  auto picture = [](int side) { return std::make_shared<const Picture>(side, side); };
  PictureCache original(3 * PictureCache::BytesOf(Picture(2, 2)));
  original.Keep("a", picture(2));
  original.Keep("b", picture(2));
  PictureCache copy(original);
  EXPECT_EQ(copy.size(), 0u);
  EXPECT_EQ(copy.Find("a"), nullptr);
  copy.Keep("c", picture(2));
  copy.SetCap(0);
  EXPECT_EQ(copy.size(), 0u);
  // Find counts as a use, so a becomes newer than b. With room for three, d fits and e pushes out
  // b, which leaves a, d and e.
  ASSERT_NE(original.Find("a"), nullptr) << "the original keeps its own";
  original.Keep("d", picture(2));
  original.Keep("e", picture(2));  // over the cap: b, used longest ago, goes
  EXPECT_EQ(original.Find("b"), nullptr);
  EXPECT_EQ(original.size(), 3u);
  copy = original;
  EXPECT_EQ(copy.size(), 0u);
}

}  // namespace
}  // namespace lotus
