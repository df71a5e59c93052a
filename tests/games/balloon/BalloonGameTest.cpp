// The balloon game in its scene: slots, bombs, the clock, choosing by touch, popping and the end events.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "games/GameSceneFixture.h"
#include "games/balloon/BalloonManager.h"
#include "games/balloon/BalloonUIManager.h"
#include "platform/core/NumberFormat.h"
#include "platform/device/TouchScreen.h"
#include "scenes/MiniGameCanvas.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// Plays the balloon game in its own scene, from the host command to the events sent back. SetUp
// opens the scene afresh for each test, which starts the game through the start button or the
// manager's CountStart and then sets fields of the manager and the balloons directly to reach a
// situation quickly. Taps go to the manager's pointer handlers, except in the test that uses the
// touch screen. The slot angles tie the state together: a balloon in play carries its angle in its
// name, and the free angles stay in XPos.
class BalloonGameTest : public test::GameSceneFixture {
 protected:
  void SetUp() override {
    Open("OpenBalloonScene");
    manager = Find<BalloonManager>();
    ui = Find<BalloonUIManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ui, nullptr);
  }
  // The start button, then the whole countdown: the game runs and the first tick has come.
  void StartPlaying() {
    ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
    Seconds(3.3);
    ASSERT_TRUE(manager->_isGameStart);
  }
  std::vector<BalloonController*> Balloons() { return Run([&] { return manager->Balloons(); }); }
  // Holds two balloons still in front of the camera, side by side, so that taps can find them.
  std::pair<BalloonController*, BalloonController*> TwoInView() {
    // Needs a count of at least two. The others are stopped where they are, and the caller gets
    // the first two of the manager's list.
    auto all = Balloons();
    Run([&] {
      for (BalloonController* b : all) b->SetState(false);
      all[0]->transform().SetPosition({-0.35f, 0, 2});
      all[1]->transform().SetPosition({0.35f, 0, 2});
    });
    Frames(1);  // the physics takes the new places at its step
    return {all[0], all[1]};
  }
  void Tap(const Vector2& down, const Vector2& up) {
    Run([&] {
      manager->OnPointerDown(down);
      manager->OnPointerUp(up);
    });
  }
  Vector2 At(BalloonController* b) { return ScreenOf(b->transform().position()); }
  // Every slot is either free or named by exactly one balloon in play.
  void ExpectSlotsConsistent() {
    // A multiset is used so that an angle held twice, or lost, shows up. With 6 balloons there are
    // 12 slots 30 degrees apart, 0 to 330: six in XPos and six in the names, after the 7 letters
    // of the prefix. Angles are compared as text, so the expected ones are formatted by the same
    // function.
    std::multiset<std::string> slots;
    for (float a : manager->XPos) slots.insert(FormatFloat(a));
    for (BalloonController* b : Balloons()) slots.insert(b->name().substr(7));
    std::multiset<std::string> expected;
    const int n = 2 * manager->_balloonCount;
    for (int i = 0; i < n; ++i) expected.insert(FormatFloat(360.0f / static_cast<float>(n) * static_cast<float>(i)));
    EXPECT_EQ(slots, expected);
    EXPECT_EQ(manager->XPos.size(), static_cast<std::size_t>(manager->_balloonCount));
  }

  BalloonManager* manager = nullptr;
  BalloonUIManager* ui = nullptr;
};

