/*
 * Carries the scene from start-up to navigation through coroutines that share the member state.
 * Start launches Initialise, which must have the GPS fix, the POI records and the origin before it
 * builds labels, and which then launches UpdateGPSResponse, the loop that picks the visitor's area
 * and lays the labels out again. The origin and mCategory link the two: positions are computed
 * from the first, and showing or hiding whole sets of labels happens when the second changes. Taps
 * and searches set mTarget, which a route answer reads as its destination and StartNavi copies to
 * mNaviTarget, so that StopNavi can undo what was done to that label.
 */
#include "navigation/WorldManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bridge/APIBridge.h"
#include "bridge/HostEvents.h"
#include "bridge/WWWController.h"
#include "navigation/GPSManager.h"
#include "navigation/ARBrowserInterfaceController.h"
#include "navigation/ARNaviInterfaceController.h"
#include "navigation/GoogleMapPolylineConverter.h"
#include "navigation/PathCalculator.h"
#include "navigation/RouteAnswer.h"
#include "navigation/SearchManager.h"
#include "platform/text/Json.h"
#include "navigation/SceneCoordinates.h"
#include "navigation/NavigationSettings.h"
#include "navigation/SiteRequests.h"
#include "platform/core/Log.h"
#include "platform/device/LocationService.h"
#include "platform/engine/WorkerPool.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace lotus {

WorldManager* WorldManager::Find() { return Engine::Current().FindObjectOfType<WorldManager>(); }

// Results are relative to the origin that Initialise takes from the GPS; before that they refer to
// 0, 0, and a ReloadWorld takes a new origin.
Vector3 WorldManager::CalculatePosition(double lat, double lon) const {
  return lotus::CalculatePosition(mLat_origin, mLon_origin, lat, lon);
}

float WorldManager::CalculateDistance(double lat1, double lon1, double lat2, double lon2) {
  return lotus::CalculateDistance(lat1, lon1, lat2, lon2);
}

// catID is a position in categories, not the categoryID field of an entry. The caller gets a
// Picture object of its own, or null when the position is out of range or the area has no icon.
std::shared_ptr<Picture> WorldManager::CategoryIcon(int catID) const {
  if (catID < 0 || catID >= static_cast<int>(categories.size()) || !categories[catID].iconTexture) return nullptr;
  return std::make_shared<Picture>(*categories[catID].iconTexture);
}

// The strings are written out separately from the methods, so renaming a method leaves the name it
// is registered under unchanged.
void WorldManager::DeclareOperations(OperationTable& ops) {
  ops.Add("ReloadWorld", &WorldManager::ReloadWorld);
  ops.Add("OnSearchARBrowser", &WorldManager::OnSearchARBrowser);
  ops.Add("SetSearchBarActive", &WorldManager::SetSearchBarActive);
  ops.Add("StopNavi", &WorldManager::StopNavi);
}

// Both references are resolved before Initialise starts: it polls mGPSManager without looking it
// up again, so the manager has to exist by now.
void WorldManager::Start() {
  mGPSManager = Ref<GPSManager>(GPSManager::GetSingleton());
  mPathCalculator = Ref<PathCalculator>(gameObject().GetComponent<PathCalculator>());
  StartSequence(Initialise());
}

// ---------------------------------------------------------------- initialisation

std::string WorldManager::GetLoadPOIDataUrl() const {
  APIBridge* bridge = APIBridge::GetSingleton();
  // The request is made around the first entry of categories, so with an empty area table there is
  // no place to ask about and the address stays empty.
  if (bridge == nullptr || categories.empty()) return {};
  POIListQuery q{bridge->apiDomain, bridge->userID, bridge->userSession, categories[0].lat, categories[0].lon,
                 bridge->language};
  return POIListAddress(q).value_or(std::string());
}

