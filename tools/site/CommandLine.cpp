/*
 * Parses the options into a SiteCommand and then either writes the demo pictures and exits, or
 * serves the site until a stop signal comes. Parsing reports failure through an empty result plus
 * an exit code, which the caller passes on unchanged. While serving, the main thread does nothing
 * but wait in sigwait. That works only because the stop signals are blocked before the service
 * starts its work.
 */
#include "tools/site/CommandLine.h"

#include <signal.h>

#include <CLI/CLI.hpp>
#include <ostream>

#include "tools/site/DemoPictures.h"
#include "tools/site/LocalTime.h"

namespace lotus::site {

namespace {

// CLI11 keeps references to these variables and fills them in during parse, so all of them must
// outlive the app's parsing.
void AddOptions(CLI::App& app, SiteCommand& c, std::string& pictures, std::string& bind) {
  app.add_option("--site", c.siteFile, "the site file")->capture_default_str();
  app.add_option("--pictures", pictures, "the pictures folder (default: SITE's folder/../site/pictures)");
  app.add_option("--port", c.options.port, "the port; 0 takes a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--bind", bind, "the address to listen on: loopback only")
      ->check(CLI::IsMember({"127.0.0.1"}))
      ->capture_default_str();
  app.add_option("--directions-key", c.options.directionsKey, "the only key the directions answer accepts")
      ->capture_default_str();
  // A CLI11 check returns an empty string for a good value and the complaint for a bad one.
  app.add_option("--time", c.options.systemTime,
                 "the POI list's systemTime, yyyy-MM-dd HH:mm:ss (default: the local time)")
      ->check([](const std::string& t) { return IsTimeText(t) ? std::string() : "not yyyy-MM-dd HH:mm:ss: " + t; });
  app.add_option("--delay-ms", c.options.faults.delayMs, "fault: wait this long before every answer")
      ->check(CLI::Range(0, 600000));
  app.add_option("--status", c.options.faults.status, "fault: answer every POI list request with this HTTP status")
      ->check(CLI::Range(100, 599));
  app.add_flag("--truncate", c.options.faults.truncate, "fault: announce the full length, send half the body, close");
  app.add_flag("--malformed", c.options.faults.malformed, "fault: JSON bodies cut in half, so they do not parse");
  app.add_option("--make-pictures", c.makePicturesDir,
                 "write the demo's icons to DIR and its pictures to DIR/pictures, then exit");
}

// Blocks SIGINT and SIGTERM in this thread and in every thread started after it, so that only the
// sigwait below takes them.
sigset_t BlockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

int Serve(const SiteCommand& command, std::ostream& out, std::ostream& err) {
  std::string error;
  auto site = SiteService::LoadSite(command.siteFile, &error);
  if (!site) {
    err << "lotusar-site: " << error << "\n";
    return 1;
  }
  // This has to come before Start: a thread inherits the signal mask of the thread that creates
  // it, and one left unblocked could take SIGTERM and end the process without Stop.
  const sigset_t stopSignals = BlockStopSignals();
  SiteService service(std::move(*site), command.options);
  if (service.Start() < 0) {
    err << "lotusar-site: cannot listen on 127.0.0.1:" << command.options.port << "\n";
    return 1;
  }
  // The line is flushed because the thread now sleeps in sigwait; with output going to a pipe, a
  // waiting script would otherwise not see it.
  out << "listening on " << service.baseAddress() << std::endl;
  int signal = 0;
  sigwait(&stopSignals, &signal);
  service.Stop();
  return 0;
}

}  // namespace

std::optional<SiteCommand> ParseSiteCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                                                int* exitCode) {
  CLI::App app("lotusar-site: the demo site's POI list, pictures and walking directions on loopback", "lotusar-site");
  SiteCommand command;
  std::string pictures, bind = "127.0.0.1";
  AddOptions(app, command, pictures, bind);
  // CLI11 reports --help as a ParseError too; its exit code 0 is kept, and its various error codes
  // all become 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    *exitCode = app.exit(e, out, err) == 0 ? 0 : 2;
    return std::nullopt;
  }
  // The default depends on --site, so it can be worked out only after parsing.
  command.options.picturesDir = pictures.empty() ? SiteService::DefaultPicturesDir(command.siteFile) : pictures;
  return command;
}

int RunSiteCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  int exitCode = 0;
  const auto command = ParseSiteCommandLine(argc, argv, out, err, &exitCode);
  if (!command) return exitCode;
  // Writing pictures is decided first, so it needs neither a readable site file nor a free port.
  if (!command->makePicturesDir.empty()) {
    std::string error;
    if (WriteDemoPictures(command->makePicturesDir, &error)) return 0;
    err << "lotusar-site: " << error << "\n";
    return 1;
  }
  return Serve(*command, out, err);
}

}  // namespace lotus::site
