#pragma once
// The AR session component of an AR scene. While it is enabled the phone's AR session runs; the scene
// data holds it disabled, and the scene's AR availability check enables it on phones that may do AR.
// Going away ends the session, so the next scene's session starts in a frame of its own.
#include "platform/device/ARSessionState.h"
#include "platform/engine/Engine.h"

namespace lotus {

class ARSession : public Behaviour<ARSession> {
 public:
  static ARSessionState state();

  // Starts the session again from where the phone is now.
  void Reset();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace lotus
