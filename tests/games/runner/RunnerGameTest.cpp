// The runner game in its scene: the clock, the road and its wrapping, obstacle generation and its lane
// rules, the swipe, hits and pickups found by the 2D trigger contacts, the hit effect's anchor, and the
// end events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "games/GameSceneFixture.h"
#include "games/runner/RunnerManager.h"
#include "games/runner/RunnerObjectController.h"
#include "games/runner/RunnerOpponentController.h"
#include "games/runner/RunnerPlayerController.h"
#include "games/runner/RunnerUIManager.h"
#include "platform/device/TouchScreen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// Plays the runner scene through simulated touches and the manager's own fields, and checks the
// timer, the road, the obstacles, the score and the host's events. SetUp opens the scene and finds
// the manager, the UI and the player; the road stands still until the start button has been
// pressed and the countdown has run out. Tests then usually clear the road and either place one
// template copy at a known height, to get a contact at a known time, or write the clock to skip
// ahead. The second fixture, further down, leaves opening and starting to its tests.
constexpr int kLotus = 3;  // worth 10 in the scene data
// Both constants are places in listObstacleResources, so they hold only as long as the scene data
// keeps that order.
constexpr int kRock = 2;

class RunnerGameTest : public test::GameSceneFixture {
 protected:
  void SetUp() override {
    Open("OpenRunnerScene");
    manager = Find<RunnerManager>();
    ui = Find<RunnerUIManager>();
    player = Find<RunnerPlayerController>();
    // A fatal failure in SetUp skips the test body, which is why the tests use these pointers
    // without checking them.
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(player, nullptr);
  }
  void StartPlaying() {
    ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
    // The wait ends after 200 frames, about 6.7 s, so a countdown that never finishes fails the
    // test and does not hang it.
    for (int i = 0; i < 200 && !manager->_isGameStart; ++i) Frames(1);
    // An ASSERT in a helper leaves only the helper; the calling test still continues.
    ASSERT_TRUE(manager->_isGameStart);
  }
  static RectTransform* RectOf(SceneObject* o) { return o->GetComponent<RectTransform>(); }
  SceneObject* Segment(std::size_t i) { return manager->listRoadTransform.at(i).Get(); }
  float Y(SceneObject* o) { return Run([&] { return RectOf(o)->anchoredPosition().y; }); }
  void SetY(SceneObject* o, float y) {
    Run([&] { RectOf(o)->SetAnchoredPosition({RectOf(o)->anchoredPosition().x, y}); });
  }
  std::vector<SceneObject*> Opponents() {
    // This returns a copy of the list, so a caller can move cars around while looping over it.
    return Run([&] { return std::vector<SceneObject*>(manager->_transformCarLayer->children()); });
  }
  // Opponents far off every lane centre and above the road, obstacles off every segment.
  void ClearRoad() {
    // At x 5000 a car stands on no lane centre and so keeps no lane free of obstacles.
    for (SceneObject* car : Opponents()) Run([&] { RectOf(car)->SetAnchoredPosition({5000, 100000}); });
    Run([&] {
      // With 0 as the second argument a segment gives up what it holds and gets nothing new.
      for (const Ref<SceneObject>& road : manager->listRoadTransform) manager->GenerateObstacle(*road, 0);
      // The two lists remember the lanes of the last segments; left filled, they would limit the
      // next draw.
      manager->lastLane.clear();
      manager->lastlastLane.clear();
    });
  }
  // A copy of template k on segment i, in an obstacle lane, with that segment put at `segmentY`.
  SceneObject* PutOn(std::size_t i, int k, int lane, float segmentY) {
    SceneObject* road = Segment(i);
    SetY(road, segmentY);
    return Run([&] {
      SceneObject* thing = Engine::Current().Instantiate(*manager->listObstacleResources[static_cast<std::size_t>(k)]);
      // The number in the name tells the manager which pool the thing goes back to. A name without
      // one would get it removed instead of pooled.
      thing->SetName("obstacle" + std::to_string(k));
      thing->SetParent(road, false);
      // Obstacle lanes run from -1 to 1 around the middle of the road, while _carLane runs from 0
      // to 2. Obstacle lane 0 is therefore car lane 1, where the car starts.
      RectOf(thing)->SetAnchoredPosition({static_cast<float>(lane) * manager->LayerWidth() / 3, 0});
      return thing;
    });
  }
  // The segment y (its centre above the road's bottom) at which its middle is level with the car.
  float CarLevel() {
    return Run([&] {
      // The car's y counts from the middle of the road layer and a segment's from its bottom, so
      // half the layer's height is added. In a layer 1000 high, a car at -330 would be at 170.
      return manager->_transformMyCar->transform().localPosition().y + RectOf(manager->_transformRoadLayer.Get())->rect().height / 2;
    });
  }
  std::vector<int> LanesOn(SceneObject* road) {
    return Run([&] {
      std::vector<int> lanes;
      for (SceneObject* thing : road->children()) lanes.push_back(manager->LaneOf(RectOf(thing)->anchoredPosition().x));
      return lanes;
    });
  }
  void Swipe(float fromX, float toX, int finger = 0) {
    // The finger goes down in a frame of its own, so the game sees a start point before any
    // movement.
    Run([&] { TouchScreen::Current().TouchDown(finger, fromX, 500); });
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
      // The way is split into four equal moves, one per frame: from 540 to 500 that is 530, 520,
      // 510 and 500. A test of a single turn per touch thus sees several moves of the same finger.
      Run([&] { TouchScreen::Current().TouchMove(finger, fromX + (toX - fromX) * static_cast<float>(i) / 4, 500); });
      Frames(1);
    }
    Run([&] { TouchScreen::Current().TouchUp(finger, toX, 500); });
    Frames(1);
  }

  RunnerManager* manager = nullptr;
  RunnerUIManager* ui = nullptr;
  RunnerPlayerController* player = nullptr;
};

