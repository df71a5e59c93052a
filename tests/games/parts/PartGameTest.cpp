// The parts game in its scene: the copies, collecting and scoring, the win, the clock and the end.
#include <gtest/gtest.h>

#include <map>

#include "games/GameSceneFixture.h"
#include "games/parts/PartManager.h"
#include "games/parts/PartUIManager.h"
#include "platform/physics/Collider.h"
#include "scenes/MiniGameCanvas.h"

namespace lotus {
namespace {

class PartGameTest : public test::GameSceneFixture {
 protected:
  // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use both pointers
  // unchecked. They belong to the scene opened here and must not be followed after a reload.
  void SetUp() override {
    Open("OpenPartScene");
    manager = Find<PartManager>();
    ui = Find<PartUIManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ui, nullptr);
  }
  // The countdown takes 3 s, and the extra 0.3 s puts later waits between two clock ticks instead
  // of on one. That keeps tests that count whole seconds from depending on a single frame.
  void StartPlaying() {
    ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
    Seconds(3.3);
    ASSERT_TRUE(manager->_isGameStart);
  }
  std::vector<PartController*> Parts() { return Run([&] { return manager->PartsInPlay(); }); }
  // The copies of one kind, in creation order.
  std::vector<PartController*> OfKind(int kind) {
    std::vector<PartController*> out;
    for (PartController* p : Parts())
      if (static_cast<int>(p->parts) == kind) out.push_back(p);
    return out;
  }
  // Turns a part so that its model stands straight ahead of the camera, `side` metres to the right.
  void InFront(PartController* p, float side) {
    // The part is stopped and its rotation cleared first; otherwise it would keep turning and
    // carry its model away from the chosen spot before the tap.
    Run([&] {
      p->SetState(false);
      p->transform().SetLocalRotation(Quaternion::Identity());
      p->_objT->transform().SetLocalPosition({side, 0, 2.2f});
    });
  }
  // Aims at the middle of the collider's bounds, since that is the shape a tap has to hit,
  // whatever the model's origin is.
  Vector2 At(PartController* p) {
    return ScreenOf(Run([&] { return p->_objT->GetComponent<Collider>()->bounds().center; }));
  }
  // A tap on one part, put in front of the camera first.
  void Collect(PartController* p) {
    // The other parts are hidden so that none can stand between the camera and this one and take
    // the tap. They are switched on again at the end, so the game goes on with the full set.
    for (PartController* other : Parts())
      if (other != p) Run([&] { other->gameObject().SetActive(false); });
    InFront(p, 0);
    // The new place needs a frame to take effect before the bounds are read and the tap is made.
    Frames(1);
    const Vector2 at = At(p);
    Run([&] {
      manager->OnPointerDown(at);
      manager->OnPointerUp(at);
    });
    for (PartController* other : Parts()) Run([&] { other->gameObject().SetActive(true); });
  }
  std::string IconState(int kind) {
    return Run([&] {
      // A missing icon gives an empty string, so the comparison fails with a readable message
      // instead of a crash.
      Animator* a = ui->partsAnimators[static_cast<std::size_t>(kind)].Get();
      return a != nullptr ? a->currentStateName() : std::string();
    });
  }

