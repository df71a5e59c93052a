/*
 * Draws a lotus's place, bob and turn at random in Reset and runs the motion as two endless tween
 * sequences. Bob and turn are separate so that a catch can end one and leave the other running.
 * StartFloating reads what Reset has drawn, so the motion starts only through Reset.
 */
#include "games/catch/LotusController.h"

#include <cmath>

#include "platform/tween/Tweens.h"

namespace lotus {

// Keeps the lotus off the centre on every axis: -0.2 becomes -0.7, while 0.8 stays as drawn.
float LotusController::AwayFromCentre(float draw) {
  if (draw > -kInner && draw < 0) return draw - kInner;
  if (draw >= 0 && draw < kInner) return draw + kInner;
  return draw;
}

void LotusController::KillMotion() {
  _floatSeq.Kill();
  _rotateSeq.Kill();
}

void LotusController::Reset() {
  _isCaught = false;
  Transform& t = transform();
  t.SetLocalScale({kScale, kScale, kScale});
  t.SetLocalRotation(Quaternion::Identity());
  KillMotion();
  const float x = AwayFromCentre(RandomRange(-kOuter, kOuter));
  const float y = AwayFromCentre(RandomRange(-kOuter, kOuter));
  const float z = AwayFromCentre(RandomRange(-kOuter, kOuter));
  t.SetLocalPosition({x, y, z});
  _endPosY = y;
  _floatY = RandomRange(-0.5f, 0.5f);
  _time = RandomRange(2.0f, 4.0f);
  _rotateTime = RandomRange(2.0f, 4.0f);
  baseYaw_ = 0;
  StartFloating();
}

void LotusController::StartFloating() {
  SceneObject& self = gameObject();
  const Vector3 at = transform().localPosition();
  _floatSeq = Tweens::Sequence(*this);
  // With _endPosY 0.8, _floatY -0.3 and _time 2.5 it sinks to 0.5 and is back at 0.8 after 5 s, so
  // the loop closes without a jump.
  _floatSeq.Append(Tweens::LocalMove(self, {at.x, _endPosY + _floatY, at.z}, _time).SetEase(Ease::Linear))
      .Append(Tweens::LocalMove(self, {at.x, _endPosY, at.z}, _time).SetEase(Ease::Linear))
      .SetLoops(-1);
  // The half turn is a turn by 180 from where the last one ended, so the lotus spins on without a jump.
  const Ref<LotusController> me(this);
  auto setTurn = [me](float degrees) {
    if (LotusController* l = me.Get()) l->transform().SetLocalEulerAngles({0, l->baseYaw_ + degrees, 0});
  };
  _rotateSeq = Tweens::Sequence(*this);
  _rotateSeq.Insert(0, Tweens::To(*this, [] { return 0.0f; }, setTurn, 180, _rotateTime).SetEase(Ease::Linear))
      .InsertCallback(_rotateTime, [me] {
        if (LotusController* l = me.Get()) l->baseYaw_ = std::fmod(l->baseYaw_ + 180, 360.0f);
      })
      .SetLoops(-1);
}

void LotusController::StopFloat() { _floatSeq.Kill(); }

// Ends only the bob, whose tweens would otherwise compete with the ring's rise for the position.
void LotusController::BeingCaught() {
  _isCaught = true;
  _floatSeq.Kill();
}

void LotusController::OnDisable() { KillMotion(); }

void LotusController::DeclareOperations(OperationTable& ops) {
  ops.Add("Reset", &LotusController::Reset);
  ops.Add("StopFloat", &LotusController::StopFloat);
  ops.Add("BeingCaught", &LotusController::BeingCaught);
}

}  // namespace lotus
