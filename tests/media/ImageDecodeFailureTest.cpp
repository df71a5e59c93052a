// DecodeImage on bytes that are not a whole, sane picture: each gives nullopt and one log line.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <string>

#include "media/AllocationProbe.h"
#include "media/PictureTesting.h"
#include "media/SampleFiles.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::LogCapture;

// Writes v with the high byte first, the order PNG uses for its integers. It overwrites in place,
// so out must already hold at + 4 bytes.
void PutU32(Bytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::uint32_t GetU32(const Bytes& in, std::size_t at) {
  return std::uint32_t{in[at]} << 24 | std::uint32_t{in[at + 1]} << 16 | std::uint32_t{in[at + 2]} << 8 | in[at + 3];
}

// Signature and a lone IHDR chunk with a correct CRC, claiming any size.
Bytes PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  // Eight signature bytes, then the length 13 and the type IHDR: 16 bytes, so the chunk's data
  // starts at offset 16.
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Room for the 13 data bytes and the CRC, 33 bytes in all. The zero fill also sets compression,
  // filter and interlace to 0, their plain values.
  b.resize(b.size() + 13 + 4, 0);
  PutU32(b, 16, width);
  PutU32(b, 20, height);
  b[24] = 8;  // bit depth
  b[25] = 6;  // RGBA
  // A PNG CRC covers the type and the data but not the length: 4 + 13 = 17 bytes from offset 12.
  // It has to come after the fields above are set, or the header would fail for its CRC instead of
  // for its size.
  PutU32(b, 29, libdeflate_crc32(0, b.data() + 12, 17));
  return b;
}

// The fixed seed gives the same file on each call, so offsets worked out from one copy hold for
// another.
Bytes SmallPng() { return EncodePng(test::RandomPicture(40, 30, 3), PngChannels::Rgba); }

// The byte range of the (single) IDAT chunk's data in a file we wrote.
std::size_t IdatDataStart() { return 8 + 25 + 8; }

// Makes a changed IDAT pass its CRC again. The signature and IHDR take 8 + 25 = 33 bytes, so the
// length is at 33, the type at 37, the data at 41 and the CRC right after the data. The length
// must still be the true one.
void FixIdatCrc(Bytes& png) {
  const std::uint32_t length = GetU32(png, 33);
  PutU32(png, 41 + length, libdeflate_crc32(0, png.data() + 37, length + 4));
}

// Lays out a PNG chunk: length, type, data, CRC. With size 0 the data may be null, since nothing
// is copied; IEND is made that way and takes 12 bytes.
Bytes Chunk(const char* type, const std::uint8_t* data, std::size_t size) {
  Bytes c(8 + size + 4);
  PutU32(c, 0, static_cast<std::uint32_t>(size));
  std::copy(type, type + 4, c.begin() + 4);
  std::copy(data, data + size, c.begin() + 8);
  PutU32(c, 8 + size, libdeflate_crc32(0, c.data() + 4, size + 4));
  return c;
}

// The zlib checksum moved to a chunk of its own and damaged: libpng meets it only after the last row,
// where by default it would merely warn.
Bytes PngWithBadChecksumAfterTheRows(const Bytes& png) {
  // Expects a file with one IDAT chunk right after IHDR, as the fixed offsets 33 and 41 assume.
  const std::size_t idat = IdatDataStart();
  const std::size_t length = GetU32(png, 33);
  Bytes out(png.begin(), png.begin() + 33);
  // The last four bytes of a zlib stream are its Adler-32 checksum, so this chunk carries the
  // compressed rows without it.
  const Bytes pixels = Chunk("IDAT", png.data() + idat, length - 4);
  Bytes checksum(png.begin() + idat + length - 4, png.begin() + idat + length);
  // One flipped bit spoils the checksum. Chunk then computes the CRC over the damaged bytes, so
  // the chunk itself is valid and only zlib's own check can fail.
  checksum[3] ^= 1;
  const Bytes tail = Chunk("IDAT", checksum.data(), 4);
  const Bytes end = Chunk("IEND", nullptr, 0);
  for (const Bytes* part : {&pixels, &tail, &end}) out.insert(out.end(), part->begin(), part->end());
  return out;
}

Bytes SmallJpeg() {
  test::JpegSource s{24, 16, 3, {}};
  Random random(5);
  for (int i = 0; i < 24 * 16 * 3; ++i) s.samples.push_back(static_cast<std::uint8_t>(random.NextU32()));
  return test::WriteWithLibjpeg(s);
}

