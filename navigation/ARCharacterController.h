#pragma once
// The little monk who guides the visitor in the navigation scene. In world mode he stands on the
// ground in front of the camera and walks along to stay in view; with a navigation target he shows
// a compass arrow at it, turns and gestures towards the way to go, feeds the navigation panel its
// turn instruction every frame and celebrates on arrival. Where the AR session cannot be used he is
// pinned to the screen instead (on-screen mode), where he never walks.
//
// Behaviour states (mState) and the "state" integer the model's animator gets on entry:
//   0 idle (0), 1 walking to mTargetPos (1), 2 target ahead (1), 3 target to the side: the sideways
//   jump (2), 4 target behind (3), 6 idle gesture towards the camera (4), 7 arrived (6).
#include <string>
#include <vector>

#include "navigation/NavigationGuide.h"
#include "platform/animation/ResetOnCopy.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/core/WarnOnce.h"
#include "platform/engine/Engine.h"

namespace lotus {

class Animator;
class AREngine;
class ARCharacterAnimationTrigger;
class ARNaviInterfaceController;
class Camera;
class ParticleController;
class SpriteRenderer;

class ARCharacterController : public Behaviour<ARCharacterController>, public NavigationGuide {
 public:
  static constexpr float kPullDistance = 13;        // farther from the camera: drawn back, nothing else
  static constexpr float kPullFactor = 0.2f;
  static constexpr float kWalkThreshold = 0.35f;
  static constexpr float kIdleGestureDelay = 3;
  static constexpr float kGestureSeconds = 5;
  static constexpr float kNaviToggleDelay = 0.5f;
  static constexpr float kTurnFactor = 0.1f;
  static constexpr float kArrivalGlideFactor = 0.4f;
  static constexpr float kOnScreenReach = 0.05f;
  static constexpr float kBehindFixAngle = -10;
  static constexpr float kGroundViewportX = 0.5f;   // the screen's lower centre meets the ground here
  static constexpr float kGroundViewportY = 0.25f;

  // Set by the path follower, which also writes it directly; none while not navigating.
  Ref<SceneObject> mTarget;
  // Scene data.
  float speed = 1;
  Ref<ParticleController> particleController;
  Ref<SceneObject> onScreenNode;
  Ref<SceneObject> arNode;
  Ref<ARNaviInterfaceController> interfaceController;
  // Found at start.
  Ref<Camera> mCamera;
  Ref<SceneObject> mCameraNode;
  Ref<SceneObject> mCompassNode;
  Ref<SceneObject> mMonkNode;
  Ref<ARCharacterAnimationTrigger> mNaviJumpState;
  Ref<Animator> mMonkAnimator;
  std::vector<Ref<SpriteRenderer>> mCompassSprites;
  // Per frame.
  Vector3 mCurrentPos;
  Vector3 mTargetPos;
  float mDistance = 0;
  float mAngle_compass = 0;
  float mAngle_direction = 0;
  float mCompassAlpha = 0;
  bool mIsArrive = false;
  float mTimer = 0;
  int mState = 0;
  bool mOnScreen = false;

  // The panel's instruction for a direction (camera yaw minus the yaw to the target, in
  // [-180, 180]): 1 ahead, 2 left, 3 right, 4 back, and 5 whatever the direction once arrived.
  // The 45° and 135° boundaries belong to the side.
  static int NaviInstruction(float angleDirection, bool isArrive);
  // A difference of two yaws brought into [-180, 180] by one turn at most.
  static float WrapDirection(float angle);

  void SetTarget(const Ref<SceneObject>& target);
  void SetNaviTarget(const Ref<SceneObject>& target) override { SetTarget(target); }
  void Win() override;
  void StopWin() override;
  void SetOnScreen(bool isOnScreen);
  void ToggleOnScreen();

  // Each turns the model 10 % of the way to its goal this frame.
  void FacingToCam(float fixAngle);
  void FacingToCam(const Quaternion& fixQuaternion, float fixAngle);
  void FacingToForward(float fixAngle);
  void FacingToTarget(float fixAngle);

  bool CheckWalkState();
  void WalkToTarget();
  void ToggleNaviState();

  // The instruction last worked out for the panel, and sent to it when there is one; 0 before the
  // first. It keeps its value when the target goes. For tools.
  int lastInstruction() const { return mLastInstruction; }

  void Start() override;
  void Update() override;
  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void FindParts();
  Sequence CheckARSupport();
  AREngine* FindAREngine();
  void Enter(int state, int animatorState);
  void SetAnimatorState(int value);
  void TurnModel(const Vector3& goalEuler);
  void TintCompass();
  void UpdateWithoutTarget(float dt);
  void UpdateWithTarget(float dt);
  void UpdateNaviWorld(float dt);
  void UpdateNaviOnScreen(float dt);
  void CloseNaviState();
  void TurnForJump();
  void GlideToScreen(float dt);
  void SetTargetByName(const std::string& name);

  int mLastInstruction = 0;
  Ref<AREngine> arEngine_;
  ResetOnCopy<WarnOnce> warnings_;
};

}  // namespace lotus
