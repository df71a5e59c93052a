/*
 * Works out how a canvas meets the screen: the mode in effect, the pixels it covers, the pixels
 * one canvas unit takes, and where the root Transform stands. LayOutRoot brings these together,
 * returning the root rect's size and, for screen-space canvases, writing the Transform. Sizes,
 * placement and the event camera follow effectiveMode rather than renderMode, so a canvas that
 * loses its camera turns into an overlay in all of them at once.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasRegistry.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

const char* ToString(RenderMode mode) {
  switch (mode) {
    case RenderMode::ScreenSpaceOverlay: return "ScreenSpaceOverlay";
    case RenderMode::ScreenSpaceCamera: return "ScreenSpaceCamera";
    case RenderMode::WorldSpace: return "WorldSpace";
  }
  // Reached only by a value outside the enum, such as one cast from a number.
  return "ScreenSpaceOverlay";
}

namespace {
bool Live(const Camera* c) { return c != nullptr && c->isActiveAndEnabled(); }
}  // namespace

void Canvas::Awake() {
  if (gameObject().GetComponent<RectTransform>() == nullptr) gameObject().AddComponent<RectTransform>();
  // A scaler already given through SetScaler is kept; the object is searched only when there is
  // none.
  if (scaler_.Get() == nullptr) SetScaler(gameObject().GetComponent<CanvasScaler>());
  CanvasRegistry::Current().Add(*this);
  EventSystem::Current();  // pointers reach canvases from the first one on
}

void Canvas::WarnOnce(const char* what, const std::string& line) const {
  // Slot 12, generation 3 and topic "scale" give the key 12.3.scale, so each canvas has its own
  // warning per topic.
  CanvasRegistry::Current().WarnOnce(Cat(slot(), '.', generation(), '.', what), line);
}

RectTransform* Canvas::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Canvas::SetScaler(CanvasScaler* scaler) { scaler_ = Ref<CanvasScaler>(scaler); }

float Canvas::scaleFactor() const {
  float factor = scaleFactor_;
  // A scaler that is disabled or being destroyed no longer counts, and the canvas returns to its
  // own factor.
  if (drivesRootLayout())
    if (const CanvasScaler* s = scaler_.Get(); s != nullptr && s->enabled() && !s->IsDestroying())
      factor = s->FactorFor(pixelSize());
  if (std::isfinite(factor) && factor > 0) return factor;
  WarnOnce("scale", Cat(Engine::Describe(this), ": scale factor ", factor, " is not positive and finite; 1 is used"));
  return 1;
}

void Canvas::SetScaleFactor(float factor) {
  // A refused value leaves the previous factor in force.
  if (!(std::isfinite(factor) && factor > 0)) {
    Log::Warning(Cat("scale factor ", factor, " refused on ", Engine::Describe(this), ": not positive and finite"));
    return;
  }
  scaleFactor_ = factor;
}

RenderMode Canvas::effectiveMode() const {
  if (renderMode != RenderMode::ScreenSpaceCamera) return renderMode;
  if (Live(worldCamera.Get())) return renderMode;
  WarnOnce("camera", Cat(Engine::Describe(this), " is ScreenSpaceCamera without a live camera; laid out as an overlay"));
  return RenderMode::ScreenSpaceOverlay;
}

bool Canvas::isRootCanvas() const {
  // Only the direct parent is looked at: a canvas below a plain object is a root even if another
  // canvas stands higher up.
  const SceneObject* parent = gameObject().parent();
  return parent == nullptr || parent->GetComponent<RectTransform>() == nullptr;
}

Camera* Canvas::eventCamera() const {
  switch (effectiveMode()) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return worldCamera.Get();
    case RenderMode::WorldSpace: break;
  }
  // A worldCamera that is set but not live is passed over for the main camera. The result can
  // still be null, so callers must check it.
  if (Camera* c = worldCamera.Get(); Live(c)) return c;
  Camera* main = CanvasRegistry::Current().MainCamera();
  if (main == nullptr)
    WarnOnce("world camera",
             Cat(Engine::Describe(this), " is WorldSpace and there is no camera to see it; it cannot be hit"));
  return main;
}

Device& Canvas::device() const {
  if (device_ == nullptr) device_ = &engine().Service<Device>();
  return *device_;
}

Vector2 Canvas::pixelSize() const {
  if (effectiveMode() == RenderMode::ScreenSpaceCamera) {
    // Not null here: effectiveMode gives ScreenSpaceCamera only after finding this camera live.
    const Camera* c = worldCamera.Get();
    return {static_cast<float>(c->pixelWidth()), static_cast<float>(c->pixelHeight())};
  }
  const Device& d = device();
  return {static_cast<float>(d.screenWidth()), static_cast<float>(d.screenHeight())};
}

Vector2 Canvas::LayOutRoot() const {
  const Vector2 pixels = pixelSize();
  const float factor = scaleFactor();
  if (!drivesRootLayout()) return pixels / factor;
  Transform& t = transform();
  // The overlay case, kept unless a camera takes over below: 1920 by 1080 pixels at factor 2 put
  // the root at (960, 540) with scale 2, and its rect is 960 by 540 units.
  Vector3 position{pixels.x * 0.5f, pixels.y * 0.5f, 0};
  Quaternion rotation = Quaternion::Identity();
  float scale = factor;
  if (effectiveMode() == RenderMode::ScreenSpaceCamera) {
    const Camera& c = *worldCamera.Get();
    const Transform& ct = c.transform();
    float distance = planeDistance;
    if (!(std::isfinite(distance) && distance > 0)) {
      WarnOnce("plane", Cat(Engine::Describe(this), ": planeDistance ", planeDistance,
                            " is not positive and finite; the camera's near plane is used"));
      distance = c.nearClipPlane;
    }
    // The camera's lens, not its field of view: under the AR camera's lens the canvas still fills
    // the view, centred on where the view's middle falls.
    const CameraLens lens = c.lens();
    // The lens extents are taken at distance 1 for a perspective camera and grow with the
    // distance; an orthographic view is equally high at any distance.
    const float reach = c.orthographic ? 1.0f : distance;
    const float viewHeight = 2 * reach * lens.halfHeight;
    position = ct.position() + ct.rotation() * Vector3{-lens.shiftX * lens.halfWidth * reach,
                                                       -lens.shiftY * lens.halfHeight * reach, distance};
    rotation = ct.rotation();
    // World units per canvas unit. A view 100 high, factor 2 and 1000 pixels give 0.2; the rect is
    // 500 units high, and 500 * 0.2 fills the 100. Zero pixels give scale 0 instead of a division
    // by zero.
    scale = pixels.y > 0 ? viewHeight * factor / pixels.y : 0;
  }
  t.SetPosition(position);
  t.SetRotation(rotation);
  // Under a scaled parent the local scale makes up for the parent's.
  const Transform* parent = t.parent();
  const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::One();
  // A wanted scale of 2 under a parent scaled by 4 gives 0.5. No local scale can make up for a
  // parent axis of 0, so that axis avoids the division and takes the wanted scale as it is.
  auto local = [scale](float p) { return p != 0 ? scale / p : scale; };
  t.SetLocalScale({local(parentScale.x), local(parentScale.y), local(parentScale.z)});
  return pixels / factor;
}

}  // namespace lotus
