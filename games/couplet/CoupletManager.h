#pragma once
// The couplet reading after the tutorial: while the visitor holds both buttons and reads aloud, the
// microphone's verdicts are checked after 6 s of holding (at least 3 loud half-seconds among the last
// 24 are enough; otherwise the 6 s start again and the old verdicts go on counting). Once the reading
// is accepted the set plays "anim" and the monk, kept out of sight until then, comes back to exactly
// where he stood and plays "S3S3_1"; when his animation ends the gesture panel is handed over.
//
// It sits on the set's root next to the set's Animator. The root's Animators, in hierarchy order, are
// the set's own first and the monk's second; the monk is the child "Shami", with his ShamiController
// beside his Animator.
#include <deque>
#include <vector>

#include "games/pourwater/ChantVerdicts.h"
#include "platform/animation/Animator.h"
#include "platform/core/Vector.h"
#include "platform/engine/Engine.h"

namespace lotus {

class CoupletUIManager;
class MicrophoneController;
class ShamiController;

class CoupletManager : public Behaviour<CoupletManager> {
 public:
  static constexpr float kCheckAfterSeconds = 6.0f;
  static constexpr int kLoudVerdictsNeeded = 3;
  static constexpr float kMaskCycleSeconds = 1.0f;
  static constexpr int kVerdicts = chant::kVerdicts;
  // Far beyond the camera's far plane in every direction.
  static constexpr Vector3 kOutOfSight{1000, 1000, 1000};
  static constexpr const char* kShamiPath = "Shami";

  // The running manager: the registered one while it lives, else the scene's found by type.
  static CoupletManager* instance();
  static Ref<CoupletManager>& _instance();

  float timer1 = 0;
  float timer2 = 0;
  std::deque<bool> tempbuffer = std::deque<bool>(kVerdicts, false);  // oldest first
  bool isRecording = false;
  Ref<CoupletUIManager> uiManager;
  std::vector<Ref<Animator>> mAnimators;
  Ref<ShamiController> shamiController;
  Ref<MicrophoneController> micController;
  Vector3 pos_shami;

  void Start() override;
  void Update() override;

  void StartRecording();
  void StopRecording();
  void OnShamiAnimationFinished();

  int loudVerdicts() const;
  // The text mask's level for a time into the recording: still for the first 3 s, then a 1 s sweep
  // that starts again for as long as the recording goes on.
  static float MaskLevel(float seconds);
  // The monk: the child "Shami" (null when the set has none).
  SceneObject* shami() const { return shami_.Get(); }

  static void DeclareOperations(OperationTable& ops);
  static void DeclareFields(FieldTable& fields);

 private:
  void FindMonk();
  void UpdateReading(float dt);
  void AcceptReading();
  void SetMask(float maskLevel);
  void Trigger(std::size_t animator, const char* name);

  Ref<SceneObject> shami_;
};

}  // namespace lotus
