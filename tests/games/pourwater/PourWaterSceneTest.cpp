// The pour-water ritual as its scene data builds it, from "OnSceneLoaded" to the finish events: the
// hold buttons and the chant check, the mask, the roll, the fill and the photo.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bridge/HostEvents.h"
#include "games/pourwater/MicrophoneController.h"
#include "games/pourwater/PourWaterManager.h"
#include "games/pourwater/PourWaterUIManager.h"
#include "games/pourwater/RotateController.h"
#include "platform/device/Microphone.h"
#include "platform/device/VirtualDevice.h"
#include "platform/physics/BoxCollider.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

// Drives the pour-water scene on a simulated phone and checks it through animator states, the
// manager's fields and the strings the host receives. The fixture's constructor opens the scene,
// so a test starts with it already loaded. Helpers pass the live manager or UI object to a lambda,
// which calls the button handlers or writes timers and verdicts directly, so that a 9 s wait
// shrinks to a frame. State that the scene updates per frame, such as an animator's state, is read
// only after a further Frames call.
constexpr const char* kSceneLoaded = "OnSceneLoaded\\?/ ";

class PourWater : public test::ModuleFixture {
 protected:
  PourWater() {
    // The phone the scenario runner plays: one silent microphone, held upright.
    Run([] { VirtualDevice::Current(); });
    // The host is named before the scene opens, and the tests expect the load event as the first
    // entry in `received`.
    NameHost();
    Command("OpenPourWaterScene");
    Frames(3);
  }

  // Every call below runs on the module's thread, inside its engine.
  template <typename F>
  auto OnManager(F&& f) {
    // There is no null check, so a scene with a manager must be open. The plain auto return type
    // hands the lambda's result back by value.
    return Run([&] { return f(*PourWaterManager::instance()); });
  }
  template <typename F>
  auto OnUI(F&& f) {
    // The object is looked up on each call, so the helper still works after a test has opened the
    // scene a second time.
    return Run([&] { return f(*Engine::Current().FindObjectOfType<PourWaterUIManager>()); });
  }
  std::string PanelState() {
    return OnUI([](PourWaterUIManager& ui) { return ui.mAnimator->currentStateName(); });
  }
  std::string SetState() {
    return OnManager([](PourWaterManager& m) { return m.mAnimator->currentStateName(); });
  }
  // The handler takes no argument, so two calls stand for the two hold buttons. They must be
  // balanced by two releases to bring buttonCount back to 0.
  void PressBoth() {
    OnUI([](PourWaterUIManager& ui) {
      ui.OnStep1BtnPressed();
      ui.OnStep1BtnPressed();
    });
  }
  // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
  // loses no frame: 0.7 s gives 21 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
  // The chant held until just before the first check, with `loud` loud verdicts the newest.
  void ChantUntilTheCheck(int loud) {
    OnManager([&](PourWaterManager& m) {
      m.tempbuffer.assign(PourWaterManager::kVerdicts, false);
      // The newest verdict is at the back, so with 24 verdicts and `loud` at 5, places 23 down to
      // 19 become true. `loud` must not exceed kVerdicts, or the index would go below zero.
      for (int i = 0; i < loud; ++i) m.tempbuffer[static_cast<std::size_t>(PourWaterManager::kVerdicts - 1 - i)] = true;
      // One frame adds 1/30 s, so 8.99 becomes about 9.02 and the 9 s check falls in the very next
      // frame.
      m.timer1 = 8.99f;
      m.timer2 = 0;
    });
  }
  // The verdicts are written only after the press and a frame, on top of a recording that is
  // already running. Of the last two frames, the first makes the check and the second lets the
  // animators follow.
  void AcceptTheChant() {
    OnUI([](PourWaterUIManager& ui) { ui.OnTutEndBtnClick(); });
    Frames(1);
    PressBoth();
    Frames(1);
    ChantUntilTheCheck(PourWaterManager::kVerdicts);
    Frames(2);
  }
  void Pour() {
    AcceptTheChant();
    // A tilt of -80 is a roll of 10 degrees, below the roll of about 15 that starts the pour. The
    // phone goes upright again afterwards, because the tilt is needed only to start the pour, not
    // to keep it going.
    Run([] { VirtualDevice::Current().Tilt(-80, 0); });
    Frames(3);
    Run([] { VirtualDevice::Current().Tilt(0, 0); });
  }
};

