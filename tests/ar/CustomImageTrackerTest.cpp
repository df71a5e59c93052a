#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ar/ARImageTrackerDatabase.h"
#include "ar/ArTestSupport.h"
#include "ar/CustomImageTracker.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::Near;
using test::RunSeconds;
using test::SameRotation;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kYellow{200, 160, 100, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kGrey{128, 128, 128, 255};

// Red and dark samples only: r_ratio 0.5, y_ratio 0, b_ratio 0.5.
std::shared_ptr<const Picture> Reference() {
  Picture p(20, 1, kGrey);
  p.pixels[0] = kRed;
  p.pixels[10] = kBlack;
  return std::make_shared<const Picture>(std::move(p));
}

// A capture of `samples` samples that shows the picture (4 red, 1 yellow, 3 dark in every 8) or not.
std::shared_ptr<const Picture> Capture(bool showsPicture, std::size_t samples = 8) {
  const Color32 pattern[8] = {kRed, kRed, kRed, kRed, kYellow, kBlack, kBlack, kBlack};
  Picture p(static_cast<int>(samples * kColorSampleStride), 1, kGrey);
  if (showsPicture)
    for (std::size_t k = 0; k < samples; ++k) p.pixels[k * kColorSampleStride] = pattern[k % 8];
  return std::make_shared<const Picture>(std::move(p));
}

class TrackerScene {
 public:
  explicit TrackerScene(bool withCapture = true) {
    Device::Current().SetScreenSize(1080, 1920);
    SceneObject* cameraObject = engine.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    camera = cameraObject->AddComponent<Camera>();
    if (withCapture) capture = cameraObject->AddComponent<TextureCapture>();
    prefab = engine.CreateObject("Anchor");
    prefab->SetActive(false);
    tracker = engine.CreateObject("Image Tracker")->AddComponent<CustomImageTracker>();
    tracker->prefabToGenerate = Ref<SceneObject>(prefab);
    tracker->referenceImage = Reference();
  }
  int Placed() const {
    int n = 0;
    for (SceneObject* root : engine.RootObjects()) n += root->name() == "Anchor(Clone)";
    return n;
  }
  // Where the object goes for the camera as it stands: 0.4 m along the centre ray, which starts on
  // the near plane, facing the camera.
  Vector3 ExpectedPoint() const {
    const Transform& t = camera->transform();
    return t.position() + t.forward() * (camera->nearClipPlane + CustomImageTracker::kAnchorDistance);
  }

  Engine engine;
  Camera* camera = nullptr;
  TextureCapture* capture = nullptr;
  SceneObject* prefab = nullptr;
  CustomImageTracker* tracker = nullptr;
};

TEST(CustomImageTracker, SetUpReadsTheReferenceAndSwitchesTheFrameCopyOn) {
  test::LogCapture log;
  TrackerScene scene;
  scene.engine.RunPendingStarts();
  EXPECT_TRUE(scene.tracker->mUseCustomTracker);
  EXPECT_FLOAT_EQ(scene.tracker->r_ratio, 0.5f);
  EXPECT_FLOAT_EQ(scene.tracker->y_ratio, 0.0f);
  EXPECT_FLOAT_EQ(scene.tracker->b_ratio, 0.5f);
  EXPECT_EQ(scene.tracker->mTextureCapture.Get(), scene.capture);
  EXPECT_TRUE(scene.capture->isCaptureEachFrame);
  EXPECT_TRUE(log.Contains("start using custom image tracker"));
}

TEST(CustomImageTracker, WithoutACaptureOneIsAddedToTheMainCamera) {
  TrackerScene scene(false);
  scene.engine.RunPendingStarts();
  auto* added = scene.camera->gameObject().GetComponent<TextureCapture>();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(scene.tracker->mTextureCapture.Get(), added);
  EXPECT_TRUE(added->isCaptureEachFrame);
}

TEST(CustomImageTracker, PassesBeforeTheFirstCaptureAreSkippedQuietly) {
  TrackerScene scene;
  test::LogCapture log;
  RunSeconds(scene.engine, 2);
  EXPECT_FALSE(scene.tracker->mDetected);
  EXPECT_EQ(scene.Placed(), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"start using custom image tracker"});
}

