/*
 * Checks the simulated microphone: recordings advance with the engine's frames, and the clip they
 * fill can be read while they run. A test sets the virtual phone's sound level, runs frames, then
 * measures the samples just behind the recording position. Looping and one-shot recordings,
 * refused requests and the clip's wrap-round reads are covered in turn.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "ar/ArTestSupport.h"
#include "platform/device/Microphone.h"
#include "platform/device/VirtualDevice.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::RunFrames;

// Adds up the magnitudes of the 256 samples that end just before position. A position below 256
// gives a negative offset, which GetData wraps to the end of the clip.
float LoudnessBefore(const MicrophoneClip& clip, int position) {
  std::array<float, 256> window{};
  EXPECT_TRUE(clip.GetData(window, position - 256));
  float sum = 0;
  for (float s : window) sum += std::fabs(s);
  return sum;
}

TEST(Microphone, ALoopingRecordingGetsTheVirtualSoundAtTheRecordingsPace) {
  Engine engine;
  VirtualDevice& phone = VirtualDevice::Current();
  Microphone& mic = Microphone::Current();
  ASSERT_EQ(mic.devices(), std::vector<std::string>{"Built-in Microphone"});
  // The empty name picks the built-in device, as the IsRecording check by its full name shows.
  auto clip = mic.Start("", true, 1, 44100);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 44100);
  EXPECT_TRUE(mic.IsRecording("Built-in Microphone"));

  RunFrames(engine, 15);  // half a second
  EXPECT_NEAR(mic.GetPosition(""), 22050, 1);
  EXPECT_EQ(LoudnessBefore(*clip, mic.GetPosition("")), 0.0f) << "silence";

  phone.SetMicrophoneLevel(0.5f);
  // One frame records 44100 / 30 = 1470 samples, so the 256 read back all come from after the
  // level changed.
  RunFrames(engine, 1);
  const float loud = LoudnessBefore(*clip, mic.GetPosition(""));
  // 256 samples of a sine of peak 0.5 add up to about 256 x 0.5 x 2 / pi.
  EXPECT_NEAR(loud, 81.5f, 2.0f);
  std::array<float, 256> window{};
  clip->GetData(window, mic.GetPosition("") - 256);
  for (float s : window) EXPECT_LE(std::fabs(s), 0.5f);

  // 31 frames have now run: 31 x 1470 = 45570, which is 1470 past the clip's 44100 samples.
  RunFrames(engine, 15);
  EXPECT_NEAR(mic.GetPosition(""), 1470, 2) << "a looping recording goes round its clip";
  mic.End("");
  EXPECT_FALSE(mic.IsRecording(""));
  EXPECT_EQ(mic.GetPosition(""), 0);
  RunFrames(engine, 2);
}

TEST(Microphone, ARecordingThatDoesNotLoopEndsWhenItsClipIsFull) {
  Engine engine;
  VirtualDevice::Current().SetMicrophoneLevel(1);
  auto clip = Microphone::Current().Start("Built-in Microphone", false, 1, 1000);
  ASSERT_TRUE(clip);
  // 20 frames are two thirds of a second, so the one-second clip is still filling; the next 15
  // take it past its end.
  RunFrames(engine, 20);
  EXPECT_TRUE(Microphone::Current().IsRecording(""));
  RunFrames(engine, 15);
  EXPECT_FALSE(Microphone::Current().IsRecording(""));
  EXPECT_GT(LoudnessBefore(*clip, 1000), 100.0f) << "the clip keeps what was recorded";
}

TEST(Microphone, RecordingsThatCannotBeMadeAreRefused) {
  struct Case {
    const char* device;
    int seconds, frequency;
  };
  const Case cases[] = {{"Studio", 1, 44100}, {"", 0, 44100},  {"", 3601, 8000},
                        {"", 1, 0},           {"", 1, 192001}, {"", 3600, 48000}};
  Engine engine;
  VirtualDevice::Current();
  for (const Case& c : cases) {
    test::LogCapture log;
    EXPECT_EQ(Microphone::Current().Start(c.device, true, c.seconds, c.frequency), nullptr)
        << c.device << " " << c.seconds << " s " << c.frequency << " Hz";
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(Microphone::Current().IsRecording(""));
  }
  test::LogCapture log;
  // NaN compares false with every number, so a test for "below 0 or above 1" alone would let it
  // through. The level of 1.5 is refused, not clamped to 1.
  VirtualDevice::Current().SetMicrophoneLevel(std::numeric_limits<float>::quiet_NaN());
  VirtualDevice::Current().SetMicrophoneLevel(1.5f);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(VirtualDevice::Current().microphoneLevel(), 0.0f);
}

TEST(MicrophoneClip, ReadsGoRoundTheClipFromAnyOffset) {
  MicrophoneClip clip("m", 4, 4);
  const float written[] = {1, 2, 3};
  clip.Write(written, 3);  // 1 at the end, then 2 and 3 from the start: {2, 3, 0, 1}
  // Six values from a clip of four: the read starts at index 3, goes round, and repeats the first
  // two.
  std::array<float, 6> out{};
  ASSERT_TRUE(clip.GetData(out, 3));
  EXPECT_EQ(out, (std::array<float, 6>{1, 2, 3, 0, 1, 2}));
  // Offset -1 means index 3. The % operator gives -1 % 4 = -1 in C++, so a bare remainder would
  // not do.
  ASSERT_TRUE(clip.GetData(out, -1));
  EXPECT_EQ(out[0], 1);
  ASSERT_TRUE(clip.GetData(out, 9));
  EXPECT_EQ(out[0], 3);
  // Without samples there is nothing to wrap round, so the read reports failure.
  MicrophoneClip empty("e", 4, 0);
  EXPECT_FALSE(empty.GetData(out, 0));
}

}  // namespace
}  // namespace lotus
