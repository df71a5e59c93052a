#pragma once
// Turns the camera by the gyroscope, for scenes without the AR session that need the heading: pitch and
// roll come from the gyroscope and, with useHeading on, the yaw moves a quarter of the way to the
// heading each frame, whatever yaw the gyroscope produced.
#include "bridge/APIBridge.h"
#include "platform/engine/Engine.h"

namespace lotus {

class GyroHeadingCamera : public Behaviour<GyroHeadingCamera> {
 public:
  // An angle above 180 loses 360 and one below -180 gains 360, once only: 540 gives 180.
  static float ClampAngle(float angle);

  bool useAppHeading() const { return mUseAppHeading; }
  void SetUseAppHeading(bool use) { mUseAppHeading = use; }
  bool useHeading() const { return mUseHeading; }
  void SetUseHeading(bool use) { mUseHeading = use; }
  float lastY() const { return mLastY; }

  void Start() override;
  void Update() override;

 private:
  static constexpr float kNoPreviousYaw = 1000;
  static constexpr float kFollowFactor = 0.25f;

  bool mUseAppHeading = true;
  bool mUseHeading = false;
  float mLastY = kNoPreviousYaw;
  float mHeading = 0;
  Ref<APIBridge> mAPI;
};

}  // namespace lotus
