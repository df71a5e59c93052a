// A WAV file's bytes, read into a sound clip as the sound channels take it.
#include "platform/audio/WavFile.h"
#include "support/FuzzInput.h"

using namespace lotus;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  (void)DecodeWav("fuzzed", {data, size});
  return 0;
}
