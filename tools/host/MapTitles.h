#pragma once
// Where the map's titles go so that none covers another or another's marker: each title, in order of
// importance, takes the first free place around its marker (right, left, above, below, then the
// corners), a place that keeps clear of the lines (the route) too if there is one; where none is free
// it is shortened, one character at a time, with an ellipsis, and where not even its first character
// and the ellipsis fit, it is left out. Map pixels, rows downwards.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lotus::host {

struct MapBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // left, top, right, bottom
  bool Overlaps(const MapBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Inside(const MapBox& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

struct MapSegment {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct MapTitle {
  double x = 0, y = 0;  // the marker's centre
  double radius = 0;    // the marker's half size: the title keeps clear of it
  std::string text;
  int pixels = 20;      // the text's size
};

struct PlacedTitle {
  std::size_t index = 0;  // into the titles given
  std::string text;       // the title, or its shortened form ending in "…"
  MapBox box;             // the text's em box: `pixels` high, as wide as measured
};

// Pixels wide of `text` at `pixels` per em.
using MeasureText = std::function<double(std::string_view text, int pixels)>;

inline constexpr const char* kEllipsis = "\u2026";

// `titles` most important first; every marker is an obstacle to the others' titles; `lines` are
// avoided where a title can be.
std::vector<PlacedTitle> PlaceTitles(const std::vector<MapTitle>& titles, const MapBox& bounds,
                                     const MeasureText& measure, const std::vector<MapSegment>& lines = {});

// Whether the segment passes through the box (an end inside counts).
bool Crosses(const MapSegment& segment, const MapBox& box);

}  // namespace lotus::host
