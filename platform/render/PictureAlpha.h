#pragma once
// Whether a picture is opaque in every texel, or clear in every texel, worked out once per stamp
// (Picture::stamp) and kept for the few pictures drawn most recently: a camera picture or a render
// target shown full screen is asked about on every frame, and a scan of it costs a pass over its
// memory. A picture written in place without Picture::Changed() would be answered for its old pixels,
// which is the stamp's own contract.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/media/Picture.h"

namespace lotus {

class PictureAlpha {
 public:
  // Every texel's alpha 255 (true for an empty picture).
  bool AllOpaque(const Picture& picture) { return Facts(picture).opaque; }
  // Every texel's alpha 0 (true for an empty picture).
  bool AllClear(const Picture& picture) { return Facts(picture).clear; }

  // What is kept for the picture's pixels now is dropped: for a writer that cannot renew the stamp
  // yet (a draw into a render target, whose stamp is renewed when its picture closes).
  void Forget(const Picture& picture);

  // The scans themselves, uncached.
  static bool ScanAllAlpha(const Picture& picture, std::uint8_t alpha);

 private:
  struct Entry {
    std::uint64_t stamp = 0;  // 0: no picture has it
    std::size_t texels = 0;
    bool opaque = false, clear = false;
  };
  const Entry& Facts(const Picture& picture);

  static constexpr std::size_t kKept = 8;
  std::array<Entry, kKept> kept_{};
  std::size_t next_ = 0;  // the entry to replace next
};

}  // namespace lotus
