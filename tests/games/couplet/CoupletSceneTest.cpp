// The couplet reading as its scene data builds it, from "OnSceneLoaded" to the finish events: the
// tutorial's "TutEnd", the hold buttons and the reading check, the mask, the monk who waits out of
// sight, the gesture panel handed over when his greeting ends, and the photo.
#include <gtest/gtest.h>

#include <filesystem>

#include "games/GameSceneFixture.h"
#include "games/couplet/CoupletManager.h"
#include "games/couplet/CoupletUIManager.h"
#include "games/pourwater/MicrophoneController.h"
#include "platform/device/Microphone.h"
#include "platform/device/TouchScreen.h"
#include "platform/device/VirtualDevice.h"
#include "scenes/ShamiModel.h"
#include "support/LogCapture.h"
#include "tracked/Gesture.h"
#include "tracked/ShamiController.h"

namespace lotus {
namespace {

// Events arrive as a name, the separator `\?/` and a payload. One without data carries a single
// space, so the trailing blank is part of what must match.
constexpr const char* kSceneLoaded = "OnSceneLoaded\\?/ ";

// The constructor opens the scene, so each test starts in the tutorial with nothing pressed. The
// helpers look the manager and the UI up again at every call, so they keep working when a test
// opens the scene a second time.
class Couplet : public test::GameSceneFixture {
 protected:
  Couplet() { Open("OpenCoupletScene"); }

