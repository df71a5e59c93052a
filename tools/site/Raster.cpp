/*
 * Draws shapes into a pixel buffer held row by row, four bytes a pixel. Rect, Ellipse and Polygon
 * hand Fill a bounding box and an inside test; Fill turns sample hits into coverage, and Blend
 * mixes the colour into the pixel. Circle goes through Ellipse, while Glow and VerticalGradient
 * work out their own strength or colour and call Blend directly.
 */
#include "tools/site/Raster.h"

#include <algorithm>
#include <cmath>

namespace lotus::site {

namespace {

// Rounds and clamps before narrowing, since casting 256 to a byte would give 0.
std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Rgba Mix(Rgba from, Rgba to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The difference b - a is an int and may be negative: from 200 to 100 at t = 0.25 gives 175.
  auto m = [t](std::uint8_t a, std::uint8_t b) { return Channel(a + (b - a) * t); };
  return {m(from.r, to.r), m(from.g, to.g), m(from.b, to.b), m(from.a, to.a)};
}

Raster::Raster(int width, int height, Rgba fill)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

// x must lie in [0, width) and y in [0, height), as the index is used unchecked.
Rgba Raster::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Raster::VerticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < height_; ++y) {
    // Dividing by height_ - 1 gives the last row the bottom colour; a single row takes the top
    // colour and avoids 0 / 0.
    const Rgba c = Mix(top, bottom, height_ == 1 ? 0.0 : static_cast<double>(y) / (height_ - 1));
    for (int x = 0; x < width_; ++x) Blend(x, y, c, 1.0);
  }
}

void Raster::Rect(double x0, double y0, double x1, double y1, Rgba colour) {
  Fill(
      x0, y0, x1, y1, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour);
}

void Raster::Circle(Point c, double r, Rgba colour) { Ellipse(c, r, r, 0, colour); }

void Raster::Ellipse(Point c, double rx, double ry, double radians, Rgba colour) {
  const double cs = std::cos(radians), sn = std::sin(radians), reach = std::max(rx, ry);
  // A square of the larger radius holds the ellipse at any angle.
  Fill(
      c.x - reach, c.y - reach, c.x + reach, c.y + reach,
      [&](double x, double y) {
        // Turns the sample back into the ellipse's own axes and scales by the radii, which leaves
        // a unit circle test.
        const double u = ((x - c.x) * cs + (y - c.y) * sn) / rx;
        const double v = (-(x - c.x) * sn + (y - c.y) * cs) / ry;
        return u * u + v * v <= 1;
      },
      colour);
}

void Raster::Polygon(const std::vector<Point>& corners, Rgba colour) {
  if (corners.size() < 3) return;
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // Even-odd rule: a sample is inside when a ray to the right crosses the outline an odd number of times.
  Fill(
      x0, y0, x1, y1,
      [&](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
          const Point &a = corners[i], &b = corners[j];
          // The first test holds only when the edge's ends lie on different sides of the sample's
          // height, so the division by b.y - a.y is never by zero.
          if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
      },
      colour);
}

void Raster::Glow(Point c, double radius, Rgba colour) {
  const int xa = std::max(0, static_cast<int>(c.x - radius)), xb = std::min(width_ - 1, static_cast<int>(c.x + radius));
  const int ya = std::max(0, static_cast<int>(c.y - radius)),
            yb = std::min(height_ - 1, static_cast<int>(c.y + radius));
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) / radius;
      // Squared falloff: halfway out, at d = 0.5, the coverage is 0.25.
      if (d < 1) Blend(x, y, colour, (1 - d) * (1 - d));
    }
}

void Raster::Fill(double x0, double y0, double x1, double y1, const Inside& inside, Rgba colour) {
  // Clipping lets a shape lie partly or wholly outside the picture and keeps Blend's index in
  // range.
  const int xa = std::max(0, static_cast<int>(std::floor(x0))),
            xb = std::min(width_ - 1, static_cast<int>(std::ceil(x1)));
  const int ya = std::max(0, static_cast<int>(std::floor(y0))),
            yb = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
  constexpr int kSide = 4;
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      int hits = 0;
      // Samples sit at offsets 0.125, 0.375, 0.625 and 0.875 each way; 8 hits of 16 give coverage
      // 0.5.
      for (int sy = 0; sy < kSide; ++sy)
        for (int sx = 0; sx < kSide; ++sx) hits += inside(x + (sx + 0.5) / kSide, y + (sy + 0.5) / kSide);
      if (hits > 0) Blend(x, y, colour, static_cast<double>(hits) / (kSide * kSide));
    }
}

void Raster::Blend(int x, int y, Rgba colour, double coverage) {
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  const double sa = colour.a / 255.0 * coverage, da = p[3] / 255.0;
  // Source-over without premultiplied alpha: colours are weighted by alpha, then divided by the
  // combined alpha. An opaque colour at coverage 0.5 mixes evenly with an opaque pixel, but over
  // an empty one keeps its full colour with alpha 128.
  const double outA = sa + da * (1 - sa);
  // Nothing visible on either side, and the division below would be by zero.
  if (outA <= 0) return;
  auto over = [&](std::uint8_t s, std::uint8_t d) { return Channel((s * sa + d * da * (1 - sa)) / outA); };
  p[0] = over(colour.r, p[0]);
  p[1] = over(colour.g, p[1]);
  p[2] = over(colour.b, p[2]);
  p[3] = Channel(outA * 255);
}

}  // namespace lotus::site
