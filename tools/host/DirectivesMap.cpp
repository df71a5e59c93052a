// A picture of the navigation scene's site from above: where the areas, the POIs, the visitor, the
// route, the waypoint and the guide character are in scene metres, so a tester sees at a glance what
// the labels and the route are built from.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "bridge/APIBridge.h"
#include "navigation/ARBrowserController.h"
#include "navigation/PathCalculator.h"
#include "navigation/SceneCoordinates.h"
#include "navigation/WorldManager.h"
#include "platform/media/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/SharedFont.h"
#include "platform/ui/TextBlit.h"
#include "platform/ui/TextLayout.h"
#include "tools/host/Arguments.h"
#include "tools/host/ComponentLookup.h"
#include "tools/host/Directive.h"
#include "tools/host/MapTitles.h"
#include "tools/host/Scenario.h"
#include "tools/site/Raster.h"

namespace lotus::host {

namespace {

// The picture is square. With the margin taken off both sides, 1040 pixels are left for the site,
// which is what MapFrame scales to.
constexpr int kMapPixels = 1200;
// Positions are fitted inside this margin, which leaves room for the markers drawn around the
// outermost ones.
constexpr double kMarginPixels = 80;
constexpr double kMinSpanMetres = 20;  // a site of one point still gets a readable scale
constexpr int kTitlePixels = 20;
constexpr double kGridPixels = 60;
// Markers as DrawShapes paints them: the half size a title keeps clear of.
constexpr double kAreaRadius = 22, kCurrentAreaRadius = 34, kPoiRadius = 6, kVisitorRadius = 11,
                 kWaypointRadius = 12, kMonkRadius = 10;
constexpr double kAscentEm = 0.8;  // of the em box, above the baseline

constexpr site::Rgba kGround{244, 240, 230, 255};
constexpr site::Rgba kGrid{226, 220, 206, 255};
constexpr site::Rgba kPoi{70, 62, 56, 255};
constexpr site::Rgba kCurrentArea{240, 170, 20, 255};
constexpr site::Rgba kRoute{30, 110, 230, 255};
constexpr site::Rgba kVisitor{20, 130, 60, 255};
constexpr site::Rgba kMonk{200, 40, 160, 255};
constexpr site::Rgba kWaypoint{230, 30, 30, 255};

using site::Point;

// An area or a POI, with its title held as its own copy so that it stays usable after the scene
// has been read.
struct Spot {
  Vector2 at;  // x east, y north, metres
  std::string title;
  site::Rgba colour{};
  bool current = false;  // the area the visitor is in
};

// Drops the height: scene x stays east, and scene z becomes the y that points north on the map.
Vector2 Ground(const Vector3& p) { return {p.x, p.z}; }
bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// What the map shows, read from the scene in one go.
struct SiteView {
  std::vector<Spot> areas;
  std::vector<Spot> pois;
  Vector2 visitor;
  // North until the camera gives a usable direction.
  Vector2 heading{0, 1};
  // The visitor's position and heading mean something only when this is set; the fields keep their
  // starting values otherwise.
  bool hasVisitor = false;
  std::vector<Vector2> route;
  // Empty means that the marker is not drawn, so no special coordinate stands for "none".
  std::optional<Vector2> waypoint;
  std::optional<Vector2> monk;

  // A position that is not finite (a broken record) is left off the map rather than drawn anywhere.
  void DropNonFinite() {
    std::erase_if(areas, [](const Spot& s) { return !Finite(s.at); });
    std::erase_if(pois, [](const Spot& s) { return !Finite(s.at); });
    std::erase_if(route, [](Vector2 p) { return !Finite(p); });
    // A broken heading removes the visitor as a whole, since the marker is drawn with its tick.
    hasVisitor = hasVisitor && Finite(visitor) && Finite(heading);
    if (waypoint && !Finite(*waypoint)) waypoint.reset();
    if (monk && !Finite(*monk)) monk.reset();
  }

