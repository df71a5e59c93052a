/*
 * Checks how AREngine chooses between the phone's AR session and a webcam fallback, and what a
 * camera flip does in either state. A scene is built from ARRigSettings by BuildARRig, then frames
 * are stepped past the two-second AR check. The number of live CameraBackground objects tells
 * which view is showing: none for AR, one for the webcam. AR support or the phone model is set
 * before the scene loads, so the check meets the intended phone. The last fixture drives the flip
 * through host commands instead of direct calls.
 */
#include <gtest/gtest.h>

#include "ar/AREngine.h"
#include "ar/ARCameraDriver.h"
#include "ar/ArTestSupport.h"
#include "ar/CameraBackground.h"
#include "ar/CustomImageTracker.h"
#include "ar/GyroCam.h"
#include "ar/GyroHeadingCamera.h"
#include "ar/TextureCapture.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/device/VirtualDevice.h"
#include "scenes/ARRig.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

using test::RunFrames;
using test::RunSeconds;

// Matching is by prefix and by exact spelling: HUAWEI, Huawei and huawei are caught while HuaWei
// is not. A listed name later in the string (My EVA) or one cut short (Hua) does not count, and an
// empty model is not excluded.
TEST(AREngineModel, ExcludesModelsThatBeginWithAListedMakerExactly) {
  struct Case {
    const char* model;
    bool excluded;
  };
  const Case cases[] = {
      {"HUAWEI P30", true},   {"Huawei Mate", true}, {"huawei nova", true}, {"HuaWei P20", false},
      {"hUAWEI", false},      {"Samsung SM-G9", false}, {"EVA-L09", true},  {"My EVA", false},
      {"Xiaomi 12", true},    {"OPPO A5", true},     {"Eva", true},         {"evas", true},
      {"Hua", false},         {"EV", false},         {"", false},           {"Pixel 7", false},
  };
  for (const Case& c : cases) EXPECT_EQ(AREngine::IsNotSupportModel(c.model), c.excluded) << c.model;
  // The list's two ends and its length are pinned, so a new entry has to be matched here as well
  // as in the cases above.
  EXPECT_EQ(AREngine::notSupportDeviceList().front(), "Xiaomi");
  EXPECT_EQ(AREngine::notSupportDeviceList().back(), "EVA");
  EXPECT_EQ(AREngine::notSupportDeviceList().size(), 12u);
}

class AREngineScene : public ::testing::Test {
 protected:
  AREngineScene() {
    Application::Current().assetsPath = std::string(LOTUS_SOURCE_DIR) + "/assets";
    VirtualDevice::Current();
  }

  // The builder captures the settings by value, so it does not depend on this call's parameter
  // staying alive, but fills rig_ by reference. That is why ar_ can be taken only after
  // LoadSceneNow has run the builder.
  AREngine& Load(scene::ARRigSettings settings) {
    engine_.RegisterScene("Rig", [&, settings](Engine& e) { rig_ = scene::BuildARRig(e, settings); });
    engine_.LoadSceneNow("Rig");
    ar_ = Ref<AREngine>(rig_.engine);
    return *ar_;
  }
  std::size_t LiveBackgrounds() const { return engine_.FindObjectsOfType<CameraBackground>().size(); }
  // True needs all three parts on, so a false result says that at least one is off, not which.
  bool AROn() const { return ar_->session->enabled() && ar_->cameraManager->enabled() && ar_->inputManager->enabled(); }

  Engine engine_;
  scene::ARRig rig_;
  Ref<AREngine> ar_;
};

