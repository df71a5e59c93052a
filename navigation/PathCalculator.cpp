/*
 * Keeps the remaining route drawn and the guide character aimed while the visitor walks. Start
 * waits for the world and then creates the Path line and the Target node; ApplyPathData converts a
 * route into mPathPoints and switches on the timed updates. CalculatePathInformation finds the
 * nearest point and segment to the camera, rebuilds drawn_ from there to the destination, and
 * places the Target node that the guide follows. An empty mPathPoints means there is no route,
 * which is how StopNavi ends the drawing.
 */
#include "navigation/PathCalculator.h"

#include <algorithm>
#include <cmath>

#include "navigation/LinqExtension.h"
#include "navigation/NavigationGuide.h"
#include "navigation/WorldManager.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

namespace lotus {

namespace {

constexpr Vector3 kRaise{0, 0.1f, 0};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

Vector3 Ground(const Vector2& p) { return {p.x, 0, p.y}; }
// Height is ignored, so how high the camera is held does not affect the distance.
float GroundDistance(const Vector3& c, const Vector2& p) {
  const float dx = c.x - p.x, dz = c.z - p.y;
  return std::sqrt(dx * dx + dz * dz);
}

void Paint(LineRenderer& line, float width, Color color) {
  line.startWidth = line.endWidth = width;
  line.startColor = line.endColor = color;
}

// The next waypoint along the drawn path (the visitor first): the first drawn position far enough
// away by the rule of the branch taken, else the destination on the ground.
Vector3 ChooseWaypoint(const std::vector<Vector3>& drawn, const Vector3& c, bool viaFootPoint, const Vector3& end) {
  // An index past the end counts as not far, so short paths fall through to the destination.
  auto far = [&](std::size_t i, float metres) { return i < drawn.size() && (drawn[i] - c).Magnitude() > metres; };
  if (far(1, 30)) return drawn[1];
  if (!viaFootPoint) return drawn.size() > 2 ? drawn[2] : end;
  // Here drawn[1] is the foot point on the route. If it is 12 m away and drawn[2] is 8 m away,
  // both are too near and drawn[3] is taken.
  if (far(2, 10)) return drawn[2];
  return drawn.size() > 3 ? drawn[3] : end;
}

}  // namespace

void PathCalculator::DeclareOperations(OperationTable& ops) {
  ops.Add("SetLineEnable", &PathCalculator::SetLineEnable);
  ops.Add("StopNavi", &PathCalculator::StopNavi);
}

void PathCalculator::Start() {
  // A world set by scene data is kept; otherwise it is looked up on this object.
  if (!world) world = Ref<WorldManager>(gameObject().GetComponent<WorldManager>());
  arCharacter = Ref<Component>(FindNavigationGuide(engine()));
  InitializeIEnumerator();
}

// Null when the scene has no guide, so callers test the result before use.
NavigationGuide* PathCalculator::Guide() const { return dynamic_cast<NavigationGuide*>(arCharacter.Get()); }

void PathCalculator::InitializeIEnumerator() { StartSequence(Initialise()); }

// Returns null without a template, or when the copy has no LineRenderer. The copy is a child of
// this object, so the position is relative to it.
LineRenderer* PathCalculator::MakeLine(const char* name, const Vector3& localPosition) {
  SceneObject* source = linePrefab.Get();
  if (source == nullptr) return nullptr;
  SceneObject* copy = engine().Instantiate(*source, &gameObject());
  copy->SetName(name);
  copy->transform().SetLocalPosition(localPosition);
  copy->SetActive(true);
  LineRenderer* line = copy->GetComponent<LineRenderer>();
  if (line == nullptr) Log::Error(Cat("line template \"", source->name(), "\" has no LineRenderer"));
  return line;
}

Sequence PathCalculator::Initialise() {
  while (!(world && world->IsInit())) co_await seconds(1);
  mPathPoints.clear();
  if (LineRenderer* path = MakeLine("Path", {0, -1.95f, 0})) {
    // Drops any positions copied from the template, so nothing is drawn before a route exists.
    path->SetPositionCount(0);
    Paint(*path, 2, kGreen);
    mPathRenderer = Ref<LineRenderer>(path);
  }
  SceneObject* node = engine().CreateObject("Target", &gameObject());
  node->transform().SetLocalPosition({0, 0, 0});
  mTargetNode = Ref<SceneObject>(node);
}

void PathCalculator::ApplyPathData(const std::vector<std::array<double, 2>>& data) {
  WorldManager* w = world.Get();
  // Without a world nothing can be converted, so the previous route is left untouched.
  if (w == nullptr) return;
  mPathPoints.clear();
  for (const auto& [lat, lon] : data) {
    const Vector3 p = w->CalculatePosition(lat, lon);
    mPathPoints.push_back({p.x, p.z});
  }
  for (const auto& link : mLinkRenderers)
    if (link) engine().Destroy(&link->gameObject());
  mLinkRenderers.clear();
  // The size is unsigned, so subtracting 1 from an empty route would wrap around; 5 points give 4
  // segments.
  const std::size_t segments = mPathPoints.empty() ? 0 : mPathPoints.size() - 1;
  if (segments > kMaxSegmentLines)
    Log::Warning(Cat("route of ", mPathPoints.size(), " points: only its first ", kMaxSegmentLines,
                     " segments get lines; all of it is followed"));
  for (std::size_t i = 0; i < std::min(segments, kMaxSegmentLines); ++i) {
    const std::string name = "Link" + std::to_string(i);
    LineRenderer* line = MakeLine(name.c_str(), {0, -2, 0});
    // Without a line the route still works, because following it needs only mPathPoints.
    if (line == nullptr) break;
    line->SetPositions({Ground(mPathPoints[i]), Ground(mPathPoints[i + 1])});
    Paint(*line, 1, kRed);
    mLinkRenderers.emplace_back(line);
  }
  // MakeLine activates its copies, so the new links are hidden here, and the Path line with them.
  SetLineEnable(false);
  w->PathDataCalculated();
  mStartUpdate = true;
}

void PathCalculator::StartNavi(ARBrowserController& _target) {
  mTarget = Ref<ARBrowserController>(&_target);
  CalculatePathInformation();
  // Comes after the calculation, which may itself have called Win near the destination.
  if (NavigationGuide* guide = Guide()) guide->StopWin();
}

void PathCalculator::StopNavi() {
  // The Path line is not emptied here: the next calculation finds no points and sets its count to
  // 0.
  mPathPoints.clear();
  NavigationGuide* guide = Guide();
  if (guide != nullptr) guide->SetNaviTarget(nullptr);
  for (const auto& link : mLinkRenderers)
    if (link) link->startColor = link->endColor = kRed;
  if (guide != nullptr) guide->StopWin();
  mTarget = nullptr;
}

void PathCalculator::SetLineEnable(bool enable) {
  for (const auto& link : mLinkRenderers)
    if (link) link->gameObject().SetActive(enable);
  if (mPathRenderer) mPathRenderer->gameObject().SetActive(enable);
}

void PathCalculator::Update() {
  if (!mStartUpdate) return;
  timer += Time::deltaTime();
  if (timer > kUpdateInterval) {
    CalculatePathInformation();
    timer = 0;
  }
}

void PathCalculator::CalculatePathInformation() {
  LineRenderer* path = mPathRenderer.Get();
  // Cleared before the early returns, so drawnPath() is empty when there is no route or no camera.
  drawn_.clear();
  if (mPathPoints.empty()) {
    if (path != nullptr) path->SetPositionCount(0);
    return;
  }
  Camera* camera = Camera::main();
  if (camera == nullptr) return;
  const Vector3 c = camera->transform().position();
  NavigationGuide* guide = Guide();
  // Win is called again at each calculation while the visitor stays within range of the last
  // point.
  if (guide != nullptr && GroundDistance(c, mPathPoints.back()) < kArrivalDistance) guide->Win();

  pointDistances_.clear();
  for (const Vector2& p : mPathPoints) pointDistances_.push_back(GroundDistance(c, p));
  segmentDistances_.clear();
  for (std::size_t i = 0; i + 1 < mPathPoints.size(); ++i)
    segmentDistances_.push_back(LinqExtension::DistancePointLine(c, Ground(mPathPoints[i]), Ground(mPathPoints[i + 1])));
  mNearestPointIndex = LinqExtension::MinIndex(pointDistances_);
  mDistanceToNearestPoint = pointDistances_[static_cast<std::size_t>(mNearestPointIndex)];
  mNearestPathIndex = LinqExtension::MinIndex(segmentDistances_);
  mDistanceToNearestPath = mNearestPathIndex < 0 ? -1 : segmentDistances_[static_cast<std::size_t>(mNearestPathIndex)];

  // A route of the destination alone has no segment: it is followed as if the visitor stood at its
  // point, so the destination becomes the waypoint.
  const bool atPoint = mNearestPathIndex < 0 || std::fabs(mDistanceToNearestPoint - mDistanceToNearestPath) < 0.001f;
  drawn_.push_back(c + kRaise);
  // At a point, the drawn path resumes from that nearest point; beside a segment k, it resumes
  // from k + 1. Next to segment 0 of three points it is visitor, foot point, point 1, point 2.
  std::size_t from = static_cast<std::size_t>(mNearestPointIndex);
  if (!atPoint) {
    const std::size_t k = static_cast<std::size_t>(mNearestPathIndex);
    const Vector3 a = Ground(mPathPoints[k]), b = Ground(mPathPoints[k + 1]);
    // The sign tells on which side of a to b the visitor stands, so that the turn points back to
    // the route. With a at (0, 0), b at (0, 10) and the visitor at (3, 4), in x and z, side is
    // -30, turned points west, and a distance of 3 gives the foot (0, 4).
    const float side = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    const Vector3 back = a - b;
    // Clockwise seen from above for a positive angle: +90° takes north to east.
    const Vector3 turned = side > 0 ? Vector3{-back.z, 0, back.x} : Vector3{back.z, 0, -back.x};
    drawn_.push_back(c + turned.Normalized() * mDistanceToNearestPath + kRaise);
    from = k + 1;
  }
  for (std::size_t i = from; i < mPathPoints.size(); ++i) drawn_.push_back(Ground(mPathPoints[i]) + kRaise);

  const Vector3 waypoint = ChooseWaypoint(drawn_, c, !atPoint, Ground(mPathPoints.back()));
  if (SceneObject* node = mTargetNode.Get()) {
    node->transform().SetLocalPosition(waypoint);
    if (guide != nullptr) guide->SetNaviTarget(mTargetNode);
  }
  if (path != nullptr) path->SetPositions(drawn_);
}

Vector3 PathCalculator::waypoint() const {
  // Reads as the zero vector until Initialise has made the node.
  SceneObject* node = mTargetNode.Get();
  return node == nullptr ? Vector3{} : node->transform().localPosition();
}

}  // namespace lotus
