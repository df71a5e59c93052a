#include "platform/render/PictureAlpha.h"

#include <algorithm>

namespace lotus {

bool PictureAlpha::ScanAllAlpha(const Picture& picture, std::uint8_t alpha) {
  const Color32* texels = picture.pixels.data();
  const std::size_t n = picture.pixels.size();
  // A block at a time without a branch per texel, so the loop vectorises; the answer is known at
  // the first block that differs.
  constexpr std::size_t kBlock = 64;
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    unsigned differs = 0;
    for (std::size_t k = 0; k < kBlock; ++k) differs |= static_cast<unsigned>(texels[i + k].a ^ alpha);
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
