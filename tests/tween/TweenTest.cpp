/*
 * Checks single tweens: the values they write over time, delays, loops, pausing, killing, and what
 * becomes of them when their target goes. Tweens are started on the fixture's object or on a Dial,
 * which holds a plain float, and then advanced in 1/30 s frames, so a one-second tween takes 30 of
 * them. Handles are kept past the end of their tweens on purpose, since a handle to a dead tween
 * has to stay harmless.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "tween/TweenFixture.h"

namespace lotus::test {
namespace {

class TweenTest : public TweenFixture {};

TEST_F(TweenTest, AMoveIsHalfWayAtHalfTimeAndExactlyOnTargetAtTheEnd) {
  object->transform().SetPosition({0.1f, 0.2f, 0.3f});
  const Vector3 target{0.7f, -1.3f, 1e-8f};  // 0.3 + (1e-8 - 0.3) is not 1e-8 in float
  int completions = 0;
  Tween t = Tweens::Move(*object, target, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(15);
  EXPECT_NEAR(position().x, 0.4f, 1e-4);
  EXPECT_NEAR(position().y, -0.55f, 1e-4);
  EXPECT_NEAR(position().z, 0.15f, 1e-4);
  // Frame 29 of 30 must not yet be on the target, and frame 30 must hit it exactly, without the
  // tolerance used on the way.
  Frames(14);
  EXPECT_NE(position(), target);
  EXPECT_TRUE(t.IsActive());
  Frames(1);
  EXPECT_EQ(position(), target);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
  Frames(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, WorldAndLocalVariantsReachTheirOwnSpace) {
  SceneObject* parent = engine.CreateObject("Parent");
  // The parent is moved, turned and scaled so that the same numbers mean different places in world
  // and local space. A variant working in the wrong space would miss its target.
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  object->SetParent(parent, false);
  SceneObject* other = engine.CreateObject("Other", parent);

  Tweens::Move(*object, {1, 2, 3}, 0.5f);
  Tweens::Rotate(*object, {0, 45, 0}, 0.5f);
  Tweens::Scale(*object, 3.0f, 0.5f);
  Tweens::LocalMove(*other, {1, 2, 3}, 0.5f);
  Tweens::LocalRotate(*other, {0, 45, 0}, 0.5f);
  Tweens::Scale(*other, Vector3{1, 2, 3}, 0.5f);
  Frames(15);
  // World results pass through the parent's transform and get a tolerance, while the local
  // position and scale are written directly and must match exactly.
  EXPECT_NEAR(Distance(position(), {1, 2, 3}), 0.0f, 1e-4);
  EXPECT_NEAR(Angle(object->transform().rotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
  EXPECT_EQ(object->transform().localScale(), (Vector3{3, 3, 3}));
  EXPECT_EQ(other->transform().localPosition(), (Vector3{1, 2, 3}));
  EXPECT_NEAR(Angle(other->transform().localRotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
  EXPECT_EQ(other->transform().localScale(), (Vector3{1, 2, 3}));
}

TEST_F(TweenTest, RotationsTurnTheShorterWay) {
  object->transform().SetEulerAngles({0, 350, 0});
  Tweens::Rotate(*object, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(15);
  // From 350 to 10 degrees the short way is 20 degrees through 0, so halfway is no rotation at
  // all. The long way round would be at 180.
  EXPECT_NEAR(Angle(object->transform().rotation(), Quaternion::Identity()), 0.0f, 0.05f);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
  auto* dial = object->AddComponent<Dial>();
  dial->To(1.0f, 1.0f);
  Frames(15);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, where a linear tween would give 0.5.
  EXPECT_NEAR(dial->value, 0.75f, 1e-4);
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartWhenTheDelayIsOver) {
  Tween t = Tweens::Move(*object, {2, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(10);
  EXPECT_EQ(position(), Vector3::Zero()) << "nothing moves during the delay";
  EXPECT_TRUE(t.IsPlaying());
  // Moved during the delay: a start read when the tween was created would be 0 instead of 1.
  object->transform().SetPosition({1, 0, 0});
  Frames(5);
  EXPECT_NEAR(position().x, 1.0f, 1e-5);
  Frames(8);  // 0.267 s into the move
  // The delay took 15 frames and this is the 8th of the move, which covers 8/15 of the distance
  // from 1 to 2.
  EXPECT_NEAR(position().x, 1.0f + 8.0f / 15, 1e-4) << "from where it was when it started";
  Frames(7);
  EXPECT_EQ(position(), (Vector3{2, 0, 0}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    int loops;
    LoopType type;
    float at8, at22, atEnd;  // after frames 8, 22 and the last one
  };
  // A loop lasts 15 frames, so frame 22 is 7 frames into the second one: 7/15 when it restarts, 1
  // - 7/15 when it runs backwards.
  const float in = 8.0f / 15, back = 1.0f - 7.0f / 15;
  const Case cases[] = {
      {2, LoopType::Restart, in, 7.0f / 15, 1.0f},
      {2, LoopType::Yoyo, in, back, 0.0f},
      {3, LoopType::Yoyo, in, back, 1.0f},
  };
  for (const Case& k : cases) {
    // A new dial for each case, so that none starts from the value the last one ended on.
    auto* dial = engine.CreateObject("Dial")->AddComponent<Dial>();
    int completions = 0;
    dial->To(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(k.loops, k.type).OnComplete([&] { ++completions; });
    Frames(8);
    EXPECT_NEAR(dial->value, k.at8, 1e-4) << k.loops;
    Frames(14);
    EXPECT_NEAR(dial->value, k.at22, 1e-4) << k.loops;
    // With the 22 frames already run this stops one short of the end: for 2 loops, 22 + 7 = 29 of
    // 30.
    Frames(15 * k.loops - 23);
    EXPECT_EQ(completions, 0) << k.loops;
    Frames(1);
    EXPECT_EQ(dial->value, k.atEnd) << k.loops;
    EXPECT_EQ(completions, 1) << k.loops;
  }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  auto* dial = object->AddComponent<Dial>();
  bool completed = false;
  Tween t = dial->To(1.0f, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  // 300 frames are 10 s, which is 100 loops of 0.1 s.
  Frames(300);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesToTheTarget) {
  auto* dial = object->AddComponent<Dial>();
  int completions = 0;
  Tween stopped = dial->To(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(15);
  stopped.Kill();
  const float where = dial->value;
  Frames(30);
  EXPECT_EQ(dial->value, where);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(stopped.IsActive());
  stopped.Kill(true);  // dead already: nothing happens
  EXPECT_EQ(completions, 0);

  // Starts from the 0.5 where the first tween stopped and heads down to 0.3.
  Tween completed = dial->To(0.3f, 1.0f).OnComplete([&] { ++completions; });
  Frames(3);
  completed.Kill(true);
  EXPECT_EQ(dial->value, 0.3f) << "completing lands on the target at once";
  EXPECT_EQ(completions, 1);
  completed.Kill(true);
  Frames(40);
  EXPECT_EQ(completions, 1);

  Tween().Kill();  // a handle that never named a tween
}

TEST_F(TweenTest, KillingFromInsideItsOwnCompletionIsHarmless) {
  auto* dial = object->AddComponent<Dial>();
  int completions = 0;
  Tween t;
  // The handle is captured by reference and assigned before the first frame. A completing kill
  // from in here must not run the callback again.
  t = dial->To(1.0f, 0.1f).OnComplete([&] {
    ++completions;
    t.Kill(true);
  });
  Frames(10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, APausedTweenHoldsUntilPlayedAgain) {
  auto* dial = object->AddComponent<Dial>();
  Tween t = dial->To(1.0f, 1.0f).SetEase(Ease::Linear);
  Frames(6);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  // The paused second is not made up later: 6 frames before it and 9 after it give 15 of 30, so
  // 0.5.
  Frames(30);
  EXPECT_NEAR(dial->value, 0.2f, 1e-4);
  t.Play();
  Frames(9);
  EXPECT_NEAR(dial->value, 0.5f, 1e-4);
}

TEST_F(TweenTest, ATweenDiesWithItsTargetAndNeverCompletes) {
  auto* owner = object->AddComponent<Dial>();
  int writes = 0;
  bool completed = false;
  // The getter and setter never touch the owner, so counting the writes shows directly whether the
  // tween still runs after the owner is gone.
  Tween t = Tweens::To(
                *owner, [] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f)
                .OnComplete([&] { completed = true; });
  Tween move = Tweens::Move(*engine.CreateObject("Doomed"), {5, 5, 5}, 1.0f).OnComplete([&] { completed = true; });
  Frames(10);
  const int before = writes;
  engine.Destroy(owner);  // the object lives on; only the tween's owner goes
  engine.Destroy(engine.FindObject("Doomed"));
  EXPECT_FALSE(t.IsActive()) << "inactive from the moment its target is destroyed";
  Frames(40);
  EXPECT_EQ(writes, before);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(move.IsActive());
  // Completing or changing a dead tween through its old handle does nothing, so the callback stays
  // silent.
  t.Kill(true);
  move.SetEase(Ease::InQuad).SetLoops(3).OnComplete({});
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillAllTakesOnlyTheTargetsTweens) {
  SceneObject* other = engine.CreateObject("Other");
  Tween a = Tweens::Move(*object, {1, 0, 0}, 1.0f);
  Tween b = Tweens::Scale(*object, 2.0f, 1.0f);
  Tween c = Tweens::Move(*other, {1, 0, 0}, 1.0f);
  Frames(3);
  // Passing true completes the tweens before dropping them, which is why the position and scale
  // jump to their ends after 3 frames.
  Tweens::KillAll(*object, true);
  EXPECT_EQ(position(), (Vector3{1, 0, 0}));
  EXPECT_EQ(object->transform().localScale(), (Vector3{2, 2, 2}));
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(c.IsActive());
}

TEST_F(TweenTest, BadSettingsAreLoggedAndMadeSafe) {
  auto* dial = object->AddComponent<Dial>();
  LogCapture log;
  Tween t = dial->To(1.0f, -2.0f).SetDelay(std::nanf("")).SetLoops(-5);
  // One line for each bad setting: the duration, the delay and the loop count.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains("duration -2"));
  EXPECT_TRUE(log.Contains("delay nan"));
  EXPECT_TRUE(log.Contains("-5 loops"));
  Frames(1);
  EXPECT_EQ(dial->value, 1.0f) << "no duration: the target on the first frame, looping forever";
  // The negative loop count is treated as endless, so the tween stays active, and a loop without
  // length must not hang the frame.
  EXPECT_TRUE(t.IsActive());

  EXPECT_FALSE(Tweens::To(*dial, {}, [](float) {}, 1.0f, 1.0f).IsActive());
  EXPECT_TRUE(log.Contains("a getter and a setter are both needed"));

  Frames(1);
  // Refused because the tween has run by now: a delay can be set only before the start.
  t.SetDelay(1.0f);
  EXPECT_TRUE(log.Contains("already started"));
}

TEST_F(TweenTest, AHandleFromAnotherEngineNamesNothingThere) {
  Tween t = object->AddComponent<Dial>()->To(1.0f, 1.0f);
  Engine second;
  EngineScope scope(second);
  // The handle was made in the other engine and must not match a tween of the one now in scope.
  // Completing through it has to be a no-op too.
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);
  second.Frame(kFrame);
}

}  // namespace
}  // namespace lotus::test