  PartManager* manager = nullptr;
  PartUIManager* ui = nullptr;
};

TEST_F(PartGameTest, SixTemplatesGiveEighteenStillPartsThreeOfEachName) {
  EXPECT_EQ(Count("OnSceneLoaded\\?/ "), 1);
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  const auto parts = Parts();
  ASSERT_EQ(parts.size(), 18u);
  std::map<std::string, int> names;
  for (PartController* p : parts) {
    ++names[p->name()];
    EXPECT_EQ(p->name(), PartController::PartsName(static_cast<int>(p->parts)));
    EXPECT_FALSE(p->isPlay);
    EXPECT_GE(p->selfRotateSpeed, 10.0f);
    EXPECT_LE(p->selfRotateSpeed, 20.0f);
    // The sign is the direction of turning and may be either, so only the size is held to the
    // range 20 to 25.
    EXPECT_GE(std::fabs(p->rotateSpeed), 20.0f);
    EXPECT_LE(std::fabs(p->rotateSpeed), 25.0f);
  }
  EXPECT_EQ(names, (std::map<std::string, int>{
                       {"Part1", 3}, {"Part2", 3}, {"Part3", 3}, {"Part4", 3}, {"Part5", 3}, {"Part6", 3}}));
  const Quaternion before = parts[0]->transform().rotation();
  Seconds(2);
  EXPECT_EQ(parts[0]->transform().rotation(), before) << "parts wait for the countdown";
  // Brings the wait since the press to 3.5 s, past the 3 s countdown.
  Seconds(1.5);
  EXPECT_NE(parts[0]->transform().rotation(), before);
}

TEST_F(PartGameTest, FirstOfAKindScores500AndLightsItsIconAndCopiesOnlyBurst) {
  StartPlaying();
  auto copies = OfKind(2);
  Collect(copies[0]);
  EXPECT_TRUE(copies[0]->isSelected);
  EXPECT_EQ(manager->_score, 500);
  EXPECT_EQ(ui->scoreText(), "500");
  Frames(2);
  EXPECT_EQ(IconState(2), "Lit");
  EXPECT_EQ(IconState(3), "Dark");
  Collect(copies[1]);
  EXPECT_TRUE(copies[1]->isSelected);
  EXPECT_EQ(manager->_score, 500);
  // The list holds one entry per kind: the second copy was selected, yet neither the list nor the
  // score grew.
  EXPECT_EQ(manager->collectedParts.size(), 1u);
  Collect(copies[0]);
  EXPECT_EQ(manager->_score, 500) << "a collected part takes no more taps";
  // Gives the burst time to finish, which ends with the model shrunk to nothing.
  Seconds(1);
  EXPECT_EQ(copies[0]->_objT->transform().localScale(), (Vector3{0, 0, 0}));
}

TEST_F(PartGameTest, AllSixKindsWinAt3000AndStopTheClockThenTheWinButtonEnds) {
  StartPlaying();
  // `kind % 3` takes copies 0, 1, 2, 0, 1, 2 in turn, so the win cannot depend on which copy of a
  // kind is tapped. Six kinds at 500 make the 3000.
  for (int kind = 0; kind < 6; ++kind) Collect(OfKind(kind)[kind % 3]);
  EXPECT_EQ(manager->_score, 3000);
  EXPECT_FALSE(manager->_isGameStart);
  EXPECT_EQ(SoundPlaying(), "chime");
  // Read right after the win and compared 3 s later, when a running clock would have moved on by
  // three.
  const std::string shown = ui->timerText();
  Frames(2);
  EXPECT_EQ(CanvasState(), "Win");
  for (PartController* p : Parts()) EXPECT_FALSE(p->isPlay);
  Seconds(3);
  EXPECT_EQ(ui->timerText(), shown) << "the win stops the clock";
  for (int kind = 0; kind < 6; ++kind) {
    EXPECT_EQ(IconState(kind), "Lit") << kind;
    EXPECT_FALSE(ui->partsAnimators[static_cast<std::size_t>(kind)]->enabled()) << "the icons keep their state";
  }
  const std::size_t before = received.size();
  ASSERT_TRUE(Press("Canvas/PanelWin/WinButton"));
  Seconds(1);
  EXPECT_EQ(EventsAfter(before), std::vector<std::string>{"OnPartFinished\\?/ "}) << "no score is sent";
}

TEST_F(PartGameTest, ClockShows29FirstAnd00AndEndsAtTheTickAfter) {
  StartPlaying();
  // The first second is taken off as play starts. From 29, another 29 ticks lead to 00, and the
  // thirtieth ends the game.
  EXPECT_EQ(ui->timerText(), "29");
  Seconds(29);
  EXPECT_EQ(ui->timerText(), "00");
  EXPECT_TRUE(manager->_isGameStart) << "the game ends one tick after 00";
  const std::size_t before = received.size();
  Seconds(1);
  EXPECT_FALSE(manager->_isGameStart);
  // The last tick ends the game without counting below 0, so the display keeps 00.
  EXPECT_EQ(manager->_count, 0);
  EXPECT_EQ(ui->timerText(), "00");
  Frames(2);
  EXPECT_EQ(CanvasState(), "End");
  // No button is pressed here: unlike the win panel, the end panel reports the finish by itself
  // once its time is over.
  Seconds(scene::kEndPanelSeconds);
  EXPECT_EQ(EventsAfter(before), std::vector<std::string>{"OnPartFinished\\?/ "});
}

TEST_F(PartGameTest, DownOnOnePartUpOnAnotherCollectsNeither) {
  StartPlaying();
  PartController* a = OfKind(0)[0];
  PartController* b = OfKind(1)[0];
  for (PartController* other : Parts())
    if (other != a && other != b) Run([&] { other->gameObject().SetActive(false); });
  // The two stand 0.8 m apart, so each screen point falls on one part only.
  InFront(a, -0.4f);
  InFront(b, 0.4f);
  Frames(1);
  const Vector2 atA = At(a), atB = At(b);
  Run([&] {
    manager->OnPointerDown(atA);
    manager->OnPointerUp(atB);
  });
  EXPECT_FALSE(a->isSelected);
  EXPECT_FALSE(b->isSelected);
  EXPECT_EQ(manager->_score, 0);
  // A proper tap on the same part then works, which shows that it could be hit and that the
  // mismatched tap left nothing pending.
  Run([&] {
    manager->OnPointerDown(atB);
    manager->OnPointerUp(atB);
  });
  EXPECT_TRUE(b->isSelected);
}

TEST_F(PartGameTest, FewerTemplatesWinWhenEveryOneOfThemIsCollected) {
  // This must come before the start button, because pressing it makes the copies: four templates
  // give 4 × 3 = 12. The win follows the number of templates, so 4 × 500 = 2000 is enough.
  Run([&] { manager->listPartsResources.resize(4); });
  StartPlaying();
  ASSERT_EQ(Parts().size(), 12u);
  for (int kind = 0; kind < 4; ++kind) Collect(OfKind(kind)[0]);
  EXPECT_EQ(manager->_score, 2000);
  EXPECT_FALSE(manager->_isGameStart);
}

TEST_F(PartGameTest, RetryReloadsTheSceneThroughTheBridge) {
  StartPlaying();
  // With the count at 0, the next tick ends the game, which saves waiting through the whole clock.
  Run([&] { manager->_count = 0; });
  Seconds(1.5);
  ASSERT_EQ(CanvasState(), "End");
  ASSERT_TRUE(Press("Canvas/PanelEnd/RetryButton"));
  Frames(3);
  EXPECT_EQ(Count("OnSceneLoaded\\?/ "), 2);
  // The reload replaced the manager, so it is looked up again. The old pointer is only compared,
  // never followed.
  PartManager* fresh = Find<PartManager>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, manager);
  EXPECT_TRUE(fresh->PartsInPlay().empty());
  EXPECT_EQ(CanvasState(), "Start");
  Seconds(3);
  EXPECT_EQ(Count("OnPartFinished\\?/ "), 0) << "the end panel left mid-animation reports nothing";
}

}  // namespace
}  // namespace lotus
