// Host messages per second, inbound through the channel's dispatch and outbound to an in-process host.
#include <benchmark/benchmark.h>

#include "bridge/APIBridge.h"
#include "bridge/UnityInterfaceManager.h"
#include "module/Module.h"

namespace lotus {
namespace {

ModuleConfig QuietConfig() {
  ModuleConfig c;
  c.assetsDir = LOTUS_SOURCE_DIR "/assets";
  c.dataDir = ".";
  return c;
}

// The whole host path: find the object by name, find the operation, split, dispatch, parse, store.
void BM_InboundHostCall(benchmark::State& state) {
  Log::SetEnabled(false);
  Module module(QuietConfig());
  for (auto _ : state) module.DeliverHostCall("UnityInterfaceManager", "UnityRecieveMessage", "SetUserID\\?/42");
  benchmark::DoNotOptimize(module.Run([] { return APIBridge::GetSingleton()->userID; }));
  state.SetItemsProcessed(state.iterations());
  Log::SetEnabled(true);
}
BENCHMARK(BM_InboundHostCall);

// The channel alone: split and dispatch of one command.
void BM_InboundDispatch(benchmark::State& state) {
  Log::SetEnabled(false);
  Module module(QuietConfig());
  module.Run([&] {
    UnityInterfaceManager* channel = UnityInterfaceManager::GetSingleton();
    const std::string message = "SetUserID\\?/42";
    for (auto _ : state) channel->UnityRecieveMessage(message);
  });
  state.SetItemsProcessed(state.iterations());
  Log::SetEnabled(true);
}
BENCHMARK(BM_InboundDispatch);

void BM_OutboundToLocalHost(benchmark::State& state) {
  Module module(QuietConfig());
  std::size_t bytes = 0;
  module.UseLocalHost().RegisterHost("com.lotusar.demo.HostActivity", "instance",
                                     [&](const std::string& m) { bytes += m.size(); });
  module.DeliverHostCall("UnityInterfaceManager", "SetAndroidClassName", "com.lotusar.demo.HostActivity");
  module.DeliverHostCall("UnityInterfaceManager", "SetAndroidActivityName", "instance");
  module.Run([&] {
    for (auto _ : state) UnityInterfaceManager::SendMessage("OnShowAttraction", "12");
  });
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OutboundToLocalHost);

}  // namespace
}  // namespace lotus
