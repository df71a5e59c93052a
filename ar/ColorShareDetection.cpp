/*
 * Reduces pictures to counts of red, yellow and dark samples and judges a camera picture by them.
 * ReferenceRatios measures the reference under the tighter class rules, while camera pictures are
 * counted under looser ones. Camera counts add up in a ColorCounts the caller owns, and
 * PictureInView divides them only at the end, so the verdict does not depend on how the samples
 * were split into chunks.
 */
#include "ar/ColorShareDetection.h"

#include <algorithm>

namespace lotus {
namespace {

// The thresholds multiplied out: r > 1.75 g is 4r > 7g, r + g + b < 0.55 x 255 is 4 (r + g + b) < 561.
// The tests are joined with & rather than &&: camera pictures are noise to the branch predictor, and
// evaluating every test costs less than guessing wrong.
int Sum(Color32 c) { return c.r + c.g + c.b; }

}  // namespace

bool IsReferenceRed(Color32 c) { return c.r > 2 * c.b && c.r > 2 * c.g; }
bool IsReferenceYellow(Color32 c) {
  return 2 * c.r > 3 * c.b && 2 * c.g > 3 * c.b && c.g < c.r && 20 * c.r < 27 * c.g;
}
bool IsReferenceDark(Color32 c) { return 2 * Sum(c) < 153; }

bool IsCameraRed(Color32 c) { return (4 * c.r > 7 * c.g) & (4 * c.r > 7 * c.b); }
bool IsCameraYellow(Color32 c) {
  return (3 * c.g < 4 * c.r) & (20 * c.r < 33 * c.g) & (4 * c.r > 5 * c.b) & (4 * c.g > 5 * c.b);
}
bool IsCameraDark(Color32 c) { return 4 * Sum(c) < 561; }

std::size_t ColorSampleCount(const Picture& picture) {
  // Rounded up because index 0 is sampled too: 10 pixels give 1 sample, 11 give 2. ReferenceRatios
  // divides by this number, so it must match the steps its loop takes.
  return (picture.pixels.size() + kColorSampleStride - 1) / kColorSampleStride;
}

std::optional<ColorShares> ReferenceRatios(const Picture& reference) {
  const std::size_t n = ColorSampleCount(reference);
  if (n == 0) return std::nullopt;
  std::size_t red = 0, yellow = 0, dark = 0;
  for (std::size_t i = 0; i < reference.pixels.size(); i += kColorSampleStride) {
    const Color32 c = reference.pixels[i];
    red += IsReferenceRed(c);
    yellow += IsReferenceYellow(c);
    dark += IsReferenceDark(c);
  }
  const auto share = [n](std::size_t k) { return static_cast<float>(k) / static_cast<float>(n); };
  return ColorShares{share(red), share(yellow), share(dark)};
}

std::size_t CountCameraSamples(const Picture& capture, std::size_t first, std::size_t count, ColorCounts& counts) {
  const std::size_t total = ColorSampleCount(capture);
  if (first >= total) return 0;
  // Clipping against what is left, rather than computing first + count, cannot overflow for a huge
  // count: total 12, first 10, count 5 ends at 12.
  const std::size_t end = first + std::min(count, total - first);
  const Color32* pixels = capture.pixels.data();
  std::size_t red = 0, yellow = 0, dark = 0;
  for (std::size_t s = first; s < end; ++s) {
    const Color32 c = pixels[s * kColorSampleStride];
    red += IsCameraRed(c);
    yellow += IsCameraYellow(c);
    dark += IsCameraDark(c);
  }
  counts.red += red;
  counts.yellow += yellow;
  counts.dark += dark;
  counts.samples += end - first;
  return end - first;
}

ColorCounts CountCameraSamples(const Picture& capture) {
  ColorCounts counts;
  CountCameraSamples(capture, 0, ColorSampleCount(capture), counts);
  return counts;
}

bool PictureInView(const ColorCounts& counts, const ColorShares& reference) {
  if (counts.samples == 0) return false;
  const auto n = static_cast<float>(counts.samples);
  // A reference red share of 0.4 asks for more than 0.3 here. Since the tests are strict, a class
  // with reference share 0 still needs one camera sample.
  return static_cast<float>(counts.red) / n > 0.75f * reference.r_ratio &&
         static_cast<float>(counts.yellow) / n > 0.45f * reference.y_ratio &&
         static_cast<float>(counts.dark) / n > 0.45f * reference.b_ratio;
}

}  // namespace lotus