TEST_F(RunnerGameTest, StartsStillAndTheStartButtonShowsTheGamePanelAndPlaysTheMusic) {
  EXPECT_EQ(Count("OnSceneLoaded\\?/ "), 1);
  EXPECT_GE(manager->listRoadTransform.size(), 5u);
  auto alpha = [&] { return Run([&] { return manager->_transformGame->GetComponent<CanvasGroup>()->alpha(); }); };
  EXPECT_EQ(alpha(), 0.0f);
  EXPECT_TRUE(LanesOn(Segment(0)).empty());
  EXPECT_TRUE(LanesOn(Segment(1)).empty());
  const float before = Y(Segment(2));
  Seconds(1);
  EXPECT_EQ(Y(Segment(2)), before) << "the road waits for the countdown";
  StartPlaying();
  EXPECT_EQ(alpha(), 1.0f);
  EXPECT_TRUE(Run([&] { return manager->bgmPlayer->isPlaying(); }));
}

TEST_F(RunnerGameTest, TheClockShowsWholeSecondsCutTowardsZero) {
  EXPECT_EQ(ui->timerText(), "60");
  StartPlaying();
  Frames(1);
  // After one frame the clock stands at 60 - 1/30 = 59.97, which shows as 59 because it is cut and
  // not rounded.
  EXPECT_EQ(ui->timerText(), "59") << "the first frame of running";
  // The extra 1/30 is used up by the next frame, which leaves 2.5. Rounding up would show 03.
  Run([&] { manager->_count = 2.5f + 1.0f / 30; });
  Frames(1);
  EXPECT_EQ(ui->timerText(), "02");
  // A stray obstacle would take another five seconds off the clock and spoil the numbers below.
  ClearRoad();
  Run([&] { manager->_count = 3.2f; });
  Run([&] { manager->Hit(); });
  // 3.2 - 5 = -1.8: the hit itself lets the clock go below zero. The next frame sets it to 0 and
  // ends the game.
  EXPECT_NEAR(manager->_count, -1.8f, 1e-5);
  Frames(1);
  EXPECT_EQ(ui->timerText(), "00");
  EXPECT_FALSE(manager->_isGameStart);
  EXPECT_EQ(manager->_count, 0.0f);
}

