/*
 * Presses the buttons of a pause panel and checks both its animator flags and the moment at which
 * listeners hear of the press. A small listener component notes each call together with the flags
 * set at that instant, which makes the order of flag change and notification visible. The second
 * test takes away first the listeners and then the animator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/PanelPause.h"
#include "services/ServiceFixture.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// What the game's UI does with the panel: it records the calls and what the panel showed meanwhile.
struct GameUI : Behaviour<GameUI> {
  Ref<PanelPause> panel;
  std::vector<std::string> calls;

  // The panel must be assigned before the first frame, because the listeners are attached here and
  // not when the component is made.
  void Start() override {
    panel->onClickResumeButtonDelegate.Add(*this, [this] { calls.push_back("resume " + Shown()); });
    panel->onClickBackButtonDelegate.Add(*this, [this] { calls.push_back("back " + Shown()); });
  }
  // Joins the names of the flags that are set: "show" or "hide" means exactly that one, an empty
  // text neither, and "showhide" both.
  std::string Shown() const {
    Animator* a = panel->mAnimator.Get();
    return std::string(a->GetBool("show") ? "show" : "") + (a->GetBool("hide") ? "hide" : "");
  }
};

class PanelPauseTest : public test::ServiceFixture {
 protected:
  void SetUp() override {
    SceneObject* object = engine.CreateObject("PanelPause");
    auto controller = std::make_shared<AnimatorController>();
    controller->AddBool("show");
    controller->AddBool("hide");
    controller->AddState("Hidden", AnimationClip{});
    animator = object->AddComponent<Animator>();
    animator->controller = controller;
    panel = object->AddComponent<PanelPause>();
    panel->mAnimator = Ref<Animator>(animator);
  }

  Animator* animator = nullptr;
  PanelPause* panel = nullptr;
};

TEST_F(PanelPauseTest, BackLeavesThePanelShownAndResumeHidesItBeforeItsListener) {
  auto* ui = Make<GameUI>("Canvas");
  ui->panel = Ref<PanelPause>(panel);
  Frames(1);
  panel->Show();
  EXPECT_TRUE(animator->GetBool("show"));
  EXPECT_FALSE(animator->GetBool("hide"));

  ASSERT_TRUE(panel->CallOperation("OnClickBackButton", ""));
  EXPECT_EQ(ui->calls, std::vector<std::string>{"back show"});
  Frames(1);
  EXPECT_TRUE(animator->GetBool("show"));

  ASSERT_TRUE(panel->CallOperation("OnClickResumeButton", ""));
  // The entry reads "resume hide", not "resume show", so the flags have changed over before the
  // resume listeners are called.
  EXPECT_EQ(ui->calls, (std::vector<std::string>{"back show", "resume hide"}));
  ASSERT_TRUE(panel->CallOperation("Show", ""));
  EXPECT_EQ(ui->Shown(), "show");
}

TEST_F(PanelPauseTest, EmptyListsDoNothingAndAMissingAnimatorIsLoggedButResumeStillResumes) {
  test::LogCapture log;
  panel->OnClickBackButton();
  panel->OnClickResumeButton();
  EXPECT_TRUE(log.lines().empty());

  int resumed = 0;
  panel->onClickResumeButtonDelegate.Add([&] { ++resumed; });
  // This clears only the panel's reference. The animator component still exists, so the last check
  // can read its flag and see that Show left it alone.
  panel->mAnimator = Ref<Animator>();
  panel->Show();
  panel->OnClickResumeButton();
  EXPECT_TRUE(log.Contains("PanelPause on \"PanelPause\": Show: mAnimator is missing"));
  EXPECT_TRUE(log.Contains("OnClickResumeButton: mAnimator is missing"));
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(animator->GetBool("show"));
}

}  // namespace
}  // namespace lotus
