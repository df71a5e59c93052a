#pragma once
// Small builders that several scenes' data share: canvases, rects, texts, images.
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class Button;
class Canvas;
class InputField;
class Text;
class RawImage;
class Image;
class RectTransform;

namespace scene {

// A screen-space canvas scaled from a reference resolution (match 0.5 between width and height).
SceneObject* OverlayCanvas(Engine& e, const std::string& name, Vector2 referenceResolution, int sortingOrder = 0);
// A rect under `parent`: anchors and pivot at the centre, that size, at that position.
RectTransform* Rect(SceneObject& object, Vector2 size, Vector2 position = {0, 0});
// A rect that fills its parent.
RectTransform* Stretch(SceneObject& object);
Text* AddText(Engine& e, SceneObject* parent, const std::string& name, const std::string& text, int fontSize,
              Vector2 size, Vector2 position, Color color = Color::White());
RawImage* AddRawImage(Engine& e, SceneObject* parent, const std::string& name, Vector2 size, Vector2 position,
                      std::shared_ptr<Picture> texture = nullptr);
Image* AddImage(Engine& e, SceneObject* parent, const std::string& name, Vector2 size, Vector2 position, Color color);

// A button with a coloured background and a centred label; `operation` of `target` runs on a click
// (nothing is bound for an empty operation name).
Button* AddButton(Engine& e, SceneObject* parent, const std::string& name, const std::string& label, Vector2 size,
                  Vector2 position, Color background, Component* target = nullptr, const std::string& operation = {});
// A one-line text entry with its text and placeholder.
InputField* AddInputField(Engine& e, SceneObject* parent, const std::string& name, const std::string& placeholder,
                          Vector2 size, Vector2 position);

// A round mask: white, opaque inside the circle, transparent outside, with a soft edge.
std::shared_ptr<Picture> RoundMask(int size);

}  // namespace scene
}  // namespace lotus