TEST_F(RunnerGameTest, TheRoadAcceleratesToFullSpeedInTwoSeconds) {
  StartPlaying();
  ClearRoad();
  Seconds(1);
  // Speed grows evenly from 0 to 1 over two seconds, so one second gives 0.5.
  EXPECT_NEAR(manager->Speed, 0.5f, 0.03f);
  Seconds(1.1);
  // The total is now 2.1 s, and the exact comparison shows that the speed is held at 1 and does
  // not grow on.
  EXPECT_EQ(manager->Speed, 1.0f);
  SceneObject* road = Segment(3);
  const float before = Y(road);
  Frames(1);
  const float after = Y(road);
  // Segments move down, so a higher y after the frame means that this one has just gone back to
  // the top.
  if (after < before) {  // unless it wrapped just now
    // Full speed is 800 units per second, or about 26.7 in a frame.
    EXPECT_NEAR(before - after, 800.0f / 30, 1e-3);
  }
}

// However long a frame is, the segments stay one unbroken strip, each one height above the last.
TEST_F(RunnerGameTest, SegmentsWrapToTheTopWithoutGapsOrOverlapsEvenAfterAStall) {
  StartPlaying();
  Seconds(3);
  // The steps cover a normal frame, a frame of no time at all and two stalls in a row of a whole
  // second each.
  for (double dt : {1.0 / 30, 0.0, 1.0, 1.0, 1.0 / 30}) {
    // A hit would stop the road, and the long steps would then move nothing.
    Run([&] { manager->isHit = false; });
    module_.Frame(dt);
    std::vector<float> ys;
    for (std::size_t i = 0; i < manager->listRoadTransform.size(); ++i) ys.push_back(Y(Segment(i)));
    // Wrapping changes which segment is the highest, so the list's order says nothing about
    // height.
    std::sort(ys.begin(), ys.end());
    const float h = Run([&] { return RectOf(Segment(0))->rect().height; });
    // The lowest segment may lie at most one height below the bottom before it has to wrap.
    EXPECT_GE(ys.front(), -h) << "dt " << dt;
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], h, 1e-2) << "dt " << dt;
  }
}

TEST_F(RunnerGameTest, SegmentsThatComeBackInTheLastThreeSecondsAreEmpty) {
  StartPlaying();
  ClearRoad();
  Run([&] {
    manager->lastLane = {0};
    manager->_count = 2.9f;
    // 20 calls that ask for an obstacle must all place nothing once the clock is under 3 s.
    for (int i = 0; i < 20; ++i) manager->GenerateObstacle(*manager->listRoadTransform[2], 1);
  });
  EXPECT_TRUE(LanesOn(Segment(2)).empty());
  EXPECT_EQ(manager->lastLane, std::vector<int>{0}) << "the history is left as it was";
}

// `last` holds the lanes used on the segment before, and `secondLast` those on the one before
// that. When the two differ, the third lane is forbidden: after -1 and 1 it is 0.
struct LaneRule {
  std::vector<int> last, secondLast;
  int forbidden;
};

class RunnerLaneRuleTest : public RunnerGameTest, public ::testing::WithParamInterface<LaneRule> {};

// One obstacle per segment: the lane that would close the way the last two segments left is never drawn.
TEST_P(RunnerLaneRuleTest, NeverClosesTheWay) {
  ClearRoad();
  std::set<int> seen;
  // The lane is drawn at random, so many draws are needed. If two lanes were equally likely, the
  // chance of missing one of them 60 times would be 1 in 2 to the 60th.
  for (int trial = 0; trial < 60; ++trial) {
    Run([&] {
      // The history is set again before every draw, so that each trial starts from the same two
      // segments.
      manager->lastLane = GetParam().last;
      manager->lastlastLane = GetParam().secondLast;
      manager->GenerateObstacle(*manager->listRoadTransform[3], 1);
    });
    for (int lane : LanesOn(Segment(3))) seen.insert(lane);
  }
  EXPECT_EQ(seen.count(GetParam().forbidden), 0u);
  EXPECT_EQ(seen.size(), 2u) << "the two other lanes still come up";
}