Sequence WorldManager::Initialise() {
  // The panel stays up through both waits below, for the GPS and for the POI list.
  if (SceneObject* panel = noPermissionPanel.Get()) panel->SetActive(true);
  while (!(mGPSManager && mGPSManager->isStartGPS())) co_await seconds(1);
  const std::string url = GetLoadPOIDataUrl();
  if (url.empty()) {
    Log::Warning("no POI list request: the bridge, the area table or a language code is missing");
  } else if (WWWController* www = WWWController::GetSingleton()) {
    // The answer can arrive after this world has been destroyed; the Ref then yields null and the
    // answer is dropped, where a captured raw pointer would dangle.
    Ref<WorldManager> self(this);
    www->SendRequest(
        url, [self](const std::string& data, bool isError) {
          if (WorldManager* world = self.Get()) world->ReceivePOIAnswer(data, isError);
        },
        kPOIListRetry, WWWController::Body::Json);
  }
  while (!mIsLoadedPOI) co_await seconds(1);
  // This must come before the layout loop starts: CheckLocation takes an active panel to mean that
  // location was missing until now, and would reopen the scene on its first pass.
  if (SceneObject* panel = noPermissionPanel.Get()) panel->SetActive(false);
  // The origin has to be set before any label is made, since CreatePOILabels turns latitude and
  // longitude into scene positions with it.
  mLat_origin = mGPSManager->lat;
  mLon_origin = mGPSManager->lon;
  CreateAreaLabels();
  // The POI labels are made a batch a frame and kept asleep, so that none starts, moves or animates
  // before the last is made. The first layout, in the same frame as the loop starts, wakes the ones it
  // shows; the others are left as being woken and hidden there would have left them (Appear). Each
  // label so ends as it would had all been made, awake, in that one frame.
  mARBrowsers.clear();
  // With 150 POIs and 64 a frame the batches are 0 to 63, 64 to 127 and 128 to 149. The first is
  // made without waiting, and one frame passes before each of the others.
  for (std::size_t first = 0; first < mPoiDatas.size(); first += kLabelsPerFrame) {
    if (first > 0) co_await next_frame();
    CreatePOILabels(first, std::min(mPoiDatas.size(), first + kLabelsPerFrame));
  }
  // A frame after the last batch, once every label's start-up has been put aside: a label woken while
  // later ones still wait for theirs is queued in front of all of them, one move each.
  if (!mPoiDatas.empty()) co_await next_frame();
  for (const auto& label : mARBrowsers)
    if (label) label->Appear();
  mARBrowsers_condensed.clear();
  // Set before the loop is started, because UpdateGPSResponse ends at once when it finds this
  // false.
  mIsInit = true;
  StartSequence(UpdateGPSResponse());
  // The titles are gathered in the order of mARBrowsers, the list that OnSearchARBrowser indexes.
  std::vector<std::string> titles;
  for (const auto& label : mARBrowsers)
    if (label) titles.push_back(label->title());
  if (SearchManager* search = searchManager.Get()) search->InitializeIndexBook(titles);
  // Sent last, when labels and search index are in place; a ReloadWorld runs this sequence again
  // and so sends it again.
  HostEvents::SendSceneLoaded();
}

// Copies become children of this object, so they follow its height in Update and are swept up by
// ReloadWorld. Null means no template, or a template without the label component; callers skip
// that label and carry on.
ARBrowserController* WorldManager::Instantiate(const Ref<SceneObject>& prefab, const std::string& name) {
  SceneObject* source = prefab.Get();
  if (source == nullptr) return nullptr;
  SceneObject* copy = engine().Instantiate(*source, &gameObject());
  copy->SetName(name);
  // Switched on whatever state the template is stored in. Callers that want the label asleep
  // switch it off again after its Init.
  copy->SetActive(true);
  auto* label = copy->GetComponent<ARBrowserController>();
  if (label == nullptr) Log::Error(Cat("label template \"", source->name(), "\" has no ARBrowserController"));
  return label;
}

