/*
 * Walks, turns and animates the guide character through one state number, mState: 0 idle, 1
 * walking, 2 to 4 guiding ahead, sideways or behind, 6 an idle gesture and 7 arrival. Start looks
 * up the scene parts and then starts a sequence that may pin the character to the screen. Update
 * takes the ground point in view as the place to stand, refreshes mCurrentPos, and only then hands
 * over to the handler for having a target or having none, since both read that position. States
 * change through Enter, and the turning methods act on the model child.
 */
#include "navigation/ARCharacterController.h"

#include <cmath>

#include "ar/AREngine.h"
#include "bridge/ParticleController.h"
#include "navigation/ARCharacterAnimationTrigger.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/ARPlaneFollower.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace lotus {

namespace {

constexpr float kAheadLimit = 45;
constexpr float kBehindLimit = 135;
// Below and above these the compass keeps the colour it has: a fade only touches the sprites while
// it is under way.
constexpr float kAlphaLow = 0.0001f;
constexpr float kAlphaHigh = 0.9999f;

bool Ahead(float angle) { return angle > -kAheadLimit && angle < kAheadLimit; }
bool Behind(float angle) { return angle > kBehindLimit || angle < -kBehindLimit; }

}  // namespace

// Arrival overrides the angle. Otherwise 30 gives 1, 170 or -170 gives 4, 90 gives 2 and -90 gives
// 3.
int ARCharacterController::NaviInstruction(float angleDirection, bool isArrive) {
  if (isArrive) return 5;
  if (Ahead(angleDirection)) return 1;
  if (Behind(angleDirection)) return 4;
  return angleDirection > 0 ? 2 : 3;
}

// Brings the difference of two yaws back to between -180 and 180: 350 - 10 = 340 becomes -20. At
// most one turn is added or taken off, which is enough for inputs from -540 to 540.
float ARCharacterController::WrapDirection(float angle) {
  if (angle > 180) return angle - 360;
  if (angle < -180) return angle + 360;
  return angle;
}

// ---------------------------------------------------------------- operations

void ARCharacterController::DeclareOperations(OperationTable& ops) {
  ops.Add("SetTarget", &ARCharacterController::SetTargetByName);
  ops.Add("Win", &ARCharacterController::Win);
  ops.Add("StopWin", &ARCharacterController::StopWin);
  ops.Add("SetOnScreen", &ARCharacterController::SetOnScreen);
  ops.Add("ToggleOnScreen", &ARCharacterController::ToggleOnScreen);
}

void ARCharacterController::DeclareFields(FieldTable& fields) {
  fields.Add("particleController", &ARCharacterController::particleController);
  fields.Add("interfaceController", &ARCharacterController::interfaceController);
  fields.Add("mCamera", &ARCharacterController::mCamera);
  fields.Add("mNaviJumpState", &ARCharacterController::mNaviJumpState);
  fields.Add("mMonkAnimator", &ARCharacterController::mMonkAnimator);
}

void ARCharacterController::SetTarget(const Ref<SceneObject>& target) { mTarget = target; }

// Scene data names the target by object name or path; an empty name clears it.
void ARCharacterController::SetTargetByName(const std::string& name) {
  if (name.empty()) {
    SetTarget(nullptr);
    return;
  }
  SceneObject* target = engine().FindObject(name);
  if (target == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": SetTarget: no active object \"", name, "\"; the target stays"));
    return;
  }
  SetTarget(Ref<SceneObject>(target));
}

// The guard keeps a repeated call from switching the particles on again and restarting state 7.
// That state lasts while a target is set; without one, UpdateWithoutTarget goes back to 0 the next
// time it runs.
void ARCharacterController::Win() {
  if (mIsArrive) return;
  mIsArrive = true;
  if (ParticleController* particles = particleController.Get()) particles->SetParticleActive(true);
  Enter(7, 6);
}

// Ends the celebration but leaves mOnScreen alone: a character that has glided to the screen stays
// pinned until SetOnScreen(false).
void ARCharacterController::StopWin() {
  if (!mIsArrive) return;
  mIsArrive = false;
  if (ParticleController* particles = particleController.Get()) particles->SetParticleActive(false);
  Enter(0, 0);
}

void ARCharacterController::SetOnScreen(bool isOnScreen) {
  if (isOnScreen == mOnScreen) return;
  SceneObject* holder = isOnScreen ? onScreenNode.Get() : arNode.Get();
  if (isOnScreen && holder == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": no onScreenNode to pin the character to; it stays in the world"));
    return;
  }
  mOnScreen = isOnScreen;
  if (isOnScreen) {
    gameObject().SetParent(holder, false);
    transform().SetLocalPosition(Vector3::Zero());
  } else {
    if (holder == nullptr)
      Log::Warning(Cat(Engine::Describe(this), ": no arNode; the character goes back to the world at the scene root"));
    gameObject().SetParent(holder, true);
  }
  transform().SetLocalRotation(Quaternion::Identity());
}