// Each of the three lanes is the forbidden one once.
INSTANTIATE_TEST_SUITE_P(History, RunnerLaneRuleTest,
                         ::testing::Values(LaneRule{{0}, {1}, -1}, LaneRule{{-1}, {1}, 0}, LaneRule{{0}, {-1}, 1}));

TEST_F(RunnerGameTest, AnOpponentOnALaneCentreKeepsObstaclesOutOfThatLaneWhereverItIs) {
  ClearRoad();
  SceneObject* car = Opponents().front();
  // The car is placed on the whole-number centre of the right-hand lane, which is obstacle lane 1.
  const float W = std::trunc(manager->LayerWidth() / 3);
  // At y 90000 the car is far from the segment being filled, so its lane alone must be what
  // counts.
  Run([&] { RectOf(car)->SetAnchoredPosition({W, 90000}); });
  std::set<int> seen;
  for (int trial = 0; trial < 60; ++trial) {
    Run([&] {
      // Without a history only the opponent can rule out a lane.
      manager->lastLane.clear();
      manager->lastlastLane.clear();
      manager->GenerateObstacle(*manager->listRoadTransform[3], 1);
    });
    for (int lane : LanesOn(Segment(3))) seen.insert(lane);
  }
  EXPECT_EQ(seen, (std::set<int>{-1, 0}));
}

TEST_F(RunnerGameTest, ASwipeMovesOneLaneOncePerTouchAndLocksTurning) {
  StartPlaying();
  ClearRoad();
  // The car starts in lane 1, so a swipe of 40 pixels to the left brings it to lane 0.
  Swipe(540, 500);
  EXPECT_EQ(manager->_carLane, 0);
  // Half a second lets the car finish its move, and also lets the lock on turning run out before
  // the next swipe.
  Seconds(0.5);
  const float x = Run([&] { return manager->_transformMyCar->transform().localPosition().x; });
  // Lane centres lie a third of the width apart around 0: lane 0 is at minus a third, lane 1 at 0,
  // lane 2 at plus a third.
  EXPECT_NEAR(x, -manager->LayerWidth() / 3, 0.5f);
  // Lane 0 is the edge: a swipe to the left only locks.
  Swipe(540, 300);
  EXPECT_EQ(manager->_carLane, 0);
  EXPECT_FALSE(manager->enableTurn);
  Seconds(0.5);
  // 9 pixels is no swipe; a long drag turns only once.
  Swipe(540, 531);
  EXPECT_EQ(manager->_carLane, 0);
  // 700 pixels arrive in four moves of 175, each of them long enough for a turn, yet the car goes
  // only from lane 0 to 1.
  Swipe(200, 900);
  Seconds(0.5);
  EXPECT_EQ(manager->_carLane, 1);
  // Lane 2 is the edge: the turn only locks.
  Swipe(200, 900);
  Seconds(0.5);
  Swipe(200, 900);
  EXPECT_EQ(manager->_carLane, 2);
  EXPECT_FALSE(manager->enableTurn) << "an impossible turn still locks";
  // The lock ends by itself within about half a second of the turn.
  Seconds(0.45);
  EXPECT_TRUE(manager->enableTurn);
}