void WorldManager::CreateAreaLabels() {
  APIBridge* bridge = APIBridge::GetSingleton();
  // Only zh-CN selects title_sc; any other language, and a missing bridge, gets title_tc.
  const bool simplified = bridge != nullptr && bridge->language == "zh-CN";
  mARBrowsers_category.clear();
  for (const POICategoryData& area : categories) {
    const std::string& title = simplified ? area.title_sc : area.title_tc;
    ARBrowserController* label = Instantiate(arBrowserPrefab_category, "ARBroswer_Catergory_" + title);
    if (label == nullptr) continue;
    label->Init_Category(area.categoryID, title, area.lat, area.lon);
    // Area labels start hidden. As mCategory is -1 at this point, the first layout pass sees a
    // change of area and shows the ones that belong on screen.
    label->gameObject().SetActive(false);
    mARBrowsers_category.emplace_back(label);
  }
}

// Each label is given its record's position in mPoiDatas as its index. Works on any stretch of the
// list, so Initialise can spread a long one over frames.
void WorldManager::CreatePOILabels(std::size_t first, std::size_t end) {
  for (std::size_t i = first; i < end; ++i) {
    const auto& poi = mPoiDatas[i];
    ARBrowserController* label = Instantiate(arBrowserPrefab_standard, "ARBroswer_" + poi->title);
    if (label == nullptr) continue;
    label->transform().SetLocalPosition(CalculatePosition(poi->lat, poi->lon));
    label->Init(static_cast<int>(i), poi);
    label->gameObject().SetActive(false);
    mARBrowsers.emplace_back(label);
  }
}

namespace {

// Touches no member of the world, which lets ReceivePOIAnswer run it on a worker. An unreadable
// body gives nullopt, which is different from an empty list: an empty list is stored and lets
// Initialise go on without POI labels.
std::optional<std::vector<std::shared_ptr<const POIData>>> ParsePOIRecords(const std::string& body) {
  auto pois = ParsePOIList(body);
  if (!pois) return std::nullopt;
  if (pois->size() > WorldManager::kMaxPOIs) {
    Log::Warning(Cat("the POI list has ", pois->size(), " POIs; only the first ", WorldManager::kMaxPOIs,
                     " are taken"));
    pois->resize(WorldManager::kMaxPOIs);
  }
  std::vector<std::shared_ptr<const POIData>> records;
  records.reserve(pois->size());
  for (POIData& p : *pois) records.push_back(std::make_shared<const POIData>(std::move(p)));
  return records;
}

}  // namespace

// An error or an unreadable body leaves the stored records and mIsLoadedPOI as they were, so a
// first load keeps waiting.
void WorldManager::ReceivePOIData(const std::string& _mPoiDatas, bool _isError) {
  if (_isError) return;
  if (auto records = ParsePOIRecords(_mPoiDatas)) StorePOIData(std::move(*records));
}

void WorldManager::ReceivePOIAnswer(const std::string& body, bool isError) {
  // A body of 131,071 bytes is still parsed here, one of 131,072 goes to the pool. Errors take the
  // short way too, as there is nothing to parse.
  if (isError || body.size() < kParseOffThreadBytes) {
    ReceivePOIData(body, isError);
    return;
  }
  // The records are stored when the parse comes back, and only if this POI world is still there.
  WorkerPool::Current().Start(
      *this, [body] { return ParsePOIRecords(body); },
      [this](std::optional<std::vector<std::shared_ptr<const POIData>>> records) {
        if (records) StorePOIData(std::move(*records));
      });
}

// Raising mIsLoadedPOI is what releases Initialise, which polls it once a second; the records are
// in place before that.
void WorldManager::StorePOIData(std::vector<std::shared_ptr<const POIData>> records) {
  mPoiDatas = std::move(records);
  mIsLoadedPOI = true;
}

