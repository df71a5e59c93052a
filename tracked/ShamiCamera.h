#pragma once
// A one-time fix of a monk camera set up to clear only depth: it is made to clear to a solid colour
// once, in the first frame that finds it so, and left alone from then on. A camera that never clears
// only depth is never changed.
#include "platform/engine/Engine.h"

namespace lotus {

class Camera;

class ShamiCamera : public Behaviour<ShamiCamera> {
 public:
  Ref<Camera> _camera;
  bool _isSet = false;

  void Awake() override;
  void Update() override;
};

}  // namespace lotus
