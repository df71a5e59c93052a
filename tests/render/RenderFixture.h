/*
 * Gives each test its own engine, camera and target, since gtest builds a new fixture object per
 * test. Tests add objects with AddMesh or AddQuad, call Render to draw the scene into the target,
 * then read colours back with Pixel or PixelAt and compare them with Near. A change to the scene
 * does not reach the pixels until the next Render. A derived fixture that overrides SetUp must
 * call this SetUp first, because the camera pointer is null until then.
 */
#pragma once
// A small scene for picture tests: one camera at the origin looking along +z into its own 64 × 64
// target, clearing to blue, and helpers that place coloured quads and cubes in front of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"

namespace lotus::test {

inline constexpr Color32 kBlue{0, 0, 255, 255};
inline constexpr Color32 kRed{255, 0, 0, 255};
inline constexpr Color32 kGreen{0, 255, 0, 255};

// Channel by channel within `tolerance`.
inline ::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 0) {
  // Taking the channels as int keeps the sign of the difference: 0 against 255 is -255, so its
  // size is 255. With a tolerance of 1, an expected 128 accepts 127 to 129.
  auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
      off(actual.a, expected.a))
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << ", " << int(actual.a) << "), expected ("
                                         << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b)
                                         << ", " << int(expected.a) << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

inline std::shared_ptr<Material> MaterialOf(Color color, bool transparent = false,
                                            std::shared_ptr<const Picture> texture = nullptr) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->transparent = transparent;
  m->texture = std::move(texture);
  return m;
}

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* o = engine.CreateObject("Main Camera");
    o->SetTag("MainCamera");
    camera = o->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 1, 1);
    camera->targetTexture = target;
  }

  RenderService& service() { return engine.Service<RenderService>(); }
  void Render() { camera->Render(); }
  const Color32& Pixel(int x, int y) const { return target->color.at(x, y); }
  // The target pixel where a world point appears.
  const Color32& PixelAt(const Vector3& world) const {
    // The point must lie in view, as there is no range check here. The casts drop the fraction:
    // 32.7 falls in column 32, which spans 32 to 33.
    const Vector3 s = camera->WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  SceneObject* AddMesh(const char* name, std::shared_ptr<Mesh> mesh, const Vector3& position,
                       std::shared_ptr<Material> material) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().SetPosition(position);
    o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->material = std::move(material);
    return o;
  }
  SceneObject* AddQuad(const char* name, const Vector3& position, float size, Color color, bool transparent = false) {
    return AddMesh(name, Mesh::Quad(size, size), position, MaterialOf(color, transparent));
  }

  // Declared before the target, so destroyed after it; the camera's own share in targetTexture
  // keeps the target alive meanwhile.
  Engine engine;
  Camera* camera = nullptr;
  std::shared_ptr<RenderTarget> target = std::make_shared<RenderTarget>(64, 64);
};

}  // namespace lotus::test
