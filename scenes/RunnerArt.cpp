/*
 * Draws the runner's pictures pixel by pixel and computes its tune sample by sample. Each picture
 * function creates a Painter, lays shapes on it from back to front and returns the shared Picture,
 * so the order of the calls decides what covers what. Box, Ellipse and Triangle turn unit
 * coordinates into a distance in pixels; Shape turns that distance into coverage and blends the
 * colour in. Nothing is random, so the same arguments give the same result. The music is separate
 * from the painter: it fills one sample buffer, note by note.
 */
#include "scenes/RunnerArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/Vector.h"

namespace lotus::scene {

namespace {

// Paints shapes in unit coordinates ((0, 0) bottom left, (1, 1) top right) over a picture, each
// covering what lies under it, with a one-pixel soft edge.
class Painter {
 public:
  // The default fill is fully transparent, so whatever the shapes leave uncovered stays
  // see-through.
  Painter(int width, int height, Color fill = Color{0, 0, 0, 0}) : p_(std::make_shared<Picture>(width, height, ToColor32(fill))) {}

  // `distance` takes a pixel centre and gives how far outside the shape it lies, in pixels.
  Painter& Shape(Color color, const std::function<float(float, float)>& distance) {
    // Visits the whole picture for each shape, so the cost is pixels times shapes. Parts of a
    // shape beyond the border are simply never visited.
    for (int y = 0; y < p_->height; ++y)
      for (int x = 0; x < p_->width; ++x) {
        // A distance of 0 gives half cover, -0.5 or less gives full cover and 0.5 or more gives
        // none. The added 0.5 moves from the pixel's corner to its centre.
        const float cover = std::clamp(0.5f - distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
        if (cover > 0) Blend(p_->at(x, y), color, cover);
      }
    return *this;
  }
  // `round`: the corners' radius as a share of the picture's width.
  Painter& Box(float x0, float y0, float x1, float y1, Color c, float round = 0) {
    const float w = W(), h = H();
    const float cx = (x0 + x1) / 2 * w, cy = (y0 + y1) / 2 * h, hx = (x1 - x0) / 2 * w, hy = (y1 - y0) / 2 * h;
    // The radius may not exceed half the box's width or height; a larger one would break the
    // distance below.
    const float r = std::min({round * w, hx, hy});
    return Shape(c, [=](float x, float y) {
      const float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
      // The first term measures outside the corners, the second is negative inside. With half
      // sizes 10 and 5 and no rounding, the centre gives max(-10, -5) = -5, five pixels deep.
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    });
  }
  Painter& Ellipse(float cx, float cy, float rx, float ry, Color c) {
    const float w = W(), h = H();
    return Shape(c, [=](float x, float y) {
      const float dx = (x / w - cx) / rx, dy = (y / h - cy) / ry;
      // Exact for a circle, an estimate otherwise. With radii of 40 and 10 pixels, a point 4
      // pixels past the long end gives 0.1 × 10 = 1, so the edge is softer there. Both radii must
      // be above zero.
      return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx * w, ry * h);
    });
  }
  Painter& Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    const float w = W(), h = H();
    a = {a.x * w, a.y * h};
    b = {b.x * w, b.y * h};
    c = {c.x * w, c.y * h};
    // The sign of the cross product tells which way round the corners run, so callers may give
    // them in either order.
    const float s = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0 ? 1.0f : -1.0f;
    return Shape(color, [=](float x, float y) {
      auto edge = [&](Vector2 p, Vector2 q) {
        const Vector2 d = q - p;
        return ((x - p.x) * d.y - (y - p.y) * d.x) / std::hypot(d.x, d.y) * s;
      };
      // A point is inside when it is inside all three edges, so the largest distance decides. Two
      // equal corners would make an edge of zero length and a division by zero.
      return std::max({edge(a, b), edge(b, c), edge(c, a)});
    });
  }
  std::shared_ptr<Picture> picture() const { return p_; }

