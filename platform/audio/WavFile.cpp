/*
 * Turns the bytes of a WAV file into a mono clip. LoadWavFile checks the size, reads the whole
 * file and passes it to DecodeWav, which runs a WavDecoder over the bytes. The decoder walks the
 * chunks, remembers the format from the fmt chunk and converts the first data chunk it meets, so
 * fmt must come first. A failure logs one warning and comes back as a null clip.
 */
#include "platform/audio/WavFile.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace lotus {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;

// WAV numbers are little-endian; putting them together byte by byte works on any host and at any
// alignment.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before its shift, so a high byte of 0x80 or more never lands in the sign
  // bit of an int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The caller must make sure that four bytes can be read at p.
bool Tag(const std::uint8_t* p, std::string_view tag) { return std::string_view(reinterpret_cast<const char*>(p), 4) == tag; }

struct Format {
  int channels = 0;
  int sampleRate = 0;
};

// Used for a single Decode call. It holds only a view of the bytes, so the caller's buffer must
// outlive it.
class WavDecoder {
 public:
  WavDecoder(std::string name, std::span<const std::uint8_t> bytes) : name_(std::move(name)), bytes_(bytes) {}

  SharedAudioClip Decode() {
    if (bytes_.size() < 12 || !Tag(bytes_.data(), "RIFF") || !Tag(bytes_.data() + 8, "WAVE"))
      return Fail("it is not a RIFF WAVE file");
    std::optional<Format> format;
    // The RIFF size field is often wrong in files written by streaming recorders; the chunks' own
    // sizes are what is walked.
    std::size_t at = 12;
    while (at + 8 <= bytes_.size()) {
      const std::uint8_t* header = bytes_.data() + at;
      const std::size_t size = U32(header + 4);
      const std::size_t body = at + 8;
      // The loop condition guarantees body <= bytes_.size(), so the subtraction cannot wrap, and
      // comparing this way avoids adding an untrusted size to an offset.
      if (size > bytes_.size() - body) return Fail(Cat("its \"", std::string_view(reinterpret_cast<const char*>(header), 4), "\" chunk runs past the end of the file"));
      std::span<const std::uint8_t> chunk = bytes_.subspan(body, size);
      if (Tag(header, "fmt ")) {
        format = ReadFormat(chunk);
        // ReadFormat has already logged the reason, so no second line is written here.
        if (!format) return nullptr;
      } else if (Tag(header, "data")) {
        if (!format) return Fail("its data chunk comes before its fmt chunk");
        return ReadSamples(*format, chunk);
      }
      // A chunk of 5 bytes takes 8 + 5 + 1 = 14 bytes in all. If the missing pad byte would lie
      // past the end, the loop simply ends.
      at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return Fail(format ? "it has no data chunk" : "it has no fmt chunk");
  }

 private:
  SharedAudioClip Fail(const std::string& why) {
    Log::Warning(Cat("WAV \"", name_, "\" refused: ", why));
    return nullptr;
  }

  std::optional<Format> ReadFormat(std::span<const std::uint8_t> chunk) {
    if (chunk.size() < 16) return FailFormat("its fmt chunk is shorter than 16 bytes");
    const std::uint8_t* p = chunk.data();
    std::uint16_t tag = U16(p);
    if (tag == kFormatExtensible) {
      // The sub-format GUID's first two bytes carry the real format code.
      if (chunk.size() < 26) return FailFormat("its extensible fmt chunk is shorter than 26 bytes");
      tag = U16(p + 24);
    }
    if (tag != kFormatPcm) return FailFormat(Cat("format code ", tag, " is not integer PCM"));
    Format f;
    f.channels = U16(p + 2);
    const std::uint32_t rate = U32(p + 4);
    const int blockAlign = U16(p + 12);
    const int bits = U16(p + 14);
    if (bits != 16) return FailFormat(Cat(bits, " bits per sample; only 16 are read"));
    if (f.channels < 1 || f.channels > kMaxChannels)
      return FailFormat(Cat(f.channels, " channels; 1 to ", kMaxChannels, " are read"));
    // Compared as unsigned before the cast to int, so a rate above the int range is refused rather
    // than turned negative.
    if (rate < 1 || rate > static_cast<std::uint32_t>(AudioClip::kMaxSampleRate))
      return FailFormat(Cat("sample rate ", rate, " is outside 1..", AudioClip::kMaxSampleRate));
    if (blockAlign != f.channels * 2) return FailFormat(Cat("block size ", blockAlign, " does not fit ", f.channels, " 16-bit channels"));
    f.sampleRate = static_cast<int>(rate);
    return f;
  }

  std::optional<Format> FailFormat(const std::string& why) {
    Fail(why);
    return std::nullopt;
  }

  SharedAudioClip ReadSamples(const Format& f, std::span<const std::uint8_t> data) {
    const std::size_t frameBytes = static_cast<std::size_t>(f.channels) * 2;
    // A partial frame is refused, not dropped: 16-bit stereo needs a multiple of 4 bytes.
    if (data.size() % frameBytes != 0)
      return Fail(Cat("its data chunk of ", data.size(), " bytes does not hold whole frames of ", frameBytes, " bytes"));
    const std::size_t frames = data.size() / frameBytes;
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
      const std::uint8_t* frame = data.data() + i * frameBytes;
      // Eight channels of 16-bit samples add up to at most 262144 in magnitude, well within an
      // int.
      int sum = 0;
      for (int c = 0; c < f.channels; ++c) sum += static_cast<std::int16_t>(U16(frame + 2 * c));
      // Scales and averages in one division: stereo samples 16384 and 8192 give 24576 / 65536 =
      // 0.375.
      mono[i] = static_cast<float>(sum) / (32768.0f * static_cast<float>(f.channels));
    }
    // An empty data chunk gets this far with no frames and is refused by FromSamples.
    return AudioClip::FromSamples(name_, f.sampleRate, std::move(mono));
  }

  std::string name_;
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

SharedAudioClip DecodeWav(std::string name, std::span<const std::uint8_t> bytes) {
  return WavDecoder(std::move(name), bytes).Decode();
}

SharedAudioClip LoadWavFile(const std::string& path) {
  const std::string name = std::filesystem::path(path).stem().string();
  // With an error code, file_size reports a missing file here instead of throwing.
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    Log::Warning(Cat("WAV \"", name, "\" refused: cannot read ", path, ": ", error.message()));
    return nullptr;
  }
  if (size > kMaxWavFileBytes) {
    Log::Warning(Cat("WAV \"", name, "\" refused: ", size, " bytes is more than ", kMaxWavFileBytes));
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream in(path, std::ios::binary);
  // Also catches a file that shrank after its size was taken, since a short read sets the stream's
  // fail state.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    Log::Warning(Cat("WAV \"", name, "\" refused: reading ", path, " failed"));
    return nullptr;
  }
  return DecodeWav(name, bytes);
}

}  // namespace lotus
