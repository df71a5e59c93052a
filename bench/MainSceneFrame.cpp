// The main scene on a phone without the AR session (1080 x 1920), with the scroll on the screen and
// one finger dragging it: a whole frame without pixels (every component, the detector's passes over the
// last captured frame, the drag's ray cast, the Render phase's bookkeeping), and the same frame with
// the detector stopped, so the difference is its share. Beside them, the scene's photo: the main
// camera rendered through an off-screen picture (with "RenderCamera" drawn into the panel first), and
// the whole photo the host asks for, PNG file included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "ar/CustomImageTracker.h"
#include "ar/TextureCapture.h"
#include "bridge/HostMessage.h"
#include "module/Module.h"
#include "platform/device/Device.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/VirtualDevice.h"
#include "platform/device/WebCamDevices.h"
#include "platform/media/Resize.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"
#include "tracked/ARObjectGenerator.h"

namespace lotus {
namespace {

// The capture's bands are pixels, not a share of the view, so the 540 x 960 photo scaled up whole would
// show the 1080 x 1920 detector much more than the printed picture. This is the part of it that puts
// into the phone's capture area what the small screen's capture area holds.
Picture PhoneFraming(const Picture& photo) {
  const int w = photo.width * 240 / 780 * 1080 / 540, h = photo.height * 560 / 1520 * 1920 / 960;
  const int x0 = (photo.width - w) / 2, y0 = (photo.height - h) / 2;
  Picture part(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) part.at(x, y) = photo.at(x0 + x, y0 + y);
  return part;
}

class MainSceneBench {
 public:
  // `onPhone`: the scene opens on the 1080 x 1920 phone itself, with the demo's photo scaled to it, and
  // the detector goes on reading the view during the measured frames (its own setting). Otherwise the
  // picture is found at 540 x 960, the phone grows to 1080 x 1920 and the copy is switched off.
  explicit MainSceneBench(bool onPhone = false) : data_(std::filesystem::temp_directory_path() / ("lotus-bench-main-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(data_);
    ModuleConfig config;
    config.assetsDir = std::string(LOTUS_SOURCE_DIR) + "/assets";
    config.dataDir = data_.string();
    module_ = std::make_unique<Module>(config);
    module_->UseLocalHost().RegisterHost("com.lotusar.demo.HostActivity", "instance", [](const std::string&) {});
    Host("SetAndroidClassName", "com.lotusar.demo.HostActivity");
    Host("SetAndroidActivityName", "instance");
    // The demo's photo of the printed picture is made for a 540 x 960 screen: found there, then the
    // phone is a 1080 x 1920 one for the measured frames.
    module_->Run([&] {
      VirtualDevice& phone = VirtualDevice::Current();
      phone.SetARSupport(ARSupport::Unsupported);
      phone.SetCameraPictureFile(config.assetsDir + "/ar/reference_photo_portrait.png");
      Device::Current().SetScreenSize(540, 960);
      if (!onPhone) return;
      if (const auto& photo = WebCamDevices::Current().frame())
        phone.SetCameraPicture(std::make_shared<const Picture>(ResizeBilinear(PhoneFraming(*photo), 1080, 1920)));
      Device::Current().SetScreenSize(1080, 1920);
    });
    Host("UnityRecieveMessage", "OpenMainScene" + std::string(HostMessage::kSeparator));
    for (int i = 0; i < 150 && !Found(); ++i) Frame();
    module_->Run([] {
      VirtualDevice::Current().Face(120);  // the picture is lost: the scroll glides onto the screen
      Device::Current().SetScreenSize(1080, 1920);
    });
    for (int i = 0; i < 60; ++i) Frame();  // the glide, and frames captured at the phone's size
    module_->Run([&] {
      if (Camera* camera = Camera::main())
        if (auto* capture = camera->gameObject().GetComponent<TextureCapture>(); capture != nullptr && !onPhone)
          capture->isCaptureEachFrame = false;
      TouchScreen::Current().TouchDown(0, 540, 960);
    });
    Frame();
    ready_ = Found() && module_->Run([] { return !ARObjectGenerator::shared().mIsAR; });
  }
  ~MainSceneBench() {
    module_.reset();
    std::filesystem::remove_all(data_);
  }

  bool ready() const { return ready_; }
  Module& module() { return *module_; }
  void Frame() { module_->Frame(1.0 / 30); }
  // One finger moving a little each frame, on the object.
  void DragFrame() {
    module_->Run([&] { TouchScreen::Current().TouchMove(0, 540.0f + static_cast<float>(step_++ % 8) * 4, 960); });
    Frame();
  }
  void StopDetector() {
    module_->Run([&] {
      for (auto* tracker : module_->engine().FindObjectsOfType<CustomImageTracker>()) tracker->mUseCustomTracker = false;
    });
    for (int i = 0; i < 20; ++i) Frame();  // the loop sees the flag at its next pass and ends
  }

 private:
  void Host(const std::string& op, const std::string& text) { module_->DeliverHostCall("UnityInterfaceManager", op, text); }
  bool Found() { return module_->Run([] { return ARObjectGenerator::shared().mNode.Get() != nullptr; }); }

  std::filesystem::path data_;
  std::unique_ptr<Module> module_;
  bool ready_ = false;
  int step_ = 0;
};

void BM_MainSceneFrameDragging(benchmark::State& state) {
  Log::SetEnabled(false);
  MainSceneBench scene;
  if (!scene.ready()) state.SkipWithError("the scroll did not reach the screen");
  if (state.range(0) == 0) scene.StopDetector();
  for (auto _ : state) scene.DragFrame();
  state.SetLabel(state.range(0) != 0 ? "detector on" : "detector stopped");
  Log::SetEnabled(true);
}
BENCHMARK(BM_MainSceneFrameDragging)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The detector as it runs on a phone without the AR session: the scroll on the screen, the printed
// picture's photo in the camera, passes every half second over the middle of the 1080 x 1920 view. One
// iteration is one frame, so the median is the amortised figure; "worst_ms" is the dearest single
// frame (a pass's first frame, which takes the copy) in this thread's CPU time, so that the machine
// taking the core away for a moment does not count as the frame's cost.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void BM_MainSceneFrameDetecting(benchmark::State& state) {
  Log::SetEnabled(false);
  MainSceneBench scene(true);
  if (!scene.ready()) state.SkipWithError("the scroll did not reach the screen");
  double worst = 0;
  for (auto _ : state) {
    const double start = ThreadMilliseconds();
    scene.Frame();
    worst = std::max(worst, ThreadMilliseconds() - start);
  }
  state.counters["worst_ms"] = worst;
  Log::SetEnabled(true);
}
BENCHMARK(BM_MainSceneFrameDetecting)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What the photo renders: the main camera into a 1080 x 1920 picture, "RenderCamera" drawn first into
// the panel's picture (540 x 960) and the canvas over the webcam picture.
void BM_MainScenePhotoRender(benchmark::State& state) {
  Log::SetEnabled(false);
  MainSceneBench scene;
  if (!scene.ready()) state.SkipWithError("the scroll did not reach the screen");
  scene.module().Run([&] {
    Camera* camera = Camera::main();
    if (camera == nullptr) {
      state.SkipWithError("there is no main camera");
      return;
    }
    RenderService& service = camera->engine().Service<RenderService>();
    RenderTarget shot(1080, 1920);
    for (auto _ : state) {
      service.RenderCamera(*camera, shot);
      benchmark::DoNotOptimize(shot.color.pixels.data());
    }
  });
  Log::SetEnabled(true);
}
BENCHMARK(BM_MainScenePhotoRender)->Unit(benchmark::kMillisecond);

// The host's "RequestScreenshot" with the lotus watermark: render, read back, blend, encode, write.
void BM_MainSceneWholePhoto(benchmark::State& state) {
  Log::SetEnabled(false);
  MainSceneBench scene;
  if (!scene.ready()) state.SkipWithError("the scroll did not reach the screen");
  scene.module().Run([&] {
    Camera* camera = Camera::main();
    TextureCapture* capture = camera != nullptr ? camera->gameObject().GetComponent<TextureCapture>() : nullptr;
    if (capture == nullptr) {
      state.SkipWithError("the main camera has no TextureCapture");
      return;
    }
    for (auto _ : state) capture->RequestScreenshot(nullptr, TextureCapture::LoadWatermark(1), false);
  });
  Log::SetEnabled(true);
}
BENCHMARK(BM_MainSceneWholePhoto)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus
