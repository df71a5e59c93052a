/*
 * Sets up one part, turns it while play is on and plays its collection. SetUp has to run first,
 * because it finds the model and the effect that Selected uses and draws the spin that Update
 * applies. SetState then opens or closes Update.
 */
#include "games/parts/PartController.h"

#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace lotus {

std::string PartController::PartsName(int value) {
  // Kinds count from 0 but names from 1: 0 gives "Part1", 5 gives "Part6", and 6 gives plain "6".
  if (value >= 0 && value < kPartKinds) return "Part" + std::to_string(value + 1);
  return std::to_string(value);
}

namespace {
Vector3 UnitDraws() {
  const float x = RandomRange(0.0f, 1.0f);
  const float y = RandomRange(0.0f, 1.0f);
  const float z = RandomRange(0.0f, 1.0f);
  return {x, y, z};
}
}  // namespace

void PartController::SetUp() {
  SceneObject& self = gameObject();
  _objT = Ref<SceneObject>(self.children().empty() ? nullptr : self.children().front());
  selfRotateSpeed = RandomRange(MIN_SELF_ROTATE_SPEED, MAX_SELF_ROTATE_SPEED);
  rotateSpeed = RandomRange(MIN_ROTATE_SPEED, MAX_ROTATE_SPEED);
  if (RandomRange(0, 2) == 0) rotateSpeed = -rotateSpeed;
  pc = Ref<ParticleController>(self.GetComponentInChildren<ParticleController>(true));
  rotateAngleA = UnitDraws();
  rotateAngleB = UnitDraws();
  const Vector3 spread = UnitDraws();
  // Each angle falls between 0 and 360 degrees, so copies of one template start in different
  // directions around the viewer.
  transform().SetLocalEulerAngles(spread * 360.0f);
  if (SceneObject* model = _objT.Get()) model->transform().SetLocalEulerAngles({0, 180, 0});
}

void PartController::Selected() {
  if (ParticleController* effect = pc.Get()) effect->SetParticleActive(true);
  isSelected = true;
  SceneObject* model = _objT.Get();
  if (model == nullptr) return;
  for (Collider* collider : model->GetComponentsInChildren<Collider>(true)) collider->SetEnabled(false);
  Tweens::Sequence(*this)
      .Append(Tweens::Scale(*model, Vector3{1.2f, 0.8f, 0.8f}, 0.2f))
      .Append(Tweens::Scale(*model, Vector3{0.8f, 1.2f, 1.2f}, 0.2f))
      .Append(Tweens::Scale(*model, Vector3{0, 0, 0}, 0.3f));
}

void PartController::Update() {
  if (!isPlay) return;
  // Each axis factor is at most 1 and the speed at most 20, so no axis turns faster than 20
  // degrees per second at any frame rate.
  transform().Rotate(rotateAngleA * (Time::deltaTime() * selfRotateSpeed));
}

}  // namespace lotus