void ARCharacterController::ToggleOnScreen() { SetOnScreen(!mOnScreen); }

// ---------------------------------------------------------------- start-up

void ARCharacterController::Start() {
  FindParts();
  StartSequence(CheckARSupport());
}

void ARCharacterController::FindParts() {
  auto warn = [this](const char* key, const char* what) {
    warnings_->Warn(key, Cat(Engine::Describe(this), ": ", what));
  };
  if (Camera* camera = Camera::main()) {
    mCamera = Ref<Camera>(camera);
    mCameraNode = Ref<SceneObject>(&camera->gameObject());
  } else {
    warn("camera", "no main camera; the character neither follows the view nor turns to it");
  }
  if (SceneObject* compass = gameObject().FindChild("Compass")) {
    mCompassNode = Ref<SceneObject>(compass);
    mCompassSprites.clear();
    for (SpriteRenderer* sprite : compass->GetComponentsInChildren<SpriteRenderer>(true))
      mCompassSprites.emplace_back(sprite);
  } else {
    warn("compass", "no child \"Compass\"; no compass arrow is shown");
  }
  if (!gameObject().children().empty()) {
    // The model is whichever child comes first, so the order of the children in the scene matters.
    SceneObject* model = gameObject().children().front();
    mMonkNode = Ref<SceneObject>(model);
    mMonkAnimator = Ref<Animator>(model->GetComponent<Animator>());
    mNaviJumpState = Ref<ARCharacterAnimationTrigger>(model->GetComponent<ARCharacterAnimationTrigger>());
    if (!mMonkAnimator) warn("animator", "the model has no Animator; the character is not animated");
    if (!mNaviJumpState) warn("trigger", "the model has no ARCharacterAnimationTrigger; the sideways jump does not turn");
  } else {
    warn("model", "no child model; the character does not turn");
  }
  if (!interfaceController) warn("panel", "no interfaceController; no instructions reach the navigation panel");
  if (!particleController) warn("particles", "no particleController; arrival is celebrated without particles");
  if (!onScreenNode) warn("onScreen", "no onScreenNode; the character cannot be pinned to the screen");
  if (!(std::isfinite(speed) && speed > 0))
    warn("speed", Cat("speed ", speed, " is not a positive number; the character does not get anywhere").c_str());
}

AREngine* ARCharacterController::FindAREngine() {
  // Asked every frame until the check is done: the type index answers "none" without a scene walk.
  if (!arEngine_ && !engine().ComponentsOfType<AREngine>().empty())
    arEngine_ = Ref<AREngine>(engine().FindObjectOfType<AREngine>());
  return arEngine_.Get();
}

// Without an AREngine in the scene the decision never comes, and the character stays in the world.
Sequence ARCharacterController::CheckARSupport() {
  for (;;) {
    const AREngine* ar = FindAREngine();
    if (ar != nullptr && ar->isARChecked()) break;
    co_await next_frame();
  }
  co_await next_frame();
  // Asked for again, since the engine object may have gone during the frame just waited; a pointer
  // taken before the wait must not be used after it.
  if (const AREngine* ar = FindAREngine(); ar != nullptr && ar->isUnsupport()) SetOnScreen(true);
}

// ---------------------------------------------------------------- states

void ARCharacterController::Enter(int state, int animatorState) {
  // States and animator numbers are separate series: state 2 sets animator value 1, just as state
  // 1 does, and state 7 sets 6. Clearing the timer makes a state count its time from its own
  // entry.
  mState = state;
  mTimer = 0;
  SetAnimatorState(animatorState);
}

void ARCharacterController::SetAnimatorState(int value) {
  if (Animator* animator = mMonkAnimator.Get()) animator->SetInteger("state", value);
}

// On true the state is already 1 and the timer cleared, so the caller must not pick another state
// in the same frame. mTargetPos is the ground point Update found last.
bool ARCharacterController::CheckWalkState() {
  if (Distance(mCurrentPos, mTargetPos) <= kWalkThreshold) return false;
  Enter(1, 1);
  return true;
}

void ARCharacterController::WalkToTarget() {
  Transform& self = transform();
  // The distance sets the pace below: at d = 0.7 the power is 1, at 9.7 about 15.8. The added 0.3
  // keeps the step above zero close to the goal, where he would otherwise creep.
  const float d = Distance(self.position(), mTargetPos);
  // mCurrentPos is where the frame began. The arrival test below uses it too, so a distance under
  // two steps there means that less than one step is really left.
  const Vector3 direction = (mTargetPos - mCurrentPos).Normalized();
  // Farther away he hurries, so a visitor who walked off is caught up with quickly.
  const float step = Time::deltaTime() * speed * std::pow(d + 0.3f, 1.2f);
  self.SetPosition(self.position() + direction * step);
  TurnModel({0, YawOf(direction), 0});
  // Two steps short is close enough: one more step would overshoot or circle.
  if (Distance(mCurrentPos, mTargetPos) < 2 * step) {
    self.SetPosition(mTargetPos);
    Enter(0, 0);
  }
}

