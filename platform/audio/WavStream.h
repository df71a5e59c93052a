#pragma once
// Sound read from a WAV file a block at a time, for feeds that play a recording as it goes (the
// virtual microphone) rather than keep it as a clip: an hour-long file costs a block of memory, not
// its size. Reads RIFF "WAVE" with integer PCM of 8 (unsigned), 16, 24 or 32 bits, or 32-bit float
// (format 3), or the extensible format with either sub-format; 1 to 8 channels are mixed down to mono
// by averaging, and the sound is resampled linearly to whatever rate the reader asks for.
//
// Opening is strict about the header (not a WAV, an unknown format, no data chunk: a log line and no
// stream); a data chunk longer than the file, as a recorder that was cut off leaves it, is read up to
// the end of the file. Float samples are passed on as they are, NaN and infinities included: the
// reader decides what a broken sample means.
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lotus {

class WavStream {
 public:
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxSampleRate = 192000;

  static std::unique_ptr<WavStream> Open(const std::string& path);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int bitsPerSample() const { return bits_; }
  std::uint64_t frames() const { return frames_; }
  // Whether every frame has been passed (by Render or Skip).
  bool ended() const;

  // Fills `out` with the sound from the current place on at `rate` samples per second (1 to
  // kMaxSampleRate) and moves on by that much; after the end of the file, silence. Returns how many
  // samples came from the file.
  std::size_t Render(std::span<float> out, int rate);
  // Moves on by that much sound without reading it (the room goes on while nothing records).
  void Skip(double seconds);

 private:
  WavStream() = default;
  bool ReadHeader(std::uint64_t fileSize);
  bool Fail(const std::string& why) const;
  // Mono source frames [first, first + count) into block_, reading the file only where needed.
  void Load(std::uint64_t first);
  float Frame(std::uint64_t index);
  float Decode(const std::uint8_t* sample) const;

  std::string name_;
  std::ifstream file_;
  int sampleRate_ = 0;
  int channels_ = 0;
  int bits_ = 0;
  bool float_ = false;
  std::uint64_t dataStart_ = 0;
  std::uint64_t frames_ = 0;

  double position_ = 0;  // source frames, fractional between two of them
  std::vector<float> block_;
  std::uint64_t blockFirst_ = 0;
  std::vector<std::uint8_t> raw_;
};

}  // namespace lotus
