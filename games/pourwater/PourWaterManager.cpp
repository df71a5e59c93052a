/*
 * Leads the pour-water ritual from the chant through the tilt of the phone to the full bottle.
 * Three flags choose what Update does: isRecording judges the chant, isGetGyro waits for the roll,
 * and isPlayAnim pours. Each stage clears its own flag as it sets off the next, and tells both the
 * UI and the set's animator. While pouring, `level` is the shared state that places the water
 * surface, and filling it ends the pour.
 */
#include "games/pourwater/PourWaterManager.h"

#include <algorithm>
#include <cmath>

#include "bridge/HostEvents.h"
#include "games/pourwater/ChantVerdicts.h"
#include "games/pourwater/MicrophoneController.h"
#include "games/pourwater/PourWaterUIManager.h"
#include "games/pourwater/RotateController.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace lotus {

namespace {

struct Statics {
  Ref<PourWaterManager> registered;
};

constexpr const char* kClipProperty = "_Clip";

}  // namespace

// Returns a reference into the engine's service, so Start can register this manager by assigning
// to it.
Ref<PourWaterManager>& PourWaterManager::_instance() { return Engine::Current().Service<Statics>().registered; }

PourWaterManager* PourWaterManager::instance() {
  if (PourWaterManager* registered = _instance().Get()) return registered;
  return Engine::Current().FindObjectOfType<PourWaterManager>();
}

void PourWaterManager::FindParts() {
  SceneObject& set = gameObject();
  // A missing part leaves an empty reference, so every later use has to test Get() before touching
  // it.
  auto child = [&](const char* path) {
    SceneObject* o = set.FindChild(path);
    if (o == nullptr) Log::Warning(Cat(Engine::Describe(this), ": the set has no \"", path, "\"; that part does nothing"));
    return Ref<SceneObject>(o);
  };
  transform_Bottle = child("Bottle");
  transform_BottleWater = child("Bottle/BottleWater");
  transform_PourWater = child("PourWater");
  transform_PourWaterSplashes = child("PourWaterSplashes");
  transform_Collider = child("Bottle/ColliderB");
  transform_BuddhaLight = child("Bottle/BuddhaLight");
  if (SceneObject* water = transform_BottleWater.Get()) {
    meshRenderer_bottleWater = Ref<MeshRenderer>(water->GetComponent<MeshRenderer>());
    if (MeshRenderer* r = meshRenderer_bottleWater.Get()) material_bottleWater = r->material;
  }
  auto particles = [](const Ref<SceneObject>& o) {
    return Ref<ParticleSystem>(o ? o->GetComponent<ParticleSystem>() : nullptr);
  };
  particle_PourWater = particles(transform_PourWater);
  particle_PourWaterSplashes = particles(transform_PourWaterSplashes);
  particle_BuddhaLight = particles(transform_BuddhaLight);
}

void PourWaterManager::Start() {
  _instance() = Ref<PourWaterManager>(this);
  FindParts();
  if (ParticleSystem* light = particle_BuddhaLight.Get()) light->Stop();
  isPlayAnim = false;
  mAnimator = Ref<Animator>(gameObject().GetComponent<Animator>());
  uiManager = Ref<PourWaterUIManager>(engine().FindObjectOfType<PourWaterUIManager>());
  micController = Ref<MicrophoneController>(engine().FindObjectOfType<MicrophoneController>());
  rotateController = Ref<RotateController>(engine().FindObjectOfType<RotateController>());
  // The window starts as kVerdicts silences, because each new verdict pushes out an old one and
  // the length must stay constant.
  tempbuffer.assign(kVerdicts, false);
  // Needs the parts found above, and puts the surface at its starting level before the first pour.
  FollowWaterSurface();
  HostEvents::SendSceneLoaded();
}

// The timers restart but the verdicts in tempbuffer stay, so those from an earlier hold can still
// count at the next check.
void PourWaterManager::StartRecording() {
  isRecording = true;
  timer1 = 0;
  timer2 = 0;
  if (MicrophoneController* mic = micController.Get()) mic->StartRecording();
}

void PourWaterManager::StopRecording() {
  isRecording = false;
  timer1 = 0;
  timer2 = 0;
  if (MicrophoneController* mic = micController.Get()) mic->StopRecording();
}

void PourWaterManager::StartGetGyro() {
  isGetGyro = true;
  if (RotateController* rotate = rotateController.Get()) rotate->StartGetGyro();
}

int PourWaterManager::loudVerdicts() const { return chant::CountLoud(tempbuffer); }

float PourWaterManager::MaskLevel(float seconds) { return chant::MaskLevel(seconds, kMaskCycleSeconds); }

void PourWaterManager::SetMask(float maskLevel) {
  if (PourWaterUIManager* ui = uiManager.Get()) ui->Step3LyricsMask(maskLevel);
}

