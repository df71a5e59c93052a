// The two detectors the ritual scenes share: loudness over the last 256 frames of microphone sound,
// and the roll of the phone from its gyroscope.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "games/pourwater/MicrophoneController.h"
#include "games/pourwater/RotateController.h"
#include "platform/device/Gyroscope.h"
#include "platform/device/Microphone.h"
#include "platform/device/VirtualDevice.h"
#include "support/FrameStepping.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::RunFrames;

class Detectors : public ::testing::Test {
 protected:
  // The level is set to 0 before the components exist, so that no frame hears sound a test did not
  // ask for.
  Detectors() {
    phone.SetMicrophoneLevel(0);
    SceneObject* o = engine.CreateObject("Sensors");
    mic = Ref<MicrophoneController>(o->AddComponent<MicrophoneController>());
    rotate = Ref<RotateController>(o->AddComponent<RotateController>());
  }
  // Sounds for exactly `frames` frames and then falls silent, so the number of loud frames in the
  // window is known.
  void Loud(int frames, float level = 0.5f) {
    phone.SetMicrophoneLevel(level);
    RunFrames(engine, frames);
    phone.SetMicrophoneLevel(0);
  }

  // The order of these members matters: the engine is built before the current virtual phone is
  // asked for, and the references below are destroyed before the engine.
  Engine engine;
  VirtualDevice& phone = VirtualDevice::Current();
  // A Ref turns false once its component is destroyed, which a test below relies on; a raw pointer
  // could not tell.
  Ref<MicrophoneController> mic;
  Ref<RotateController> rotate;
};

TEST_F(Detectors, TheMicrophoneIsFoundAndItsFirstNameKeptAFrameLater) {
  // The first frame only finds the microphone and the second stores its name, which is why the
  // recording tests run two frames before they start.
  RunFrames(engine, 1);
  EXPECT_TRUE(mic->hasMic);
  EXPECT_EQ(mic->deviceName, "");
  RunFrames(engine, 1);
  EXPECT_EQ(mic->deviceName, "Built-in Microphone");
  EXPECT_EQ(mic->tempbuffer.size(), 256u);
}

TEST_F(Detectors, LoudMeansMoreThan30OfTheLast256Frames) {
  for (int loudFrames : {30, 31}) {
    SCOPED_TRACE(loudFrames);
    RunFrames(engine, 2);
    // Clears what the case before left in the window, since both cases share one controller.
    mic->tempbuffer.assign(256, false);
    mic->StartRecording();
    Loud(loudFrames);
    RunFrames(engine, 10);
    EXPECT_EQ(mic->loudFrames(), loudFrames);
    EXPECT_EQ(mic->GetMicLoud(), loudFrames > 30);
    // For 31 this makes 31 + 10 + 215 = 256 frames, so the window is exactly full. One frame more
    // pushes out the first loud one and leaves 30, which is no longer enough.
    RunFrames(engine, 256 - loudFrames - 10);
    EXPECT_EQ(mic->loudFrames(), loudFrames) << "the first loud frame is now the oldest of the window";
    RunFrames(engine, 1);
    EXPECT_EQ(mic->loudFrames(), loudFrames - 1);
    EXPECT_FALSE(mic->GetMicLoud());
    mic->StopRecording();
    EXPECT_FALSE(mic->GetMicLoud()) << "nothing is loud while nothing records";
  }
}

TEST_F(Detectors, EachFrameHearsTheNewestSamples) {
  RunFrames(engine, 2);
  mic->StartRecording();
  RunFrames(engine, 40);  // a second and more of silence in the looping clip
  Loud(1);
  EXPECT_TRUE(mic->tempbuffer.back()) << "the sound of this frame, not of a second ago";
  RunFrames(engine, 1);
  EXPECT_FALSE(mic->tempbuffer.back());
}