TEST_F(PourWater, TheSceneIsReportedLoadedWithItsSetFound) {
  ASSERT_EQ(received, std::vector<std::string>{kSceneLoaded});
  OnManager([](PourWaterManager& m) {
    EXPECT_TRUE(m.transform_Collider && m.meshRenderer_bottleWater && m.material_bottleWater);
    EXPECT_TRUE(m.particle_PourWater && m.particle_PourWaterSplashes && m.particle_BuddhaLight);
    EXPECT_FALSE(m.particle_BuddhaLight->isEmitting()) << "the light waits for the full bottle";
    EXPECT_TRUE(m.uiManager && m.micController && m.rotateController);
    EXPECT_EQ(m.tempbuffer.size(), 24u);
    return 0;
  });
  EXPECT_EQ(PanelState(), "Tut1");
}

TEST_F(PourWater, TutorialPagesFollowSidewaysSwipesAndEndWithTutEnd) {
  struct Case {
    Vector2 from, to;
    const char* state;
  };
  // The cases share one panel and run in order, so each starts on the page the last one left. The
  // vertical swipe keeps Tut2 and the tap without movement keeps Tut1, while a mostly sideways
  // drag changes the page even with 100 or 200 units of vertical drift.
  const Case cases[] = {{{800, 900}, {200, 900}, "Tut2"},  {{500, 900}, {500, 300}, "Tut2"},
                        {{200, 900}, {800, 1000}, "Tut1"}, {{600, 900}, {600, 900}, "Tut1"},
                        {{900, 900}, {100, 700}, "Tut2"}};
  for (const Case& c : cases) {
    OnUI([&](PourWaterUIManager& ui) {
      PointerEventData d;
      d.position = c.from;
      ui.OnTutPageDragBegin(d);
      d.position = c.to;
      ui.OnTutPageDragEnd(d);
      return 0;
    });
    Frames(1);
    EXPECT_EQ(PanelState(), c.state) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
  }
  OnUI([](PourWaterUIManager& ui) { ui.OnTutEndBtnClick(); });
  Frames(1);
  EXPECT_EQ(PanelState(), "Step1");
}

TEST_F(PourWater, OnlyBothHoldButtonsRecordAndReleasingEitherStopsAndResets) {
  OnUI([](PourWaterUIManager& ui) { ui.OnStep1BtnPressed(); });
  Seconds(1);
  EXPECT_FALSE(OnManager([](PourWaterManager& m) { return m.isRecording; })) << "one button does nothing";
  OnUI([](PourWaterUIManager& ui) { ui.OnStep1BtnPressed(); });
  Seconds(2);
  OnManager([](PourWaterManager& m) {
    EXPECT_TRUE(m.isRecording);
    EXPECT_TRUE(m.micController->isRecording);
    // Two seconds of frames should show as 2 on the timer; 0.05 allows for one frame of 0.033 s
    // either way.
    EXPECT_NEAR(m.timer1, 2, 0.05);
    return 0;
  });
  OnUI([](PourWaterUIManager& ui) { ui.OnStep1BtnReleased(); });
  // No frame runs between the release and these checks, so the stop and the reset have to happen
  // inside the release handler itself.
  OnManager([](PourWaterManager& m) {
    EXPECT_FALSE(m.isRecording);
    EXPECT_EQ(m.timer1, 0);
    EXPECT_EQ(m.timer2, 0);
    EXPECT_FALSE(Microphone::Current().IsRecording(""));
    return 0;
  });
  // One button is still held from before, so a single press makes the pair complete again.
  OnUI([](PourWaterUIManager& ui) { ui.OnStep1BtnPressed(); });
  Frames(1);
  EXPECT_TRUE(OnManager([](PourWaterManager& m) { return m.isRecording && m.timer1 < 0.05f; })) << "from 0 again";
}

// All four calls fall between two frames. The two frames that follow would reveal a recording that
// was started late from a press already undone.
TEST_F(PourWater, BothButtonsPressedAndReleasedInOneFrameLeaveNothingRunning) {
  OnUI([](PourWaterUIManager& ui) {
    ui.OnStep1BtnPressed();
    ui.OnStep1BtnPressed();
    ui.OnStep1BtnReleased();
    ui.OnStep1BtnReleased();
    // A count left above 0 would let one single press start a recording later.
    EXPECT_EQ(ui.buttonCount, 0);
    EXPECT_FALSE(ui.mAnimator->GetBool("S1S2"));
  });
  Frames(2);
  EXPECT_FALSE(OnManager([](PourWaterManager& m) { return m.isRecording || m.micController->isRecording; }));
}