// A session still at None when the check falls due counts as unsupported, just like one that
// answered Unsupported; Ready is already enough to pass.
TEST(AREngineCheck, OnlyTheTwoLowestSessionStatesMeanUnsupported) {
  struct Case {
    ARSupport support;
    bool unsupported;
  };
  for (const Case c : {Case{ARSupport::Unsupported, true}, Case{ARSupport::None, true}, Case{ARSupport::Ready, false},
                       Case{ARSupport::Tracking, false}}) {
    Engine engine;
    Application::Current().assetsPath = std::string(LOTUS_SOURCE_DIR) + "/assets";
    VirtualDevice::Current().SetARSupport(c.support);
    scene::ARRig rig;
    engine.RegisterScene("Rig", [&](Engine& e) { rig = scene::BuildARRig(e, {}); });
    engine.LoadSceneNow("Rig");
    Ref<AREngine> ar(rig.engine);
    // 1.9 seconds stop just short of the limit and the 0.3 below bring the total to 2.2, so the
    // verdict has to fall in between, even on a phone that is ready early.
    RunSeconds(engine, 1.9);
    EXPECT_FALSE(ar->isARChecked()) << ToString(c.support) << ": the session gets two seconds";
    EXPECT_TRUE(ar->session->enabled());
    RunSeconds(engine, 0.3);
    ASSERT_TRUE(ar->isARChecked()) << ToString(c.support);
    EXPECT_EQ(ar->isUnsupport(), c.unsupported) << ToString(c.support);
    EXPECT_EQ(engine.FindObjectsOfType<CameraBackground>().size(), c.unsupported ? 1u : 0u) << ToString(c.support);
  }
}

TEST_F(AREngineScene, AnExcludedModelFallsBackAtOnceAndLeavesTheSessionOff) {
  Device::Current().SetModel("HUAWEI ELE-L29");
  AREngine& ar = Load({.isSlam = true});
  // One frame is enough here because an excluded model does not wait out the two seconds.
  RunFrames(engine_, 1);
  EXPECT_TRUE(ar.isARChecked());
  EXPECT_TRUE(ar.isUnsupport());
  EXPECT_FALSE(ar.session->enabled());
  EXPECT_EQ(LiveBackgrounds(), 1u);
}

TEST_F(AREngineScene, AFlipBeforeTheCheckDoesNothing) {
  AREngine& ar = Load({});
  // Two frames fall far short of the two-second check. Had the early flip been carried out, AR
  // would be off and a webcam background alive.
  RunFrames(engine_, 2);
  ar.FlipCamera(false);
  RunFrames(engine_, 1);
  EXPECT_TRUE(AROn());
  EXPECT_EQ(LiveBackgrounds(), 0u);
}

TEST_F(AREngineScene, OnASupportedPhoneFlipsAlternateBetweenTheARViewAndTheFrontWebcam) {
  AREngine& ar = Load({.isSlam = true});
  RunSeconds(engine_, 2.1);
  ASSERT_TRUE(ar.isARChecked());
  ASSERT_FALSE(ar.isUnsupport());
  ASSERT_TRUE(AROn());
  EXPECT_TRUE(ar.cameraDriver->enabled());

  // The argument false asks for the front camera: the pose driver and the AR background go off
  // along with the session, and one webcam background appears. Passing true reverses this.
  ar.FlipCamera(false);
  RunFrames(engine_, 1);
  EXPECT_FALSE(AROn());
  EXPECT_FALSE(ar.cameraDriver->enabled());
  EXPECT_FALSE(ar.cameraBackground->enabled());
  EXPECT_EQ(LiveBackgrounds(), 1u);

  ar.FlipCamera(true);
  RunFrames(engine_, 1);
  EXPECT_TRUE(AROn());
  EXPECT_EQ(LiveBackgrounds(), 0u) << "no webcam background is left over";
  EXPECT_TRUE(ar.cameraBackgroundPrefab) << "the template survives";
  EXPECT_EQ(rig_.mainCamera->GetComponent<GyroCam>(), nullptr) << "a supported phone keeps the AR camera";
}