void WorldManager::ReloadWorld() {
  // Stopped first, so that neither a half-finished Initialise nor the layout loop goes on working
  // with labels that are destroyed below.
  StopAllSequences();
  // Iterates over a copy of the child list, so destroying a child cannot disturb the loop. The
  // child named "Plane" is the one thing kept.
  for (SceneObject* child : std::vector<SceneObject*>(gameObject().children()))
    if (child->name() != "Plane") engine().Destroy(child);
  mARBrowsers.clear();
  mARBrowsers_category.clear();
  mARBrowsers_condensed.clear();
  // No area has the number -1, so the first pass after the reload counts as a change and sets the
  // visibility of the new labels.
  mCategory = -1;
  mIsInit = false;
  StartSequence(Initialise());
  if (PathCalculator* path = mPathCalculator.Get()) path->InitializeIEnumerator();
}

// ---------------------------------------------------------------- the layout loop

bool WorldManager::CheckLocation() {
  // The panel doubles as the memory of the last pass. Location lost while it is hidden: show it
  // and tell the host, once, because the next pass finds it active. Location running while it is
  // shown: reopen the scene and end the loop. Without a bridge the scene cannot be reopened and
  // the loop simply continues.
  const bool running = LocationService::Current().status() == LocationServiceStatus::Running;
  SceneObject* panel = noPermissionPanel.Get();
  if (running) {
    if (panel != nullptr && panel->activeSelf())
      if (APIBridge* bridge = APIBridge::GetSingleton()) {
        bridge->OpenSceneWithBackCamera("ARNaviScene");
        return false;
      }
  } else if (panel != nullptr && !panel->activeSelf()) {
    panel->SetActive(true);
    HostEvents::Send(HostEvent::OnLocationServiceRequire);
  }
  return true;
}

int WorldManager::ChooseArea() const {
  // Zero stands for being far from the site. An area must be nearer than 20000 to be chosen, and
  // of two equally near the earlier in the list wins. With areas 1, 2 and 3 at 3000, 1200 and
  // 25000 the result is 2.
  int nearest = 0;
  float best = 20000;
  const double lat = mGPSManager ? mGPSManager->lat : 0, lon = mGPSManager ? mGPSManager->lon : 0;
  for (const auto& ref : mARBrowsers_category) {
    ARBrowserController* area = ref.Get();
    if (area == nullptr) continue;
    const float d = CalculateDistance(lat, lon, area->lat(), area->lon());
    if (area->index() != 0) {
      if (d < best) {
        nearest = area->index();
        best = d;
      }
    } else if (d > 10000) {
      // The label with index 0 ends the search when it is more than 10000 away. Standing first in
      // the list, at 12000, it makes the result 0 even if area 2 is only 9000 away.
      break;
    }
  }
  return nearest;
}

void WorldManager::LayOutFarFromSite() {
  // The first area label is taken to be the whole site's, so the area table has to begin with the
  // entry whose ID is 0.
  ARBrowserController* whole = mARBrowsers_category.empty() ? nullptr : mARBrowsers_category[0].Get();
  // Visibility is switched once, on the pass that leaves an area; later passes only refresh the
  // whole-site label below.
  if (mCategory != 0) {
    mCategory = 0;
    if (whole != nullptr) whole->gameObject().SetActive(true);
    for (const auto& label : mARBrowsers)
      if (label) label->gameObject().SetActive(false);
    // Far away only the whole site is shown: the areas' and groups' distances would go stale. Coming
    // back into an area shows them again (EnterArea and the condensed pass).
    for (const auto& area : mARBrowsers_category)
      if (area && area->index() != 0) area->gameObject().SetActive(false);
    for (const auto& condensed : mARBrowsers_condensed)
      if (condensed) condensed->gameObject().SetActive(false);
  }
  if (whole == nullptr) return;
  // The whole site's label gets every POI label, where LayOutArea hands each area label just its
  // own area's.
  whole->UpdateInfo_Category(mARBrowsers);
  whole->SetLevel_Category(0, 1);
}

