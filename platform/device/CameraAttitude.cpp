#include "platform/device/CameraAttitude.h"

namespace lotus {
namespace {

// A half turn about z, which is its own inverse as a rotation.
constexpr Quaternion kHalfTurnAboutForward{0.0f, 0.0f, 1.0f, 0.0f};

Quaternion WorldTurn() { return Quaternion::Euler(90.0f, 180.0f, 0.0f); }

}  // namespace

Quaternion CameraRotationFromAttitude(const Quaternion& attitude) {
  return (WorldTurn() * (attitude * kHalfTurnAboutForward)).Normalized();
}

Quaternion AttitudeFromCameraRotation(const Quaternion& cameraRotation) {
  return (Inverse(WorldTurn()) * cameraRotation * Inverse(kHalfTurnAboutForward)).Normalized();
}

}  // namespace lotus