 private:
  float W() const { return static_cast<float>(p_->width); }
  float H() const { return static_cast<float>(p_->height); }
  static Color32 ToColor32(Color c) {
    // Clamped before the conversion, because a value outside 0 to 1 would not fit in a byte.
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Color32{b(c.r), b(c.g), b(c.b), b(c.a)};
  }
  static void Blend(Color32& under, Color over, float cover) {
    const float a = over.a * cover, keep = 1 - a;
    const float ua = under.a / 255.0f, outA = a + ua * keep;
    // Both layers are fully transparent here, and the mix below would divide by zero.
    if (outA <= 0) return;
    auto mix = [&](std::uint8_t u, float o) {
      // Colours are weighted by their alpha and divided by the resulting alpha. Half cover over an
      // empty pixel thus keeps the full colour at alpha 0.5 and does not darken towards black.
      return static_cast<std::uint8_t>(std::lround(std::clamp((o * a + u / 255.0f * ua * keep) / outA, 0.0f, 1.0f) * 255));
    };
    under = Color32{mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b),
                    static_cast<std::uint8_t>(std::lround(outA * 255))};
  }
  std::shared_ptr<Picture> p_;
};

constexpr Color kAsphalt{0.27f, 0.27f, 0.29f, 1};
constexpr Color kPaint{0.96f, 0.95f, 0.9f, 1};
constexpr Color kYellow{0.98f, 0.8f, 0.2f, 1};
constexpr Color kTyre{0.1f, 0.1f, 0.11f, 1};
constexpr Color kGlass{0.18f, 0.26f, 0.33f, 1};

}  // namespace

std::shared_ptr<Picture> RoadPicture(int width, int height, int lanes) {
  Painter p(width, height, kAsphalt);
  // A little grain so the scrolling shows.
  for (int i = 0; i < 14; ++i) {
    // Multiples wrapped into 0 to 1 scatter the spots without a random generator; the first lands
    // at about (0.41, 0.29).
    const float x = std::fmod(0.137f * static_cast<float>(i * 7 + 3), 1.0f), y = std::fmod(0.291f * static_cast<float>(i * 5 + 1), 1.0f);
    p.Ellipse(x, y, 0.012f, 0.025f, Color{0.33f, 0.33f, 0.35f, 1});
  }
  p.Box(0.0f, 0, 0.035f, 1, Color{0.55f, 0.15f, 0.12f, 1});
  p.Box(0.965f, 0, 1.0f, 1, Color{0.55f, 0.15f, 0.12f, 1});
  // Edge lines run the full height, so they join up when segments are stacked.
  p.Box(0.045f, 0, 0.055f, 1, kYellow);
  p.Box(0.945f, 0, 0.955f, 1, kYellow);
  for (int lane = 1; lane < lanes; ++lane) {
    const float x = static_cast<float>(lane) / static_cast<float>(lanes);
    // A dash fills the middle half of the segment, so stacked segments show dashes and gaps of
    // equal length. Three lanes give marks at 1/3 and 2/3; one lane gives none.
    p.Box(x - 0.007f, 0.25f, x + 0.007f, 0.75f, kPaint);
  }
  return p.picture();
}

std::shared_ptr<Picture> StartLinePicture(int width, int height) {
  Painter p(width, height, kPaint);
  // On a 128 × 8 picture this makes squares 8 pixels wide and 4 high, dark at the bottom left.
  const int columns = 16;
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < columns; ++c)
      if ((c + row) % 2 == 0)
        p.Box(static_cast<float>(c) / columns, row * 0.5f, static_cast<float>(c + 1) / columns, row * 0.5f + 0.5f,
              Color{0.08f, 0.08f, 0.08f, 1});
  return p.picture();
}