TEST_F(Detectors, AFrameIsLoudAboveASampleSumOf3AndBrokenSamplesAreSilent) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::vector<float> samples;
    bool loud;
  };
  std::vector<float> exactly3(256, 3.0f / 256);  // exact in floats, so the sum is exactly 3
  std::vector<float> above3 = exactly3;
  above3[0] += 1.0f / 256;
  // The 255 good samples add up to 127.5 by size. The NaN must count as 0, because adding it would
  // make the sum NaN, and NaN > 3 is false.
  std::vector<float> nanAmongLoud(256, -0.5f);
  nanAmongLoud[7] = nan;
  // Infinities are the opposite danger to NaN: a single one added to the sum would make a silent
  // frame loud.
  const Case cases[] = {
      {"sum exactly 3", exactly3, false},
      {"sum just above 3", above3, true},
      {"negative samples count by size", nanAmongLoud, true},
      {"all NaN", std::vector<float>(256, nan), false},
      {"all +Inf", std::vector<float>(256, inf), false},
      {"all -Inf", std::vector<float>(256, -inf), false},
      {"one Inf in silence", [&] { std::vector<float> v(256, 0.0f); v[3] = inf; return v; }(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(MicrophoneController::IsLoudFrame(c.samples), c.loud) << c.name;
}

TEST_F(Detectors, AFileOfBrokenFloatSamplesIsHeardAsSilence) {
  // The process id keeps test runs going on at the same time from writing to the same file.
  const auto path = std::filesystem::temp_directory_path() / ("lotus-broken-" + std::to_string(::getpid()) + ".wav");
  {
    // The stream lives in its own block so that it is closed, and the file complete, before the
    // phone opens it.
    std::ofstream f(path, std::ios::binary);
    const std::uint32_t frames = 8000;
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(0);
    f.write("WAVEfmt ", 8);
    // Format 3 is IEEE float, here mono at 8000 Hz with 32 bits a sample: 4 bytes a frame and
    // 32000 a second. These must agree with the sample loop, or the data would be read as
    // something else.
    u32(16), u16(3), u16(1), u32(8000), u32(32000), u16(4), u16(32);
    f.write("data", 4);
    u32(frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
      const float s = i % 2 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
      f.write(reinterpret_cast<const char*>(&s), 4);
    }
  }
  RunFrames(engine, 2);
  ASSERT_TRUE(phone.SetMicrophoneFile(path.string()));
  mic->StartRecording();
  RunFrames(engine, 20);
  EXPECT_EQ(mic->loudFrames(), 0);
  std::filesystem::remove(path);
}

TEST_F(Detectors, WithoutAMicrophoneNothingIsRecordedOrLoud) {
  // The microphones go before the first frame, so the controller's search at the start finds none.
  phone.SetMicrophones({});
  RunFrames(engine, 3);
  EXPECT_FALSE(mic->hasMic);
  test::LogCapture log;
  mic->StartRecording();
  EXPECT_TRUE(log.Contains("no microphone"));
  EXPECT_FALSE(mic->isRecording);
  Loud(40);
  EXPECT_FALSE(mic->GetMicLoud());
  EXPECT_EQ(mic->loudFrames(), 0);
}

TEST_F(Detectors, AMicrophoneUnpluggedMidRecordingIsHeardAsSilenceNotAsItsLastSecond) {
  RunFrames(engine, 2);
  mic->StartRecording();
  phone.SetMicrophoneLevel(0.5f);
  RunFrames(engine, 40);
  test::LogCapture log;
  phone.SetMicrophones({});
  RunFrames(engine, 10);
  // All 50 frames fit in the window of 256, so the 40 loud ones remain. Reading the looping clip
  // on after the unplugging would have raised the count to 50.
  EXPECT_EQ(mic->loudFrames(), 40) << "only the frames heard before";
  EXPECT_FALSE(mic->tempbuffer.back());
  EXPECT_TRUE(log.Contains("stopped recording"));
  // Ten frames passed without the device, so a message for each frame would show up here.
  EXPECT_EQ(log.lines().size(), 1u) << "said once";
}

TEST_F(Detectors, LeavingTheSceneWhileRecordingStopsTheMicrophone) {
  RunFrames(engine, 2);
  mic->StartRecording();
  RunFrames(engine, 2);
  ASSERT_TRUE(Microphone::Current().IsRecording(""));
  // Destroys the object without calling StopRecording, so the controller has to stop the device as
  // it goes.
  engine.Destroy(&mic->gameObject());
  RunFrames(engine, 1);
  EXPECT_FALSE(mic);
  EXPECT_FALSE(Microphone::Current().IsRecording(""));
}

// The virtual phone's gyroscope: held upright (pitch 0) its attitude rolls 90 degrees, lying face up
// (pitch -90) 0, so a pitch p reads as a roll of 90 + p.
TEST_F(Detectors, ARollUnder15DegreesIsDetectedOnceArmed) {
  RunFrames(engine, 1);
  EXPECT_TRUE(Gyroscope::Current().enabled);
  struct Case {
    float degrees;
    bool detected;
  };
  for (const Case c : {Case{90, false}, Case{15.1f, false}, Case{14.9f, true}, Case{0, true}}) {
    // Subtracting 90 turns the wanted roll into a pitch: 14.9 becomes -75.1.
    phone.Tilt(c.degrees - 90, 0);
    // Detection disarms the controller, so every case has to arm it again.
    rotate->StartGetGyro();
    RunFrames(engine, 1);
    EXPECT_NEAR(rotate->roll, c.degrees, 1e-3) << c.degrees;
    EXPECT_EQ(rotate->rollDetected, c.detected) << c.degrees;
    EXPECT_EQ(rotate->isGetGyro, !c.detected) << "detection disarms";
  }
}

TEST_F(Detectors, ARollOfExactly15DegreesIsNeverDetected) {
  // Tip the phone forward one float step per frame from just above 15 degrees: the last roll read
  // without detection is 15 to the float, and the first detected is the next step under it.
  RunFrames(engine, 1);
  rotate->StartGetGyro();
  // The start reads as a roll of 15.0005. A float step near 75 is about 0.0000076, so some 66
  // steps reach the limit, and the bound of 1000 only stops a detector that never fires.
  float pitch = -74.9995f, lastUndetected = 90;
  for (int steps = 0; steps < 1000 && !rotate->rollDetected; ++steps) {
    phone.Tilt(pitch, 0);
    RunFrames(engine, 1);
    // Kept only while undetected, so at the end it holds the roll one step before the first
    // detection.
    if (!rotate->rollDetected) lastUndetected = rotate->roll;
    pitch = std::nextafter(pitch, -90.0f);
  }
  ASSERT_TRUE(rotate->rollDetected);
  EXPECT_GE(lastUndetected, 15.0f);
  EXPECT_NEAR(lastUndetected, 15.0f, 1e-4);
  EXPECT_LT(rotate->roll, 15.0f);
}

TEST_F(Detectors, TheVirtualPhoneTippedForwardPoursAndHeldUprightDoesNot) {
  RunFrames(engine, 1);
  rotate->StartGetGyro();
  phone.Tilt(0, 0);
  RunFrames(engine, 2);
  EXPECT_NEAR(rotate->roll, 90, 0.01) << "upright portrait";
  EXPECT_FALSE(rotate->rollDetected);
  phone.Tilt(-80, 0);
  RunFrames(engine, 1);
  EXPECT_NEAR(rotate->roll, 10, 0.01);
  EXPECT_TRUE(rotate->rollDetected);
}

TEST_F(Detectors, BeforeArmingNoRollIsMeasured) {
  RunFrames(engine, 1);
  // This pitch gives a roll of 10, which would be detected at once if the controller were armed.
  phone.Tilt(-80, 0);
  RunFrames(engine, 5);
  EXPECT_FALSE(rotate->rollDetected);
  // The roll keeps its starting 0, which is itself under 15; only the arming keeps it from
  // counting as a detection.
  EXPECT_EQ(rotate->roll, 0.0f);
}

}  // namespace
}  // namespace lotus
