#pragma once
// The navigation scene opened against an in-process demo site service: the module, the service on a
// loopback port, and frame stepping that lets the web requests under way finish between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "navigation/ARBrowserController.h"
#include "navigation/NavigationSettings.h"
#include "navigation/WorldManager.h"
#include "platform/device/VirtualDevice.h"
#include "platform/net/PendingWork.h"
#include "support/ModuleFixture.h"
#include "tools/site/SiteService.h"

namespace lotus::test {

class SiteSceneFixture : public ModuleFixture {
 protected:
  // Starts the service with the site file and opens the scene for a visitor at (lat, lon); false
  // when the service cannot start.
  bool OpenScene(const std::string& siteFile, site::SiteOptions options, double lat, double lon) {
    std::string error;
    auto site = site::SiteService::LoadSite(siteFile, &error);
    EXPECT_TRUE(site) << error;
    if (!site) return false;
    if (options.picturesDir.empty()) options.picturesDir = site::SiteService::DefaultPicturesDir(siteFile);
    service_ = std::make_unique<site::SiteService>(std::move(*site), options);
    if (service_->Start() <= 0) return false;
    const std::string key = options.directionsKey;
    Run([&] {
      NavigationSettings::Current().LoadSiteFile(siteFile);
      NavigationSettings::Current().SetDirections(service_->baseAddress(), key);
      VirtualDevice::Current().At(lat, lon);
    });
    NameHost();
    Command("SetAPIDomain", service_->baseAddress());
    Command("OpenARNaviScene");
    return true;
  }
  void TearDown() override { service_.reset(); }

  // The web requests under way finish between frames too.
  void Settle() override {
    Run([] { PendingWork::WaitFor(5); });
  }
  void Frame() { Frames(1); }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 30); ++i) Frame();
  }
  bool FramesUntil(const std::function<bool()>& done, int max) {
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  int Count(const std::string& message) const {
    return static_cast<int>(std::count(received.begin(), received.end(), message));
  }
  int Loaded() const { return Count("OnSceneLoaded\\?/ "); }
  WorldManager* World() { return Run([] { return WorldManager::Find(); }); }
  ARBrowserController* Label(const std::string& title) {
    for (const auto& ref : World()->mARBrowsers)
      if (ref && ref->title() == title) return ref.Get();
    return nullptr;
  }
  ARBrowserController* Area(int id) {
    for (const auto& ref : World()->mARBrowsers_category)
      if (ref && ref->index() == id) return ref.Get();
    return nullptr;
  }

  std::unique_ptr<site::SiteService> service_;
};

}  // namespace lotus::test
