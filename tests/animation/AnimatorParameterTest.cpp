/*
 * Checks the typed parameters of an animator, the data a controller refuses or repairs, and the
 * list an animator keeps of the triggers it was asked for. The parameter tests read values back
 * and count captured log lines, since a bad request must be reported without changing anything.
 * The controller tests need no engine: the refusal shows at once in the return value and the log.
 * The trigger test stands outside the fixture and makes an engine of its own.
 */
#include <gtest/gtest.h>

#include "animation/AnimatorFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

// The Bool, Int and Float defaults all differ from false and 0, so reading a default cannot be
// mistaken for reading an empty value.
std::shared_ptr<AnimatorController> Labels() {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("show", true);
  c->AddTrigger("hide");
  c->AddInt("state", 3);
  c->AddFloat("blend", 0.25f);
  c->AddState("Idle", Clip(1, true));
  return c;
}

class AnimatorParameterTest : public AnimatorFixture {};

TEST_F(AnimatorParameterTest, EachKindStartsAtItsDefaultAndKeepsWhatIsSet) {
  Animator* a = Make(Labels());
  EXPECT_TRUE(a->GetBool("show"));
  EXPECT_EQ(a->GetInteger("state"), 3);
  EXPECT_FLOAT_EQ(a->GetFloat("blend"), 0.25f);

  a->SetBool("show", false);
  a->SetInteger("state", -7);
  a->SetFloat("blend", 0.9f);
  // Frames run between setting and reading to show that playing does not put the defaults back.
  Frames(2);
  EXPECT_FALSE(a->GetBool("show"));
  EXPECT_EQ(a->GetInteger("state"), -7);
  EXPECT_FLOAT_EQ(a->GetFloat("blend"), 0.9f);
}

TEST_F(AnimatorParameterTest, UnknownNamesAndWrongKindsAreLoggedOncePerNameAndChangeNothing) {
  Animator* a = Make(Labels());
  LogCapture log;
  a->SetBool("shwo", true);
  a->SetBool("shwo", false);
  EXPECT_FALSE(a->GetBool("shwo"));
  a->SetTrigger("hdie");
  a->SetInteger("show", 1);  // a Bool, not an Int
  a->SetBool("state", true);  // an Int, not a Bool
  a->SetTrigger("show");      // a Bool, not a Trigger: "show" has had its line
  // The stored 0.25 is not converted; a read of the wrong kind gives the zero of the kind asked
  // for.
  EXPECT_EQ(a->GetInteger("blend"), 0) << "a Float read as an Int";
  // One line for each of "shwo", "hdie", "show", "state" and "blend". The repeated set and the
  // read of "shwo" add none, nor does the second misuse of "show", though it is a different
  // mistake.
  ASSERT_EQ(log.lines().size(), 5u);
  EXPECT_TRUE(log.Contains("no parameter \"shwo\""));
  EXPECT_TRUE(log.Contains("no parameter \"hdie\""));
  EXPECT_TRUE(log.Contains("\"show\" is a Bool, not an Int"));
  EXPECT_TRUE(log.Contains("\"state\" is an Int, not a Bool"));
  EXPECT_TRUE(a->GetBool("show"));
  EXPECT_EQ(a->GetInteger("state"), 3);
  EXPECT_FLOAT_EQ(a->GetFloat("blend"), 0.25f);
}

TEST_F(AnimatorParameterTest, WithoutAControllerNothingPlaysAndParametersAreRefused) {
  Animator* a = Make(nullptr);
  LogCapture log;
  // This call and the later GetBool name the same parameter and share one line, while the three
  // frames share the other.
  a->SetBool("show", true);
  Frames(3);
  EXPECT_FALSE(a->GetBool("show"));
  EXPECT_EQ(a->currentStateName(), "");
  EXPECT_TRUE(log.Contains("has no controller"));
  EXPECT_EQ(log.lines().size(), 2u) << "one line for the parameter, one for the frames";
}

TEST_F(AnimatorParameterTest, SwappingTheControllerStartsOverWithItsDefaults) {
  Animator* a = Make(Labels());
  a->SetInteger("state", 9);
  Frames(1);
  auto other = std::make_shared<AnimatorController>();
  other->AddInt("state", 1);
  other->AddState("Other", Clip(1, false));
  a->controller = other;
  // No frame runs between the swap and these reads, so the new controller must already count. The
  // 9 set under the same name is not carried over.
  EXPECT_EQ(a->GetInteger("state"), 1);
  EXPECT_EQ(a->currentStateName(), "Other");
}

