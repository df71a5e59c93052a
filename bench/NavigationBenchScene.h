#pragma once
// A running navigation scene for the benchmarks: the demo site service in-process, `count` POIs of the
// current area scattered within 300 m of the visitor, and walkways crossing the area every 100 m so that
// the directions service finds a route to any of them.
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bridge/HostMessage.h"
#include "module/Module.h"
#include "navigation/NavigationSettings.h"
#include "platform/core/Log.h"
#include "platform/device/VirtualDevice.h"
#include "platform/media/PngWriter.h"
#include "platform/net/HttpClient.h"
#if __has_include("platform/engine/WorkerPool.h")
#include "platform/engine/WorkerPool.h"
#define LOTUS_BENCH_HAS_WORKER_POOL 1
#endif
#include "platform/text/Json.h"
#include "tools/site/SiteService.h"

namespace lotus {

struct NavigationBenchCovers {
  int count = 0;
  int width = 0;
  int height = 0;
};

class NavigationBenchScene {
 public:
  static constexpr double kLat = 22.3, kLon = 114.0;

  // With `arrivalFrames`, the wall time of each frame after the one that builds the scene until the
  // scene is loaded and settled (the waits for requests and jobs left out) is appended there.
  // `arrivalCpu` gets the same frames in the module thread's CPU time, which a busy machine taking the
  // core away does not inflate.
  // With `covers`, POI i shows cover i % covers.count, a `covers.width` x `covers.height` PNG served
  // by the site.
  using Covers = NavigationBenchCovers;
  // With `cameraPicture`, the phone's AR framework tracks and its cameras see that picture, so the
  // scene shows it behind its labels.
  explicit NavigationBenchScene(int count, std::vector<double>* arrivalFrames = nullptr,
                                std::vector<double>* arrivalCpu = nullptr, Covers covers = {},
                                std::shared_ptr<const Picture> cameraPicture = nullptr)
      : arrivalFrames_(arrivalFrames), arrivalCpu_(arrivalCpu) {
    dir_ = std::filesystem::temp_directory_path() / ("lotus-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
    std::filesystem::create_directories(dir_ / "pictures");
    std::ofstream(dir_ / "site.json") << SiteFile(count, covers.count).dump();
    WriteCovers(covers);
    std::string error;
    site::SiteOptions options;
    options.picturesDir = (dir_ / "pictures").string();
    service_ = std::make_unique<site::SiteService>(*site::SiteService::LoadSite((dir_ / "site.json").string(), &error),
                                                   options);
    service_->Start();
    ModuleConfig config;
    config.assetsDir = LOTUS_SOURCE_DIR "/assets";
    config.dataDir = dir_.string();
    module_ = std::make_unique<Module>(config);
    module_->UseLocalHost().RegisterHost("H", "i", [this](const std::string& m) { loaded_ |= m.rfind("OnSceneLoaded", 0) == 0; });
    const std::string directions = service_->baseAddress();
    module_->Run([&] {
      NavigationSettings::Current().LoadSiteFile((dir_ / "site.json").string());
      NavigationSettings::Current().SetDirections(directions, site::SiteOptions{}.directionsKey);
      VirtualDevice::Current().At(kLat, kLon);
      if (cameraPicture != nullptr) {
        VirtualDevice::Current().SetARSupport(ARSupport::Tracking);
        VirtualDevice::Current().SetCameraPicture(cameraPicture);
      }
    });
    Call("SetAndroidClassName", "H");
    Call("SetAndroidActivityName", "i");
    Command("SetAPIDomain", service_->baseAddress());
    Command("OpenARNaviScene");
    // The frame that builds the scene is the scene's, not the list's: the timing starts after it.
    std::vector<double>* frames = std::exchange(arrivalFrames_, nullptr);
    std::vector<double>* cpu = std::exchange(arrivalCpu_, nullptr);
    Frame();
    arrivalFrames_ = frames;
    arrivalCpu_ = cpu;
    for (int i = 0; i < 3000 && !loaded_; ++i) Frame();
    for (int i = 0; i < 90; ++i) Frame();
    arrivalFrames_ = nullptr;
    arrivalCpu_ = nullptr;
  }
  ~NavigationBenchScene() {
    module_.reset();
    service_.reset();
    std::filesystem::remove_all(dir_);
  }
  NavigationBenchScene(const NavigationBenchScene&) = delete;
  NavigationBenchScene& operator=(const NavigationBenchScene&) = delete;

  // One frame, then the web answers that arrived during it are handed over.
  void Frame() {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    module_->Frame(1.0 / 30);
    if (arrivalFrames_ != nullptr)
      arrivalFrames_->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (arrivalCpu_ != nullptr) arrivalCpu_->push_back(ThreadSeconds() - cpuStart);
    module_->Run([] {
#ifdef LOTUS_BENCH_HAS_WORKER_POOL
      WorkerPool::Current().WaitUntilIdle(30);
#endif
      HttpClient::Current().WaitUntilIdle(10);
    });
  }
  Module& module() { return *module_; }
  bool loaded() const { return loaded_; }

 private:
  static std::string CoverName(int i) { return "cover-" + std::to_string(i) + ".png"; }
  // One picture, under every name: hills of colour, so that the file is not all one byte.
  void WriteCovers(const Covers& covers) {
    if (covers.count <= 0) return;
    Picture p(covers.width, covers.height);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        p.at(x, y) = {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>((x ^ y) & 0xff), 255};
    const auto first = dir_ / "pictures" / CoverName(0);
    WritePngFile(first.string(), p, PngChannels::Rgb, nullptr);
    for (int i = 1; i < covers.count; ++i) std::filesystem::create_hard_link(first, dir_ / "pictures" / CoverName(i));
  }
  static Json SiteFile(int count, int covers) {
    Json areas = Json::array();
    for (int i = 0; i < 4; ++i)
      areas.push_back({{"categoryID", i}, {"title_tc", "a"}, {"title_sc", "a"}, {"lat", kLat + (i == 2 ? 0.01 : 0)},
                       {"lon", kLon + (i == 3 ? 0.01 : 0)}, {"icon", ""}});
    Json pois = Json::array();
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-0.0027, 0.0027);
    for (int i = 0; i < count; ++i)
      pois.push_back({{"scenicId", i}, {"name", "p" + std::to_string(i)}, {"lat", kLat + d(rng)}, {"lng", kLon + d(rng)},
                      {"categoryId", 1}, {"detailCoverImage", covers > 0 ? CoverName(i % covers) : ""}});
    // Walkways join only where their points are equal, so each one lists every crossing.
    auto lat = [](int k) { return kLat + 0.001 * k; };
    auto lon = [](int k) { return kLon + 0.001 * k; };
    Json paths = Json::array();
    for (int k = -3; k <= 3; ++k) {
      Json eastWest = Json::array(), northSouth = Json::array();
      for (int j = -3; j <= 3; ++j) {
        eastWest.push_back(Json::array({lat(k), lon(j)}));
        northSouth.push_back(Json::array({lat(j), lon(k)}));
      }
      paths.push_back(eastWest);
      paths.push_back(northSouth);
    }
    return Json{{"areas", areas}, {"pois", pois}, {"paths", paths}, {"testLocation", {kLat, kLon}}};
  }
  void Call(const char* op, const std::string& text) { module_->DeliverHostCall("UnityInterfaceManager", op, text); }
  void Command(const std::string& name, const std::string& payload = "") {
    Call("UnityRecieveMessage", name + std::string(HostMessage::kSeparator) + payload);
  }

  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  std::vector<double>* arrivalFrames_;
  std::vector<double>* arrivalCpu_;
  std::filesystem::path dir_;
  std::unique_ptr<site::SiteService> service_;
  std::unique_ptr<Module> module_;
  bool loaded_ = false;
};

}  // namespace lotus
