/*
 * Checks when an animator leaves one state for another: by conditions, by exit time, by triggers,
 * from any state, or by a direct Play. The tests mostly start from TwoStates, add the transitions
 * in question, set parameters between calls to Frames and read the current state's name. Frame
 * counts matter throughout, since a transition is decided once the frame's time has been added,
 * and a state entered that way shows time 0 until the following frame.
 */
#include <gtest/gtest.h>

#include "animation/AnimatorFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

class AnimatorTransitionTest : public AnimatorFixture {
 protected:
  // States A (looping, 1 s) and B, with the parameters every case may test.
  std::shared_ptr<AnimatorController> TwoStates() {
    // "A" is added first and is where the tests begin. The event at 0 in "B" lets the journal show
    // the frame in which "B" is really entered.
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("b");
    c->AddTrigger("t");
    c->AddInt("i");
    c->AddFloat("f");
    c->AddState("A", Clip(1, true));
    c->AddState("B", Clip(1, true, {{0.0f, "Start"}}));
    return c;
  }
};

TEST_F(AnimatorTransitionTest, EachConditionKindDecidesTheSwitch) {
  struct Case {
    const char* why;
    AnimatorCondition condition;
    std::function<void(Animator&)> set;
    bool switches;
  };
  // The modes that can apply to each kind appear with a value that passes and one that fails.
  // Greater and Less are strict, so 2 against 2 and 0.5 against 0.5 do not switch. A Bool starts
  // false, which is why "bool false, unset" switches without being touched.
  const Case cases[] = {
      {"bool true, set", {"b", ConditionMode::IsTrue}, [](Animator& a) { a.SetBool("b", true); }, true},
      {"bool true, unset", {"b", ConditionMode::IsTrue}, [](Animator&) {}, false},
      {"bool false, unset", {"b", ConditionMode::IsFalse}, [](Animator&) {}, true},
      {"bool false, set", {"b", ConditionMode::IsFalse}, [](Animator& a) { a.SetBool("b", true); }, false},
      {"trigger, set", {"t", ConditionMode::IsSet}, [](Animator& a) { a.SetTrigger("t"); }, true},
      {"trigger, set and reset", {"t", ConditionMode::IsSet},
       [](Animator& a) { a.SetTrigger("t"); a.ResetTrigger("t"); }, false},
      {"int equals 2, is 2", {"i", ConditionMode::Equals, 2}, [](Animator& a) { a.SetInteger("i", 2); }, true},
      {"int equals 2, is 3", {"i", ConditionMode::Equals, 2}, [](Animator& a) { a.SetInteger("i", 3); }, false},
      {"int not 2, is 3", {"i", ConditionMode::NotEqual, 2}, [](Animator& a) { a.SetInteger("i", 3); }, true},
      {"int not 2, is 2", {"i", ConditionMode::NotEqual, 2}, [](Animator& a) { a.SetInteger("i", 2); }, false},
      {"int over 2, is 3", {"i", ConditionMode::Greater, 2}, [](Animator& a) { a.SetInteger("i", 3); }, true},
      {"int over 2, is 2", {"i", ConditionMode::Greater, 2}, [](Animator& a) { a.SetInteger("i", 2); }, false},
      {"int under 2, is 1", {"i", ConditionMode::Less, 2}, [](Animator& a) { a.SetInteger("i", 1); }, true},
      {"int under 2, is 2", {"i", ConditionMode::Less, 2}, [](Animator& a) { a.SetInteger("i", 2); }, false},
      {"float over .5, is .6", {"f", ConditionMode::Greater, 0.5f}, [](Animator& a) { a.SetFloat("f", 0.6f); }, true},
      {"float over .5, is .5", {"f", ConditionMode::Greater, 0.5f}, [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {"float under .5, is .4", {"f", ConditionMode::Less, 0.5f}, [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
      {"float under .5, is .5", {"f", ConditionMode::Less, 0.5f}, [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
  };
  for (const Case& k : cases) {
    // A new controller for each row keeps the transitions of earlier rows from deciding this one.
    auto c = TwoStates();
    ASSERT_TRUE(c->AddTransition({"A", "B", {k.condition}})) << k.why;
    Animator* a = Make(c);
    k.set(*a);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), k.switches ? "B" : "A") << k.why;
  }
}

TEST_F(AnimatorTransitionTest, AllConditionsMustHold) {
  auto c = TwoStates();
  c->AddTransition({"A", "B", {{"b", ConditionMode::IsTrue}, {"i", ConditionMode::Equals, 1}}});
  Animator* a = Make(c);
  // Only the first of the two conditions holds at this point, so the animator has to stay.
  a->SetBool("b", true);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "A");
  a->SetInteger("i", 1);
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "B");
}

TEST_F(AnimatorTransitionTest, ExitTimeInAClipThatEnds) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("A", Clip(1, false));
  c->AddState("B", Clip(1, false));
  // With no conditions the exit time alone decides. It is a fraction of the clip, here 0.5 of 1 s,
  // reached exactly in frame 15.
  c->AddTransition({"A", "B", {}, true, 0.5f});
  Animator* a = Make(c);
  Frames(14);  // 0.467 s
  EXPECT_EQ(a->currentStateName(), "A");
  EXPECT_NEAR(a->normalizedTime(), 14.0 / 30, 1e-5);
  Frames(1);  // 0.5 s
  EXPECT_EQ(a->currentStateName(), "B");
  EXPECT_EQ(a->normalizedTime(), 0.0f) << "the new state starts counting next frame";
}

TEST_F(AnimatorTransitionTest, InALoopTheExitTimeComesRoundOncePerCycle) {
  auto c = TwoStates();
  // For this loop the exit point lies at 0.5, 1.5, 2.5 and so on, and the condition counts when
  // the time passes one of them. If being beyond 0.5 were enough, "b" would cause a switch at once
  // at 0.667.
  c->AddTransition({"A", "B", {{"b", ConditionMode::IsTrue}}, true, 0.5f});
  Animator* a = Make(c);
  Frames(20);  // past this cycle's exit point, 0.667
  a->SetBool("b", true);
  Frames(24);  // 1.467
  EXPECT_EQ(a->currentStateName(), "A") << "waits for the next cycle's exit point";
  Frames(1);  // 1.5
  EXPECT_EQ(a->currentStateName(), "B");
}

TEST_F(AnimatorTransitionTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
  auto c = TwoStates();
  c->AddTransition({"A", "B", {{"t", ConditionMode::IsSet}}});
  // The way back waits for the same trigger, so a trigger left set would bounce the animator
  // between the states.
  c->AddTransition({"B", "A", {{"t", ConditionMode::IsSet}}});
  Animator* a = Make(c);
  a->SetTrigger("t");
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "B");
  // The odd number matters: bouncing once a frame from "B" would end in "A" after three frames,
  // while two or four would end in "B" and hide the mistake.
  Frames(3);
  EXPECT_EQ(a->currentStateName(), "B") << "the same trigger must not take B back to A";
  a->SetTrigger("t");
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "A");
}

