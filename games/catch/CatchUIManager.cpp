/*
 * Leads the player through one catch game: the start pop-up's button calls StartGame, the end of
 * the opening animation starts the clock, and at zero TimeUp brings the same pop-up back as the
 * end panel, whose button sends the result. isPanelStart_ tells the two uses of the panel apart,
 * and _isGameStart marks the time when throws count. Swipes go on to CatchSceneManager, which
 * reports catches back through SetTextCaught. A hint slides in when the player leaves the screen
 * alone for a while.
 */
#include "games/catch/CatchUIManager.h"

#include "games/catch/CatchSceneManager.h"
#include "games/catch/Tips.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/text/Json.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tracked/TouchDetect.h"

namespace lotus {

namespace {
std::string Localized(const char* key) { return Localization::Current().Text(key); }

// Gives null when the path or the component is missing, so callers check the result and a scene
// without that part still runs.
template <typename T>
T* ChildComponent(const SceneObject& root, std::string_view path) {
  SceneObject* child = root.FindChild(path);
  return child == nullptr ? nullptr : child->GetComponent<T>();
}
}  // namespace

std::string CatchUIManager::ReturnData::ToJson() const {
  // Assembled by hand, which fixes the member order. Kinds 3 and 7 caught 2 and 0 times give
  // {"flowerIds":"3,7", "catchCounts":"2,0"}; both values are strings, not arrays.
  return "{" + Json("flowerIds").dump() + ":" + Json(flowerIds).dump() + ", " + Json("catchCounts").dump() + ":" +
         Json(catchCounts).dump() + "}";
}

void CatchUIManager::Awake() {
  const SceneObject& self = gameObject();
  _textTimer = Ref<Text>(ChildComponent<Text>(self, "PanelGame/ImageTimer/Text"));
  _TCaught = Ref<SceneObject>(self.FindChild("PanelGame/ImageCaught"));
  _canvasGroupPopup = Ref<CanvasGroup>(ChildComponent<CanvasGroup>(self, "PanelStart"));
  popUpButton_ = Ref<Button>(ChildComponent<Button>(self, "PanelStart/ButtonStart"));
  _tips = Ref<Tips>(self.GetComponentInChildren<Tips>(true));
  mAnimator = Ref<Animator>(self.GetComponent<Animator>());
  mCatchSceneManager = Ref<CatchSceneManager>(engine().FindObjectOfType<CatchSceneManager>());
  // Must follow the lookups above, since it switches on the button found there.
  SetUpPopUp();
  TouchDetect::onSwipe().Add(*this, [this](float magnitude) { OnSwipe(magnitude); });
  TouchDetect::onMouseDown().Add(*this, [this] { OnMouseDown(); });
  TouchDetect::onMouseUp().Add(*this, [this] { OnMouseUp(); });
}

// The listeners registered in Awake capture this, so they must be gone before the object is.
void CatchUIManager::OnDestroy() { TouchDetect::RemoveListeners(*this); }

Text* CatchUIManager::PopUpText(const char* path) const { return ChildComponent<Text>(gameObject(), path); }

void CatchUIManager::SetUpPopUp() {
  // Makes the panel pressable again for its next use; isPanelStart_ selects the start or the end
  // texts.
  popUpUsable_ = true;
  if (Button* b = popUpButton_.Get()) b->interactable = true;
  if (Text* t = PopUpText("PanelStart/Text")) t->SetText(Localized(isPanelStart_ ? "CatchSceneStart" : "CatchSceneEnd"));
  if (Text* t = PopUpText("PanelStart/ButtonStart/Text"))
    t->SetText(Localized(isPanelStart_ ? "CatchSceneStartButton" : "CatchSceneEndButton"));
}

void CatchUIManager::SetUp(const CatchSceneData& catchSceneData) {
  _dictCaughtText.clear();
  _dictCaughtCount.clear();
  SceneObject* parent = _TCaught.Get();
  SceneObject* counter = PanelCaughtCount.Get();
  for (const FlowerData& kind : catchSceneData.listFlower) {
    if (parent != nullptr && counter != nullptr) {
      SceneObject* copy = engine().Instantiate(*counter, parent);
      copy->SetActive(true);
      if (Image* image = copy->GetComponentInChildren<Image>(true)) image->color = kind.flowerColor;
      _dictCaughtText[kind.flowerId] = Ref<Text>(copy->GetComponentInChildren<Text>(true));
    }
    // Counted even when the scene has no counter to show, so the result still covers each kind, in
    // the host's order.
    _dictCaughtCount.emplace_back(kind.flowerId, 0);
  }
}

void CatchUIManager::OnPopUpButtonClick() {
  // The flag makes a second press do nothing until SetUpPopUp runs again, even when there is no
  // button to disable.
  if (!popUpUsable_) return;
  popUpUsable_ = false;
  if (Button* b = popUpButton_.Get()) b->interactable = false;
  if (isPanelStart_) {
    StartGame();
    return;
  }
  if (CatchSceneManager* m = mCatchSceneManager.Get()) m->EndGame(Result().ToJson());
}

void CatchUIManager::StartGame() {
  isPanelStart_ = false;
  // Lotuses float and a ring is readied already during the opening animation, but throws are
  // refused until StartGameAnimFinished sets _isGameStart.
  if (CatchSceneManager* m = mCatchSceneManager.Get()) m->StartGame();
  if (Text* tips = ChildComponent<Text>(gameObject(), "PanelGame/ImageBottom/Text")) tips->SetText(Localized("CatchSceneTips"));
  if (Animator* a = mAnimator.Get()) a->SetTrigger("startGame");
}

void CatchUIManager::StartGameAnimFinished() {
  // The three tests turn away a call before the start button, during a running clock, and after a
  // game, when the count is no longer GAME_TIME.
  if (isPanelStart_ || _isGameStart || timeCount_ != GAME_TIME) return;  // once per game
  _isGameStart = true;
  timeCount_ = GAME_TIME;
  InvokeRepeating([this] { CountDown(); }, 0, 1);
  // Starts the wait for the hint as if a finger had just been lifted; it works only because
  // _isGameStart is set by now.
  OnMouseUp();
}

void CatchUIManager::CountDown() {
  if (!_isGameStart) _isGameStart = true;
  // Shown before it is lowered, so the first tick displays the full GAME_TIME and the last one
  // 00:00. The padding turns 9 into 00:09.
  if (Text* timer = _textTimer.Get()) timer->SetText(Cat("00:", timeCount_ <= 9 ? "0" : "", timeCount_));
  if (timeCount_ <= 0) {
    TimeUp();
    CancelInvoke();
  }
  // Also runs after the final tick, leaving -1, so the count cannot match GAME_TIME again.
  timeCount_ -= 1;
}

void CatchUIManager::TimeUp() {
  // Cleared first, so that touches no longer restart the hint and the scene manager refuses
  // further throws.
  _isGameStart = false;
  // The hint would ask for throws that no longer count.
  StopSequence(_waitforSecondToSlideIn);
  if (Tips* t = _tips.Get()) t->SlideOut();
  // isPanelStart_ has been false since StartGame, so this shows the end texts.
  SetUpPopUp();
  if (Animator* a = mAnimator.Get()) a->SetTrigger("endGame");
}

void CatchUIManager::OnSwipe(float magnitude) {
  if (CatchSceneManager* m = mCatchSceneManager.Get()) m->ThrowTorus(magnitude);
}

void CatchUIManager::OnMouseDown() {
  if (!_isGameStart) return;
  StopSequence(_waitforSecondToSlideIn);
  _isMouseDown = true;
  if (Tips* t = _tips.Get()) t->SlideOut();
}

void CatchUIManager::OnMouseUp() {
  if (!_isGameStart) return;
  _isMouseDown = false;
  // Any earlier wait is stopped first, so at most one is pending and the delay counts from the
  // latest release.
  StopSequence(_waitforSecondToSlideIn);
  _waitforSecondToSlideIn = StartSequence(WaitToShowTips());
}

Sequence CatchUIManager::WaitToShowTips() {
  co_await seconds(_showTipTime);
  // Checked after the wait, because a finger may have gone down in the meantime.
  if (!_isMouseDown)
    if (Tips* t = _tips.Get()) t->SlideIn();
}

void CatchUIManager::SetTextCaught(std::int32_t lotusId) {
  for (auto& [id, count] : _dictCaughtCount) {
    if (id != lotusId) continue;
    count += 1;
    // The text can be missing for a kind without a counter; its count has gone up all the same.
    if (Text* t = _dictCaughtText[id].Get()) t->SetText(Cat("x", count));
    return;
  }
  Log::Warning(Cat("catch game: no counter for flower ", lotusId));
}

CatchUIManager::ReturnData CatchUIManager::Result() const {
  ReturnData data;
  // Both lists are built in one pass, so the nth count belongs to the nth id. With no kinds, both
  // stay empty.
  for (std::size_t i = 0; i < _dictCaughtCount.size(); ++i) {
    const char* comma = i == 0 ? "" : ",";
    data.flowerIds += comma + std::to_string(_dictCaughtCount[i].first);
    data.catchCounts += comma + std::to_string(_dictCaughtCount[i].second);
  }
  return data;
}

void CatchUIManager::DeclareOperations(OperationTable& ops) {
  ops.Add("OnPopUpButtonClick", &CatchUIManager::OnPopUpButtonClick);
  ops.Add("StartGameAnimFinished", &CatchUIManager::StartGameAnimFinished);
  ops.Add("CountDown", &CatchUIManager::CountDown);
  ops.Add("TimeUp", &CatchUIManager::TimeUp);
  ops.Add("OnSwipe", &CatchUIManager::OnSwipe);
  ops.Add("OnMouseDown", &CatchUIManager::OnMouseDown);
  ops.Add("OnMouseUp", &CatchUIManager::OnMouseUp);
  ops.Add("SetTextCaught", &CatchUIManager::SetTextCaught);
}

void CatchUIManager::DeclareFields(FieldTable& fields) { fields.Add("popUpButton", &CatchUIManager::popUpButton_); }

}  // namespace lotus
