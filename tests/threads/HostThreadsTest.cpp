// A host calls from many threads while its frame thread runs frames: nothing is lost, nothing one
// thread sent is reordered, and (under ThreadSanitizer, where this program also runs) nothing races.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "lotusar/lotusar.h"
#include "support/CModule.h"
#include "module/abi/ModuleHandles.h"
#include "platform/device/Compass.h"
#include "platform/device/Device.h"
#include "platform/device/LocationService.h"
#include "platform/device/Microphone.h"
#include "module/Module.h"
#include "module/RendererChoice.h"
#include "platform/render/Camera.h"
#include "platform/render/gles/GlesBackend.h"

namespace {

// Retries while the queue is full: a host that floods waits for frames, it does not drop.
template <typename Call>
void Send(Call&& call) {
  int result = LOTUSAR_ERR_QUEUE_FULL;
  while ((result = call()) == LOTUSAR_ERR_QUEUE_FULL) std::this_thread::yield();
  ASSERT_EQ(result, LOTUSAR_OK);
}

// Eight senders, 100,000 host messages among them, each also owning one of the phone's inputs (a
// sensor is delivered from one thread on a phone, so its timestamps rise); the screen turns and the
// settings change from the senders too, as a UI thread does, and one of them takes pictures.
TEST(HostThreadsTest, EightSendersLoseNothingAndKeepTheirOrderWhileFramesRun) {
  const lotusar_module module = lotus::test::CreateCModule(108, 192);
  lotus::test::SinkLines log;
  lotusar_set_log_sink(&lotus::test::SinkLines::Sink, &log);
  auto run = [&](auto f) { return lotus::FindModule(module)->Run(f); };
  const char* microphone = "Built-in";
  ASSERT_EQ(lotusar_set_microphones(module, &microphone, 1), LOTUSAR_OK);
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  run([] {
    lotus::LocationService::Current().Start(1, 0);
    lotus::Microphone::Current().Start("", true, 10, 8000);
  });
  constexpr int kThreads = 8, kMessages = 100000 / kThreads, kEvery = 25;
  std::atomic<int> done{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([&, t] {
      std::vector<uint8_t> frame(16 * 16 * 4, static_cast<uint8_t>(t));
      std::vector<int16_t> sound(80, 1000);
      std::vector<uint8_t> picture;
      for (int i = 0; i < kMessages; ++i) {
        const std::string text = "SetUserID\\?/t" + std::to_string(t) + "." + std::to_string(i);
        Send([&] { return lotusar_send_message(module, "UnityInterfaceManager", "UnityRecieveMessage", text.c_str()); });
        if (i % kEvery != 0) continue;
        const int n = i / kEvery;
        switch (t) {
          case 0: Send([&] { return lotusar_push_compass(module, static_cast<float>(n % 360), 0, 1, n); }); break;
          case 1: Send([&] { return lotusar_push_gyroscope(module, 0, 0, 0, 1, 0, 0, 0.1f, n); }); break;
          case 2: Send([&] { return lotusar_push_touch(module, 1, n % 2 == 0 ? LOTUSAR_TOUCH_DOWN : LOTUSAR_TOUCH_UP, 5, 5, n); }); break;
          case 3: Send([&] { return lotusar_push_key(module, LOTUSAR_KEY_BACK, n % 2 == 0 ? 1 : 0, n); }); break;
          case 4: Send([&] { return lotusar_push_location_fix(module, 22.0 + n * 1e-6, 114.0, 0, 5, 5, 1.7e9 + n); }); break;
          case 5: Send([&] { return lotusar_push_microphone_int16(module, sound.data(), 80, 8000, n); }); break;
          case 6: Send([&] { return lotusar_set_screen(module, 108 + n % 2, 192); }); break;
          case 7: {
            ASSERT_EQ(lotusar_push_camera_rgba(module, frame.data(), 16, 16, 64, 90, 0, n), LOTUSAR_OK);
            Send([&] { return lotusar_set_setting(module, "directions.key", std::to_string(n).c_str()); });
            // A picture taken between frames, off the frame thread; the screen may turn in between.
            int32_t w = 0, h = 0;
            ASSERT_EQ(lotusar_get_screen(module, &w, &h), LOTUSAR_OK);
            picture.resize(static_cast<std::size_t>(w) * h * 4);
            const int drawn = lotusar_render(module, picture.data(), w, h, w * 4);
            ASSERT_TRUE(drawn == LOTUSAR_OK || drawn == LOTUSAR_ERR_INVALID_ARGUMENT) << drawn;
            break;
          }
        }
      }
      ++done;
    });
  int frames = 0;
  while (done.load() < kThreads) {
    ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
    ++frames;
  }
  for (auto& s : senders) s.join();
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);  // a touch that ended is gone a frame later
  lotusar_set_log_sink(nullptr, nullptr);
  EXPECT_GT(frames, 1) << "the senders ran while frames ran";

  std::vector<int> next(kThreads, 0);
  int others = 0;
  for (const std::string& line : log.lines) {
    int t = 0, i = 0;
    if (std::sscanf(line.c_str(), "SetUserID: \"t%d.%d\"", &t, &i) != 2) {
      // A touch or key out of order would be refused; a full queue is only a reason to retry.
      if (line.find("refused") != std::string::npos && line.find("wait for the next frame") == std::string::npos)
        ADD_FAILURE() << line;
      ++others;
      continue;
    }
    ASSERT_EQ(i, next[t]) << "sender " << t << " out of order";
    ++next[t];
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kMessages) << "sender " << t << " lost messages";
  const int inputs = (kMessages + kEvery - 1) / kEvery;
  run([&] {
    lotus::Compass::Current().enabled = true;
    EXPECT_EQ(lotus::Compass::Current().trueHeading(), static_cast<float>((inputs - 1) % 360));
    EXPECT_EQ(lotus::LocationService::Current().fixCount(), static_cast<std::uint64_t>(inputs));
    EXPECT_EQ(lotus::Microphone::Current().GetPosition(""), (inputs * 80) % (10 * 8000));
    EXPECT_EQ(lotus::Device::Current().screenWidth(), 108 + (inputs - 1) % 2);
  });
  lotusar_destroy(module);
}

// A module destroyed while other threads still send: their late calls fail with a code, and the
// frame thread's own calls too, without a crash.
TEST(HostThreadsTest, DestroyingAModuleWhileOthersSendMakesTheirLateCallsFail) {
  const lotusar_module module = lotus::test::CreateCModule(54, 96);
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&, t] {
      std::vector<uint8_t> frame(8 * 8 * 4, 0);
      for (std::int64_t n = 0; !stop.load(); ++n) {
        const int a = lotusar_send_message(module, "UnityInterfaceManager", "UnityRecieveMessage", "SetLogEnabled\\?/0");
        // One input a thread, so that no timestamp goes back.
        const int b = t == 0   ? lotusar_push_compass(module, 1, 1, 1, n)
                      : t == 1 ? lotusar_push_camera_rgba(module, frame.data(), 8, 8, 32, 0, 0, n)
                      : t == 2 ? lotusar_push_accelerometer(module, 0, -1, 0, n)
                               : lotusar_push_gyroscope(module, 0, 0, 0, 1, 0, 0, 0, n);
        if (a == LOTUSAR_ERR_INVALID_MODULE && b == LOTUSAR_ERR_INVALID_MODULE) {
          ++refused;
          return;
        }
      }
    });
  std::vector<uint8_t> picture(54 * 96 * 4);
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
    ASSERT_EQ(lotusar_render(module, picture.data(), 54, 96, 54 * 4), LOTUSAR_OK);
  }
  lotusar_destroy(module);
  EXPECT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_ERR_INVALID_MODULE);
  for (auto& s : senders) s.join();
  stop = true;
  EXPECT_EQ(refused.load(), 4);
}

