#pragma once
// The pictures the module ships (watermarks, the tracker's reference picture) and the photo of the
// reference that the virtual camera shows in tests and in the tracker demo, drawn by code so they can
// be made again. ArAssetPicturesTest checks that the committed files are these and writes them anew
// when LOTUS_WRITE_AR_ASSETS is set.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/media/Picture.h"

namespace lotus::test {

inline std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// A lotus: five petals round a centre, white with a soft edge, for a photo of 1920 pixels' long side.
inline Picture LotusWatermark() {
  constexpr int kSize = 260;
  Picture p(kSize, kSize, Color32{255, 255, 255, 0});
  const float c = kSize / 2.0f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = x + 0.5f - c, dy = y + 0.5f - c * 0.8f;
      float coverage = 0;
      for (int petal = 0; petal < 5; ++petal) {
        const float a = (petal - 2) * 0.55f;  // fanned upwards
        const float u = dx * std::cos(a) - dy * std::sin(a), v = dx * std::sin(a) + dy * std::cos(a);
        const float d = std::hypot(u / 28.0f, (v - 60.0f) / 62.0f);
        coverage = std::max(coverage, std::clamp((1.0f - d) * 12.0f, 0.0f, 1.0f));
      }
      p.at(x, y).a = ToByte(coverage * 210);
    }
  return p;
}

// A line of text-like strokes: bars of varied width and height with gaps, like a signature line.
inline Picture TextWatermark() {
  constexpr int kWidth = 600, kHeight = 90;
  Picture p(kWidth, kHeight, Color32{255, 255, 255, 0});
  std::uint32_t seed = 7;
  int x = 12;
  while (x < kWidth - 24) {
    seed = seed * 1664525u + 1013904223u;
    const int w = 6 + static_cast<int>(seed >> 28), top = 50 + static_cast<int>((seed >> 20) & 15);
    for (int yy = 22; yy < top; ++yy)
      for (int xx = x; xx < x + w && xx < kWidth; ++xx) p.at(xx, yy).a = 200;
    x += w + 4 + ((seed >> 16) & 1) * 14;  // a wider gap now and then reads as a word break
  }
  return p;
}

// The printed picture: a red field, a yellow disc and dark bands, each a large share of the picture.
inline Picture ReferencePicture() {
  constexpr int kSize = 512;
  Picture p(kSize, kSize, Color32{200, 30, 30, 255});
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (std::hypot(x - 256.0f, y - 300.0f) < 130) p.at(x, y) = {240, 200, 30, 255};
      else if (y < 110 || (x / 64) % 4 == 3) p.at(x, y) = {25, 20, 20, 255};
    }
  return p;
}

// The reference as a phone photographs it: a little darker, with sensor noise, on a light border as
// wide as the bands the colour detector's frame copy leaves out, so the copy holds just the picture.
inline Picture ReferencePhoto() {
  const Picture ref = ReferencePicture();
  constexpr int kBorderX = 150, kBorderY = 200;
  Picture p(ref.width + 2 * kBorderX, ref.height + 2 * kBorderY, Color32{225, 222, 215, 255});
  std::uint32_t seed = 12345;
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const float noise = static_cast<float>((seed >> 24) & 31) - 16;
      const Color32 s = ref.at(x, y);
      p.at(x + kBorderX, y + kBorderY) = {ToByte(s.r * 0.88f + noise), ToByte(s.g * 0.88f + noise),
                                        ToByte(s.b * 0.88f + noise), 255};
    }
  return p;
}

}  // namespace lotus::test
