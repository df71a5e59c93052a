#pragma once
// The arithmetic of the colour-share picture detector: the printed picture is taken to be in view when
// the camera picture has enough red, yellow and dark pixels compared with the picture itself.
//
// Both pictures are sampled at every tenth pixel of their pixel arrays (indices 0, 10, 20, ... row after
// row from the bottom). A sample may count in several classes. The class rules (channels r, g, b in
// [0, 1]) are evaluated exactly, in integers on the 8-bit channels, so a sample that sits exactly on a
// threshold is decided the same way on every machine:
//   reference   red: r > 2b, r > 2g   yellow: r > 1.5b, g > 1.5b, g < r < 1.35g   dark: r + g + b < 0.3
//   camera      red: r > 1.75g, r > 1.75b   yellow: 0.75g < r < 1.65g, r > 1.25b, g > 1.25b
//               dark: r + g + b < 0.55
#include <cstddef>
#include <optional>

#include "platform/core/Color.h"
#include "platform/media/Picture.h"

namespace lotus {

inline constexpr std::size_t kColorSampleStride = 10;

// The share of each class among the reference picture's samples.
struct ColorShares {
  float r_ratio = 0;
  float y_ratio = 0;
  float b_ratio = 0;
};

struct ColorCounts {
  std::size_t red = 0;
  std::size_t yellow = 0;
  std::size_t dark = 0;
  std::size_t samples = 0;
};

bool IsReferenceRed(Color32 c);
bool IsReferenceYellow(Color32 c);
bool IsReferenceDark(Color32 c);
bool IsCameraRed(Color32 c);
bool IsCameraYellow(Color32 c);
bool IsCameraDark(Color32 c);

// How many samples a picture has.
std::size_t ColorSampleCount(const Picture& picture);

// The reference picture's shares; nullopt for a picture without pixels.
std::optional<ColorShares> ReferenceRatios(const Picture& reference);

// Counts the camera picture's samples [first, first + count), clipped to its samples, into `counts`
// and returns how many it counted; a pass that yields between chunks calls it once per chunk.
std::size_t CountCameraSamples(const Picture& capture, std::size_t first, std::size_t count, ColorCounts& counts);
ColorCounts CountCameraSamples(const Picture& capture);

// In view when red / n > 0.75 r_ratio, yellow / n > 0.45 y_ratio and dark / n > 0.45 b_ratio, all
// three strictly. Never with no samples.
bool PictureInView(const ColorCounts& counts, const ColorShares& reference);

}  // namespace lotus
