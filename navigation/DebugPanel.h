#pragma once
// A developer's panel for trying walking navigation without walking: keys move a fake position and
// turn the view, a button teleports to the configured test location and back, others switch the
// heading source, show the route's lines and trigger arrival. Hidden behind a toggle that the host
// shows or hides with "NaviDebug".
#include <optional>

#include "bridge/HostCommandTargets.h"
#include "platform/engine/Engine.h"

namespace lotus {

class Text;

class DebugPanel : public Behaviour<DebugPanel>, public NaviDebugTarget {
 public:
  static constexpr double kStepDegrees = 0.00001;  // per frame a key is held
  static constexpr float kTurnDegreesPerSecond = 180;

  static DebugPanel* mSingleton();

  Ref<SceneObject> toggle;
  Ref<SceneObject> panel;
  Ref<Text> button1Text;
  Ref<Text> button2Text;
  Ref<Text> button3Text;
  bool isLine = false;
  bool isFake = false;
  bool isDisableBlockLongD = false;

  void GoToLumora();
  void BlockFarPOI();
  void UseAppHeading();
  void ToggleLine();
  void ArriveButton();
  void TogglePanel(bool on);
  void SetToggleVisible(std::optional<bool> visible) override;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  struct Statics {
    Ref<DebugPanel> singleton;
  };
  void MoveByKeys();
  void TurnByKeys();
  // The heading button names the source its next press switches to. Which camera driver turns the
  // view is known only once the AR check has run, so the label follows it while the panel is open.
  std::optional<bool> AppHeadingInUse();
  void ShowHeadingLabel();
};

// The heading button's label for the source now in use.
const char* HeadingButtonLabel(bool appHeadingInUse);

}  // namespace lotus