// With isSlam the main camera gets a GyroHeadingCamera if the compass is wanted and a GyroCam if
// not. With isUseImageTracker the scene gets one CustomImageTracker and the camera a
// TextureCapture.
TEST(AREngineCheck, TheFallbackAddsWhatTheSceneSettingsAskFor) {
  struct Case {
    const char* what;
    scene::ARRigSettings settings;
  };
  const Case cases[] = {
      {"world tracking by heading", {.isSlam = true, .isUseCompass = true}},
      {"world tracking", {.isSlam = true}},
      {"a picture, no world tracking", {.isUseImageTracker = true}},
  };
  for (const Case& c : cases) {
    Engine engine;
    Application::Current().assetsPath = std::string(LOTUS_SOURCE_DIR) + "/assets";
    VirtualDevice::Current().SetARSupport(ARSupport::Unsupported);
    scene::ARRig rig;
    engine.RegisterScene("Rig", [&](Engine& e) { rig = scene::BuildARRig(e, c.settings); });
    engine.LoadSceneNow("Rig");
    Ref<SceneObject> camera(rig.mainCamera);
    RunSeconds(engine, 2.1);
    ASSERT_TRUE(rig.engine->isUnsupport()) << c.what;
    EXPECT_EQ(engine.FindObjectsOfType<CameraBackground>().size(), 1u) << c.what;

    const auto* heading = camera->GetComponent<GyroHeadingCamera>();
    EXPECT_EQ(heading != nullptr, c.settings.isSlam && c.settings.isUseCompass) << c.what;
    if (heading != nullptr) {
      EXPECT_TRUE(heading->useAppHeading());
    }
    EXPECT_EQ(camera->GetComponent<GyroCam>() != nullptr, c.settings.isSlam && !c.settings.isUseCompass) << c.what;
    // The pose driver is gone exactly where a gyro component steers the camera, so the two cannot
    // both move it; the picture-only case keeps the driver.
    EXPECT_EQ(camera->GetComponent<ARPoseDriver>() == nullptr, c.settings.isSlam) << c.what;

    const auto trackers = engine.FindObjectsOfType<CustomImageTracker>();
    EXPECT_EQ(trackers.size(), c.settings.isUseImageTracker ? 1u : 0u) << c.what;
    EXPECT_EQ(camera->GetComponent<TextureCapture>() != nullptr, c.settings.isUseImageTracker) << c.what;
    if (!trackers.empty()) {
      ASSERT_NE(trackers[0]->referenceImage, nullptr);
      EXPECT_FALSE(trackers[0]->referenceImage->empty());
      EXPECT_TRUE(trackers[0]->prefabToGenerate);
    }
  }
}

TEST_F(AREngineScene, OnAnUnsupportedPhoneAFlipReplacesTheWebcamBackground) {
  VirtualDevice::Current().SetARSupport(ARSupport::Unsupported);
  AREngine& ar = Load({});
  RunSeconds(engine_, 2.1);
  ASSERT_EQ(LiveBackgrounds(), 1u);
  // The Ref turns false once its object is destroyed, which tells a replacement from the old
  // background although the count is 1 both before and after.
  Ref<CameraBackground> first(engine_.FindObjectOfType<CameraBackground>());
  // Both flips come with no frame between them, so the background made by the first must also be
  // gone by the end.
  ar.FlipCamera(false);
  ar.FlipCamera(true);
  RunFrames(engine_, 1);
  EXPECT_FALSE(first) << "the old background is destroyed";
  EXPECT_EQ(LiveBackgrounds(), 1u);
}

class AREngineThroughTheHost : public test::ModuleFixture {
 protected:
  // Gives "none" both when no background exists and when its feed is not open, so a check made too
  // early fails with a readable value instead of following a null pointer.
  std::string LiveCamera() {
    return Run([&] {
      auto* bg = module_.engine().FindObjectOfType<CameraBackground>();
      return bg != nullptr && bg->cam ? bg->cam->deviceName() : std::string("none");
    });
  }
};

TEST_F(AREngineThroughTheHost, FlipCameraReopensTheWebcamOnTheCameraTheBridgeNames) {
  Run([] { VirtualDevice::Current().SetARSupport(ARSupport::Unsupported); });
  Command("OpenMainScene");
  // The webcam appears only after the AR check has given up, so these frames must cover that
  // two-second wait as well as the opening of the scene.
  Frames(75);
  ASSERT_EQ(Run([&] { return module_.engine().activeSceneName(); }), "MainScene");
  EXPECT_EQ(LiveCamera(), "Camera 0") << "scenes open with the back camera";
  // The command names no camera; each one switches to the other, and the three frames leave time
  // for the new feed to open.
  Command("FlipCamera");
  Frames(3);
  EXPECT_EQ(LiveCamera(), "Camera 1");
  EXPECT_EQ(Run([&] { return module_.engine().FindObjectsOfType<CameraBackground>().size(); }), 1u);
  Command("FlipCamera");
  Frames(3);
  EXPECT_EQ(LiveCamera(), "Camera 0");
}

}  // namespace
}  // namespace lotus
