/*
 * Moves one shared AR object between the tracker it stands on and the on-screen node. Start reuses
 * the object if it is still alive or creates it. Update waits for the first sight of the marker,
 * then compares the marker and the camera choice with the shared mIsAR; when they disagree it
 * flips mIsAR and starts a glide, which steps once per frame and changes the object's parent on
 * arrival. mIsTranslate holds Update back until the glide ends, and while the object rests on the
 * screen touches drag or pinch it.
 */
#include "tracked/ARObjectGenerator.h"

#include <algorithm>

#include "bridge/HostEvents.h"
#include "platform/device/Device.h"
#include "platform/device/TouchScreen.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "tracked/ARObjectController.h"
#include "tracked/MainSceneManager.h"

namespace lotus {

namespace {

int DeviceOrientationNumber() { return static_cast<int>(Device::Current().orientation()); }

bool IsPortrait(int orientation) { return orientation == 1 || orientation == 2; }

}  // namespace

ARObjectGenerator::Shared& ARObjectGenerator::shared() { return Engine::Current().Service<Shared>(); }

// A second call does nothing, because mIsInit is already down. The lowered flag is also what makes
// the next Start build a new object.
void ARObjectGenerator::DestroyObject() {
  Shared& s = shared();
  if (!s.mIsInit) return;
  if (SceneObject* node = s.mNode.Get()) Engine::Current().Destroy(node);
  s.mIsInit = false;
}

void ARObjectGenerator::OnTrackerVisibilityChanged(bool _isVisible) {
  HostEvents::Send(HostEvent::OnTrackerVisibilityChanged, HostPayload::Visibility(_isVisible));
}

Quaternion ARObjectGenerator::RotationForOrientation(int orientation) {
  switch (orientation) {
    case 1: return Quaternion::Euler(0, 0, 0);
    case 2: return Quaternion::Euler(0, 180, 0);
    case 3: return Quaternion::Euler(0, 90, 0);
    case 4: return Quaternion::Euler(0, 270, 0);
    default: return Quaternion::Identity();
  }
}

Quaternion ARObjectGenerator::GetRotationByOrientation() const { return RotationForOrientation(mOrientation); }

Vector3 ARObjectGenerator::DragOffset(const Vector2& pointer, int screenWidth, int screenHeight, int orientation) {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  const float limitX = IsPortrait(orientation) ? 0.4f : 0.3f;
  const float limitZ = IsPortrait(orientation) ? 0.6f : 0.5f;
  const float x = std::clamp((pointer.x - w / 2) / h, -limitX, limitX);
  const float z = std::clamp((pointer.y - h / 2) / h, -limitZ, limitZ);
  return {x, 0, z};
}

void ARObjectGenerator::Start() {
  Shared& s = shared();
  // A handle that went stale without DestroyObject (the object freed with its scene) counts as none.
  if (!s.mIsInit || !s.mNode) StaticInitialize();

  const auto& children = gameObject().children();
  mRenderer = Ref<Renderer>(children.empty() ? nullptr : children.front()->GetComponent<Renderer>());
  if (!mRenderer) Log::Warning(Cat(Engine::Describe(this), ": the first child has no renderer; the picture is never seen"));

  // Looked up at each Start, even when the AR object is reused, because the shared handles may
  // still point into an earlier scene.
  SceneObject* onScreen = engine().FindObject(kOnScreenNodeName);
  s.mOnScreenNode = Ref<SceneObject>(onScreen);
  s.mOnScreenSubNode = Ref<SceneObject>(onScreen != nullptr && !onScreen->children().empty() ? onScreen->children().front() : nullptr);
  if (SceneObject* sub = s.mOnScreenSubNode.Get()) sub->transform().SetLocalPosition({0, 0, 0});
  else Log::Warning(Cat(Engine::Describe(this), ": no \"", kOnScreenNodeName, "\" with a child; the object stays on the picture"));

  OnTrackerVisibilityChanged(true);
  if (auto* manager = engine().FindObjectOfType<MainSceneManager>())
    if (SceneObject* border = manager->uiCameraBorder.Get()) border->SetActive(false);
}

// The new object is made a child of this tracker at its origin, so it begins on the picture and
// mIsAR must start as true. Without a template mIsInit is not raised here.
void ARObjectGenerator::StaticInitialize() {
  Shared& s = shared();
  const SceneObject* prefab = arObjectPrefab.Get();
  if (prefab == nullptr) {
    Log::Warning(Cat(Engine::Describe(this), ": no AR object template; nothing to place"));
    return;
  }
  SceneObject* node = engine().Instantiate(*prefab, &gameObject());
  node->SetActive(true);
  node->transform().SetLocalPosition({0, 0, 0});
  s.mNode = Ref<SceneObject>(node);
  s.mController = Ref<ARObjectController>(node->GetComponentInChildren<ARObjectController>(true));
  s.mIsAR = true;
  s.mIsInit = true;
}

// A missing renderer counts as a marker out of view, so Update then never gets past its first
// check.
bool ARObjectGenerator::MarkerVisible() const {
  const Renderer* r = mRenderer.Get();
  return r != nullptr && r->isVisible();
}

// Stops a running glide first, so that two sequences never pull the object towards different
// homes.
void ARObjectGenerator::StartGlide(Sequence glide) {
  StopAllSequences();
  // Set first: a glide that has nothing to do ends inside StartSequence and clears it.
  mIsTranslate = true;
  StartSequence(std::move(glide));
}

void ARObjectGenerator::Update() {
  Shared& s = shared();
  // Until the marker has been seen once, its absence does not mean it was lost, so the object is
  // not sent to the screen. The frame of the first sight only sets the flag.
  if (!mIsFirstAppear) {
    if (MarkerVisible()) mIsFirstAppear = true;
    return;
  }
  // mIsAR was flipped when the glide began, so it already names the destination. Once the glide
  // ends, the checks below compare that destination with the marker again.
  if (mIsTranslate || !s.mIsInit) return;
  if (isFrontCamera) {
    if (s.mIsAR) {
      s.mIsAR = false;
      StartGlide(ToggleOnScreen());
      // A glide that ended inside StartGlide has cleared mIsTranslate, and dragging can then begin
      // in this same frame.
      if (mIsTranslate) return;
    }
    ARImageDrag();
    return;
  }
  if (s.mIsAR) {
    if (MarkerVisible()) return;
    // Flipped before the glide so that the loss is handled and reported once, not again on each
    // frame the marker stays away.
    s.mIsAR = false;
    StartGlide(ToggleOnScreen());
    OnTrackerVisibilityChanged(false);
    return;
  }
  if (!MarkerVisible()) {
    ARImageDrag();
    return;
  }
  s.mIsAR = true;
  StartGlide(ToggleAR());
  if (ARObjectController* controller = s.mController.Get()) controller->StartAnim();
  // Clears the offset left by dragging, so the next trip to the screen ends at the centre of the
  // on-screen node.
  if (SceneObject* sub = s.mOnScreenSubNode.Get()) sub->transform().SetLocalPosition({0, 0, 0});
  OnTrackerVisibilityChanged(true);
}

// Each frame covers a fifth of the distance still left, so the object slows as it nears its home.
// From a distance of 1 to a home that stands still it takes 18 steps to come within 0.02, since
// 0.8 to the power 18 is about 0.018. Both handles are fetched again after each wait because the
// objects may be gone by then; in that case the loop ends and mIsTranslate is still cleared.
Sequence ARObjectGenerator::ToggleOnScreen() {
  while (true) {
    SceneObject* node = shared().mNode.Get();
    SceneObject* sub = shared().mOnScreenSubNode.Get();
    if (node == nullptr || sub == nullptr) break;
    Transform& t = node->transform();
    const Transform& home = sub->transform();
    if (Distance(t.position(), home.position()) <= kArrivedDistance) {
      // The orientation is read before the rotation is set from it. Zeroing the local position
      // after the change of parent removes the last 0.02 of distance.
      TakeOrientation();
      t.SetParent(&sub->transform(), true);
      t.SetLocalPosition({0, 0, 0});
      t.SetLocalRotation(GetRotationByOrientation());
      break;
    }
    t.SetPosition(LerpUnclamped(t.position(), home.position(), kMoveShare));
    t.SetRotation(Slerp(t.rotation(), home.rotation(), kTurnShare));
    t.SetLocalScale(LerpUnclamped(t.localScale(), Vector3{kOnScreenScale, kOnScreenScale, kOnScreenScale}, kScaleShare));
    co_await end_of_frame();
  }
  mIsTranslate = false;
}

// The way back works like ToggleOnScreen but aims at this tracker, whose transform is read again
// on each step, so a picture that moves meanwhile is followed. The object ends unrotated relative
// to the tracker, and its scale heads for 1.
Sequence ARObjectGenerator::ToggleAR() {
  while (true) {
    SceneObject* node = shared().mNode.Get();
    if (node == nullptr) break;
    Transform& t = node->transform();
    const Transform& home = transform();
    if (Distance(t.position(), home.position()) <= kArrivedDistance) {
      t.SetParent(&transform(), true);
      t.SetLocalPosition({0, 0, 0});
      t.SetLocalRotation(Quaternion::Identity());
      break;
    }
    t.SetPosition(LerpUnclamped(t.position(), home.position(), kMoveShare));
    t.SetRotation(Slerp(t.rotation(), home.rotation(), kTurnShare));
    t.SetLocalScale(LerpUnclamped(t.localScale(), Vector3{1, 1, 1}, kScaleShare));
    co_await end_of_frame();
  }
  mIsTranslate = false;
}

void ARObjectGenerator::TakeOrientation() {
  const int now = DeviceOrientationNumber();
  if (now != mOrientation) mOrientation = now;
}

void ARObjectGenerator::ARImageDrag() {
  Shared& s = shared();
  SceneObject* node = s.mNode.Get();
  if (node == nullptr) return;
  // Done before the touch checks, so the object turns with the device even when no finger is down.
  TakeOrientation();
  node->transform().SetLocalRotation(GetRotationByOrientation());

  const TouchScreen& touches = TouchScreen::Current();
  const int count = touches.touchCount();
  if (count == 0) return;
  const Camera* camera = Camera::main();
  if (camera == nullptr) return;
  const Touch first = touches.GetTouch(0);
  const Ray ray = camera->ScreenPointToRay({first.position.x, first.position.y, 0});
  // Both gestures need the first finger on the object. Hits on other colliders are passed over, so
  // something in front of the object does not block the drag.
  for (const RaycastHit& hit : Physics::RaycastAll(ray, kDragRayLength)) {
    const SceneObject* hitObject = hit.object();
    if (hitObject == nullptr || hitObject->GetComponent<ARObjectController>() == nullptr) continue;
    if (count == 1) {
      const Device& device = Device::Current();
      // Moves the on-screen child node and not the object itself, which hangs under it at local
      // zero. The offset comes from the finger's position, not from its movement.
      if (SceneObject* sub = s.mOnScreenSubNode.Get())
        sub->transform().SetLocalPosition(DragOffset(first.position, device.screenWidth(), device.screenHeight(), mOrientation));
    } else if (count == 2) {
      const Touch second = touches.GetTouch(1);
      const float now = Distance(first.position, second.position);
      // Taking away each finger's last movement gives the distance one step earlier. Fingers that
      // go from 200 to 250 apart add 50 * 0.004 = 0.2, so a scale of 3 becomes 3.2.
      const float before = Distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
      const float scale =
          std::clamp(node->transform().localScale().x + (now - before) * kPinchSpeed, kMinPinchScale, kMaxPinchScale);
      node->transform().SetLocalScale({scale, scale, scale});
    }
    // One object is moved once, however many of its colliders the ray meets.
    return;
  }
}

// Goes by mIsAR and not by the end of the glide, so the controller changes over as soon as a trip
// begins.
void ARObjectGenerator::LateUpdate() {
  Shared& s = shared();
  if (!s.mIsInit) return;
  ARObjectController* controller = s.mController.Get();
  if (controller == nullptr) return;
  if (s.mIsAR) controller->ResumeCamera();
  else controller->LootAtCamera(mOrientation);
}

}  // namespace lotus
