#pragma once
// Sound clips from WAV files: RIFF "WAVE" with 16-bit integer PCM (format 1, or the extensible format
// with the PCM sub-format), any channel count from 1 to 8 mixed down to mono by averaging.
//
// Decoding is strict: a file that is not such a WAV, or whose chunks run past its end or disagree with
// each other, is refused with a log line naming the clip and the fault, and gives a null clip.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

namespace lotus {

// Files above this size are refused before they are read.
inline constexpr std::size_t kMaxWavFileBytes = 64u << 20;

SharedAudioClip DecodeWav(std::string name, std::span<const std::uint8_t> bytes);
// The clip is named after the file name without its extension.
SharedAudioClip LoadWavFile(const std::string& path);

}  // namespace lotus