TEST_F(PourWater, SixLoudHalfSecondsAreAcceptedAtTheFirstCheckAndFiveStartThe9sAgain) {
  OnUI([](PourWaterUIManager& ui) { ui.OnTutEndBtnClick(); });
  PressBoth();
  // Five is one short of the six loud verdicts that the check asks for.
  ChantUntilTheCheck(5);
  Frames(1);
  OnManager([](PourWaterManager& m) {
    EXPECT_TRUE(m.isRecording) << "5 are not enough";
    EXPECT_LT(m.timer1, 0.05f) << "the 9 s begin again";
    EXPECT_EQ(m.loudVerdicts(), 5) << "the verdicts stay";
    EXPECT_FALSE(m.isGetGyro);
    return 0;
  });
  // A silent 9 s: the five old verdicts are still among the last 24 at the next check, and one more
  // loud half-second is then enough.
  Seconds(8.5);
  OnManager([](PourWaterManager& m) {
    // At one verdict per half second, 8.5 s adds about 17 silent ones. 17 and the 5 old ones make
    // 22, which still fits in the 24 kept.
    EXPECT_EQ(m.loudVerdicts(), 5);
    // Turning the newest verdict loud makes 5 + 1 = 6, exactly enough.
    m.tempbuffer.back() = true;
    return 0;
  });
  // 8.5 s and 0.7 s pass the restarted 9 s, so the second check falls within this wait.
  Seconds(0.7);
  OnManager([](PourWaterManager& m) {
    EXPECT_FALSE(m.isRecording) << "accepted";
    EXPECT_TRUE(m.isGetGyro);
    EXPECT_TRUE(m.rotateController->isGetGyro);
    EXPECT_FALSE(m.micController->isRecording);
    return 0;
  });
  Frames(1);
  EXPECT_EQ(PanelState(), "Step4");
  EXPECT_EQ(SetState(), "Ready");
}

TEST_F(PourWater, ALoudChantIsAcceptedAndASoftOneNever) {
  struct Case {
    float amplitude;
    bool accepted;
  };
  // The soft level has to come first: both cases share one scene, and isGetGyro stays set once a
  // chant has been accepted.
  for (const Case c : {Case{0.004f, false}, Case{0.3f, true}}) {
    SCOPED_TRACE(c.amplitude);
    Run([&] { VirtualDevice::Current().SetMicrophoneLevel(c.amplitude); });
    PressBoth();
    Seconds(9.2);
    EXPECT_EQ(OnManager([](PourWaterManager& m) { return m.isGetGyro; }), c.accepted);
    // The two waits add up to 18.4 s, just past a second check at 18 s.
    Seconds(9.2);
    EXPECT_EQ(OnManager([](PourWaterManager& m) { return m.isGetGyro; }), c.accepted) << "nor at the second check";
    OnUI([](PourWaterUIManager& ui) {
      // Two releases undo PressBoth, so the next case starts with no button held.
      ui.OnStep1BtnReleased();
      ui.OnStep1BtnReleased();
    });
  }
}

TEST_F(PourWater, WithoutAMicrophoneTheChantIsNeverAccepted) {
  Run([] { VirtualDevice::Current().SetMicrophones({}); });
  // The constructor opened the scene while the phone still had a microphone, so it is opened again
  // to start without one.
  Command("OpenPourWaterScene");
  Frames(3);
  // The capture begins after the scene has loaded, so the expected line must come from the attempt
  // to record.
  test::LogCapture log;
  Run([] { VirtualDevice::Current().SetMicrophoneLevel(1); });
  PressBoth();
  // 20 s covers the checks at 9 s and 18 s.
  Seconds(20);
  EXPECT_FALSE(OnManager([](PourWaterManager& m) { return m.isGetGyro; }));
  EXPECT_TRUE(log.Contains("no microphone"));
}

