#pragma once
// Where the phone's AR session stands, with the AR framework's own values: scene code compares them
// by order ("below CheckingAvailability means the session cannot be used").
#include <string>

namespace lotus {

enum class ARSessionState {
  None = 0,
  Unsupported = 1,
  CheckingAvailability = 2,
  NeedsInstall = 3,
  Installing = 4,
  Ready = 5,
  SessionInitializing = 6,
  SessionTracking = 7,
};

const char* ToString(ARSessionState state);

}  // namespace lotus