// The area the visitor stands in loses its label, as its POIs are shown one by one instead.
// Entering area 2 shows the labels of areas 1 and 3 and hides those of 0 and 2. The POI labels of
// the area left behind are hidden by the caller's sweep.
void WorldManager::EnterArea(int nearest) {
  mCategory = nearest;
  for (std::size_t i = 0; i < mARBrowsers_category.size(); ++i) {
    ARBrowserController* area = mARBrowsers_category[i].Get();
    if (area == nullptr) continue;
    if (area->index() == 0) area->gameObject().SetActive(false);
    else area->gameObject().SetActive(area->index() != mCategory);
  }
  for (const auto& c : mARBrowsers_condensed)
    if (c) c->Init_Condensed(mCategory);
}

void WorldManager::LayOutArea(int nearest) {
  if (nearest != mCategory) EnterArea(nearest);
  for (auto& list : mByArea) list.clear();
  mCandidates.clear();
  // Every label reads its own camera node, but they all hold the main camera: it is looked up once.
  Ref<SceneObject> camera;
  Vector3 cameraPosition;
  bool cameraTaken = false;
  for (const auto& ref : mARBrowsers) {
    ARBrowserController* label = ref.Get();
    if (label == nullptr) continue;
    if (!cameraTaken || !(label->mCameraNode == camera)) {
      camera = label->mCameraNode;
      cameraPosition = label->CameraPosition();
      cameraTaken = true;
    }
    // Has to run before distance and angle are read below. Labels of other areas are refreshed as
    // well, because their lists go to the area labels further down.
    label->UpdateInfo(cameraPosition);
    const int category = label->category();
    if (category != mCategory) label->gameObject().SetActive(false);
    // A POI of no area of the site cannot be placed; it stays out of every list.
    if (category < 1 || category > 3) continue;
    mByArea[category].push_back(ref);
    if (category == mCategory) mCandidates.push_back({label->distance(), label->angle(), label, ref});
  }
  for (const auto& ref : mARBrowsers_category)
    if (ARBrowserController* area = ref.Get(); area != nullptr && area->index() >= 1 && area->index() <= 3)
      area->UpdateInfo_Category(mByArea[area->index()]);

  // Nothing between the refresh and here moves a POI label, so the distances and angles taken above
  // are the labels' own; equal distances keep the list order.
  mDistances.clear();
  for (const SortedLabel& c : mCandidates) mDistances.push_back(c.distance);
  mSorted.clear();
  // Sort yields positions in mDistances, which was filled in step with mCandidates, so the same
  // number picks the matching label.
  for (int i : mDistanceOrder.Sort(mDistances)) mSorted.push_back(mCandidates[static_cast<std::size_t>(i)]);
  mCandidates.clear();
  // Scales the first sorted label's distance to the range 0 to 1: a distance of 3 gives 0.4, and
  // 7.5 or more gives 1. With no label in the area it is 1 as well.
  const float down = mSorted.empty() ? 1.0f : std::clamp(mSorted.front().distance, 0.0f, 7.5f) / 7.5f;
  // Kept beyond the pass, so that StartNavi can place a new target label between two passes.
  mDown = down;
  mAngles.clear();
  for (const SortedLabel& s : mSorted) mAngles.push_back(s.angle);
  // Angles go in sorted order, so level, group and the members of groups are all indexed like
  // mSorted. Reordering mSorted after this would give labels each other's rows.
  mStacking.Stack(mAngles);
  // Rows and visibility in one sweep: neither a row nor an activation of one POI label affects another
  // label or the other areas' placement, and each label still gets its row before its visibility.
  for (std::size_t i = 0; i < mSorted.size(); ++i) {
    ARBrowserController* label = mSorted[i].label;
    label->SetLevel(mStacking.level()[i], down);
    // Group -1 means the label stands for itself. A label in a group is hidden, and
    // UpdateCondensed shows one condensed label for the whole group.
    const bool show = mStacking.group()[i] == -1;
    if (label->gameObject().activeSelf() != show) label->gameObject().SetActive(show);
  }
  // Needs the finished stacking, since the other areas' rows are looked up among those just given
  // to the POI labels.
  PlaceOtherAreas(mStacking, down);
  UpdateCondensed(mSorted, mStacking, down);
  mSorted.clear();
  if (mIsNavi)
    if (ARBrowserController* target = mARBrowser_target.Get()) target->UpdateInfo_Target(down);
}

