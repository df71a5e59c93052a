#pragma once
// A ring of the catch game: its mesh is generated when it first starts; it is thrown from below the
// camera by the physics body's forces and gravity, and the first lotus its trigger touches in a throw is
// caught: ring and lotus rise together and the manager books the catch. Missed rings that fall below
// kFallenHeight go back to the pool.
#include "platform/engine/Engine.h"
#include "platform/tween/TweenSequence.h"

namespace lotus {

class Animator;
class CatchSceneManager;
class Collider;
class Rigidbody;

class Torus : public Behaviour<Torus> {
 public:
  static constexpr float kFallenHeight = -10;

  float segmentRadius = 10;
  float tubeRadius = 2;
  int numSegments = 32;
  int numTubes = 12;

  void RefreshTorus();
  void Reset();
  void SetUpforUI();
  void SetUpforThrow();
  // The directed catch: flies from the scene's centre to the lotus and catches it.
  void Catch(SceneObject& lotus);

  Rigidbody* rigidBody() const { return _rigidBody.Get(); }
  bool isThrowing() const { return _isThrowing; }
  bool isCatching() const { return _isCatching; }
  SceneObject* lotus() const { return _lotus.Get(); }

  void Awake() override;
  void Start() override { RefreshTorus(); }
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void Hold(SceneObject& lotus);
  void RiseWith(TweenSequence& sequence, float at, SceneObject& lotus);
  void FinishCatching();
  CatchSceneManager* Manager() const;

  Ref<SceneObject> _lotus;
  TweenSequence _catchSeq;
  Ref<Animator> _animator;
  Ref<Rigidbody> _rigidBody;
  bool _isCatching = false;
  bool _isThrowing = false;
};

}  // namespace lotus
