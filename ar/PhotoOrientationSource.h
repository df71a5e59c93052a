#pragma once
// What turns photos upright: the orientation of the scene's gesture panel (1 Portrait,
// 2 PortraitUpsideDown, 3 LandscapeLeft, 4 LandscapeRight, others as the device enumeration has them).
// The panel's component implements this; photo capture finds it by type.
namespace lotus {

class PhotoOrientationSource {
 public:
  virtual int photoOrientation() const = 0;

 protected:
  ~PhotoOrientationSource() = default;
};

}  // namespace lotus