// Places the areas the visitor is not in, two at the most. Each takes the row the stacking finds
// free at its angle; the second goes one row higher if it lies close to the first. From area 1, if
// areas 2 and 3 are both given row 2 at nearly the same angle, area 2 stays there and area 3 moves
// to row 3.
void WorldManager::PlaceOtherAreas(const LabelStacking& stacking, float down) {
  ARBrowserController* first = nullptr;
  for (int id = 1; id <= 3; ++id) {
    if (id == mCategory) continue;
    ARBrowserController* area = nullptr;
    for (const auto& ref : mARBrowsers_category)
      if (ref && ref->index() == id) area = ref.Get();
    if (area == nullptr) continue;
    int level = stacking.FindLevel(area->angle());
    if (first != nullptr && IsStickTogether(area->angle(), first->angle(), 2)) ++level;
    area->SetLevel_Category(level, down);
    if (first == nullptr) first = area;
  }
}

void WorldManager::UpdateCondensed(const std::vector<SortedLabel>& sorted, const LabelStacking& stacking,
                                   float down) {
  const auto& groups = stacking.groups();
  // Condensed labels are reused from pass to pass: surplus ones are hidden, not destroyed. With
  // five labels and three groups, labels 3 and 4 go to sleep and 0 to 2 are filled anew below.
  for (std::size_t k = groups.size(); k < mARBrowsers_condensed.size(); ++k)
    if (ARBrowserController* c = mARBrowsers_condensed[k].Get()) c->gameObject().SetActive(false);
  while (mARBrowsers_condensed.size() < groups.size()) {
    const std::string name = "ARBroswer_Condensed_" + std::to_string(mARBrowsers_condensed.size());
    ARBrowserController* c = Instantiate(arBrowserPrefab_condensed, name);
    // Without a usable template the list cannot grow, so going round again would never end.
    if (c == nullptr) return;
    mARBrowsers_condensed.emplace_back(c->Init_Condensed(mCategory));
  }
  for (std::size_t k = 0; k < groups.size(); ++k) {
    ARBrowserController* c = mARBrowsers_condensed[k].Get();
    if (c == nullptr) continue;
    mGroupMembers.clear();
    // Group members are positions in sorted, and are handed on as Refs instead of the raw pointers
    // that live for one pass.
    for (int i : groups[k]) mGroupMembers.push_back(sorted[static_cast<std::size_t>(i)].ref);
    c->gameObject().SetActive(true);
    c->UpdateInfo_Condensed(*sorted[static_cast<std::size_t>(groups[k].front())].label, mGroupMembers, down);
  }
}

// Slides the rig until the camera, not the rig itself, stands at the GPS position. With the camera
// 1 and 2 ahead of the rig in x and z and the GPS at 10 and 5, the rig goes to 9 and 3. Its height
// goes to 0.
Sequence WorldManager::AlignRig() {
  SceneObject* rig = arNode.Get();
  SceneObject* camera = cameraNode.Get();
  if (rig == nullptr || camera == nullptr || !mGPSManager) co_return;
  const Vector3 v = CalculatePosition(mGPSManager->lat, mGPSManager->lon);
  const Vector3 c = camera->transform().position() - rig->transform().position();
  const Vector3 destination{v.x - c.x, 0, v.z - c.z};
  const Vector3 start = rig->transform().position();
  // The rig may be destroyed while this waits between frames, so it is looked up again at each
  // step.
  Ref<SceneObject> rigRef(rig);
  // Moves in 32 equal steps, one a frame: a quarter of the way after step 8, the full way at step
  // 32. Start and destination are fixed beforehand, so a fix arriving meanwhile counts from the
  // next cycle.
  for (int k = 1; k <= 32; ++k) {
    if (SceneObject* r = rigRef.Get()) r->transform().SetPosition(start + (destination - start) * (static_cast<float>(k) / 32.0f));
    co_await end_of_frame();
  }
}