// A state is entered only on a change, because this runs in successive frames and entering anew
// would clear the timer and set the animator each time.
void ARCharacterController::ToggleNaviState() {
  if (Ahead(mAngle_direction)) {
    if (mState != 2) Enter(2, 1);
  } else if (Behind(mAngle_direction)) {
    if (mState != 4) Enter(4, 3);
  } else if (mState != 3) {
    Enter(3, 2);
  }
}

// ---------------------------------------------------------------- facing

void ARCharacterController::TurnModel(const Vector3& goalEuler) {
  SceneObject* model = mMonkNode.Get();
  if (model == nullptr) return;
  Transform& t = model->transform();
  // Covers a fixed share of the remaining turn per call, so a facing is reached over successive
  // frames. The goal is relative to the character's own object, which is why the Facing methods
  // subtract that object's yaw.
  t.SetLocalRotation(Lerp(t.localRotation(), Quaternion::Euler(goalEuler), kTurnFactor));
}

void ARCharacterController::FacingToCam(float fixAngle) { FacingToCam(Quaternion::Identity(), fixAngle); }

// The yaw is the world bearing minus the character's own yaw: bearing 90 with the character at 30
// gives the model 60. The pitch and roll of fixQuaternion go in negated, leaning the model against
// that tilt; the identity passed by the other overload gives 0 for both.
void ARCharacterController::FacingToCam(const Quaternion& fixQuaternion, float fixAngle) {
  const SceneObject* eye = mCameraNode.Get();
  const SceneObject* model = mMonkNode.Get();
  if (eye == nullptr || model == nullptr) return;
  const float yaw = YawOf(eye->transform().position() - model->transform().position());
  const Vector3 fix = fixQuaternion.EulerAngles();
  TurnModel({-fix.x, yaw - YawOf(transform().rotation()) + fixAngle, -fix.z});
}

void ARCharacterController::FacingToForward(float fixAngle) {
  const SceneObject* eye = mCameraNode.Get();
  if (eye == nullptr) return;
  TurnModel({0, YawOf(eye->transform().rotation()) - YawOf(transform().rotation()) + fixAngle, 0});
}

void ARCharacterController::FacingToTarget(float fixAngle) {
  const SceneObject* target = mTarget.Get();
  const SceneObject* model = mMonkNode.Get();
  if (target == nullptr || model == nullptr) return;
  const float yaw = YawOf(target->transform().position() - model->transform().position());
  TurnModel({0, yaw - YawOf(transform().rotation()) + fixAngle, 0});
}

// ---------------------------------------------------------------- every frame

void ARCharacterController::Update() {
  const float dt = Time::deltaTime();
  Transform& self = transform();
  const Camera* camera = mCamera.Get();
  if (camera != nullptr) {
    const Vector3 eye = camera->transform().position();
    mDistance = Distance(eye, self.position());
    // Lost far behind (the visitor walked or the AR world jumped): come back, and do nothing else.
    if (mDistance > kPullDistance) {
      // While he is pulled back, the states, timers and compass stand still and mCurrentPos keeps
      // its old value.
      self.SetPosition(LerpUnclamped(self.position(), eye, kPullFactor));
      return;
    }
    const Ray ray = camera->ViewportPointToRay({kGroundViewportX, kGroundViewportY, 0});
    for (const RaycastHit& hit : Physics::RaycastAll(ray)) {
      const SceneObject* object = hit.object();
      // Of the hits, the first in the returned order whose object carries an ARPlaneFollower
      // counts. When none does, mTargetPos stays as it was, so he keeps his last standing place.
      if (object != nullptr && object->GetComponent<ARPlaneFollower>() != nullptr) {
        mTargetPos = hit.point;
        break;
      }
    }
  }
  mCurrentPos = self.position();
  TintCompass();
  if (mTarget) UpdateWithTarget(dt);
  else UpdateWithoutTarget(dt);
}

void ARCharacterController::TintCompass() {
  mCompassAlpha = Clamp01(mCompassAlpha);
  if (!(mCompassAlpha > kAlphaLow && mCompassAlpha < kAlphaHigh)) return;
  for (const auto& sprite : mCompassSprites)
    if (SpriteRenderer* s = sprite.Get()) s->color = Color{1, 1, 1, mCompassAlpha};
}

