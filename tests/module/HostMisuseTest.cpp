// What a careless host can do to the module through the C interface and must not break it: frames
// driven from inside an event callback, steps of absurd length, a log sink that calls back in.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include "lotusar/lotusar.h"
#include "support/CModule.h"
#include "module/Module.h"
#include "module/abi/ModuleHandles.h"
#include "platform/engine/Engine.h"
#include "platform/core/Log.h"

namespace {

// Puts a module through host behaviour that could hang it, recurse or fill its memory, and checks
// that it answers with a code and keeps working. Calls sent with lotusar_send_message wait in a
// queue until lotusar_frame runs them, and event callbacks run inside that frame, which is why a
// frame asked for from a callback is nested. Where a fault would mean a call that never returns,
// the test makes it on another thread and waits at most 20 seconds.
class HostMisuseTest : public ::testing::Test {
 protected:
  void SetUp() override { module = lotus::test::CreateCModule(); }
  void TearDown() override {
    // Goes first because the sink's user data was local to the test body and is gone by now; a
    // line logged while the module is destroyed must not reach it.
    lotusar_set_log_sink(nullptr, nullptr);
    lotusar_destroy(module);
  }
  void Call(const char* op, const char* text) {
    ASSERT_EQ(lotusar_send_message(module, "UnityInterfaceManager", op, text), LOTUSAR_OK);
  }
  // Engine time in seconds, read inside the module. It adds up over frames, so callers compare two
  // readings.
  double Time() {
    return lotus::FindModule(module)->Run([](void) { return lotus::Engine::Current().time(); });
  }
  lotusar_module module{};
};

// The callback uses module to call back in, so it has to be set before the first frame. Results
// are stored here and checked by the test afterwards.
struct NestingHost {
  lotusar_module module{};
  std::vector<std::string> messages;
  std::vector<int> nestedResults;
};

// On "OnSceneLoaded" this host opens another scene and runs five frames at once, from its callback.
void DriveFramesFromTheCallback(void* user, const char* message) {
  auto* host = static_cast<NestingHost*>(user);
  host->messages.emplace_back(message);
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  if (std::string(message).rfind("OnSceneLoaded", 0) != 0) return;
  lotusar_send_message(host->module, "UnityInterfaceManager", "UnityRecieveMessage", "OpenMainScene\\?/ ");
  for (int i = 0; i < 5; ++i) host->nestedResults.push_back(lotusar_frame(host->module, 1.0 / 30));
}

TEST_F(HostMisuseTest, AFrameAskedForFromAnEventCallbackIsRefusedAndTheOuterFrameGoesOn) {
  NestingHost host;
  host.module = module;
  ASSERT_EQ(lotusar_register_host_class(module, "com.example.Host", "activity", DriveFramesFromTheCallback, &host),
            LOTUSAR_OK);
  // These two names must match the class and instance registered above for events to reach the
  // callback.
  Call("SetAndroidClassName", "com.example.Host");
  Call("SetAndroidActivityName", "activity");
  Call("UnityRecieveMessage", "OpenPhotoScene\\?/ ");
  // Stops at the first frame in which the callback ran, or after 60 frames, 2 seconds of engine
  // time. The outer frame must return OK even when the nested ones are refused.
  for (int i = 0; i < 60 && host.nestedResults.empty(); ++i) ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  ASSERT_FALSE(host.nestedResults.empty()) << "the photo scene announced itself";
  for (int r : host.nestedResults) EXPECT_EQ(r, LOTUSAR_ERR_REENTRANT);
  for (int i = 0; i < 90; ++i) ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  EXPECT_GE(host.messages.size(), 2u) << "the main scene the callback asked for opened at the next frame";
}

TEST_F(HostMisuseTest, AStepOfAnyLengthReturnsAndAdvancesAtMostAnHour) {
  struct Case {
    double dt;
    double advance;
  } cases[] = {{std::numeric_limits<double>::infinity(), 3600},
               {1e300, 3600},
               {3600, 3600},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {-5, 0}};
  for (const Case& c : cases) {
    // Time carries over from one case to the next, so the advance is measured as a difference.
    const double before = Time();
    auto done = std::async(std::launch::async, [&] { return lotusar_frame(module, c.dt); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << c.dt << " s never returned";
    EXPECT_EQ(done.get(), LOTUSAR_OK);
    EXPECT_DOUBLE_EQ(Time() - before, c.advance) << c.dt;
  }
}

TEST_F(HostMisuseTest, AFloodOfHostCallsIsRefusedPastTheBoundAndTakenAgainAfterAFrame) {
  for (int i = 0; i < 10000; ++i)
    ASSERT_EQ(lotusar_send_message(module, "UnityInterfaceManager", "SetAndroidClassName", "com.example.Host"), LOTUSAR_OK) << i;
  // The queue holds 10000 calls; this is number 10001.
  EXPECT_EQ(lotusar_send_message(module, "UnityInterfaceManager", "SetAndroidClassName", "com.example.Host"), LOTUSAR_ERR_QUEUE_FULL);
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  // 10 MiB of text: one fits under the bound of 16 MiB, two make 20 and do not. The queue is
  // refused here by size, with just one call waiting.
  const std::string tenMegabytes(10u << 20, 'x');
  EXPECT_EQ(lotusar_send_message(module, "UnityInterfaceManager", "SetAndroidClassName", tenMegabytes.c_str()), LOTUSAR_OK);
  EXPECT_EQ(lotusar_send_message(module, "UnityInterfaceManager", "SetAndroidClassName", tenMegabytes.c_str()),
            LOTUSAR_ERR_QUEUE_FULL)
      << "16 MiB of text at the most";
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  EXPECT_EQ(lotusar_send_message(module, "UnityInterfaceManager", "SetAndroidClassName", "com.example.Host"), LOTUSAR_OK);
}

struct SinkState {
  lotusar_module module{};
  int lines = 0;
};

// A sink that, on its first line, replaces itself and asks the module for something that logs.
void MeddlingSink(void* user, int level, const char* line) {
  auto* s = static_cast<SinkState*>(user);
  // The count goes up before the calls below, so lines they log find it at 1 or more and skip this
  // branch. Otherwise the sink would call itself without end.
  if (s->lines++ == 0) {
    lotusar_set_log_sink(MeddlingSink, user);
    lotusar_send_message(s->module, "NoSuchObject", "Nothing", "");
    lotus::Log::Warning("written from inside the sink");
  }
}

TEST_F(HostMisuseTest, ALogSinkThatCallsBackIntoTheModuleDoesNotBlock) {
  SinkState state;
  state.module = module;
  lotusar_set_log_sink(MeddlingSink, &state);
  // Logs from another thread, so that a lock held while the sink runs shows up as a timeout and
  // not as a test that hangs here.
  auto done = std::async(std::launch::async, [&] {
    lotus::Log::Warning("first line");
    lotusar_frame(module, 1.0 / 30);  // the queued call logs that its object is missing
    return 0;
  });
  ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the log blocked";
  EXPECT_GE(state.lines, 2) << "the replaced sink still takes the lines after the first";
}

}  // namespace
