/*
 * Runs a label that floats in the camera view and shows the name, icon and distance of a place, a
 * category, a group or a chosen target. An Init method fills in the record and the flags that tell
 * these kinds apart. The UpdateInfo methods then call Measure, which stores distance, angle and
 * mSize and raises mIsUpdate when the camera has moved enough. Heights are multiples of mSize, so
 * a label should be measured before SetLevel places it. While mIsUpdate is set, Update eases scale
 * and facing towards their goals, whereas Settle sets them at once in the frame a label appears.
 */
#include "navigation/ARBrowserController.h"

#include <cmath>

#include "bridge/WWWController.h"
#include "navigation/WorldManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Mathf.h"
#include "platform/core/NumberFormat.h"
#include "platform/media/Resize.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace lotus {

// Exactly 1000 still reads in metres. Above that the value is rounded to whole kilometres, so 1400
// gives 1 and 1500 gives 2. WriteDistance repeats this threshold and rounding and must be changed
// together with it.
std::string DistanceText(float metres) {
  if (metres > 1000) return F0(metres / 1000.0) + "千米";
  return F0(metres) + "米";
}

// 0 and 1 share a colour, 2 has its own, and every other id gets the last one.
Color ARBrowserController::GetColorByID(int catID) {
  if (catID == 0 || catID == 1) return {0.686f, 0.565f, 0.4f, 1};
  if (catID == 2) return {0.776f, 0.369f, 0.271f, 1};
  return {0.537f, 0.769f, 0.757f, 1};
}

// ---------------------------------------------------------------- set-up

void ARBrowserController::TakeCameraAndSpeed() {
  Camera* camera = Camera::main();
  // Without a main camera the Ref stays empty, and CameraPosition then answers with the origin.
  mCameraNode = camera != nullptr ? Ref<SceneObject>(&camera->gameObject()) : Ref<SceneObject>();
  // Each label draws its own speed, so labels shown together do not animate in step.
  if (Animator* a = animator.Get()) a->speed = RandomRange(0.15f, 0.35f);
}

// poiData must not be null, since its title is read at once. The label is measured here against
// its own position, so it should already stand in its place.
void ARBrowserController::Init(int index, std::shared_ptr<const POIData> poiData) {
  mIdx = index;
  mPoiData = std::move(poiData);
  SetLabelText(title_text, mPoiData->title);
  TakeCameraAndSpeed();
  UpdateInfo();
  if (!mPoiData->detailCoverImage.empty())
    if (WWWController* www = WWWController::GetSingleton()) {
      // The picture can arrive after the label is gone, so the callback holds a Ref and asks it
      // again before using the label.
      Ref<ARBrowserController> self(this);
      www->SendRequest(mPoiData->detailCoverImage, [self](std::shared_ptr<const Picture> picture) {
        if (ARBrowserController* label = self.Get()) label->OnLoadIcon(std::move(picture));
      });
    }
}

void ARBrowserController::Init_Category(int catID, const std::string& title, double lat, double lon) {
  mIdx = catID;
  // A category has no POI behind it, so a record is made up for it. That way lat, title and the
  // other getters work as they do for a place.
  auto record = std::make_shared<POIData>();
  record->scenicId = catID;
  record->title = title;
  record->category = catID;
  record->lat = lat;
  record->lon = lon;
  mPoiData = std::move(record);
  SetLabelText(title_text, title);
  TakeCameraAndSpeed();
  if (WorldManager* world = WorldManager::Find()) {
    mRealPos = world->CalculatePosition(lat, lon);
    ShowImageTexture(bgImage, world->CategoryIcon(catID));
  }
  isCategory = true;
  if (SceneObject* node = gameObject().FindChild("ARBrowserCanvas/LineNode")) mLine = Ref<LineRenderer>(node->GetComponent<LineRenderer>());
  if (LineRenderer* line = mLine.Get()) {
    Color c = GetColorByID(catID);
    line->startColor = c;
    // Same colour with alpha 0, so the line fades out towards its lower end.
    line->endColor = Color{c.r, c.g, c.b, 0};
  }
  // Categories hang at different depths: id 1 at 1600, id 2 at 1700. Measure takes the label's
  // size from this distance and not from the real one.
  m3dDistance = 1500.0f + 100.0f * static_cast<float>(catID);
}