void ARCharacterController::UpdateWithoutTarget(float dt) {
  mCompassAlpha -= dt;
  switch (mState) {
    case 0:
      mTimer += dt;
      if (!mOnScreen && CheckWalkState()) return;
      if (mTimer > kIdleGestureDelay) Enter(6, 4);
      return;
    case 1:
      if (mOnScreen) break;
      WalkToTarget();
      return;
    case 6:
      mTimer += dt;
      FacingToCam(0);
      if (mTimer > kGestureSeconds) Enter(0, 0);
      return;
    default:
      break;
  }
  // Reached by states left over from guiding once the target is cleared, and by walking when he is
  // pinned to the screen; both start again from idle.
  Enter(0, 0);
}

void ARCharacterController::UpdateWithTarget(float dt) {
  mCompassAlpha += dt;
  const Vector3 target = mTarget->transform().position();
  mAngle_compass = YawOf(target - mCurrentPos);
  if (SceneObject* compass = mCompassNode.Get())
    compass->transform().SetLocalRotation(Quaternion::Euler(90, mAngle_compass - YawOf(transform().rotation()), 0));
  if (const SceneObject* eye = mCameraNode.Get()) {
    const Transform& view = eye->transform();
    // Positive when the view's yaw is larger than the target's bearing. It is measured from the
    // camera, whereas the compass points from the character, because the visitor and the character
    // stand apart. A view of 350 and a bearing of 10 give -20, which counts as ahead.
    mAngle_direction = WrapDirection(YawOf(view.rotation()) - YawOf(target - view.position()));
  }
  mLastInstruction = NaviInstruction(mAngle_direction, mIsArrive);
  // Every frame: the panel ignores repeats, so its pop-up timer is not restarted.
  if (ARNaviInterfaceController* panel = interfaceController.Get()) panel->SetNaviText(mLastInstruction);
  if (mOnScreen) UpdateNaviOnScreen(dt);
  else UpdateNaviWorld(dt);
}

void ARCharacterController::UpdateNaviWorld(float dt) {
  switch (mState) {
    case 0:
      mTimer += dt;
      if (!CheckWalkState() && mTimer > kNaviToggleDelay) {
        mTimer = 0;
        ToggleNaviState();
      }
      return;
    case 1:
      WalkToTarget();
      return;
    case 2:
      FacingToForward(0);
      CloseNaviState();
      return;
    case 3:
      TurnForJump();
      CloseNaviState();
      return;
    case 4:
      FacingToForward(kBehindFixAngle);
      CloseNaviState();
      return;
    case 7:
      GlideToScreen(dt);
      return;
    default:
      Enter(0, 0);
  }
}

void ARCharacterController::UpdateNaviOnScreen(float dt) {
  switch (mState) {
    case 2:
      FacingToForward(0);
      ToggleNaviState();
      return;
    case 3:
      TurnForJump();
      ToggleNaviState();
      return;
    case 4:
      FacingToForward(kBehindFixAngle);
      ToggleNaviState();
      return;
    case 7:
      // UpdateWithTarget has already added dt, so taking off twice that nets minus dt: a full
      // compass fades out in one second.
      mCompassAlpha -= 2 * dt;
      FacingToCam(0);
      return;
    default:
      // State 2 is just the way in: the next frame's ToggleNaviState changes it to the fitting
      // direction. No branch here walks, since the parent node now sets his place.
      Enter(2, 1);
  }
}

void ARCharacterController::CloseNaviState() {
  // Walking comes first: the direction is judged again only while he stands close enough to the
  // ground point.
  if (!CheckWalkState()) ToggleNaviState();
}

// In the jump he looks at the target; walking back, the way the visitor looks.
void ARCharacterController::TurnForJump() {
  const ARCharacterAnimationTrigger* trigger = mNaviJumpState.Get();
  // Without a trigger the phase counts as the jump's start, in which nothing turns.
  const int phase = trigger != nullptr ? trigger->state : ARCharacterAnimationTrigger::kJumpStart;
  if (phase == ARCharacterAnimationTrigger::kInJump) FacingToTarget(0);
  else if (phase == ARCharacterAnimationTrigger::kWalkingBack) FacingToForward(0);
}

void ARCharacterController::GlideToScreen(float dt) {
  mCompassAlpha -= 2 * dt;
  const SceneObject* node = onScreenNode.Get();
  if (node == nullptr) return;
  const Vector3 goal = node->transform().position();
  transform().SetPosition(LerpUnclamped(transform().position(), goal, kArrivalGlideFactor));
  FacingToCam(node->transform().rotation(), 0);
  // Pinning leaves mState at 7, so the next frame carries on in the same case of
  // UpdateNaviOnScreen, still facing the camera.
  if (Distance(transform().position(), goal) < kOnScreenReach) SetOnScreen(true);
}

}  // namespace lotus
