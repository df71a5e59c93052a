/*
 * Steps particle systems through an engine in fixed frames and checks counts, timing and control:
 * emission rate, lifetime, bursts, play, stop and clear, refused settings, and what deactivation
 * does. Frames of 0.25 s at 8 particles a second give two new particles a frame, so the expected
 * counts can be worked out by hand. Settings a test leaves alone keep the component's defaults, on
 * which the numbers rely too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

// A quarter has an exact binary form, so sums of frames hit 0.5, 0.75 and 1 exactly and the counts
// do not depend on rounding.
constexpr double kFrame = 0.25;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // An effect that does not play by itself, at 8 particles a second: two per frame.
  ParticleSystem* Effect(const char* name = "fx", SceneObject* parent = nullptr) {
    Engine::BuildScope build(engine);  // as scene data does: the settings are in place before it wakes
    auto* fx = engine.CreateObject(name, parent)->AddComponent<ParticleSystem>();
    fx->playOnAwake = false;
    fx->emissionRate = 8;
    return fx;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  std::vector<int> CountsOver(ParticleSystem* fx, int frames) {
    std::vector<int> counts;
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      counts.push_back(fx->particleCount());
    }
    return counts;
  }
  Engine engine;
};

TEST_F(ParticleSystemTest, ALoopingEffectEmitsAtItsRateAndParticlesDieAtTheirLifetime) {
  ParticleSystem* fx = Effect();
  fx->Play();
  // A particle lives 1 s by default, so the pair from frame 1 dies in frame 5, and from there two
  // come and two go: steady at 8.
  EXPECT_EQ(CountsOver(fx, 7), (std::vector<int>{2, 4, 6, 8, 8, 8, 8}));
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_TRUE(fx->isEmitting());
  for (const Particle& p : fx->particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(ParticleSystemTest, AOnceOnlyEffectStopsEmittingAtItsDurationAndEndsWithItsLastParticle) {
  ParticleSystem* fx = Effect();
  fx->loop = false;
  fx->startLifetime = 0.5f;
  fx->Play();
  // With 0.5 s to live, two pairs are alive at a time. Emission ends with the fourth frame, at 1
  // s, and the last two pairs go in the two frames that follow.
  EXPECT_EQ(CountsOver(fx, 4), (std::vector<int>{2, 4, 4, 4}));
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isPlaying()) << "particles are still alive";
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 2);
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_FALSE(fx->IsAlive());
  EXPECT_EQ(fx->playCount(), 1u);
}

TEST_F(ParticleSystemTest, ABurstIsThereAtOnceAroundTheObjectWithTheStartValues) {
  ParticleSystem* fx = Effect();
  fx->transform().SetPosition({1, 2, 3});
  fx->emissionRate = 0;
  fx->burstCount = 50;
  fx->shapeRadius = 0.5f;
  fx->startSpeed = 2;
  fx->startSize = 0.25f;
  fx->startColor = Color(1, 0.5f, 0, 1);
  fx->Play();
  ASSERT_EQ(fx->particleCount(), 50) << "visible before the next frame";
  const Vector3 centre(1, 2, 3);
  for (const Particle& p : fx->particles()) {
    EXPECT_LE((p.position - centre).Magnitude(), 0.5f + 1e-5f);
    EXPECT_NEAR(p.velocity.Magnitude(), 2.0f, 1e-4);
    EXPECT_EQ(p.size, 0.25f);
    EXPECT_EQ(p.color, Color(1, 0.5f, 0, 1));
  }
  // A copy, to compare with the state after the frame; index i still means the same particle, as
  // none has died by then.
  const std::vector<Particle> before = fx->particles();
  Frames(1);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const Vector3 moved = fx->particles()[i].position - before[i].position;
    EXPECT_NEAR((moved - before[i].velocity * 0.25f).Magnitude(), 0.0f, 1e-5);
  }

  // Same seed, same particles: runs and photos repeat.
  ParticleSystem* twin = Effect("twin");
  twin->transform().SetPosition({1, 2, 3});
  twin->emissionRate = 0;
  twin->burstCount = 50;
  twin->shapeRadius = 0.5f;
  twin->Play();
  EXPECT_EQ(twin->particles()[7].position.x, before[7].position.x);
  twin->randomSeed = 99;
  twin->Play();
  ASSERT_EQ(twin->particleCount(), 100) << "a replay keeps the live particles";
  // The second burst is stored after the first 50, so its particle 7 is at index 57; another seed
  // puts it elsewhere.
  EXPECT_NE(twin->particles()[57].position.x, before[7].position.x);
}

TEST_F(ParticleSystemTest, StopEndsTheEmissionAtOnceAndLeavesTheParticlesToRunOut) {
  ParticleSystem* fx = Effect();
  fx->Play();
  Frames(2);
  fx->Stop();
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_FALSE(fx->isEmitting());
  // Four particles from two frames: the first pair dies in the fifth frame since Play, the second
  // in the sixth.
  EXPECT_EQ(CountsOver(fx, 4), (std::vector<int>{4, 4, 2, 0}));

  fx->Play();
  Frames(1);
  fx->Clear();
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_TRUE(fx->isPlaying());
}

TEST_F(ParticleSystemTest, PlayOnAPlayingEffectStartsANewCycle) {
  ParticleSystem* fx = Effect();
  fx->loop = false;
  fx->Play();
  Frames(3);
  EXPECT_DOUBLE_EQ(fx->time(), 0.75);
  fx->Play();
  EXPECT_DOUBLE_EQ(fx->time(), 0.0);
  EXPECT_EQ(fx->playCount(), 2u);
  // Without a fresh start, 0.75 s plus these 0.75 s would pass the duration of 1 s and emission
  // would have ended.
  Frames(3);
  EXPECT_TRUE(fx->isEmitting()) << "the second cycle runs its full duration";
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheChildrenUnlessToldOtherwise) {
  ParticleSystem* parent = Effect("parent");
  ParticleSystem* child = Effect("child", &parent->gameObject());
  ParticleSystem* hidden = Effect("hidden", &parent->gameObject());
  hidden->gameObject().SetActive(false);
  test::LogCapture log;
  // false keeps the call to the parent; the default also reaches the children.
  parent->Play(false);
  EXPECT_FALSE(child->isPlaying());
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_FALSE(hidden->isPlaying());
  EXPECT_TRUE(log.lines().empty()) << "an inactive child is passed over quietly";
  parent->Stop();
  EXPECT_FALSE(parent->isPlaying());
  EXPECT_FALSE(child->isPlaying());

  // Asked directly, the same inactive effect does log a complaint, unlike when its parent passed
  // it over.
  hidden->Play();
  EXPECT_TRUE(log.Contains("ParticleSystem on \"hidden\": Play on an effect that is not active"));
}

TEST_F(ParticleSystemTest, SettingsThatCannotRunAreRefusedOnPlay) {
  struct Case {
    void (*set)(ParticleSystem&);
    const char* logged;
  };
  const Case cases[] = {
      {[](ParticleSystem& s) { s.duration = 0; }, "duration 0 is not above 0"},
      {[](ParticleSystem& s) { s.startLifetime = NAN; }, "startLifetime nan"},
      {[](ParticleSystem& s) { s.emissionRate = -1; }, "emissionRate -1"},
      {[](ParticleSystem& s) { s.startSize = -0.5f; }, "startSize -0.5"},
      {[](ParticleSystem& s) { s.shapeRadius = INFINITY; }, "shapeRadius inf"},
      {[](ParticleSystem& s) { s.startSpeed = NAN; }, "startSpeed nan"},
      {[](ParticleSystem& s) { s.burstCount = -3; }, "burstCount -3"},
      {[](ParticleSystem& s) { s.maxParticles = 200000; }, "maxParticles 200000"},
  };
  // A new effect for each case, so one bad setting is tested against otherwise good ones, and the
  // message must name it.
  for (const Case& c : cases) {
    ParticleSystem* fx = Effect();
    c.set(*fx);
    test::LogCapture log;
    fx->Play();
    EXPECT_FALSE(fx->isPlaying()) << c.logged;
    EXPECT_EQ(fx->particleCount(), 0) << c.logged;
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged << ": " << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

TEST_F(ParticleSystemTest, SettingsBrokenWhilePlayingNeverRunAway) {
  ParticleSystem* fx = Effect();
  fx->Play();
  fx->maxParticles = 5;
  fx->emissionRate = 1000;
  // 1000 a second would add 250 a frame; maxParticles holds the count at 5.
  Frames(2);
  EXPECT_EQ(fx->particleCount(), 5);
  // Changed after Play has accepted the settings, so the running effect itself has to cope with
  // them.
  fx->duration = 0;
  fx->emissionRate = NAN;
  fx->startLifetime = -1;
  engine.Frame(10);  // ten thousand cycles of the shortest duration
  EXPECT_TRUE(fx->isEmitting()) << "still looping, at a bounded cost";
  EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndPlayOnAwakePlaysAgain) {
  // Created outside a build scope, so it has woken and is playing by the time AddComponent
  // returns.
  auto* fx = engine.CreateObject("auto")->AddComponent<ParticleSystem>();
  EXPECT_TRUE(fx->isPlaying()) << "plays on awake by default";
  Frames(2);
  EXPECT_GT(fx->particleCount(), 0);
  auto* copy = engine.Instantiate(fx->gameObject())->GetComponent<ParticleSystem>();
  EXPECT_EQ(copy->particleCount(), 0) << "a copy takes no particles";
  EXPECT_EQ(copy->playCount(), 1u) << "its own play on awake, not the original's count";

  fx->gameObject().SetActive(false);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->particleCount(), 0);
  fx->gameObject().SetActive(true);
  // Waking again plays again, which makes the second count.
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->playCount(), 2u);
}

}  // namespace
}  // namespace lotus
