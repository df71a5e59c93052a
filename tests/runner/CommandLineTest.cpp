/*
 * Drives the runner through its command line, from the argument list to the exit status and the
 * two output streams. Cli builds an argv as a shell would, calls RunCommandLine in this process
 * and hands back what it wrote, so no program is started. The tests cover refused options, the
 * help text, options that must reach the running module, and the search for an assets folder. They
 * use the test directive table, whose emit directives report the module's settings as JSON events.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunnerFixture.h"
#include "tools/host/CommandLine.h"

namespace lotus::host::test {
namespace {

class CommandLineTest : public RunnerTest {
 protected:
  // With the project's assets unless `withAssets` is false.
  RunResult Cli(std::vector<std::string> args, bool withAssets = true) {
    // The first entry stands for the program name, as in any argv. The array holds bare pointers,
    // so the strings behind them, assets and args, must outlive the call.
    std::vector<const char*> argv = {"lotusar-host"};
    const std::string assets = LOTUS_SOURCE_DIR "/assets";
    // The assets option goes ahead of the caller's arguments. An empty list gets none, so that the
    // case without arguments really passes nothing but the program name.
    if (withAssets && !args.empty()) argv.insert(argv.end(), {"--assets", assets.c_str()});
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    RunResult r;
    r.exit = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, TestTable());
    r.out = out.str();
    r.err = err.str();
    return r;
  }
};

TEST_F(CommandLineTest, RefusesBadOptionsWithStatusTwo) {
  const std::string script = WriteScript("print ran\n");
  const std::vector<std::vector<std::string>> cases = {
      {"--frame-rate", "0", script},   {"--frame-rate", "1001", script}, {"--frame-rate", "fast", script},
      {"--frame-rate", "2.5", script}, {"--screen", "1080", script},     {"--screen", "0x1920", script},
      {"--screen", "axb", script},     {"--screen", "1080x", script},    {"--seed", "lucky", script},
      {"--bogus", script},             {},                               {script, "extra.scn"},
  };
  // The empty list is the case with no script, and the last one names two scripts. The valid
  // script in the other cases would print if an option were let through.
  for (const auto& args : cases) {
    const RunResult r = Cli(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.exit, kExitMalformed) << shown;
    EXPECT_EQ(r.out, "") << shown << "the script must not have run";
    EXPECT_FALSE(r.err.empty()) << shown;
  }
}

TEST_F(CommandLineTest, HelpListsEveryDirective) {
  const RunResult r = Cli({"--help"});
  EXPECT_EQ(r.exit, kExitOk);
  for (const Directive& d : TestTable().all())
    EXPECT_NE(r.out.find("\n  " + d.name + " "), std::string::npos) << d.name;
  for (const char* option : {"--frame-rate", "--seed", "--screen", "--data-dir", "--assets", "--log", "--json"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(CommandLineTest, OptionsReachTheModule) {
  const std::string script = WriteScript(std::string(kNameHostNow) + "frames 3\nemit-device\nemit-data-dir\n");
  const std::string data = folder() + "/made/by/the/runner";
  const RunResult r = Cli({"--json", "--frame-rate", "4", "--screen", "640x480", "--data-dir", data, script});
  ASSERT_EQ(r.exit, kExitOk) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 2u) << r.out;
  // Three frames at 4 a second make 3 × 0.25 = 0.75 seconds, which a double holds exactly, so
  // plain equality is enough.
  EXPECT_EQ(objects[0]["t"], 0.75);
  EXPECT_EQ(objects[0]["payload"], "640x480 Portrait Lotus Virtual Phone");
  EXPECT_EQ(objects[1]["payload"], data);
  EXPECT_TRUE(std::filesystem::is_directory(data)) << "a data folder that does not exist yet is made";
}

TEST_F(CommandLineTest, ScriptStatusesPassThrough) {
  EXPECT_EQ(Cli({WriteScript("print ok\n")}).exit, kExitOk);
  // A time-out of 0 leaves no time for the scene to appear: the line is well formed, so this is a
  // failed step, not a malformed script.
  EXPECT_EQ(Cli({WriteScript("expect-scene MainScene within 0\n")}).exit, kExitFailed);
  EXPECT_EQ(Cli({WriteScript("nonsense\n")}).exit, kExitMalformed);
}

TEST_F(CommandLineTest, DefaultAssetsAreFoundBesideTheScriptsFolder) {
  if (std::filesystem::exists("assets")) GTEST_SKIP() << "an assets folder in the working folder comes first";
  std::filesystem::create_directories(folder() + "/project/scenarios");
  std::filesystem::create_directories(folder() + "/project/assets");
  // The scripts named here are never created, so the answer comes from the path alone: assets is
  // looked for next to the folder that holds the script.
  EXPECT_EQ(DefaultAssetsDir(folder() + "/project/scenarios/demo.scn"), folder() + "/project/assets");
  EXPECT_EQ(DefaultAssetsDir(folder() + "/elsewhere/demo.scn"), std::nullopt);
}

TEST_F(CommandLineTest, WithoutAnAssetsFolderTheRunStopsNamingTheOption) {
  if (std::filesystem::exists("assets")) GTEST_SKIP() << "an assets folder in the working folder comes first";
  const std::string script = WriteScript("print ran\n");
  RunResult r = Cli({script}, false);
  EXPECT_EQ(r.exit, kExitMalformed);
  EXPECT_EQ(r.out, "") << "nothing ran";
  EXPECT_NE(r.err.find("no assets folder"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--assets DIR"), std::string::npos) << r.err;
  // A folder named outright but missing is an error of its own, quoting the path.
  r = Cli({"--assets", folder() + "/none", script}, false);
  EXPECT_EQ(r.exit, kExitMalformed);
  EXPECT_NE(r.err.find("--assets: \"" + folder() + "/none\" is not a folder"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lotus::host::test