TEST_F(RunnerGameTest, SwipesThatCannotTurnTheCar) {
  // During the countdown, during a pause, during a hit: nothing; a second finger never turns it.
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  Swipe(540, 300);
  EXPECT_EQ(manager->_carLane, 1);
  for (int i = 0; i < 200 && !manager->_isGameStart; ++i) Frames(1);
  ClearRoad();
  Run([&] { manager->Pause(); });
  Swipe(540, 300);
  Run([&] { manager->Resume(); });
  // A frame after the pause shows that the swipe made during it is not carried out late.
  Frames(1);
  EXPECT_EQ(manager->_carLane, 1);
  Run([&] { manager->Hit(); });
  Swipe(540, 300);
  EXPECT_EQ(manager->_carLane, 1);
  // A finger that went down during the hit and moves after it is not a swipe either.
  Run([&] { TouchScreen::Current().TouchDown(0, 540, 500); });
  // 1.1 s outlasts the hit, so the finger is the only thing left from it. The touch still does not
  // count, because it began while turning was not possible.
  Seconds(1.1);
  Run([&] { TouchScreen::Current().TouchMove(0, 300, 500); });
  Frames(2);
  EXPECT_EQ(manager->_carLane, 1);
  Run([&] { TouchScreen::Current().TouchUp(0, 300, 500); });
  Frames(2);
  // The first finger has to be down before the second, since the order of touching decides which
  // one steers.
  Run([&] { TouchScreen::Current().TouchDown(0, 540, 500); });
  Frames(1);
  Run([&] { TouchScreen::Current().TouchDown(1, 540, 800); });
  Frames(1);
  // The second finger moves 440 pixels, far more than a swipe needs, without any effect.
  Run([&] { TouchScreen::Current().TouchMove(1, 100, 800); });
  Frames(2);
  EXPECT_EQ(manager->_carLane, 1);
  Run([&] { TouchScreen::Current().TouchMove(0, 300, 500); });
  Frames(2);
  EXPECT_EQ(manager->_carLane, 0) << "the first finger still swipes";
  Run([&] {
    TouchScreen::Current().TouchUp(0, 300, 500);
    TouchScreen::Current().TouchUp(1, 100, 800);
  });
  Frames(2);
  // After time-up.
  Run([&] { manager->_count = 0.01f; });
  Seconds(0.5);
  // The swipe goes right from lane 0, where a turn would be possible, so it is the end of the game
  // that blocks it and not the edge.
  Swipe(300, 900);
  EXPECT_EQ(manager->_carLane, 0);
}

TEST_F(RunnerGameTest, AHitCostsFiveSecondsOnceAndStopsTheRoadButNotTheOpponents) {
  StartPlaying();
  ClearRoad();
  // After 2.2 s the road is at full speed, so the stop that follows is a stop from full speed.
  Seconds(2.2);
  SceneObject* car = Opponents().front();
  Run([&] { RectOf(car)->SetAnchoredPosition({0, 3000}); });
  const float speed = car->GetComponent<RunnerOpponentController>()->speed;
  ASSERT_GE(speed, 100.0f);
  const float count = manager->_count;
  Run([&] { manager->Hit(); });
  Seconds(0.5);
  // The second hit falls inside the first one and must cost nothing. The clock loses 5 s once,
  // plus the 0.5 s that have passed.
  Run([&] { manager->Hit(); });
  EXPECT_NEAR(manager->_count, count - 5 - 0.5f, 0.02f);
  const float road = Y(Segment(0)), carY = Y(car);
  Seconds(0.2);
  EXPECT_EQ(Y(Segment(0)), road);
  EXPECT_NEAR(Y(car) - carY, speed * 0.2f, 0.5f) << "opponents drive on at their own speed";
  EXPECT_EQ(manager->Speed, 0.0f);
  // 0.5 + 0.2 + 0.4 makes 1.1 s since the hit, by which time it is over.
  Seconds(0.4);
  EXPECT_FALSE(manager->isHit);
  Seconds(0.1);
  EXPECT_LT(Y(Segment(0)), road) << "the road starts again";
  EXPECT_LT(manager->Speed, 0.1f) << "from standstill";
}

