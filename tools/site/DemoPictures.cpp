/*
 * Draws the demo's cover pictures and icons from gradients, rectangles, polygons and ellipses, and
 * writes them to disk. Each picture is a function returning a finished Raster; a table built once
 * pairs these functions with file names, and nothing is drawn until the writer walks that table.
 * Later shapes cover earlier ones, so the order of calls within a picture is its depth order, from
 * background to front. Coordinates are pixels with y growing downwards, fitted by hand to each
 * raster's size, so a changed size means changed shapes.
 */
#include "tools/site/DemoPictures.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "tools/site/ImageFiles.h"

namespace lotus::site {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgba kSkyTop{92, 148, 212}, kSkyLow{226, 236, 244}, kTemple{178, 42, 36}, kRoof{70, 58, 52};
constexpr Rgba kGold{232, 186, 72}, kLeaf{64, 132, 72}, kWaterTop{58, 116, 140}, kWaterLow{20, 60, 82};
constexpr Rgba kPetal{240, 150, 180}, kPetalDeep{214, 92, 138}, kStone{150, 146, 138};

// Petals fan out from left to right around c. With 7 petals, i = 0 gives angle 0 and a tip 0.55 *
// size to the left, i = 3 gives a quarter turn and a tip 0.45 * size above, and i = 6 lies to the
// right. The divisor petals - 1 puts a petal at both ends, so at least 2 petals are needed. The
// upright middle petal and then the leaf go on top.
void Lotus(Raster& r, Point c, double size, int petals) {
  for (int i = 0; i < petals; ++i) {
    const double a = kPi * i / (petals - 1);  // spread over the upper half, like an open flower
    const Point tip{c.x - std::cos(a) * size * 0.55, c.y - std::sin(a) * size * 0.45};
    r.Ellipse(tip, size * 0.55, size * 0.2, -a, Mix(kPetalDeep, kPetal, std::sin(a)));
  }
  r.Ellipse({c.x, c.y - size * 0.3}, size * 0.22, size * 0.38, 0, kPetal);
  r.Ellipse({c.x, c.y + size * 0.05}, size * 0.8, size * 0.12, 0, kLeaf);
}

// A trapezoid whose eaves stick out past left and right by 12 % of the width, while the ridge is
// drawn in by as much. For 50 to 270 the overhang is 26.4, so the eaves run from 23.6 to 296.4 and
// the ridge from 76.4 to 243.6.
void Roof(Raster& r, double left, double right, double top, double depth, Rgba colour) {
  const double overhang = (right - left) * 0.12;
  r.Polygon({{left - overhang, top + depth},
             {left + overhang, top},
             {right - overhang, top},
             {right + overhang, top + depth}},
            colour);
}

Raster Gate() {
  Raster r(320, 200);
  r.VerticalGradient(kSkyTop, kSkyLow);
  r.Rect(0, 170, 320, 200, kStone);
  for (double x : {70.0, 230.0}) r.Rect(x, 70, x + 20, 170, kTemple);
  r.Rect(60, 82, 260, 96, kTemple);
  // The eaves end at 44 + 26 = 70, just where the posts begin.
  Roof(r, 50, 270, 44, 26, kRoof);
  r.Rect(135, 98, 185, 118, kGold);
  return r;
}

Raster Archway() {
  Raster r(360, 220);
  r.VerticalGradient({250, 206, 150}, {248, 236, 214});
  r.Rect(0, 190, 360, 220, kStone);
  for (double x : {40.0, 120.0, 220.0, 300.0}) r.Rect(x, 80, x + 18, 190, Mix(kTemple, kStone, 0.3));
  Roof(r, 30, 330, 56, 22, kRoof);
  Roof(r, 130, 230, 28, 20, kRoof);
  return r;
}

Raster Pond() {
  Raster r(400, 260);
  r.VerticalGradient(kWaterTop, kWaterLow);
  const Point pads[] = {{60, 200}, {150, 170}, {300, 210}, {350, 120}, {90, 100}, {230, 90}};
  for (const Point& p : pads) r.Ellipse(p, 34, 14, 0.2, kLeaf);
  Lotus(r, {200, 160}, 70, 7);
  Lotus(r, {330, 100}, 34, 5);
  return r;
}

Raster LotusPicture() {
  Raster r(400, 300);
  r.VerticalGradient({24, 34, 70}, {64, 40, 92});
  r.Glow({200, 150}, 160, {255, 220, 240, 140});
  Lotus(r, {200, 190}, 130, 9);
  return r;
}

Raster Pagoda() {
  Raster r(300, 360);
  r.VerticalGradient(kSkyTop, kSkyLow);
  // Each tier is 18 pixels narrower than the one below and stands on its ridge: tier 0 has its
  // floor at 330 and its ridge at 282, which is the floor of tier 1. The walls reach 2 pixels up
  // behind the eaves, so no gap shows.
  for (int tier = 0; tier < 6; ++tier) {
    const double half = 70 - tier * 9, bottom = 330 - tier * 48;
    r.Rect(150 - half * 0.7, bottom - 36, 150 + half * 0.7, bottom, Mix(kStone, kSkyLow, 0.2));
    Roof(r, 150 - half, 150 + half, bottom - 48, 14, kRoof);
  }
  // The spire's base at 42 is the ridge of the last tier (330 - 5 * 48 - 48); another number of
  // tiers would need it moved.
  r.Polygon({{144, 42}, {156, 42}, {150, 6}}, kGold);
  return r;
}

Raster Hall() {
  Raster r(400, 240);
  r.VerticalGradient({250, 214, 164}, kSkyLow);
  r.Rect(0, 200, 400, 240, kStone);
  r.Rect(70, 120, 330, 200, Mix(kTemple, kRoof, 0.2));
  for (int i = 0; i < 6; ++i) r.Rect(82 + i * 44, 126, 94 + i * 44, 200, kTemple);
  Roof(r, 60, 340, 84, 36, kRoof);
  Roof(r, 110, 290, 46, 30, kRoof);
  // The door comes last because it overlaps the inner edges of the two middle pillars.
  r.Rect(180, 150, 220, 200, kGold);
  return r;
}

Raster Bamboo() {
  Raster r(320, 240);
  r.VerticalGradient({196, 224, 170}, {96, 148, 88});
  // The remainders vary spacing, width, shade and joint height in a repeatable way, so every run
  // draws the same grove. The last stem spans x = 312 to 322 on a raster 320 wide, so this relies
  // on shapes being clipped at the edge.
  for (int i = 0; i < 9; ++i) {
    const double x = 14 + i * 36 + (i % 3) * 5, w = 10 + (i % 2) * 4;
    r.Rect(x, 0, x + w, 240, Mix(kLeaf, {40, 90, 48}, (i % 3) / 2.0));
    for (double y = 30 + (i % 4) * 9; y < 240; y += 60) r.Rect(x - 1, y, x + w + 1, y + 3, {30, 70, 36});
    r.Ellipse({x + w + 14, 50.0 + i * 19}, 18, 5, 0.5, kLeaf);
  }
  return r;
}

Raster Lanterns() {
  Raster r(360, 240);
  r.VerticalGradient({16, 18, 40}, {44, 30, 60});
  const Point at[] = {{60, 80}, {150, 60}, {240, 90}, {310, 70}, {110, 170}, {260, 180}};
  for (const Point& p : at) {
    // The glow goes first so that it surrounds the lantern instead of veiling it.
    r.Glow(p, 60, {255, 170, 80, 160});
    r.Ellipse(p, 22, 28, 0, {226, 64, 44});
    r.Rect(p.x - 10, p.y - 32, p.x + 10, p.y - 26, kGold);
  }
  return r;
}

Raster Bell() {
  Raster r(300, 300);
  r.VerticalGradient({236, 226, 206}, {200, 184, 160});
  r.Rect(40, 30, 260, 44, kRoof);
  r.Polygon({{110, 60}, {190, 60}, {230, 230}, {70, 230}}, {120, 96, 52});
  r.Ellipse({150, 62}, 40, 16, 0, {120, 96, 52});
  r.Ellipse({150, 230}, 80, 12, 0, {96, 76, 40});
  for (double y : {110.0, 170.0}) r.Rect(92, y, 208, y + 6, kGold);
  return r;
}

Raster Stones() {
  Raster r(360, 240);
  r.VerticalGradient({180, 204, 170}, {104, 132, 96});
  for (int i = 0; i < 5; ++i) {
    const double x = 30 + i * 66, top = 70 + (i % 2) * 24;
    r.Rect(x, top, x + 44, 210, Mix(kStone, {96, 92, 86}, i / 5.0));
    for (double y = top + 16; y < 196; y += 16) r.Rect(x + 10, y, x + 34, y + 4, {70, 66, 62});
  }
  return r;
}

Raster Tea() {
  Raster r(320, 240);
  r.VerticalGradient({236, 216, 180}, {190, 150, 110});
  r.Ellipse({160, 200}, 110, 16, 0, {120, 80, 50});
  r.Polygon({{104, 120}, {216, 120}, {196, 196}, {124, 196}}, {236, 240, 232});
  // The tea's surface is as wide as the bowl's rim, 160 - 56 = 104 to 160 + 56 = 216.
  r.Ellipse({160, 120}, 56, 10, 0, {140, 150, 80});
  for (int i = 0; i < 3; ++i) r.Glow({140.0 + i * 20, 70.0 - i * 10}, 24, {255, 255, 255, 120});
  return r;
}

Raster Mountain() {
  Raster r(400, 240);
  r.VerticalGradient({170, 200, 226}, {240, 236, 226});
  r.Polygon({{0, 200}, {110, 60}, {220, 200}}, {116, 140, 150});
  r.Polygon({{120, 210}, {260, 40}, {400, 210}}, {86, 112, 120});
  // The mist is laid over both peaks but under the ground, which also hides the feet of the nearer
  // peak, down to 210.
  r.Glow({200, 170}, 200, {255, 255, 255, 110});
  r.Rect(0, 200, 400, 240, kLeaf);
  return r;
}

// The disc leaves a 2 pixel margin on each side (32 - 30), and mark then draws over it.
Raster Icon(Rgba disc, const std::function<void(Raster&)>& mark) {
  Raster r(64, 64);  // fully transparent around the disc
  r.Circle({32, 32}, 30, disc);
  mark(r);
  return r;
}

std::vector<DemoPicture> MakeList() {
  std::vector<DemoPicture> list = {
      {"gate.jpg", false, Gate},          {"archway.jpg", false, Archway},   {"pond.jpg", false, Pond},
      {"lotus.png", false, LotusPicture}, {"pagoda.jpg", false, Pagoda},     {"hall.jpg", false, Hall},
      {"bamboo.jpg", false, Bamboo},      {"lanterns.png", false, Lanterns}, {"bell.jpg", false, Bell},
      {"stones.jpg", false, Stones},      {"tea.jpg", false, Tea},           {"mountain.jpg", false, Mountain},
  };
  list.push_back({"icon_site.png", true, [] {
                    return Icon({250, 240, 230, 230}, [](Raster& r) { Lotus(r, {32, 40}, 26, 7); });
                  }});
  list.push_back({"icon_gate.png", true, [] {
                    return Icon({178, 42, 36, 235}, [](Raster& r) {
                      r.Rect(20, 28, 25, 50, kGold);
                      r.Rect(39, 28, 44, 50, kGold);
                      r.Polygon({{12, 28}, {20, 16}, {44, 16}, {52, 28}}, kGold);
                    });
                  }});
  list.push_back({"icon_pond.png", true, [] {
                    return Icon({58, 116, 140, 235}, [](Raster& r) {
                      r.Ellipse({32, 44}, 18, 6, 0, kLeaf);
                      r.Circle({32, 30}, 9, kPetal);
                    });
                  }});
  list.push_back(
      {"icon_grove.png", true, [] {
         return Icon({64, 132, 72, 235}, [](Raster& r) {
           for (int t = 0; t < 3; ++t)
             r.Polygon({{16.0 + t * 5, 48.0 - t * 12}, {32, 26.0 - t * 12}, {48.0 - t * 5, 48.0 - t * 12}}, kGold);
           r.Rect(29, 48, 35, 56, kGold);
         });
       }});
  return list;
}

// The length test also keeps size() - 4 from wrapping round for short names. The comparison is
// case-sensitive, so a name ending in ".JPG" would be written as PNG.
bool IsJpegName(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0; }

}  // namespace

// Built on the first call and shared from then on; the returned reference stays valid until the
// program ends.
const std::vector<DemoPicture>& DemoPictures() {
  static const std::vector<DemoPicture> list = MakeList();
  return list;
}

bool WriteDemoPictures(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Creating the subfolder creates the folder above it too, and folders that already exist are no
  // error.
  fs::create_directories(fs::path(folder) / "pictures", ec);
  if (ec) {
    if (error) *error = "cannot make " + (fs::path(folder) / "pictures").string() + ": " + ec.message();
    return false;
  }
  for (const DemoPicture& p : DemoPictures()) {
    const std::string path = (p.icon ? fs::path(folder) : fs::path(folder) / "pictures").append(p.name).string();
    const Raster raster = p.draw();
    // A null error is passed on as it is, since both writers check for it. Files written before a
    // failure stay in place.
    if (!(IsJpegName(p.name) ? WriteJpeg(path, raster, 88, error) : WritePng(path, raster, error))) return false;
  }
  return true;
}

}  // namespace lotus::site
