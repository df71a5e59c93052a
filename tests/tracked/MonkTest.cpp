// The monk's components and the pure rules of the AR object: the drag offset's clamp boxes, the
// monk's turn towards the viewer, the three-animation cycle and the rotation per orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/ShamiModel.h"
#include "tracked/ARObjectController.h"
#include "tracked/ARObjectGenerator.h"
#include "tracked/OldShamiController.h"
#include "tracked/ShamiCamera.h"
#include "tracked/ShamiController.h"
#include "tracked/TrackedFixture.h"

namespace lotus {
namespace {

class Monk : public test::TrackedFixture {};

TEST_F(Monk, EveryListenerHearsEachAnimationEndOnceAndAMonkWithoutListenersIsQuiet) {
  EngineScope scope(engine);
  SceneObject* monk = scene::BuildShami(engine, nullptr, "Shami");
  auto* shami = monk->GetComponent<ShamiController>();
  Frame();
  // Calls the method directly with an empty delegate, which must be harmless.
  shami->OnAnimationFinished();  // nobody listens: nothing happens
  SceneObject* a = engine.CreateObject("A");
  SceneObject* b = engine.CreateObject("B");
  auto* la = a->AddComponent<ShamiCamera>();  // any component owns a listener
  auto* lb = b->AddComponent<ShamiCamera>();
  int heardA = 0, heardB = 0;
  // The component passed first owns the callback: the delegate drops the callback once that
  // component is destroyed, as the end of the test checks with b.
  shami->onAnimationFinishedDelegate.Add(*la, [&] { ++heardA; });
  shami->onAnimationFinishedDelegate.Add(*lb, [&] { ++heardB; });
  // The end of "a1" calls OnAnimationFinished through the clip's event.
  monk->GetComponent<Animator>()->SetTrigger("a1");
  // The clip's length in frames at 30 a second, rounded down, plus ten to spare for the way back
  // to idle.
  for (int i = 0; i < static_cast<int>(scene::ShamiAnimationSeconds(1) * 30) + 10; ++i) Frame();
  EXPECT_EQ(heardA, 1);
  EXPECT_EQ(heardB, 1);
  EXPECT_EQ(monk->GetComponent<Animator>()->currentStateName(), "idle");
  // Destroying the object takes its component along, and the frame that follows lets this take
  // effect before the next call. Only A's count may then grow.
  engine.Destroy(b);
  Frame();
  shami->OnAnimationFinished();
  EXPECT_EQ(heardA, 2);
  EXPECT_EQ(heardB, 1) << "a destroyed listener is dropped";
}

TEST_F(Monk, HisOwnCameraIsKeptClearingToASolidColour) {
  EngineScope scope(engine);
  SceneObject* monk = scene::BuildShami(engine, nullptr, "Shami");
  // The camera is placed under the monk and gets no ShamiCamera, so the clearing is kept up from
  // the monk's side.
  auto* camera = engine.CreateObject("ShamiCam", monk)->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::Depth;
  Frame();
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor) << "within a frame";
  // Each value is put right within one frame, again and again, unlike the single fix that
  // ShamiCamera makes in the next test.
  for (auto flags : {CameraClearFlags::Skybox, CameraClearFlags::Depth, CameraClearFlags::Nothing}) {
    camera->clearFlags = flags;
    Frame();
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  }
}

TEST_F(Monk, ShamiCameraFixesADepthOnlyCameraOnceAndLeavesOthersAlone) {
  EngineScope scope(engine);
  auto* depthOnly = engine.CreateObject("DepthOnly")->AddComponent<Camera>();
  depthOnly->clearFlags = CameraClearFlags::Depth;
  auto* fix = depthOnly->gameObject().AddComponent<ShamiCamera>();
  // The counterpart: a camera with the same component but not set to Depth must keep its flags.
  auto* sky = engine.CreateObject("Sky")->AddComponent<Camera>();
  sky->clearFlags = CameraClearFlags::Skybox;
  sky->gameObject().AddComponent<ShamiCamera>();
  Frame();
  EXPECT_EQ(depthOnly->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_TRUE(fix->_isSet);
  EXPECT_EQ(sky->clearFlags, CameraClearFlags::Skybox);
  // Setting Depth again after the fix shows that _isSet stops a second one.
  depthOnly->clearFlags = CameraClearFlags::Depth;
  Frame();
  EXPECT_EQ(depthOnly->clearFlags, CameraClearFlags::Depth) << "the fix is made once";
}

TEST_F(Monk, TheOldMonksPaperIsPickedAnewEachTimeHeIsEnabled) {
  EngineScope scope(engine);
  SceneObject* old = nullptr;
  {
    Engine::BuildScope build(engine);  // as a scene builds him: his fields are set before he wakes
    old = scene::BuildOldShami(engine, nullptr, "OldShami");
  }
  auto* controller = old->GetComponent<OldShamiController>();
  const auto& papers = scene::FaiChunPictures();
  // With fewer than two pictures, a fresh pick could not be told from the old one.
  ASSERT_GE(papers.size(), 2u);
  std::set<const Picture*> seen;
  for (int i = 0; i < 40; ++i) {
    const Picture* shown = controller->shownPaper();
    ASSERT_NE(shown, nullptr);
    bool known = false;
    // Pictures are compared by address, so the paper must show the list's own object, not a copy
    // with the same content.
    for (const auto& p : papers) known |= p.get() == shown;
    EXPECT_TRUE(known) << "one of the list's pictures";
    seen.insert(shown);
    // Switching him off and on enables his components again, which triggers the next pick.
    old->SetActive(false);
    old->SetActive(true);
  }
  // The set holds distinct addresses, so this also requires that the list names no picture twice.
  // A much longer list would need more than 40 picks to show them all.
  EXPECT_EQ(seen.size(), papers.size()) << "every paper comes up in 40 picks";
  // Two monks from one template never share a paper's material.
  SceneObject* copy = engine.Instantiate(*old);
  // With a shared material, a new paper for one monk would change the other's as well.
  EXPECT_NE(copy->FindChild("Plane003")->GetComponent<MeshRenderer>()->material,
            old->FindChild("Plane003")->GetComponent<MeshRenderer>()->material);
  // Without pictures the paper keeps the one it has.
  controller->FaiChunList.clear();
  const Picture* before = controller->shownPaper();
  old->SetActive(false);
  old->SetActive(true);
  EXPECT_EQ(controller->shownPaper(), before);
}

TEST(ARObjectRules, TheDragOffsetStaysInTheClampBoxOfTheOrientation) {
  struct Case {
    int orientation;
    Vector2 pointer;
    Vector3 expected;
  };
  // A 2000 x 1000 screen: the pointer can go a full screen height either side of the centre.
  const Case cases[] = {
      {1, {1000, 500}, {0, 0, 0}},           {1, {1300, 700}, {0.3f, 0, 0.2f}},
      {1, {2000, 1000}, {0.4f, 0, 0.5f}},    {2, {0, 0}, {-0.4f, 0, -0.5f}},
      {3, {2000, 1000}, {0.3f, 0, 0.5f}},    {4, {0, 0}, {-0.3f, 0, -0.5f}},
      {0, {1450, 500}, {0.3f, 0, 0}},        {5, {550, 500}, {-0.3f, 0, 0}},
  };
  // The offset is the pointer's distance from the centre divided by the height on both axes: (1300
  // - 1000) / 1000 = 0.3 and (700 - 500) / 1000 = 0.2. In the corner x would be 1 and is cut to
  // 0.4 when upright, to 0.3 in landscape. Orientations 0 and 5 also limit x to 0.3: 0.45 comes
  // out as 0.3.
  for (const Case& c : cases) {
    const Vector3 got = ARObjectGenerator::DragOffset(c.pointer, 2000, 1000, c.orientation);
    EXPECT_NEAR(got.x, c.expected.x, 1e-5) << "orientation " << c.orientation;
    EXPECT_NEAR(got.z, c.expected.z, 1e-5) << "orientation " << c.orientation;
    EXPECT_EQ(got.y, 0);
  }
  // z reaches its own limits on a tall screen.
  EXPECT_NEAR(ARObjectGenerator::DragOffset({500, 2000}, 1000, 1000, 1).z, 0.6f, 1e-5);
  // Before clamping z is (2000 - 500) / 1000 = 1.5 in both checks, so the results are the limits
  // themselves: 0.6 upright, 0.5 in landscape.
  EXPECT_NEAR(ARObjectGenerator::DragOffset({500, 2000}, 1000, 1000, 3).z, 0.5f, 1e-5);
}

TEST(ARObjectRules, TheMonkTurnsByTheAtanOfTheOffsetOnTopOfTheFiveDegreeBase) {
  // The factor turns radians into degrees.
  const float atan04 = std::atan(0.4f) * 57.29578f;  // 21.8
  struct Case {
    int animIdx, orientation;
    Vector3 p;
    float yaw;
  };
  // Only animation 0 has the base of 5 degrees. Orientation 1 adds the angle of x and 2 subtracts
  // it; 3 subtracts the angle of z and 4 adds it; 0 and 5 ignore the offset. Animation 0 upright
  // at x = 0.4 thus gives 5 + 21.8 = 26.8.
  const Case cases[] = {
      {0, 1, {0, 0, 0}, 5},       {1, 1, {0, 0, 0}, 0},          {1, 1, {0.4f, 0, 0}, atan04},
      {0, 1, {0.4f, 0, 0}, 5 + atan04}, {2, 2, {0.4f, 0, 0}, -atan04}, {1, 3, {0, 0, 0.4f}, -atan04},
      {1, 4, {0, 0, 0.4f}, atan04}, {0, 5, {0.4f, 0, 0.4f}, 5},    {2, 0, {0.4f, 0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ARObjectController::MonkYaw(c.animIdx, c.p, c.orientation), c.yaw, 1e-3)
        << "animation " << c.animIdx << ", orientation " << c.orientation;
  EXPECT_NEAR(atan04, 21.8f, 0.05f);
}

TEST(ARObjectRules, EachOrientationTurnsTheObjectAboutTheAxisThatFacesTheViewer) {
  // Values other than the four upright and landscape ones, here 0, 5 and 6, leave the object
  // unturned.
  const std::pair<int, float> cases[] = {{1, 0}, {2, 180}, {3, 90}, {4, 270}, {0, 0}, {5, 0}, {6, 0}};
  for (auto [orientation, degrees] : cases) {
    const Quaternion q = ARObjectGenerator::RotationForOrientation(orientation);
    // The absolute value accepts either sign of the same rotation; the limit allows about half a
    // degree.
    EXPECT_GT(std::fabs(Dot(q, Quaternion::Euler(0, degrees, 0))), 0.99999f) << orientation;
  }
}

TEST_F(Monk, StartAnimCyclesThroughThreeTriggersFromTheRandomStart) {
  EngineScope scope(engine);
  SceneObject* object = engine.CreateObject("ARObject");
  // The scroll and the monk are placed below the object before the controller is added and the
  // first frame runs; the test hands the controller no references itself.
  SceneObject* tracker = engine.CreateObject("Tracker", object);
  engine.CreateObject("scroll", tracker)->AddComponent<Animator>();
  scene::BuildShami(engine, tracker, "shami");
  auto* controller = object->AddComponent<ARObjectController>();
  Frame();
  // The start is random, so only its range can be checked; the steps below are counted from it.
  const int first = controller->animIdx;
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 3);
  // Six calls go round the cycle twice, so the wrap is met from any start: from 2 the indices run
  // 0, 1, 2, 0, 1, 2.
  for (int i = 1; i <= 6; ++i) {
    controller->StartAnim();
    EXPECT_EQ(controller->animIdx, (first + i) % 3);
  }
}

}  // namespace
}  // namespace lotus