void PourWaterManager::Update() {
  const float dt = Time::deltaTime();
  if (isRecording) UpdateChant(dt);
  // The stages are tested in order, so an accepted chant can go on to the roll test in the same
  // frame, and a detected roll starts pouring in that frame too.
  if (isGetGyro) {
    const RotateController* rotate = rotateController.Get();
    if (rotate != nullptr && rotate->rollDetected) {
      // Cleared at once, so one roll sends Step5 and "S4S5" a single time even if rollDetected
      // stays true.
      isGetGyro = false;
      if (PourWaterUIManager* ui = uiManager.Get()) ui->Step5();
      if (Animator* set = mAnimator.Get()) set->SetTrigger("S4S5");
      isPlayAnim = true;
    }
  }
  if (isPlayAnim) UpdatePour(dt);
}

void PourWaterManager::UpdateChant(float dt) {
  const chant::ReadingStep step = chant::StepReading({kCheckAfterSeconds, kLoudVerdictsNeeded}, dt, timer1, timer2,
                                                     tempbuffer, micController.Get());
  if (step == chant::ReadingStep::Accepted) AcceptChant();
  // The mask goes back to 0 both when the chant is accepted and when it starts again; only a
  // reading still under way moves it.
  SetMask(step == chant::ReadingStep::Going ? MaskLevel(timer1) : 0);
}

void PourWaterManager::AcceptChant() {
  // Stopping first clears isRecording, so the next Update doesn't judge the same chant again.
  StopRecording();
  if (PourWaterUIManager* ui = uiManager.Get()) ui->Step4();
  if (Animator* set = mAnimator.Get()) set->SetTrigger("S3S4");
  StartGetGyro();
}

void PourWaterManager::SetSplashSize(float size) {
  if (ParticleSystem* splashes = particle_PourWaterSplashes.Get()) splashes->startSize = size;
}

void PourWaterManager::UpdatePour(float dt) {
  const SceneObject* stream = transform_PourWater.Get();
  if (stream != nullptr) {
    // The ray goes straight down from the stream, and what it meets is told apart by object name.
    const std::vector<RaycastHit> hits = Physics::RaycastAll(Ray(stream->transform().position(), Vector3::Down()));
    // With nothing below the stream, the splashes are hidden by size 0; the particle system itself
    // is not stopped.
    if (hits.empty()) SetSplashSize(0);
    for (const RaycastHit& hit : hits) {
      const SceneObject* hitObject = hit.object();
      if (hitObject == nullptr) continue;
      const std::string& name = hitObject->name();
      if (name == "Bottle") {
        // Leaving the loop here adds liquid once per frame at most. A hit on "Bottle" also ends
        // with splash size 0 whether "ColliderB" came before it or not.
        AddLiquid(dt * kFillPerSecond);
        SetSplashSize(0);
        break;
      }
      if (name == "ColliderB") {
        if (SceneObject* splashes = transform_PourWaterSplashes.Get()) splashes->transform().SetPosition(hit.point);
        SetSplashSize(kSplashSize);
      }
    }
  }
  // Runs after the filling, so the surface shows this frame's level, including the last frame, in
  // which AddLiquid has just ended the pour.
  FollowWaterSurface();
}

void PourWaterManager::FollowWaterSurface() {
  const MeshRenderer* water = meshRenderer_bottleWater.Get();
  if (water == nullptr) return;
  const Bounds bounds = water->bounds();
  // Maps the level from 0 to 1 onto the height of the water mesh: with bounds from 1 to 3, a level
  // of 0.25 gives 1.5.
  const float y = bounds.min().y + level * (bounds.max().y - bounds.min().y);
  if (SceneObject* surface = transform_Collider.Get()) {
    Vector3 p = surface->transform().position();
    // Only the height changes; the collider keeps its place sideways.
    p.y = y;
    surface->transform().SetPosition(p);
  }
  // The material gets the same height as the collider, so the drawn water and the surface the ray
  // hits move together.
  if (material_bottleWater != nullptr) material_bottleWater->SetFloat(kClipProperty, y);
}

void PourWaterManager::AddLiquid(float l) {
  level += l;
  // A level of exactly 1 still counts as filling. Going past it clamps the level and clears
  // isPlayAnim, which stops UpdatePour and so keeps the ending from being triggered twice.
  if (level <= 1.0f) return;
  level = 1.0f;
  if (Animator* set = mAnimator.Get()) set->SetTrigger("S5S5.1");
  if (ParticleSystem* stream = particle_PourWater.Get()) stream->Stop();
  isPlayAnim = false;
  if (ParticleSystem* light = particle_BuddhaLight.Get()) light->Play();
}

void PourWaterManager::EndStep5_1() {
  if (PourWaterUIManager* ui = uiManager.Get()) ui->Step6();
}

// EndStep5_1 has no caller in this class and is reached by its name here, so renaming an entry
// breaks whatever calls it by that text.
void PourWaterManager::DeclareOperations(OperationTable& ops) {
  ops.Add("StartRecording", &PourWaterManager::StartRecording);
  ops.Add("StopRecording", &PourWaterManager::StopRecording);
  ops.Add("StartGetGyro", &PourWaterManager::StartGetGyro);
  ops.Add("EndStep5_1", &PourWaterManager::EndStep5_1);
}

void PourWaterManager::DeclareFields(FieldTable& fields) {
  fields.Add("uiManager", &PourWaterManager::uiManager);
  fields.Add("micController", &PourWaterManager::micController);
  fields.Add("rotateController", &PourWaterManager::rotateController);
}

}  // namespace lotus
