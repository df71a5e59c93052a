// The host's photo on the GPU: its pixels come back a frame or so after the request, the photo file
// and the event follow as in software, and a photo whose pixels are lost with the context is taken
// again rather than left unanswered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ar/TextureCapture.h"
#include "bridge/HostEvents.h"
#include "module/RendererChoice.h"
#include "platform/engine/WorkerPool.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/gles/GlesBackend.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

class GpuPhotoTest : public test::ModuleFixture {
 protected:
  // The context made here is only a probe, since its result is tested and dropped. Where none can
  // be made, the skip also keeps the test body from running. The renderer is chosen before the
  // camera exists, and a failed choice ends the set-up with its reason.
  void SetUp() override {
    std::string error;
    if (!GlesContext::Create(&error)) GTEST_SKIP() << "no OpenGL ES 3 here (" << error << ")";
    NameHost();
    ASSERT_TRUE(UseRenderer(module_.engine(), "gles", &error)) << error;
    Run([&] {
      SceneObject* cam = module_.engine().CreateObject("Main Camera");
      cam->SetTag("MainCamera");
      capture = cam->AddComponent<TextureCapture>();
      Camera* camera = cam->AddComponent<Camera>();
      camera->clearFlags = CameraClearFlags::SolidColor;
      camera->backgroundColor = Color{0, 1, 0, 1};
    });
  }
  // Waits for the worker pool to go idle and then runs one frame, so work finished by a job has a
  // frame in which to be followed up.
  void FinishJobs() {
    ASSERT_TRUE(Run([] { return WorkerPool::Current().WaitUntilIdle(10); }));
    Frames(1);
  }
  // A photo file that can't be opened gives no bytes, so the decoder gets an empty buffer and the
  // caller must check the optional.
  std::optional<Picture> Photo() {
    const std::string path = Run([] { return HostPayload::ScreenshotPath(); });
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes);
  }
  bool Announced() const {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    for (const std::string& m : received)
      if (m.rfind("OnScreenshotReady", 0) == 0) return true;
    return false;
  }

  // Null until SetUp has added the component to the camera object; the fixture never deletes it.
  TextureCapture* capture = nullptr;
};

TEST_F(GpuPhotoTest, ThePhotoArrivesAFrameLaterWithItsEvent) {
  Run([&] { capture->RequestScreenshot(nullptr, std::nullopt, true); });
  // The request by itself must not announce anything, which would mean it had been answered on the
  // spot.
  EXPECT_FALSE(Announced());
  for (int i = 0; i < 5 && !Announced(); ++i) FinishJobs();
  ASSERT_TRUE(Announced());
  const auto photo = Photo();
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->at(5, 5), (Color32{0, 255, 0, 255}));
}

TEST_F(GpuPhotoTest, APhotoLostWithTheContextIsTakenAgain) {
  test::LogCapture log;
  Run([&] {
    capture->RequestScreenshot(nullptr, std::nullopt, true);
    // Losing the context in the same Run as the request leaves no frame between the two, so the
    // first photo can't be finished beforehand.
    GpuBackendOf(module_.engine())->context().Lose();
  });
  for (int i = 0; i < 5 && !Announced(); ++i) FinishJobs();
  EXPECT_TRUE(log.Contains("it is taken again"));
  ASSERT_TRUE(Announced());
  const auto photo = Photo();
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->at(5, 5), (Color32{0, 255, 0, 255})) << "drawn in software meanwhile";
}

}  // namespace
}  // namespace lotus
