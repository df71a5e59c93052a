#pragma once
// One label floating in the navigation view: a POI, an area of the site, a condensed group of POI
// labels, or the navigation target. It measures its distance and bearing from the camera, keeps a
// constant apparent size, faces the camera and fades by row; which row it takes is decided by the POI
// world's layout loop.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "navigation/LabelWidgets.h"
#include "navigation/POIData.h"
#include "platform/core/Color.h"
#include "platform/engine/Engine.h"

namespace lotus {

class BoxCollider;
class Animator;
class MeshRenderer;
class LineRenderer;

class ARBrowserController : public Behaviour<ARBrowserController> {
 public:
  static constexpr int maxLevel = 3;
  static constexpr float kRowHeight = 700.0f / 3.0f;

  // Set-up, by the POI world.
  void Init(int index, std::shared_ptr<const POIData> poiData);
  void Init_Category(int catID, const std::string& title, double lat, double lon);
  ARBrowserController* Init_Condensed(int catID);
  void Init_Target(ARBrowserController& target);
  void OnLoadIcon(std::shared_ptr<const Picture> texture);
  static Color GetColorByID(int catID);

  // Refresh, by the layout loop.
  void UpdateInfo();
  // The same, from the position of this label's camera node (mCameraNode) that the caller has already
  // taken: a pass over thousands of labels looks the camera up once.
  void UpdateInfo(const Vector3& cameraPosition);
  void UpdateInfo_Category(const std::vector<Ref<ARBrowserController>>& categoryArray);
  void UpdateInfo_Condensed(ARBrowserController& main, const std::vector<Ref<ARBrowserController>>& condensedArray,
                            float down);
  void UpdateInfo_Target(float down);
  void SetLevel(int level, float down);
  void SetLevel_Category(int level, float down);
  void SetDisapear(bool isDisapear);

  void OnEnable() override;
  // What being shown does to a label's scale and facing (OnEnable), for a label made asleep: the layout
  // wakes only the labels it shows, and the others must be left as if they had been woken and hidden.
  void Appear();
  void Update() override;

  // What the record says (from mPoiData).
  double lat() const;
  double lon() const;
  int scenicId() const;
  std::string title() const;
  std::string description() const;
  std::string detailCoverImage() const;
  std::string openingTime() const;
  bool isSupportARGuide() const;
  int category() const;
  std::string systemTime() const;
  int index() const { return mIdx; }
  float distance() const { return mDistance; }
  float angle() const { return mAngle; }
  float size() const { return mSize; }
  int level() const { return mLevel; }
  const std::vector<Ref<ARBrowserController>>& groupingArray() const { return mGroupingArray; }

  // World position of mCameraNode (the origin without one).
  Vector3 CameraPosition() const;

  // The label's texts and fade, for tools that show the layout.
  std::string titleText() const { return LabelText(title_text); }
  std::string distanceText() const { return LabelText(distance_text); }
  std::string countText() const { return LabelText(condensed_text); }
  float alpha() const { return GroupAlpha(canvasGroup); }

  // From the template.
  Ref<RawImage> image_icon;
  Ref<RawImage> bgImage;
  Ref<Text> title_text;
  Ref<Text> distance_text;
  Ref<Text> condensed_text;
  Ref<CanvasGroup> canvasGroup;
  Ref<BoxCollider> boxCollider;
  Ref<Animator> animator;
  Ref<MeshRenderer> meshRenderer;
  bool isStartAnim = false;

  // State.
  int mIdx = 0;
  std::shared_ptr<const POIData> mPoiData;
  float m3dDistance = 1000;
  float mDistance = 0;
  float mAngle = 0;
  float mSize = 0;
  int mLevel = 0;
  bool mIsUpdate = false;
  float mTimer = 0;
  Ref<SceneObject> mCameraNode;
  bool isCategory = false;
  bool isCondensed = false;
  bool isTarget = false;
  bool isDisapear = false;
  std::vector<Ref<ARBrowserController>> mGroupingArray;
  Ref<LineRenderer> mLine;
  Vector3 mRealPos;
  bool mIconLoaded = false;

 private:
  // What the label last wrote, so that a refresh that would write the same again skips the formatting
  // and the widget: most passes move a label by less than the rounding of its distance text. Only the
  // label writes these widgets; a clone copies both the widgets and this record, so they stay in step.
  struct Shown {
    char distancePrefix = 0;  // 0: nothing written yet
    bool distanceInKm = false;
    double distanceRounded = 0;
    float alpha = std::numeric_limits<float>::quiet_NaN();  // NaN: not set by the label yet
  };

  void TakeCameraAndSpeed();
  // The shared measure; returns whether the label changed (and so was updated).
  bool Measure(const Vector3& reference, float zeroBand);
  bool Measure(const Vector3& camera, const Vector3& reference, float zeroBand);
  void WriteDistance(char prefix);
  void SetAlpha(float alpha);
  Vector3 HangPosition() const;  // m3dDistance from the camera towards mRealPos, on the ground plane
  // The scale the per-frame step moves towards, and the yaw that faces the camera.
  Vector3 GoalScale() const;
  Quaternion FacingRotation() const;
  // In the frame a label appears (is made active), each placement gives it its size and facing at
  // once: the template is a full-size canvas, and a label kept hidden while the visitor walked has a
  // stale size; easing from either would fill the view for seconds. Later frames ease as usual.
  void SettleIfNew();
  void Settle();

  Shown mShown;
  static constexpr std::uint64_t kNotPlaced = ~std::uint64_t{0};
  std::uint64_t mAppearFrame = 0;
  std::uint64_t mFirstPlacedFrame = kNotPlaced;  // the frame the label first had a size
};

// Distance text: kilometres ("千米") above 1000 m, else metres ("米"), without decimals.
std::string DistanceText(float metres);

}  // namespace lotus