Sequence WorldManager::UpdateGPSResponse() {
  while (true) {
    if (!mIsInit) co_return;
    if (!CheckLocation()) co_return;
    const int nearest = ChooseArea();
    if (nearest == 0) {
      LayOutFarFromSite();
    } else {
      LayOutArea(nearest);
      // Waited for, so a cycle inside an area lasts the 32 frames of the slide plus the second
      // below, and two slides from this loop cannot overlap.
      co_await AlignRig();
    }
    co_await seconds(1);
  }
}

void WorldManager::Update() {
  SceneObject* camera = cameraNode.Get();
  if (camera == nullptr) return;
  // Keeps this object, and the labels under it, at the camera's height. Differences up to 0.1 are
  // ignored, so small movements of the device do not shift every label: from 1.5 a camera at 1.55
  // changes nothing, one at 1.7 moves it to 1.7.
  const float camY = camera->transform().position().y;
  Vector3 p = transform().position();
  if (std::fabs(p.y - camY) > 0.1f) transform().SetPosition({p.x, camY, p.z});
}

// ---------------------------------------------------------------- taps and panels

ARBrowserController* WorldManager::LabelAt(const Vector2& screenPosition) const {
  // A hit counts when the struck object or one of its ancestors carries the label component, so a
  // collider may sit on any part of a label. Null when nothing of the kind is hit or there is no
  // main camera.
  Camera* camera = Camera::main();
  if (camera == nullptr) return nullptr;
  // The nearest label hit: the ground plane the guide walks on lies in front of the labels below
  // the horizon, and must not swallow their taps.
  for (const RaycastHit& hit : Physics::RaycastAll(camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0})))
    if (SceneObject* object = hit.object())
      if (auto* label = object->GetComponentInParent<ARBrowserController>()) return label;
  return nullptr;
}

void WorldManager::OnPointerDown3DWorld(const Vector2& screenPosition) {
  // A press beside the labels leaves the earlier target in place, which a route still to come may
  // need as its destination.
  if (ARBrowserController* label = LabelAt(screenPosition)) mTarget = Ref<ARBrowserController>(label);
}

void WorldManager::OnPointerUp3DWorld(const Vector2& screenPosition) {
  ARBrowserController* label = LabelAt(screenPosition);
  // A tap needs press and release on the same label; sliding off to another one before letting go
  // opens nothing.
  if (label == nullptr || label != mTarget.Get()) return;
  if (ARBrowserInterfaceController* panel = arBrowserInterfaceController.Get()) panel->ShowARBrowserInterface(*label);
  else Log::Info(Cat("label \"", label->title(), "\" selected"));
}

void WorldManager::OnSearchARBrowser(int idx) {
  if (idx < 0 || idx >= static_cast<int>(mARBrowsers.size()) || !mARBrowsers[idx]) return;
  // Set as a tap would set it, so a route requested from the panel leads to the label found by the
  // search.
  mTarget = mARBrowsers[idx];
  if (ARBrowserInterfaceController* panel = arBrowserInterfaceController.Get()) panel->ShowARBrowserInterface(*mTarget);
}

void WorldManager::SetSearchBarActive(bool _active) {
  if (SearchManager* search = searchManager.Get()) search->gameObject().SetActive(_active);
}

// ---------------------------------------------------------------- navigation

