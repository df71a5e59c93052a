/*
 * Plays a WAV file from disk while holding one block of mono frames in memory. Open checks the
 * header and records where the samples start and how many frames there are. Render then steps a
 * fractional position through the file and asks Frame for the neighbouring frames, which calls
 * Load whenever one lies outside the current block. Load decodes and mixes the channels, and
 * shortens the frame count if the file gives less than expected. Render and Skip share the
 * position, so their calls follow one timeline.
 */
#include "platform/audio/WavStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/core/Log.h"

namespace lotus {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kBlockFrames = 4096;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, std::string_view tag) { return std::string_view(reinterpret_cast<const char*>(p), 4) == tag; }

}  // namespace

std::unique_ptr<WavStream> WavStream::Open(const std::string& path) {
  std::unique_ptr<WavStream> s(new WavStream());
  s->name_ = std::filesystem::path(path).filename().string();
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    s->Fail(Cat("cannot read ", path, ": ", error.message()));
    return nullptr;
  }
  s->file_.open(path, std::ios::binary);
  if (!s->file_ || !s->ReadHeader(size)) {
    if (!s->file_) s->Fail(Cat("cannot open ", path));
    return nullptr;
  }
  return s;
}

bool WavStream::Fail(const std::string& why) const {
  Log::Warning(Cat("WAV \"", name_, "\" refused: ", why));
  return false;
}

// Walks the chunks until it reaches the data chunk, leaving the format, dataStart_ and frames_
// set. No sample is read yet.
bool WavStream::ReadHeader(std::uint64_t fileSize) {
  std::uint8_t head[12];
  if (fileSize < 12 || !file_.read(reinterpret_cast<char*>(head), 12) || !Tag(head, "RIFF") || !Tag(head + 8, "WAVE"))
    return Fail("it is not a RIFF WAVE file");
  bool haveFormat = false;
  std::uint64_t at = 12;
  // Offsets are 64-bit, so adding a 32-bit chunk size cannot wrap.
  while (at + 8 <= fileSize) {
    std::uint8_t chunk[8];
    // Seeks for every chunk because the bodies of unknown chunks are never read.
    file_.seekg(static_cast<std::streamoff>(at));
    if (!file_.read(reinterpret_cast<char*>(chunk), 8)) break;
    const std::uint64_t size = U32(chunk + 4);
    const std::uint64_t body = at + 8;
    if (Tag(chunk, "fmt ")) {
      // The upper limit of 64 keeps the read inside the buffer f.
      if (size < 16 || size > 64 || body + size > fileSize) return Fail("its fmt chunk is not 16 to 64 bytes within the file");
      std::uint8_t f[64];
      if (!file_.read(reinterpret_cast<char*>(f), static_cast<std::streamsize>(size))) return Fail("its fmt chunk cannot be read");
      std::uint16_t tag = U16(f);
      if (tag == kFormatExtensible) {
        if (size < 26) return Fail("its extensible fmt chunk is shorter than 26 bytes");
        tag = U16(f + 24);
      }
      channels_ = U16(f + 2);
      const std::uint32_t rate = U32(f + 4);
      bits_ = U16(f + 14);
      float_ = tag == kFormatFloat;
      if (tag != kFormatPcm && tag != kFormatFloat) return Fail(Cat("format code ", tag, " is neither integer PCM nor float"));
      if (float_ ? bits_ != 32 : (bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32))
        return Fail(Cat(bits_, "-bit ", float_ ? "float" : "integer", " samples are not read"));
      if (channels_ < 1 || channels_ > kMaxChannels) return Fail(Cat(channels_, " channels; 1 to ", kMaxChannels, " are read"));
      if (rate < 1 || rate > static_cast<std::uint32_t>(kMaxSampleRate))
        return Fail(Cat("sample rate ", rate, " is outside 1..", kMaxSampleRate));
      // For 16-bit stereo the block size must be 2 * 16 / 8 = 4 bytes; Load relies on this tight
      // packing to find each sample.
      if (U16(f + 12) != channels_ * bits_ / 8) return Fail(Cat("block size ", U16(f + 12), " does not fit its channels"));
      sampleRate_ = static_cast<int>(rate);
      haveFormat = true;
    } else if (Tag(chunk, "data")) {
      if (!haveFormat) return Fail("its data chunk comes before its fmt chunk");
      std::uint64_t bytes = size;
      if (body + bytes > fileSize) {
        Log::Info(Cat("WAV \"", name_, "\": its data chunk runs past the end of the file; read up to the end"));
        bytes = fileSize - body;
      }
      dataStart_ = body;
      // The division drops a partial frame at the end: 1001 bytes of 16-bit stereo make 250
      // frames.
      frames_ = bytes / (static_cast<std::uint64_t>(channels_) * static_cast<std::uint64_t>(bits_ / 8));
      return true;
    }
    at = body + size + (size & 1);
  }
  return Fail(haveFormat ? "it has no data chunk" : "it has no fmt chunk");
}

