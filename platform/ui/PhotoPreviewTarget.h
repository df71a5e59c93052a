#pragma once
// Where a scene shows a photo as soon as it is taken: its preview image. The preview keeps its width
// and takes the photo's aspect ratio as its height; the UI's raw image implements this. Photo capture
// uses it only during the call that takes the photo, never keeps it.
#include <memory>

#include "platform/core/Vector.h"
#include "platform/media/Picture.h"

namespace lotus {

class PhotoPreviewTarget {
 public:
  // The preview's current size, in its canvas units.
  virtual Vector2 previewSize() const = 0;
  virtual void ShowPhoto(std::shared_ptr<const Picture> photo, Vector2 size) = 0;

 protected:
  ~PhotoPreviewTarget() = default;
};

}  // namespace lotus
