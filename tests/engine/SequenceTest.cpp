/*
 * Checks coroutine sequences and timed calls that run on the Engine's frame loop. Runner's
 * sequences log or count their steps, and the tests advance them with Frames and compare frame
 * numbers or loop totals. StartSequence runs a sequence up to its first wait before returning, so
 * work is done before any frame passes. Deactivating or destroying the owner ends its sequences,
 * whereas InvokeRepeating goes on while its owner is inactive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

constexpr double kFrame = 0.1;

struct Runner : Behaviour<Runner> {
  std::vector<std::string> log;
  bool flag = false;
  int loops = 0;

  // Goes through four kinds of wait in turn, tagging each resumption with the frame number it
  // happened in.
  Sequence Waits() {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await next_frame();
    log.push_back("frame@" + std::to_string(Time::frameCount()));
    co_await seconds(0.25);
    log.push_back("seconds@" + std::to_string(Time::frameCount()));
    co_await until([this] { return flag; });
    log.push_back("until@" + std::to_string(Time::frameCount()));
    co_await end_of_frame();
    log.push_back("end@" + std::to_string(Time::frameCount()));
  }
  // Taken by value, the name is copied into the coroutine frame and so outlives the wait.
  Sequence Child(std::string name) {
    log.push_back(name + ".a");
    co_await next_frame();
    log.push_back(name + ".b");
  }
  Sequence Parent() {
    co_await Child("x");
    log.push_back("between");
    co_await Child("y");
    log.push_back("after");
  }
  // Adds one to loops when started and one more per frame, so n frames leave n + 1 for each
  // running sequence.
  Sequence Forever() {
    while (true) {
      ++loops;
      co_await next_frame();
    }
  }
  Sequence StopsItself() {
    ++loops;
    co_await next_frame();
    // Called from inside the running coroutine, whose frame therefore has to stay alive until the
    // next wait is reached.
    StopAllSequences();
    ++loops;  // the rest of this step still runs; the sequence ends at its next wait
    co_await next_frame();
    ++loops;
  }
  Sequence ThrowsLater() {
    co_await next_frame();
    throw std::runtime_error("sequence broke");
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  Runner* MakeRunner(const char* name = "R") { return engine.CreateObject(name)->AddComponent<Runner>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  Engine engine;
};

TEST_F(SequenceTest, EachWaitResumesAtItsPointOfTheFrameLoop) {
  Runner* r = MakeRunner();
  Frames(1);  // frame 1
  r->StartSequence(r->Waits());
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@1"})) << "the first part runs before StartSequence returns";
  Frames(1);
  EXPECT_EQ(r->log.back(), "frame@2");
  Frames(2);  // 0.25 s after frame 2 is frame 5 (t = 0.5 >= 0.45)
  EXPECT_EQ(r->log.back(), "frame@2");
  Frames(1);
  EXPECT_EQ(r->log.back(), "seconds@5");
  // Passes frames 6 to 8, so the flag set next can first be seen in frame 9.
  Frames(3);
  EXPECT_EQ(r->log.back(), "seconds@5") << "the condition is still false";
  r->flag = true;
  Frames(1);
  // The condition and the end of the same frame.
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@1", "frame@2", "seconds@5", "until@9", "end@9"}));
}

TEST_F(SequenceTest, AnAwaitedSequenceRunsToItsEndAsPartOfTheFirst) {
  Runner* r = MakeRunner();
  r->StartSequence(r->Parent());
  // Only two next_frame waits lie on the path, one in each child, so three frames are enough to
  // reach the end.
  Frames(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"x.a", "x.b", "between", "y.a", "y.b", "after"}));
}

TEST_F(SequenceTest, DeactivatingTheOwnerStopsItsSequencesForGood) {
  Runner* r = MakeRunner();
  r->StartSequence(r->Forever());
  Frames(3);
  EXPECT_EQ(r->loops, 4);
  r->gameObject().SetActive(false);
  Frames(3);
  r->gameObject().SetActive(true);
  Frames(3);
  // Reactivation does not resume the sequence: the total stays at the 1 + 3 reached before
  // deactivation.
  EXPECT_EQ(r->loops, 4);
}

TEST_F(SequenceTest, DestroyingTheOwnerEndsItsSequencesAndTheirHandlesGoNull) {
  Runner* r = MakeRunner();
  Ref<Runner> ref(r);
  r->StartSequence(r->Forever());
  Frames(1);
  engine.Destroy(&r->gameObject());
  Frames(2);
  EXPECT_FALSE(ref);
  // Nothing was resumed on freed memory: the sanitizer build proves it.
}

TEST_F(SequenceTest, ASequenceMayStopItselfAndEndsAtItsNextWait) {
  Runner* r = MakeRunner();
  r->StartSequence(r->StopsItself());
  Frames(3);
  // One count at the start and one in the resumed step; the third lies beyond the wait where the
  // sequence ends.
  EXPECT_EQ(r->loops, 2);
}

TEST_F(SequenceTest, StopSequenceEndsOnlyThatOne) {
  Runner* r = MakeRunner();
  SequenceId a = r->StartSequence(r->Forever());
  r->StartSequence(r->Forever());
  Frames(1);
  // Two sequences, each counted at the start and in one frame: 2 + 2 = 4.
  EXPECT_EQ(r->loops, 4);
  r->StopSequence(a);
  Frames(2);
  // The one left adds 1 in each of two frames: 4 + 2 = 6.
  EXPECT_EQ(r->loops, 6);
}

TEST_F(SequenceTest, AThrowIsLoggedAndEndsThatSequenceOnly) {
  test::LogCapture log;
  Runner* r = MakeRunner("Owner");
  r->StartSequence(r->ThrowsLater());
  r->StartSequence(r->Forever());
  Frames(3);
  EXPECT_TRUE(log.Contains("timed sequence of Runner on \"Owner\" failed: sequence broke"));
  EXPECT_EQ(r->loops, 4);
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefusedWithAReason) {
  test::LogCapture log;
  Runner* r = MakeRunner();
  r->gameObject().SetActive(false);
  // A refusal returns id 0, and loops staying 0 shows that not even the first part ran.
  EXPECT_EQ(r->StartSequence(r->Forever()), 0u);
  EXPECT_EQ(r->loops, 0);
  EXPECT_TRUE(log.Contains("cannot start"));
}

struct Ticker : Behaviour<Ticker> {
  int calls = 0;
};

TEST_F(SequenceTest, RepeatingCallsKeepTheirRateAndSurviveDeactivation) {
  auto* t = engine.CreateObject("T")->AddComponent<Ticker>();
  t->InvokeRepeating([t] { ++t->calls; }, 0.0f, 1.0f);
  Frames(5);  // t = 0.5: the call at 0 ran
  EXPECT_EQ(t->calls, 1);
  t->gameObject().SetActive(false);
  Frames(10);  // t = 1.5
  // The call due at 1 s ran although the object was inactive.
  EXPECT_EQ(t->calls, 2);
  t->CancelInvoke();
  Frames(20);
  EXPECT_EQ(t->calls, 2);
}

TEST_F(SequenceTest, OneThousandSequencesAndDestroyingHalfTheirOwners) {
  std::vector<Runner*> runners;
  for (int i = 0; i < 1000; ++i) {
    runners.push_back(MakeRunner());
    runners.back()->StartSequence(runners.back()->Forever());
  }
  Frames(1);
  for (int i = 0; i < 1000; i += 2) engine.Destroy(&runners[i]->gameObject());
  Frames(1);
  int alive = 0;
  // Only odd indexes are read, since the even runners have been freed. Each survivor counted 1 at
  // the start and 1 in each of two frames.
  for (int i = 1; i < 1000; i += 2) alive += runners[i]->loops == 3;
  EXPECT_EQ(alive, 500);
}

}  // namespace
}  // namespace lotus
