// Particles as the camera sees them: discs of each particle's size and colour facing the camera, and
// systems whose particles fall.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/Camera.h"

namespace lotus {
namespace {

// One red particle, 5 units in front of a camera that draws on black into a 64 x 64 target, so
// tests can read pixels without a window. The lifetime of 10 s outlasts the tests.
class ParticleRendering : public ::testing::Test {
 protected:
  ParticleRendering() {
    SceneObject* cam = engine.CreateObject("Main Camera");
    camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->targetTexture = target;
    // The component wakes when this scope ends, so its one burst comes with the settings below
    // instead of the defaults.
    Engine::BuildScope build(engine);
    SceneObject* o = engine.CreateObject("Drops");
    o->transform().SetPosition({0, 0, 5});
    system = o->AddComponent<ParticleSystem>();
    system->emissionRate = 0;
    system->burstCount = 1;
    system->startSpeed = 0;
    system->startSize = 1;
    system->startLifetime = 10;
    system->startColor = Color(1, 0, 0, 1);
    o->AddComponent<ParticleSystemRenderer>();
  }
  Color32 Centre() const { return target->color.at(32, 32); }

  Engine engine;
  Camera* camera = nullptr;
  ParticleSystem* system = nullptr;
  std::shared_ptr<RenderTarget> target = std::make_shared<RenderTarget>(64, 64);
};

TEST_F(ParticleRendering, ALiveParticleIsADiscOfItsColourAndNothingElseIsDrawn) {
  engine.Frame(1.0 / 30);
  ASSERT_EQ(system->particleCount(), 1);
  camera->Render();
  EXPECT_GT(Centre().r, 240);
  EXPECT_EQ(Centre().b, 0);
  EXPECT_EQ(target->color.at(2, 2).r, 0) << "a corner of the view stays clear";
  // Offset by 0.49 both ways, the point lies 0.69 from the centre: outside the disc of radius 0.5
  // but inside the square around it.
  const Vector3 edge = camera->WorldToScreenPoint({0.49f, 0.49f, 5});
  EXPECT_LT(target->color.at(static_cast<int>(edge.x), static_cast<int>(edge.y)).r, 40) << "round, not square";
  system->Clear();
  camera->Render();
  EXPECT_EQ(Centre().r, 0);
}

TEST_F(ParticleRendering, AcceleratedParticlesFall) {
  system->acceleration = {0, -9.81f, 0};
  engine.Frame(1.0 / 30);
  // 16 frames in all make about half a second; at an age of 0.5 s the fall is 0.5 * 9.81 * 0.25,
  // about 1.2 units, past the 1 asked for below.
  for (int i = 0; i < 15; ++i) engine.Frame(1.0 / 30);
  ASSERT_EQ(system->particleCount(), 1);
  const Particle& p = system->particles().front();
  EXPECT_NEAR(p.velocity.y, -9.81f * p.age, 0.01f) << "gravity for as long as it lived";
  EXPECT_LT(p.position.y, -1.0f);
  EXPECT_NEAR(p.position.x, 0, 1e-5);
}

}  // namespace
}  // namespace lotus
