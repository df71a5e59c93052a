/*
 * Checks how audio clips are made from WAV bytes, WAV files, plain samples and generated tones,
 * and how unusable input is refused. WavBytes writes a file piece by piece in the order of the
 * chained calls, so a test can leave out, shorten or misplace a chunk. The makers return a shared
 * clip, or null together with a log line that names the fault. The refusal tests therefore open a
 * LogCapture before the call and check both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "audio/WavBytes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/WavFile.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using test::WavBytes;

TEST(WavDecodeTest, SixteenBitSamplesBecomeMonoFloats) {
  WavBytes mono;
  // Samples are divided by 32768, so 16384 gives 0.5 and -32768 exactly -1, while the largest
  // value, 32767, stays just below 1.
  mono.Header().Fmt(1, 8000).Data({0, 16384, -32768, 32767});
  SharedAudioClip clip = DecodeWav("mono", mono.bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "mono");
  EXPECT_EQ(clip->sampleRate(), 8000);
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));
  EXPECT_DOUBLE_EQ(clip->length(), 4.0 / 8000);

  // Stereo frames are averaged; an odd-sized chunk before the data is stepped over with its padding.
  WavBytes stereo;
  // The frames average to (1000 + 3000) / 2 = 2000 and (-8192 + 0) / 2 = -4096, and two frames at
  // rate 4 last 0.5 seconds. The three bytes of "abc" are followed by one padding byte; a reader
  // that ignored it would look for the next chunk one byte too early.
  stereo.Header().Fmt(2, 4).Other("LIST", "abc").Data({1000, 3000, -8192, 0});
  clip = DecodeWav("stereo", stereo.bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), (std::vector<float>{2000.0f / 32768, -4096.0f / 32768}));
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);

  // The extensible header names PCM in its sub-format.
  WavBytes extensible;
  // 0xFFFE is the extensible format code: the real one follows in the extension, here the final 1
  // on the next line.
  extensible.Header().Raw("fmt ").U32(40).U16(0xFFFE).U16(1).U32(100).U32(200).U16(2).U16(16);
  extensible.U16(22).U16(16).U32(4).U16(1);
  // These bytes fill up the 16-byte sub-format after its two-byte code. The sum 16 + 2 + 2 + 4 +
  // 16 = 40 matches the chunk size given above.
  for (int i = 0; i < 14; ++i) extensible.bytes.push_back(0);
  extensible.Data({-16384});
  clip = DecodeWav("ext", extensible.bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), std::vector<float>{-0.5f});
}

TEST(WavDecodeTest, MalformedFilesAreRefusedWithTheirFault) {
  struct Case {
    const char* what;
    WavBytes file;
    const char* logged;
  };
  auto wav = [] { return WavBytes().Header(); };
  std::vector<Case> cases;
  cases.push_back({"empty", WavBytes(), "not a RIFF WAVE"});
  cases.push_back({"not WAVE", WavBytes().Raw("RIFF").U32(0).Raw("AVI "), "not a RIFF WAVE"});
  // Fmt takes the channels, the sample rate, the bits per sample, the format code and the block
  // size, in that order; the cases leave off the later ones they do not need.
  cases.push_back({"float samples", wav().Fmt(1, 8000, 32, 3).Data({0, 0}), "format code 3"});
  cases.push_back({"8-bit", wav().Fmt(1, 8000, 8).Data({0}), "8 bits per sample"});
  cases.push_back({"no channels", wav().Fmt(0, 8000, 16, 1, 2).Data({0}), "0 channels"});
  cases.push_back({"rate 0", wav().Fmt(1, 0).Data({0}), "sample rate 0"});
  // Two channels of 16 bits need 4 bytes per frame, so a block size of 2 contradicts the other
  // fields.
  cases.push_back({"block size", wav().Fmt(2, 8000, 16, 1, 2).Data({0, 0}), "block size 2"});
  cases.push_back({"data first", wav().Data({0}).Fmt(1, 8000), "before its fmt chunk"});
  cases.push_back({"no data", wav().Fmt(1, 8000), "no data chunk"});
  cases.push_back({"no fmt", wav().Other("LIST", "x"), "no fmt chunk"});
  cases.push_back({"short fmt", wav().Raw("fmt ").U32(4).U16(1).U16(1).Data({0}), "shorter than 16"});
  // Three stereo samples are one and a half frames, 6 bytes where a frame takes 4.
  cases.push_back({"half a frame", wav().Fmt(2, 8000).Data({1, 2, 3}), "whole frames"});
  cases.push_back({"empty data", wav().Fmt(1, 8000).Data({}), "no samples"});
  WavBytes truncated = wav().Fmt(1, 8000).Data({1, 2, 3, 4});
  // The chunk still claims 8 bytes for its four samples, but only 5 are left after the cut.
  truncated.bytes.resize(truncated.bytes.size() - 3);
  cases.push_back({"truncated", truncated, "runs past the end"});

  for (const Case& c : cases) {
    test::LogCapture log;
    EXPECT_EQ(DecodeWav(c.what, c.file.bytes), nullptr) << c.what;
    // On a mismatch the first logged line is printed as a hint; the check for an empty log keeps
    // lines()[0] from being read when there is none.
    EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

TEST(WavDecodeTest, FilesAreReadWholeAndNamedAfterTheirStem) {
  const auto dir = std::filesystem::temp_directory_path() / ("lotus-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WavBytes file;
  // At two samples per second, three samples last 1.5 seconds.
  file.Header().Fmt(1, 2).Data({16384, 16384, 16384});
  {
    // The stream lives in its own block so that it is closed, and its bytes written out, before
    // the clip is loaded.
    std::ofstream out(dir / "ding.wav", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
  }
  SharedAudioClip clip = LoadWavFile((dir / "ding.wav").string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "ding");
  EXPECT_DOUBLE_EQ(clip->length(), 1.5);

  test::LogCapture log;
  EXPECT_EQ(LoadWavFile((dir / "missing.wav").string()), nullptr);
  EXPECT_TRUE(log.Contains("WAV \"missing\" refused: cannot read"));
  std::filesystem::remove_all(dir);
}

TEST(AudioClipTest, TonesAreSinesOfTheAskedLength) {
  SharedAudioClip tone = AudioClip::Tone("beep", 441, 0.5f, 44100, 0.5f);
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->sampleCount(), 22050);
  EXPECT_DOUBLE_EQ(tone->length(), 0.5);
  // 441 Hz at 44100 samples per second: 100 samples per period.
  EXPECT_FLOAT_EQ(tone->samples()[0], 0.0f);
  // Sample 25 is a quarter of the period, the crest, and reaches the amplitude of 0.5; sample 75
  // is the trough.
  EXPECT_NEAR(tone->samples()[25], 0.5f, 1e-6);
  EXPECT_NEAR(tone->samples()[75], -0.5f, 1e-6);
  // Shorter than one sample still makes one sample: a clip is never empty.
  EXPECT_EQ(AudioClip::Tone("tick", 0, 1e-6f)->sampleCount(), 1);
}

TEST(AudioClipTest, ClipsThatCouldNotPlayAreRefused) {
  struct Case {
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // clip is thus made inside the loop, after the log capture has begun.
    SharedAudioClip (*make)();
    const char* logged;
  };
  // A tone of 30000 Hz lies above half of 44100, the highest frequency that rate can carry. NaN
  // has a case of its own because its ordered comparisons with a limit are false, and the infinite
  // sample is reported by its index, 1.
  const Case cases[] = {
      {[] { return AudioClip::Tone("t", 30000, 1, 44100); }, "frequency 30000"},
      {[] { return AudioClip::Tone("t", 440, 0, 44100); }, "length 0"},
      {[] { return AudioClip::Tone("t", 440, std::numeric_limits<float>::quiet_NaN()); }, "length nan"},
      {[] { return AudioClip::Tone("t", 440, 601); }, "length 601"},
      {[] { return AudioClip::Tone("t", 440, 1, 0); }, "sample rate 0"},
      {[] { return AudioClip::Tone("t", 440, 1, 44100, 1.5f); }, "amplitude 1.5"},
      {[] { return AudioClip::FromSamples("s", 8000, {}); }, "no samples"},
      {[] { return AudioClip::FromSamples("s", 8000, {0.0f, std::numeric_limits<float>::infinity()}); }, "sample 1"},
      {[] { return AudioClip::FromSamples("s", 200000, {0.0f}); }, "sample rate 200000"},
  };
  for (const Case& c : cases) {
    test::LogCapture log;
    EXPECT_EQ(c.make(), nullptr) << c.logged;
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged << ": " << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

}  // namespace
}  // namespace lotus