bool WavStream::ended() const { return position_ >= static_cast<double>(frames_); }

// Turns one sample into a float. Integer samples are divided by half their range, so they lie from
// -1 to just below 1; float samples pass through unscaled.
float WavStream::Decode(const std::uint8_t* p) const {
  switch (bits_) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1, and 255 gives 127 / 128.
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down extends the sign:
      // FF FF FF becomes 0xFFFFFF00 and then -1.
      const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                                                       static_cast<std::uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      if (float_) {
        float f;
        // Copying the bytes avoids reading a float through a pointer that may not be aligned for
        // one.
        std::memcpy(&f, p, 4);
        return f;
      }
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(p))) / 2147483648.0);
    }
  }
}

// Needs first < frames_, or the subtraction below would wrap; Frame checks that before calling.
void WavStream::Load(std::uint64_t first) {
  const std::uint64_t count = std::min<std::uint64_t>(kBlockFrames, frames_ - first);
  const std::size_t frameBytes = static_cast<std::size_t>(channels_) * static_cast<std::size_t>(bits_ / 8);
  raw_.resize(static_cast<std::size_t>(count) * frameBytes);
  // An earlier short read leaves the fail state set, and seekg would then do nothing.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(dataStart_ + first * frameBytes));
  file_.read(reinterpret_cast<char*>(raw_.data()), static_cast<std::streamsize>(raw_.size()));
  // Only whole frames count; the bytes of a frame cut off by the end of the file are ignored.
  const std::size_t got = static_cast<std::size_t>(file_.gcount()) / frameBytes;
  block_.assign(got, 0.0f);
  const std::size_t sampleBytes = static_cast<std::size_t>(bits_ / 8);
  for (std::size_t i = 0; i < got; ++i) {
    float sum = 0;
    for (int c = 0; c < channels_; ++c) sum += Decode(raw_.data() + i * frameBytes + static_cast<std::size_t>(c) * sampleBytes);
    block_[i] = sum / static_cast<float>(channels_);
  }
  blockFirst_ = first;
  // From here on ended() and Frame use the true end, so later output is silence.
  if (got < count) frames_ = first + got;  // the file was shorter than it said
}

float WavStream::Frame(std::uint64_t index) {
  if (index >= frames_) return 0.0f;
  // The new block starts at the wanted frame itself, so reading forward reloads about once per
  // 4096 frames.
  if (index < blockFirst_ || index >= blockFirst_ + block_.size()) Load(index);
  // Tested again because Load may have brought in fewer frames than asked for, or none.
  return index - blockFirst_ < block_.size() ? block_[static_cast<std::size_t>(index - blockFirst_)] : 0.0f;
}

std::size_t WavStream::Render(std::span<float> out, int rate) {
  if (rate < 1 || rate > kMaxSampleRate) {
    std::fill(out.begin(), out.end(), 0.0f);
    return 0;
  }
  // Source frames per output sample: a 22050 Hz file rendered at 44100 Hz moves by 0.5, and a
  // 44100 Hz file at 22050 Hz by 2.
  const double step = static_cast<double>(sampleRate_) / rate;
  std::size_t fromFile = 0;
  for (float& s : out) {
    if (ended()) {
      s = 0.0f;
    } else {
      const auto i = static_cast<std::uint64_t>(position_);
      const auto t = static_cast<float>(position_ - static_cast<double>(i));
      const float a = Frame(i);
      // At position 10.25, frames of 0.2 and 0.6 give 0.2 + 0.4 * 0.25 = 0.3. A position exactly
      // on a frame skips the neighbour, which saves a possible load and keeps a NaN there from
      // spreading. After the last frame the neighbour is 0.
      s = t == 0.0f ? a : a + (Frame(i + 1) - a) * t;
      ++fromFile;
    }
    position_ += step;
  }
  return fromFile;
}

void WavStream::Skip(double seconds) {
  // Zero, negative, NaN and infinite lengths are ignored, and the position stops at the end of the
  // file.
  if (seconds > 0 && std::isfinite(seconds)) position_ = std::min(position_ + seconds * sampleRate_, static_cast<double>(frames_));
}

}  // namespace lotus
