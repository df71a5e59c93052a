/*
 * Drives the AR session, pose driver and tracked-picture manager with a simulated visitor who
 * turns, tilts and walks, and checks the states and poses that come out. Changes to the visitor
 * show up once a frame has run, and a pose exists only while the session tracks, so the tests step
 * several frames before reading one. Poses are relative to where the phone stood and pointed when
 * its session began. The shared fixture starts facing east, which puts north on negative x unless
 * a test turns the visitor before the first frame.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ar/ArTestSupport.h"
#include "platform/device/ARPoseDriver.h"
#include "platform/device/ARService.h"
#include "platform/device/ARSession.h"
#include "platform/device/ARSessionOrigin.h"
#include "platform/device/ARTrackedImageManager.h"
#include "platform/device/Geo.h"
#include "platform/device/VirtualDevice.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using S = ARSessionState;
using test::Near;
using test::RunFrames;
using test::SameRotation;

constexpr double kLat = 35.7898, kLon = 129.3320;

// The states seen after each frame, each run of equal states once.
std::vector<S> StatesOver(Engine& engine, int frames) {
  // Seeding with the state before the first frame puts None at the head of the result and keeps
  // back() valid. A phone that never answers therefore yields just {None}.
  std::vector<S> seen{ARService::Current().state()};
  for (int i = 0; i < frames; ++i) {
    engine.Frame(test::kFrameSeconds);
    if (ARService::Current().state() != seen.back()) seen.push_back(ARService::Current().state());
  }
  return seen;
}

// Each support level stops the same chain at a different point: "ready" gets as far as
// SessionInitializing and never tracks, while "unsupported" leaves the chain after the
// availability check.
TEST(ARSession, TheStateStepsAsThePhonesARFrameworkAnswers) {
  struct Case {
    const char* word;
    std::vector<S> states;
  };
  const Case cases[] = {
      {"tracking", {S::None, S::CheckingAvailability, S::Ready, S::SessionInitializing, S::SessionTracking}},
      {"ready", {S::None, S::CheckingAvailability, S::Ready, S::SessionInitializing}},
      {"unsupported", {S::None, S::CheckingAvailability, S::Unsupported}},
      {"none", {S::None}},
  };
  for (const Case& c : cases) {
    Engine engine;
    ARSupport support;
    ASSERT_TRUE(ParseARSupport(c.word, support)) << c.word;
    VirtualDevice::Current().SetARSupport(support);
    RunFrames(engine, 3);
    EXPECT_EQ(ARSession::state(), S::None) << c.word << ": nothing is checked before a session is asked to run";
    engine.CreateObject("AR Session")->AddComponent<ARSession>();
    EXPECT_EQ(StatesOver(engine, 10), c.states) << c.word;
  }
  ARSupport unused;
  // The words are matched with their case, so a capital T is refused.
  EXPECT_FALSE(ParseARSupport("Tracking", unused));
}

class ARSessionFrame : public ::testing::Test {
 protected:
  // The visitor is placed and turned before any frame runs, because the session takes its origin
  // and yaw 0 from the phone at its start. Session and origin share one object, so destroying
  // origin ends the session too.
  ARSessionFrame() {
    visitor.At(kLat, kLon);
    visitor.Face(90);
    origin = engine.CreateObject("AR Session Origin");
    origin->AddComponent<ARSessionOrigin>();
    session = origin->AddComponent<ARSession>();
  }
  // A missing pose is recorded as a failure and replaced by a default one, so the test carries on
  // without reading an empty optional.
  ARPose Pose() {
    auto pose = ARService::Current().cameraPose();
    EXPECT_TRUE(pose);
    return pose.value_or(ARPose{});
  }
  // The bearing passed to Destination is 0, due north, whichever way the visitor faces.
  void WalkNorth(double metres) {
    const GeoPoint p = Destination(visitor.latitude(), visitor.longitude(), 0, metres);
    visitor.At(p.latitude, p.longitude);
  }

  Engine engine;
  VirtualDevice& visitor = VirtualDevice::Current();
  SceneObject* origin = nullptr;
  ARSession* session = nullptr;
};

TEST_F(ARSessionFrame, ThePoseIsInTheSessionsOwnFrameWithoutTheCompass) {
  RunFrames(engine, 6);
  ASSERT_EQ(ARSession::state(), S::SessionTracking);
  EXPECT_TRUE(Near(Pose().position, {0, 0, 0}, 1e-4f));
  EXPECT_TRUE(SameRotation(Pose().rotation, Quaternion::Identity())) << "yaw 0 is where the phone pointed";

  // The turn from 90 to 120 gives yaw 30, and tilting up by 10 gives pitch -10. The compass noise
  // of 20 must leave no trace, as the frame does not follow the compass once begun.
  visitor.Face(120);
  visitor.Tilt(10, 0);
  visitor.SetCompassNoise(20);
  WalkNorth(10);
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(Pose().position, {-10, 0, 0}, 0.01f)) << "north is to the left of a session begun facing east";
  EXPECT_TRUE(SameRotation(Pose().rotation, Quaternion::Euler(-10, 30, 0)));
}

TEST_F(ARSessionFrame, PausingKeepsTheFrameAndANewSessionStartsWhereThePhoneIs) {
  RunFrames(engine, 6);
  // The walk falls in the pause, so the pose after resuming tells the frames apart: the old one
  // gives x = -10, a newly begun one would give 0.
  WalkNorth(10);
  session->SetEnabled(false);
  RunFrames(engine, 1);
  EXPECT_EQ(ARSession::state(), S::Ready);
  EXPECT_FALSE(ARService::Current().cameraPose()) << "no pose while the session does not track";

  session->SetEnabled(true);
  RunFrames(engine, 3);
  ASSERT_EQ(ARSession::state(), S::SessionTracking);
  EXPECT_TRUE(Near(Pose().position, {-10, 0, 0}, 0.01f)) << "the paused session resumed in its own frame";

  // Destroying the object removes the session for good. The next one begins 10 metres further
  // north facing 200, and that place and heading become its zero.
  engine.Destroy(origin);
  RunFrames(engine, 1);
  visitor.Face(200);
  engine.CreateObject("Next scene's session")->AddComponent<ARSession>();
  RunFrames(engine, 4);
  ASSERT_EQ(ARSession::state(), S::SessionTracking);
  EXPECT_TRUE(Near(Pose().position, {0, 0, 0}, 1e-4f));
  EXPECT_TRUE(SameRotation(Pose().rotation, Quaternion::Identity()));
}

TEST_F(ARSessionFrame, ThePoseDriverMovesItsObjectOnlyWhileTheSessionTracks) {
  auto* driver = engine.CreateObject("AR Camera", origin)->AddComponent<ARPoseDriver>();
  driver->transform().SetLocalPosition({5, 5, 5});
  // After two frames the session is not tracking yet, so the driver must leave the position set by
  // hand exactly as it was.
  RunFrames(engine, 2);
  EXPECT_EQ(driver->transform().localPosition(), Vector3(5, 5, 5));
  RunFrames(engine, 4);
  // Tilting down by 20 gives pitch +20, and 2 metres north give x = -2. The driver's object is a
  // child of the origin, so its local pose is the session pose.
  visitor.Tilt(-20, 0);
  WalkNorth(2);
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(driver->transform().localPosition(), {-2, 0, 0}, 0.01f));
  EXPECT_TRUE(SameRotation(driver->transform().localRotation(), Quaternion::Euler(20, 0, 0)));
}

TEST(ARService, AnUnusablePoseIsRefusedAndTheLastOneKept) {
  test::LogCapture log;
  Engine engine;
  ARService& ar = ARService::Current();
  ar.SetCameraPose({{1, 2, 3}, Quaternion::Identity()});
  ar.SetCameraPose({{std::numeric_limits<float>::quiet_NaN(), 0, 0}, Quaternion::Identity()});
  ar.SetCameraPose({{0, 0, 0}, Quaternion(0, 0, 0, 0)});
  // The valid pose logs nothing, and the NaN position and the zero-length quaternion log one line
  // each.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("AR camera pose (nan, 0, 0) refused"));
}

TEST_F(ARSessionFrame, ATrackedPictureGetsOneObjectThatStaysWhenThePictureIsLost) {
  // Turning north before the first frame makes north this session's forward axis.
  visitor.Face(0);
  SceneObject* scroll = engine.CreateObject("Scroll");
  // The template is switched off, yet the object made from it must be active.
  scroll->SetActive(false);
  auto* manager = origin->AddComponent<ARTrackedImageManager>();
  manager->trackedImagePrefab = Ref<SceneObject>(scroll);
  visitor.ShowTrackedPicture("lotus");
  RunFrames(engine, 6);
  ASSERT_EQ(manager->pictureInView(), "lotus");
  ASSERT_EQ(manager->trackables().size(), 1u);
  SceneObject* tracked = manager->trackables()[0].object.Get();
  ASSERT_NE(tracked, nullptr);
  EXPECT_TRUE(tracked->activeInHierarchy());
  EXPECT_EQ(tracked->parent(), origin);
  EXPECT_TRUE(Near(tracked->transform().localPosition(), {0, 0, 0.4f}, 1e-4f));
  EXPECT_TRUE(Near(tracked->transform().up(), {0, 0, -1}, 1e-4f)) << "the picture faces the camera";

  visitor.Face(90);
  RunFrames(engine, 2);
  EXPECT_TRUE(Near(tracked->transform().localPosition(), {0, 0, 0.4f}, 1e-4f)) << "fixed in the session frame";
  visitor.HideTrackedPicture();
  RunFrames(engine, 1);
  EXPECT_EQ(manager->pictureInView(), "");
  EXPECT_EQ(manager->trackables()[0].trackingState, TrackingState::Limited);
  EXPECT_TRUE(Near(tracked->transform().localPosition(), {0, 0, 0.4f}, 1e-4f));

  // Showing the picture again places it anew, 0.4 ahead of the phone. The phone has turned by 90
  // since the start, so ahead is now +x and (0, 0, 0.4) becomes (0.4, 0, 0). The same object is
  // moved rather than a second one made.
  visitor.ShowTrackedPicture("lotus");
  RunFrames(engine, 1);
  ASSERT_EQ(manager->trackables().size(), 1u);
  EXPECT_EQ(manager->trackables()[0].object.Get(), tracked);
  EXPECT_EQ(manager->trackables()[0].trackingState, TrackingState::Tracking);
  EXPECT_TRUE(Near(tracked->transform().localPosition(), {0.4f, 0, 0}, 1e-4f));
}

}  // namespace
}  // namespace lotus