TEST_F(PourWater, TheMaskStaysFor3sAndThenSweepsEvery2s) {
  struct Case {
    float seconds, level;
  };
  // From 3 s on the level is the time since then, modulo 2 s, divided by 2. It jumps back to 0 and
  // does not swing back: 5.5 s leaves 2.5, then 0.5, which gives 0.25.
  for (const Case c : {Case{0, 0}, Case{2.99f, 0}, Case{3, 0}, Case{4, 0.5f}, Case{4.5f, 0.75f}, Case{5.5f, 0.25f},
                       Case{8.9f, 0.95f}}) {
    EXPECT_NEAR(PourWaterManager::MaskLevel(c.seconds), c.level, 1e-5) << c.seconds;
  }
  PressBoth();
  auto offset = [&] {
    return OnUI([](PourWaterUIManager& ui) { return ui.rtLyricsMask->offsetMin().y; });
  };
  Seconds(2.9);
  EXPECT_EQ(offset(), 715.0f);
  Seconds(1.1);
  // The offset is 715 × (1 - level), so level 0.5 at 4 s gives 357.5. A sweep takes 60 frames,
  // hence a tolerance of one frame's step, 715 / 60, plus a little.
  EXPECT_NEAR(offset(), 357.5f, 715.0f / 60 + 0.5f);
  // The total is now 9.1 s, just past the check, which the silent microphone fails.
  Seconds(5.1);
  EXPECT_EQ(offset(), 715.0f) << "a failed check sets the mask to 0";
}

TEST_F(PourWater, TheRollStartsThePourThatFillsTheBottleToExactlyOneInAbout6_7s) {
  AcceptTheChant();
  Run([] { VirtualDevice::Current().Tilt(-74.8f, 0); });  // a roll of 15.2 degrees
  Seconds(1);
  // A whole second just above 15 degrees must not start the pour, however long the roll is held.
  EXPECT_FALSE(OnManager([](PourWaterManager& m) { return m.isPlayAnim; }));
  Run([] { VirtualDevice::Current().Tilt(-75.1f, 0); });  // 14.9
  Frames(2);
  EXPECT_TRUE(OnManager([](PourWaterManager& m) { return m.isPlayAnim && !m.isGetGyro; }));
  Frames(1);
  EXPECT_EQ(PanelState(), "Step5");
  EXPECT_EQ(SetState(), "Pour");
  int frames = 0;
  // The limit of 400 frames, about 13 s, ends the loop if the bottle never fills.
  while (OnManager([](PourWaterManager& m) { return m.isPlayAnim; }) && frames < 400) {
    Frames(1);
    ++frames;
  }
  // At 0.15 of the bottle per second a full one takes 6.67 s, or 200 frames; 0.1 s allows three
  // frames of difference.
  EXPECT_NEAR(frames / 30.0, 1 / 0.15, 0.1);
  OnManager([](PourWaterManager& m) {
    // The comparison is exact. A frame adds 0.15 / 30 = 0.005, so the level has to be cut at 1 and
    // may not overshoot.
    EXPECT_EQ(m.level, 1.0f);
    EXPECT_TRUE(m.particle_BuddhaLight->isEmitting());
    EXPECT_FALSE(m.particle_PourWater->isEmitting());
    return 0;
  });
  Seconds(3);
  OnManager([](PourWaterManager& m) {
    EXPECT_EQ(m.level, 1.0f) << "the stream that still hits adds nothing";
    EXPECT_EQ(m.particle_BuddhaLight->playCount(), 1u) << "the full bottle is reached once";
    return 0;
  });
  EXPECT_EQ(SetState(), "Full");
  EXPECT_EQ(PanelState(), "Step6") << "the end of the full-bottle animation called EndStep5_1";
}

TEST_F(PourWater, TheWaterSurfaceAndItsClipFollowTheLevel) {
  Pour();
  Seconds(3);
  OnManager([](PourWaterManager& m) {
    const Bounds b = m.meshRenderer_bottleWater->bounds();
    // The level runs from the bottom of the water mesh at 0 to its top at 1. The collider and the
    // shader's clip must share this height, or the stream would land somewhere other than on the
    // drawn surface.
    const float y = b.min().y + m.level * (b.max().y - b.min().y);
    // 3 s at 0.15 per second is about 0.45, so 0.3 leaves room for the stream's fall at the start.
    EXPECT_GT(m.level, 0.3f);
    EXPECT_FLOAT_EQ(m.transform_Collider->transform().position().y, y);
    EXPECT_FLOAT_EQ(m.material_bottleWater->GetFloat("_Clip"), y);
    return 0;
  });
}

