/*
 * Treats the clip's samples as a ring: both reading and writing carry on at the first sample once
 * they pass the last.
 */
#include "platform/device/MicrophoneClip.h"

#include <algorithm>

namespace lotus {

bool MicrophoneClip::GetData(std::span<float> data, int offsetSamples) const {
  const long long n = static_cast<long long>(samples_.size());
  if (n == 0) return false;
  // The remainder keeps the offset's sign: in a clip of 100 samples, -30 stays -30 and becomes 70,
  // so a read of 50 takes 30 and then 20.
  long long at = offsetSamples % n;
  if (at < 0) at += n;
  // In runs up to the end of the clip, then from its start again.
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t run = std::min(data.size() - done, static_cast<std::size_t>(n - at));
    std::copy_n(samples_.begin() + at, run, data.begin() + static_cast<std::ptrdiff_t>(done));
    done += run;
    at = 0;
  }
  return true;
}

void MicrophoneClip::Write(std::span<const float> samples, int position) {
  const std::size_t n = samples_.size();
  if (n == 0) return;
  std::size_t at = static_cast<std::size_t>(position) % n;
  for (float s : samples) {
    samples_[at] = s;
    if (++at == n) at = 0;
  }
}

}  // namespace lotus
