/*
 * Passes the component's lifecycle on to the current engine's ARService, which holds the session
 * state. Disabling only stops the session; destruction also resets it.
 */
#include "platform/device/ARSession.h"

#include "platform/device/ARService.h"

namespace lotus {

ARSessionState ARSession::state() { return ARService::Current().state(); }

void ARSession::Reset() { ARService::Current().Reset(); }

void ARSession::OnEnable() { ARService::Current().SetSessionRunning(true); }

void ARSession::OnDisable() { ARService::Current().SetSessionRunning(false); }

void ARSession::OnDestroy() {
  ARService& service = ARService::Current();
  service.SetSessionRunning(false);
  service.Reset();
}

}  // namespace lotus
