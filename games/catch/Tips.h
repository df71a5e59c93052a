#pragma once
// The swipe hint of the catch game: a ring with an arrow whose frames cycle once a second; it fades in
// and out as a whole.
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class Image;

class Tips : public Behaviour<Tips> {
 public:
  static constexpr float _animaionTime = 1;
  static constexpr float _slideTime = 0.3333f;

  std::vector<std::shared_ptr<const Picture>> arrowSprite;

  void SlideIn();
  void SlideOut();
  // The hint's opacity now (both images fade together).
  float alpha() const;
  int frameCount() const { return frameCount_; }

  void Awake() override;
  static void DeclareOperations(OperationTable& ops);

 private:
  void Fade(float to);
  void NextArrowFrame();

  Ref<Image> _arrowImage, _ringImage;
  int frameCount_ = 0;
};

}  // namespace lotus
