/*
 * Shows one instruction at a time as icon, text, bar tint and pop-up. SetNaviText drops numbers
 * out of range and repeats, stores a new one in mNaviType and then updates the widgets, skipping
 * those not assigned. ClosePopUp runs beside it as a timer, and disabling the component sends 0
 * down the same path, so the next instruction counts as new again.
 */
#include "navigation/ARNaviInterfaceController.h"

#include "navigation/LabelWidgets.h"
#include "navigation/WorldManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace lotus {

namespace {

// Indexed directly by instruction type, as naviIcons is, so both must keep the order of the
// numbers.
constexpr const char* kTexts[6] = {"", "向前走", "向左轉", "向右轉", "調頭", "到達了！"};
constexpr Color kTurnTint{0.749f, 0.62f, 0.459f, 0.8f};
constexpr Color kArrivedTint{0.871f, 0.733f, 0.176f, 0.8f};

// Straight on (1) counts too: these are the types that raise the pop-up.
bool IsTurn(int type) { return type >= 1 && type <= 4; }

}  // namespace

void ARNaviInterfaceController::DeclareOperations(OperationTable& ops) {
  ops.Add("SetNaviText", &ARNaviInterfaceController::SetNaviText);
  ops.Add("OnClickStopButton", &ARNaviInterfaceController::OnClickStopButton);
}

void ARNaviInterfaceController::ShowIcon(RawImage* icon, int type) const {
  if (icon == nullptr) return;
  icon->texture = naviIcons[static_cast<std::size_t>(type)];
  // An empty entry must not show as a white square.
  icon->color = icon->texture ? Color::White() : Color{1, 1, 1, 0};
}

void ARNaviInterfaceController::SetNaviText(int type) {
  if (type < 0 || type > 5) {
    Log::Warning(Cat("navigation panel: no instruction of type ", type));
    return;
  }
  // The caller repeats itself every frame; without this return the timer below would restart each
  // time and the pop-up would never close.
  if (type == mNaviType) return;
  mNaviType = type;
  ShowIcon(naviImage1.Get(), type);
  ShowIcon(naviImage2.Get(), type);
  SceneObject* popUp = naviPanel.Get();
  if (IsTurn(type)) {
    if (popUp != nullptr && !popUp->activeSelf()) popUp->SetActive(true);
    // Ends the previous instruction's timer. If 2 comes at 0 s and 3 at 4 s, the pop-up stays
    // until 9 s instead of closing at 5 s.
    StopAllSequences();
    StartSequence(ClosePopUp());
  } else if (popUp != nullptr && popUp->activeSelf()) {
    popUp->SetActive(false);
  }
  Image* bar = topBarImage.Get();
  if (bar != nullptr) bar->color = kTurnTint;
  Text* top = naviText1.Get();
  if (type == 0) {
    if (top != nullptr) top->SetText("");
  } else if (IsTurn(type)) {
    if (top != nullptr) top->SetText(kTexts[type]);
    if (Text* big = naviText2.Get()) big->SetText(kTexts[type]);
  } else {
    if (bar != nullptr) bar->color = kArrivedTint;
    if (top != nullptr) top->SetText(kTexts[5]);
  }
}

Sequence ARNaviInterfaceController::ClosePopUp() {
  co_await seconds(kPopUpSeconds);
  if (SceneObject* popUp = naviPanel.Get()) popUp->SetActive(false);
}

void ARNaviInterfaceController::OnClickStopButton() {
  if (WorldManager* world = manager.Get()) world->StopNavi();
  // With the timer stopped, nothing closes the pop-up shown next until a new turn instruction
  // starts another.
  StopAllSequences();
  // Shown again so the next navigation starts with the pop-up up until its first turn times out.
  if (SceneObject* popUp = naviPanel.Get()) popUp->SetActive(true);
}

void ARNaviInterfaceController::OnDisable() { SetNaviText(0); }

std::vector<PanelLine> ARNaviInterfaceController::PanelContents() const {
  auto line = [](const char* name, const Ref<Text>& t) {
    return PanelLine{name, t && t->gameObject().activeInHierarchy(), LabelText(t)};
  };
  SceneObject* popUp = naviPanel.Get();
  return {{"mNaviType", true, std::to_string(mNaviType)}, line("naviText1", naviText1), line("naviText2", naviText2),
          {"naviPanel", popUp != nullptr && popUp->activeInHierarchy(), ""}};
}

}  // namespace lotus
