/*
 * Steps a small guidance scene frame by frame and checks how the character walks, turns, gestures,
 * celebrates and moves between the world and the screen. A typical test places him and a waypoint
 * relative to the camera, runs frames, then compares his state, the integer he gives the animator
 * and the instruction the panel received. The ground point he keeps to comes from a ray onto a
 * plane that follows the camera, and the fixture works out the same point independently. Many
 * tests write his state and timer directly to start from a known moment, so they depend on what
 * one frame does with those fields. Two short tests at the end cover the plane and shadow
 * followers alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ar/AREngine.h"
#include "bridge/ParticleController.h"
#include "navigation/ARCharacterAnimationTrigger.h"
#include "navigation/ARCharacterController.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/ARPlaneFollower.h"
#include "navigation/ShadowFollower.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Mathf.h"
#include "platform/device/Device.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/FrameStepping.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::Near;
using test::RunFrames;
using test::RunSeconds;
using test::kFrameSeconds;

// The jump clip fires its phase events as the real one does: into the jump, then walking back.
SharedAnimatorController MonkController() {
  auto c = std::make_shared<AnimatorController>();
  // Nothing here ties this integer to a change of clip: no transitions are added. The tests read
  // it to see what the character asked for, and start the jump clip themselves where its events
  // matter.
  c->AddInt("state");
  AnimationClip idle;
  idle.duration = 1;
  idle.loop = true;
  c->AddState("Idle", std::move(idle));
  AnimationClip jump;
  jump.duration = 1;
  // The times are seconds into a one-second clip that is not set to loop, so the test of the jump
  // phases can stop between 0.3 and 0.6 and again after the end.
  jump.events = {{0.0f, "NaviJumpStart"}, {0.3f, "NaviJump"}, {0.6f, "NaviJumpWalkBack"}};
  c->AddState("Jump", std::move(jump));
  return c;
}

// The navigation scene's character in small: a camera 1 m above a ground plane that follows it, the
// monk on the ground with his model and compass, the panel, the celebration and the on-screen node.
class ARCharacterTest : public ::testing::Test {
 protected:
  ARCharacterTest() {
    SceneObject* eye = engine.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->transform().SetPosition({0, 1, 0});
    camera = &eye->transform();
    // A child of the camera, 1 m ahead and 0.3 m below its centre, so whatever is pinned to it
    // moves with the view.
    onScreen = engine.CreateObject("OnScreenNode", eye);
    onScreen->transform().SetLocalPosition({0, -0.3f, 1});

    SceneObject* plane = engine.CreateObject("ARPlane");
    // The follower keeps this box's centre 1 m below the camera, so its upper face, which the ray
    // hits, lies 0.0005 above that. Ground() has to count this half thickness too.
    plane->AddComponent<BoxCollider>()->size = {400, 0.001f, 400};
    plane->AddComponent<ARPlaneFollower>()->arCamera = Ref<SceneObject>(eye);

    panel = engine.CreateObject("NaviPanel")->AddComponent<ARNaviInterfaceController>();
    particles = engine.CreateObject("Celebration")->AddComponent<ParticleController>();
    world = engine.CreateObject("ARWorld");
    target = engine.CreateObject("Waypoint");

    // The model, animator, trigger, compass and arrow are not handed to the controller below; it
    // has to find them among the character's children. Only the panel, the particles and the two
    // parent nodes are assigned.
    SceneObject* monkObject = engine.CreateObject("Monk", world);
    model = engine.CreateObject("Model", monkObject);
    animator = model->AddComponent<Animator>();
    animator->controller = MonkController();
    trigger = model->AddComponent<ARCharacterAnimationTrigger>();
    compass = engine.CreateObject("Compass", monkObject);
    arrow = engine.CreateObject("Arrow", compass)->AddComponent<SpriteRenderer>();
    monk = monkObject->AddComponent<ARCharacterController>();
    monk->speed = 1;
    monk->particleController = Ref<ParticleController>(particles);
    monk->interfaceController = Ref<ARNaviInterfaceController>(panel);
    monk->onScreenNode = Ref<SceneObject>(onScreen);
    monk->arNode = Ref<SceneObject>(world);
    // He starts on the ground point, so with a still camera he has no reason to walk and the idle
    // tests can count time from the first frame.
    monkObject->transform().SetPosition(Ground());
  }

  // Where the lower screen centre meets the ground plane.
  Vector3 Ground() const {
    // With the camera at its starting height of 1 m the slope is 0.2887 and the distance ahead
    // 0.9995 / 0.2887, about 3.46 m, at a height of 0.0005. This holds for a camera that looks
    // level at any heading; a tilted one would need another formula.
    const float slope = std::tan(30 * kDeg2Rad) * 0.5f;  // (0.25 - 0.5) × 2 × tan(fov / 2), downwards
    const float top = 0.0005f;                           // half the plane's thickness
    const float ahead = (1 - top) / slope;
    return camera->position() + camera->forward() * ahead + Vector3{0, top - 1, 0};
  }
  Transform& self() const { return monk->transform(); }
  // The animator's numbers are not those of mState. Walking (1) and guiding ahead (2) both give 1,
  // the jump (3) gives 2, turning back (4) gives 3, the gesture (6) gives 4 and the celebration
  // (7) gives 6.
  int animatorState() const { return animator->GetInteger("state"); }
  // Puts the waypoint at a yaw and distance from the camera, on the ground.
  void PlaceTarget(float yawFromCamera, float metres) {
    // The yaw is a world heading seen from the camera's position, not relative to where it looks:
    // 90 and 10 m put the waypoint 10 m along +x even when the camera is turned. It also sets the
    // target, so calling it again redirects him.
    const Vector3 c = camera->position();
    target->transform().SetPosition(
        {c.x + std::sin(yawFromCamera * kDeg2Rad) * metres, 0, c.z + std::cos(yawFromCamera * kDeg2Rad) * metres});
    monk->SetTarget(Ref<SceneObject>(target));
  }

  // The pointers below only refer to objects created through the engine. The test that destroys
  // the waypoint therefore stops using its pointer afterwards.
  Engine engine;
  EngineScope scope{engine};
  Transform* camera = nullptr;
  SceneObject* onScreen = nullptr;
  SceneObject* world = nullptr;
  SceneObject* target = nullptr;
  SceneObject* model = nullptr;
  SceneObject* compass = nullptr;
  Animator* animator = nullptr;
  ARCharacterAnimationTrigger* trigger = nullptr;
  SpriteRenderer* arrow = nullptr;
  ARNaviInterfaceController* panel = nullptr;
  ParticleController* particles = nullptr;
  ARCharacterController* monk = nullptr;
};

// The character stands on the ground point from the start, so a state other than 0 here would mean
// that the ray's point and the fixture's own calculation disagree.
TEST_F(ARCharacterTest, FindsItsPartsAndStandsStillOnTheGround) {
  RunFrames(engine, 2);
  EXPECT_EQ(monk->mCamera.Get(), Camera::main());
  EXPECT_EQ(monk->mMonkNode.Get(), model);
  EXPECT_EQ(monk->mMonkAnimator.Get(), animator);
  EXPECT_EQ(monk->mNaviJumpState.Get(), trigger);
  EXPECT_EQ(monk->mCompassNode.Get(), compass);
  ASSERT_EQ(monk->mCompassSprites.size(), 1u);
  EXPECT_TRUE(Near(monk->mTargetPos, Ground(), 1e-3f)) << "the ray met the plane that follows the camera";
  EXPECT_EQ(monk->mState, 0);
  EXPECT_FALSE(monk->mOnScreen);
}

// Each value that a full frame would change is noted or set beforehand, so an unchanged one shows
// that the frame ended early. The pull covers a fifth of the gap to the camera: from z = 14 and
// height 0 he comes to 11.2 and 0.2.
TEST_F(ARCharacterTest, BeyondThirteenMetresHeIsOnlyDrawnBackThatFrame) {
  RunFrames(engine, 1);
  const Vector3 groundBefore = monk->mTargetPos;
  PlaceTarget(90, 10);
  monk->mCompassAlpha = 0.5f;
  const Quaternion compassBefore = compass->transform().localRotation();
  const Vector3 far{0, 0, 14};  // 14.04 m from the camera
  self().SetPosition(far);
  camera->SetEulerAngles({0, 20, 0});  // the ground point would move if the ray were cast
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(self().position(), far + (camera->position() - far) * 0.2f, 1e-4f));
  EXPECT_FLOAT_EQ(monk->mCompassAlpha, 0.5f);
  EXPECT_EQ(compass->transform().localRotation(), compassBefore);
  EXPECT_EQ(monk->mTargetPos, groundBefore);
  EXPECT_EQ(panel->mNaviType, 0) << "no instruction sent";
  EXPECT_EQ(monk->lastInstruction(), 0);

  self().SetPosition({0, 0, 12});  // 12.04 m: the frame runs in full
  RunFrames(engine, 1);
  // The view is at 20° and the target at 90°. The direction is the view minus the target, so -70,
  // and negative angles from -45 to -135 give instruction 3.
  EXPECT_EQ(panel->mNaviType, 3) << "the target is 70° to the right of the view";
  EXPECT_GT(monk->mCompassAlpha, 0.5f);
}

TEST_F(ARCharacterTest, WalksOnlyWhenTheGroundPointIsMoreThanAThirdOfAMetreAway) {
  struct Case {
    float offset;
    bool walks;
  } cases[] = {{0.3f, false}, {0.4f, true}};
  for (const Case& c : cases) {
    // State and clock are cleared so that the second case does not inherit anything from the
    // first.
    monk->mState = 0;
    monk->mTimer = 0;
    self().SetPosition(Ground() + Vector3{c.offset, 0, 0});
    RunFrames(engine, 1);
    EXPECT_EQ(monk->mState, c.walks ? 1 : 0) << c.offset;
    EXPECT_EQ(animatorState(), c.walks ? 1 : 0) << c.offset;
  }
  // The 0.4 m of the last case is covered well within two seconds. Once he stops he must be on the
  // point itself, not just within the third of a metre that starts a walk.
  RunSeconds(engine, 2);
  EXPECT_EQ(monk->mState, 0) << "arrived";
  EXPECT_TRUE(Near(self().position(), monk->mTargetPos, 1e-6f)) << "put exactly on the ground point";
}

TEST_F(ARCharacterTest, TheFartherAwayTheLongerHisStride) {
  self().SetPosition(Ground() + Vector3{2, 0, 0});
  RunFrames(engine, 1);
  ASSERT_EQ(monk->mState, 1);
  RunFrames(engine, 1);
  // A stride is the frame time × (distance + 0.3) to the power 1.2, at speed 1. At 2 m that is
  // about 2.72 m per second. Only one stride is taken off after two frames, because the frame that
  // starts the walk does not move him yet.
  const float stride = static_cast<float>(kFrameSeconds) * std::pow(2.0f + 0.3f, 1.2f);
  EXPECT_NEAR(Distance(self().position(), monk->mTargetPos), 2 - stride, 1e-4f);
  // He was put 2 m to the east, so the ground point lies to the west, at a yaw of -90.
  const Quaternion tenthWest = Lerp(Quaternion::Identity(), Quaternion::Euler(0, -90, 0), 0.1f);
  EXPECT_LT(Angle(model->transform().localRotation(), tenthWest), 0.2f)
      << "the model turned a tenth of the way towards the ground point (west)";
}

// The waits add up to 2.9, 3.1, 7.9 and 8.2 s, just before and after the gesture's start near 3 s
// and its end near 8 s.
TEST_F(ARCharacterTest, IdleHeGesturesAfterThreeSecondsForFive) {
  RunSeconds(engine, 2.9);
  EXPECT_EQ(monk->mState, 0);
  RunSeconds(engine, 0.2);
  EXPECT_EQ(monk->mState, 6);
  EXPECT_EQ(animatorState(), 4);
  RunSeconds(engine, 4.8);
  EXPECT_EQ(monk->mState, 6);
  // The camera looks north and he stands in front of it, so facing it means a yaw of 180. The
  // absolute value is taken because that heading may come back with either sign.
  EXPECT_NEAR(std::fabs(YawOf(model->transform().localRotation())), 180, 1) << "he turned to the camera";
  RunSeconds(engine, 0.3);
  EXPECT_EQ(monk->mState, 0);
  EXPECT_EQ(animatorState(), 0);
}

// Both 45 and 135 belong to the side range; only beyond 135 does the turn back begin. The sign
// picks the instruction, 2 for positive and 3 for negative, but both sides share state 3. On
// arrival the instruction is 5 whatever the angle.
TEST(ARCharacterDirection, SideBoundariesAndTheTurnBack) {
  struct Case {
    float angle;
    int instruction;
    int state;
  } cases[] = {
      {0, 1, 2},      {44.9f, 1, 2}, {-44.9f, 1, 2}, {45, 2, 3},     {-45, 3, 3},     {90, 2, 3},
      {135, 2, 3},    {-135, 3, 3},  {135.1f, 4, 4}, {-135.1f, 4, 4}, {180, 4, 4},     {-180, 4, 4},
  };
  Engine engine;
  EngineScope scope{engine};
  auto* monk = engine.CreateObject("Monk")->AddComponent<ARCharacterController>();
  for (const Case& c : cases) {
    EXPECT_EQ(ARCharacterController::NaviInstruction(c.angle, false), c.instruction) << c.angle;
    EXPECT_EQ(ARCharacterController::NaviInstruction(c.angle, true), 5) << c.angle;
    // Each case starts from idle, so the resulting state comes from the angle alone and not from
    // the case before.
    monk->mState = 0;
    monk->mAngle_direction = c.angle;
    monk->ToggleNaviState();
    EXPECT_EQ(monk->mState, c.state) << c.angle;
  }
  // An angle of 10 leads to state 2, which he is already in. The timer is set to 2 so that a
  // restart would show.
  monk->mTimer = 2;
  monk->mAngle_direction = 10;
  monk->mState = 2;
  monk->ToggleNaviState();
  EXPECT_FLOAT_EQ(monk->mTimer, 2) << "staying in a state does not restart its clock";

  // Angles past half a turn are brought back by 360, so 200 becomes -160 and 359 becomes -1.
  // Exactly 180 and -180 both stay as they are, and either one means turning back.
  struct Wrap {
    float in, out;
  } wraps[] = {{200, -160}, {-200, 160}, {180, 180}, {-180, -180}, {359, -1}, {30, 30}};
  for (const Wrap& w : wraps) EXPECT_FLOAT_EQ(ARCharacterController::WrapDirection(w.in), w.out) << w.in;
}

// View minus target is 100 - (-100) = 200, which wraps to -160. That is beyond 135 in size, hence
// instruction 4. The angle is taken from the camera's position, while the arrow further down is
// checked from the character's own.
TEST_F(ARCharacterTest, TheDirectionIsMeasuredFromTheViewAndFeedsThePanel) {
  camera->SetEulerAngles({0, 100, 0});
  // Turning the camera has moved the ground point, so he is put there again to keep him from
  // walking.
  self().SetPosition(Ground());
  PlaceTarget(-100, 20);  // 200° to the left of the view: the short way round is 160° to the right
  RunFrames(engine, 1);
  EXPECT_NEAR(monk->mAngle_direction, -160, 1e-3f);
  EXPECT_EQ(panel->mNaviType, 4);
  EXPECT_EQ(monk->lastInstruction(), 4);
  // The arrow is drawn along the sprite's up: laid flat, it must point at the target.
  const Vector3 arrowPoints = compass->transform().rotation() * Vector3::Up();
  EXPECT_NEAR(arrowPoints.y, 0, 1e-4f) << "the arrow lies flat";
  // Headings are compared through DeltaAngle, since two equal directions may be written a full
  // turn apart.
  EXPECT_NEAR(DeltaAngle(YawOf(arrowPoints), YawOf(target->transform().position() - self().position())), 0, 1e-2f);
}

TEST_F(ARCharacterTest, NavigatingInTheWorldHeWaitsHalfASecondThenTurnsWithTheTarget) {
  PlaceTarget(0, 20);
  // The half second applies only when he leaves idle. Once he is guiding, each change of target
  // below takes effect in the next frame.
  RunSeconds(engine, 0.4);
  EXPECT_EQ(monk->mState, 0);
  RunSeconds(engine, 0.2);
  EXPECT_EQ(monk->mState, 2) << "target ahead";
  EXPECT_EQ(animatorState(), 1);
  // The camera faces yaw 0, so a target at -90 gives a direction of +90: the side range with
  // instruction 2.
  PlaceTarget(-90, 20);
  RunFrames(engine, 1);
  EXPECT_EQ(monk->mState, 3) << "target to the side: the jump";
  EXPECT_EQ(animatorState(), 2);
  EXPECT_EQ(panel->mNaviType, 2);
  PlaceTarget(180, 20);
  RunFrames(engine, 1);
  EXPECT_EQ(monk->mState, 4);
  EXPECT_EQ(animatorState(), 3);
  // One metre is more than the third of a metre that starts a walk, and walking takes over even
  // from a guiding state.
  self().SetPosition(Ground() + Vector3{1, 0, 0});
  RunFrames(engine, 1);
  EXPECT_EQ(monk->mState, 1) << "left behind while navigating: he walks";
}

TEST_F(ARCharacterTest, TheJumpPhaseDecidesWhereHeLooks) {
  PlaceTarget(-90, 20);  // to the west: in the jump he looks west
  RunSeconds(engine, 0.6);
  ASSERT_EQ(monk->mState, 3);
  EXPECT_EQ(trigger->state, ARCharacterAnimationTrigger::kJumpStart);
  const float before = YawOf(model->transform().localRotation());
  // The clip is started by hand, and from here the waits are measured against its events: 0.25 s
  // lies before the one at 0.3, 0.55 s between 0.3 and 0.6, and 1.95 s after the last one and the
  // clip's end.
  animator->Play("Jump");
  RunSeconds(engine, 0.25);
  EXPECT_FLOAT_EQ(YawOf(model->transform().localRotation()), before) << "before the jump proper: no turn";
  RunSeconds(engine, 0.3);
  EXPECT_EQ(trigger->state, ARCharacterAnimationTrigger::kInJump) << "the clip's event reached the trigger";
  // Measured from the model, which stands about 3.46 m ahead of the camera, so the heading is near
  // -100 and not -90. Since the turn is gradual, less than 60% of it being left is enough here.
  const float towardsTarget = YawOf(target->transform().position() - model->transform().position());
  EXPECT_LT(std::fabs(DeltaAngle(YawOf(model->transform().localRotation()), towardsTarget)),
            std::fabs(towardsTarget) * 0.6f) << "turning to the target";
  RunSeconds(engine, 1.4);
  EXPECT_EQ(trigger->state, ARCharacterAnimationTrigger::kWalkingBack);
  EXPECT_NEAR(YawOf(model->transform().localRotation()), 0, 5) << "walking back he faces the way the visitor looks";
}

// The walking state is forced before each case, and one frame must replace it: with idle when
// there is no target, with guiding when there is one ahead.
TEST_F(ARCharacterTest, OnScreenHeNeverWalks) {
  RunFrames(engine, 1);
  monk->SetOnScreen(true);
  EXPECT_EQ(self().gameObject().parent(), onScreen);
  EXPECT_TRUE(Near(self().localPosition(), Vector3::Zero(), 1e-6f));
  const Vector3 pinned = self().position();
  struct Case {
    bool withTarget;
    int state;
  } cases[] = {{false, 0}, {true, 2}};
  for (const Case& c : cases) {
    if (c.withTarget) PlaceTarget(0, 20);
    else monk->SetTarget(nullptr);
    monk->mState = 1;
    RunFrames(engine, 1);
    EXPECT_EQ(monk->mState, c.state) << c.withTarget;
  }
  // Without the target he returns to idle, where the three seconds before a gesture run as they do
  // in the world.
  monk->SetTarget(nullptr);
  RunSeconds(engine, 3.2);
  EXPECT_EQ(monk->mState, 6) << "on screen he still gestures";
  EXPECT_TRUE(Near(self().position(), pinned, 1e-5f)) << "though the ground point is far below";
}

TEST_F(ARCharacterTest, SwitchingModesReparentsAndBackKeepsTheWorldPosition) {
  RunFrames(engine, 1);
  monk->ToggleOnScreen();
  ASSERT_TRUE(monk->mOnScreen);
  // Noted while he is pinned to the screen. Going back changes his parent but must leave him at
  // this spot, with only his local rotation reset.
  const Vector3 there = self().position();
  monk->SetOnScreen(true);
  EXPECT_EQ(self().gameObject().parent(), onScreen) << "unchanged mode: nothing";
  ASSERT_TRUE(monk->CallOperation("ToggleOnScreen", ""));
  EXPECT_FALSE(monk->mOnScreen);
  EXPECT_EQ(self().gameObject().parent(), world);
  EXPECT_TRUE(Near(self().position(), there, 1e-5f));
  EXPECT_EQ(self().localRotation(), Quaternion::Identity());
}

// State, timer and particles are given values that the calls would overwrite, so finding them
// unchanged proves that StopWin before an arrival, and a second Win, return without doing
// anything.
TEST_F(ARCharacterTest, ACelebrationStartsOnceAndStopsOnlyAfterOne) {
  RunFrames(engine, 1);
  monk->mState = 3;
  monk->mTimer = 1.2f;
  particles->SetParticleActive(true);
  monk->StopWin();
  EXPECT_EQ(monk->mState, 3) << "not arrived: nothing to stop";
  EXPECT_FLOAT_EQ(monk->mTimer, 1.2f);
  EXPECT_TRUE(particles->mActive);

  particles->SetParticleActive(false);
  monk->Win();
  EXPECT_TRUE(monk->mIsArrive);
  EXPECT_EQ(monk->mState, 7);
  EXPECT_EQ(animatorState(), 6);
  EXPECT_TRUE(particles->mActive);
  // Switched off by hand, so that a second start of the particles would be noticed.
  particles->SetParticleActive(false);
  monk->mTimer = 2.5f;
  monk->Win();
  EXPECT_FALSE(particles->mActive) << "a second Win does not celebrate again";
  EXPECT_FLOAT_EQ(monk->mTimer, 2.5f);

  monk->StopWin();
  EXPECT_FALSE(monk->mIsArrive);
  EXPECT_EQ(monk->mState, 0);
  EXPECT_EQ(animatorState(), 0);
}

// The debug panel's arrival button works before any navigation: without a target the celebration
// state falls back to idle at once, and the next navigation's StopWin ends the arrival.
TEST_F(ARCharacterTest, ArrivalWithoutATargetFallsBackToIdleUntilTheNextNavigation) {
  // The arrival flag and the state are separate: the frames put the state back to idle, but the
  // flag stays set until StopWin clears it.
  RunFrames(engine, 1);
  monk->Win();
  RunFrames(engine, 2);
  EXPECT_EQ(monk->mState, 0);
  EXPECT_EQ(animatorState(), 0);
  EXPECT_TRUE(monk->mIsArrive);
  EXPECT_EQ(monk->lastInstruction(), 0) << "no target: nothing for the panel";
  monk->StopWin();
  EXPECT_FALSE(monk->mIsArrive);
  EXPECT_FALSE(particles->mActive);
}

TEST_F(ARCharacterTest, OnArrivalHeGlidesToTheScreenAndStaysThere) {
  PlaceTarget(0, 20);
  RunFrames(engine, 1);
  monk->Win();
  const float before = Distance(self().position(), onScreen->transform().position());
  RunFrames(engine, 1);
  // Each frame covers 40% of what is left. He starts about 2.56 m away, so gliding alone would
  // still leave about 0.7 mm after 16 frames. The zero local position below is therefore reached
  // by the pinning, not by the glide.
  EXPECT_NEAR(Distance(self().position(), onScreen->transform().position()), before * 0.6f, 1e-4f);
  EXPECT_FALSE(monk->mOnScreen);
  EXPECT_EQ(panel->mNaviType, 5);
  RunFrames(engine, 15);
  EXPECT_TRUE(monk->mOnScreen);
  EXPECT_EQ(self().gameObject().parent(), onScreen);
  EXPECT_TRUE(Near(self().localPosition(), Vector3::Zero(), 1e-6f));
  RunFrames(engine, 5);
  EXPECT_EQ(monk->mState, 7) << "on screen the celebration goes on";
}

TEST_F(ARCharacterTest, AnUnsupportedDeviceGetsTheCharacterOnScreenOnlyAfterTheCheck) {
  // No AR components and no session state: the check gives the session 2 s, then falls back.
  engine.CreateObject("AREngine")->AddComponent<AREngine>();
  // The two waits end at 1.9 and 2.2 s, on either side of the two-second limit.
  RunSeconds(engine, 1.9);
  EXPECT_FALSE(monk->mOnScreen);
  RunSeconds(engine, 0.3);
  EXPECT_TRUE(monk->mOnScreen);
  EXPECT_EQ(self().gameObject().parent(), onScreen);
}

TEST_F(ARCharacterTest, AnExcludedPhoneIsDecidedAtOnceAndTheCharacterFollowsAFrameLater) {
  Device::Current().SetModel("HUAWEI P30");
  // Started after the character, the AREngine decides in frame 1 after he first looked: he sees the
  // decision in frame 2 and acts on it one frame later.
  engine.CreateObject("AREngine")->AddComponent<AREngine>();
  RunFrames(engine, 1);
  EXPECT_FALSE(monk->mOnScreen);
  RunFrames(engine, 1);
  EXPECT_FALSE(monk->mOnScreen) << "he waits one more frame after seeing the decision";
  RunFrames(engine, 1);
  EXPECT_TRUE(monk->mOnScreen);
}

TEST_F(ARCharacterTest, WithoutAnAREngineTheCheckWaitsAndHeStaysInTheWorld) {
  // Three seconds is longer than the session's limit, so this shows that the clock does not run
  // before there is an AREngine. The 2.2 s after it is added then count from the beginning.
  RunSeconds(engine, 3);
  EXPECT_FALSE(monk->mOnScreen);
  engine.CreateObject("AREngine")->AddComponent<AREngine>();
  RunSeconds(engine, 2.2);
  EXPECT_TRUE(monk->mOnScreen) << "an AREngine that comes later is still heard";
}

TEST_F(ARCharacterTest, ATargetThatGoesAwayEndsTheGuidance) {
  PlaceTarget(-90, 20);
  RunSeconds(engine, 1);
  ASSERT_EQ(monk->mState, 3);
  // His reference must read as null once the object is gone, and the next frames then treat him as
  // having no target, without anyone calling SetTarget.
  engine.Destroy(target);
  RunFrames(engine, 2);
  EXPECT_EQ(monk->mTarget.Get(), nullptr);
  EXPECT_EQ(monk->mState, 0) << "without a target the sideways state ends";
  EXPECT_LT(monk->mCompassAlpha, 1) << "and the compass fades";
}

TEST_F(ARCharacterTest, SceneDataNamesTheTargetByObject) {
  RunFrames(engine, 1);
  ASSERT_TRUE(monk->CallOperation("SetTarget", "Waypoint"));
  EXPECT_EQ(monk->mTarget.Get(), target);
  // The capture must exist before the call with the unknown name, because that call writes the
  // line looked for.
  test::LogCapture log;
  ASSERT_TRUE(monk->CallOperation("SetTarget", "Nowhere"));
  EXPECT_EQ(monk->mTarget.Get(), target) << "an unknown name changes nothing";
  EXPECT_TRUE(log.Contains("Nowhere"));
  ASSERT_TRUE(monk->CallOperation("SetTarget", ""));
  EXPECT_EQ(monk->mTarget.Get(), nullptr);
  ASSERT_TRUE(monk->CallOperation("Win", ""));
  EXPECT_TRUE(monk->mIsArrive);
}

// The alpha changes by about 1 per second in both directions. The checks at the ends use at least
// and at most, so a last step slightly past 1 or 0 is allowed. The arrow's own alpha is compared
// with a tolerance of 0.05.
TEST_F(ARCharacterTest, TheCompassFadesInWithATargetAndOutWithout) {
  PlaceTarget(0, 20);
  RunSeconds(engine, 0.5);
  EXPECT_NEAR(monk->mCompassAlpha, 0.5f, 0.05f);
  EXPECT_NEAR(arrow->color.a, monk->mCompassAlpha, 0.05f);
  RunSeconds(engine, 1);
  EXPECT_GE(monk->mCompassAlpha, 1);
  EXPECT_GT(arrow->color.a, 0.95f);
  monk->SetTarget(nullptr);
  RunSeconds(engine, 1.5);
  EXPECT_LE(monk->mCompassAlpha, 0.0001f);
  EXPECT_LT(arrow->color.a, 0.05f);
}

TEST(ARCharacterMissingParts, EachMissingPieceIsLoggedOnceAndNothingBreaks) {
  // Made before the engine, so that lines written while the scene is being built are caught as
  // well.
  test::LogCapture log;
  Engine engine;
  EngineScope scope{engine};
  SceneObject* monkObject = engine.CreateObject("Monk");
  engine.CreateObject("Model", monkObject);  // a bare model: no animator, no trigger
  auto* monk = monkObject->AddComponent<ARCharacterController>();
  monk->SetTarget(Ref<SceneObject>(engine.CreateObject("Waypoint")));
  RunFrames(engine, 1);
  for (const char* piece : {"main camera", "\"Compass\"", "no Animator", "no ARCharacterAnimationTrigger",
                            "interfaceController", "onScreenNode"})
    EXPECT_TRUE(log.Contains(piece)) << piece;
  // Counted after the first frame has reported the missing pieces. An equal count a second later
  // shows that none of them is reported again.
  const std::size_t lines = log.lines().size();
  RunSeconds(engine, 1);
  EXPECT_EQ(log.lines().size(), lines) << "no line per frame";
  EXPECT_EQ(monk->mState, 2) << "he still keeps his state";
  monk->Win();
  RunFrames(engine, 3);
  // Asking for the screen without a node to hold him is refused and logged, and the mode stays
  // off; otherwise the flag would claim a pinning that had not happened.
  monk->SetOnScreen(true);
  EXPECT_FALSE(monk->mOnScreen) << "nowhere to be pinned";
  EXPECT_TRUE(log.Contains("no onScreenNode to pin"));
}

// The camera's height of 1.6 gives the plane 0.6. Its pitch of 25 and roll of 10 must not carry
// over, or the ground would tilt with the phone. DeltaAngle is used for the level check because a
// tiny negative tilt may read as almost 360.
TEST(ARPlaneFollowerTest, KeepsOneMetreBelowTheCameraAndTurnsWithItsHeadingOnly) {
  Engine engine;
  EngineScope scope{engine};
  SceneObject* eye = engine.CreateObject("Camera");
  eye->transform().SetPosition({3, 1.6f, -2});
  eye->transform().SetEulerAngles({25, 70, 10});
  SceneObject* plane = engine.CreateObject("Plane");
  plane->AddComponent<ARPlaneFollower>()->arCamera = Ref<SceneObject>(eye);
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(plane->transform().position(), {3, 0.6f, -2}, 1e-5f));
  const Vector3 e = plane->transform().eulerAngles();
  EXPECT_NEAR(e.y, YawOf(eye->transform().rotation()), 1e-3f);
  EXPECT_NEAR(std::fabs(DeltaAngle(e.x, 0)) + std::fabs(DeltaAngle(e.z, 0)), 0, 1e-3f) << "level";
}

// The holder lies 1 m lower, so local and world heights differ. The shadow must keep its local
// 0.02 while the character's height goes from 0.7 to 0.3, and take only x and z from him, in each
// frame and not just the first.
TEST(ShadowFollowerTest, FollowsTheCharacterAtItsOwnHeight) {
  Engine engine;
  EngineScope scope{engine};
  SceneObject* holder = engine.CreateObject("World");
  holder->transform().SetPosition({0, -1, 0});
  SceneObject* monk = engine.CreateObject("Monk", holder);
  SceneObject* shadow = engine.CreateObject("Shadow", holder);
  shadow->transform().SetLocalPosition({0, 0.02f, 0});
  shadow->AddComponent<ShadowFollower>()->followNode = Ref<SceneObject>(monk);
  monk->transform().SetLocalPosition({2, 0.7f, 5});
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(shadow->transform().localPosition(), {2, 0.02f, 5}, 1e-6f));
  monk->transform().SetLocalPosition({-1, 0.3f, 4});
  RunFrames(engine, 1);
  EXPECT_TRUE(Near(shadow->transform().localPosition(), {-1, 0.02f, 4}, 1e-6f));
}

}  // namespace
}  // namespace lotus