// Sets no record, so the getters return zero or empty values unless one was set before. Returns
// the label itself for chaining.
ARBrowserController* ARBrowserController::Init_Condensed(int catID) {
  TakeCameraAndSpeed();
  isCondensed = true;
  if (WorldManager* world = WorldManager::Find()) ShowImageTexture(bgImage, world->CategoryIcon(catID));
  return this;
}

void ARBrowserController::Init_Target(ARBrowserController& target) {
  mIdx = target.mIdx;
  mPoiData = target.mPoiData;
  // The group of a target label is just the label it was made from.
  mGroupingArray = {Ref<ARBrowserController>(&target)};
  SetLabelText(title_text, target.title());
  TakeCameraAndSpeed();
  // At 7.5 the size comes to 0.003, the same as the smallest size Measure gives an ordinary label.
  m3dDistance = 7.5f;
  // Taken once, so later moves of the target label are not followed.
  mRealPos = target.transform().localPosition();
  isTarget = true;
  // The POI's own icon, as its label shows it (composed once its picture has arrived).
  if (std::shared_ptr<const Picture> icon = ImageTexture(target.image_icon); icon && HasImage(image_icon)) {
    SetImageTexture(image_icon, std::move(icon));
    // Stays false while the target still shows its bare template, which also holds back the start
    // animation in Update.
    mIconLoaded = target.mIconLoaded;
  }
}

void ARBrowserController::OnLoadIcon(std::shared_ptr<const Picture> texture) {
  // A failed download leaves the icon as it is and mIconLoaded unset.
  if (!HasImage(image_icon) || texture == nullptr) return;
  std::shared_ptr<const Picture> mask = ImageTexture(image_icon);
  if (!mask || mask->empty()) {
    SetImageTexture(image_icon, std::move(texture));
    mIconLoaded = true;
    return;
  }
  // Colours from the download, shape (alpha) from the template's mask.
  auto composed = std::make_shared<Picture>(*mask);
  // Scaled to the size of the mask, so that pixel i is the same spot in both pictures. The
  // composed picture is a copy because the mask is shared and must not change.
  Picture scaled = ResizeBilinear(*texture, composed->width, composed->height);
  for (std::size_t i = 0; i < composed->pixels.size() && i < scaled.pixels.size(); ++i) {
    Color32& out = composed->pixels[i];
    const Color32& in = scaled.pixels[i];
    out.r = in.r;
    out.g = in.g;
    out.b = in.b;
  }
  SetImageTexture(image_icon, std::move(composed));
  mIconLoaded = true;
}

// ---------------------------------------------------------------- refresh

Vector3 ARBrowserController::CameraPosition() const {
  if (SceneObject* cam = mCameraNode.Get()) return cam->transform().position();
  return {0, 0, 0};
}

bool ARBrowserController::Measure(const Vector3& reference, float zeroBand) {
  return Measure(CameraPosition(), reference, zeroBand);
}

// Distance and angle are taken on the ground plane, so height does not count. With the camera 3
// along x and 4 along z from the reference, the distance is 5 and the angle about 36.9 degrees.
// Returns false when nothing needs redoing.
bool ARBrowserController::Measure(const Vector3& c, const Vector3& reference, float zeroBand) {
  const float dx = c.x - reference.x;
  const float dz = c.z - reference.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  const float a = std::fabs(dz) < zeroBand ? 0.0f : Atan2(dx, dz) * kRad2Deg;
  // The comparison is with the last stored values, which stay put when this returns false. Slow
  // movement therefore adds up until it passes 0.1 and is not lost.
  if (std::fabs(mDistance - d) > 0.1f || std::fabs(mAngle - a) > 0.1f) mIsUpdate = true;
  else if (!mIsUpdate) return false;
  mDistance = d;
  mAngle = a;
  if (isCategory || isTarget) mSize = m3dDistance * 0.0004f;
  else mSize = d > 7.5f ? d * 0.0004f : 0.003f;
  SettleIfNew();
  return true;
}

Vector3 ARBrowserController::GoalScale() const {
  // Higher rows are smaller: full size at level 0, half size at maxLevel.
  const float rowScale = (isCategory || isTarget) ? 1.0f : 1.0f - 0.5f * static_cast<float>(mLevel) / maxLevel;
  return Vector3::One() * (mSize * rowScale);
}

