/*
 * Takes the couplet reading from the held buttons to the opened panel. Start looks up the
 * interface, the microphone and the Animators; while isRecording is set, Update passes each
 * frame's time to chant::StepReading together with the two timers and the verdicts. An accepted
 * reading stops the recording and starts the animations, and the end of the monk's animation leads
 * to the interface's last reading step. Control runs both ways: the interface starts and stops the
 * recording, and this class calls the interface's steps.
 */
#include "games/couplet/CoupletManager.h"

#include "bridge/HostEvents.h"
#include "games/couplet/CoupletUIManager.h"
#include "games/pourwater/MicrophoneController.h"
#include "platform/core/Log.h"
#include "tracked/ShamiController.h"

namespace lotus {

namespace {

struct Statics {
  Ref<CoupletManager> registered;
};

}  // namespace

Ref<CoupletManager>& CoupletManager::_instance() { return Engine::Current().Service<Statics>().registered; }

CoupletManager* CoupletManager::instance() {
  if (CoupletManager* registered = _instance().Get()) return registered;
  return Engine::Current().FindObjectOfType<CoupletManager>();
}

void CoupletManager::Start() {
  _instance() = Ref<CoupletManager>(this);
  uiManager = Ref<CoupletUIManager>(engine().FindObjectOfType<CoupletUIManager>());
  micController = Ref<MicrophoneController>(engine().FindObjectOfType<MicrophoneController>());
  mAnimators.clear();
  for (Animator* a : gameObject().GetComponentsInChildren<Animator>()) mAnimators.emplace_back(a);
  // Has to be set before FindMonk, which subscribes to this controller's end of animation.
  if (mAnimators.size() >= 2) shamiController = Ref<ShamiController>(mAnimators[1]->gameObject().GetComponent<ShamiController>());
  tempbuffer.assign(kVerdicts, false);
  FindMonk();
  HostEvents::SendSceneLoaded();
}

void CoupletManager::FindMonk() {
  shami_ = Ref<SceneObject>(gameObject().FindChild(kShamiPath));
  if (SceneObject* monk = shami_.Get()) {
    // Stored before he is moved away, because AcceptReading puts him back from this value.
    pos_shami = monk->transform().position();
    monk->transform().SetPosition(kOutOfSight);
  } else {
    Log::Warning(Cat(Engine::Describe(this), ": the set has no \"", kShamiPath, "\"; no monk comes after the reading"));
  }
  if (ShamiController* monk = shamiController.Get()) {
    monk->onAnimationFinishedDelegate.Add(*this, [this] { OnShamiAnimationFinished(); });
  } else {
    Log::Warning(Cat(Engine::Describe(this), ": no ShamiController beside the set's second Animator; the panel never opens"));
  }
}

// Each hold begins its timers at zero, but tempbuffer is not cleared here, so verdicts already in
// it stay.
void CoupletManager::StartRecording() {
  isRecording = true;
  timer1 = 0;
  timer2 = 0;
  if (MicrophoneController* mic = micController.Get()) mic->StartRecording();
}

// Also runs when nothing is being recorded: after an accepted reading the visitor still lets go of
// the buttons, and each release calls it again.
void CoupletManager::StopRecording() {
  isRecording = false;
  timer1 = 0;
  timer2 = 0;
  if (MicrophoneController* mic = micController.Get()) mic->StopRecording();
}

int CoupletManager::loudVerdicts() const { return chant::CountLoud(tempbuffer); }

float CoupletManager::MaskLevel(float seconds) { return chant::MaskLevel(seconds, kMaskCycleSeconds); }

void CoupletManager::SetMask(float maskLevel) {
  if (CoupletUIManager* ui = uiManager.Get()) ui->Step3LyricsMask(maskLevel);
}

// An index without an Animator is ignored, so a set with only its own Animator still plays "anim".
void CoupletManager::Trigger(std::size_t animator, const char* name) {
  if (animator >= mAnimators.size()) return;
  if (Animator* a = mAnimators[animator].Get()) a->SetTrigger(name);
}

void CoupletManager::Update() {
  if (isRecording) UpdateReading(Time::deltaTime());
}

void CoupletManager::UpdateReading(float dt) {
  const chant::ReadingStep step = chant::StepReading({kCheckAfterSeconds, kLoudVerdictsNeeded}, dt, timer1, timer2,
                                                     tempbuffer, micController.Get());
  if (step == chant::ReadingStep::Accepted) AcceptReading();
  // Any step other than Going puts the mask back to level 0, also right after AcceptReading has
  // moved the interface on.
  SetMask(step == chant::ReadingStep::Going ? MaskLevel(timer1) : 0);
}

void CoupletManager::AcceptReading() {
  // Comes first: it clears isRecording, so the next Update does not step the reading again and the
  // acceptance happens once per recording.
  StopRecording();
  if (CoupletUIManager* ui = uiManager.Get()) ui->Step3_1();
  Trigger(0, "anim");
  Trigger(1, "S3S3_1");
  if (SceneObject* monk = shami_.Get()) monk->transform().SetPosition(pos_shami);
}

void CoupletManager::OnShamiAnimationFinished() {
  if (CoupletUIManager* ui = uiManager.Get()) ui->Step3_2();
}

void CoupletManager::DeclareOperations(OperationTable& ops) {
  ops.Add("StartRecording", &CoupletManager::StartRecording);
  ops.Add("StopRecording", &CoupletManager::StopRecording);
  ops.Add("OnShamiAnimationFinished", &CoupletManager::OnShamiAnimationFinished);
}

void CoupletManager::DeclareFields(FieldTable& fields) {
  fields.Add("uiManager", &CoupletManager::uiManager);
  fields.Add("micController", &CoupletManager::micController);
  fields.Add("shamiController", &CoupletManager::shamiController);
}

}  // namespace lotus