TEST_F(PourWater, SplashesShowOnlyWhereTheStreamMeetsTheSurfaceAlone) {
  Pour();
  struct Case {
    const char* name;
    bool overBottle, bottleCollider;
    float size;
  };
  const Case cases[] = {{"into the bottle", true, true, 0},
                        {"onto the water surface only", true, false, PourWaterManager::kSplashSize},
                        {"beside the bottle", false, true, 0}};
  for (const Case& c : cases) {
    OnManager([&](PourWaterManager& m) {
      m.transform_PourWater->transform().SetLocalPosition({c.overBottle ? 0.0f : 0.5f, 0.42f, 0});
      m.transform_Bottle->GetComponent<BoxCollider>()->SetEnabled(c.bottleCollider);
      // An odd size is planted before each case, so the expected one can only come from the frame
      // under test and not from the case before.
      m.particle_PourWaterSplashes->startSize = 0.123f;
      return 0;
    });
    const float before = OnManager([](PourWaterManager& m) { return m.level; });
    Frames(1);
    OnManager([&](PourWaterManager& m) {
      EXPECT_EQ(m.particle_PourWaterSplashes->startSize, c.size) << c.name;
      // The level rises only in the first case, where the stream is over the bottle and the
      // bottle's collider is on.
      EXPECT_EQ(m.level > before, c.bottleCollider && c.overBottle) << c.name;
      if (c.size > 0)
        EXPECT_NEAR(m.transform_PourWaterSplashes->transform().position().y, m.transform_Collider->transform().position().y,
                    0.003f)
            << c.name;
      return 0;
    });
  }
}

TEST_F(PourWater, ThePhotoGoesIntoThePreviewAndFinishSendsThePathThenTheEnd) {
  OnUI([](PourWaterUIManager& ui) { ui.Step8(); });
  Frames(2);
  OnUI([](PourWaterUIManager& ui) {
    RawImage* preview = ui.screenShotImage.Get();
    // An ASSERT inside a lambda leaves only that lambda. It protects the lines below it here, but
    // the test goes on afterwards.
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->texture, nullptr);
    EXPECT_EQ(preview->texture->width, 1080);
    EXPECT_EQ(preview->texture->height, 1920);
    const Vector2 size = preview->previewSize();
    EXPECT_NEAR(size.y, size.x * 1920 / 1080, 0.01f) << "the width kept, the photo's shape";
    EXPECT_TRUE(ui.mAnimator->GetBool("S7S8"));
  });
  EXPECT_TRUE(std::filesystem::exists(dataDir_ / "Screenshot.png"));
  EXPECT_EQ(received, std::vector<std::string>{kSceneLoaded}) << "the photo step announces nothing";
  OnUI([](PourWaterUIManager& ui) { ui.OnBackBtnClick(); });
  EXPECT_FALSE(OnUI([](PourWaterUIManager& ui) { return ui.mAnimator->GetBool("S7S8"); }));
  OnUI([](PourWaterUIManager& ui) { ui.OnFinishBtnClick(); });
  const std::string path = (dataDir_ / "Screenshot.png").string();
  EXPECT_EQ(received, (std::vector<std::string>{kSceneLoaded, "OnScreenshotReady\\?/" + path, "OnPourWaterFinished\\?/ "}));
}

// Step8 never runs here, so the event that carries the path does not by itself prove that a photo
// was written.
TEST_F(PourWater, FinishWithoutAPhotoStillNamesTheFile) {
  OnUI([](PourWaterUIManager& ui) { ui.OnFinishBtnClick(); });
  const std::string path = (dataDir_ / "Screenshot.png").string();
  EXPECT_EQ(received, (std::vector<std::string>{kSceneLoaded, "OnScreenshotReady\\?/" + path, "OnPourWaterFinished\\?/ "}));
}

TEST_F(PourWater, LeavingWhileRecordingOrWhileThePhotoWaitsForItsFileEndsBoth) {
  PressBoth();
  Frames(5);
  ASSERT_TRUE(Run([] { return Microphone::Current().IsRecording(""); }));
  // Another holder keeps the photo file locked, so the photo step waits for it frame after frame.
  const std::string path = (dataDir_ / "Screenshot.png").string();
  { std::ofstream(path) << "x"; }
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // flock locks belong to the open file description, so this one also blocks a second open of the
  // same file within this process.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  OnUI([](PourWaterUIManager& ui) { ui.Step8(); });
  Frames(3);
  Command("OpenEmptyScene");
  Frames(3);
  ::close(fd);
  // The lock is free only now, after the scene has gone. A photo step that had outlived its scene
  // would get the file in these frames and could still act on it.
  Frames(3);
  EXPECT_FALSE(Run([] { return Microphone::Current().IsRecording(""); }));
  EXPECT_EQ(Run([] { return Engine::Current().FindObjectOfType<PourWaterManager>(); }), nullptr);
  EXPECT_EQ(received, std::vector<std::string>{kSceneLoaded});
}

}  // namespace
}  // namespace lotus