TEST(AnimatorControllerTest, RefusesDataThatCannotWork) {
  // One parameter of each kind and two valid states, so that a refused transition below can be
  // blamed on the single thing wrong in its row.
  AnimatorController c;
  ASSERT_TRUE(c.AddBool("b"));
  ASSERT_TRUE(c.AddTrigger("t"));
  ASSERT_TRUE(c.AddInt("i"));
  ASSERT_TRUE(c.AddFloat("f"));
  ASSERT_TRUE(c.AddState("A", Clip(1, false)));
  ASSERT_TRUE(c.AddState("B", Clip(1, false)));
  struct Case {
    const char* why;
    AnimatorTransition transition;
    const char* logged;
  };
  const Case cases[] = {
      {"unknown source", {"Nowhere", "B", {}}, "unknown state"},
      {"unknown target", {"A", "Nowhere", {}}, "unknown state"},
      {"unknown parameter", {"A", "B", {{"x", ConditionMode::IsTrue}}}, "unknown parameter \"x\""},
      {"Greater on a Bool", {"A", "B", {{"b", ConditionMode::Greater}}}, "Bool parameter \"b\" with Greater"},
      {"IsTrue on a Trigger", {"A", "B", {{"t", ConditionMode::IsTrue}}}, "Trigger parameter \"t\" with IsTrue"},
      {"IsSet on an Int", {"A", "B", {{"i", ConditionMode::IsSet}}}, "Int parameter \"i\" with IsSet"},
      {"Equals on a Float", {"A", "B", {{"f", ConditionMode::Equals}}}, "Float parameter \"f\" with Equals"},
      {"negative exit time", {"A", "B", {}, true, -1.0f}, "exit time -1"},
  };
  for (const Case& k : cases) {
    // A fresh capture for each row keeps a line logged by an earlier row from satisfying this one.
    LogCapture log;
    EXPECT_FALSE(c.AddTransition(k.transition)) << k.why;
    EXPECT_TRUE(log.Contains(k.logged)) << k.why << ": " << (log.lines().empty() ? "" : log.lines()[0]);
  }
  // State 0 is "A", the source of all rows but the one with an unknown source: a refused
  // transition must leave nothing behind.
  EXPECT_TRUE(c.transitionsFrom(0).empty());

  LogCapture log;
  EXPECT_FALSE(c.AddBool("b")) << "a taken name";
  EXPECT_FALSE(c.AddState("A", Clip(1, false)));
  // The name that stands for any state in transitions is reserved and cannot be given to a real
  // state.
  EXPECT_FALSE(c.AddState(std::string(AnimatorController::kAnyState), Clip(1, false)));
  EXPECT_FALSE(c.SetDefaultState("Nowhere"));
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST(AnimatorControllerTest, RepairsClipsAndKeepsTheirEventsInTimeOrder) {
  AnimatorController c;
  LogCapture log;
  // A bad clip is repaired rather than refused, with one line for each repair: the duration is
  // raised to 0, "Late" is pulled back to that new end, "Early" is raised to 0, and the event with
  // no operation goes.
  c.AddState("S", Clip(-1, false, {{0.5f, "Late"}, {-2.0f, "Early"}, {0.0f, ""}}));
  const AnimationClip& clip = c.states()[0].clip;
  EXPECT_EQ(clip.duration, 0.0f);
  ASSERT_EQ(clip.events.size(), 2u) << "the event without an operation is dropped";
  EXPECT_EQ(clip.events[0].time, 0.0f);
  EXPECT_EQ(clip.events[1].time, 0.0f);
  EXPECT_EQ(clip.events[0].operation, "Late") << "equal times keep the order they were given in";
  EXPECT_EQ(log.lines().size(), 4u);

  AnimatorController d;
  // Valid times given in the wrong order are sorted, here 0.25 before 0.75.
  d.AddState("S", Clip(1, false, {{0.75f, "B"}, {0.25f, "A"}}));
  EXPECT_EQ(d.states()[0].clip.events[0].operation, "A");
}

}  // namespace
}  // namespace lotus::test

namespace lotus {
namespace {

TEST(AnimatorTriggerLog, ListsEveryTriggerSetSinceItWasLastTakenInOrder) {
  Engine engine;
  EngineScope scope(engine);
  auto controller = std::make_shared<AnimatorController>();
  controller->AddTrigger("a0");
  controller->AddState("idle", AnimationClip{});
  auto* animator = engine.CreateObject("A")->AddComponent<Animator>();
  animator->controller = controller;
  // No frame is run in this test, so the list is filled by SetTrigger itself, and taking it also
  // empties it.
  EXPECT_TRUE(animator->TakeTriggerLog().empty());
  animator->SetTrigger("a0");
  animator->SetTrigger("unknown");  // asked for, even if the controller has no such trigger
  animator->SetTrigger("a0");
  EXPECT_EQ(animator->TakeTriggerLog(), (std::vector<std::string>{"a0", "unknown", "a0"}));
  EXPECT_TRUE(animator->TakeTriggerLog().empty());
  // Five more than the limit are set, and those first five are called "old". Dropping exactly five
  // from the front therefore leaves a full list that begins with "a0".
  for (std::size_t i = 0; i < Animator::kTriggerLogLimit + 5; ++i) animator->SetTrigger(i < 5 ? "old" : "a0");
  const auto log = animator->TakeTriggerLog();
  EXPECT_EQ(log.size(), Animator::kTriggerLogLimit);
  EXPECT_EQ(log.front(), "a0") << "the oldest go first";
}

}  // namespace
}  // namespace lotus
