#pragma once
// A floating lotus lantern: placed at random around the centre of its layer, it bobs up and down and
// turns about its vertical axis until a ring catches it; then it stops bobbing and keeps turning
// while it rises with the ring.
#include "platform/engine/Engine.h"
#include "platform/tween/TweenSequence.h"

namespace lotus {

class LotusController : public Behaviour<LotusController> {
 public:
  // Each coordinate lies in [-kOuter, -kInner] or [kInner, kOuter) of the layer's local space.
  static constexpr float kInner = 0.5f;
  static constexpr float kOuter = 1.0f;
  static constexpr float kScale = 0.2f;

  void Reset();
  void StopFloat();
  void BeingCaught();
  bool isCaught() const { return _isCaught; }

  float endPosY() const { return _endPosY; }
  float floatY() const { return _floatY; }
  float bobSeconds() const { return _time; }
  float rotateSeconds() const { return _rotateTime; }

  // A lotus waiting in its pool neither bobs nor turns.
  void OnDisable() override;
  static void DeclareOperations(OperationTable& ops);

  // A draw in [-1, 1] moved out of (-0.5, 0.5): (-0.5, 0) down by 0.5, [0, 0.5) up by 0.5.
  static float AwayFromCentre(float draw);

 private:
  void StartFloating();
  void KillMotion();

  bool _isCaught = false;
  float _endPosY = 0;
  float _floatY = 0;
  float _time = 2;
  float _rotateTime = 2;
  float baseYaw_ = 0;  // the turn's starting yaw; each half turn moves it on by 180
  TweenSequence _floatSeq, _rotateSeq;
};

}  // namespace lotus
