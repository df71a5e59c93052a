/*
 * Swaps the arrow's sprite on a repeating timer and fades ring and arrow by tweening their alpha.
 * Awake finds both images, makes them transparent and starts the timer, which runs whether or not
 * the hint is shown. An image that is missing is skipped.
 */
#include "games/catch/Tips.h"

#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace lotus {

void Tips::Awake() {
  SceneObject* ring = gameObject().FindChild("ImageRing");
  SceneObject* arrow = gameObject().FindChild("ImageRing/ImageArrow");
  _ringImage = Ref<Image>(ring == nullptr ? nullptr : ring->GetComponent<Image>());
  _arrowImage = Ref<Image>(arrow == nullptr ? nullptr : arrow->GetComponent<Image>());
  for (Image* image : {_ringImage.Get(), _arrowImage.Get()})
    if (image != nullptr) image->color.a = 0;
  // Four frames give 0.25 s each; an empty list would mean a division by zero.
  if (!arrowSprite.empty())
    InvokeRepeating([this] { NextArrowFrame(); }, 0, _animaionTime / static_cast<float>(arrowSprite.size()));
}

void Tips::NextArrowFrame() {
  if (arrowSprite.empty()) return;
  if (frameCount_ >= static_cast<int>(arrowSprite.size())) frameCount_ = 0;
  if (Image* arrow = _arrowImage.Get()) arrow->sprite = arrowSprite[static_cast<std::size_t>(frameCount_)];
  frameCount_ = (frameCount_ + 1) % static_cast<int>(arrowSprite.size());
}

float Tips::alpha() const {
  if (Image* ring = _ringImage.Get()) return ring->color.a;
  return 0;
}

void Tips::SlideIn() { Fade(1); }
void Tips::SlideOut() { Fade(0); }

// The game has no time scale of its own, so scene time is the fades' time either way.
void Tips::Fade(float to) {
  for (Image* image : {_ringImage.Get(), _arrowImage.Get()}) {
    if (image == nullptr) continue;
    // Ends a fade still running, so the new one starts from the alpha reached: SlideOut at 0.6
    // goes from 0.6 to 0.
    Tweens::KillAll(*image);
    const Ref<Image> target(image);
    Tweens::To(
        *image, [target] { return target ? target->color.a : 0.0f; },
        [target](float a) {
          if (Image* i = target.Get()) i->color.a = a;
        },
        to, _slideTime);
  }
}

void Tips::DeclareOperations(OperationTable& ops) {
  ops.Add("SlideIn", &Tips::SlideIn);
  ops.Add("SlideOut", &Tips::SlideOut);
}

}  // namespace lotus
