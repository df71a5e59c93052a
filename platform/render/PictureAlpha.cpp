#include "platform/render/PictureAlpha.h"

#include <algorithm>
#include <cstring>

namespace lotus {

bool PictureAlpha::ScanAllAlpha(const Picture& picture, std::uint8_t alpha) {
  const Color32* texels = picture.pixels.data();
  const std::size_t n = picture.pixels.size();
  // Two texels a word, their alpha bytes masked out and compared in a block without a branch per
  // word, so the loop vectorises; the answer is known at the first block that differs. The masks are
  // made from texels, so the byte order of the machine does not matter.
  const Color32 maskPair[2] = {{0, 0, 0, 255}, {0, 0, 0, 255}};
  const Color32 wantPair[2] = {{0, 0, 0, alpha}, {0, 0, 0, alpha}};
  std::uint64_t mask = 0, want = 0;
  std::memcpy(&mask, maskPair, sizeof mask);
  std::memcpy(&want, wantPair, sizeof want);
  constexpr std::size_t kBlock = 64;  // texels
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    std::uint64_t words[kBlock / 2];
    std::memcpy(words, texels + i, sizeof words);
    std::uint64_t differs = 0;
    for (const std::uint64_t w : words) differs |= (w & mask) ^ want;
    if (differs != 0) return false;
  }
  for (; i < n; ++i)
    if (texels[i].a != alpha) return false;
  return true;
}

void PictureAlpha::Forget(const Picture& picture) {
  for (Entry& e : kept_)
    if (e.stamp == picture.stamp()) e = Entry{};
}

const PictureAlpha::Entry& PictureAlpha::Facts(const Picture& picture) {
  const std::uint64_t stamp = picture.stamp();
  for (const Entry& e : kept_)
    if (e.stamp == stamp && e.texels == picture.pixels.size()) return e;
  Entry& e = kept_[next_];
  next_ = (next_ + 1) % kKept;
  e.stamp = stamp;
  e.texels = picture.pixels.size();
  e.opaque = ScanAllAlpha(picture, 255);
  e.clear = !e.opaque && ScanAllAlpha(picture, 0);
  if (picture.pixels.empty()) e.clear = true;
  return e;
}

}  // namespace lotus