std::shared_ptr<Picture> CarPicture(int width, int height, Color body, Color roof) {
  Painter p(width, height);
  for (float y : {0.2f, 0.75f}) {
    p.Box(0.02f, y - 0.09f, 0.2f, y + 0.09f, kTyre, 0.03f);
    p.Box(0.8f, y - 0.09f, 0.98f, y + 0.09f, kTyre, 0.03f);
    // The treads, off centre on purpose.
    p.Box(0.05f, y - 0.07f, 0.1f, y - 0.04f, Color{0.35f, 0.35f, 0.35f, 1});
    p.Box(0.83f, y + 0.01f, 0.88f, y + 0.04f, Color{0.35f, 0.35f, 0.35f, 1});
  }
  // Painted after the wheels to hide their inner parts; on the left the tyre shows from 0.02 to
  // 0.12.
  p.Box(0.12f, 0.02f, 0.88f, 0.98f, body, 0.2f);
  p.Box(0.2f, 0.6f, 0.8f, 0.74f, kGlass, 0.06f);
  p.Box(0.22f, 0.18f, 0.78f, 0.28f, kGlass, 0.05f);
  p.Box(0.22f, 0.3f, 0.78f, 0.58f, roof, 0.08f);
  p.Ellipse(0.27f, 0.95f, 0.08f, 0.025f, Color{1, 0.95f, 0.7f, 1});
  p.Ellipse(0.73f, 0.95f, 0.08f, 0.025f, Color{1, 0.95f, 0.7f, 1});
  p.Box(0.2f, 0.025f, 0.34f, 0.045f, Color{0.85f, 0.1f, 0.1f, 1});
  p.Box(0.66f, 0.025f, 0.8f, 0.045f, Color{0.85f, 0.1f, 0.1f, 1});
  return p.picture();
}

std::shared_ptr<Picture> BarrierPicture(int width, int height) {
  Painter p(width, height);
  p.Box(0.08f, 0.0f, 0.16f, 0.6f, Color{0.4f, 0.28f, 0.18f, 1});
  p.Box(0.84f, 0.0f, 0.92f, 0.6f, Color{0.4f, 0.28f, 0.18f, 1});
  p.Box(0.0f, 0.35f, 1.0f, 0.95f, Color{0.95f, 0.95f, 0.92f, 1}, 0.02f);
  for (int i = 0; i < 5; ++i) {
    const float x = 0.05f + 0.2f * static_cast<float>(i);
    // Each stripe leans right to a tip 0.2 past its start. The last one starts at 0.85, so its tip
    // at 1.05 is cut off by the border.
    p.Triangle({x, 0.35f}, {x + 0.1f, 0.35f}, {x + 0.2f, 0.95f}, Color{0.86f, 0.16f, 0.12f, 1});
  }
  return p.picture();
}

std::shared_ptr<Picture> ConePicture(int size) {
  Painter p(size, size);
  p.Box(0.1f, 0.05f, 0.9f, 0.18f, Color{0.2f, 0.2f, 0.2f, 1}, 0.03f);
  // Starts at 0.15, below the base's top at 0.18, so no gap shows between them.
  p.Triangle({0.2f, 0.15f}, {0.8f, 0.15f}, {0.5f, 0.98f}, Color{0.98f, 0.45f, 0.08f, 1});
  p.Box(0.32f, 0.42f, 0.68f, 0.54f, kPaint);
  return p.picture();
}

std::shared_ptr<Picture> RockPicture(int size) {
  Painter p(size, size);
  p.Ellipse(0.5f, 0.45f, 0.46f, 0.36f, Color{0.42f, 0.4f, 0.38f, 1});
  // Each lighter patch is smaller and further to the upper left, which makes the light seem to
  // come from there.
  p.Ellipse(0.42f, 0.55f, 0.28f, 0.22f, Color{0.55f, 0.53f, 0.5f, 1});
  p.Ellipse(0.36f, 0.62f, 0.1f, 0.07f, Color{0.68f, 0.66f, 0.62f, 1});
  return p.picture();
}

