/*
 * Checks in which frame and in what order animation events reach a component, and what becomes of
 * the remaining events when a handler changes or destroys the scene it runs in. The tests wrap a
 * clip in the controller from OneState, put it on an object with Make and step the engine with
 * Frames. The Receiver on that object writes to the fixture's journal, so an entry such as "Mid@8"
 * pins both order and frame. The frame number is the engine's own count, which runs on through a
 * test whatever objects are made.
 */
#include <gtest/gtest.h>

#include "animation/AnimatorFixture.h"
#include "support/LogCapture.h"

namespace lotus::test {
namespace {

class AnimationEventTest : public AnimatorFixture {
 protected:
  // "Jump" is added first and no default is set, so the clip under test is what plays from the
  // start. "Idle" stays out of reach unless a test adds a transition to it.
  std::shared_ptr<AnimatorController> OneState(AnimationClip clip) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("done");
    c->AddState("Jump", std::move(clip));
    c->AddState("Idle", Clip(1, true));
    return c;
  }
};

// At 30 frames a second the state's time after frame k is k/30 s (the default state is entered at
// the start of frame 1); an event fires in the first frame whose time reaches it.
TEST_F(AnimationEventTest, EachEventFiresOnceInTheFrameThatReachesIt) {
  struct Case {
    float time;
    int frame;
  };
  // An event between two frames belongs to the later one: 0.05 s lies between 0.033 and 0.067 and
  // fires in frame 2, and 0.51 s just misses frame 15 (0.5 s) and fires in 16.
  const Case cases[] = {{0.0f, 1},  {0.01f, 1}, {1.0f / 30, 1}, {0.05f, 2},  {0.1f, 3},
                        {0.5f, 15}, {0.51f, 16}, {0.99f, 30},   {1.0f, 30}};
  for (const Case& k : cases) {
    journal.clear();
    Make(OneState(Clip(1, false, {{k.time, "NaviJumpStart"}})));
    // The cases share one engine, so its count does not start at 0 again: the second case begins
    // at 60 and expects its event at 61.
    const auto before = engine.frameCount();
    // Sixty frames are 2 s, twice the clip's length, so an event repeated after the end would show
    // in the journal.
    Frames(60);
    EXPECT_EQ(journal, (std::vector<std::string>{"NaviJumpStart@" + std::to_string(before + k.frame)}))
        << "event at " << k.time << " s";
    engine.Destroy(&receiver->gameObject());
  }
}

TEST_F(AnimationEventTest, EventsOfOneFrameFireInTimeOrderWithTheirArguments) {
  Make(OneState(Clip(1, false, {{0.03f, "Mid2", "second"}, {0.01f, "Mid", "first"}})));
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Mid(first)@1", "Mid2(second)@1"}));
}

TEST_F(AnimationEventTest, ALoopFiresEveryCycleTheEndBeforeTheNextStart) {
  Make(OneState(Clip(0.5f, true, {{0.0f, "Start"}, {0.25f, "Mid"}, {0.5f, "End"}})));
  Frames(45);  // three cycles of 15 frames
  // "Mid" at 0.25 s is past frame 7 (0.233 s) and fires in frame 8. Frame 15 is both the end of
  // one cycle and the start of the next, so it gives two entries, and "Start@45" already belongs
  // to a fourth cycle.
  EXPECT_EQ(journal, (std::vector<std::string>{"Start@1", "Mid@8", "End@15", "Start@15", "Mid@23", "End@30",
                                               "Start@30", "Mid@38", "End@45", "Start@45"}));
}

TEST_F(AnimationEventTest, AFrameLongerThanTheClipFiresEveryWrapItSpans) {
  Make(OneState(Clip(0.01f, true, {{0.005f, "Mid"}})));
  Frames(1);  // 0.0333 s: three and a third cycles
  // "Mid" falls due at 0.005, 0.015 and 0.025 s; the next, at 0.035 s, lies beyond the frame.
  EXPECT_EQ(journal, (std::vector<std::string>(3, "Mid@1")));
}

TEST_F(AnimationEventTest, HalfSpeedHalvesProgress) {
  Animator* a = Make(OneState(Clip(1, false, {{0.5f, "Mid"}})));
  a->speed = 0.5f;
  Frames(15);
  // 15 frames are 0.5 s of engine time, which half speed turns into 0.25 s of a 1 s clip.
  EXPECT_NEAR(a->normalizedTime(), 0.25, 1e-5);
  EXPECT_TRUE(journal.empty());
  Frames(15);
  EXPECT_EQ(journal, (std::vector<std::string>{"Mid@30"}));

  LogCapture log;
  a->speed = -1.0f;
  Frames(2);
  EXPECT_NEAR(a->normalizedTime(), 0.5, 1e-5) << "a negative speed plays as 0";
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AnimationEventTest, AnEventAtTheEndCanDriveTheNextTransition) {
  AnimationClip jump = Clip(0.5f, false, {{0.5f, "OnAnimationFinished"}});
  auto c = OneState(jump);
  c->AddTransition({"Jump", "Idle", {{"done", ConditionMode::IsTrue}}});
  Animator* a = Make(c);
  receiver->react = [a](Receiver&, const std::string& op) {
    if (op == "OnAnimationFinished") a->SetBool("done", true);
  };
  Frames(15);
  EXPECT_EQ(journal, (std::vector<std::string>{"OnAnimationFinished@15"}));
  EXPECT_EQ(a->currentStateName(), "Jump") << "the handler ran after this frame's transitions";
  Frames(1);
  EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimationEventTest, EnteringAStateByTransitionFiresItsEventAtZeroInTheSameFrame) {
  auto c = OneState(Clip(0.2f, false, {{0.2f, "End"}}));
  c->AddState("Land", Clip(1, false, {{0.0f, "Start"}}));
  // There is no condition, only an exit time of 1.0, the clip's full length. At 0.2 s that is
  // frame 6, where the state being left must still deliver its end event before "Land" delivers
  // its first.
  c->AddTransition({"Jump", "Land", {}, true, 1.0f});
  Make(c);
  Frames(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"End@6", "Start@6"}));
}

