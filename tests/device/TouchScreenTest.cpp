/*
 * Feeds finger events to an engine's TouchScreen and checks the touches a game sees in each frame.
 * Events queue up until the input step in Frame, which moves each finger on by at most one Began
 * or end phase, while moves in between are merged. What is read stays the same until the next
 * frame, whatever is fed meanwhile.
 */
#include "platform/device/TouchScreen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/FrameStepping.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

class TouchScreenTest : public ::testing::Test {
 protected:
  // "id:Phase" for each touch after one more frame.
  std::vector<std::string> NextFrame() {
    engine.Frame(test::kFrameSeconds);
    std::vector<std::string> out;
    for (int i = 0; i < screen.touchCount(); ++i) {
      const Touch t = screen.GetTouch(i);
      out.push_back(std::to_string(t.fingerId) + ":" + ToString(t.phase));
    }
    return out;
  }
  using Frame = std::vector<std::string>;

  Engine engine;
  // Declared after the engine because its initialiser uses it.
  TouchScreen& screen = engine.Service<TouchScreen>();
};

TEST_F(TouchScreenTest, ATapBetweenTwoFramesIsSeenInBoth) {
  screen.TouchDown(0, 100, 200);
  screen.TouchUp(0, 100, 200);
  EXPECT_EQ(screen.touchCount(), 0) << "nothing shows before the input step";
  EXPECT_EQ(NextFrame(), Frame{"0:Began"});
  EXPECT_EQ(screen.GetTouch(0).position, Vector2(100, 200));
  EXPECT_EQ(NextFrame(), Frame{"0:Ended"});
  EXPECT_EQ(NextFrame(), Frame{});
}

TEST_F(TouchScreenTest, MovesSinceTheLastFrameAddUpAndStillnessIsStationary) {
  screen.TouchDown(3, 10, 10);
  NextFrame();
  screen.TouchMove(3, 15, 10);
  screen.TouchMove(3, 20, 30);
  EXPECT_EQ(NextFrame(), Frame{"3:Moved"});
  // The delta spans both moves since the last frame: from (10, 10) to (20, 30) is (10, 20).
  EXPECT_EQ(screen.GetTouch(0).deltaPosition, Vector2(10, 20));
  EXPECT_EQ(NextFrame(), Frame{"3:Stationary"});
  EXPECT_EQ(screen.GetTouch(0).deltaPosition, Vector2::Zero());
  // The move and the release fall into one frame and show as a single Ended. Its delta runs from
  // the last shown position, (20, 30), to the release at (25, 31), which is (5, 1).
  screen.TouchMove(3, 22, 30);
  screen.TouchUp(3, 25, 31);
  EXPECT_EQ(NextFrame(), Frame{"3:Ended"});
  EXPECT_EQ(screen.GetTouch(0).position, Vector2(25, 31));
  EXPECT_EQ(screen.GetTouch(0).deltaPosition, Vector2(5, 1));
}

TEST_F(TouchScreenTest, EachFingerStepsOnItsOwnAndInOrder) {
  screen.TouchDown(1, 0, 0);
  screen.TouchUp(1, 0, 0);
  // Finger 1 presses again before its first tap has been shown, so this press waits for the third
  // frame. Finger 2 does not wait for it and is cancelled in the second.
  screen.TouchDown(1, 5, 5);
  screen.TouchDown(2, 50, 50);
  screen.TouchCancel(2);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(NextFrame(), (Frame{"1:Began", "2:Began"}));
  EXPECT_EQ(NextFrame(), (Frame{"1:Ended", "2:Canceled"}));
  EXPECT_EQ(NextFrame(), Frame{"1:Began"});
  EXPECT_EQ(screen.GetTouch(0).position, Vector2(5, 5));
  EXPECT_FALSE(screen.hasQueuedEvents());
}

TEST_F(TouchScreenTest, EventsFedDuringAFrameWaitForTheNextInputStep) {
  screen.TouchDown(0, 1, 1);
  NextFrame();
  screen.TouchMove(0, 9, 9);
  EXPECT_EQ(screen.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(screen.GetTouch(0).position, Vector2(1, 1));
}

TEST_F(TouchScreenTest, BadEventsAreRefusedWithALogLine) {
  test::LogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  screen.TouchMove(4, 1, 1);
  screen.TouchUp(4, 1, 1);
  screen.TouchCancel(4);
  screen.TouchDown(-1, 1, 1);
  screen.TouchDown(5, nan, 1);
  screen.TouchDown(6, 1, 1);
  screen.TouchDown(6, 2, 2);
  // Three events for a finger that is not down, a negative id, a NaN position and a second press
  // of finger 6. The first press of 6 is good and logs nothing.
  EXPECT_EQ(log.lines().size(), 6u);
  EXPECT_TRUE(log.Contains("finger 6 refused: it is already down"));
  EXPECT_EQ(NextFrame(), Frame{"6:Began"});
  EXPECT_EQ(screen.GetTouch(0).position, Vector2(1, 1));

  log.Clear();
  // Only finger 6 is down, so index 1 is one past the end. A bad index yields a touch with finger
  // id -1 and a log line.
  const Touch none = screen.GetTouch(1);
  EXPECT_EQ(none.fingerId, -1);
  EXPECT_EQ(screen.GetTouch(-1).fingerId, -1);
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace lotus
