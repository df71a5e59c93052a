// Reading WAV files block by block for a live feed: the formats a phone's recordings come in, the
// resampling to the rate asked for, and files that are broken or too long to hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "audio/WavBytes.h"
#include "platform/audio/WavStream.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

namespace fs = std::filesystem;

// Each test gets a directory of its own, made by the initialiser of dir_ when the fixture is built
// and deleted with its contents by the destructor. The locals of a test body are gone by then, so
// a stream held there is destroyed before its file is.
class WavStreams : public ::testing::Test {
 protected:
  ~WavStreams() override { fs::remove_all(dir_); }

  // Writing twice under one name replaces the earlier file, so tests that loop over cases can
  // share the default name.
  std::string Write(const test::WavBytes& wav, const char* name = "sound.wav") {
    const std::string path = (dir_ / name).string();
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
    // file. WavStream::Open therefore finds all the bytes once the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.bytes.data()),
                                                static_cast<std::streamsize>(wav.bytes.size()));
    return path;
  }

  // The process id and the test name together keep tests apart when several test processes run at
  // the same time.
  fs::path dir_ = [] {
    fs::path d = fs::temp_directory_path() / ("lotus-wav-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(d);
    return d;
  }();
};

// One frame of each format, written as bytes, and the mono value it reads as.
struct FormatCase {
  const char* name;
  int format, bits, channels;
  // The bytes of one frame in file order: low byte first, and one channel after another.
  std::vector<std::uint8_t> frame;
  float expected;
};

TEST_F(WavStreams, EachSampleFormatReadsAsMonoFloats) {
  const float half = 0.5f;
  // The float is copied in memory order, which matches the file's order on a little-endian
  // machine.
  std::uint8_t f32[4];
  std::memcpy(f32, &half, 4);
  // Integers are scaled to the range -1 to 1. The 8-bit form is centred on 128, so 192 gives (192
  // - 128) / 128 = 0.5. The bytes 00 C0 are -16384, and -16384 / 32768 = -0.5. In the stereo row
  // 0x4000 is 0.5 on the left and the right is 0, which average to 0.25.
  const FormatCase cases[] = {
      {"8-bit unsigned", 1, 8, 1, {192}, 0.5f},
      {"16-bit", 1, 16, 1, {0x00, 0xC0}, -0.5f},
      {"16-bit stereo averaged", 1, 16, 2, {0x00, 0x40, 0x00, 0x00}, 0.25f},
      {"24-bit", 1, 24, 1, {0x00, 0x00, 0x40}, 0.5f},
      {"32-bit", 1, 32, 1, {0x00, 0x00, 0x00, 0xC0}, -0.5f},
      {"32-bit float", 3, 32, 1, {f32[0], f32[1], f32[2], f32[3]}, 0.5f},
  };
  for (const FormatCase& c : cases) {
    test::WavBytes wav;
    // Data() writes 16-bit samples, so the chunk is put together by hand here. Its size covers the
    // four copies of the frame added below: 12 bytes for 24-bit mono.
    wav.Header().Fmt(c.channels, 8000, c.bits, c.format).Raw("data").U32(static_cast<std::uint32_t>(c.frame.size() * 4));
    for (int i = 0; i < 4; ++i) wav.bytes.insert(wav.bytes.end(), c.frame.begin(), c.frame.end());
    auto stream = WavStream::Open(Write(wav));
    ASSERT_NE(stream, nullptr) << c.name;
    EXPECT_EQ(stream->frames(), 4u) << c.name;
    // Two places more than the file has frames, filled with 9, so the zero expected at out[4] must
    // have been written by Render. Asking for the file's own 8000 Hz makes each output sample one
    // source frame.
    std::vector<float> out(6, 9.0f);
    EXPECT_EQ(stream->Render(out, 8000), 4u) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i)], c.expected, 1e-6) << c.name;
    EXPECT_EQ(out[4], 0.0f) << c.name << ": silence after the end";
    EXPECT_TRUE(stream->ended());
  }
}

TEST_F(WavStreams, A48kHzStereoFileIsResampledToTheRateAsked) {
  // A ramp of one step per source frame: resampled linearly it stays a ramp of 48000 / 44100 per sample.
  std::vector<std::int16_t> samples;
  // Both channels carry the same value, so averaging them leaves i.
  for (int i = 0; i < 4800; ++i) samples.insert(samples.end(), {static_cast<std::int16_t>(i), static_cast<std::int16_t>(i)});
  auto stream = WavStream::Open(Write(test::WavBytes().Header().Fmt(2, 48000).Data(samples)));
  ASSERT_NE(stream, nullptr);
  std::vector<float> out(4410);
  EXPECT_EQ(stream->Render(out, 44100), 4410u);
  // Multiplying by 32768 undoes the scaling to floats. Output sample 97, for example, lies at
  // source frame 97 * 48000 / 44100 = 105.58, between two frames, so rounding to the nearest one
  // would fail.
  for (std::size_t i = 0; i < out.size(); i += 97)
    EXPECT_NEAR(out[i] * 32768.0f, static_cast<float>(i) * 48000.0f / 44100.0f, 0.01f) << i;
  EXPECT_TRUE(stream->ended()) << "0.1 s of sound is the whole of a 0.1 s file";
}

