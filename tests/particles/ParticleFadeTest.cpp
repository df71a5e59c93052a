/*
 * Plays a single red particle, advances the engine in quarter seconds and reads rendered pixels to
 * check its place, size and fading.
 */
#include <gtest/gtest.h>

#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/particles/ParticleSystem.h"
#include "render/RenderFixture.h"

namespace lotus {
namespace {

class ParticleFadeTest : public test::RenderFixture {
 protected:
  // One still, red particle of 0.5 units, 3 units in front of the camera, living 2 s.
  ParticleSystem* OneParticle() {
    // The settings must be in place before the component wakes, or playOnAwake would start it with
    // the defaults.
    Engine::BuildScope build(engine);
    SceneObject* o = engine.CreateObject("fx");
    o->transform().SetPosition({0, 0, 3});
    auto* fx = o->AddComponent<ParticleSystem>();
    fx->playOnAwake = false;
    fx->loop = false;
    fx->emissionRate = 0;
    fx->burstCount = 1;
    fx->startSpeed = 0;
    fx->startSize = 0.5f;
    fx->startLifetime = 2;
    fx->startColor = Color(1, 0, 0, 1);
    o->AddComponent<ParticleSystemRenderer>();
    return fx;
  }
  void Seconds(double s) {
    // Whole frames of 0.25 s; adding 0.5 rounds to the nearest count, so 0.5 s gives 2 frames.
    for (int i = 0; i < static_cast<int>(s * 4 + 0.5); ++i) engine.Frame(0.25);
  }
};

TEST_F(ParticleFadeTest, DrawsEachParticleFacingTheCameraAndFadesItOverTheLastHalfOfItsLife) {
  ParticleSystem* fx = OneParticle();
  fx->Play();
  Seconds(0.5);
  ASSERT_EQ(fx->particleCount(), 1);
  const Bounds box = fx->gameObject().GetComponent<ParticleSystemRenderer>()->bounds();
  const Vector3 at = fx->particles()[0].position;
  EXPECT_LE(box.min().x, at.x - 0.25f);
  EXPECT_GE(box.max().y, at.y + 0.25f);
  Render();
  EXPECT_TRUE(test::Near(PixelAt({0, 0, 3}), test::kRed, 2));
  EXPECT_TRUE(test::Near(PixelAt({0.4f, 0, 3}), test::kBlue)) << "no bigger than the particle's size";
  // Age 1.5 of 2 s: the last half runs from 1 to 2 s, so half the opacity is left and red over
  // blue gives about 128 and 127.
  Seconds(1.0);  // three quarters of its life: half faded
  Render();
  EXPECT_TRUE(test::Near(PixelAt({0, 0, 3}), Color32{128, 0, 127, 255}, 3));
  Seconds(1.0);  // gone
  Render();
  EXPECT_TRUE(test::Near(PixelAt({0, 0, 3}), test::kBlue));
}

}  // namespace
}  // namespace lotus
