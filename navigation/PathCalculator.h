#pragma once
// Follows the walking route: turns the decoded route into scene points and, twice a second, works out
// the remaining path to draw from the visitor and the next waypoint for the guide character, and tells
// the character when the visitor has arrived. Lives on the POI world's object; its lines and the
// waypoint node are children of it.
#include <array>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

class ARBrowserController;
class LineRenderer;
class NavigationGuide;
class WorldManager;

class PathCalculator : public Behaviour<PathCalculator> {
 public:
  static constexpr float kUpdateInterval = 0.5f;
  static constexpr float kArrivalDistance = 30;
  // Segment lines are drawn only for the debug view; a hostile route of a million points must not
  // become a million scene objects.
  static constexpr std::size_t kMaxSegmentLines = 2000;

  // Scene data.
  Ref<SceneObject> linePrefab;
  Ref<WorldManager> world;

  // State.
  Ref<Component> arCharacter;  // a NavigationGuide, when the scene has one
  std::vector<Ref<LineRenderer>> mLinkRenderers;
  Ref<LineRenderer> mPathRenderer;
  bool mStartUpdate = false;
  Ref<ARBrowserController> mTarget;
  std::vector<Vector2> mPathPoints;  // x east, y north (the scene's z), metres
  float mDistanceToNearestPoint = 0;
  float mDistanceToNearestPath = -1;
  int mNearestPointIndex = -1;
  int mNearestPathIndex = -1;
  Ref<SceneObject> mTargetNode;
  float timer = 0;

  void ApplyPathData(const std::vector<std::array<double, 2>>& data);
  void StartNavi(ARBrowserController& _target);
  void StopNavi();
  void SetLineEnable(bool enable);
  void InitializeIEnumerator();
  // The half-second update itself; public so that tools and benchmarks can run it on demand.
  void CalculatePathInformation();

  // The drawn path as last computed (positions of the "Path" line), and the waypoint.
  const std::vector<Vector3>& drawnPath() const { return drawn_; }
  Vector3 waypoint() const;

  void Start() override;
  void Update() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  Sequence Initialise();
  NavigationGuide* Guide() const;
  LineRenderer* MakeLine(const char* name, const Vector3& localPosition);

  std::vector<float> pointDistances_;
  std::vector<float> segmentDistances_;
  std::vector<Vector3> drawn_;
};

}  // namespace lotus
