/*
 * Lays out a panel and its picture for the phone's orientation and lets fingers move and resize
 * the panel. Start measures the proportions of both, and no layout runs before that. Update
 * watches for a turn of the phone and calls ChangeOrientation, which places the panel and then has
 * SetRTByPanelSize fit the picture to it. Drag feeds the touch record and passes one finger to
 * DragPanel and two to Pinch, which refits the picture as well.
 */
#include "tracked/Gesture.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace lotus {

namespace {

constexpr float kReferenceWidth = 640;
constexpr float kReferenceHeight = 1136;
constexpr float kPinchSpeed = 0.005f;

struct Layout {
  Vector2 position;
  Vector2 size;
  float imageDegrees;
};

// The picture's angle goes with the layout of the same orientation. Other values give no layout,
// and ChangeOrientation then leaves the panel where it is.
std::optional<Layout> LayoutFor(const Gesture::DefaultTransform& t, int orientation) {
  switch (orientation) {
    case 1: return Layout{t.Portrait_Position, t.Portrait_Size, 0};
    case 2: return Layout{t.PortraitUpsideDown_Position, t.PortraitUpsideDown_Size, 180};
    case 3: return Layout{t.LandscapeLeft_Position, t.LandscapeLeft_Size, 270};
    case 4: return Layout{t.LandscapeRight_Position, t.LandscapeRight_Size, 90};
    default: return std::nullopt;
  }
}

// Readings outside 1 to 4 are ignored by Update, so the last upright layout stays in place.
bool Upright(int orientation) { return orientation >= 1 && orientation <= 4; }

bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

RectTransform* Gesture::Panel() const { return panel_.Get(); }
RectTransform* Gesture::Image() const { return image_.Get(); }

void Gesture::Start() {
  RectTransform* panel = gameObject().GetComponent<RectTransform>();
  if (panel == nullptr || gameObject().children().empty() ||
      gameObject().children().front()->GetComponent<RectTransform>() == nullptr) {
    Log::Warning(Cat("gesture: ", Engine::Describe(this), " needs a rect with a rect as its first child; it stays still"));
    return;
  }
  RectTransform* image = gameObject().children().front()->GetComponent<RectTransform>();
  const Vector2 panelSize = panel->sizeDelta();
  const Vector2 imageSize = image->sizeDelta();
  // Written as "not greater than zero" so that a NaN size is refused too. The ratios below divide
  // by these heights.
  if (!(panelSize.y > 0) || !(imageSize.y > 0) || !(panelSize.x > 0) || !(imageSize.x > 0)) {
    Log::Warning(Cat("gesture: ", Engine::Describe(this), " has a panel or picture without size; it stays still"));
    return;
  }
  panel_ = Ref<RectTransform>(panel);
  image_ = Ref<RectTransform>(image);
  rtRatio_ = imageSize.x / imageSize.y;
  panelRatio_ = panelSize.x / panelSize.y;
  rtPanelRatio_ = imageSize.y / panelSize.y;
  rtHeight_ = imageSize.y;
  rtPanelDifferent_ = image->anchoredPosition();
  measured_ = true;

  const Device& device = Device::Current();
  const int w = device.screenWidth();
  const int h = device.screenHeight();
  // The width is fixed at 640 and the height follows the screen's shape: 1080 by 1920 gives 640 by
  // about 1138.
  screenSize_ = {kReferenceWidth, kReferenceWidth * h / w};
  currentOrientation = kPortrait;
  ChangeOrientation();

  const CanvasScaler* scaler = gameObject().GetComponentInParent<CanvasScaler>();
  // Whole-number division on purpose: "long" means at least twice as tall as wide.
  isLongScreen_ = scaler != nullptr && scaler->matchWidthOrHeight > 0.5f && h / w > 1;
  // Here the height is fixed instead. A 1000 by 2000 screen becomes 568 by 1136, where the line
  // above gave 640 by 1280.
  if (isLongScreen_) screenSize_ = {kReferenceHeight * w / h, kReferenceHeight};
}

// The layout is applied only when the orientation changes, so a panel the user has moved or
// resized is not put back on every frame.
void Gesture::Update() {
  if (!enable) return;
  const int now = static_cast<int>(Device::Current().orientation());
  if (!Upright(now) || now == currentOrientation) return;
  currentOrientation = now;
  ChangeOrientation();
}

void Gesture::ChangeOrientation() {
  if (!defaultTransform || !measured_ || Panel() == nullptr || Image() == nullptr) return;
  if (auto layout = LayoutFor(*defaultTransform, currentOrientation)) {
    Vector2 position = layout->position;
    // Layout positions are meant for a canvas 640 wide. On a long canvas 568 wide, an x of 320
    // becomes 284, still the middle.
    if (isLongScreen_) position.x *= screenSize_.x / kReferenceWidth;
    Panel()->SetAnchoredPosition(position);
    Panel()->SetSizeDelta(layout->size);
    Image()->transform().SetLocalRotation(Quaternion::Euler(0, 0, layout->imageDegrees));
  }
  SetRTByPanelSize();
}

// Scales the picture by the panel's longer side, so a layout turned on its side keeps the
// picture's size. With a 300 by 400 panel and a 150 by 200 picture at start, a panel of 600 by 800
// gives a picture of 300 by 400, and the starting offset is doubled too.
void Gesture::SetRTByPanelSize() {
  RectTransform* panel = Panel();
  RectTransform* image = Image();
  if (panel == nullptr || image == nullptr) return;
  const Vector2 size = panel->sizeDelta();
  const float b = std::max(size.x, size.y);
  image->SetSizeDelta({b * rtPanelRatio_ * rtRatio_, b * rtPanelRatio_});
  const Vector2 d = rtPanelDifferent_;
  Vector2 position = image->anchoredPosition();
  // Turns the starting offset by the same angle as the picture. At 270 degrees (x, y) becomes (y,
  // -x), and at 90 degrees it becomes (-y, x).
  switch (currentOrientation) {
    case 1: position = {d.x, d.y}; break;
    case 2: position = {-d.x, -d.y}; break;
    case 3: position = {d.y, -d.x}; break;
    case 4: position = {-d.y, d.x}; break;
    default: break;
  }
  image->SetAnchoredPosition(position * (b * rtPanelRatio_ / rtHeight_));
}

// Starts again from Portrait. If the phone is held another way, the next Update moves on to that
// layout, but only while the panel is enabled.
void Gesture::SetDefaultTransform(const DefaultTransform& layout) {
  defaultTransform = layout;
  currentOrientation = kPortrait;
  ChangeOrientation();
}

void Gesture::Enable() {
  enable = true;
  currentOrientation = kPortrait;
  ChangeOrientation();
}

void Gesture::Disable() {
  enable = false;
  currentOrientation = kPortrait;
  ChangeOrientation();
  // Must come after ChangeOrientation, which would otherwise put the starting offset back.
  if (RectTransform* image = Image()) image->SetAnchoredPosition({0, 0});
}

void Gesture::PointerDown(PointerEventData& data) { touchPoints_.Down(data.pointerId); }
void Gesture::PointerUp(PointerEventData& data) { touchPoints_.Up(data.pointerId); }

void Gesture::Drag(PointerEventData& data) {
  if (!Finite(data.position) || !Finite(data.delta)) {
    Log::Warning(Cat("gesture: a drag of pointer ", data.pointerId, " with a position that is not finite; ignored"));
    return;
  }
  // Stored even while the panel is disabled, so the touch record stays current.
  touchPoints_.Store(data.pointerId, data.position, data.delta);
  if (!enable || Panel() == nullptr) return;
  if (touchPoints_.count() == 1) DragPanel(data.delta);
  else if (touchPoints_.count() == 2 && !touchPoints_.IsFirst(data.pointerId)) Pinch();
}

// Converts the finger's movement to canvas units, then accepts or drops it for each axis
// separately, so a panel held at one edge can still slide along it. A step that would cross an
// edge is dropped whole: a panel 400 wide at x = 430 on a 640 canvas stays there when moved by 20,
// as 450 + 200 exceeds 640.
void Gesture::DragPanel(const Vector2& delta) {
  RectTransform& panel = *Panel();
  const Vector2 old = panel.anchoredPosition();
  const Vector2 moved = old + delta * (screenSize_.x / Device::Current().screenWidth());
  const Vector2 half = panel.sizeDelta() * 0.5f;
  Vector2 next = moved;
  if (!(moved.x - half.x >= 0 && moved.x + half.x <= screenSize_.x)) next.x = old.x;
  if (!(-moved.y - half.y >= 0 && half.y - moved.y <= screenSize_.y)) next.y = old.y;
  panel.SetAnchoredPosition(next);
}

// The position is the panel's centre, and y is negated because it runs negative downward from the
// top edge.
bool Gesture::FitsScreen(const Vector2& position, const Vector2& size) const {
  const Vector2 half = size * 0.5f;
  return position.x - half.x >= 0 && position.x + half.x <= screenSize_.x && -position.y - half.y >= 0 &&
         half.y - position.y <= screenSize_.y;
}

// The change in finger distance becomes a growth factor. On a screen 1080 wide, fingers 54 further
// apart give 54 * 640 / 1080 = 32 units and a factor of 1.16, so 300 by 400 grows to 348 by 464.
void Gesture::Pinch() {
  float now = 0, before = 0;
  if (!touchPoints_.PinchDistances(now, before)) return;
  RectTransform& panel = *Panel();
  const Vector2 old = panel.sizeDelta();
  Vector2 next = old * (1 + (now - before) * (kReferenceWidth / Device::Current().screenWidth()) * kPinchSpeed);
  // The centre stays put, so a size that would cross an edge is refused outright. Shrinking 160 by
  // 200 by a factor of 0.8 is refused too, since 128 + 160 = 288 is below 300.
  if (!FitsScreen(panel.anchoredPosition(), next) || next.x + next.y < kMinWidthPlusHeight) next = old;
  panel.SetSizeDelta(next);
  SetRTByPanelSize();
}

void Gesture::DeclareOperations(OperationTable& ops) {
  ops.Add("ChangeOrientation", &Gesture::ChangeOrientation);
  ops.Add("Enable", &Gesture::Enable);
  ops.Add("Disable", &Gesture::Disable);
}

}  // namespace lotus
