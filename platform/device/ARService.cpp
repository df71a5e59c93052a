/*
 * Runs the AR session's state machine. Feeders say what the phone supports and deliver poses, the
 * session component says whether a session should run, and Step turns both into at most one state
 * change per engine frame. Poses and pictures are stored whenever they arrive but handed out only
 * in SessionTracking. Reset is the one path that changes the state outside Step.
 */
#include "platform/device/ARService.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace lotus {
namespace {

struct SupportName {
  ARSupport value;
  const char* name;
};
constexpr SupportName kSupportNames[] = {
    {ARSupport::None, "none"},
    {ARSupport::Unsupported, "unsupported"},
    {ARSupport::Ready, "ready"},
    {ARSupport::Tracking, "tracking"},
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Tests the squared length, so one check catches a NaN or infinite component as well as a
// quaternion too short to normalise.
bool UsableRotation(const Quaternion& q) {
  const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return std::isfinite(norm) && norm > 1e-12f;
}

}  // namespace

const char* ToString(ARSupport support) {
  for (const auto& n : kSupportNames)
    if (n.value == support) return n.name;
  return "none";
}

bool ParseARSupport(const std::string& word, ARSupport& out) {
  for (const auto& n : kSupportNames)
    if (word == n.name) {
      out = n.value;
      return true;
    }
  return false;
}

ARService& ARService::Current() { return Engine::Current().Service<ARService>(); }

ARService::ARService() : engine_(Engine::CurrentOrNull()) {
  if (engine_ != nullptr) engine_->AddPhaseHandler(Phase::Input, [this] { Step(); });
}

void ARService::Reset() {
  fresh_ = true;
  pose_.reset();
  // Earlier states stay as they are. If running_ is still set, the next Step starts a fresh
  // session from Ready.
  if (state_ == ARSessionState::SessionInitializing || state_ == ARSessionState::SessionTracking)
    state_ = ARSessionState::Ready;
}

std::optional<ARPose> ARService::cameraPose() const {
  if (state_ != ARSessionState::SessionTracking) return std::nullopt;
  return pose_;
}

std::optional<ARTrackedPicture> ARService::trackedPicture() const {
  if (state_ != ARSessionState::SessionTracking) return std::nullopt;
  return picture_;
}

void ARService::SetCameraPose(const ARPose& pose) {
  if (!Finite(pose.position) || !UsableRotation(pose.rotation)) {
    Log::Warning(Cat("AR camera pose (", pose.position.x, ", ", pose.position.y, ", ", pose.position.z,
                     ") refused: its position must be finite and its rotation a usable quaternion"));
    return;
  }
  pose_ = ARPose{pose.position, pose.rotation.Normalized()};
}

void ARService::SetTrackedPicture(std::optional<ARTrackedPicture> picture) {
  if (picture && (!Finite(picture->pose.position) || !UsableRotation(picture->pose.rotation))) {
    Log::Warning(Cat("AR tracked picture \"", picture->name, "\" refused: its pose is not usable"));
    return;
  }
  // An empty optional skips both checks and clears the stored picture.
  if (picture) picture->pose.rotation = picture->pose.rotation.Normalized();
  picture_ = std::move(picture);
}

ARSessionState ARService::Next() const {
  using S = ARSessionState;
  // The order matters: without support every state falls to None, and None is left only once a
  // check was asked for. With Tracking support and a running session, successive steps from None
  // give CheckingAvailability, Ready, SessionInitializing, SessionTracking.
  if (support_ == ARSupport::None) return S::None;
  if (state_ == S::None) return checkAsked_ ? S::CheckingAvailability : S::None;
  if (support_ == ARSupport::Unsupported) return S::Unsupported;
  switch (state_) {
    case S::Unsupported: return S::CheckingAvailability;  // the phone's answer changed: ask again
    case S::None:
    case S::CheckingAvailability:
    case S::NeedsInstall:
    case S::Installing: return S::Ready;
    case S::Ready: return running_ ? S::SessionInitializing : S::Ready;
    case S::SessionInitializing:
    case S::SessionTracking:
      if (!running_) return S::Ready;
      return support_ == ARSupport::Tracking ? S::SessionTracking : S::SessionInitializing;
  }
  return state_;
}

void ARService::Step() {
  if (engine_ != nullptr) {
    // Without an engine there is no frame to compare, so each call advances the state.
    if (engine_->frameCount() == lastStepFrame_) return;
    lastStepFrame_ = engine_->frameCount();
  }
  // Stays set once a session has been asked to run, so stopping it does not undo the check.
  checkAsked_ = checkAsked_ || running_;
  const ARSessionState next = Next();
  // A session that merely stopped finds fresh_ false and keeps its pose and number. After Reset, a
  // pose delivered before this start belongs to the old frame of reference, so it is dropped.
  if (state_ == ARSessionState::Ready && next == ARSessionState::SessionInitializing && fresh_) {
    fresh_ = false;
    pose_.reset();
    ++sessionNumber_;
  }
  state_ = next;
}

}  // namespace lotus
