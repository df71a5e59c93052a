/*
 * Turns trigger contacts of the player's car into points or hits, and mirrors its picture to show
 * it running. A hit goes from OnTriggerEnter2D to OnHit, which stops the road through the manager,
 * blinks for a second and then starts the fever, during which contacts are ignored. Both blinks
 * share seq, so starting one ends the other.
 */
#include "games/runner/RunnerPlayerController.h"

#include "bridge/AudioManager.h"
#include "games/runner/RunnerManager.h"
#include "games/runner/RunnerObjectController.h"
#include "platform/physics/Collider2D.h"
#include "platform/tween/Tweens.h"

namespace lotus {

void RunnerPlayerController::Awake() {
  _image = Ref<Image>(gameObject().GetComponentInChildren<Image>(true));
  idleAnimator = Ref<Animator>(gameObject().GetComponentInChildren<Animator>(true));
}

void RunnerPlayerController::OnTriggerEnter2D(Collider2D& other) {
  // Pickups are ignored during the fever as well as obstacles.
  if (_isFever) return;
  RunnerObjectController* thing = other.gameObject().GetComponent<RunnerObjectController>();
  if (thing == nullptr) return;
  if (thing->isItem) {
    thing->OnGetItem();
    PlaySound(kItemSound);
  } else {
    StartSequence(OnHit(Ref<SceneObject>(&thing->gameObject())));
    PlaySound(kHitSound);
  }
}

SceneObject* RunnerPlayerController::HitAnchor(const SceneObject& other) const {
  const SceneObject* mine = gameObject().parent();
  const SceneObject* theirs = other.parent();
  const Vector3 car = mine != nullptr ? mine->transform().localPosition() : Vector3{};
  const Vector3 thing = theirs != nullptr ? theirs->transform().localPosition() : Vector3{};
  // Parents are compared, so for an obstacle this is its segment's height: a segment at 150 with
  // the car at 0 exceeds 100 and counts as a front hit. Otherwise the side is chosen by x.
  if (thing.y - car.y > kFrontMargin) return UpT.Get();
  return car.x > thing.x ? LeftT.Get() : RightT.Get();
}

Sequence RunnerPlayerController::OnHit(Ref<SceneObject> other) {
  if (RunnerManager* manager = RunnerManager::instance()) manager->Hit();
  if (SceneObject* anchor = other ? HitAnchor(*other) : nullptr)
    for (const Ref<ParticleController>& effect : hitPC)
      if (ParticleController* pc = effect.Get()) {
        // The same effects serve every hit, moved to whichever anchor fits.
        pc->gameObject().SetParent(anchor, false);
        pc->transform().SetLocalPosition({0, 0, 0});
        pc->SetParticleActive(true);
      }
  HitBlink();
  // As long as the manager's HIT_SECONDS, so the fever begins about when the road restarts.
  co_await seconds(1);
  FeverBlink();
}

void RunnerPlayerController::Tint(Color color) {
  if (Image* image = _image.Get()) image->color = color;
}

void RunnerPlayerController::HitBlink() {
  seq.Kill();
  seq = Tweens::Sequence(*this);
  // Six changes, at 0 to 1.0 s; the odd ones are white, so the last restores the picture.
  for (int i = 0; i <= 5; ++i)
    seq.InsertCallback(0.2f * static_cast<float>(i), [this, i] { Tint(i % 2 == 0 ? blinkColor : Color::White()); });
}

void RunnerPlayerController::FeverBlink() {
  seq.Kill();
  const Color faint{1, 1, 1, kFeverAlpha};
  // Only the callback at 1.8 s clears _isFever. Killing seq before then would leave the car
  // untouchable.
  seq = Tweens::Sequence(*this)
            .InsertCallback(0.0f, [this, faint] { _isFever = true; Tint(faint); })
            .InsertCallback(0.2f, [this] { Tint(Color::White()); })
            .InsertCallback(0.4f, [this, faint] { Tint(faint); })
            .InsertCallback(0.6f, [this] { Tint(Color::White()); })
            .InsertCallback(0.8f, [this, faint] { Tint(faint); })
            .InsertCallback(1.0f, [this] { Tint(Color::White()); })
            .InsertCallback(1.2f, [this, faint] { _isFever = true; Tint(faint); })
            .InsertCallback(1.4f, [this] { Tint(Color::White()); })
            .InsertCallback(1.6f, [this, faint] { Tint(faint); })
            .InsertCallback(1.8f, [this] { _isFever = false; Tint(Color::White()); });
}

void RunnerPlayerController::FixedUpdate() {
  const RunnerManager* manager = RunnerManager::instance();
  if (manager == nullptr || !manager->_isGameStart) return;
  if (Animator* idle = idleAnimator.Get()) idle->SetEnabled(false);
  // Five steps of 0.02 s add up to a hair under 0.1 in floats; without the allowance a full-speed car
  // would flip every sixth step instead of every fifth.
  if (runAnimationTime >= runAnimationInterval - kStepAllowance) {
    runAnimationTime = 0;
    Vector3 scale = transform().localScale();
    scale.x = -scale.x;
    transform().SetLocalScale(scale);
  }
  // At full speed five steps fill the 0.1 s interval; at Speed 0.5 it takes ten, and at 0 the
  // mirroring stops.
  runAnimationTime += static_cast<float>(Engine::kFixedDeltaTime) * manager->Speed;
}

void RunnerPlayerController::PlaySound(int clip) {
  if (AudioManager* sound = AudioManager::instance()) sound->PlayAudio(clip, 1);
}

}  // namespace lotus