  // All positions the map must hold, from which MapFrame takes its bounds. Call it after
  // DropNonFinite, as one infinite value would ruin the scale for the rest.
  std::vector<Vector2> AllPoints() const {
    std::vector<Vector2> all = route;
    for (const Spot& s : areas) all.push_back(s.at);
    for (const Spot& s : pois) all.push_back(s.at);
    if (hasVisitor) all.push_back(visitor);
    if (waypoint) all.push_back(*waypoint);
    if (monk) all.push_back(*monk);
    return all;
  }
};

site::Rgba Rgba(const Color& c) {
  // The alpha of the scene colour is replaced by 255, so a see-through label colour still gives a
  // solid ring.
  const Color32 b = ToColor32(c);
  return {b.r, b.g, b.b, 255};
}

void ReadAreas(const WorldManager& world, SiteView& view) {
  const APIBridge* bridge = APIBridge::GetSingleton();
  // Without a bridge, or with any other language, the title_tc field is used.
  const bool simplified = bridge != nullptr && bridge->language == "zh-CN";
  const auto [lat0, lon0] = world.GetOrigin();
  // Areas are placed from their latitude and longitude against the world's origin, not from scene
  // objects, so they appear even when nothing in the scene stands there.
  for (const POICategoryData& area : world.categories)
    view.areas.push_back({Ground(CalculatePosition(lat0, lon0, area.lat, area.lon)),
                          simplified ? area.title_sc : area.title_tc,
                          Rgba(ARBrowserController::GetColorByID(area.categoryID)),
                          area.categoryID == world.GetCategory()});
}

SiteView ReadSite(const Engine& engine, const WorldManager& world) {
  SiteView view;
  ReadAreas(world, view);
  for (const auto& ref : world.mARBrowsers)
    if (const ARBrowserController* poi = ref.Get())
      view.pois.push_back({Ground(poi->transform().localPosition()), poi->title()});
  if (const Camera* camera = Camera::main()) {
    view.hasVisitor = true;
    view.visitor = Ground(camera->transform().position());
    const Vector2 forward = Ground(camera->transform().forward());
    // A camera pointing almost straight up or down has hardly any level part, and normalising that
    // would give a random direction; the default heading stays instead.
    if (forward.Magnitude() > 1e-4f) view.heading = forward.Normalized();
  }
  // Outside navigation both route and waypoint are left empty, even if the calculator still holds
  // an earlier path.
  if (const PathCalculator* path = world.mPathCalculator.Get(); path != nullptr && world.IsNavi()) {
    view.route = path->mPathPoints;
    view.waypoint = Ground(path->waypoint());
  }
  if (const Component* monk = FindComponentByTypeName(engine, "ARCharacterController"))
    view.monk = Ground(monk->transform().position());
  // Comes last, so that it covers whatever was read above.
  view.DropNonFinite();
  return view;
}

// Metres to map pixels (rows downwards, as the raster's): one scale for both axes, centred.
class MapFrame {
 public:
  explicit MapFrame(const std::vector<Vector2>& points) {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The first point sets all four bounds. Starting from zero would pull the origin into the
    // frame even for a site that lies far from it. With no points the frame is centred on the
    // origin.
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Vector2 p = points[i];
      x0 = i == 0 ? p.x : std::min<double>(x0, p.x), x1 = i == 0 ? p.x : std::max<double>(x1, p.x);
      y0 = i == 0 ? p.y : std::min<double>(y0, p.y), y1 = i == 0 ? p.y : std::max<double>(y1, p.y);
    }
    // The larger extent decides, so nothing falls outside: a site of 100 by 52 m gets 1040 / 100 =
    // 10.4 pixels per metre. The minimum also prevents a division by zero; a single point gets
    // 1040 / 20 = 52.
    const double span = std::max({x1 - x0, y1 - y0, kMinSpanMetres});
    scale_ = (kMapPixels - 2 * kMarginPixels) / span;
    centreX_ = (x0 + x1) / 2;
    centreY_ = (y0 + y1) / 2;
  }
  Point ToMap(Vector2 metres) const {
    // North is up, so y is subtracted. At 10.4 pixels per metre, a point 10 m east and 20 m north
    // of the centre lands at (704, 392).
    return {kMapPixels / 2.0 + (metres.x - centreX_) * scale_, kMapPixels / 2.0 - (metres.y - centreY_) * scale_};
  }
  double pixelsPerMetre() const { return scale_; }

 private:
  double scale_ = 1, centreX_ = 0, centreY_ = 0;
};

void Line(site::Raster& r, Point a, Point b, double width, site::Rgba colour) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  // A line without length has no direction, and the division below would fail to give one.
  if (!(length > 0)) return;
  const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
  r.Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, colour);
}

// Two filled discs, the smaller on top, so whatever was drawn inside the ring before is covered.
// The width has to be less than the radius.
void Ring(site::Raster& r, Point c, double radius, double width, site::Rgba colour, site::Rgba inside) {
  r.Circle(c, radius, colour);
  r.Circle(c, radius - width, inside);
}