// Height and width of the baseline frame header, which our test encoder always writes.
void SetJpegSize(Bytes& jpeg, std::uint16_t width, std::uint16_t height) {
  // Starts after the two-byte start marker and stops while i + 8 is still inside the file. This is
  // a plain byte search, not a walk over segments, and it changes the first FF C0 it meets.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      // After the marker come two length bytes and one precision byte, so the height is at i + 5
      // and the width at i + 7, both high byte first. For 60000 the bytes are 0xEA and 0x60.
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return;
    }
  FAIL() << "no SOF0 marker";
}

// Takes its input by value, so the caller's file stays whole for the next case. The size is meant
// to be no more than the current one; a larger one would pad with zeros.
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

struct BadInput {
  std::string name;
  Bytes bytes;
  std::string logged;  // a fragment the one log line must hold
};

std::vector<BadInput> BadInputs() {
  const Bytes png = SmallPng();
  const Bytes jpeg = SmallJpeg();
  const std::size_t idat = IdatDataStart();
  const std::size_t idatEnd = idat + GetU32(png, 33);
  Bytes badCrc = png;
  // Damages one byte inside the compressed data and leaves the stored CRC as it was, so the two
  // disagree.
  badCrc[idat + 20] ^= 0x40;
  // The same damage, but with the CRC recomputed: the CRC check now passes and the fault has to be
  // found while the pixels are decompressed.
  Bytes badData = badCrc;
  FixIdatCrc(badData);
  Bytes randomBytes(1000);
  Random random(99);
  for (auto& b : randomBytes) b = static_cast<std::uint8_t>(random.NextU32());
  // The JPEG signature followed by noise, so the input is taken for a JPEG and then fails in its
  // header instead of being rejected as an unknown format.
  Bytes jpegGarbage = {0xFF, 0xD8, 0xFF};
  jpegGarbage.insert(jpegGarbage.end(), randomBytes.begin(), randomBytes.begin() + 200);
  Bytes pngGarbage(png.begin(), png.begin() + 8);
  pngGarbage.insert(pngGarbage.end(), randomBytes.begin(), randomBytes.end());

  // The cuts fall on chosen borders: 33 is the end of IHDR, idatEnd + 2 lies halfway through the
  // IDAT chunk's CRC, and idatEnd + 4 is just past it, so only IEND is lost. Dropping the last two
  // bytes of the JPEG removes exactly its end marker.
  return {
      {"no bytes", {}, "not a PNG or JPEG"},
      {"random bytes", randomBytes, "not a PNG or JPEG"},
      {"a cut PNG signature", Cut(png, 5), "not a PNG or JPEG"},
      {"PNG signature then garbage", pngGarbage, "PNG header is corrupt or truncated"},
      {"PNG cut inside IHDR", Cut(png, 20), "PNG header is corrupt or truncated"},
      {"PNG cut before the pixel data", Cut(png, 33), "PNG header is corrupt or truncated"},
      {"PNG cut in the middle of the pixel data", Cut(png, (idat + idatEnd) / 2), "is corrupt or truncated"},
      {"PNG cut before the last CRC of the pixel data", Cut(png, idatEnd + 2), "is corrupt or truncated"},
      {"PNG cut before IEND", Cut(png, idatEnd + 4), "is corrupt or truncated"},
      {"PNG whose pixel data fails its CRC", badCrc, "is corrupt or truncated"},
      {"PNG whose compressed pixels are damaged under a valid CRC", badData, "is corrupt or truncated"},
      {"PNG whose zlib checksum fails after the last row", PngWithBadChecksumAfterTheRows(png), "incorrect data check"},
      {"PNG claiming 0 pixels", PngHeaderClaiming(0, 10), "PNG claims an empty picture of 0 x 10 pixels"},
      {"JPEG signature then garbage", jpegGarbage, "JPEG header is corrupt or truncated"},
      {"JPEG cut inside its header", Cut(jpeg, 40), "JPEG header is corrupt or truncated"},
      {"JPEG cut in the middle of the pixel data", Cut(jpeg, jpeg.size() * 3 / 4), "JPEG of 24 x 16 pixels is corrupt"},
      {"JPEG without its end marker", Cut(jpeg, jpeg.size() - 2), "JPEG of 24 x 16 pixels is corrupt"},
  };
}

TEST(DecodeImageFailure, BrokenFilesGiveNothingAndOneLogLine) {
  for (const BadInput& c : BadInputs()) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(DecodeImage(c.bytes, {}, "cover 17").has_value());
    // Must be an ASSERT: the next lines index the first log line, which would not exist if nothing
    // was logged.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cover 17"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
  }
}

