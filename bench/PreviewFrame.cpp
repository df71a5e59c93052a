// The preview window's frame for the navigation scene with 1,000 POIs: the module's frame with the
// screen rendered, then the picture, the side panel and the command line shown in the window. Runs on
// the desktop's display, or on an Xvfb of its own without one. Counters: fps (frames per second of
// the whole frame) and render_share (late step and render phase over the whole frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "NavigationBenchScene.h"
#include "platform/device/Device.h"
#include "tools/preview/PreviewWindow.h"
#include "tools/preview/RenderClock.h"
#include "tools/preview/SidePanel.h"
#include "tools/preview/VirtualDisplay.h"

namespace lotus {
namespace {

using preview::PreviewWindow;
using preview::WindowLayout;

bool EnsureDisplay(int width, int height) {
  static std::unique_ptr<preview::VirtualDisplay> display;
  if (preview::VirtualDisplay::HaveDisplay()) return true;
  display = std::make_unique<preview::VirtualDisplay>();
  std::string error;
  if (!display->Start(width, height, &error)) return false;
  ::setenv("DISPLAY", display->name().c_str(), 1);
  return true;
}

void BM_PreviewFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  if (!EnsureDisplay(w + WindowLayout::kPanelWidth, h + WindowLayout::kCommandHeight)) {
    state.SkipWithError("no display and no Xvfb");
    return;
  }
  Log::SetEnabled(false);
  NavigationBenchScene scene(1000);
  PreviewWindow window;
  std::string error;
  if (!scene.loaded() || !window.Open(w, h, &error)) {
    state.SkipWithError(scene.loaded() ? error.c_str() : "the navigation scene did not load");
    return;
  }
  preview::RenderClock clock;
  preview::SidePanel panel;
  preview::CommandLine command;
  panel.SetStatus({"scene ARNaviScene", "1000 POIs"});
  scene.module().Run([&] {
    Device::Current().SetScreenSize(w, h);
    clock.Attach(Engine::Current());
  });
  double renderMs = 0, totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scene.module().Run([] { Engine::Current().Service<RenderService>().RequestScreenFrame(); });
    clock.Reset();
    scene.Frame();
    renderMs += clock.lastMs();
    const WindowLayout l = window.layout();
    scene.module().Run([&] {
      window.Present(Engine::Current().Service<RenderService>().Screen().color, panel.Draw(l.panel.w, l.panel.h),
                     command.Draw(l.command.w, l.command.h));
    });
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["render_share"] = totalMs > 0 ? renderMs / totalMs : 0;
}
BENCHMARK(BM_PreviewFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lotus