std::shared_ptr<Picture> LotusPicture2D(int size) {
  Painter p(size, size);
  const Color outer{0.95f, 0.55f, 0.7f, 1}, inner{0.99f, 0.75f, 0.84f, 1};
  p.Ellipse(0.5f, 0.2f, 0.42f, 0.12f, Color{0.25f, 0.6f, 0.3f, 1});
  p.Ellipse(0.22f, 0.45f, 0.16f, 0.28f, outer);
  p.Ellipse(0.78f, 0.45f, 0.16f, 0.28f, outer);
  p.Ellipse(0.36f, 0.5f, 0.15f, 0.36f, inner);
  p.Ellipse(0.64f, 0.5f, 0.15f, 0.36f, inner);
  // The middle petal comes after the side petals so that it overlaps them.
  p.Ellipse(0.5f, 0.56f, 0.15f, 0.4f, outer);
  p.Ellipse(0.5f, 0.34f, 0.1f, 0.06f, kYellow);
  return p.picture();
}

std::shared_ptr<Picture> IngotPicture(int size) {
  Painter p(size, size);
  const Color gold{0.98f, 0.78f, 0.18f, 1}, shade{0.85f, 0.6f, 0.1f, 1};
  p.Ellipse(0.5f, 0.35f, 0.46f, 0.22f, shade);
  p.Ellipse(0.5f, 0.4f, 0.42f, 0.18f, gold);
  p.Ellipse(0.5f, 0.55f, 0.22f, 0.2f, gold);
  p.Ellipse(0.44f, 0.62f, 0.07f, 0.06f, Color{1, 0.95f, 0.7f, 1});
  return p.picture();
}

std::shared_ptr<Picture> GlowPicture(int size) {
  Painter p(size, size);
  for (int i = 0; i < 6; ++i) {
    const float r = 0.5f - 0.07f * static_cast<float>(i);
    // The discs shrink from radius 0.5 to 0.15 and add up: the rim has alpha 0.18, while the
    // centre, under six layers, reaches 1 - 0.82^6, about 0.70.
    p.Ellipse(0.5f, 0.5f, r, r, Color{1, 0.95f, 0.7f, 0.18f});
  }
  return p.picture();
}

SharedAudioClip RunnerMusic() {
  constexpr int kRate = 22050;
  constexpr float kBeat = 0.25f;
  // Gong-shang-jue-zhi-yu over two octaves; -1 rests.
  const float scale[] = {261.6f, 293.7f, 329.6f, 392.0f, 440.0f, 523.3f, 587.3f, 659.3f};
  // Entries are indices into scale, so they must stay between 0 and 7, apart from the rest.
  const int tune[] = {0, 2, 3, 4, 3, 2, 4, -1, 5, 4, 3, 2, 3, -1, 2, 0, 2, 3, 4, 5, 7, 6, 5, -1,
                      4, 3, 2, 3, 4, 2, 0, -1};
  std::vector<float> samples(static_cast<std::size_t>(std::size(tune) * kBeat * kRate), 0.0f);
  // Rounded down from 5512.5 to 5512, so 32 notes use 176384 of the 176400 samples and the writes
  // stay inside the buffer.
  const std::size_t per = static_cast<std::size_t>(kBeat * kRate);
  for (std::size_t n = 0; n < std::size(tune); ++n) {
    // The buffer starts as zeros, so a rest only has to be skipped. The tune ends on one, so the
    // loop restarts from silence.
    if (tune[n] < 0) continue;
    const float f = scale[tune[n]];
    for (std::size_t i = 0; i < per; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float pluck = std::exp(-6 * t);
      // The tone is the note plus its octave at 0.3 strength, so it stays below 0.3 × 1.3 = 0.39
      // in amplitude. Time restarts at 0 for each note, so each begins at zero.
      samples[n * per + i] = 0.3f * pluck * (std::sin(6.2831853f * f * t) + 0.3f * std::sin(12.566371f * f * t));
    }
  }
  return AudioClip::FromSamples("runner-music", kRate, std::move(samples));
}

}  // namespace lotus::scene
