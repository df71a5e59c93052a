#pragma once
// The mini-games' pause panel. The game pauses itself and calls Show; the panel's resume and back
// buttons call "OnClickResumeButton" and "OnClickBackButton" by name. Resume hides the panel, then calls
// the resume listeners; back leaves the panel shown and calls the back listeners (the games send
// "OnClickBackBtn" to the host from theirs).
#include <functional>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"

namespace lotus {

class PanelPause : public Behaviour<PanelPause> {
 public:
  using OnClickResumeButtonDelegate = std::function<void()>;
  using OnClickBackButtonDelegate = std::function<void()>;

  // Plays the panel's animations through its bool parameters "show" and "hide".
  Ref<Animator> mAnimator;
  Event<> onClickResumeButtonDelegate;
  Event<> onClickBackButtonDelegate;

  // Without an animator the panel cannot move: that is logged, and resume still calls its listeners so
  // that the game does not stay paused.
  void Show();
  void OnClickResumeButton();
  void OnClickBackButton();

  static void DeclareOperations(OperationTable& ops);

 private:
  void SetShown(bool shown, const char* what);
};

}  // namespace lotus
