#pragma once
// A particle effect on a scene object: while it emits, particles appear around the object's world
// position at `emissionRate` per second (plus `burstCount` at the start of each cycle), fly off in
// random directions at `startSpeed` and die after `startLifetime` seconds.
//
// A cycle lasts `duration` seconds; a looping system starts the next one, a non-looping one stops
// emitting and stays playing until its last particle has died. Play starts a new cycle even on a
// playing system (the live particles stay), so a group that replays its effects sees each replay.
// Stop ends the emission at once and leaves the live particles to run out; Clear removes them.
// Play and Stop act on the effects of the object's children too, unless told otherwise.
//
// Time advances in the system's Update by the scene's frame time, from the frame after the one that
// called Play. Deactivation stops and clears the system; with playOnAwake it plays again on activation.
// Each play draws its random numbers from `randomSeed` and the play count, so runs repeat exactly.
// A template's copy takes the settings but none of the particles or the playing state.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Random.h"
#include "platform/engine/Component.h"
#include "platform/particles/Particle.h"

namespace lotus {

class ParticleSystem : public Behaviour<ParticleSystem> {
 public:
  static constexpr int kMaxParticles = 100000;

  float duration = 1.0f;
  bool loop = true;
  bool playOnAwake = true;
  float emissionRate = 10.0f;  // per second while emitting
  int burstCount = 0;
  int maxParticles = 1000;     // emission pauses while this many live
  float startLifetime = 1.0f;
  float startSpeed = 1.0f;
  float startSize = 0.1f;
  Color startColor = Color::White();
  float shapeRadius = 0.0f;    // particles start anywhere in this sphere around the object
  Vector3 acceleration{};      // world units per second squared on every live particle (a stream's fall)
  std::uint64_t randomSeed = 0;

  // Play refuses settings that cannot run (a duration or lifetime that is not above 0, a negative
  // rate, size or radius, a count outside 0..kMaxParticles), with a log line, and so does playing a
  // system that is not active and enabled itself; children that are inactive are passed over.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool isPlaying() const { return state_.playing; }
  bool isEmitting() const { return state_.emitting; }
  // Emitting, or particles left.
  bool IsAlive() const { return state_.emitting || !state_.particles.empty(); }
  int particleCount() const { return static_cast<int>(state_.particles.size()); }
  const std::vector<Particle>& particles() const { return state_.particles; }
  // Seconds into the current cycle.
  double time() const { return state_.cycleTime; }
  std::uint64_t playCount() const { return state_.playCount; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // What a copy must not inherit: it starts from these defaults.
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) = delete;

    std::vector<Particle> particles;
    Random random;
    double cycleTime = 0;
    double emitCarry = 0;
    std::uint64_t playFrame = 0;
    std::uint64_t playCount = 0;
    bool playing = false;
    bool emitting = false;
  };

  std::vector<ParticleSystem*> Family(bool withChildren);
  std::string SettingsFault() const;
  void PlayOne(bool direct);
  void Age(float dt);
  void AdvanceEmission(double dt);
  void Emit(int count);
  Vector3 RandomDirection();

  State state_;
};

}  // namespace lotus