std::string WorldManager::GetSearchPathUrl(int index) const {
  // Empty also when the label has been destroyed or there is no GPS manager to give the starting
  // point.
  if (index < 0 || index >= static_cast<int>(mARBrowsers.size()) || !mARBrowsers[index] || !mGPSManager) return {};
  const ARBrowserController& poi = *mARBrowsers[index];
  NavigationSettings& settings = NavigationSettings::Current();
  return RouteAddress({settings.directionsBase(), mGPSManager->lat, mGPSManager->lon, poi.lat(), poi.lon(),
                       googleMapApiKey});
}

void WorldManager::ReceivePathData(const std::string& data, bool isError) {
  if (isError) return;
  ARBrowserController* target = mTarget.Get();
  PathCalculator* path = mPathCalculator.Get();
  if (target == nullptr || path == nullptr) {
    Log::Warning("route: no target label or no path follower any more; navigation does not start");
    return;
  }
  const std::string points = OverviewPolyline(data);
  std::vector<std::array<double, 2>> route;
  for (const Location& l : GoogleMapPolylineConverter::DecodeAll(points)) route.push_back({l.lat, l.lng});
  // The POI's own coordinates close the route, so it ends at the POI even where the decoded line
  // stops short of it. If no points were decoded, the destination is the whole route.
  route.push_back({target->lat(), target->lon()});
  path->ApplyPathData(route);
}

void WorldManager::PathDataCalculated() {
  // Only the card goes: the search bar it hid stays hidden while navigating.
  if (ARBrowserInterfaceController* panel = arBrowserInterfaceController.Get()) panel->gameObject().SetActive(false);
  StartNavi();
}

void WorldManager::StartNavi() {
  ARBrowserController* target = mTarget.Get();
  if (target == nullptr) return;
  // A second route answer must not leave the first target label behind.
  if (ARBrowserController* previous = mARBrowser_target.Get()) engine().Destroy(&previous->gameObject());
  // Starting towards a new POI brings back the one hidden for the previous navigation. If it is
  // the same POI it stays as it is, since it would be hidden again below.
  if (ARBrowserController* previous = mNaviTarget.Get(); previous != nullptr && previous != target)
    previous->SetDisapear(false);
  mIsNavi = true;
  // Remembered apart from mTarget, which further taps can change while navigation runs; StopNavi
  // needs the label that was really hidden.
  mNaviTarget = mTarget;
  // If the template is missing, navigation still starts, just without a target label.
  if (ARBrowserController* label = Instantiate(arBrowserPrefab_target, "ARBroswer_Target")) {
    label->Init_Target(*target);
    // Placed at once, not at the next layout pass: until then it would hang where its template stands.
    label->UpdateInfo_Target(mDown);
    mARBrowser_target = Ref<ARBrowserController>(label);
  }
  target->SetDisapear(true);
  if (ARNaviInterfaceController* panel = arNaviInterfaceController.Get()) panel->gameObject().SetActive(true);
  if (PathCalculator* path = mPathCalculator.Get()) path->StartNavi(*target);
}

// Can be called when no navigation is running, as each reference is tested before use. mTarget is
// left alone, so the selected POI remains selected.
void WorldManager::StopNavi() {
  mIsNavi = false;
  if (ARBrowserController* label = mARBrowser_target.Get()) engine().Destroy(&label->gameObject());
  mARBrowser_target = nullptr;
  if (ARBrowserController* poi = mNaviTarget.Get()) poi->SetDisapear(false);
  mNaviTarget = nullptr;
  if (ARNaviInterfaceController* panel = arNaviInterfaceController.Get()) panel->gameObject().SetActive(false);
  if (ARBrowserInterfaceController* panel = arBrowserInterfaceController.Get()) panel->gameObject().SetActive(false);
  // Brings back the search bar, which PathDataCalculated left hidden for the time of the
  // navigation.
  SetSearchBarActive(true);
  if (PathCalculator* path = mPathCalculator.Get()) path->StopNavi();
}

}  // namespace lotus