TEST_F(RunnerGameTest, APickupTouchedWhileRunningAddsItsPointsOnce) {
  StartPlaying();
  ClearRoad();
  // From standstill the road covers about 50 units in half a second, the average speed of 0.125 ×
  // 800 × 0.5 s. That is enough to bring a lotus 60 units ahead into contact with the car.
  SceneObject* lotus = PutOn(1, kLotus, 0, CarLevel() + 60);
  Seconds(0.5);
  EXPECT_EQ(manager->score(), 10);
  EXPECT_EQ(SoundPlaying(), "chime");
  EXPECT_TRUE(lotus->GetComponent<RunnerObjectController>()->collected());
  EXPECT_EQ(Run([&] { return lotus->transform().localScale().x; }), 0.0f) << "it shrinks away";
  EXPECT_FALSE(manager->isHit);
  // A pickup that the car passes while driving off the top after time-up only disappears.
  Run([&] { manager->_count = 0.01f; });
  Frames(1);
  // The road no longer brings this one down; the car reaches it as it drives up and off the
  // screen.
  SceneObject* late = PutOn(2, kLotus, 0, CarLevel() + 400);
  Seconds(2);
  EXPECT_TRUE(late->GetComponent<RunnerObjectController>()->collected());
  EXPECT_EQ(manager->score(), 10);
}

TEST_F(RunnerGameTest, AnObstacleIsAHitAndTheFeverThatFollowsIgnoresContacts) {
  StartPlaying();
  ClearRoad();
  const float count = manager->_count;
  PutOn(1, kRock, 0, CarLevel() + 40);
  Seconds(0.1);
  EXPECT_TRUE(manager->isHit);
  EXPECT_EQ(SoundPlaying(), "thud");
  EXPECT_NEAR(manager->_count, count - 5, 0.2f);
  // The fever begins once the hit has ended, about one second after the contact.
  Seconds(1.2);
  EXPECT_TRUE(player->_isFever);
  // The rock has to go first, so that the lotus is the only thing the car can touch.
  ClearRoad();
  SceneObject* lotus = PutOn(2, kLotus, 0, CarLevel());
  Seconds(0.2);
  EXPECT_FALSE(lotus->GetComponent<RunnerObjectController>()->collected()) << "contacts in fever do nothing";
  EXPECT_EQ(manager->score(), 0);
  Seconds(2);
  EXPECT_FALSE(player->_isFever);
}

TEST_F(RunnerGameTest, TheHitEffectShowsWhereTheHitCameFrom) {
  ClearRoad();
  SceneObject* ahead = PutOn(1, kRock, 0, CarLevel() + 101 + 1);
  SceneObject* level = PutOn(2, kRock, 0, CarLevel());
  Run([&] {
    const Vector3 car = manager->_transformMyCar->transform().localPosition();
    manager->_transformMyCar->transform().SetLocalPosition({car.x + 200, car.y, car.z});  // the segment lies left of it
  });
  // The car stands 200 to the right of the rock when this is asked, yet the effect goes on top:
  // being ahead takes precedence over the side.
  EXPECT_EQ(Run([&] { return player->HitAnchor(*ahead); }), player->UpT.Get());
  EXPECT_EQ(Run([&] { return player->HitAnchor(*level); }), player->LeftT.Get());
  Run([&] { manager->_transformMyCar->transform().SetLocalPosition({-200, -330, 0}); });
  EXPECT_EQ(Run([&] { return player->HitAnchor(*level); }), player->RightT.Get());
}

TEST_F(RunnerGameTest, TimeUpDrivesTheCarOffAndReportsTheScoreCutTowardsZero) {
  StartPlaying();
  ClearRoad();
  Run([&] {
    // 12.9 is chosen because rounding would report 13, while the host is expected to get 12.
    manager->_score = 12.9f;
    manager->_count = 0.01f;
  });
  Frames(1);
  EXPECT_FALSE(manager->_isGameStart);
  Seconds(2.6);
  EXPECT_GT(Run([&] { return manager->_transformMyCar->transform().localPosition().y; }), 1000.0f);
  EXPECT_EQ(CanvasState(), "End");
  // Only what arrives after this point is compared, so the load event does not matter.
  const std::size_t from = received.size();
  Seconds(3);
  EXPECT_EQ(EventsAfter(from), (std::vector<std::string>{"OnScoreReceived\\?/12", "OnScoreRecieved\\?/12",
                                                         "OnRunnerFinished\\?/ "}));
}

