/*
 * Turns a session state into its enumerator's name.
 */
#include "platform/device/ARSessionState.h"

namespace lotus {

const char* ToString(ARSessionState state) {
  switch (state) {
    case ARSessionState::None: return "None";
    case ARSessionState::Unsupported: return "Unsupported";
    case ARSessionState::CheckingAvailability: return "CheckingAvailability";
    case ARSessionState::NeedsInstall: return "NeedsInstall";
    case ARSessionState::Installing: return "Installing";
    case ARSessionState::Ready: return "Ready";
    case ARSessionState::SessionInitializing: return "SessionInitializing";
    case ARSessionState::SessionTracking: return "SessionTracking";
  }
  // Reached only by a value outside the enumeration; leaving out a default lets compilers warn
  // when a state lacks its case.
  return "None";
}

}  // namespace lotus
