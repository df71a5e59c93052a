/*
 * Creates the basic pieces of a screen: canvases, rects, texts, images, buttons and input fields,
 * plus a round mask drawn pixel by pixel. The functions that add an element create a named object
 * under the given parent, size it through Rect, add the component and return it for further
 * tuning. Buttons and input fields are composites, with AddImage supplying the face and AddText
 * the writing as child objects. No state is kept between calls.
 */
#include "scenes/SceneParts.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace lotus::scene {

SceneObject* OverlayCanvas(Engine& e, const std::string& name, Vector2 referenceResolution, int sortingOrder) {
  SceneObject* o = e.CreateObject(name);
  o->AddComponent<RectTransform>();
  Canvas* canvas = o->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;
  CanvasScaler* scaler = o->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = referenceResolution;
  scaler->matchWidthOrHeight = 0.5f;
  return o;
}

// Reuses a RectTransform that is already there, so it can be called again to resize or move an
// object. It sets only size and position: on a rect that went through Stretch the anchors still
// span the parent.
RectTransform* Rect(SceneObject& object, Vector2 size, Vector2 position) {
  RectTransform* r = object.GetComponent<RectTransform>();
  if (r == nullptr) r = object.AddComponent<RectTransform>();
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(position);
  return r;
}

RectTransform* Stretch(SceneObject& object) {
  RectTransform* r = object.GetComponent<RectTransform>();
  if (r == nullptr) r = object.AddComponent<RectTransform>();
  r->SetAnchors({0, 0}, {1, 1});
  // With the anchors on the parent's corners, the size delta is added to the parent's own size, so
  // zero means exactly as large as the parent.
  r->SetSizeDelta({0, 0});
  r->SetAnchoredPosition({0, 0});
  return r;
}

Text* AddText(Engine& e, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
              Vector2 size, Vector2 position, Color color) {
  SceneObject* o = e.CreateObject(name, parent);
  Rect(*o, size, position);
  Text* t = o->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  // Text takes no pointer hits, so a label lying over a button's face leaves the click to the
  // face.
  t->raycastTarget = false;
  return t;
}

RawImage* AddRawImage(Engine& e, SceneObject* parent, const std::string& name, Vector2 size, Vector2 position,
                      std::shared_ptr<Picture> texture) {
  SceneObject* o = e.CreateObject(name, parent);
  Rect(*o, size, position);
  RawImage* r = o->AddComponent<RawImage>();
  r->texture = std::move(texture);
  r->raycastTarget = false;
  return r;
}

Image* AddImage(Engine& e, SceneObject* parent, const std::string& name, Vector2 size, Vector2 position, Color color) {
  SceneObject* o = e.CreateObject(name, parent);
  Rect(*o, size, position);
  Image* i = o->AddComponent<Image>();
  i->color = color;
  return i;
}

Button* AddButton(Engine& e, SceneObject* parent, const std::string& name, const std::string& label, Vector2 size,
                  Vector2 position, Color background, Component* target, const std::string& operation) {
  Image* face = AddImage(e, parent, name, size, position, background);
  Button* button = face->gameObject().AddComponent<Button>();
  if (!label.empty()) AddText(e, &face->gameObject(), "Label", label, 44, size, {0, 0});
  // Both a target and an operation name are needed; with either one absent the button is still
  // built, but a click calls nothing.
  if (target != nullptr && !operation.empty()) button->onClick.AddBinding(*target, operation);
  return button;
}

InputField* AddInputField(Engine& e, SceneObject* parent, const std::string& name, const std::string& placeholder,
                          Vector2 size, Vector2 position) {
  Image* face = AddImage(e, parent, name, size, position, Color{1, 1, 1, 0.92f});
  InputField* field = face->gameObject().AddComponent<InputField>();
  const Vector2 inner{size.x - 40, size.y};
  Text* text = AddText(e, &face->gameObject(), "Text", "", 44, inner, {0, 0}, Color{0.15f, 0.1f, 0.05f, 1});
  text->alignment = TextAnchor::MiddleLeft;
  Text* hint = AddText(e, &face->gameObject(), "Placeholder", placeholder, 44, inner, {0, 0}, Color{0.5f, 0.45f, 0.4f, 1});
  hint->alignment = TextAnchor::MiddleLeft;
  field->textComponent = Ref<Text>(text);
  field->placeholder = Ref<Graphic>(hint);
  return field;
}

std::shared_ptr<Picture> RoundMask(int size) {
  auto mask = std::make_shared<Picture>(size, size, Color32{255, 255, 255, 0});
  // The centre is measured between pixel centres, hence size - 1. For size 4, c is 1.5 and r is 2:
  // the corner pixel lies 2.12 away and stays transparent, while pixel (1, 0) lies 1.58 away and
  // gets alpha 0.42, stored as 107.
  const float c = (static_cast<float>(size) - 1) / 2, r = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c);
      const float a = std::clamp(r - d, 0.0f, 1.0f);
      mask->at(x, y).a = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
    }
  return mask;
}

}  // namespace lotus::scene