// A host's surface callbacks and its context going and coming back arrive on their own threads while
// the frame thread draws on the GPU and takes pictures: every call gets its answer, frames go on, and
// the GPU draws again at the end. A call from inside a frame is refused rather than waiting for itself.
TEST(HostThreadsTest, SurfaceAndContextCallsFromOtherThreadsWhileGpuFramesRun) {
  const lotusar_module module = lotus::test::CreateCModule(96, 160);
  lotus::test::SinkLines log;
  lotusar_set_log_sink(&lotus::test::SinkLines::Sink, &log);
  if (lotusar_set_renderer(module, "gles") != LOTUSAR_OK) {
    lotusar_destroy(module);
    GTEST_SKIP() << "no OpenGL ES 3 context on this machine (EGL and Mesa's llvmpipe are needed)";
  }
  std::shared_ptr<lotus::Module> m = lotus::FindModule(module);
  // A camera whose sky the GPU draws each frame.
  m->BetweenFrames([&] {
    lotus::SceneObject* o = m->engine().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    o->AddComponent<lotus::Camera>()->clearFlags = lotus::CameraClearFlags::Skybox;
  });
  constexpr int kFrames = 120, kCalls = 40;
  std::atomic<bool> framesDone{false};
  std::atomic<int> unexpected{0};
  std::vector<std::thread> hosts;
  auto expectOk = [&](int result) {
    if (result != LOTUSAR_OK) ++unexpected;
  };
  // The surface's callbacks: attached, resized, destroyed, as a SurfaceView's are.
  hosts.emplace_back([&] {
    for (int i = 0; i < kCalls; ++i) {
      const int result = lotusar_set_surface(module, nullptr, 96 + i % 3, 160);
      // While the context is lost there is no surface to be had: a failure with a reason, not a crash.
      if (result != LOTUSAR_OK && result != LOTUSAR_ERR_FAILED) ++unexpected;
      expectOk(lotusar_surface_destroyed(module));
    }
  });
  // The app to the background and back.
  hosts.emplace_back([&] {
    for (int i = 0; i < kCalls; ++i) {
      expectOk(lotusar_context_lost(module));
      expectOk(lotusar_context_restored(module));
    }
  });
  // The renderer chosen again (already the GPU's: nothing changes) from a third thread.
  hosts.emplace_back([&] {
    for (int i = 0; i < kCalls; ++i) expectOk(lotusar_set_renderer(module, "gles"));
  });
  std::thread frames([&] {
    std::vector<uint8_t> picture(96 * 160 * 4);
    for (int i = 0; i < kFrames; ++i) {
      expectOk(lotusar_frame(module, 1.0 / 30));
      if (i % 10 == 0) expectOk(lotusar_render(module, picture.data(), 96, 160, 96 * 4));
    }
    framesDone = true;
  });
  frames.join();
  for (auto& h : hosts) h.join();
  EXPECT_TRUE(framesDone.load());
  EXPECT_EQ(unexpected.load(), 0);

  // From inside a frame: refused at once.
  std::atomic<int> inside{LOTUSAR_OK};
  m->Post([&] { inside = lotusar_surface_destroyed(module); });
  ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  EXPECT_EQ(inside.load(), LOTUSAR_ERR_REENTRANT);

  // Back on a surface, from this thread now: the GPU draws the frames again.
  ASSERT_EQ(lotusar_context_restored(module), LOTUSAR_OK);
  ASSERT_EQ(lotusar_set_surface(module, nullptr, 96, 160), LOTUSAR_OK);
  std::uint64_t before = 0, after = 0;
  m->BetweenFrames([&] { before = lotus::GpuBackendOf(m->engine())->stats().drawCalls; });
  for (int i = 0; i < 3; ++i) ASSERT_EQ(lotusar_frame(module, 1.0 / 30), LOTUSAR_OK);
  m->BetweenFrames([&] {
    lotus::GlesBackend* gpu = lotus::GpuBackendOf(m->engine());
    ASSERT_NE(gpu, nullptr);
    after = gpu->stats().drawCalls;
    EXPECT_TRUE(gpu->presents());
  });
  EXPECT_GT(after, before) << "the frames after the calls were not drawn on the GPU";
  m.reset();
  lotusar_destroy(module);
  lotusar_set_log_sink(nullptr, nullptr);
}

}  // namespace
