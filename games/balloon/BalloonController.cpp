/*
 * Raises a balloon while its yaw swings about the direction away from the world's vertical axis,
 * and plays its pop once picked. SetUp readies it and reads its position, so place it first. Pop's
 * timer or the height limit in Update then hands it back to BalloonManager.
 */
#include "games/balloon/BalloonController.h"

#include <cmath>

#include "games/balloon/BalloonManager.h"
#include "platform/core/Mathf.h"
#include "platform/tween/Tweens.h"

namespace lotus {

void BalloonController::Awake() {
  if (!pc) pc = Ref<ParticleController>(gameObject().GetComponentInChildren<ParticleController>(true));
}

// Yaw counts from +z towards +x, hence x first: (1, 0, 1) gives 45 degrees.
float BalloonController::OutwardYaw(const Vector3& position) {
  if (position.x == 0.0f && position.z == 0.0f) return 0.0f;
  return std::atan2(position.x, position.z) * kRad2Deg;
}

void BalloonController::SetYaw(float degrees) {
  Vector3 euler = transform().localEulerAngles();
  euler.y = degrees;
  transform().SetLocalEulerAngles(euler);
}

void BalloonController::SetUp() {
  isfloating = true;
  floatSpeed = RandomRange(0.1f, 0.8f);
  isSelected = false;
  if (ParticleController* effect = pc.Get()) effect->SetParticleActive(false);
  SetYaw(OutwardYaw(transform().position()));
}

void BalloonController::Selected() {
  isSelected = true;
  // The steps last 0.7 s together; Pop has its own timer, so a shorter kPopSeconds would cut them
  // off.
  Tweens::Sequence(*this)
      .Append(Tweens::Scale(gameObject(), Vector3{1.2f, 0.8f, 0.8f}, 0.2f))
      .Append(Tweens::Scale(gameObject(), Vector3{0.8f, 1.2f, 1.2f}, 0.2f))
      .Append(Tweens::Scale(gameObject(), Vector3{0, 0, 0}, 0.3f));
  if (ParticleController* effect = pc.Get()) effect->SetParticleActive(true);
  StartSequence(Pop());
}

void BalloonController::CancelPop() { StopAllSequences(); }

Sequence BalloonController::Pop() {
  co_await seconds(kPopSeconds);
  if (BalloonManager* manager = BalloonManager::instance()) manager->RecycleBalloon(*this);
}

void BalloonController::Update() {
  if (!isPlay || !isfloating) return;
  const float dt = Time::deltaTime();
  Vector3 p = transform().position();
  p.y += floatSpeed * dt;
  transform().SetPosition(p);
  // Faster balloons swing faster: at speed 0.5 the phase gains 1 radian a second, one full swing
  // in about 6.3 s.
  floatingValue += 2.0f * floatSpeed * dt;
  SetYaw(OutwardYaw(p) + 50.0f * std::sin(floatingValue));
  if (p.y > kLeaveHeight)
    if (BalloonManager* manager = BalloonManager::instance()) manager->RecycleBalloon(*this);
}

}  // namespace lotus
