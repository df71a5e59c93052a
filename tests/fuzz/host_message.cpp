// The host's side of the channel, played by the fuzzer against a real module: host calls (object,
// operation and the "NAME\?/PAYLOAD" text together), frames stepped between them, and the device
// reports a host passes on. The input is a list of records; each begins with a byte that says what it
// is, and texts run to the next NUL; a first byte before them chooses how the host answers events. Names come mostly from the command catalogue, so that every
// command is reached with every kind of payload, and sometimes straight from the input.
//
// The module talks to the demo site service on loopback, started once in this process. Every other
// address goes to a proxy that refuses, so that no fuzzed "SetAPIDomain" reaches out of the machine.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "bridge/HostMessage.h"
#include "lotusar/lotusar.h"
#include "module/abi/ModuleHandles.h"
#include "support/FuzzInput.h"
#include "tools/host/RunSite.h"

using namespace lotus;

namespace {

constexpr const char* kCommands[] = {
    "InitializeARConfig", "SetLogEnabled_APIBridge", "ChangeLanguage", "RequestScreenshot", "SetOrientation",
    "FlipCamera", "OpenEmptyScene", "OpenMainScene", "OpenPhotoScene", "OpenQnAScene", "OpenCatchScene",
    "OpenBalloonScene", "OpenPartScene", "OpenRunnerScene", "OpenCoupletScene", "OpenPourWaterScene",
    "OpenARTourScene", "OpenARNaviScene", "SetARTourCardContent", "SetLotusPopUpContent", "QnASceneAROn",
    "SetAPIDomain", "SetUserID", "SetUserSession", "SetHeading", "NaviDebug"};
constexpr const char* kObjects[] = {"UnityInterfaceManager", "InputManager", "APIBridge", "PanelPause",
                                    "AudioManager"};
constexpr const char* kOperations[] = {"UnityRecieveMessage", "SetAndroidClassName", "SetAndroidActivityName",
                                       "SetLogEnabled", "OnVolumeKeyUp", "OnVolumeKeyDown"};
constexpr double kSteps[] = {1.0 / 30, 0, 0.02, 0.5, 1, 5, 1e-9, -1};
constexpr int kMostRecords = 48;

template <std::size_t N>
std::string Pick(lotus::fuzz::FuzzInput& in, const char* const (&table)[N]) {
  const std::uint8_t b = in.Byte();
  if (b < 240) return table[b % N];
  return std::string(in.Until('\0'));
}

struct Session {
  std::unique_ptr<host::RunSite> site;
  std::string dataDir;
};

const Session& TheSession() {
  static const Session session = [] {
    // Only loopback is reached directly; anything else meets a port where nothing listens.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("https_proxy", "http://127.0.0.1:9", 1);
    setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    Session s;
    s.site = std::make_unique<host::RunSite>();
    if (!s.site->Start(LOTUS_SOURCE_DIR "/assets/config/site.json", "2026-12-23 10:15:00", std::cerr)) std::abort();
    s.dataDir = (std::filesystem::temp_directory_path() / ("lotus-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(s.dataDir);
    return s;
  }();
  return session;
}

// A host that answers events from inside its callback, as some do: it sends a command back, and may
// even try to run a frame there, which the module must refuse.
struct Host {
  lotusar_module module{};
  std::uint8_t mode = 0;
  int replies = 0;
};

void HostMethod(void* user, const char* message) {
  auto& host = *static_cast<Host*>(user);
  if (host.mode % 3 == 0 || ++host.replies > 16) return;
  const std::string event = HostMessage::Split(message).front();
  const std::string reply = kCommands[(event.size() + static_cast<std::size_t>(host.replies)) % std::size(kCommands)];
  lotusar_send_message(host.module, "UnityInterfaceManager", "UnityRecieveMessage",
                       (reply + std::string(HostMessage::kSeparator) + " ").c_str());
  if (host.mode % 3 == 2 && lotusar_frame(host.module, 1.0 / 30) != LOTUSAR_ERR_REENTRANT)
    lotus::fuzz::Broken("a frame ran inside a frame", event);
}

void HostCall(lotusar_module m, lotus::fuzz::FuzzInput& in) {
  const std::string object = Pick(in, kObjects);
  const std::string operation = Pick(in, kOperations);
  std::string text;
  if (operation == "UnityRecieveMessage") {
    const std::uint8_t shape = in.Byte();
    const std::string name = Pick(in, kCommands);
    const std::string payload(in.Until('\0'));
    // Mostly well formed; sometimes without the separator, or with a second one.
    text = shape % 8 == 0 ? name + payload
         : shape % 8 == 1 ? name + std::string(HostMessage::kSeparator) + payload + std::string(HostMessage::kSeparator)
                          : name + std::string(HostMessage::kSeparator) + payload;
  } else {
    text = std::string(in.Until('\0'));
  }
  lotusar_send_message(m, object.c_str(), operation.c_str(), text.c_str());
}

// What a phone senses, mostly valid, sometimes not: fingers down twice or never down, stray keys,
// timestamps that go back now and then (the clock moves by a signed byte).
void DeviceReport(lotusar_module m, lotus::fuzz::FuzzInput& in, std::int64_t& clock) {
  const std::uint8_t what = in.Byte();
  const std::uint8_t a = in.Byte(), b = in.Byte();
  clock += static_cast<std::int8_t>(in.Byte()) * 1'000'000LL;
  const float x = a * 180.0f / 255, y = b * 320.0f / 255;
  switch (what % 11) {
    case 0: lotusar_set_device_orientation(m, a % 8); break;
    case 1: lotusar_set_screen(m, 1 + a * 4, 1 + b * 8); break;
    case 2: lotusar_push_location(m, 22.3 + (a - 128) * 1e-4, 114.1 + (b - 128) * 1e-4, 10, 5 + b % 50, 1.7e9 + a); break;
    case 3: lotusar_set_location_enabled(m, a & 1); break;
    case 4: lotusar_push_touch(m, a % 7, b % 5, x, y, clock); break;
    case 5: lotusar_push_key(m, a % 5, b & 1, clock); break;
    case 6: lotusar_push_compass(m, a * 1.5f, a * 1.5f - 3, b % 20, clock); break;
    case 7: lotusar_push_gyroscope(m, (a - 128) / 128.0f, (b - 128) / 128.0f, 0.2f, 0.9f, 0.1f, 0, -0.1f, clock); break;
    case 8: lotusar_push_accelerometer(m, (a - 128) / 64.0f, -1, (b - 128) / 64.0f, clock); break;
    case 9: (a & 1) ? lotusar_set_paused(m, b & 1) : lotusar_set_focus(m, b & 1); break;
    default: lotusar_set_location_state(m, a % 6); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotus::fuzz::QuietLog();
  const Session& session = TheSession();
  const lotusar_desc desc{LOTUS_SOURCE_DIR "/assets", session.dataDir.c_str(), 180, 320, 1};
  const lotusar_module m = lotusar_create(&desc);
  if (auto module = FindModule(m)) session.site->Configure(*module);
  lotus::fuzz::FuzzInput in(data, size);
  Host host{m, in.Byte()};
  lotusar_register_host_class(m, "com.lotusar.fuzz.Host", "instance", HostMethod, &host);
  lotusar_send_message(m, "UnityInterfaceManager", "SetAndroidClassName", "com.lotusar.fuzz.Host");
  lotusar_send_message(m, "UnityInterfaceManager", "SetAndroidActivityName", "instance");
  std::int64_t clock = 1'000'000'000;
  for (int record = 0; record < kMostRecords && !in.empty(); ++record) {
    const std::uint8_t kind = in.Byte();
    if (kind % 8 < 5) {
      HostCall(m, in);
    } else if (kind % 8 == 5) {
      DeviceReport(m, in, clock);
    } else {
      // A few frames of one length; a host on a slow phone steps long ones.
      const double dt = kSteps[in.Byte() % std::size(kSteps)];
      for (int i = 0; i <= kind / 64; ++i) lotusar_frame(m, dt);
      continue;
    }
    lotusar_frame(m, 1.0 / 30);
  }
  lotusar_frame(m, 1.0 / 30);
  lotusar_destroy(m);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(session.dataDir, ec)) std::filesystem::remove_all(entry, ec);
  return 0;
}
