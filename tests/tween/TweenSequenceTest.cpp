/*
 * Checks how a sequence places its parts in time, loops them, and ends when a target, an owner or
 * a callback cuts it short. Most tests build a sequence, run a number of 1/30 s frames and compare
 * the object's position and the journal of callbacks, whose entries carry the frame they ran in. A
 * time t therefore shows up in the first frame at or after 30 * t. The half-second moves take 15
 * frames each.
 */
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "tween/TweenFixture.h"

namespace lotus::test {
namespace {

constexpr Vector3 kA{3, 0, 0};
constexpr Vector3 kB{3, 6, 0};

class TweenSequenceTest : public TweenFixture {
 protected:
  // Two half-second moves, O -> A -> B, and a callback at 0.75 s.
  TweenSequence TwoMoves() {
    // 0.75 s is 22.5 frames, so the callback is heard in frame 23, halfway through the second
    // move.
    return Tweens::Sequence()
        .Append(Tweens::Move(*object, kA, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::Move(*object, kB, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.75f, [this] { Note("cb"); });
  }
};

TEST_F(TweenSequenceTest, PartsRunInOrderAndTheSecondStartsWhereTheFirstEnded) {
  TwoMoves().AppendCallback([this] { Note("last"); }).OnComplete([this] { Note("complete"); });
  Frames(8);
  // Eight frames are 8/30 s of a 15/30 s move, so x is 3 * 8/15 = 1.6.
  EXPECT_NEAR(position().x, 3.0f * 8 / 15, 1e-4);
  EXPECT_EQ(position().y, 0.0f) << "the second move waits";
  Frames(7);
  EXPECT_EQ(position(), kA);
  Frames(1);
  EXPECT_NEAR(position().y, 6.0f / 15, 1e-4);
  EXPECT_EQ(position().x, 3.0f) << "the second move read its start where the first ended";
  Frames(14);
  EXPECT_EQ(position(), kB);
  // The callback appended at the very end and the sequence's own completion fall in the same
  // frame, in that order.
  EXPECT_EQ(journal, (std::vector<std::string>{"cb@23", "last@30", "complete@30"}));
  Frames(10);
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(TweenSequenceTest, JoinInsertAndIntervalsPlaceParts) {
  auto* dial = object->AddComponent<Dial>();
  Tween seq = Tweens::Sequence()
                  .Append(Tweens::Move(*object, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
                  .Join(dial->To(1.0f, 1.0f).SetEase(Ease::Linear))
                  .AppendInterval(0.5f)
                  .AppendCallback([this] { Note("after interval"); })
                  .Insert(0.25f, Tweens::Scale(*object, 2.0f, 0.25f).SetEase(Ease::Linear));
  // The scale was inserted at 0.25 s for 0.25 s, so at 0.4 s it is (0.4 - 0.25) / 0.25 = 0.6 of
  // the way from 1 to 2, which gives 1.6.
  Frames(12);  // 0.4 s
  EXPECT_NEAR(position().x, 0.8f, 1e-4);
  EXPECT_NEAR(dial->value, 0.4f, 1e-4) << "joined: runs alongside the move";
  EXPECT_NEAR(object->transform().localScale().x, 1.6f, 1e-4);
  // The dial ends at 1.0 s and the interval adds 0.5 s, hence frame 45. Counted from the end of
  // the shorter move, the callback would have come in frame 30.
  Frames(33);  // 1.5 s: the interval came after the longer of the joined pair
  EXPECT_EQ(journal, (std::vector<std::string>{"after interval@45"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, ARestartLoopRewindsAndFiresItsCallbacksAgain) {
  TwoMoves().InsertCallback(0.0f, [this] { Note("start"); }).SetLoops(2, LoopType::Restart);
  Frames(30);  // 1.0 s: the second loop begins
  EXPECT_NEAR(Distance(position(), Vector3::Zero()), 0.0f, 1e-5);
  Frames(15);
  EXPECT_NEAR(Distance(position(), kA), 0.0f, 1e-5);
  Frames(15);
  EXPECT_EQ(position(), kB);
  // A callback at time 0 runs in the first frame, and again in frame 30 where the second loop
  // begins. The other one repeats 30 frames after its first call, 23 + 30 = 53.
  EXPECT_EQ(journal, (std::vector<std::string>{"start@1", "cb@23", "start@30", "cb@53"}));
}

TEST_F(TweenSequenceTest, AYoyoLoopPlaysBackwardsIntoItsStart) {
  TwoMoves().SetLoops(2, LoopType::Yoyo);
  Frames(30);
  EXPECT_EQ(position(), kB);
  Frames(15);
  EXPECT_EQ(position(), kA);
  Frames(15);
  EXPECT_EQ(position(), Vector3::Zero());
  // Played backwards from 1.0 s, the 0.75 s mark is reached 0.25 s into the second loop, at 1.25 s
  // or 37.5 frames, so in frame 38.
  EXPECT_EQ(journal, (std::vector<std::string>{"cb@23", "cb@38"}));
}

TEST_F(TweenSequenceTest, APartsOnCompleteRunsWhenThatPartEnds) {
  Tweens::Sequence()
      .Append(Tweens::Move(*object, kA, 0.2f).OnComplete([this] { Note("first"); }))
      .Append(Tweens::Move(*object, kB, 0.2f).OnComplete([this] { Note("second"); }));
  Frames(20);
  EXPECT_EQ(journal, (std::vector<std::string>{"first@6", "second@12"}));
}

TEST_F(TweenSequenceTest, DestroyingAPartsTargetEndsTheWholeSequenceSilently) {
  bool completed = false;
  Tween seq = TwoMoves().OnComplete([&] { completed = true; });
  // Ten frames are 0.33 s, well before the callback at 0.75 s, so an empty journal means that it
  // was dropped.
  Frames(10);
  engine.Destroy(object);
  Frames(30);
  EXPECT_TRUE(journal.empty()) << "no callback of a sequence whose target is gone";
  EXPECT_FALSE(completed);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, ASequenceBoundToAComponentDiesWithIt) {
  auto* owner = object->AddComponent<Dial>();
  SceneObject* mover = engine.CreateObject("Mover");
  // The part moves another object that stays alive. Only the binding to the owner can end the
  // sequence here.
  Tweens::Sequence(*owner)
      .Append(Tweens::Move(*mover, kA, 0.5f))
      .AppendCallback([this] { Note("owner's callback"); });
  Frames(5);
  engine.Destroy(owner);
  const Vector3 where = mover->transform().position();
  Frames(30);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(mover->transform().position(), where);
}

TEST_F(TweenSequenceTest, ACallbackThatDestroysTheTargetStopsTheRest) {
  Tween seq = Tweens::Sequence()
                  .Append(Tweens::Move(*object, kA, 0.1f))
                  .AppendCallback([this] {
                    Note("destroy");
                    engine.Destroy(object);
                  })
                  .AppendCallback([this] { Note("too late"); });
  Frames(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"destroy@3"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, ACallbackThatFreesEveryObjectAtOnceLeavesTheFrameSound) {
  engine.RegisterScene("Empty", [](Engine&) {});
  SceneObject* other = engine.CreateObject("Other");
  Tween seq = Tweens::Sequence()
                  .Append(Tweens::Move(*object, kA, 0.1f))
                  .AppendCallback([this] { engine.LoadSceneNow("Empty"); })
                  .Join(Tweens::Move(*other, kB, 0.1f))
                  .AppendCallback([this] { Note("too late"); });
  // A separate tween on an object that the same load frees, to show that the other tweens of that
  // frame cope as well.
  Tween alone = Tweens::Scale(*other, 2.0f, 1.0f).OnComplete([this] { Note("never"); });
  Frames(40);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(alone.IsActive());
}

TEST_F(TweenSequenceTest, ACallbackMayKillOrCompleteItsOwnSequence) {
  for (bool complete : {false, true}) {
    journal.clear();
    object->transform().SetPosition(Vector3::Zero());
    // Declared before it is assigned, because the callback captures the handle by reference and
    // uses it once the frames run.
    TweenSequence seq;
    seq = Tweens::Sequence()
              .AppendCallback([&, complete] {
                Note("kill");
                seq.Kill(complete);
              })
              .AppendCallback([this] { Note("skipped"); })
              .Append(Tweens::Move(*object, kA, 0.5f))
              .OnComplete([this] { Note("complete"); });
    // The kill sits at time 0, so it happens in the very next frame, whatever the count has
    // reached by this round.
    const auto frame = std::to_string(engine.frameCount() + 1);
    Frames(20);
    if (complete) {
      EXPECT_EQ(journal, (std::vector<std::string>{"kill@" + frame, "complete@" + frame}));
      // Completing puts the unplayed move on its target in the same frame, but still leaves out
      // the callbacks in between.
      EXPECT_EQ(position(), kA);
    } else {
      EXPECT_EQ(journal, (std::vector<std::string>{"kill@" + frame}));
      EXPECT_EQ(position(), Vector3::Zero());
    }
  }
}

TEST_F(TweenSequenceTest, MisuseIsLoggedAndIgnored) {
  LogCapture log;
  Tween move = Tweens::Move(*object, kA, 0.5f);
  TweenSequence seq = Tweens::Sequence().Append(move);
  seq.Append(move);
  EXPECT_TRUE(log.Contains("sits in a sequence already"));
  // Adding a sequence to itself must not hang or change it.
  seq.Append(seq);
  seq.Insert(-1.0f, Tweens::Scale(*object, 2.0f, 1.0f));
  EXPECT_TRUE(log.Contains("not a valid time"));
  move.Kill();
  EXPECT_TRUE(log.Contains("cannot be killed on its own"));
  move.Pause();
  EXPECT_TRUE(move.IsPlaying()) << "it plays with its sequence";
  // A tween outside the sequence, long enough at 60 frames to be still running when the test ends.
  Tween late = Tweens::Move(*object, kB, 2.0f);
  Frames(1);
  seq.Append(late);
  EXPECT_TRUE(log.Contains("on a sequence that has started"));
  Tween dead = Tweens::Scale(*object, 3.0f, 1.0f);
  dead.Kill();
  Tweens::Sequence().Append(dead);
  EXPECT_TRUE(log.Contains("a tween that is gone"));
  Tweens::Sequence().Append(late);
  EXPECT_TRUE(log.Contains("has started"));
  Frames(15);
  EXPECT_TRUE(late.IsActive()) << "left playing on its own";
  // Sixteen frames have passed and the one accepted move takes 15. Had the second Append of the
  // same move counted, the sequence would last 30.
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, AnEndlessPartPlaysOnceInsideASequence) {
  LogCapture log;
  Tween seq = Tweens::Sequence().Append(Tweens::Move(*object, kA, 0.2f).SetLoops(-1));
  EXPECT_TRUE(log.Contains("looping forever plays its loop once"));
  Frames(6);
  // One loop of 0.2 s takes 6 frames, after which the sequence ends although its part was set to
  // loop forever.
  EXPECT_EQ(position(), kA);
  EXPECT_FALSE(seq.IsActive());
}

}  // namespace
}  // namespace lotus::test
