/*
 * Drives the pause panel's animator and passes button clicks on to the listeners. Resume starts
 * the hiding before it calls them.
 */
#include "bridge/PanelPause.h"

#include "platform/core/Log.h"

namespace lotus {

void PanelPause::Show() { SetShown(true, "Show"); }

void PanelPause::OnClickResumeButton() {
  SetShown(false, "OnClickResumeButton");
  onClickResumeButtonDelegate.Invoke();
}

void PanelPause::OnClickBackButton() { onClickBackButtonDelegate.Invoke(); }

void PanelPause::SetShown(bool shown, const char* what) {
  Animator* animator = mAnimator.Get();
  if (animator == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": ", what, ": mAnimator is missing from the scene data; the panel does not move"));
    return;
  }
  // The two parameters are always set as opposites, so the animator never sees both true after a
  // call; Show gives show=true, hide=false.
  animator->SetBool("show", shown);
  animator->SetBool("hide", !shown);
}

void PanelPause::DeclareOperations(OperationTable& ops) {
  ops.Add("Show", &PanelPause::Show);
  ops.Add("OnClickResumeButton", &PanelPause::OnClickResumeButton);
  ops.Add("OnClickBackButton", &PanelPause::OnClickBackButton);
}

}  // namespace lotus
