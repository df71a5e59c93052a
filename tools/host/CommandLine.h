#pragma once
// The command line of lotusar-host: options into settings, then one script run.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "tools/host/Directive.h"

namespace lotus::host {

// Returns the process's exit status (see ExitCode).
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const DirectiveTable& table = StandardDirectives());

// The assets folder when none is given: "assets" in the current folder, or else the one beside the
// script's folder (scenarios/x.scn → assets); none when neither is a folder.
std::optional<std::string> DefaultAssetsDir(const std::string& scriptPath);
std::filesystem::path AssetsBesideScript(const std::string& scriptPath);

// The usage text after the options: script format, directives, output, exit status.
std::string UsageFooter(const DirectiveTable& table);

}  // namespace lotus::host
