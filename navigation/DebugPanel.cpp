/*
 * Turns key presses and button operations into changes on the location source, the world, the
 * camera drivers, the route lines and the guide. Update handles the keys whether or not the panel
 * is open, and refreshes the heading label only while it shows. The targets are looked up when
 * needed, and a missing one is skipped. The registered instance is kept per engine, set in Start
 * and cleared in OnDestroy.
 */
#include "navigation/DebugPanel.h"

#include "ar/ARCameraDriver.h"
#include "ar/GyroHeadingCamera.h"
#include "navigation/GPSManager.h"
#include "navigation/LabelWidgets.h"
#include "navigation/NavigationGuide.h"
#include "navigation/NavigationSettings.h"
#include "navigation/PathCalculator.h"
#include "navigation/WorldManager.h"
#include "platform/core/Log.h"
#include "platform/device/Keyboard.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace lotus {

DebugPanel* DebugPanel::mSingleton() { return Engine::Current().Service<Statics>().singleton.Get(); }

void DebugPanel::DeclareOperations(OperationTable& ops) {
  ops.Add("GoToLumora", &DebugPanel::GoToLumora);
  ops.Add("BlockFarPOI", &DebugPanel::BlockFarPOI);
  ops.Add("UseAppHeading", &DebugPanel::UseAppHeading);
  ops.Add("ToggleLine", &DebugPanel::ToggleLine);
  ops.Add("ArriveButton", &DebugPanel::ArriveButton);
  ops.Add("TogglePanel", &DebugPanel::TogglePanel);
}

void DebugPanel::Start() { engine().Service<Statics>().singleton = Ref<DebugPanel>(this); }

void DebugPanel::OnDestroy() {
  Ref<DebugPanel>& singleton = engine().Service<Statics>().singleton;
  // Clears the entry only if it is still this panel, so a newer panel that registered in the
  // meantime stays reachable.
  if (singleton.Get() == this) singleton = nullptr;
}

void DebugPanel::SetToggleVisible(std::optional<bool> visible) {
  SceneObject* t = toggle.Get();
  if (t == nullptr) return;
  // No value means flip: a shown toggle is hidden and a hidden one shown.
  t->SetActive(visible.value_or(!t->activeSelf()));
}

void DebugPanel::TogglePanel(bool on) {
  if (SceneObject* p = panel.Get()) p->SetActive(on);
  if (on) ShowHeadingLabel();
}

const char* HeadingButtonLabel(bool appHeadingInUse) {
  return appHeadingInUse ? "Use Device Compass" : "Use App Heading";
}

void DebugPanel::Update() {
  if (SceneObject* p = panel.Get(); p != nullptr && p->activeInHierarchy()) ShowHeadingLabel();
  const Keyboard& keys = Keyboard::Current();
  if (keys.GetKeyDown("R")) GoToLumora();
  TurnByKeys();
  MoveByKeys();
}

// The camera drivers set the camera's own rotation every frame, so the turn goes to the rig it
// stands on (the camera itself when it has none).
void DebugPanel::TurnByKeys() {
  const Keyboard& keys = Keyboard::Current();
  float degrees = 0;
  // Scaled by frame time, so the speed does not depend on frame rate: at 60 frames a second each
  // frame turns 3 degrees. Q and E held together cancel out.
  if (keys.GetKey("Q")) degrees -= kTurnDegreesPerSecond * Time::deltaTime();
  if (keys.GetKey("E")) degrees += kTurnDegreesPerSecond * Time::deltaTime();
  if (degrees == 0) return;
  Camera* camera = Camera::main();
  if (camera == nullptr) return;
  Transform& turned = camera->transform().parent() != nullptr ? *camera->transform().parent() : camera->transform();
  // Multiplying from the left turns about the world's vertical axis, so a tilted camera or rig
  // keeps its tilt.
  turned.SetRotation(Quaternion::AngleAxis(degrees, Vector3::Up()) * turned.rotation());
}

void DebugPanel::MoveByKeys() {
  GPSManager* gps = GPSManager::GetSingleton();
  if (gps == nullptr) return;
  const Keyboard& keys = Keyboard::Current();
  // A fixed step per frame, not scaled by time: 60 frames add 0.0006 degrees of latitude. W wins
  // over S, and A over D, while one key of each pair can act together for a diagonal. The steps
  // show in the position only while it is faked.
  if (keys.GetKey("W")) gps->UpdateFakeGPS(2, kStepDegrees);
  else if (keys.GetKey("S")) gps->UpdateFakeGPS(2, -kStepDegrees);
  if (keys.GetKey("A")) gps->UpdateFakeGPS(3, kStepDegrees);
  else if (keys.GetKey("D")) gps->UpdateFakeGPS(3, -kStepDegrees);
}

void DebugPanel::GoToLumora() {
  GPSManager* gps = GPSManager::GetSingleton();
  if (gps == nullptr) {
    Log::Warning("debug panel: the scene has no location source to fake");
    return;
  }
  // isFake still holds the state before this press, so true means going back to the device's
  // position; it flips at the very end.
  if (isFake) {
    gps->StopFakeGPS();
    SetLabelText(button1Text, "Go To Lumora");
  } else {
    NavigationSettings& settings = NavigationSettings::Current();
    gps->FakeGPS(settings.testLat(), settings.testLon());
    SetLabelText(button1Text, "Back");
  }
  gps->Update();
  // Comes after the position switch, so that the reload finds the new coordinates in place.
  if (WorldManager* world = WorldManager::Find()) world->ReloadWorld();
  isFake = !isFake;
}

void DebugPanel::BlockFarPOI() {
  WorldManager* world = WorldManager::Find();
  if (world != nullptr) world->debug_hideFarPOI = !isDisableBlockLongD;
  SetLabelText(button2Text, isDisableBlockLongD ? "Disable Block Far POI" : "Block Far POI");
  isDisableBlockLongD = !isDisableBlockLongD;
}

// Without the AR session the gyroscope camera turns the view (the session's driver stays disabled
// beside it), so it is the one that counts when both are there.
std::optional<bool> DebugPanel::AppHeadingInUse() {
  if (auto* gyro = engine().FindObjectOfType<GyroHeadingCamera>()) return gyro->useAppHeading();
  if (auto* driver = engine().FindObjectOfType<ARCameraDriver>()) return driver->useAppHeading;
  return std::nullopt;
}

void DebugPanel::ShowHeadingLabel() {
  if (std::optional<bool> inUse = AppHeadingInUse()) SetLabelText(button3Text, HeadingButtonLabel(*inUse));
}

void DebugPanel::UseAppHeading() {
  // Each driver flips its own flag, so the two keep step only if they started out equal.
  if (auto* driver = engine().FindObjectOfType<ARCameraDriver>()) driver->useAppHeading = !driver->useAppHeading;
  if (auto* gyro = engine().FindObjectOfType<GyroHeadingCamera>()) gyro->SetUseAppHeading(!gyro->useAppHeading());
  ShowHeadingLabel();
}

void DebugPanel::ToggleLine() {
  isLine = !isLine;
  // The flag flips even when there is no path object, so it counts presses rather than reporting
  // what is drawn.
  if (auto* path = engine().FindObjectOfType<PathCalculator>()) path->SetLineEnable(isLine);
}

void DebugPanel::ArriveButton() {
  // The cast yields null both when no guide is found and when the object found does not implement
  // NavigationGuide.
  if (auto* guide = dynamic_cast<NavigationGuide*>(FindNavigationGuide(engine()))) guide->Win();
  else Log::Info("debug panel: no guide character to arrive");
}

}  // namespace lotus