TEST_F(RunnerGameTest, LeavingTheSceneDuringTheEndSequenceEndsItQuietly) {
  StartPlaying();
  Run([&] { manager->_count = 0.01f; });
  // This is well inside the end sequence: in the test above, none of the end events had been sent
  // even after 2.6 s.
  Seconds(1.5);
  const std::size_t from = received.size();
  Command("OpenBalloonScene");
  Seconds(4);
  // The new scene may send events of its own, so the check looks for the runner's name and does
  // not expect silence.
  for (const std::string& m : EventsAfter(from)) EXPECT_EQ(m.find("Runner"), std::string::npos) << m;
}

TEST_F(RunnerGameTest, BadSceneDataIsLoggedAndChangesNothingElse) {
  test::LogCapture log;
  // A thing named without a pool number is removed rather than pooled.
  SceneObject* odd = Run([&] { return Engine::Current().CreateObject("obstacleX", Segment(0)); });
  const std::size_t pooled = manager->_dictObstaclePool.size();
  // Clearing the segment is what makes the manager look at the odd object's name.
  Run([&] { manager->GenerateObstacle(*Segment(0), 0); });
  EXPECT_TRUE(log.Contains("\"obstacleX\" has no pool number"));
  EXPECT_EQ(manager->_dictObstaclePool.size(), pooled);
  // The removal is checked after a further frame, not straight after the call.
  Frames(1);
  EXPECT_EQ(Object("obstacleX"), nullptr);
  (void)odd;
  // A manager whose scene data gives it a road of three segments says so, fills the one it has at the
  // third place and runs on.
  Run([&] {
    Engine::BuildScope scope(Engine::Current());
    auto* shortRoad = Engine::Current().CreateObject("ShortRoad")->AddComponent<RunnerManager>();
    // The lists are filled while the build scope is open, and the count of 3 in the log shows that
    // the manager's check saw them filled.
    shortRoad->listRoadTransform.assign(manager->listRoadTransform.begin(), manager->listRoadTransform.begin() + 3);
    shortRoad->listObstacleResources = manager->listObstacleResources;
  });
  EXPECT_TRUE(log.Contains("the road has 3 segments, fewer than 5"));
  auto* shortRoad = Run([] { return Engine::Current().FindObject("ShortRoad")->GetComponent<RunnerManager>(); });
  ASSERT_NE(shortRoad, nullptr);
  Run([&] { shortRoad->GameStart(); });
  Seconds(3);
  // A clock below its full time shows that the manager got through its frames with only three
  // segments.
  EXPECT_LT(shortRoad->_count, RunnerManager::GAME_TIME);
}

}  // namespace
}  // namespace lotus

