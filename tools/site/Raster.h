#pragma once
// A picture in memory, 8-bit RGBA without premultiplied alpha, and the few shapes the demo's
// pictures are drawn with. Shapes are painted over what is there, with smoothed edges.
#include <cstdint>
#include <functional>
#include <vector>

namespace lotus::site {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Between two colours, t in [0, 1].
Rgba Mix(Rgba from, Rgba to, double t);

struct Point {
  double x = 0, y = 0;
};

class Raster {
 public:
  Raster(int width, int height, Rgba fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // rows top to bottom
  Rgba At(int x, int y) const;

  void VerticalGradient(Rgba top, Rgba bottom);
  void Rect(double x0, double y0, double x1, double y1, Rgba colour);
  void Circle(Point centre, double radius, Rgba colour);
  // An ellipse turned by `radians` about its centre.
  void Ellipse(Point centre, double rx, double ry, double radians, Rgba colour);
  void Polygon(const std::vector<Point>& corners, Rgba colour);
  // A soft round light: full colour at the centre fading to nothing at `radius`.
  void Glow(Point centre, double radius, Rgba colour);

 private:
  using Inside = std::function<bool(double x, double y)>;
  // Paints where `inside` holds, over the pixels of the box, 4 x 4 samples a pixel.
  void Fill(double x0, double y0, double x1, double y1, const Inside& inside, Rgba colour);
  void Blend(int x, int y, Rgba colour, double coverage);

  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace lotus::site
