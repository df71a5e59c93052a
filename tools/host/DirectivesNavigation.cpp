// The navigation scene as a tester sees it: taps on the screen and on labels, and the labels' layout.
#include <algorithm>
#include <sstream>

#include "navigation/ARBrowserController.h"
#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/ARCharacterController.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/PathCalculator.h"
#include "navigation/SearchManager.h"
#include "navigation/WorldManager.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Parse.h"
#include "platform/device/Device.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "tools/host/Arguments.h"
#include "tools/host/Directive.h"
#include "tools/host/GuideNames.h"
#include "tools/host/Scenario.h"

namespace lotus::host {

namespace {

// Builds the directives that tap the navigation scene and those that print its labels, route,
// panels and guide character as text. The tap directives that name a label or an object first look
// it up inside the module's Run, turn its scene position into a pixel with OnScreen, and then
// share TapAt with the plain pixel tap. The dumps gather their lines inside Run and print them
// once it has returned. A missing route follower or guide character fails the step, while having
// no labels or no open panels does not.
constexpr int kTapFinger = 0;

// A tap as a finger makes it: down, a frame, up, a frame.
void TapAt(Scenario& s, float x, float y) {
  s.Touch(kTapFinger, HostTouchPhase::Down, x, y);
  // The frame between the two touches lets the scene run once with the finger down; without it,
  // press and release would arrive with no frame between them.
  s.Frame();
  s.Touch(kTapFinger, HostTouchPhase::Up, x, y);
  s.Frame();
}

// Gives nothing for text that is no number, for NaN or infinity, and outside 0 to 100000. It does
// not compare with the screen size, so a pixel beyond the edge still passes.
std::optional<float> ReadPixel(const Token& t) {
  auto v = ParseFloat(t.text);
  if (!v || !std::isfinite(*v) || *v < 0 || *v > 100000) return std::nullopt;
  return v;
}

// The first flag that is set wins, so a label that is both target and area is printed as "target".
// The order of the tests is therefore part of the output.
const char* KindOf(const ARBrowserController& label) {
  if (label.isTarget) return "target";
  if (label.isCondensed) return "condensed";
  if (label.isCategory) return "area";
  return "poi";
}

// Where a scene position shows on the screen, if in front of the main camera and on the screen.
std::optional<Vector2> OnScreen(const Vector3& world) {
  Camera* camera = Camera::main();
  if (camera == nullptr) return std::nullopt;
  Vector3 s = camera->WorldToScreenPoint(world);
  // The depth test comes with the bounds because a point behind the camera can still project to x
  // and y inside the screen. The upper edges are excluded: on a screen 1080 wide, x = 1079.5
  // counts and x = 1080 does not.
  if (s.z <= camera->nearClipPlane || s.x < 0 || s.y < 0 || s.x >= camera->pixelWidth() || s.y >= camera->pixelHeight())
    return std::nullopt;
  return Vector2{s.x, s.y};
}

Directive TapDirective() {
  const std::string usage = "tap X Y";
  return {"tap", "X Y", "a finger taps the screen at pixel (X, Y), origin bottom left (down, a frame, up, a frame)",
          [usage](const Args& args) -> std::optional<std::string> {
            if (auto why = CheckCount(args, 2, 2, usage)) return why;
            for (const Token& t : args)
              if (!ReadPixel(t)) return "\"" + t.text + "\" is not a pixel coordinate";
            return std::nullopt;
          },
          [](Scenario& s, const Args& args) {
            // Both values can be dereferenced untested because the check above ran ReadPixel over
            // the same two tokens.
            TapAt(s, *ReadPixel(args[0]), *ReadPixel(args[1]));
            return StepResult::Ok();
          }};
}

Directive TapLabelDirective() {
  const std::string usage = "tap-label TITLE";
  return {"tap-label", "TITLE", "a finger taps where the label of the POI with that title shows on the screen",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            std::optional<Vector2> at;
            // Kept apart from the position so that the two failures read differently: no such
            // label, or a label that is there but out of view.
            bool found = false;
            s.module().Run([&] {
              for (ARBrowserController* label : s.module().engine().FindObjectsOfType<ARBrowserController>()) {
                // Area, condensed and target labels are passed over even when their title matches.
                // The comparison uses title(), whereas dump-labels prints titleText().
                if (label->isCategory || label->isCondensed || label->isTarget || label->title() != args[0].text) continue;
                found = true;
                at = OnScreen(label->transform().position());
                // The first match decides, even when it is off the screen; a second label with the
                // same title is not tried. tap-object differs here and goes on to the next
                // candidate.
                break;
              }
            });
            if (!found) return StepResult::Fail("tap-label: no active label of a POI titled \"" + args[0].text + "\"");
            if (!at) return StepResult::Fail("tap-label: the label \"" + args[0].text + "\" is not on the screen");
            // The tap stays outside Run because TapAt drives frames of its own; only the pixel is
            // carried out of the lookup.
            TapAt(s, at->x, at->y);
            return StepResult::Ok();
          }};
}

// Where a tap on `object` lands: the middle of its first enabled collider (itself or below it), which
// is what takes the tap, else its position. Nothing for an object whose colliders are all switched off.
std::optional<Vector3> TapPoint(const SceneObject& object) {
  const std::vector<Collider*> colliders = object.GetComponentsInChildren<Collider>();
  // An object with no collider at all falls back to its own position. This must be told apart from
  // having colliders that are all disabled, which gives nothing.
  if (colliders.empty()) return object.transform().position();
  for (Collider* c : colliders)
    if (c->enabled()) return c->bounds().center;
  return std::nullopt;
}

// Walks depth first and puts a parent before its children, which sets the order in which
// tap-object tries them. An inactive or dying object ends its whole branch. A match does not end
// the search, so an object of the same name below it is collected too.
void CollectNamed(SceneObject& object, const std::string& name, std::vector<SceneObject*>& out) {
  if (!object.activeInHierarchy() || object.IsDestroying()) return;
  if (object.name() == name) out.push_back(&object);
  for (SceneObject* child : object.children()) CollectNamed(*child, name, out);
}

Directive TapObjectDirective() {
  const std::string usage = "tap-object PATH";
  return {"tap-object", "PATH",
          "a finger taps where that scene object (a name or root/child path) shows on the screen: the middle of "
          "its collider if it has one; of several objects with that name, the first that takes taps and is in view",
          [usage](const Args& args) { return CheckCount(args, 1, 1, usage); },
          [](Scenario& s, const Args& args) {
            std::optional<Vector2> at;
            bool found = false;
            s.module().Run([&] {
              Engine& engine = s.module().engine();
              std::vector<SceneObject*> candidates;
              // A slash means a path, which gives one object at most. A bare name is searched
              // under every root and may give several.
              if (args[0].text.find('/') != std::string::npos) {
                if (SceneObject* o = engine.FindObject(args[0].text)) candidates.push_back(o);
              } else {
                for (SceneObject* root : engine.RootObjects()) CollectNamed(*root, args[0].text, candidates);
              }
              found = !candidates.empty();
              for (SceneObject* o : candidates) {
                // A candidate without a tap point leaves the pixel unset, so the loop moves on.
                // With three buttons of one name, the first disabled, the second off the screen
                // and the third visible, the third is tapped.
                if (std::optional<Vector3> point = TapPoint(*o)) at = OnScreen(*point);
                if (at) break;
              }
            });
            if (!found) return StepResult::Fail("tap-object: no active scene object \"" + args[0].text + "\"");
            // Also reached when candidates exist but all their colliders are disabled.
            if (!at) return StepResult::Fail("tap-object: \"" + args[0].text + "\" is not in view");
            TapAt(s, at->x, at->y);
            return StepResult::Ok();
          }};
}

// Three tab-separated columns with two decimals, so (1, 2.5, -3) gives 1.00, 2.50 and -3.00.
std::string Position(const Vector3& p) {
  return FormatFixed(p.x, 2) + "\t" + FormatFixed(p.y, 2) + "\t" + FormatFixed(p.z, 2);
}

std::string LabelLine(const ARBrowserController& label) {
  const Vector3 p = label.transform().position();
  // Only area and condensed labels show a count. For the others the column stays empty but keeps
  // its tab, so each line has the same nine columns and a reader can split by position.
  const bool counted = label.isCategory || label.isCondensed;
  std::ostringstream line;
  line << KindOf(label) << '\t' << label.titleText() << '\t' << label.distanceText() << '\t'
       << (counted ? label.countText() : std::string()) << '\t' << label.level() << '\t' << FormatFixed(label.alpha(), 3)
       << '\t' << Position(p);
  return line.str();
}

Directive DumpLabelsDirective() {
  const std::string usage = "dump-labels";
  return {"dump-labels", "",
          "one line per active label: kind, title, distance text, count text, row, alpha, scene x, y, z "
          "(tab-separated)",
          [usage](const Args& args) { return CheckCount(args, 0, 0, usage); },
          [](Scenario& s, const Args&) {
            std::vector<std::string> lines;
            s.module().Run([&] {
              for (ARBrowserController* label : s.module().engine().FindObjectsOfType<ARBrowserController>())
                lines.push_back(LabelLine(*label));
            });
            for (const std::string& l : lines) s.Print(l);
            return StepResult::Ok();
          }};
}

Directive DumpPathDirective() {
  const std::string usage = "dump-path";
  return {"dump-path", "",
          "the route being followed: each drawn position (\"path\" i x y z), the waypoint, and the nearest "
          "route point and segment with their distances (tab-separated)",
          [usage](const Args& args) { return CheckCount(args, 0, 0, usage); },
          [](Scenario& s, const Args&) {
            std::vector<std::string> lines;
            bool found = false;
            s.module().Run([&] {
              PathCalculator* path = s.module().engine().FindObjectOfType<PathCalculator>();
              // Leaves only the lambda; found stays false and the step fails below.
              if (path == nullptr) return;
              found = true;
              const auto& drawn = path->drawnPath();
              // Indexes start at 0. A route with three drawn positions gives path 0 to 2 and then
              // the waypoint, nearest_point and nearest_segment lines, six in all. An empty route
              // still gives those last three.
              for (std::size_t i = 0; i < drawn.size(); ++i)
                lines.push_back("path\t" + std::to_string(i) + "\t" + Position(drawn[i]));
              lines.push_back("waypoint\t" + Position(path->waypoint()));
              lines.push_back("nearest_point\t" + std::to_string(path->mNearestPointIndex) + "\t" +
                              FormatFixed(path->mDistanceToNearestPoint, 2));
              lines.push_back("nearest_segment\t" + std::to_string(path->mNearestPathIndex) + "\t" +
                              FormatFixed(path->mDistanceToNearestPath, 2));
            });
            if (!found) return StepResult::Fail("dump-path: the scene has no path follower");
            for (const std::string& l : lines) s.Print(l);
            return StepResult::Ok();
          }};
}

// Works for any component type whose PanelContents() yields lines with name, shown and text. Lines
// are appended, so the order of the calls is the order of the sections. When no such component is
// found, even the heading is left out.
template <typename Panel>
void PanelSection(Engine& engine, const char* title, std::vector<std::string>& lines) {
  Panel* panel = engine.FindObjectOfType<Panel>();
  if (panel == nullptr) return;
  lines.push_back(std::string("# ") + title);
  for (const PanelLine& l : panel->PanelContents())
    lines.push_back(l.name + "\t" + (l.shown ? "1" : "0") + "\t" + l.text);
}

Directive DumpPanelDirective() {
  const std::string usage = "dump-panel";
  return {"dump-panel", "",
          "what each open panel shows (\"# \" and its name, then one line per text or control: name, 1 or 0 "
          "for shown, text; list rows as row0, row1, ...)",
          [usage](const Args& args) { return CheckCount(args, 0, 0, usage); },
          [](Scenario& s, const Args&) {
            std::vector<std::string> lines;
            s.module().Run([&] {
              Engine& e = s.module().engine();
              PanelSection<ARBrowserInterfaceController>(e, "ARBrowserInterfaceController", lines);
              PanelSection<SearchManager>(e, "SearchManager", lines);
              PanelSection<ARNaviInterfaceController>(e, "ARNaviInterfaceController", lines);
              // The game panels append to the same list, after the three navigation sections.
              AddGamePanelLines(e, lines);
            });
            for (const std::string& l : lines) s.Print(l);
            return StepResult::Ok();
          }};
}

Directive DumpCharacterDirective() {
  const std::string usage = "dump-character";
  return {"dump-character", "",
          "the guide character, one value a line (tab-separated name and value): state, instruction (the "
          "type last sent to the panel; both as number and meaning, e.g. 4 (target behind)), compass_alpha, on_screen (1 or 0), target (scene x and z, or none)",
          [usage](const Args& args) { return CheckCount(args, 0, 0, usage); },
          [](Scenario& s, const Args&) {
            std::vector<std::string> lines;
            s.module().Run([&] {
              auto* c = s.module().engine().FindObjectOfType<ARCharacterController>();
              if (c == nullptr) return;
              SceneObject* target = c->mTarget.Get();
              // The zero vector only stands in when there is no target and is not printed; the
              // target line then says "none".
              const Vector3 t = target != nullptr ? target->transform().position() : Vector3{};
              // All five lines are set at once, so an empty list afterwards can only mean that no
              // character was found. The alpha is clamped for printing alone: a stored 1.3 shows
              // as 1.000 and the field keeps its value.
              lines = {"state\t" + GuideStateText(c->mState),
                       "instruction\t" + InstructionText(c->lastInstruction()),
                       "compass_alpha\t" + FormatFixed(std::clamp(c->mCompassAlpha, 0.0f, 1.0f), 3),
                       std::string("on_screen\t") + (c->mOnScreen ? "1" : "0"),
                       "target\t" + (target != nullptr ? FormatFixed(t.x, 2) + "\t" + FormatFixed(t.z, 2) : "none")};
            });
            if (lines.empty()) return StepResult::Fail("dump-character: the scene has no guide character");
            for (const std::string& l : lines) s.Print(l);
            return StepResult::Ok();
          }};
}

}  // namespace

void AddNavigationDirectives(DirectiveTable& table) {
  table.Add(DumpCharacterDirective());
  table.Add(DumpPathDirective());
  table.Add(DumpPanelDirective());
  table.Add(TapDirective());
  table.Add(TapLabelDirective());
  table.Add(TapObjectDirective());
  table.Add(DumpLabelsDirective());
}

}  // namespace lotus::host
