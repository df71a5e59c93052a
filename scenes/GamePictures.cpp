/*
 * Draws pictures pixel by pixel. Paint asks a coverage function about the centre of each pixel,
 * and Blend lays the colour over what is already there, so later layers cover earlier ones. Most
 * shapes give their distance inside the edge in pixels plus 0.5, which after clamping leaves an
 * edge one pixel soft. Row 0 is the bottom of the picture.
 */
#include "scenes/GamePictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lotus::scene {

namespace {

// Paints `color` over the pixel by `coverage` (source over).
void Blend(Picture& p, int x, int y, Color color, float coverage) {
  // The clamp lets callers pass raw distances, which run far below 0 and above 1.
  const float a = color.a * std::clamp(coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  Color under = ToColor(p.at(x, y));
  const float outA = a + under.a * (1 - a);
  // Colours are stored without alpha multiplied in, hence the division. White at half coverage
  // over a clear pixel gives (1 × 0.5 + 0) / 0.5 = 1, so a soft edge stays white instead of
  // turning grey.
  auto ch = [&](float s, float d) { return outA > 0 ? (s * a + d * under.a * (1 - a)) / outA : 0.0f; };
  p.at(x, y) = ToColor32({ch(color.r, under.r), ch(color.g, under.g), ch(color.b, under.b), outA});
}

template <typename Coverage>
void Paint(Picture& p, Color color, Coverage coverage) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) Blend(p, x, y, color, coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

// Signed distance to a rosette's edge: negative inside.
float RosetteDistance(float dx, float dy, float radius, int petals) {
  const float r = std::hypot(dx, dy);
  const float theta = std::atan2(dy, dx);
  // The cosine's absolute value peaks once per petal, moving the edge between 0.55 and 1 times the
  // radius. With 8 petals the tips are 45 degrees apart. The distance is taken along the ray from
  // the centre, so it is approximate on the petals' flanks.
  const float edge = radius * (0.55f + 0.45f * std::fabs(std::cos(static_cast<float>(petals) * theta / 2)));
  return r - edge;
}

}  // namespace

std::shared_ptr<Picture> Badge(int size, Color fill, Color edge, float edgeWidth) {
  auto p = std::make_shared<Picture>(size, size, Color32{0, 0, 0, 0});
  // One pixel is kept free around the disc for the soft edge. At size 64 with an edge width of 4,
  // the fill reaches radius 27 and the ring spans 27 to 31.
  const float c = static_cast<float>(size) / 2, r = c - 1;
  Paint(*p, fill, [&](float x, float y) { return r - edgeWidth - std::hypot(x - c, y - c) + 0.5f; });
  Paint(*p, edge, [&](float x, float y) {
    const float d = std::hypot(x - c, y - c);
    return std::min(r - d, d - (r - edgeWidth)) + 0.5f;
  });
  return p;
}

std::shared_ptr<Picture> Star(int size, Color fill) {
  auto p = std::make_shared<Picture>(size, size, Color32{0, 0, 0, 0});
  const float c = static_cast<float>(size) / 2, outer = c - 1, inner = outer * 0.45f;
  std::vector<std::pair<float, float>> poly;
  // Corners alternate between outer and inner radius in steps of 36 degrees, starting straight up.
  for (int i = 0; i < 10; ++i) {
    const float a = std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
    const float r = i % 2 == 0 ? outer : inner;
    poly.emplace_back(c + r * std::cos(a), c + r * std::sin(a));
  }
  // Four samples per pixel give the edge its softness.
  auto inside = [&](float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const auto [xi, yi] = poly[i];
      const auto [xj, yj] = poly[j];
      // Each edge crossed to the right of the point flips the answer, so an odd count means
      // inside. The first test also rules out level edges, which keeps yj - yi from being zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  Paint(*p, fill, [&](float x, float y) {
    int n = 0;
    for (float oy : {-0.25f, 0.25f})
      for (float ox : {-0.25f, 0.25f}) n += inside(x + ox, y + oy);
    return static_cast<float>(n) / 4;
  });
  return p;
}

