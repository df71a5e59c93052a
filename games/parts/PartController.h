#pragma once
// One part of the parts game: a copy of a part template whose root sits at the viewer and whose first
// child, the visible model, stands out from it, so that the root's spin carries the model around the
// viewer. A tap collects it: the burst effect, then the model shrinks to nothing and stays so.
#include <string>

#include "bridge/ParticleController.h"
#include "platform/engine/Engine.h"

namespace lotus {

class PartController : public Behaviour<PartController> {
 public:
  enum class Parts : std::int32_t { Part1 = 0, Part2 = 1, Part3 = 2, Part4 = 3, Part5 = 4, Part6 = 5 };
  static constexpr int kPartKinds = 6;
  // "Part1" ... "Part6"; a value outside the list reads as its number, as an enumeration's text does.
  static std::string PartsName(int value);

  static constexpr float MIN_SELF_ROTATE_SPEED = 10;
  static constexpr float MAX_SELF_ROTATE_SPEED = 20;
  static constexpr float MIN_ROTATE_SPEED = 20;
  static constexpr float MAX_ROTATE_SPEED = 25;

  float selfRotateSpeed = 0;
  float rotateSpeed = 0;
  Parts parts = Parts::Part1;
  bool isSelected = false;
  Ref<ParticleController> pc;
  Ref<SceneObject> _objT;
  Vector3 rotateAngleA;
  Vector3 rotateAngleB;
  bool isPlay = false;

  void SetUp();
  // The burst and the shrink. The model stops taking taps at once: a collected part is never
  // collected again, and a tap goes through it to what is behind.
  void Selected();
  void SetState(bool _isPlay) { isPlay = _isPlay; }

  void Update() override;
};

}  // namespace lotus