TEST_F(AnimationEventTest, AnEventNobodyReceivesIsLoggedOnce) {
  LogCapture log;
  Make(OneState(Clip(0.1f, true, {{0.05f, "NaviJumpWalkBack"}})));
  // The 0.1 s loop reaches its event ten times in this second, and Receiver declares no operation
  // of that name.
  Frames(30);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("no component has operation NaviJumpWalkBack"));
}

TEST_F(AnimationEventTest, AHandlerThatDestroysTheObjectStopsTheRestOfItsEvents) {
  Make(OneState(Clip(1, true, {{0.01f, "Mid"}, {0.02f, "Mid2"}})));
  SceneObject* object = &receiver->gameObject();
  receiver->react = [object](Receiver& r, const std::string&) { r.engine().Destroy(object); };
  LogCapture log;
  // Both events are due in frame 1. Forty frames run past the 1 s loop, so an animator that
  // outlived the destroy would record "Mid" again in frame 31.
  Frames(40);
  EXPECT_EQ(journal, (std::vector<std::string>{"Mid@1"}));
  EXPECT_TRUE(log.lines().empty()) << "the second event is dropped, not reported as unreceived";
  EXPECT_EQ(engine.FindObject("Navi"), nullptr);
}

TEST_F(AnimationEventTest, AHandlerThatFreesTheObjectAtOnceLeavesTheFrameSound) {
  engine.RegisterScene("Empty", [](Engine&) {});
  Make(OneState(Clip(1, true, {{0.01f, "Mid"}, {0.02f, "Mid2"}})));
  Make(OneState(Clip(1, true, {{0.01f, "Start"}})), "Second");
  // The scene load frees the component this points to, so the fixture must not keep the pointer.
  // Make has also moved it on to "Second", which is why the reaction is set through a lookup of
  // "Navi".
  receiver = nullptr;
  engine.FindObject("Navi")->GetComponent<Receiver>()->react = [](Receiver& r, const std::string&) {
    r.engine().LoadSceneNow("Empty");  // frees every scene object before returning
  };
  Frames(3);
  // "Second" has an event due in the same frame, but it is freed by the first handler and its
  // "Start" must not appear.
  EXPECT_EQ(journal, (std::vector<std::string>{"Mid@1"}));
  EXPECT_TRUE(engine.RootObjects().empty());
}

TEST_F(AnimationEventTest, AnInactiveOrDisabledAnimatorDoesNotPlay) {
  Animator* a = Make(OneState(Clip(1, true, {{0.1f, "Mid"}})));
  a->SetEnabled(false);
  Frames(10);
  a->gameObject().SetActive(false);
  // Enabled again while the object is inactive, so the second ten frames test inactivity alone.
  a->SetEnabled(true);
  Frames(10);
  EXPECT_TRUE(journal.empty());
  a->gameObject().SetActive(true);
  Frames(3);
  // Twenty idle frames add nothing to the clip's time: 0.1 s is reached three frames after
  // activation, in frame 23.
  EXPECT_EQ(journal, (std::vector<std::string>{"Mid@23"}));
}

}  // namespace
}  // namespace lotus::test
