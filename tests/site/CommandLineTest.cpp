/*
 * Feeds argument lists to the site tool's command line and checks what comes out: a filled
 * command, or no command together with an exit status and a message. Parsing is tested by itself
 * through a helper that collects both output streams, while the last test runs the whole command
 * with site files that cannot be loaded. Status 0 stands for help, 1 for a site file that fails to
 * load and 2 for bad options.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "SiteTestSupport.h"
#include "tools/site/CommandLine.h"

namespace lotus::site::test {
namespace {

struct Parsed {
  std::optional<SiteCommand> command;
  // Starts at a value that no test expects, so a status the parser failed to write is noticed.
  int exit = -1;
  std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
  // The pointers borrow the characters of args, which stays alive through the call. No null
  // pointer closes the list, so the count is its only end.
  std::vector<const char*> argv = {"lotusar-site"};
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Parsed p;
  p.command = ParseSiteCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, &p.exit);
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(SiteCommandLineTest, DefaultsAndOptionsReachTheService) {
  const Parsed defaults = Parse({});
  ASSERT_TRUE(defaults.command) << defaults.err;
  EXPECT_EQ(defaults.command->siteFile, "assets/config/site.json");
  EXPECT_EQ(defaults.command->options.picturesDir, "assets/site/pictures");
  EXPECT_EQ(defaults.command->options.directionsKey, "demo-key");
  EXPECT_EQ(defaults.command->options.port, 0);
  EXPECT_EQ(defaults.command->options.systemTime, "") << "the local time of each answer";
  EXPECT_EQ(defaults.command->options.faults, Faults{});

  const Parsed set =
      Parse({"--site", "x/config/s.json", "--port", "8123", "--bind", "127.0.0.1", "--directions-key", "k", "--time",
             "2024-01-02 03:04:05", "--delay-ms", "50", "--status", "500", "--truncate", "--malformed"});
  ASSERT_TRUE(set.command) << set.err;
  const SiteOptions& o = set.command->options;
  // The pictures folder follows from the site file: x/config/s.json leads to x/site/pictures,
  // beside the config folder. The --pictures option replaces that.
  EXPECT_EQ(o.picturesDir, "x/site/pictures");
  EXPECT_EQ(o.port, 8123);
  EXPECT_EQ(o.directionsKey, "k");
  EXPECT_EQ(o.systemTime, "2024-01-02 03:04:05");
  EXPECT_EQ(o.faults, (Faults{.delayMs = 50, .status = 500, .truncate = true, .malformed = true}));
  EXPECT_EQ(Parse({"--pictures", "p"}).command->options.picturesDir, "p");
}

TEST(SiteCommandLineTest, RefusesBadOptionsWithStatusTwo) {
  // Several values sit one step outside their range: 65536 is just above the highest port, and 99
  // and 600 lie on either side of the HTTP statuses 100 to 599. A date without a clock time is
  // refused too.
  const std::vector<std::vector<std::string>> cases = {
      {"--bind", "0.0.0.0"},
      {"--bind", "localhost"},
      {"--port", "65536"},
      {"--port", "-1"},
      {"--status", "99"},
      {"--status", "600"},
      {"--delay-ms", "-5"},
      {"--time", "2024-01-02"},
      {"--time", "tomorrow at nine"},
      {"--bogus"},
      {"stray"},
  };
  for (const auto& args : cases) {
    const Parsed p = Parse(args);
    EXPECT_FALSE(p.command) << args[0];
    EXPECT_EQ(p.exit, 2) << args[0];
    EXPECT_FALSE(p.err.empty()) << args[0];
  }
  const Parsed help = Parse({"--help"});
  // Help also yields no command, so only the exit status tells it from a refusal.
  EXPECT_FALSE(help.command);
  EXPECT_EQ(help.exit, 0);
  for (const char* option : {"--site", "--port", "--bind", "--directions-key", "--time", "--delay-ms", "--status",
                             "--truncate", "--malformed", "--make-pictures"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(SiteCommandLineTest, AnUnreadableSiteFileEndsWithStatusOne) {
  TempDir dir;
  // This is valid JSON of the wrong shape, so loading fails on its content, while the second file
  // fails because it does not exist.
  const std::string broken = dir.Write("site.json", "{\"areas\": 3}");
  for (const std::string& file : {broken, dir.path() + "/absent.json"}) {
    const char* argv[] = {"lotusar-site", "--site", file.c_str()};
    std::ostringstream out, err;
    EXPECT_EQ(RunSiteCommandLine(3, argv, out, err), 1) << file;
    EXPECT_EQ(out.str(), "") << "nothing may claim to listen";
    EXPECT_NE(err.str().find(file), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace lotus::site::test
