/*
 * Runs a particle effect from Play to the death of its last particle. PlayOne resets the cycle and
 * emits the opening burst; each Update then ages the live particles, turns elapsed time into new
 * ones through AdvanceEmission and Emit, and clears the playing flag once emission has ended and
 * the list is empty. All of it works on state_, and Emit is the one place that adds particles, so
 * the limit on their number is kept there.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

namespace {
// Bounds the work of one frame when a short duration meets a long frame.
constexpr int kMaxCyclesPerFrame = 64;
constexpr double kMinCycle = 1e-3;

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }
bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) system->PlayOne(system == this);
}

void ParticleSystem::Stop(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) {
    system->state_.playing = false;
    system->state_.emitting = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* system : Family(withChildren)) system->state_.particles.clear();
}

std::string ParticleSystem::SettingsFault() const {
  if (!Positive(duration)) return Cat("duration ", duration, " is not above 0");
  if (!Positive(startLifetime)) return Cat("startLifetime ", startLifetime, " is not above 0");
  if (!NonNegative(emissionRate)) return Cat("emissionRate ", emissionRate, " is negative or not a number");
  if (!NonNegative(startSize)) return Cat("startSize ", startSize, " is negative or not a number");
  if (!NonNegative(shapeRadius)) return Cat("shapeRadius ", shapeRadius, " is negative or not a number");
  if (!std::isfinite(startSpeed)) return Cat("startSpeed ", startSpeed, " is not a number");
  if (burstCount < 0 || burstCount > kMaxParticles) return Cat("burstCount ", burstCount, " is outside 0..", kMaxParticles);
  if (maxParticles < 0 || maxParticles > kMaxParticles)
    return Cat("maxParticles ", maxParticles, " is outside 0..", kMaxParticles);
  return {};
}

void ParticleSystem::PlayOne(bool direct) {
  if (!isActiveAndEnabled()) {
    if (direct) Log::Warning(Cat(Engine::Describe(this), ": Play on an effect that is not active and enabled; ignored"));
    return;
  }
  // Checked before state_ is touched, so a refused Play leaves a running effect as it was.
  if (const std::string fault = SettingsFault(); !fault.empty()) {
    Log::Warning(Cat(Engine::Describe(this), ": not played: ", fault));
    return;
  }
  State& s = state_;
  s.playing = true;
  s.emitting = true;
  s.cycleTime = 0;
  s.emitCarry = 0;
  s.playFrame = engine().frameCount();
  ++s.playCount;
  // The count was raised just before, so the first play seeds with randomSeed + 1 and a replay
  // gets a different seed.
  s.random.Seed(randomSeed + s.playCount);
  Emit(burstCount);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) PlayOne(true);
}

void ParticleSystem::OnDisable() {
  Stop(false);
  Clear(false);
}

void ParticleSystem::Update() {
  const float dt = engine().deltaTime();
  // Ageing comes first, so particles emitted further down start at age 0 and do not move until the
  // next Update.
  Age(dt);
  if (state_.emitting && state_.playFrame != engine().frameCount()) AdvanceEmission(dt);
  if (state_.playing && !state_.emitting && state_.particles.empty()) state_.playing = false;
}

void ParticleSystem::Age(float dt) {
  const bool accelerates = std::isfinite(acceleration.x) && std::isfinite(acceleration.y) && std::isfinite(acceleration.z);
  for (Particle& p : state_.particles) {
    p.age += dt;
    if (accelerates) p.velocity += acceleration * dt;
    p.position += p.velocity * dt;
  }
  // The negated test also drops a particle whose age is NaN, which `age >= lifetime` would keep
  // forever.
  std::erase_if(state_.particles, [](const Particle& p) { return !(p.age < p.lifetime); });
}

void ParticleSystem::AdvanceEmission(double dt) {
  State& s = state_;
  // Settings may change while playing; a bad value here only slows or stops the emission.
  const double cycle = Positive(duration) ? std::max<double>(duration, kMinCycle) : kMinCycle;
  const double rate = NonNegative(emissionRate) ? emissionRate : 0.0;
  double remaining = dt;
  // Each pass uses up the remaining time or finishes a cycle. At the cap of 64 cycles the rest of
  // the frame's time is dropped.
  for (int cycles = 0; remaining > 0 && s.emitting && cycles < kMaxCyclesPerFrame;) {
    // A duration shortened during play can put cycleTime past the cycle's end; the step is then 0
    // and the cycle closes at once.
    const double step = std::max(0.0, std::min(remaining, cycle - s.cycleTime));
    // At rate 10 a frame of 0.25 s brings the carry from 0 to 2.5: two particles now, 0.5 kept,
    // and three after the next such frame.
    s.emitCarry += rate * step;
    const double whole = std::floor(s.emitCarry);
    s.emitCarry -= whole;
    Emit(static_cast<int>(std::min<double>(whole, kMaxParticles)));
    s.cycleTime += step;
    remaining -= step;
    if (s.cycleTime < cycle - 1e-9) continue;
    ++cycles;
    if (!loop) {
      s.emitting = false;
      s.cycleTime = cycle;
      break;
    }
    s.cycleTime = 0;
    Emit(std::clamp(burstCount, 0, kMaxParticles));
  }
}

void ParticleSystem::Emit(int count) {
  // Room is negative when maxParticles was lowered below the live count, and nothing is emitted
  // then. With a limit of 1000 and 995 alive, a request for 10 yields 5; the rest are lost, not
  // postponed.
  const int room = std::clamp(maxParticles, 0, kMaxParticles) - particleCount();
  count = std::min(count, room);
  if (count <= 0) return;
  const Vector3 origin = transform().position();
  const float radius = NonNegative(shapeRadius) ? shapeRadius : 0.0f;
  const float lifetime = Positive(startLifetime) ? startLifetime : 0.0f;
  const float speed = std::isfinite(startSpeed) ? startSpeed : 0.0f;
  const float size = NonNegative(startSize) ? startSize : 0.0f;
  for (int i = 0; i < count; ++i) {
    const Vector3 direction = RandomDirection();
    Particle p;
    // The volume inside a radius grows with its cube, so the cube root spreads particles evenly
    // through the sphere: a draw of 0.125 lands at half the radius.
    p.position = origin + direction * (radius * std::cbrt(state_.random.Value()));
    p.velocity = direction * speed;
    p.size = size;
    p.color = startColor;
    p.lifetime = lifetime;
    state_.particles.push_back(p);
  }
}

Vector3 ParticleSystem::RandomDirection() {
  // Uniform on the unit sphere: a uniform height and a uniform angle around the vertical.
  const float z = state_.random.Range(-1.0f, 1.0f);
  const float angle = state_.random.Range(0.0f, 2.0f * kPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace lotus