// Grid lines every 10, 50, 100, 500 or 1000 m, the first at least kGridPixels apart, so distances can
// be read off the picture.
void Grid(site::Raster& r, const MapFrame& frame) {
  // Zero means that no step has been chosen, so the first spacing wide enough wins: at 10.4 pixels
  // per metre it is 10 m (104 pixels), at 1 pixel per metre it is 100 m.
  double step = 0;
  for (const double metres : {10.0, 50.0, 100.0, 500.0, 1000.0})
    if (step == 0 && metres * frame.pixelsPerMetre() >= kGridPixels) step = metres * frame.pixelsPerMetre();
  // On a very large site even 1000 m is too narrow, and the map then has no grid.
  if (step == 0) return;
  const Point origin = frame.ToMap({0, 0});
  // A grid line runs through the scene origin. fmod keeps the sign of its first value, so a
  // negative rest is moved on by one step: an origin at -30 with a step of 104 starts at 74, the
  // first line inside the picture.
  const double startX = std::fmod(origin.x, step), startY = std::fmod(origin.y, step);
  for (double x = startX < 0 ? startX + step : startX; x < kMapPixels; x += step)
    r.Rect(x, 0, x + 1, kMapPixels, kGrid);
  for (double y = startY < 0 ? startY + step : startY; y < kMapPixels; y += step)
    r.Rect(0, y, kMapPixels, y + 1, kGrid);
}

// Later shapes cover earlier ones, so the order goes from background to what matters most, ending
// with the visitor.
void DrawShapes(site::Raster& r, const SiteView& view, const MapFrame& frame) {
  Grid(r, frame);
  for (const Spot& area : view.areas) {
    const Point c = frame.ToMap(area.at);
    // The gold disc has radius 34 and the ring drawn over it 26, which leaves a band of 8 pixels
    // showing.
    if (area.current) r.Circle(c, kCurrentAreaRadius, kCurrentArea);
    Ring(r, c, area.current ? 26 : kAreaRadius, 6, area.colour, kGround);
  }
  // Starts at 1 because a segment needs the point before it; a route of one point or none draws
  // nothing.
  for (std::size_t i = 1; i < view.route.size(); ++i)
    Line(r, frame.ToMap(view.route[i - 1]), frame.ToMap(view.route[i]), 6, kRoute);
  for (const Spot& poi : view.pois) r.Circle(frame.ToMap(poi.at), kPoiRadius, kPoi);
  if (view.waypoint) Ring(r, frame.ToMap(*view.waypoint), kWaypointRadius, 4, kWaypoint, kGround);
  if (view.monk) r.Circle(frame.ToMap(*view.monk), kMonkRadius, kMonk);
  if (view.hasVisitor) {
    const Point at = frame.ToMap(view.visitor);
    // The heading has length 1, so the tick is 40 pixels long at any scale. Its y is subtracted
    // because rows run downwards. The disc drawn next covers its inner end.
    Line(r, at, {at.x + view.heading.x * 40, at.y - view.heading.y * 40}, 5, kVisitor);
    r.Circle(at, kVisitorRadius, kVisitor);
  }
}

Picture ToPicture(const site::Raster& r) {
  Picture out(r.width(), r.height());
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x) {
      const site::Rgba c = r.At(x, y);
      // The rows are turned over, as the picture counts them from the bottom: raster row 0 goes to
      // row 1199.
      out.at(x, r.height() - 1 - y) = {c.r, c.g, c.b, 255};
    }
  return out;
}

// Areas first (the visitor's own first of all), then the POIs nearest the visitor; the visitor, the
// waypoint and the monk are markers without a title.
std::vector<MapTitle> TitlesByImportance(const SiteView& view, const MapFrame& frame, std::vector<Color>& colours) {
  // Pointers into the view, so sorting moves no titles and leaves the view as it was.
  std::vector<const Spot*> areas, pois;
  for (const Spot& a : view.areas) areas.push_back(&a);
  for (const Spot& p : view.pois) pois.push_back(&p);
  // Stable, so areas that are equal in rank keep the order of the scene data.
  std::stable_sort(areas.begin(), areas.end(), [](const Spot* a, const Spot* b) { return a->current && !b->current; });
  // Squared distances give the same order as real ones without a square root.
  std::stable_sort(pois.begin(), pois.end(), [&](const Spot* a, const Spot* b) {
    return (a->at - view.visitor).SqrMagnitude() < (b->at - view.visitor).SqrMagnitude();
  });
  std::vector<MapTitle> titles;
  // Adds to both lists at once. Titles and colours share an index, which DrawTitles relies on, so
  // neither may be extended alone.
  auto add = [&](Vector2 at, double radius, std::string text, int pixels, Color colour) {
    const Point p = frame.ToMap(at);
    titles.push_back({p.x, p.y, radius, std::move(text), pixels});
    colours.push_back(colour);
  };
  for (const Spot* a : areas)
    add(a->at, a->current ? kCurrentAreaRadius : kAreaRadius, a->title, kTitlePixels + 4,
        a->current ? Color{0.6f, 0.35f, 0, 1} : Color{0.3f, 0.25f, 0.2f, 1});
  for (const Spot* p : pois) add(p->at, kPoiRadius, p->title, kTitlePixels, Color{0.15f, 0.12f, 0.1f, 1});
  // Empty text with size 0: these entries tell PlaceTitles where a marker stands, with its radius,
  // without asking for a title.
  if (view.hasVisitor) add(view.visitor, kVisitorRadius, "", 0, {});
  if (view.waypoint) add(*view.waypoint, kWaypointRadius, "", 0, {});
  if (view.monk) add(*view.monk, kMonkRadius, "", 0, {});
  return titles;
}

