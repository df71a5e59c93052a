#pragma once
// The coordinator of the navigation scene: waits for the first fix, fetches the site's POI list, fixes
// the origin at the visitor, creates one label per POI and per area, and runs the label layout loop.
#include <memory>
#include <string>
#include <vector>

#include "navigation/ARBrowserController.h"
#include "navigation/LabelStacking.h"
#include "navigation/POIData.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

class ARBrowserInterfaceController;
class ARNaviInterfaceController;
class GPSManager;
class PathCalculator;
class SearchManager;

class WorldManager : public Behaviour<WorldManager> {
 public:
  // The POI world of the loaded scene (first found by type).
  static WorldManager* Find();

  // Scene data.
  Ref<SceneObject> arBrowserPrefab_standard;
  Ref<SceneObject> arBrowserPrefab_category;
  Ref<SceneObject> arBrowserPrefab_condensed;
  Ref<SceneObject> arBrowserPrefab_target;
  Ref<SceneObject> cameraNode;
  Ref<SceneObject> arNode;
  Ref<SearchManager> searchManager;
  Ref<ARBrowserInterfaceController> arBrowserInterfaceController;
  Ref<ARNaviInterfaceController> arNaviInterfaceController;
  Ref<SceneObject> noPermissionPanel;
  std::string googleMapApiKey;
  std::vector<POICategoryData> categories;

  // State.
  std::vector<std::shared_ptr<const POIData>> mPoiDatas;
  Ref<GPSManager> mGPSManager;
  Ref<PathCalculator> mPathCalculator;
  std::vector<Ref<ARBrowserController>> mARBrowsers;
  std::vector<Ref<ARBrowserController>> mARBrowsers_category;
  std::vector<Ref<ARBrowserController>> mARBrowsers_condensed;
  Ref<ARBrowserController> mARBrowser_target;
  int mCategory = -1;
  Ref<ARBrowserController> mTarget;
  Ref<ARBrowserController> mNaviTarget;
  bool mIsInit = false;
  bool mIsNavi = false;
  bool mIsLoadedPOI = false;
  double mLat_origin = 0;
  double mLon_origin = 0;
  bool debug_hideFarPOI = false;

  Vector3 CalculatePosition(double lat, double lon) const;
  static float CalculateDistance(double lat1, double lon1, double lat2, double lon2);
  std::string GetLoadPOIDataUrl() const;  // empty when no request can be made
  void ReceivePOIData(const std::string& _mPoiDatas, bool _isError);
  void OnPointerDown3DWorld(const Vector2& screenPosition);
  void OnPointerUp3DWorld(const Vector2& screenPosition);
  void OnSearchARBrowser(int idx);
  void SetSearchBarActive(bool _active);
  void PathDataCalculated();
  void StartNavi();
  void StopNavi();
  void ReloadWorld();
  // The walking route to POI label `index`, from where the visitor stands; empty for no such label.
  std::string GetSearchPathUrl(int index) const;
  void ReceivePathData(const std::string& data, bool isError);

  const std::vector<std::shared_ptr<const POIData>>& poiDatas() const { return mPoiDatas; }
  int GetCategory() const { return mCategory; }
  bool IsInit() const { return mIsInit; }
  bool IsNavi() const { return mIsNavi; }
  std::pair<double, double> GetOrigin() const { return {mLat_origin, mLon_origin}; }
  std::shared_ptr<Picture> CategoryIcon(int catID) const;
  // What the last layout cycle decided, for tools that show it.
  float lastDown() const { return mDown; }

  // A POI list answer longer than this is parsed on the worker pool, since parsing it would hold the
  // frame; a shorter one (a few hundred POIs, under about 2.5 ms here) parses in the frame it arrives,
  // sooner than a hand-over to the pool could deliver it.
  static constexpr std::size_t kParseOffThreadBytes = std::size_t{128} << 10;
  // A walking route's overview line is a few hundred points of a few characters each; this holds a
  // million of the shortest (about 40 MB decoded), where a body at its limit could hold eight.
  static constexpr std::size_t kMaxPolylineLength = std::size_t{2} << 20;
  // The POIs taken from one list: a site has a few hundred; past this the rest of the list is left
  // out (one log line), so that a list the size of the body limit cannot make the scene unusable.
  static constexpr std::size_t kMaxPOIs = 10000;
  // POI labels made in one frame when a list arrives (about 14 us each here): a long list is made over
  // several frames instead of holding one.
  static constexpr std::size_t kLabelsPerFrame = 64;

  void Start() override;
  void Update() override;
  static void DeclareOperations(OperationTable& ops);

  // One pass of the layout inside an area (refresh, rows, groups, other areas, visibility, condensed
  // labels), without the rig's movement; the loop runs it once a cycle, benchmarks run it alone.
  void LayOutArea(int nearest);

 private:
  Sequence Initialise();
  Sequence UpdateGPSResponse();
  void CreateAreaLabels();
  // POI labels [first, end) of mPoiDatas, made asleep.
  void CreatePOILabels(std::size_t first, std::size_t end);
  void ReceivePOIAnswer(const std::string& body, bool isError);
  void StorePOIData(std::vector<std::shared_ptr<const POIData>> records);
  bool CheckLocation();  // false: the loop ends (the scene is being reopened)
  int ChooseArea() const;
  void LayOutFarFromSite();
  void EnterArea(int nearest);
  void PlaceOtherAreas(const LabelStacking& stacking, float down);
  struct SortedLabel;
  void UpdateCondensed(const std::vector<SortedLabel>& sorted, const LabelStacking& stacking, float down);
  Sequence AlignRig();
  ARBrowserController* LabelAt(const Vector2& screenPosition) const;
  ARBrowserController* Instantiate(const Ref<SceneObject>& prefab, const std::string& name);

  float mDown = 1;

  // Working storage of the layout pass, kept so that a pass allocates nothing once it has grown to the
  // site's size. The raw pointers of mCandidates and mSorted live for one pass only: both are emptied
  // before the pass returns.
  struct SortedLabel {
    float distance;
    float angle;
    ARBrowserController* label;
    Ref<ARBrowserController> ref;  // the same label, for the lists handed on, without reading it again
  };
  std::vector<Ref<ARBrowserController>> mByArea[4];
  std::vector<SortedLabel> mCandidates;  // the current area's labels in list order
  std::vector<SortedLabel> mSorted;
  std::vector<float> mDistances;
  DistanceOrder mDistanceOrder;
  std::vector<float> mAngles;
  LabelStacking mStacking;
  std::vector<Ref<ARBrowserController>> mGroupMembers;
};

}  // namespace lotus
