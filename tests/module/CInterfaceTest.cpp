/*
 * Drives the module through its C functions as a host application does, and checks the results
 * through return codes, callbacks and the C++ objects inside, reached with FindModule(...)->Run.
 * The fixture gives each test a fresh module and destroys it afterwards. Many host calls are only
 * queued, so a test typically makes a call, confirms that nothing has happened yet, runs
 * lotusar_frame and then looks at the effect. Argument errors, by contrast, are expected at once
 * from the call itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bridge/UnityInterfaceManager.h"
#include "lotusar/lotusar.h"
#include "support/CModule.h"
#include "module/abi/ModuleHandles.h"
#include "navigation/NavigationSettings.h"
#include "platform/net/HttpClient.h"
#include "platform/device/LocationService.h"
#include "platform/render/SharedFont.h"

namespace {

// Serves as the user pointer of the callbacks below. Texts are copied on arrival, so the list does
// not depend on the callback's pointer staying valid.
struct Received {
  std::vector<std::string> messages;
};

void Record(void* user, const char* message) { static_cast<Received*>(user)->messages.emplace_back(message); }

class CInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { module = lotus::test::CreateCModule(); }
  void TearDown() override { lotusar_destroy(module); }
  // LOTUSAR_OK means only that the message was accepted; it runs in the next frame. A failed
  // assertion here leaves this helper, not the test that called it.
  void Call(const char* op, const char* text) {
    ASSERT_EQ(lotusar_send_message(module, "UnityInterfaceManager", op, text), LOTUSAR_OK);
  }
  lotusar_module module{};
};

// Sends an event from inside the module without going through the host's queue, so a registered
// host that has already been named receives it before this returns.
void Emit(lotusar_module m, const char* event, const char* payload) {
  lotus::FindModule(m)->Run([&] { lotus::UnityInterfaceManager::SendMessage(event, payload); });
}

TEST_F(CInterfaceTest, HostCallsWaitForTheNextFrameAndEventsReachTheRegisteredHost) {
  Received got;
  ASSERT_EQ(lotusar_register_host_class(module, "com.example.Host", "activity", Record, &got), LOTUSAR_OK);
  Call("SetAndroidClassName", "com.example.Host");
  Call("SetAndroidActivityName", "activity");
  // The host is registered, but the calls that name it are still queued, so this event finds no
  // receiver and is not delivered later either: only the two sent after the frame are in the list.
  Emit(module, "OnSceneLoaded", "");
  EXPECT_TRUE(got.messages.empty()) << "the naming calls have not run yet";
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  Emit(module, "OnSceneLoaded", "");
  Emit(module, "OnShowAttraction", "12");
  // Name and payload are joined by the three characters \?/ and an empty payload arrives as a
  // single space.
  EXPECT_EQ(got.messages, (std::vector<std::string>{"OnSceneLoaded\\?/ ", "OnShowAttraction\\?/12"}));
}

TEST_F(CInterfaceTest, StaleAndNullHandlesAreRefused) {
  // A handle is a plain value, so this copy keeps the old id after the module is gone.
  lotusar_module stale = module;
  lotusar_destroy(module);
  EXPECT_EQ(lotusar_is_valid(stale), 0);
  EXPECT_EQ(lotusar_frame(stale, 0.1), LOTUSAR_ERR_INVALID_MODULE);
  EXPECT_EQ(lotusar_send_message(stale, "a", "b", "c"), LOTUSAR_ERR_INVALID_MODULE);
  // Id 0 stands for no module and gets the same answer as a stale handle.
  EXPECT_EQ(lotusar_frame(lotusar_module{0}, 0.1), LOTUSAR_ERR_INVALID_MODULE);
  lotusar_destroy(stale);  // twice is harmless
  // Stored in the member so that TearDown destroys this module rather than the stale handle.
  module = lotusar_create(nullptr);
  EXPECT_EQ(lotusar_is_valid(module), 1);
  EXPECT_NE(module.id, stale.id) << "ids are not reused";
}

TEST_F(CInterfaceTest, BadArgumentsAreRefused) {
  EXPECT_EQ(lotusar_send_message(module, nullptr, "op", "t"), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_register_host_class(module, "c", "f", nullptr, nullptr), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_use_jni(module, nullptr, nullptr), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_set_screen(module, 0, 100), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_set_device_orientation(module, 7), LOTUSAR_ERR_INVALID_ARGUMENT);
  // A valid size is accepted, so the refusal above was about the zero width.
  EXPECT_EQ(lotusar_set_screen(module, 4000, 8000), LOTUSAR_OK);
}

void CollectLine(void* user, int, const char* line) { static_cast<Received*>(user)->messages.emplace_back(line); }

TEST_F(CInterfaceTest, CallsFromOtherThreadsAreAllRunInEachThreadsOrder) {
  // Each refused user id writes a log line naming it, which shows what ran and in which order.
  Received log;
  // The sink takes no module handle and holds a pointer to the local `log`, so it is removed again
  // below, before `log` goes out of scope.
  lotusar_set_log_sink(CollectLine, &log);
  constexpr int kThreads = 4, kCalls = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The text is a temporary that dies as soon as the call returns, long before the frame runs
      // it, so the module has to keep its own copy.
      for (int i = 0; i < kCalls; ++i)
        lotusar_send_message(module, "UnityInterfaceManager", "UnityRecieveMessage",
                             ("SetUserID\\?/t" + std::to_string(t) + "." + std::to_string(i)).c_str());
    });
  // Joining first means all 800 calls are queued before the frame, so a single frame must run
  // every one.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(log.messages.empty()) << "nothing runs before the frame";
  ASSERT_EQ(lotusar_frame(module, 0.1), LOTUSAR_OK);
  lotusar_set_log_sink(nullptr, nullptr);
  // Holds the next call number expected from each thread. Threads may interleave freely, but
  // within one thread the numbers must rise without gaps.
  std::vector<int> next(kThreads, 0);
  int seen = 0;
  for (const std::string& line : log.messages) {
    int t = 0, i = 0;
    // A line such as SetUserID: "t2.17" gives t = 2 and i = 17. Lines of another form are skipped.
    if (std::sscanf(line.c_str(), "SetUserID: \"t%d.%d\"", &t, &i) != 2) continue;
    ASSERT_EQ(i, next[t]) << "thread " << t << " out of order";
    ++next[t];
    ++seen;
  }
  // The order check cannot notice calls missing at the end of a thread's run; this total does.
  EXPECT_EQ(seen, kThreads * kCalls);
}

TEST_F(CInterfaceTest, DirectionsSettingsComeFromTheHostAndUnknownKeysAreRefused) {
  EXPECT_EQ(lotusar_set_setting(module, "directions.base", "https://directions.example"), LOTUSAR_OK);
  EXPECT_EQ(lotusar_set_setting(module, "directions.key", "k-123"), LOTUSAR_OK);
  // An unknown key is refused by the call itself, so the host learns of a misspelt name without
  // waiting for a frame.
  EXPECT_EQ(lotusar_set_setting(module, "directions.host", "x"), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_set_setting(module, "directions.key", nullptr), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_set_setting(module, "net.timeout", "12.5"), LOTUSAR_OK);
  // The value is checked at the call too: this key takes a number, and text that is not one is
  // refused.
  EXPECT_EQ(lotusar_set_setting(module, "net.max_redirects", "many"), LOTUSAR_ERR_INVALID_ARGUMENT);
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);  // settings, like every host call, wait for it
  // 12.5 has an exact binary form, so comparing the doubles for equality is sound.
  EXPECT_EQ(lotus::FindModule(module)->Run([] { return lotus::HttpClient::Current().limits().totalTimeout; }), 12.5);
  auto settings = lotus::FindModule(module)->Run([] {
    lotus::NavigationSettings& s = lotus::NavigationSettings::Current();
    // std::pair stores values rather than references, so what leaves Run is not tied to the
    // settings object.
    return std::pair(s.directionsBase(), s.directionsKey());
  });
  EXPECT_EQ(settings.first, "https://directions.example");
  EXPECT_EQ(settings.second, "k-123");
}

TEST_F(CInterfaceTest, LocationFixesAreTakenOnlyWhileTheServiceRunsAndTheSwitchIsTheVisitors) {
  EXPECT_EQ(lotusar_push_location(module, 22.3, 114.0, 0, 5, 1.7e9), LOTUSAR_ERR_FAILED) << "nothing started it";
  // Runs f on the module's own location service and returns its result, since Current() is asked
  // for inside Run.
  auto service = [&](auto f) { return lotus::FindModule(module)->Run([&] { return f(lotus::LocationService::Current()); }); };
  auto frame = [&] { ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK); };
  EXPECT_FALSE(service([](lotus::LocationService& s) { return s.hasData(); }));
  service([](lotus::LocationService& s) { s.Start(1, 1); return 0; });
  frame();  // the host hears that the service runs from the frame that started it
  // Accepted now, but lastData() is read only after another frame, because the fix is queued like
  // other host calls.
  EXPECT_EQ(lotusar_push_location(module, 22.3, 114.0, 12, 5, 1.7e9), LOTUSAR_OK);
  frame();
  EXPECT_EQ(service([](lotus::LocationService& s) { return s.lastData().latitude; }), 22.3);
  // The switch takes 0 or 1; another number is refused instead of being read as on.
  EXPECT_EQ(lotusar_set_location_enabled(module, 2), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_set_location_enabled(module, 0), LOTUSAR_OK);
  frame();
  EXPECT_FALSE(service([](lotus::LocationService& s) { return s.isEnabledByUser(); }));
  // Switching location off also stops the running service, which is why the next fix is refused.
  EXPECT_EQ(service([](lotus::LocationService& s) { return s.status(); }), lotus::LocationServiceStatus::Stopped);
  EXPECT_EQ(lotusar_push_location(module, 1, 2, 0, 5, 1.7e9), LOTUSAR_ERR_FAILED);
  // A bad handle is reported as such and not as a service that is not running.
  EXPECT_EQ(lotusar_push_location(lotusar_module{0}, 1, 2, 0, 5, 1.7e9), LOTUSAR_ERR_INVALID_MODULE);
}

TEST_F(CInterfaceTest, TheHostsFontFilesAreTheFontsTextsAreDrawnWith) {
  const std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  if (!std::filesystem::exists(cjk)) GTEST_SKIP() << "needs fonts-wqy-microhei";
  // The list is separated by colons. A file that does not exist is passed over without failing the
  // call, so one font remains of the two names.
  ASSERT_EQ(lotusar_set_font_files(("no-such.ttf:" + cjk).c_str()), LOTUSAR_OK);
  const lotus::FontSet* fonts = lotus::SharedFonts();
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->size(), 1u);
  EXPECT_EQ(fonts->primary().path(), cjk);
  // Null brings back the default fonts. The call takes no module handle, so this also keeps the
  // chosen font from reaching later tests.
  ASSERT_EQ(lotusar_set_font_files(nullptr), LOTUSAR_OK);
  EXPECT_NE(lotus::SharedFonts(), nullptr) << "the default fonts again";
}

}  // namespace

namespace {

// Turns every outcome into text, so a failed comparison shows what happened: a negative result
// becomes "error" with its code, and "unwritten" means that a length came back but the buffer was
// left alone.
std::string Scene(lotusar_module m) {
  char name[32] = "unwritten";
  const int length = lotusar_get_scene(m, name, sizeof name);
  return length < 0 ? "error " + std::to_string(length) : std::string(name);
}

// A host asks for the scene between frames: the one the last frame ran, not the one a queued command
// will open.
TEST_F(CInterfaceTest, TheSceneAHostAsksForIsTheOneTheLastFrameRan) {
  EXPECT_EQ(Scene(module), "EmptyScene");
  Call("UnityRecieveMessage", "OpenPhotoScene\\?/ ");
  EXPECT_EQ(Scene(module), "EmptyScene") << "the command waits for the next frame";
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  EXPECT_EQ(Scene(module), "PhotoScene");

  // The result is the length without the terminating NUL: "PhotoScene" has 10 characters and needs
  // a buffer of 11.
  EXPECT_EQ(lotusar_get_scene(module, nullptr, 0), 10) << "the size to ask again with";
  // One byte too small, and filled beforehand so that the emptied string below can only come from
  // the call.
  char small[10] = "xxxxxxxxx";
  EXPECT_EQ(lotusar_get_scene(module, small, sizeof small), 10);
  EXPECT_STREQ(small, "") << "no cut name for a buffer without room for the NUL";
  char exact[11];
  EXPECT_EQ(lotusar_get_scene(module, exact, sizeof exact), 10);
  EXPECT_STREQ(exact, "PhotoScene");

  // A null buffer is allowed only with size 0; with any room claimed it is an error, as is a
  // negative size.
  EXPECT_EQ(lotusar_get_scene(module, nullptr, 4), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_get_scene(module, exact, -1), LOTUSAR_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(lotusar_get_scene(lotusar_module{0}, exact, sizeof exact), LOTUSAR_ERR_INVALID_MODULE);
}

}  // namespace