TEST_F(BalloonGameTest, SceneLoadsOnceWithTwelveSlotsAndStillBalloonsAfterStart) {
  EXPECT_EQ(Count("OnSceneLoaded\\?/ "), 1);
  ASSERT_EQ(manager->XPos.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(manager->XPos[static_cast<std::size_t>(i)], 30.0f * static_cast<float>(i));
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  auto balloons = Balloons();
  ASSERT_EQ(balloons.size(), 6u);
  ExpectSlotsConsistent();
  const Vector3 before = balloons[0]->transform().position();
  Seconds(2);
  EXPECT_EQ(balloons[0]->transform().position(), before) << "balloons wait for the countdown";
  for (BalloonController* b : balloons) {
    const Vector3 p = b->transform().position();
    const float r = std::hypot(p.x, p.z);
    EXPECT_GE(r, 1.0f);
    EXPECT_LE(r, 3.0f);
    EXPECT_GE(p.y, -2.0f);
    EXPECT_LE(p.y, -1.5f);
  }
}

TEST_F(BalloonGameTest, SlotsStayConsistentThroughPopsAndRisesAndReuseThePool) {
  StartPlaying();
  const auto first = Balloons();
  for (int round = 0; round < 40; ++round) {
    // The list is read again in each round, so the index refers to its present order; forty rounds
    // reach each of the six places at least six times.
    Run([&] { manager->RecycleBalloon(*Balloons()[static_cast<std::size_t>(round % 6)]); });
    ExpectSlotsConsistent();
  }
  Seconds(12);  // balloons rise out of reach and come back
  ExpectSlotsConsistent();
  auto now = Balloons();
  std::sort(now.begin(), now.end());
  auto was = first;
  std::sort(was.begin(), was.end());
  EXPECT_EQ(now, was) << "balloons are reused, never copied again";
}

// The expected bombs are the indices i with i < ratio * count: 0.3 of 6 is 1.8, so 0 and 1 are
// bombs, and 0.3 of 1 still makes index 0 one. A log line is expected where the ratio lies outside
// 0 to 1.
struct BombCase {
  float ratio;
  int count;
  int bombs;
  bool logged;
};

class BalloonBombTest : public BalloonGameTest, public ::testing::WithParamInterface<BombCase> {};

TEST_P(BalloonBombTest, BombsAreTheFirstIndicesBelowRatioTimesCount) {
  const BombCase c = GetParam();
  test::LogCapture log;
  Run([&] {
    // MakeSlots comes after the new count, from which the number of slots follows, and before
    // CountStart, whose balloons take them.
    manager->_balloonCount = c.count;
    manager->bombRatio = c.ratio;
    manager->MakeSlots();
    manager->CountStart();
  });
  const auto balloons = Balloons();
  ASSERT_EQ(balloons.size(), static_cast<std::size_t>(c.count));
  int bombs = 0;
  for (BalloonController* b : balloons) bombs += b->isBomb ? 1 : 0;
  EXPECT_EQ(bombs, c.bombs);
  // Creation order is child order: the bombs come first.
  for (int i = 0; i < c.bombs; ++i) EXPECT_TRUE(balloons[static_cast<std::size_t>(i)]->isBomb);
  EXPECT_EQ(log.Contains("bombRatio"), c.logged);
  ExpectSlotsConsistent();
}

// The last case depends on float arithmetic: 0.3f * 500 rounds to 150 there, whereas in double it
// is slightly more than 150, which would make index 150 a bomb as well.
INSTANTIATE_TEST_SUITE_P(Ratios, BalloonBombTest,
                         ::testing::Values(BombCase{0.3f, 6, 2, false}, BombCase{0.0f, 6, 0, false},
                                           BombCase{1.0f, 6, 6, false}, BombCase{-0.5f, 6, 0, true},
                                           BombCase{1.5f, 6, 6, true}, BombCase{0.3f, 1, 1, false},
                                           BombCase{0.3f, 500, 150, false}));

TEST_F(BalloonGameTest, ClockShows29FirstAndEndsAt00ThenSendsScoreTwiceAndFinished) {
  StartPlaying();
  EXPECT_EQ(ui->timerText(), "29");
  // 29 is already showing, so 28 ticks later it reads 01; the extra half second keeps the check
  // away from a tick.
  Seconds(28.5);
  EXPECT_EQ(ui->timerText(), "01");
  EXPECT_TRUE(manager->_isGameStart);
  Run([&] { manager->_score = 70; });
  const std::size_t before = received.size();
  Seconds(1);
  EXPECT_EQ(ui->timerText(), "00");
  EXPECT_FALSE(manager->_isGameStart);
  for (BalloonController* b : Balloons()) EXPECT_FALSE(b->isPlay);
  EXPECT_EQ(CanvasState(), "End");
  Seconds(scene::kEndPanelSeconds + 0.2);
  // The score goes out under both spellings, in this order, and each is a separate message to the
  // host.
  EXPECT_EQ(EventsAfter(before), (std::vector<std::string>{"OnScoreRecieved\\?/70", "OnScoreReceived\\?/70",
                                                           "OnBalloonFinished\\?/ "}));
  Seconds(3);
  EXPECT_EQ(ui->timerText(), "00") << "the cancelled clock stays at 00";
}

TEST_F(BalloonGameTest, BombWithThreeSecondsLeftEndsAtTheNextTickShowing00) {
  StartPlaying();
  auto [a, b] = TwoInView();
  Run([&] {
    // The bomb takes 5 off the clock at once, 3 - 5 = -2; the next tick must end the game and show
    // 00, not a negative time.
    manager->_count = 3;
    a->isBomb = true;
  });
  Tap(At(a), At(a));
  EXPECT_TRUE(a->isSelected);
  EXPECT_EQ(SoundPlaying(), "thud");
  EXPECT_EQ(manager->_count, -2);
  EXPECT_EQ(manager->_score, 0);
  Seconds(1);
  EXPECT_EQ(ui->timerText(), "00");
  EXPECT_FALSE(manager->_isGameStart);
}

TEST_F(BalloonGameTest, OnlyDownAndUpOnTheSameBalloonPopsItAndOnlyOnce) {
  StartPlaying();
  auto [a, b] = TwoInView();
  Run([&] {
    // The lowest indices can be bombs, so both flags are cleared; the different scores then tell
    // which balloon was popped.
    a->isBomb = b->isBomb = false;
    a->score = 10;
    b->score = 30;
  });
  Tap(At(a), At(b));
  EXPECT_FALSE(a->isSelected);
  EXPECT_FALSE(b->isSelected);
  Tap(At(a), ScreenOf({0, 1.5f, 2}));  // up on empty sky
  EXPECT_FALSE(a->isSelected);
  EXPECT_EQ(SoundPlaying(), "");
  Tap(At(b), At(b));
  EXPECT_TRUE(b->isSelected);
  EXPECT_EQ(SoundPlaying(), "pop");
  EXPECT_EQ(manager->_score, 30);
  EXPECT_EQ(ui->scoreText(), "30") << "shown at once";
  Tap(At(b), At(b));
  EXPECT_EQ(manager->_score, 30) << "a balloon already popping cannot pop again";
  Seconds(0.8);
  EXPECT_EQ(b->transform().localScale(), (Vector3{0, 0, 0}));
  Seconds(0.3);
  EXPECT_FALSE(b->isSelected) << "after a second it is back in play";
  EXPECT_EQ(b->transform().localScale(), (Vector3{1, 1, 1}));
  ExpectSlotsConsistent();
}

TEST_F(BalloonGameTest, TapsDuringCountdownPauseAndAfterTimeUpDoNothing) {
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  Frames(2);
  auto [a, b] = TwoInView();
  Tap(At(a), At(a));
  EXPECT_FALSE(a->isSelected) << "countdown";
  Seconds(3.7);
  ASSERT_TRUE(Press("Canvas/PanelGame/PauseButton"));
  Tap(At(a), At(a));
  EXPECT_FALSE(a->isSelected) << "pause";
  const std::string shown = ui->timerText();
  Seconds(3);
  EXPECT_EQ(ui->timerText(), shown) << "the clock stands still while paused";
  Run([&] { ui->OnClickResumeBtn(); });
  Run([&] { manager->_count = 1; });
  Seconds(1.1);
  EXPECT_FALSE(manager->_isGameStart);
  Tap(At(a), At(a));
  EXPECT_FALSE(a->isSelected) << "after time-up";
}

TEST_F(BalloonGameTest, FingersOnTheScreenReachTheGameAndTwoAtOncePopNeither) {
  StartPlaying();
  auto [a, b] = TwoInView();
  const Vector2 atA = At(a), atB = At(b);
  auto finger = [&](int id, bool down, Vector2 at) {
    Run([&] {
      if (down) TouchScreen::Current().TouchDown(id, at.x, at.y);
      else TouchScreen::Current().TouchUp(id, at.x, at.y);
    });
    // One frame per change lets the game see each finger's down and up separately.
    Frames(1);
  };
  finger(0, true, atA);
  finger(1, true, atB);
  finger(0, false, atA);
  finger(1, false, atB);
  EXPECT_FALSE(a->isSelected);
  EXPECT_FALSE(b->isSelected);
  finger(0, true, atB);
  finger(0, false, atB);
  EXPECT_TRUE(b->isSelected) << "one finger down and up on a balloon pops it";
}

TEST_F(BalloonGameTest, PausedOnTheLastTickTheClockWaitsAndEndsAtTheNextTickAfterResume) {
  StartPlaying();
  Run([&] { manager->_count = 2; });
  Seconds(1);
  ASSERT_EQ(ui->timerText(), "01");
  ASSERT_TRUE(Press("Canvas/PanelGame/PauseButton"));
  Seconds(3);
  EXPECT_EQ(ui->timerText(), "01");
  EXPECT_NE(CanvasState(), "End");
  Run([&] { ui->OnClickResumeBtn(); });
  Seconds(1);
  EXPECT_EQ(ui->timerText(), "00");
  EXPECT_FALSE(manager->_isGameStart);
}

TEST_F(BalloonGameTest, BalloonThatRisesOutDuringItsPopIsRecycledOnce) {
  StartPlaying();
  auto [a, b] = TwoInView();
  Tap(At(a), At(a));
  ASSERT_TRUE(a->isSelected);
  Run([&] {
    // At 0.8 a second it gains about 0.027 a frame, so from 2.99 two frames carry it past 3 while
    // its pop is still running.
    a->transform().SetPosition({0, 2.99f, 0.5f});
    a->SetState(true);
    a->floatSpeed = 0.8f;
  });
  Frames(2);
  ASSERT_FALSE(a->isSelected) << "it rose out of reach and came back";
  // The name holds the slot, so an unchanged name means that no second slot was drawn; the height
  // is not compared because the balloon may rise meanwhile.
  const std::string name = a->name();
  const Vector3 back = a->transform().position();
  Seconds(1.5);  // past the end of the pop it had started
  EXPECT_EQ(a->name(), name) << "the pop's end must not send it away a second time";
  EXPECT_EQ(a->transform().position().x, back.x);
  EXPECT_EQ(a->transform().position().z, back.z);
  ExpectSlotsConsistent();
  EXPECT_TRUE(manager->_listBalloonPool.empty());
}

TEST_F(BalloonGameTest, NameThatDoesNotReadBackIsLoggedAndTheSlotComesFromTheRecord) {
  StartPlaying();
  BalloonController* b = Balloons()[0];
  const std::string slot = b->name().substr(7);
  test::LogCapture log;
  // In turn: no number, nothing after the prefix, a number that is no slot, and a wrong first
  // letter. Each recycle gives a proper name again, so the next round starts from a consistent
  // state.
  for (const char* name : {"balloonX", "balloon", "balloon999", "Balloon30"}) {
    Run([&] {
      b->gameObject().SetName(name);
      manager->RecycleBalloon(*b);
    });
    EXPECT_TRUE(log.Contains("does not read back")) << name;
    log.Clear();
    ExpectSlotsConsistent();
  }
}

TEST_F(BalloonGameTest, ReopeningMidGameReloadsCleanlyWithNoEventOfTheOldGame) {
  StartPlaying();
  auto [a, b] = TwoInView();
  Tap(At(a), At(a));  // the scene goes while a balloon pops
  Command("OpenBalloonScene");
  Frames(2);
  const auto loaded = std::find(received.rbegin(), received.rend(), "OnSceneLoaded\\?/ ");
  ASSERT_NE(loaded, received.rend());
  // Turns the reverse position into the index just past the last load event: for a message at
  // index 5, rend - loaded is 6.
  const std::size_t after = static_cast<std::size_t>(received.rend() - loaded);
  // Longer than countdown and clock together, so anything left running from the old game would
  // have reported by now.
  Seconds(35);
  EXPECT_TRUE(EventsAfter(after).empty());
  // The manager member still points into the unloaded scene, so the new one has to be looked up.
  BalloonManager* fresh = Find<BalloonManager>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->_isGameStart);
  EXPECT_EQ(fresh->_count, 30);
  EXPECT_TRUE(fresh->Balloons().empty());
}

}  // namespace
}  // namespace lotus