  // Runs `f` on the live manager and hands back its result by value, so nothing refers into the
  // scene afterwards. The instance is dereferenced unchecked: once a test has destroyed the
  // manager, this must not be called.
  template <typename F>
  auto OnManager(F&& f) {
    return Run([&] { return f(*CoupletManager::instance()); });
  }
  template <typename F>
  auto OnUI(F&& f) {
    return Run([&] { return f(*Engine::Current().FindObjectOfType<CoupletUIManager>()); });
  }
  std::string PanelState() {
    return OnUI([](CoupletUIManager& ui) { return ui.mAnimator->currentStateName(); });
  }
  Vector3 Monk() {
    return OnManager([](CoupletManager& m) { return m.shami()->transform().position(); });
  }
  // The handler takes no argument saying which button it was, so two calls stand for two buttons
  // held together. They stay held until a test calls the release handler.
  void PressBoth() {
    OnUI([](CoupletUIManager& ui) {
      ui.OnStep1BtnPressed();
      ui.OnStep1BtnPressed();
    });
  }
  // The reading held until just before the first check, with `loud` loud verdicts the newest.
  void ReadUntilTheCheck(int loud) {
    // The newest verdict is at the back, so the loud ones are filled in from there: with 24
    // verdicts and `loud` = 2, indexes 23 and 22 become true. `loud` must not exceed kVerdicts, or
    // the index would fall below 0.
    OnManager([&](CoupletManager& m) {
      m.tempbuffer.assign(CoupletManager::kVerdicts, false);
      for (int i = 0; i < loud; ++i) m.tempbuffer[static_cast<std::size_t>(CoupletManager::kVerdicts - 1 - i)] = true;
      // The next frame carries 5.99 past the 6 s of the check. Setting timer2 to 0 keeps another
      // half-second verdict from falling due in that same frame and shifting the prepared ones.
      m.timer1 = 5.99f;
      m.timer2 = 0;
    });
  }
  // The order matters: the tutorial trigger gets a frame to take effect, the buttons start the
  // recording, and only then is the prepared reading put in. Of the last two frames, one runs the
  // check and the other lets the animators enter the states it triggered.
  void AcceptTheReading() {
    OnUI([](CoupletUIManager& ui) { ui.OnTutEndBtnClick(); });
    Frames(1);
    PressBoth();
    ReadUntilTheCheck(CoupletManager::kVerdicts);
    Frames(2);
  }
  // The extra 0.3 s leaves room for the end-of-greeting notification and for the panel's change of
  // state after it.
  void WaitForTheGreeting() { Seconds(scene::ShamiGreetingSeconds() + 0.3); }
  Gesture* Panel() {
    return OnUI([](CoupletUIManager& ui) { return ui.rtPanel->GetComponent<Gesture>(); });
  }
  Vector2 PanelPosition() {
    return Run([&] { return Panel()->Panel()->anchoredPosition(); });
  }
  Vector2 PanelSize() {
    return Run([&] { return Panel()->Panel()->sizeDelta(); });
  }
  // Where the panel's middle shows on the 1080 × 1920 screen: its canvas is 640 units wide.
  Vector2 PanelOnScreen() {
    // Anchored y is 0 at the top and negative downwards, while touches count up from the bottom.
    // An anchored (320, -400) scales by 1.6875 to (540, -675) and so shows at (540, 1245).
    const Vector2 p = PanelPosition() * (1080.0f / 640);
    return {p.x, 1920 + p.y};
  }
  // 'd' puts the finger down, 'm' moves it, and any other letter lifts it. The frame after each
  // call lets the scene see every phase separately; without it, down, move and up would fall into
  // one frame.
  void Touch(int finger, char what, Vector2 at) {
    Run([&] {
      TouchScreen& t = TouchScreen::Current();
      if (what == 'd') t.TouchDown(finger, at.x, at.y);
      else if (what == 'm') t.TouchMove(finger, at.x, at.y);
      else t.TouchUp(finger, at.x, at.y);
    });
    Frames(1);
  }
  // `by` is in screen pixels. The start point is read once, before the touch, so the later points
  // do not shift with the panel as it follows the finger.
  void DragPanelBy(Vector2 by) {
    const Vector2 at = PanelOnScreen();
    Touch(0, 'd', at);
    Touch(0, 'm', at + by);
    Touch(0, 'u', at + by);
  }
  // The fingers start 120 pixels apart, centred on the panel, and `spread` is added to that
  // distance: -60 brings them to 60 apart. Below -120 they would cross and begin to move apart
  // again.
  void PinchPanelBy(float spread) {
    const Vector2 at = PanelOnScreen();
    Touch(0, 'd', {at.x - 60, at.y});
    Touch(1, 'd', {at.x + 60, at.y});
    Touch(0, 'm', {at.x - 60 - spread / 2, at.y});
    Touch(1, 'm', {at.x + 60 + spread / 2, at.y});
    Touch(0, 'u', {at.x - 60 - spread / 2, at.y});
    Touch(1, 'u', {at.x + 60 + spread / 2, at.y});
  }
};

TEST_F(Couplet, TheSceneIsReportedLoadedWithTheMonkOutOfSight) {
  ASSERT_EQ(received, std::vector<std::string>{kSceneLoaded});
  OnManager([](CoupletManager& m) {
    EXPECT_TRUE(m.uiManager && m.micController);
    ASSERT_EQ(m.mAnimators.size(), 2u) << "the set's and the monk's";
    // The order in this list is relied on further down, where index 0 is read for "Unrolled" and
    // index 1 for "greeting".
    EXPECT_EQ(&m.mAnimators[0]->gameObject(), &m.gameObject());
    ASSERT_TRUE(m.shamiController);
    EXPECT_EQ(&m.shamiController->gameObject(), m.shami());
    EXPECT_EQ(&m.mAnimators[1]->gameObject(), m.shami());
    // A single subscription means that the end of the greeting is handled once; a second one would
    // hand the panel over twice.
    EXPECT_EQ(m.shamiController->onAnimationFinishedDelegate.size(), 1u);
    EXPECT_EQ(m.tempbuffer.size(), 24u);
    // Where the scene data stood him: the set's place and his own place in it.
    const Vector3 expected = m.gameObject().transform().position() + Vector3{0, -1.0f, 0.05f};
    // The manager has to note this place before it moves him away, since it is the only record of
    // where he must come back to.
    EXPECT_NEAR(Distance(m.pos_shami, expected), 0, 1e-5);
  });
  EXPECT_EQ(Monk(), CoupletManager::kOutOfSight);
  EXPECT_EQ(PanelState(), "Tutorial");
  EXPECT_FALSE(OnUI([](CoupletUIManager& ui) { return ui.rtPanel->activeSelf(); })) << "the panel waits";
}

TEST_F(Couplet, TheTutorialEndsWithTutEndSpelledWithACapitalT) {
  OnUI([](CoupletUIManager& ui) {
    // Empties the log first, so that the next take holds only what the click triggered.
    ui.mAnimator->TakeTriggerLog();
    ui.OnTutEndBtnClick();
    EXPECT_EQ(ui.mAnimator->TakeTriggerLog(), std::vector<std::string>{"TutEnd"});
  });
  Frames(1);
  EXPECT_EQ(PanelState(), "Step1");
}

TEST_F(Couplet, OnlyBothHoldButtonsRecordAndReleasingEitherStopsAndResets) {
  OnUI([](CoupletUIManager& ui) { ui.OnStep1BtnPressed(); });
  Seconds(1);
  EXPECT_FALSE(OnManager([](CoupletManager& m) { return m.isRecording; })) << "one button does nothing";
  OnUI([](CoupletUIManager& ui) { ui.OnStep1BtnPressed(); });
  // Two seconds stay well short of the 6 s check, which would set timer1 back and spoil the
  // comparison with the time held.
  Seconds(2);
  OnManager([](CoupletManager& m) {
    EXPECT_TRUE(m.isRecording);
    EXPECT_TRUE(m.micController->isRecording);
    EXPECT_NEAR(m.timer1, 2, 0.05);
    EXPECT_GT(m.timer2, 0);
    return 0;
  });
  OnUI([](CoupletUIManager& ui) {
    ui.OnStep1BtnReleased();
    EXPECT_FALSE(ui.mAnimator->GetBool("S1S2"));
  });
  OnManager([](CoupletManager& m) {
    EXPECT_FALSE(m.isRecording);
    EXPECT_EQ(m.timer1, 0);
    EXPECT_EQ(m.timer2, 0);
    EXPECT_FALSE(Microphone::Current().IsRecording(""));
    return 0;
  });
  // Only one button was let go, so one more press makes both held again.
  OnUI([](CoupletUIManager& ui) { ui.OnStep1BtnPressed(); });
  Frames(1);
  EXPECT_TRUE(OnManager([](CoupletManager& m) { return m.isRecording && m.timer1 < 0.05f; })) << "from 0 again";
}

TEST_F(Couplet, ThreeLoudHalfSecondsAreAcceptedAtTheFirstCheckAndTwoStartThe6sAgain) {
  OnUI([](CoupletUIManager& ui) { ui.OnTutEndBtnClick(); });
  Frames(1);
  PressBoth();
  ReadUntilTheCheck(2);
  Frames(1);
  OnManager([](CoupletManager& m) {
    EXPECT_TRUE(m.isRecording) << "2 are not enough";
    // A failed check restarts timer1 but leaves the recording running and the verdicts in place,
    // so loud half-seconds from before it can still count at the next one.
    EXPECT_LT(m.timer1, 0.05f) << "the 6 s begin again";
    EXPECT_EQ(m.loudVerdicts(), 2) << "the verdicts stay";
    return 0;
  });
  EXPECT_EQ(Monk(), CoupletManager::kOutOfSight);
  // A silent 6 s: the two old verdicts are still among the last 24 at the next check, and one more
  // loud half-second is then enough.
  Seconds(5.5);
  OnManager([](CoupletManager& m) {
    EXPECT_EQ(m.loudVerdicts(), 2);
    EXPECT_TRUE(m.isRecording);
    // With the two old verdicts this makes three. About 11 silent ones have come in since, which
    // moves the old pair from indexes 22 and 23 to about 11 and 12, still inside the 24.
    m.tempbuffer.back() = true;
    return 0;
  });
  EXPECT_EQ(Monk(), CoupletManager::kOutOfSight);
  // Takes timer1 from about 5.5 s over the 6 s mark, where the three verdicts are counted.
  Seconds(0.7);
  OnManager([](CoupletManager& m) {
    EXPECT_FALSE(m.isRecording) << "accepted";
    EXPECT_FALSE(m.micController->isRecording);
    EXPECT_EQ(m.timer1, 0);
    return 0;
  });
  Frames(1);
  EXPECT_EQ(PanelState(), "Step3_1");
  EXPECT_EQ(OnManager([](CoupletManager& m) { return m.mAnimators[0]->currentStateName(); }), "Unrolled");
  EXPECT_EQ(OnManager([](CoupletManager& m) { return m.mAnimators[1]->currentStateName(); }), "greeting");
}

TEST_F(Couplet, TheMonkComesBackExactlyWhereHeStoodAndHandsOverThePanelWhenHisGreetingEnds) {
  const Vector3 stood = OnManager([](CoupletManager& m) { return m.pos_shami; });
  AcceptTheReading();
  EXPECT_EQ(Monk(), stood);
  EXPECT_TRUE(OnUI([](CoupletUIManager& ui) { return ui.rtPanel->activeSelf(); })) << "shown with the monk";
  // While he greets, the panel is shown but does not move yet.
  const Vector2 laidOut = PanelPosition();
  // The same drag is repeated after the greeting, where it does move the panel; that shows the
  // gesture itself is sound and only the moment was wrong here.
  DragPanelBy({60, 40});
  EXPECT_EQ(PanelPosition(), laidOut);
  EXPECT_EQ(PanelState(), "Step3_1");

  WaitForTheGreeting();
  EXPECT_EQ(PanelState(), "Step3_2");
  EXPECT_EQ(Monk(), stood) << "he stays where he stood";
  EXPECT_TRUE(Run([&] { return Panel()->enable && Panel()->currentOrientation == Gesture::kPortrait; }));
  DragPanelBy({60, 40});
  const Vector2 moved = PanelPosition() - laidOut;
  // Pixels become canvas units: 60 × 640 / 1080 is about 35.56, and the 40 upwards about 23.70.
  EXPECT_NEAR(moved.x, 60 * 640.0f / 1080, 0.01f);
  EXPECT_NEAR(moved.y, 40 * 640.0f / 1080, 0.01f);
  const Vector2 before = PanelSize();
  PinchPanelBy(-60);
  EXPECT_LT(PanelSize().x, before.x) << "two fingers closing make it smaller";
  EXPECT_FLOAT_EQ(PanelSize().x, PanelSize().y) << "it keeps its shape";
}

TEST_F(Couplet, TheMaskStaysAt360For3sAndThenSweepsToZeroEachSecond) {
  struct Case {
    float seconds, level;
  };
  // From 3 s on the level is the fraction of the current second, so 4.25 gives 0.25. At exactly 3
  // it is still 0, which joins the sweep to the wait without a jump.
  for (const Case c : {Case{0, 0}, Case{2.99f, 0}, Case{3, 0}, Case{3.5f, 0.5f}, Case{4.25f, 0.25f}, Case{5.9f, 0.9f}}) {
    EXPECT_NEAR(CoupletManager::MaskLevel(c.seconds), c.level, 1e-5) << c.seconds;
  }
  OnUI([](CoupletUIManager& ui) { ui.OnTutEndBtnClick(); });
  PressBoth();
  auto offset = [&] {
    return OnUI([](CoupletUIManager& ui) { return ui.rtLyricsMask->offsetMin().y; });
  };
  Seconds(2.9);
  EXPECT_EQ(offset(), 360.0f);
  Seconds(0.6);
  // At 3.5 s the level is 0.5, so the offset is 360 × (1 - 0.5) = 180. The tolerance is one frame
  // of sweep at 30 frames a second, 12 units, and a little for rounding.
  EXPECT_NEAR(offset(), 180.0f, 360.0f / 30 + 0.5f);
  Seconds(0.45);
  EXPECT_NEAR(offset(), 0.0f, 360.0f / 30 + 0.5f) << "the end of the first sweep";
  Seconds(0.1);
  EXPECT_GT(offset(), 300.0f) << "the next sweep starts from the top";
  Seconds(2.0);
  // The check just after 6 s fails in silence and restarts timer1, so the level is back in its 3 s
  // wait: level 0, offset 360.
  EXPECT_EQ(offset(), 360.0f) << "a failed check sets the mask to 0";
}

TEST_F(Couplet, ALoudReadingIsAcceptedAtTheFirstCheckAndASoftOneNever) {
  struct Case {
    float amplitude;
    bool accepted;
  };
  // A frame is loud when its 256 absolute samples sum to more than 3. Samples no larger than 0.004
  // reach 1.024 at most, so the soft case cannot pass.
  for (const Case c : {Case{0.004f, false}, Case{0.3f, true}}) {
    SCOPED_TRACE(c.amplitude);
    // Each case needs a scene of its own, because verdicts and held buttons would otherwise carry
    // over from the case before.
    Open("OpenCoupletScene");
    Run([&] { VirtualDevice::Current().SetMicrophoneLevel(c.amplitude); });
    PressBoth();
    Seconds(5.8);
    EXPECT_TRUE(OnManager([](CoupletManager& m) { return m.isRecording; })) << "no check before 6 s";
    Seconds(0.4);
    EXPECT_EQ(OnManager([](CoupletManager& m) { return !m.isRecording; }), c.accepted);
    // Brings the total to 12.4 s, past the second check at about 12 s.
    Seconds(6.2);
    EXPECT_EQ(Monk() != CoupletManager::kOutOfSight, c.accepted) << "nor at the second check";
  }
}

TEST_F(Couplet, WithoutAMicrophoneTheReadingIsNeverAccepted) {
  Run([] { VirtualDevice::Current().SetMicrophones({}); });
  // The fixture already opened the scene with a microphone present, so it is opened again now that
  // the phone has none.
  Open("OpenCoupletScene");
  test::LogCapture log;
  // Full level rules out a quiet room as the reason for the refusal.
  Run([] { VirtualDevice::Current().SetMicrophoneLevel(1); });
  PressBoth();
  Seconds(13);
  // The manager's flag follows the buttons, not the device: it stays true through the failed
  // checks at 6 and 12 s.
  EXPECT_TRUE(OnManager([](CoupletManager& m) { return m.isRecording; }));
  EXPECT_EQ(Monk(), CoupletManager::kOutOfSight);
  EXPECT_TRUE(log.Contains("no microphone"));
}

TEST_F(Couplet, Step4AsksForThePhotoAndThePhotoGoesIntoThePreviewThenFinishSendsThePathAndTheEnd) {
  AcceptTheReading();
  WaitForTheGreeting();
  OnUI([](CoupletUIManager& ui) { ui.Step4(); });
  EXPECT_EQ(received, (std::vector<std::string>{kSceneLoaded, "OnClickPhoto\\?/ "}));
  Frames(1);
  EXPECT_EQ(PanelState(), "Step4");
  OnUI([](CoupletUIManager& ui) { ui.OnScreenshotBtnClick(); });
  Frames(2);
  OnUI([](CoupletUIManager& ui) {
    RawImage* preview = ui.screenShotImage.Get();
    // A failed ASSERT leaves only this lambda, not the test; it is here to keep the null pointer
    // from being read below.
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->texture, nullptr);
    EXPECT_EQ(preview->texture->width, 1080);
    EXPECT_EQ(preview->texture->height, 1920);
    EXPECT_TRUE(ui.mAnimator->GetBool("S4S5"));
  });
  EXPECT_EQ(PanelState(), "Step5");
  EXPECT_TRUE(std::filesystem::exists(dataDir_ / "Screenshot.png"));
  EXPECT_EQ(received.size(), 2u) << "the photo step announces nothing";
  // Going back does not discard the photo: finishing from Step4 still sends its path.
  OnUI([](CoupletUIManager& ui) { ui.OnBackBtnClick(); });
  Frames(1);
  EXPECT_EQ(PanelState(), "Step4");
  OnUI([](CoupletUIManager& ui) { ui.OnFinishBtnClick(); });
  const std::string path = (dataDir_ / "Screenshot.png").string();
  // The path has to come before the end event, and the first two events, checked above, are
  // skipped.
  EXPECT_EQ(EventsAfter(2), (std::vector<std::string>{"OnScreenshotReady\\?/" + path, "OnCoupletFinished\\?/ "}));
}

TEST_F(Couplet, LeavingWhileRecordingStopsTheMicrophone) {
  PressBoth();
  Frames(5);
  ASSERT_TRUE(Run([] { return Microphone::Current().IsRecording(""); }));
  Command("OpenEmptyScene");
  Frames(2);
  EXPECT_FALSE(Run([] { return Microphone::Current().IsRecording(""); }));
  // The instance must be cleared along with the scene, or later callers would get a pointer to a
  // destroyed manager.
  EXPECT_EQ(Run([] { return CoupletManager::instance(); }), nullptr);
}

TEST_F(Couplet, TheMonksNotificationReachesNoManagerThatIsGone) {
  AcceptTheReading();
  // Done while the monk is still greeting, so his notification is yet to come. The frame after it
  // lets the destruction take effect.
  Run([] { Engine::Current().Destroy(CoupletManager::instance()); });
  Frames(1);
  Run([] {
    ShamiController* monk = Engine::Current().FindObjectOfType<ShamiController>();
    // Called directly in place of the end of the clip. A subscription left behind would call into
    // the destroyed manager here.
    monk->OnAnimationFinished();
    EXPECT_EQ(monk->onAnimationFinishedDelegate.size(), 0u);
  });
  Frames(1);
  EXPECT_EQ(PanelState(), "Step3_1") << "nobody handed the panel over";
}

}  // namespace
}  // namespace lotus
