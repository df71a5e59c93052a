#pragma once
// What the mini-game frame (MiniGameUIManager) asks of a game's manager. The balloon, runner and parts
// games each have one manager component that implements it next to its own behaviour.
//
// The frame's life: the start button calls CountStart (the playfield is made and waits), the end of
// the countdown animation calls GameStart (the one-second clock runs and everything moves), the pause
// panel calls Pause and Resume, and the manager calls the UI's TimeUp when the clock has run out.
namespace lotus {

class MiniGame {
 public:
  virtual ~MiniGame() = default;

  virtual void CountStart() = 0;
  virtual void GameStart() = 0;
  // Resume sets the game running whatever its state; the frame's scene data offers the pause button
  // only while the clock runs, so a finished clock is never restarted.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual int score() const = 0;
};

}  // namespace lotus