std::shared_ptr<Picture> Stamp(int size, Color ink, int petals) {
  auto p = std::make_shared<Picture>(size, size, Color32{0, 0, 0, 0});
  // At size 100 the ring spans radius 42 to 48, the rosette's tips reach 33.6 and the paper disc
  // in the centre has radius 9.
  const float c = static_cast<float>(size) / 2, r = c - 2, ring = static_cast<float>(size) * 0.06f;
  Paint(*p, ink, [&](float x, float y) {
    const float d = std::hypot(x - c, y - c);
    return std::min(r - d, d - (r - ring)) + 0.5f;
  });
  Paint(*p, ink, [&](float x, float y) { return 0.5f - RosetteDistance(x - c, y - c, r * 0.7f, petals); });
  // The centre disc must be painted last, or the rosette would cover it.
  const Color paper{1, 0.97f, 0.9f, 1};
  Paint(*p, paper, [&](float x, float y) { return static_cast<float>(size) * 0.09f - std::hypot(x - c, y - c) + 0.5f; });
  return p;
}

std::shared_ptr<Picture> PaperBackground(int width, int height, Color bottom, Color top) {
  auto p = std::make_shared<Picture>(width, height);
  for (int y = 0; y < height; ++y) {
    // The last row lands exactly on `top`; the max avoids dividing by zero for a picture one row
    // high.
    const Color row = Lerp(bottom, top, static_cast<float>(y) / static_cast<float>(std::max(1, height - 1)));
    for (int x = 0; x < width; ++x) p->at(x, y) = ToColor32(row);
  }
  const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) * 0.42f;
  const Color petal{1, 1, 1, 0.18f};
  Paint(*p, petal, [&](float x, float y) {
    // Dividing by 3 spreads the petals' edge over three pixels instead of one.
    return (0.5f - RosetteDistance(x - cx, y - cy, static_cast<float>(width) * 0.42f, 8)) / 3;
  });
  return p;
}

std::shared_ptr<Picture> HintRing(int size, Color color) {
  auto p = std::make_shared<Picture>(size, size / 2, Color32{0, 0, 0, 0});
  const float cx = static_cast<float>(size) / 2, cy = static_cast<float>(size) / 4;
  const float width = static_cast<float>(size) * 0.08f;
  // The radii leave room for half the stroke and two pixels more: size 100 gives 44 and 19. The
  // size must be at least 10 to keep b above zero.
  const float a = cx - width / 2 - 2, b = cy - width / 2 - 2;
  Paint(*p, color, [&](float x, float y) {
    const float dx = (x - cx) / a, dy = (y - cy) / b;
    const float d = (std::sqrt(dx * dx + dy * dy) - 1) * b;  // roughly pixels from the ellipse
    return (width / 2 - std::fabs(d)) + 0.5f;
  });
  return p;
}

std::shared_ptr<Picture> HintArrow(int width, int height, Color color, float phase) {
  auto p = std::make_shared<Picture>(width, height, Color32{0, 0, 0, 0});
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The tip rests at 0.75 of the height, so a phase of 1 brings it just to the top edge.
  const float lift = phase * h * 0.25f;
  // This is half the shaft's width, as it is compared with the distance from the middle line.
  const float shaft = w * 0.12f;
  Paint(*p, color, [&](float x, float y) {
    const float yy = y - lift;
    const float head = h * 0.45f;
    float cover = 0;
    if (yy > h * 0.1f && yy < h * 0.75f - head * 0.2f) cover = shaft - std::fabs(x - w / 2) + 0.5f;
    const float tipY = h * 0.75f + h * 0.0f, baseY = tipY - head;
    if (yy >= baseY && yy <= tipY) {
      const float half = (tipY - yy) / head * w * 0.45f;
      // The shaft runs on into the head, and taking the larger coverage joins the two without a
      // seam.
      cover = std::max(cover, half - std::fabs(x - w / 2) + 0.5f);
    }
    return cover * (1 - phase * 0.6f);
  });
  return p;
}

std::shared_ptr<Picture> RoundedCard(int width, int height, int radius, Color fill) {
  auto p = std::make_shared<Picture>(width, height, Color32{0, 0, 0, 0});
  const float w = static_cast<float>(width), h = static_cast<float>(height), r = static_cast<float>(radius);
  Paint(*p, fill, [&](float x, float y) {
    // Distance beyond the inner rectangle, zero along the straight sides, so only corners are
    // rounded. On a 100 × 60 card with radius 10, pixel (0.5, 0.5) has 9.5 on both axes, a length
    // of 13.4, and stays clear. The radius must not exceed half the shorter side.
    const float qx = std::max(std::fabs(x - w / 2) - (w / 2 - r), 0.0f);
    const float qy = std::max(std::fabs(y - h / 2) - (h / 2 - r), 0.0f);
    return r - std::hypot(qx, qy) + 0.5f;
  });
  return p;
}

}  // namespace lotus::scene
