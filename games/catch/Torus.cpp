#include "games/catch/Torus.h"

#include <algorithm>

#include "games/catch/CatchSceneManager.h"
#include "games/catch/LotusController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TorusMesh.h"
#include "platform/tween/Tweens.h"

namespace lotus {

namespace {
constexpr float kRise = 2;
constexpr float kRiseAfter = 0.7f;
constexpr float kRiseSeconds = 1;
}  // namespace

void Torus::Awake() {
  _animator = Ref<Animator>(gameObject().GetComponent<Animator>());
  _rigidBody = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
}

CatchSceneManager* Torus::Manager() const { return engine().FindObjectOfType<CatchSceneManager>(); }

void Torus::RefreshTorus() {
  auto mesh = TorusMesh(segmentRadius, tubeRadius, numSegments, numTubes);
  // The renderer is unlit: the shading is put into the vertex colours, lit from above and the front.
  ShadeVertexColors(*mesh, TorusNormals(numSegments, numTubes), Vector3{0.3f, 0.8f, -0.5f}.Normalized(), 0.45f);
  if (auto* filter = gameObject().GetComponent<MeshFilter>()) filter->mesh = std::move(mesh);
}

void Torus::Reset() {
  _isCatching = false;
  _isThrowing = false;
  if (Rigidbody* body = _rigidBody.Get()) {
    body->velocity = Vector3::Zero();
    body->angularVelocity = Vector3::Zero();
    body->isKinematic = true;
    body->useGravity = true;
  }
  transform().SetRotation(Quaternion::Identity());
}

void Torus::SetUpforUI() {
  Reset();
  if (Camera* camera = Camera::main()) {
    const Transform& c = camera->transform();
    transform().SetPosition(Vector3{0, -0.25f, 0} + c.forward() * 0.5f);
  }
}

void Torus::SetUpforThrow() {
  if (Rigidbody* body = _rigidBody.Get()) body->isKinematic = false;
  Tweens::KillAll(gameObject());
  _isThrowing = true;
}

void Torus::Update() {
  if (!_isThrowing || transform().position().y >= kFallenHeight) return;
  _isThrowing = false;
  if (CatchSceneManager* m = Manager()) m->TorusToPool(gameObject());
  else gameObject().SetActive(false);
}

void Torus::OnTriggerEnter(Collider& other) {
  if (!_isThrowing) return;
  SceneObject& touched = other.gameObject();
  if (touched.name().find("Torus") != std::string::npos) return;
  Log::Info(Cat("Caught ", touched.name()));
  if (_isCatching) return;
  LotusController* lotus = touched.GetComponent<LotusController>();
  if (lotus == nullptr || lotus->isCaught()) return;
  _isCatching = true;
  Hold(touched);
  _catchSeq = Tweens::Sequence(*this);
  RiseWith(_catchSeq, kRiseAfter, touched);
  _catchSeq.InsertCallback(kRiseAfter + kRiseSeconds, [me = Ref<Torus>(this)] {
    if (Torus* t = me.Get()) t->FinishCatching();
  });
}

// The ring takes hold of the lotus: the lotus stops bobbing, the ring sits on it, still.
void Torus::Hold(SceneObject& lotus) {
  _lotus = Ref<SceneObject>(&lotus);
  if (auto* l = lotus.GetComponent<LotusController>()) l->BeingCaught();
  transform().SetPosition(lotus.transform().position());
  transform().SetRotation(Quaternion::Identity());
  if (Rigidbody* body = _rigidBody.Get()) body->isKinematic = true;
  if (Animator* a = _animator.Get()) a->SetBool("isCaught", true);
}

// Both rise by kRise from where they stand when the rise begins; neither moves before it.
void Torus::RiseWith(TweenSequence& sequence, float at, SceneObject& lotus) {
  sequence.Insert(at, Tweens::Move(gameObject(), transform().position() + Vector3{0, kRise, 0}, kRiseSeconds))
      .Insert(at, Tweens::Move(lotus, lotus.transform().position() + Vector3{0, kRise, 0}, kRiseSeconds));
}

void Torus::FinishCatching() {
  SceneObject* lotus = _lotus.Get();
  if (CatchSceneManager* m = Manager(); m != nullptr && lotus != nullptr) m->DoneCatching(gameObject(), *lotus);
  if (Animator* a = _animator.Get()) a->SetBool("isCaught", false);
}

void Torus::Catch(SceneObject& lotus) {
  _lotus = Ref<SceneObject>(&lotus);
  _catchSeq.Kill();
  // Held by the tweens alone: a free body would fall away between their steps.
  Reset();
  transform().SetPosition(Vector3::Zero());
  const Vector3 start = transform().position();
  const Vector3 flight = lotus.transform().position() - start + Vector3{0, 0.5f, 0};
  const Vector3 drop{0, -0.475f, 0};
  const float t = 0.2f * Distance(start, lotus.transform().position());
  // The flight and the drop are relative moves that overlap: each adds its share to where the ring
  // started, so the ring ends just above the lotus.
  const Ref<Torus> me(this);
  auto place = [me, start, flight, drop, t](float clock) {
    Torus* ring = me.Get();
    if (ring == nullptr) return;
    const float a = t > 0 ? std::clamp(clock / t, 0.0f, 1.0f) : 1.0f;
    const float b = t > 0 ? std::clamp((clock - 0.3f * t) / t, 0.0f, 1.0f) : 1.0f;
    ring->transform().SetPosition(start + flight * a + drop * b);
  };
  const Ref<SceneObject> target(&lotus);
  _catchSeq = Tweens::Sequence(*this);
  _catchSeq.Insert(0, Tweens::To(*this, [] { return 0.0f; }, place, 1.3f * t, 1.3f * t).SetEase(Ease::Linear))
      .InsertCallback(t, [me, target] {
        Torus* ring = me.Get();
        SceneObject* l = target.Get();
        if (ring == nullptr || l == nullptr) return;
        if (auto* c = l->GetComponent<LotusController>()) c->BeingCaught();
        if (Animator* a = ring->_animator.Get()) a->SetBool("isCaught", true);
      })
      .InsertCallback(t + kRiseAfter, [me, target] {
        Torus* ring = me.Get();
        SceneObject* l = target.Get();
        if (ring == nullptr || l == nullptr) return;
        // Started here, when the rise begins, so that both rise from where they stand then.
        Tweens::Move(ring->gameObject(), ring->transform().position() + Vector3{0, kRise, 0}, kRiseSeconds);
        Tweens::Move(*l, l->transform().position() + Vector3{0, kRise, 0}, kRiseSeconds);
      })
      .InsertCallback(t + kRiseAfter + kRiseSeconds, [me] {
        if (Torus* ring = me.Get()) ring->FinishCatching();
      });
}

}  // namespace lotus
