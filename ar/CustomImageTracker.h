#pragma once
// The picture detector for phones without the AR session: every half second it compares the share of
// red, yellow and dark pixels in the middle of the view (TextureCapture's copy, taken as a pass starts) with those of
// the printed picture, and each time the picture comes into view it anchors an object 0.4 m along the
// ray through the centre of the view, facing the camera. It does not find where in the frame the
// picture is, only whether it is in view.
#include <memory>

#include "ar/ColorShareDetection.h"
#include "ar/TextureCapture.h"
#include "platform/engine/Engine.h"
#include "platform/media/Picture.h"

namespace lotus {

class CustomImageTracker : public Behaviour<CustomImageTracker> {
 public:
  static constexpr double kPassInterval = 0.5;
  // A pass yields to the frame loop after this many samples, so it never holds a frame for a whole image.
  static constexpr std::size_t kSamplesPerFrame = 5000;
  static constexpr float kAnchorDistance = 0.4f;

  Ref<SceneObject> prefabToGenerate;
  std::shared_ptr<const Picture> referenceImage;

  bool mUseCustomTracker = false;
  bool mDetected = false;
  Ref<TextureCapture> mTextureCapture;
  float r_ratio = 0;
  float y_ratio = 0;
  float b_ratio = 0;
  Ref<SceneObject> mTracker;

  void Start() override;

 private:
  Sequence DetectionLoop();
  Sequence DetectionPass();
  void Decide(const ColorCounts& counts);
  void Anchor();
};

}  // namespace lotus