void DrawTitles(Picture& picture, const SiteView& view, const MapFrame& frame) {
  std::vector<Color> colours;
  const std::vector<MapTitle> titles = TitlesByImportance(view, frame, colours);
  const MeasureText measure = [](std::string_view text, int pixels) {
    return static_cast<double>(UnwrappedWidth(text, static_cast<float>(pixels), SharedFonts()));
  };
  std::vector<MapSegment> route;
  // The route is passed in map pixels, like the titles, so that the placing can take its segments
  // into account.
  for (std::size_t i = 1; i < view.route.size(); ++i) {
    const Point a = frame.ToMap(view.route[i - 1]), b = frame.ToMap(view.route[i]);
    route.push_back({a.x, a.y, b.x, b.y});
  }
  for (const PlacedTitle& placed : PlaceTitles(titles, {0, 0, kMapPixels, kMapPixels}, measure, route)) {
    // The index refers to the title list as passed in, so size and colour are found even if the
    // placed titles come in another order or are fewer.
    const int pixels = titles[placed.index].pixels;
    // The box is measured from the top and the text is drawn from its baseline, counted from the
    // bottom. A box at y0 = 100 with 20 pixels has its baseline at 116, which becomes 1084.
    const double baseline = placed.box.y0 + kAscentEm * pixels;
    BlitText(picture, placed.text, {static_cast<float>(placed.box.x0), static_cast<float>(kMapPixels - baseline)},
             pixels, colours[placed.index]);
  }
}

Directive MapDirective() {
  const std::string usage = "map FILE";
  return {"map", "FILE",
          "write a PNG of the navigation scene's site seen from above to FILE: the areas (the current one "
          "ringed in gold), every POI with its title, the visitor with a heading tick, the route and the "
          "waypoint while navigating, and the guide character (a relative FILE goes under --output-dir); fails "
          "outside the navigation scene",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 1, 1, usage)) return why;
            // The file name is tested before the run, so a bad one is reported without reading the
            // scene.
            return Scenario::CheckOutputName(args[0].text);
          },
          [](Scenario& s, const Args& args) {
            // Stays empty when there is no WorldManager, which is how the failure is recognised
            // after Run. The view holds copies, so it can be drawn from once Run has ended.
            std::optional<SiteView> view;
            s.module().Run([&] {
              Engine& engine = s.module().engine();
              if (const WorldManager* world = engine.FindObjectOfType<WorldManager>()) view = ReadSite(engine, *world);
            });
            if (!view) return StepResult::Fail("map: the loaded scene has no WorldManager (open ARNaviScene first)");
            const MapFrame frame(view->AllPoints());
            site::Raster raster(kMapPixels, kMapPixels, kGround);
            DrawShapes(raster, *view, frame);
            Picture picture = ToPicture(raster);
            // Titles need the shared fonts, so this part goes back inside Run, while the shapes
            // above need just the view and the raster.
            s.module().Run([&] { DrawTitles(picture, *view, frame); });
            const std::string path = s.OutputPath(args[0].text);
            // Preset for the case of an empty path, where the condition below stops before
            // WritePngFile has a chance to set its own message.
            std::string error = "the output folder cannot be made (see the log)";
            if (path.empty() || !WritePngFile(path, picture, PngChannels::Rgb, &error))
              return StepResult::Fail("map: " + args[0].text + " could not be written: " + error);
            return StepResult::Ok();
          }};
}

}  // namespace

void AddMapDirectives(DirectiveTable& table) { table.Add(MapDirective()); }

}  // namespace lotus::host