TEST_F(WavStreams, FilesThatAreNotReadableWavsAreRefusedWithAReason) {
  struct Case {
    const char* name;
    test::WavBytes wav;
    // A piece of the log line that must explain the refusal.
    const char* why;
  };
  // The 12-bit row passes its block size of 2, because Fmt would work out 1 * 12 / 8 = 1.
  const Case cases[] = {
      {"text", test::WavBytes().Raw("hello, this is not sound"), "not a RIFF WAVE"},
      {"adpcm", test::WavBytes().Header().Fmt(1, 8000, 4, 2).Data({1}), "format code 2"},
      {"12-bit", test::WavBytes().Header().Fmt(1, 8000, 12, 1, 2).Data({1}), "12-bit"},
      {"no data", test::WavBytes().Header().Fmt(1, 8000), "no data chunk"},
      {"rate 0", test::WavBytes().Header().Fmt(1, 0).Data({1}), "sample rate 0"},
      {"9 channels", test::WavBytes().Header().Fmt(9, 8000).Data({1}), "9 channels"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a reason logged for an earlier file cannot satisfy this one.
    test::LogCapture log;
    EXPECT_EQ(WavStream::Open(Write(c.wav)), nullptr) << c.name;
    EXPECT_TRUE(log.Contains(c.why)) << c.name;
  }
  test::LogCapture log;
  EXPECT_EQ(WavStream::Open((dir_ / "missing.wav").string()), nullptr);
  EXPECT_TRUE(log.Contains("cannot read"));
}

TEST_F(WavStreams, AnEmptyOrCutOffDataChunkGivesWhatIsThere) {
  // A data chunk of length zero still opens. The stream has ended from the start, and Render
  // returns 0 yet overwrites the ones in the buffer with silence.
  auto empty = WavStream::Open(Write(test::WavBytes().Header().Fmt(1, 8000).Data({}), "empty.wav"));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->ended());
  std::vector<float> out(10, 1.0f);
  EXPECT_EQ(empty->Render(out, 44100), 0u);
  EXPECT_EQ(out[9], 0.0f);

  test::WavBytes cut;
  // The chunk claims 1000 bytes, which would be 500 frames, but four bytes follow. The frame count
  // must come from what the file holds: 2.
  cut.Header().Fmt(1, 8000).Raw("data").U32(1000).U16(0x4000).U16(0x4000);
  auto stream = WavStream::Open(Write(cut, "cut.wav"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->frames(), 2u);
}

// Two hours of 48 kHz stereo: 1.3 GB, far more than any clip may hold. The file is sparse, so it
// costs no disk; the stream must still read from any place in it without loading it.
TEST_F(WavStreams, ATwoHourFileIsStreamedNotLoaded) {
  // 1,382,400,000 bytes, which still fits the 32-bit size field of a chunk.
  const std::uint32_t dataBytes = 2u * 3600u * 48000u * 4u;
  test::WavBytes head;
  head.Header().Fmt(2, 48000).Raw("data").U32(dataBytes);
  const std::string path = Write(head, "long.wav");
  // Growing the file fills it with zeros, which read as silence.
  fs::resize_file(path, head.bytes.size() + dataBytes);
  {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(head.bytes.size() + 3600ull * 48000ull * 4ull));
    const std::int16_t loud[2] = {16384, 16384};
    // 480 frames at 48000 Hz last 10 ms, as long as the 441 samples rendered at 44100 Hz below.
    // out[200] falls near source frame 218, well inside the loud part, while a Skip that landed
    // elsewhere would read zeros.
    for (int i = 0; i < 480; ++i) f.write(reinterpret_cast<const char*>(loud), sizeof loud);
  }
  auto stream = WavStream::Open(path);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->frames(), 2ull * 3600ull * 48000ull);
  stream->Skip(3600);
  std::vector<float> out(441);
  stream->Render(out, 44100);
  EXPECT_NEAR(out[200], 0.5f, 1e-4) << "the hour's mark is where Skip went";
  // Skipping far beyond the end must leave the stream ended, not wrap round to an earlier place.
  stream->Skip(1e9);
  EXPECT_TRUE(stream->ended());
}

}  // namespace
}  // namespace lotus
