/*
 * Passes button and animation events on to the game's manager and shows the time and score the
 * manager reports. Start looks up the texts, animator and pause panel once and keeps them as Refs;
 * the other methods check a Ref on each use and go on without its target. The game manager is
 * instead asked for again at each event. Events come in through the operations declared by name at
 * the end, or through the pause panel's delegates subscribed in Start.
 */
#include "games/MiniGameUIManager.h"

#include "bridge/HostEvents.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"

namespace lotus {

namespace {

// A missing object and an object without a Text end alike: one warning and an empty Ref, which
// Show then skips.
Ref<Text> TextAt(SceneObject& canvas, const char* path) {
  SceneObject* object = canvas.FindChild(path);
  Text* text = object != nullptr ? object->GetComponent<Text>() : nullptr;
  if (text == nullptr) Log::Warning(Cat("mini-game UI: the canvas \"", canvas.name(), "\" has no text at ", path));
  return Ref<Text>(text);
}

void Show(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->SetText(value);
}

}  // namespace

void MiniGameUIManager::Start() {
  SceneObject& canvas = gameObject();
  _textTimer1 = TextAt(canvas, kTimerText1);
  _textTimer2 = TextAt(canvas, kTimerText2);
  _textScore = TextAt(canvas, kScoreText);
  // Looked up without TextAt because this text is optional and its absence should not be logged.
  if (SceneObject* end = canvas.FindChild(kEndScoreText)) _textEndScore = Ref<Text>(end->GetComponent<Text>());
  mAnimator = Ref<Animator>(canvas.GetComponent<Animator>());
  panelPause = Ref<PanelPause>(canvas.GetComponentInChildren<PanelPause>(true));
  if (PanelPause* pause = panelPause.Get()) {
    pause->onClickBackButtonDelegate.Add(*this, [this] { OnClickBackBtn(); });
    pause->onClickResumeButtonDelegate.Add(*this, [this] { OnClickResumeBtn(); });
  } else {
    Log::Warning(Cat(Engine::Describe(this), ": no PanelPause below the canvas; pausing shows nothing"));
  }
}

MiniGame* MiniGameUIManager::Game(const char* what) {
  MiniGame* game = FindGame();
  if (game == nullptr) Log::Warning(Cat(Engine::Describe(this), ": ", what, ": the scene has no game manager"));
  return game;
}

void MiniGameUIManager::Trigger(const char* trigger) {
  if (Animator* animator = mAnimator.Get()) animator->SetTrigger(trigger);
  else Log::Warning(Cat(Engine::Describe(this), ": no animator on the canvas for \"", trigger, "\""));
}

// The playfield is made before the countdown is triggered. Without a manager the countdown is
// still triggered.
void MiniGameUIManager::OnClickStartBtn() {
  if (MiniGame* game = Game("OnClickStartBtn")) game->CountStart();
  Trigger("startGame");
}

void MiniGameUIManager::OnCountAnimationEnd() {
  if (MiniGame* game = Game("OnCountAnimationEnd")) game->GameStart();
}

void MiniGameUIManager::TimeUp() { Trigger("endGame"); }

void MiniGameUIManager::OnGameDone() {
  if (mGameDone) {
    Log::Info(Cat(Engine::Describe(this), ": OnGameDone again; the result was reported already"));
    return;
  }
  // Set before the report goes out, so a call that comes back here during ReportGameDone is only
  // logged. Nothing in this file clears it: one manager component reports one result.
  mGameDone = true;
  ReportGameDone();
}

void MiniGameUIManager::OnClickPauseBtn() {
  if (MiniGame* game = Game("OnClickPauseBtn")) game->Pause();
  if (PanelPause* pause = panelPause.Get()) pause->Show();
}

void MiniGameUIManager::OnClickResumeBtn() {
  if (MiniGame* game = Game("OnClickResumeBtn")) game->Resume();
}

// Only tells the host; the game's state and mGameDone stay as they are.
void MiniGameUIManager::OnClickBackBtn() { HostEvents::Send(HostEvent::OnClickBackBtn); }

void MiniGameUIManager::SetTime(int time) {
  const std::string text = D2(time);
  Show(_textTimer1, text);
  Show(_textTimer2, text);
}

void MiniGameUIManager::SetScore(int score) {
  const std::string text = FormatInt(score);
  Show(_textScore, text);
  // The end panel's copy is written with every score, so it is already current when that panel
  // appears.
  Show(_textEndScore, text);
}

const std::string& MiniGameUIManager::timerText() const {
  // Static because the function returns a reference: a local string would be gone before the
  // caller could read it.
  static const std::string kNone;
  const Text* t = _textTimer1.Get();
  return t != nullptr ? t->text() : kNone;
}

const std::string& MiniGameUIManager::scoreText() const {
  static const std::string kNone;
  const Text* t = _textScore.Get();
  return t != nullptr ? t->text() : kNone;
}

void MiniGameUIManager::DeclareOperations(OperationTable& ops) {
  // Scene bindings and animation events find these by the string, so a renamed operation needs the
  // scene data changed with it.
  ops.Add("OnClickStartBtn", &MiniGameUIManager::OnClickStartBtn);
  ops.Add("OnCountAnimationEnd", &MiniGameUIManager::OnCountAnimationEnd);
  ops.Add("TimeUp", &MiniGameUIManager::TimeUp);
  ops.Add("OnGameDone", &MiniGameUIManager::OnGameDone);
  ops.Add("OnClickPauseBtn", &MiniGameUIManager::OnClickPauseBtn);
  ops.Add("OnClickResumeBtn", &MiniGameUIManager::OnClickResumeBtn);
  ops.Add("OnClickBackBtn", &MiniGameUIManager::OnClickBackBtn);
  ops.Add("SetTime", &MiniGameUIManager::SetTime);
  ops.Add("SetScore", &MiniGameUIManager::SetScore);
}

}  // namespace lotus
