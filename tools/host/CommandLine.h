#pragma once
// The command line of lotusar-host: options into settings, then one script run.
#include <iosfwd>
#include <string>

#include "tools/host/Directive.h"

namespace lotus::host {

// Returns the process's exit status (see ExitCode).
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const DirectiveTable& table = StandardDirectives());

// The assets folder when none is given: "assets" in the current folder, or else the one beside the
// script's folder (scenarios/x.scn → assets), or else "assets" all the same.
std::string DefaultAssetsDir(const std::string& scriptPath);

// The usage text after the options: script format, directives, output, exit status.
std::string UsageFooter(const DirectiveTable& table);

}  // namespace lotus::host
