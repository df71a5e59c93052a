#pragma once
// Builds WAV files in memory, chunk by chunk, so a test can make a good file and then break one part.
#include <cstdint>
#include <string>
#include <vector>

namespace lotus::test {

class WavBytes {
 public:
  WavBytes& Raw(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  WavBytes& U16(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    return *this;
  }
  WavBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  WavBytes& Header() { return Raw("RIFF").U32(0).Raw("WAVE"); }
  WavBytes& Fmt(int channels, int rate, int bits = 16, int format = 1, int blockAlign = -1) {
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    return Raw("fmt ").U32(16).U16(format).U16(channels).U32(rate).U32(rate * blockAlign).U16(blockAlign).U16(bits);
  }
  WavBytes& Data(const std::vector<std::int16_t>& samples) {
    Raw("data").U32(static_cast<std::uint32_t>(samples.size() * 2));
    for (std::int16_t s : samples) U16(static_cast<std::uint16_t>(s));
    return *this;
  }
  // A chunk that a reader must step over, padded to an even length.
  WavBytes& Other(const std::string& tag, const std::string& body) {
    Raw(tag).U32(static_cast<std::uint32_t>(body.size())).Raw(body);
    if (body.size() % 2 == 1) bytes.push_back(0);
    return *this;
  }

  std::vector<std::uint8_t> bytes;
};

}  // namespace lotus::test
