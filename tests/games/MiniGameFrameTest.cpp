// The mini-game frame on a stand-in game: what the buttons, the countdown animation and the end panel
// ask of the game, and what the visitor and the host see.
#include <gtest/gtest.h>

#include "bridge/PanelPause.h"
#include "games/GameSceneFixture.h"
#include "games/MiniGameUIManager.h"
#include "platform/ui/Text.h"
#include "scenes/MiniGameCanvas.h"

namespace lotus {
namespace {

// Drives the shared mini-game canvas with a game that merely records its calls and a UI that
// counts reports instead of sending them. SetUp loads a scene holding both and keeps pointers to
// them; the tests then press buttons by path, let frames pass and read the call list, the animator
// state and what is shown. Waits given in seconds are turned into frames at 30 a second, and about
// three seconds of countdown must pass before the running game can be paused.
class StandInGame : public Behaviour<StandInGame>, public MiniGame {
 public:
  // The frame number makes entries of this kind vary, so the tests compare their beginning; Pause
  // and Resume are stored bare and compared whole.
  void CountStart() override { calls.push_back("CountStart@" + std::to_string(Time::frameCount())); }
  void GameStart() override { calls.push_back("GameStart@" + std::to_string(Time::frameCount())); }
  void Pause() override { calls.push_back("Pause"); }
  void Resume() override { calls.push_back("Resume"); }
  int score() const override { return 0; }
  std::vector<std::string> calls;
};

// Deriving through MiniGameUIManager keeps its button, clock and score code under test; the two
// overrides replace finding the game and sending the result.
class StandInUI : public Behaviour<StandInUI, MiniGameUIManager> {
 public:
  int reports = 0;

 protected:
  MiniGame* FindGame() override { return Engine::Current().FindObjectOfType<StandInGame>(); }
  void ReportGameDone() override { ++reports; }
};

class MiniGameFrameTest : public test::GameSceneFixture {
 protected:
  void SetUp() override {
    module_.engine().RegisterScene("FrameScene", [](Engine& e) {
      e.CreateObject("Game")->AddComponent<StandInGame>();
      SceneObject* canvas = scene::MiniGameCanvasObject(e);
      auto* ui = canvas->AddComponent<StandInUI>();
      scene::BuildMiniGameFrame(e, *canvas, *ui, {"Title", "Rules", "End"}, false);
    });
    // The host is named before the load so that events sent while loading are recorded too.
    NameHost();
    Run([&] { module_.engine().LoadSceneNow("FrameScene"); });
    Frames(2);
    game = Find<StandInGame>();
    ui = Find<StandInUI>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(ui, nullptr);
  }
  // The path starts below the canvas, unlike those given to Press, and an absent object counts as
  // not shown.
  bool Shown(const std::string& path) {
    SceneObject* o = Run([&] { return ui->gameObject().FindChild(path); });
    return o != nullptr && o->activeInHierarchy();
  }
  StandInGame* game = nullptr;
  StandInUI* ui = nullptr;
};

TEST_F(MiniGameFrameTest, StartButtonPreparesThenTheCountdownStartsTheGameOnceAtItsEnd) {
  EXPECT_TRUE(Shown("PanelStart"));
  EXPECT_FALSE(Shown("PanelGame"));
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  // CountStart must come from the press itself, with no frame in between.
  ASSERT_EQ(game->calls.size(), 1u);
  EXPECT_EQ(game->calls[0].rfind("CountStart", 0), 0u);
  Frames(2);
  EXPECT_EQ(CanvasState(), "Count");
  EXPECT_FALSE(Shown("PanelStart"));
  EXPECT_TRUE(Shown("PanelCount/Count3"));
  // The pause button is not offered while counting down.
  EXPECT_FALSE(Shown("PanelGame/PauseButton"));
  EXPECT_FALSE(Press("Canvas/PanelGame/PauseButton"));
  // 84 frames after the 2 above stop just short of the countdown's end; the 9 frames of the next
  // wait carry it past.
  Seconds(2.8);
  EXPECT_EQ(game->calls.size(), 1u) << "the game starts at the end of the countdown, not before";
  Seconds(0.3);
  ASSERT_EQ(game->calls.size(), 2u);
  EXPECT_EQ(game->calls[1].rfind("GameStart", 0), 0u);
  Seconds(1);
  EXPECT_EQ(CanvasState(), "Game");
  EXPECT_TRUE(Shown("PanelGame/PauseButton"));
  EXPECT_EQ(game->calls.size(), 2u);
}

TEST_F(MiniGameFrameTest, TimeTextsShowTwoDigitsAndTheScorePlainDecimal) {
  // Padding fills up to two digits, so 5 gives 05, while 123 keeps all three.
  const std::pair<int, const char*> cases[] = {{30, "30"}, {29, "29"}, {5, "05"}, {0, "00"}, {123, "123"}};
  for (const auto& [time, text] : cases) {
    Run([&] { ui->SetTime(time); });
    EXPECT_EQ(ui->_textTimer1->text(), text);
    EXPECT_EQ(ui->_textTimer2->text(), text);
  }
  Run([&] { ui->SetScore(120); });
  EXPECT_EQ(ui->_textScore->text(), "120");
  EXPECT_EQ(ui->_textEndScore->text(), "120");
  Run([&] { ui->SetScore(0); });
  EXPECT_EQ(ui->_textScore->text(), "0");
}

TEST_F(MiniGameFrameTest, PauseResumeAndBackGoThroughThePausePanel) {
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  Seconds(4);
  ASSERT_TRUE(Press("Canvas/PanelGame/PauseButton"));
  Frames(8);
  EXPECT_EQ(game->calls.back(), "Pause");
  EXPECT_TRUE(Shown("PanelPause/Content"));
  const std::size_t before = received.size();
  ASSERT_TRUE(Press("Canvas/PanelPause/Content/BackButton"));
  Frames(2);
  EXPECT_EQ(EventsAfter(before), std::vector<std::string>{"OnClickBackBtn\\?/ "});
  EXPECT_TRUE(Shown("PanelPause/Content")) << "back leaves the panel shown";
  EXPECT_EQ(game->calls.back(), "Pause") << "back leaves the game paused";
  ASSERT_TRUE(Press("Canvas/PanelPause/Content/ResumeButton"));
  Frames(2);
  EXPECT_EQ(game->calls.back(), "Resume");
  EXPECT_FALSE(Shown("PanelPause/Content"));
}

TEST_F(MiniGameFrameTest, TimeUpPlaysTheEndPanelWhichReportsOnceWithoutThePauseButton) {
  ASSERT_TRUE(Press("Canvas/PanelStart/StartButton"));
  Seconds(4);
  Run([&] { ui->TimeUp(); });
  Frames(2);
  EXPECT_EQ(CanvasState(), "End");
  EXPECT_FALSE(Shown("PanelGame/PauseButton")) << "a finished clock cannot be paused and resumed";
  EXPECT_TRUE(Shown("PanelEnd"));
  // Two frames of the panel have already run, so this stops about 0.13 s before its end and the
  // next wait passes it by about 0.27 s.
  Seconds(scene::kEndPanelSeconds - 0.2);
  EXPECT_EQ(ui->reports, 0);
  Seconds(0.4);
  EXPECT_EQ(ui->reports, 1);
  Run([&] { ui->OnGameDone(); });
  EXPECT_EQ(ui->reports, 1) << "the result is reported once";
}

}  // namespace
}  // namespace lotus
