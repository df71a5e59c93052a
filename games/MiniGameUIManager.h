#pragma once
// The mini-game frame that the balloon, runner and parts games share: the UI manager on the game
// canvas, with the start panel, the countdown animation, the two-digit timer, the score text, the
// pause panel and the back event. A game's UI manager derives from it through
// Behaviour<GameUIManager, MiniGameUIManager>, names its manager in FindGame and reports its result in
// OnGameDone.
//
// Scene data the frame expects on the canvas object (see scenes/MiniGameCanvas.h, which builds it):
//   - an Animator whose controller has the triggers "startGame" and "endGame": "startGame" plays the
//     countdown animation, whose animation event "OnCountAnimationEnd" starts the game; "endGame"
//     plays the end panel, whose animation or button calls "OnGameDone";
//   - the texts "PanelGame/ImageTimer/Text1" and "PanelGame/ImageTimer/Text2" (both always show the
//     time left) and "PanelGame/ImageCaught/Text" (the score);
//   - a PanelPause somewhere below it, whose resume and back buttons reach this manager.
// The start, pause, resume and back buttons are bound to the operations of the same names.
//
// A new game on the frame (the runner game, say) needs four things:
//   1. its manager implements MiniGame next to its behaviour: CountStart makes the playfield, still;
//      GameStart starts its clock (a repeating one-second call, the first at once) and lets things
//      move; Pause and Resume stop and restart both; at time-up it calls SetTime(0) and TimeUp;
//   2. its UI manager derives through Behaviour<GameUI, MiniGameUIManager>, finds the manager in
//      FindGame and sends its end events in ReportGameDone (HostEvents has the ordered sequences);
//   3. its scene builds the canvas: scene::MiniGameCanvasObject, add the UI manager to it, then
//      scene::BuildMiniGameFrame, and binds the returned touch area's pointer events to the manager;
//   4. a derived UI that has a Start of its own calls MiniGameUIManager::Start first, and one with
//      operations of its own declares the frame's first (MiniGameUIManager::DeclareOperations).
#include <string>

#include "bridge/PanelPause.h"
#include "games/MiniGame.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace lotus {

class MiniGameUIManager : public Component {
 public:
  static constexpr const char* kTimerText1 = "PanelGame/ImageTimer/Text1";
  static constexpr const char* kTimerText2 = "PanelGame/ImageTimer/Text2";
  static constexpr const char* kScoreText = "PanelGame/ImageCaught/Text";
  // Optional: the end panel's copy of the score.
  static constexpr const char* kEndScoreText = "PanelEnd/Score";

  Ref<Animator> mAnimator;
  Ref<Text> _textTimer1;
  Ref<Text> _textTimer2;
  Ref<Text> _textScore;
  Ref<Text> _textEndScore;
  Ref<PanelPause> panelPause;

  // Finds the texts, the animator and the pause panel, and subscribes to the pause panel's buttons.
  void Start() override;

  void OnClickStartBtn();
  void OnCountAnimationEnd();
  void TimeUp();
  // Reports the result once; a second call (the end panel's button after its animation) is logged.
  void OnGameDone();
  void OnClickPauseBtn();
  void OnClickResumeBtn();
  void OnClickBackBtn();
  // "D2" in both timer texts: 29 shows "29", 5 shows "05".
  void SetTime(int time);
  // Plain decimal, in the score text and the end panel's.
  void SetScore(int score);

  const std::string& timerText() const;
  const std::string& scoreText() const;
  bool gameDone() const { return mGameDone; }

  static void DeclareOperations(OperationTable& ops);

 protected:
  // The game's manager, found afresh each time (null when the scene has none).
  virtual MiniGame* FindGame() = 0;
  // The game's own end report to the host.
  virtual void ReportGameDone() = 0;
  // Sets an animation trigger on the canvas, or logs that the scene data has no animator.
  void Trigger(const char* trigger);

 private:
  MiniGame* Game(const char* what);
  bool mGameDone = false;
};

}  // namespace lotus
