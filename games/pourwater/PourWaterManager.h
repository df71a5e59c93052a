#pragma once
// The pour-water ritual's 3D set and its steps after the tutorial: the chant (the microphone must find
// at least 6 loud half-seconds among the last 24 at the first check after 9 s of holding; otherwise the
// 9 s start again and the old verdicts go on counting), the tilt of the phone, and the pour that fills
// the bottle until a light shines from it.
//
// It sits on the set's root, next to the set's animation controller, whose full-bottle animation calls
// EndStep5_1 when it ends. Its children: "Bottle" (with "BottleWater", the water mesh whose material
// clips at "_Clip", "ColliderB", the water surface, and "BuddhaLight"), "PourWater" (the stream) and
// "PourWaterSplashes".
#include <deque>
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace lotus {

class PourWaterUIManager;
class MicrophoneController;
class RotateController;

class PourWaterManager : public Behaviour<PourWaterManager> {
 public:
  static constexpr float kCheckAfterSeconds = 9.0f;
  static constexpr int kLoudVerdictsNeeded = 6;
  static constexpr float kVerdictSeconds = 0.5f;
  static constexpr int kVerdicts = 24;
  static constexpr float kMaskStillSeconds = 3.0f;
  static constexpr float kMaskCycleSeconds = 2.0f;
  static constexpr float kFillPerSecond = 0.15f;
  static constexpr float kSplashSize = 0.3f;

  // The running manager: the registered one while it lives, else the scene's found by type.
  static PourWaterManager* instance();
  static Ref<PourWaterManager>& _instance();

  Ref<SceneObject> transform_Bottle;
  Ref<SceneObject> transform_BottleWater;
  Ref<SceneObject> transform_PourWater;
  Ref<SceneObject> transform_PourWaterSplashes;
  Ref<SceneObject> transform_Collider;
  Ref<SceneObject> transform_BuddhaLight;
  Ref<MeshRenderer> meshRenderer_bottleWater;
  std::shared_ptr<Material> material_bottleWater;
  Ref<ParticleSystem> particle_PourWater;
  Ref<ParticleSystem> particle_PourWaterSplashes;
  Ref<ParticleSystem> particle_BuddhaLight;

  float level = 0;
  float timer1 = 0;
  float timer2 = 0;
  std::deque<bool> tempbuffer = std::deque<bool>(kVerdicts, false);  // oldest first
  bool isRecording = false;
  bool isGetGyro = false;
  bool isPlayAnim = false;

  Ref<Animator> mAnimator;
  Ref<PourWaterUIManager> uiManager;
  Ref<MicrophoneController> micController;
  Ref<RotateController> rotateController;

  void Start() override;
  void Update() override;

  void StartRecording();
  void StopRecording();
  void StartGetGyro();
  void EndStep5_1();
  void AddLiquid(float l);

  int loudVerdicts() const;
  // The chant mask's level for a time into the recording: still for the first 3 s, then a 2 s sweep
  // that starts again for as long as the recording goes on.
  static float MaskLevel(float seconds);

  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void FindParts();
  void UpdateChant(float dt);
  void AcceptChant();
  void UpdatePour(float dt);
  void FollowWaterSurface();
  void SetSplashSize(float size);
  void SetMask(float maskLevel);
};

}  // namespace lotus
