#pragma once
// The command line of lotusar-site: options into a service set-up, then the service until SIGINT or
// SIGTERM; or, with --make-pictures, the demo's pictures written once.
#include <iosfwd>
#include <optional>
#include <string>

#include "tools/site/SiteService.h"

namespace lotus::site {

struct SiteCommand {
  std::string siteFile = "assets/config/site.json";
  std::string makePicturesDir;  // when set, only write the pictures there
  SiteOptions options;          // picturesDir already filled in from the site file when not given
};

// The command, or nothing after --help (usage on out, *exitCode 0) or a bad option (why on err,
// *exitCode 2).
std::optional<SiteCommand> ParseSiteCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                                                int* exitCode);

// Returns the process's exit status: 0 after a clean stop, 1 when the site cannot be loaded, the
// port cannot be had or the pictures cannot be written, 2 for a bad option.
int RunSiteCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace lotus::site
