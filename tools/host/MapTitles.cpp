#include "tools/host/MapTitles.h"

#include <algorithm>
#include <optional>

#include "platform/ui/CodePoints.h"

namespace lotus::host {

namespace {

constexpr double kGapPixels = 4;

MapBox MarkerBox(const MapTitle& t) { return {t.x - t.radius, t.y - t.radius, t.x + t.radius, t.y + t.radius}; }

// The places around the marker a text of that size may take, in order of preference.
std::vector<MapBox> Places(const MapTitle& t, double width) {
  const double h = t.pixels, g = t.radius + kGapPixels;
  const double midY = t.y - h / 2, midX = t.x - width / 2;
  return {
      {t.x + g, midY, t.x + g + width, midY + h},                      // right
      {t.x - g - width, midY, t.x - g, midY + h},                      // left
      {midX, t.y - g - h, midX + width, t.y - g},                      // above
      {midX, t.y + g, midX + width, t.y + g + h},                      // below
      {t.x + g, t.y - g - h, t.x + g + width, t.y - g},                // above right
      {t.x + g, t.y + g, t.x + g + width, t.y + g + h},                // below right
      {t.x - g - width, t.y - g - h, t.x - g, t.y - g},                // above left
      {t.x - g - width, t.y + g, t.x - g, t.y + g + h},                // below left
  };
}

// The byte ends of the text's first 1, 2, ... code points, so shortening never cuts a character.
std::vector<std::size_t> CodePointEnds(std::string_view text) {
  std::vector<std::size_t> ends;
  for (std::size_t at = 0; at < text.size();) {
    at = DecodeCodePoint(text, at).end;
    ends.push_back(at);
  }
  return ends;
}

class Placer {
 public:
  Placer(const std::vector<MapTitle>& titles, const MapBox& bounds, const MeasureText& measure,
         const std::vector<MapSegment>& lines)
      : titles_(titles), bounds_(bounds), measure_(measure), lines_(lines) {
    for (const MapTitle& t : titles) taken_.push_back(MarkerBox(t));
  }

  std::vector<PlacedTitle> Run() {
    for (std::size_t i = 0; i < titles_.size(); ++i) Place(i);
    return std::move(placed_);
  }

 private:
  void Place(std::size_t i) {
    const MapTitle& t = titles_[i];
    if (t.text.empty()) return;
    if (Try(i, t.text)) return;
    const std::vector<std::size_t> ends = CodePointEnds(t.text);
    for (std::size_t n = ends.size() - 1; n >= 1; --n)
      if (Try(i, t.text.substr(0, ends[n - 1]) + kEllipsis)) return;
  }

  // Clear of the lines if any place is, else over them: a whole title over the route reads better than
  // a shortened one beside it.
  bool Try(std::size_t i, const std::string& text) {
    const MapTitle& t = titles_[i];
    const std::vector<MapBox> places = Places(t, measure_(text, t.pixels));
    for (const bool clearOfLines : {true, false})
      for (const MapBox& box : places)
        if (Free(i, box) && (!clearOfLines || !OnALine(box))) {
          placed_.push_back({i, text, box});
          taken_.push_back(box);
          return true;
        }
    return false;
  }

  bool OnALine(const MapBox& box) const {
    for (const MapSegment& s : lines_)
      if (Crosses(s, box)) return true;
    return false;
  }

  // Inside the map, clear of every title placed and of every marker but its own.
  bool Free(std::size_t i, const MapBox& box) const {
    if (!box.Inside(bounds_)) return false;
    for (std::size_t k = 0; k < taken_.size(); ++k)
      if (k != i && box.Overlaps(taken_[k])) return false;
    return true;
  }

  const std::vector<MapTitle>& titles_;
  MapBox bounds_;
  const MeasureText& measure_;
  const std::vector<MapSegment>& lines_;
  std::vector<MapBox> taken_;  // the markers (by title index), then the titles placed
  std::vector<PlacedTitle> placed_;
};

}  // namespace

std::vector<PlacedTitle> PlaceTitles(const std::vector<MapTitle>& titles, const MapBox& bounds,
                                     const MeasureText& measure, const std::vector<MapSegment>& lines) {
  return Placer(titles, bounds, measure, lines).Run();
}

// Liang-Barsky: the part of the segment inside the box's slabs is not empty.
bool Crosses(const MapSegment& s, const MapBox& box) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  double enter = 0, leave = 1;
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;  // parallel: inside this slab or never
    const double r = q / p;
    if (p < 0) enter = std::max(enter, r);
    else leave = std::min(leave, r);
    return enter <= leave;
  };
  return clip(-dx, s.x0 - box.x0) && clip(dx, box.x1 - s.x0) && clip(-dy, s.y0 - box.y0) && clip(dy, box.y1 - s.y0);
}

}  // namespace lotus::host