Quaternion ARBrowserController::FacingRotation() const {
  // Only the yaw is used, so labels stay upright even when the camera is above or below them.
  return Quaternion::Euler(0, YawOf(transform().position() - CameraPosition()), 0);
}

void ARBrowserController::Settle() {
  transform().SetLocalScale(GoalScale());
  // The template faces one way; a label shown again has turned towards the camera before and eases
  // the rest, which spares the layout a facing per label it reveals.
  if (mSize > 0 && mFirstPlacedFrame == kNotPlaced) mFirstPlacedFrame = Time::frameCount();
  if (mFirstPlacedFrame == Time::frameCount()) transform().SetLocalRotation(FacingRotation());
}

void ARBrowserController::SettleIfNew() {
  if (mAppearFrame == Time::frameCount()) Settle();
}

void ARBrowserController::OnEnable() { Appear(); }

void ARBrowserController::Appear() {
  // Must be set before anything else places the label, as SettleIfNew compares against it.
  mAppearFrame = Time::frameCount();
  Settle();
}

// The text is DistanceText's, whose "F0" rounds halves away from zero on the exact value, as std::round
// does: the same rounded value in the same unit is the same text.
void ARBrowserController::WriteDistance(char prefix) {
  // Compared before the text is built, so most small movements cost no new label text. From just
  // above 1000 to just under 1500 the text stays the same.
  const bool km = mDistance > 1000;
  const double rounded = std::round(km ? mDistance / 1000.0 : static_cast<double>(mDistance));
  if (mShown.distancePrefix == prefix && mShown.distanceInKm == km && mShown.distanceRounded == rounded) return;
  SetLabelText(distance_text, prefix + DistanceText(mDistance));
  mShown.distancePrefix = prefix;
  mShown.distanceInKm = km;
  mShown.distanceRounded = rounded;
}

void ARBrowserController::SetAlpha(float alpha) {
  // An exact comparison is right here, because the stored value is the one last set. Other code
  // must not change the group's alpha directly, or this shortcut would skip a needed write.
  if (alpha == mShown.alpha) return;
  SetGroupAlpha(canvasGroup, alpha);
  mShown.alpha = alpha;
}

void ARBrowserController::UpdateInfo() {
  if (isDisapear) return;
  UpdateInfo(CameraPosition());
}

void ARBrowserController::UpdateInfo(const Vector3& cameraPosition) {
  if (isDisapear) return;
  if (Measure(cameraPosition, transform().position(), 0.0001f)) WriteDistance(':');
}

void ARBrowserController::UpdateInfo_Category(const std::vector<Ref<ARBrowserController>>& categoryArray) {
  mGroupingArray = categoryArray;
  SetLabelText(condensed_text, std::to_string(categoryArray.size()));
  // Measured to the real place and not to where the label hangs, so the text shows the true
  // distance.
  if (Measure(mRealPos, 0.01f)) WriteDistance(':');
}

void ARBrowserController::UpdateInfo_Condensed(ARBrowserController& main,
                                               const std::vector<Ref<ARBrowserController>>& condensedArray,
                                               float down) {
  mGroupingArray = condensedArray;
  const Vector3 m = main.transform().localPosition();
  // Stands over the main label at row 4, lowered by 1.5 rows for a down of 1.
  transform().SetLocalPosition({m.x, (4.0f - 1.5f * down) * mSize * kRowHeight, m.z});
  SetLabelText(condensed_text, std::to_string(condensedArray.size()));
  if (Measure(main.transform().position(), 0.01f)) WriteDistance('+');
}

// The point at m3dDistance from the camera in the direction of the real place, at height 0. With
// the camera at the origin, the place at x 3000, z 4000 and a distance of 1500, it is x 900, z
// 1200.
Vector3 ARBrowserController::HangPosition() const {
  const Vector3 c = CameraPosition();
  Vector3 towards{mRealPos.x - c.x, 0, mRealPos.z - c.z};
  towards = towards.Normalized();
  return {c.x + towards.x * m3dDistance, 0, c.z + towards.z * m3dDistance};
}