TEST_F(AnimatorTransitionTest, AnUnusedTriggerWaitsForATransitionThatWantsIt) {
  auto c = TwoStates();
  c->AddState("C", Clip(1, true));
  c->AddTransition({"A", "B", {{"b", ConditionMode::IsTrue}}});
  c->AddTransition({"B", "C", {{"t", ConditionMode::IsSet}}});
  Animator* a = Make(c);
  a->SetTrigger("t");
  // No transition out of "A" asks for "t", so it must stay set through these frames.
  Frames(3);
  EXPECT_EQ(a->currentStateName(), "A");
  a->SetBool("b", true);
  // The first frame goes from "A" to "B" on "b", and the second goes on to "C" with the trigger
  // that was set at the beginning.
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "C");
}

TEST_F(AnimatorTransitionTest, AnyStateGoesFirstAndDoesNotRestartItsOwnTargetUnlessAllowed) {
  auto c = TwoStates();
  c->AddState("Hit", Clip(1, true));
  c->AddTransition({"A", "B", {{"b", ConditionMode::IsTrue}}});
  c->AddTransition({std::string(AnimatorController::kAnyState), "Hit", {{"i", ConditionMode::Equals, 1}}});
  Animator* a = Make(c);
  a->SetBool("b", true);
  a->SetInteger("i", 1);
  // Both transitions out of "A" are satisfied in this frame, so the state reached shows which was
  // tried first.
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Hit") << "any-state transitions are tried first";
  // "Hit" was entered at time 0 in the frame before, and "i" remains 1. Fifteen frames without a
  // restart bring it to 0.5.
  Frames(15);
  EXPECT_NEAR(a->normalizedTime(), 0.5, 1e-5) << "a held condition must not restart the state";

  auto d = TwoStates();
  // The final true lets the transition enter the state it is already in; the false before it turns
  // the exit time off, so "b" alone decides.
  d->AddTransition(
      {std::string(AnimatorController::kAnyState), "A", {{"b", ConditionMode::IsTrue}}, false, 1.0f, 0.0f, true});
  Animator* e = Make(d);
  e->SetBool("b", true);
  Frames(10);
  EXPECT_EQ(e->normalizedTime(), 0.0f) << "allowed to restart itself, it does so every frame";
}

TEST_F(AnimatorTransitionTest, PlayJumpsToAStateThatIsEnteredOnTheNextFrame) {
  auto c = TwoStates();
  Animator* a = Make(c);
  Frames(5);
  // The name changes at once, but the entry event waits for the next frame, the sixth of this
  // engine.
  a->Play("B");
  EXPECT_EQ(a->currentStateName(), "B");
  EXPECT_TRUE(journal.empty());
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Start@6"}));
  // Unlike a state entered by a transition, one chosen by Play is entered at the start of the
  // frame and also advances in it, hence 1/30 and not 0.
  EXPECT_NEAR(a->normalizedTime(), 1.0 / 30, 1e-6);

  LogCapture log;
  // An unknown name leaves the current state alone, and asking twice for it is reported once.
  a->Play("Nowhere");
  a->Play("Nowhere");
  EXPECT_EQ(a->currentStateName(), "B");
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace lotus::test
