#pragma once
// The picture of a draw that writes every pixel of its target opaquely (a full-screen background
// picture), kept for the next frame that makes the same draw: a static background then costs a copy
// instead of sampling every pixel again.
//
// Such a draw's pixels follow from its picture's texels (the stamp), its polygon's corners and its
// state alone, whatever was under it, so a key of all of them, byte for byte, gives back the very
// pixels drawing would. A draw is kept the third frame in a row it comes, so a picture that changes
// every frame or every other (a live camera at half the frame rate) costs no copies; one picture is
// kept, the size of its target.
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/media/Picture.h"
#include "platform/render/ClipPolygon.h"

namespace lotus {

struct DrawState;

class FirstLayer {
 public:
  // The key of `polygon` drawn with `state` (a sampleable texture) into a w × h target.
  static std::vector<std::uint8_t> Key(const ClipPolygon& polygon, const DrawState& state, int w, int h);

  // Whether the picture of `key` is kept; then it is copied into `pixels` (w × h of them) and
  // `written` is the count of pixels its draw wrote.
  bool Take(const std::vector<std::uint8_t>& key, std::vector<Color32>& pixels, std::uint64_t& written) const;
  // Whether the draw of `key` is worth keeping once drawn: it came the last kRepeats times too.
  static constexpr int kRepeats = 2;
  bool Worth(const std::vector<std::uint8_t>& key);
  void Keep(const std::vector<std::uint8_t>& key, std::uint64_t textureStamp, const std::vector<Color32>& pixels,
            std::uint64_t written);
  // A picture whose pixels change under the same stamp (a render target being drawn into) keys
  // nothing kept any more.
  void Forget(const Picture& texture);

 private:
  std::vector<std::uint8_t> key_, last_;  // the kept picture's, and the last draw's met
  int repeats_ = 0;                       // how many times in a row before that one it came
  std::uint64_t stamp_ = 0;
  std::vector<Color32> pixels_;
  std::uint64_t written_ = 0;
};

}  // namespace lotus