void ARBrowserController::UpdateInfo_Target(float down) {
  if (!Measure(mRealPos, 0.01f)) return;
  Vector3 p = HangPosition();
  p.y = -1.5f * down * mSize * kRowHeight;
  transform().SetLocalPosition(p);
  // Measure has already settled a new label, but at its old position. The facing depends on the
  // position, so it is settled again after the move.
  SettleIfNew();
}

void ARBrowserController::SetLevel(int level, float down) {
  // A hidden label must not get this far, as SetAlpha below would make it visible again.
  if (isDisapear) return;
  mLevel = level;
  Vector3 p = transform().localPosition();
  p.y = (static_cast<float>(level) - 1.5f * down) * mSize * kRowHeight;
  transform().SetLocalPosition(p);
  // The lowest row is opaque, and the row at maxLevel has an alpha of 0.8.
  SetAlpha(1.0f - 0.2f * static_cast<float>(level) / maxLevel);
  SettleIfNew();
}

// Unlike SetLevel, this also moves the label sideways, since its hanging point follows the camera,
// and it leaves the alpha alone.
void ARBrowserController::SetLevel_Category(int level, float down) {
  mLevel = level;
  Vector3 p = HangPosition();
  p.y = (static_cast<float>(level) - 1.5f * down) * mSize * kRowHeight;
  transform().SetLocalPosition(p);
  SettleIfNew();
}

void ARBrowserController::SetDisapear(bool disapear) {
  isDisapear = disapear;
  SetAlpha(disapear ? 0.0f : 1.0f);
  // The collider goes off with the picture, so an invisible label cannot be hit.
  if (BoxCollider* collider = boxCollider.Get()) collider->SetEnabled(!disapear);
}

void ARBrowserController::Update() {
  // The start animation is triggered once, and only when the icon is there and the renderer is
  // visible, so it is not spent out of sight.
  if (isStartAnim && mIconLoaded)
    if (MeshRenderer* renderer = meshRenderer.Get(); renderer != nullptr && renderer->isVisible()) {
      isStartAnim = false;
      if (Animator* a = gameObject().GetComponentInChildren<Animator>()) a->SetBool("start", true);
    }
  if (!mIsUpdate) return;
  // Covers a tenth of the remaining turn in each frame, so the label swings round quickly at first
  // and then slows down.
  transform().SetLocalRotation(Lerp(transform().localRotation(), FacingRotation(), 0.1f));
  if (isCategory)
    if (LineRenderer* line = mLine.Get()) {
      // The lower end drops 300 further per level, to -600 at level 0 and -1500 at level 3, in the
      // label's own scaled units.
      line->SetPositions({{0, -300, 0}, {0, -300.0f * static_cast<float>(mLevel + 2), 0}});
      line->startWidth = line->endWidth = mSize * 9;
    }
  transform().SetLocalScale(LerpUnclamped(transform().localScale(), GoalScale(), 0.1f));
  mTimer += Time::deltaTime();
  // After 20 seconds of updates the label rests. Measure then returns false until the camera has
  // moved enough again, which saves the text and layout work as well.
  if (mTimer > 20) {
    mTimer = 0;
    mIsUpdate = false;
  }
}

// ---------------------------------------------------------------- the record

double ARBrowserController::lat() const { return mPoiData ? mPoiData->lat : 0; }
double ARBrowserController::lon() const { return mPoiData ? mPoiData->lon : 0; }
int ARBrowserController::scenicId() const { return mPoiData ? mPoiData->scenicId : 0; }
std::string ARBrowserController::title() const { return mPoiData ? mPoiData->title : std::string(); }
std::string ARBrowserController::description() const { return mPoiData ? mPoiData->description : std::string(); }
std::string ARBrowserController::detailCoverImage() const {
  return mPoiData ? mPoiData->detailCoverImage : std::string();
}
std::string ARBrowserController::openingTime() const { return mPoiData ? mPoiData->openingTime : std::string(); }
bool ARBrowserController::isSupportARGuide() const { return mPoiData && mPoiData->isSupportARGuide; }
int ARBrowserController::category() const { return mPoiData ? mPoiData->category : 0; }
std::string ARBrowserController::systemTime() const { return mPoiData ? mPoiData->systemTime : std::string(); }

}  // namespace lotus
