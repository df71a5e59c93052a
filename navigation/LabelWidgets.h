#pragma once
// The few canvas operations a label performs, in one place: the label code reads the same whatever
// the toolkit's own names are.
#include <memory>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/media/Picture.h"

namespace lotus {

class Text;
class RawImage;
class CanvasGroup;

void SetLabelText(const Ref<Text>& text, const std::string& value);
std::string LabelText(const Ref<Text>& text);
void SetGroupAlpha(const Ref<CanvasGroup>& group, float alpha);
float GroupAlpha(const Ref<CanvasGroup>& group);
bool HasImage(const Ref<RawImage>& image);
std::shared_ptr<const Picture> ImageTexture(const Ref<RawImage>& image);
void SetImageTexture(const Ref<RawImage>& image, std::shared_ptr<const Picture> texture);
// The same, and the image is drawn only while it has a picture: a raw image without one paints a
// plain white box over whatever it stands in front of.
void ShowImageTexture(const Ref<RawImage>& image, std::shared_ptr<const Picture> texture);

}  // namespace lotus