// At four bytes a pixel, 60000 x 60000 would need 14.4 GB, while the files themselves are tiny.
// The largest single request must stay below 1 MiB, which shows that the claimed size is judged
// before memory is taken for it.
TEST(DecodeImageFailure, HugeClaimedSizesAreRefusedBeforeAnyPixelMemory) {
  Bytes jpeg = SmallJpeg();
  SetJpegSize(jpeg, 60000, 60000);
  const struct {
    std::string name;
    Bytes bytes;
    std::string claim;
  } cases[] = {
      {"PNG", PngHeaderClaiming(50000, 50000), "PNG claims 50000 x 50000 pixels"},
      {"PNG at the JPEG size", PngHeaderClaiming(60000, 60000), "PNG claims 60000 x 60000 pixels"},
      {"JPEG", jpeg, "JPEG claims 60000 x 60000 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    std::optional<Picture> picture;
    // Only the decoding runs inside the probe; the picture is declared outside so that it can be
    // checked afterwards.
    const std::size_t largest = test::LargestAllocationDuring([&] { picture = DecodeImage(c.bytes, {}, "cover 9"); });
    EXPECT_FALSE(picture.has_value());
    EXPECT_LT(largest, std::size_t{1} << 20);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.claim), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("cover 9"), std::string::npos) << log.lines()[0];
  }
}

// A 16 x 16 grey picture whose samples are i * 7 modulo 256, so sample 37 is 259 - 256 = 3. The
// scan script is the part that differs between callers.
Bytes GreyJpeg(test::JpegScans scans) {
  test::JpegSource s{16, 16, 1, std::vector<std::uint8_t>(256), scans};
  for (int i = 0; i < 256; ++i) s.samples[i] = static_cast<std::uint8_t>(i * 7);
  return test::WriteWithLibjpeg(s);
}

// Each scan makes the decoder pass over the whole picture again, so a file with hundreds of them is a
// way to burn time; an ordinary progressive file still decodes.
TEST(DecodeImageFailure, JpegWithHundredsOfScansIsRefused) {
  // One capture spans both decodes. The ordinary file must leave it empty, or the count of one
  // below would not belong to the refused file.
  LogCapture log;
  EXPECT_TRUE(DecodeImage(GreyJpeg(test::JpegScans::Progressive)).has_value());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(DecodeImage(GreyJpeg(test::JpegScans::EveryBitApart), {}, "cover 3").has_value());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("more than 500 scans"), std::string::npos) << log.lines()[0];
}

// The picture is exactly 100 x 50 = 5000 pixels. The first case sits on all three limits and
// passes; the next three each lower one limit by one, so each limit is shown to refuse by itself.
// The negative width must refuse too, not wrap round to a huge limit.
TEST(DecodeImageFailure, LimitsAreInclusive) {
  const Bytes png = EncodePng(test::RandomPicture(100, 50, 1), PngChannels::Rgb);
  const struct {
    DecodeLimits limits;
    bool accepted;
  } cases[] = {
      {{100, 50, 5000}, true},
      {{99, 50, 5000}, false},
      {{100, 49, 5000}, false},
      {{100, 50, 4999}, false},
      {{-1, 50, 5000}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.limits.maxWidth << " x " << c.limits.maxHeight << ", " << c.limits.maxPixels);
    LogCapture log;
    EXPECT_EQ(DecodeImage(png, c.limits).has_value(), c.accepted);
    EXPECT_EQ(log.lines().size(), c.accepted ? 0u : 1u);
  }
}

// Random damage must never crash (the sanitizer build watches memory) nor give a picture that is not
// whole: either a full picture of the claimed size or nothing and one line.
TEST(DecodeImageFailure, RandomDamageGivesAWholePictureOrNothing) {
  // The fixed seed makes a failing round repeatable, and the round number is in the message.
  Random random(2024);
  for (const Bytes& original : {SmallPng(), SmallJpeg()}) {
    for (int round = 0; round < 300; ++round) {
      Bytes b = original;
      const int flips = 1 + random.Range(0, 4);
      for (int i = 0; i < flips; ++i)
        b[random.Range(0, static_cast<int>(b.size()))] = static_cast<std::uint8_t>(random.NextU32());
      // Every third round also shortens the file, to one byte at the least, so damage and
      // truncation are tried together.
      if (round % 3 == 0) b.resize(random.Range(1, static_cast<int>(b.size())));
      LogCapture log;
      // 1 << 18 is 262144, which is 512 * 512, so the three limits agree. They keep a damaged
      // header from asking for a huge picture, and such a refusal still counts as nothing and one
      // line.
      const auto picture = DecodeImage(b, {512, 512, 1u << 18});
      if (picture) {
        EXPECT_TRUE(log.lines().empty());
        EXPECT_GT(picture->width, 0);
        // Widened before multiplying, so the product is computed in std::size_t and compared with
        // the size of the pixel vector.
        EXPECT_EQ(picture->pixels.size(), static_cast<std::size_t>(picture->width) * picture->height);
      } else {
        EXPECT_EQ(log.lines().size(), 1u) << "round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace lotus
