/*
 * Runs a demo site service and ties a module and a script's text to it. Start loads the site and
 * begins listening; the other methods depend on the service it leaves behind. Without one,
 * SetAnswerDelay and Configure do nothing and the address is empty.
 */
#include "tools/host/RunSite.h"

#include "module/Module.h"
#include "navigation/NavigationSettings.h"
#include "tools/site/SiteService.h"

namespace lotus::host {

RunSite::RunSite() = default;
RunSite::~RunSite() = default;

bool RunSite::Start(const std::string& siteFile, const std::string& systemTime, std::ostream& err) {
  std::string error;
  auto site = site::SiteService::LoadSite(siteFile, &error);
  if (!site) {
    err << "lotusar-host: --site: " << error << '\n';
    return false;
  }
  site::SiteOptions options;
  options.picturesDir = site::SiteService::DefaultPicturesDir(siteFile);
  options.systemTime = systemTime;
  service_ = std::make_unique<site::SiteService>(std::move(*site), options);
  if (service_->Start() < 0) {
    err << "lotusar-host: --site: the site service cannot listen on a loopback port\n";
    // Dropping the service keeps a non-null pointer meaning that it is listening, which the other
    // methods test.
    service_.reset();
    return false;
  }
  siteFile_ = siteFile;
  return true;
}

void RunSite::SetAnswerDelay(int milliseconds) {
  if (!service_) return;
  // The faults are read, changed and set back so that the other settings survive.
  site::Faults faults = service_->faults();
  faults.delayMs = milliseconds;
  service_->SetFaults(faults);
}

std::string RunSite::baseAddress() const { return service_ ? service_->baseAddress() : std::string(); }

void RunSite::Configure(Module& module) const {
  if (!service_) return;
  module.Run([&] {
    NavigationSettings& settings = NavigationSettings::Current();
    settings.LoadSiteFile(siteFile_);
    // Start leaves directionsKey at its default, so a default SiteOptions yields the matching key.
    settings.SetDirections(service_->baseAddress(), site::SiteOptions{}.directionsKey);
  });
}

std::string RunSite::Substitute(const std::string& text) const {
  static const std::string kName = "${SITE}";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    std::size_t hit = text.find(kName, at);
    if (hit == std::string::npos) {
      out.append(text, at, std::string::npos);
      return out;
    }
    out.append(text, at, hit - at).append(baseAddress());
    // The search resumes after the name, so inserted text is not scanned again.
    at = hit + kName.size();
  }
}

}  // namespace lotus::host
