// Software rendering at phone resolution (1080 × 1920): one whole screen frame of 100 textured quads
// and 100 lines, and the cost of a camera picture of an empty scene (the clear alone).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"

namespace lotus {
namespace {

// Sets up a camera on a 1080 × 1920 screen and times two paths through the render service. The
// first fills the scene with quads and lines and drives whole engine frames, requesting the screen
// picture before each one. The second calls RenderCamera directly on its own target, with nothing
// but the camera in the scene. Scene building and target allocation stay outside both timed loops.
std::shared_ptr<Picture> Checker(int size) {
  auto p = std::make_shared<Picture>(size, size);
  // The colour flips every 16 texels: (20, 5) gives 1 + 0, odd, so yellow; (20, 20) gives 1 + 1,
  // even, so blue.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      p->at(x, y) = ((x / 16 + y / 16) & 1) ? Color32{230, 200, 40, 255} : Color32{30, 60, 160, 255};
  return p;
}

Camera* MainCamera(Engine& engine, CameraClearFlags flags) {
  engine.Service<Device>().SetScreenSize(1080, 1920);
  SceneObject* o = engine.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  Camera* camera = o->AddComponent<Camera>();
  camera->clearFlags = flags;
  return camera;
}

// Quads 1 × 1 to 2 × 2 at 4 to 20 ahead, turned a little, all inside the view; lines of five points
// each crossing it.
void BuildScene(Engine& engine) {
  // The fixed seed makes every run draw the same scene; adding or reordering draws below changes
  // everything placed after them.
  Random random(7);
  auto quad = Mesh::Quad(1, 1);
  auto material = std::make_shared<Material>();
  material->texture = Checker(256);
  for (int i = 0; i < 100; ++i) {
    SceneObject* o = engine.CreateObject("Quad");
    const float z = random.Range(4.0f, 20.0f);
    // Offsets grow with depth to keep quads inside the widening view: x reaches ±1 at z = 4 and ±5
    // at z = 20.
    o->transform().SetPosition({random.Range(-0.25f, 0.25f) * z, random.Range(-0.45f, 0.45f) * z, z});
    o->transform().SetEulerAngles({random.Range(-30.0f, 30.0f), random.Range(-40.0f, 40.0f), random.Range(0.0f, 90.0f)});
    const float s = random.Range(1.0f, 2.0f);
    o->transform().SetLocalScale({s, s, 1});
    o->AddComponent<MeshFilter>()->mesh = quad;
    o->AddComponent<MeshRenderer>()->material = material;
  }
  for (int i = 0; i < 100; ++i) {
    auto* line = engine.CreateObject("Line")->AddComponent<LineRenderer>();
    std::vector<Vector3> points;
    for (int k = 0; k < 5; ++k) {
      const float z = random.Range(3.0f, 15.0f);
      // Spread wider than the quads: at z = 10, x reaches ±3.5 and y ±6, against ±2.5 and ±4.5.
      points.push_back({random.Range(-0.35f, 0.35f) * z, random.Range(-0.6f, 0.6f) * z, z});
    }
    line->SetPositions(points);
    line->startWidth = 0.05f;
    line->endWidth = 0.15f;
    line->startColor = Color(1, 0.3f, 0.2f, 1);
    line->endColor = Color(0.2f, 1, 0.4f, 1);
  }
}

void BM_ScreenFrame100QuadsAnd100Lines(benchmark::State& state) {
  Engine engine;
  MainCamera(engine, CameraClearFlags::SolidColor);
  BuildScene(engine);
  RenderService& service = engine.Service<RenderService>();
  // One frame runs before timing, so first-frame work is left out of both the measurement and the
  // pixel count taken next.
  engine.Frame(1.0 / 30);
  const std::uint64_t before = service.rasterizer().pixelsWritten();
  for (auto _ : state) {
    service.RequestScreenFrame();
    engine.Frame(1.0 / 30);
    benchmark::DoNotOptimize(service.Screen().color.pixels.data());
  }
  // The rasterizer's count keeps growing, so the mean comes from the difference since the
  // snapshot, divided by the frames timed.
  state.counters["pixels_per_frame"] =
      static_cast<double>(service.rasterizer().pixelsWritten() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScreenFrame100QuadsAnd100Lines)->Unit(benchmark::kMillisecond);

void BM_RenderCameraEmptyScene(benchmark::State& state) {
  Engine engine;
  const auto flags = static_cast<CameraClearFlags>(state.range(0));
  Camera* camera = MainCamera(engine, flags);
  RenderService& service = engine.Service<RenderService>();
  // Allocated once and reused, so the loop measures rendering and not the allocation.
  RenderTarget target(1080, 1920);
  for (auto _ : state) {
    service.RenderCamera(*camera, target);
    benchmark::DoNotOptimize(target.color.pixels.data());
  }
  state.SetLabel(flags == CameraClearFlags::SolidColor ? "SolidColor" : "Skybox");
}
BENCHMARK(BM_RenderCameraEmptyScene)
    ->Arg(static_cast<int>(CameraClearFlags::SolidColor))
    ->Arg(static_cast<int>(CameraClearFlags::Skybox))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus
