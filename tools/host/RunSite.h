#pragma once
// The demo site service for one run of a script (--site): started before the script is read, so that
// ${SITE} in the script names its address, and pointed at by the module's navigation settings.
#include <memory>
#include <ostream>
#include <string>

namespace lotus::site {
class SiteService;
}

namespace lotus {
class Module;
}

namespace lotus::host {

class RunSite {
 public:
  RunSite();
  ~RunSite();
  RunSite(const RunSite&) = delete;
  RunSite& operator=(const RunSite&) = delete;

  // False (with the reason on `err`) when the site file cannot be loaded or no port can be had.
  // `systemTime` fixes the clock of the POI list (empty: the local time of each answer).
  bool Start(const std::string& siteFile, const std::string& systemTime, std::ostream& err);
  // The service waits this long before every answer from now on, as a slow network would.
  void SetAnswerDelay(int milliseconds);
  std::string baseAddress() const;
  // The module's area table, test location and directions service become this site's.
  void Configure(Module& module) const;
  // Every ${SITE} in the script's text becomes the service's address.
  std::string Substitute(const std::string& text) const;

 private:
  std::string siteFile_;
  std::unique_ptr<site::SiteService> service_;
};

}  // namespace lotus::host