TEST(CustomImageTracker, TheObjectIsPlacedOncePerAppearanceOfThePicture) {
  TrackerScene scene;
  scene.engine.RunPendingStarts();  // the set-up switches the frame copy on; these tests feed the detector directly
  scene.capture->isCaptureEachFrame = false;
  scene.capture->capturedImage = Capture(true);
  RunSeconds(scene.engine, 0.6);
  ASSERT_TRUE(scene.tracker->mDetected);
  SceneObject* placed = scene.tracker->mTracker.Get();
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->activeSelf());
  EXPECT_TRUE(Near(placed->transform().position(), {0, 0, 0.7f}, 1e-5f));
  EXPECT_TRUE(SameRotation(placed->transform().rotation(),
                           Quaternion::LookRotation({0, 0, -1}) * Quaternion::Euler(-90, 180, 0)));

  // Still in view: the object stays where it was put, wherever the camera turns.
  scene.camera->transform().SetEulerAngles({0, 90, 0});
  RunSeconds(scene.engine, 1.0);
  EXPECT_TRUE(Near(placed->transform().position(), {0, 0, 0.7f}, 1e-5f));

  // Out of view: only the flag changes.
  scene.engine.RunPendingStarts();  // the set-up switches the frame copy on; these tests feed the detector directly
  scene.capture->isCaptureEachFrame = false;
  scene.capture->capturedImage = Capture(false);
  RunSeconds(scene.engine, 0.6);
  EXPECT_FALSE(scene.tracker->mDetected);
  EXPECT_TRUE(Near(placed->transform().position(), {0, 0, 0.7f}, 1e-5f));

  // Back in view: the same object jumps to the new centre point.
  scene.engine.RunPendingStarts();  // the set-up switches the frame copy on; these tests feed the detector directly
  scene.capture->isCaptureEachFrame = false;
  scene.capture->capturedImage = Capture(true);
  RunSeconds(scene.engine, 0.6);
  EXPECT_TRUE(scene.tracker->mDetected);
  EXPECT_EQ(scene.tracker->mTracker.Get(), placed);
  EXPECT_EQ(scene.Placed(), 1);
  EXPECT_TRUE(Near(placed->transform().position(), scene.ExpectedPoint(), 1e-5f));
  EXPECT_TRUE(Near(placed->transform().position(), {0.7f, 0, 0}, 1e-5f));
}

// The frame in which a tracker that saw the picture from the start first reports it.
std::uint64_t DetectionFrame(std::size_t samples) {
  TrackerScene scene;
  scene.engine.RunPendingStarts();  // the set-up switches the frame copy on; these tests feed the detector directly
  scene.capture->isCaptureEachFrame = false;
  scene.capture->capturedImage = Capture(true, samples);
  while (!scene.tracker->mDetected && scene.engine.frameCount() < 100) scene.engine.Frame(test::kFrameSeconds);
  return scene.engine.frameCount();
}

TEST(CustomImageTracker, APassYieldsToTheFrameLoopAfterEvery5000Samples) {
  const std::uint64_t small = DetectionFrame(8);
  ASSERT_LT(small, 100u);
  // Two chunks finish at the end of the frame the pass began in; a third waits for the next frame's end.
  EXPECT_EQ(DetectionFrame(10000), small);
  EXPECT_EQ(DetectionFrame(12000), small + 1);
}

TEST(CustomImageTracker, AReferenceWithoutPixelsKeepsTheDetectorOff) {
  test::LogCapture log;
  TrackerScene scene;
  scene.tracker->referenceImage = std::make_shared<const Picture>();
  scene.engine.RunPendingStarts();  // the set-up switches the frame copy on; these tests feed the detector directly
  scene.capture->isCaptureEachFrame = false;
  scene.capture->capturedImage = Capture(true);
  RunSeconds(scene.engine, 1);
  EXPECT_TRUE(log.Contains("the reference picture has no pixels; the detector does not start"));
  EXPECT_FALSE(log.Contains("start using custom image tracker"));
  EXPECT_EQ(scene.Placed(), 0);
}

TEST(ARImageTrackerDatabase, EveryOperationFailsAsNotImplemented) {
  ARImageTrackerDatabase db;
  const auto expectNotImplemented = [](auto&& call, const char* name) {
    try {
      call();
      ADD_FAILURE() << name << " did not throw";
    } catch (const ARImageTrackerDatabase::NotImplemented& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  };
  expectNotImplemented([&] { (void)db.count(); }, "count");
  expectNotImplemented([&] { (void)db.supportedTextureFormatCount(); }, "supportedTextureFormatCount");
  expectNotImplemented([&] { (void)db.GetSupportedTextureFormatAt(0); }, "GetSupportedTextureFormatAt");
  expectNotImplemented([&] { (void)db.GetReferenceImageAt(0); }, "GetReferenceImageAt");
  expectNotImplemented([&] { db.ScheduleAddImageJob(Picture(2, 2), "scroll", 0.2f); }, "ScheduleAddImageJob");
  expectNotImplemented([&] { (void)db.ToNativeLibrary(); }, "ToNativeLibrary");
}

}  // namespace
}  // namespace lotus