namespace lotus {
namespace {

// This fixture adds nothing to its base: no scene is open and no pointer is set until a test does
// so itself.
class RunnerCarsTest : public test::GameSceneFixture {};

TEST_F(RunnerCarsTest, AnOpponentBelowTheRoadLeavesForGoodIntoTheCarPool) {
  Open("OpenRunnerScene");
  auto* manager = Find<RunnerManager>();
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  for (int i = 0; i < 200 && !manager->_isGameStart; ++i) Frames(1);
  SceneObject* car = Run([&] { return manager->_transformCarLayer->children().front(); });
  // -701 is low enough to count as below the road, and x 5000 keeps the car clear of everything
  // else.
  Run([&] { car->GetComponent<RectTransform>()->SetAnchoredPosition({5000, -701}); });
  Frames(1);
  // A car that has left is moved out of the car layer to the main canvas and switched off, so it
  // no longer counts among the opponents.
  EXPECT_EQ(car->parent(), manager->_transformCanvasMain.Get());
  EXPECT_FALSE(car->activeSelf());
  ASSERT_EQ(manager->_dictCarPool.count(1), 1u);
  // The pool is keyed by number, here 1, and holds the same object, not a copy, ready to be used
  // again.
  EXPECT_EQ(manager->_dictCarPool.at(1).front().Get(), car);
}

// At full speed the car picture flips every 0.1 s; standing still, it does not; the idle glow is off.
TEST_F(RunnerCarsTest, TheRunAnimationFollowsTheSpeed) {
  Open("OpenRunnerScene");
  auto* manager = Find<RunnerManager>();
  auto* player = Find<RunnerPlayerController>();
  ASSERT_TRUE(Run([&] { return player->idleAnimator->isActiveAndEnabled(); }));
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  for (int i = 0; i < 200 && !manager->_isGameStart; ++i) Frames(1);
  auto flipsIn = [&](int frames, bool hold) {
    int flips = 0;
    float last = player->transform().localScale().x;
    for (int i = 0; i < frames; ++i) {
      Run([&] {
        // The clock, the hit and the acceleration are set anew before every frame, so neither the
        // end of the game nor an obstacle can change the speed while flips are counted.
        manager->_count = RunnerManager::GAME_TIME;
        manager->isHit = false;
        manager->_acceleratedTime = hold ? 0.0f : manager->_accelerateTime;
      });
      Frames(1);
      const float x = player->transform().localScale().x;
      // A flip shows as a change of the x scale between two frames.
      flips += x != last ? 1 : 0;
      last = x;
    }
    return flips;
  };
  // Three frames let the animation settle at the new speed before the counting starts.
  flipsIn(3, false);
  // 30 frames are one second, which at 0.1 s per flip makes 10; one more or less depends on where
  // the second begins.
  EXPECT_NEAR(flipsIn(30, false), 10, 1);
  flipsIn(3, true);
  EXPECT_EQ(flipsIn(30, true), 0);
  EXPECT_FALSE(Run([&] { return player->idleAnimator->isActiveAndEnabled(); }));
}

}  // namespace
}  // namespace lotus

namespace lotus {
namespace {

// A copy is made only when its template's pool is empty; a segment holds one thing at a time and gives
// it back before drawing the next, so a long run never holds more than one copy per template and segment.
TEST_F(RunnerCarsTest, ALongRunReusesItsObstaclesFromThePools) {
  Open("OpenRunnerScene");
  auto* manager = Find<RunnerManager>();
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  for (int i = 0; i < 200 && !manager->_isGameStart; ++i) Frames(1);
  std::size_t wraps = 0;
  float lastY = 0;
  SceneObject* road = manager->listRoadTransform[0].Get();
  // 90 s at 30 frames and 800 units per second move the road by some 72000 units.
  for (int frame = 0; frame < 90 * 30; ++frame) {
    Run([&] {
      // Keeping the clock full matters twice: the game does not end, and the last three seconds,
      // in which segments stay empty, never come.
      manager->_count = RunnerManager::GAME_TIME;
      manager->isHit = false;
      manager->_acceleratedTime = manager->_accelerateTime;
    });
    Frames(1);
    const float y = Run([&] { return road->GetComponent<RectTransform>()->anchoredPosition().y; });
    // The road moves only downwards, so a y that has grown means the segment went back to the top.
    wraps += y > lastY ? 1 : 0;
    lastY = y;
  }
  // Each wrap of one segment is six segments refilled: some 200 draws of which six in ten place a thing.
  ASSERT_GT(wraps, 30u) << "the road went round many times";
  const std::size_t copies = Run([] {
    std::size_t n = 0;
    // rfind with position 0 can match only at the start of the name, so this counts the things
    // named as obstacles and no others.
    for (RunnerObjectController* thing : Engine::Current().FindObjectsOfType<RunnerObjectController>(true))
      n += thing->name().rfind("obstacle", 0) == 0 ? 1 : 0;
    return n;
  });
  // Without this check the upper limit below would also pass if no obstacle had ever been placed.
  EXPECT_GT(copies, 0u);
  // The limit would be reached only if every template had at some moment stood on all segments at
  // once.
  EXPECT_LE(copies, manager->listObstacleResources.size() * manager->listRoadTransform.size());
}

}  // namespace
}  // namespace lotus
