// The directions key and the visitor's session token go to the two web services and nowhere else. The
// navigation demos run against the demo site service with every log switch on, and everything the run
// writes is searched for them: the module's log lines at every level, the events the host receives and
// the runner's dumps of what is on screen, whatever reaches the process's standard output and error
// (a library's own output or a crash report included), and every file in the data and output folders
// (photos and screenshots as written).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "secrets/SecretSearch.h"
#include "support/ModuleFixture.h"
#include "tools/host/Scenario.h"
#include "tools/host/ScenarioRunner.h"
#include "tools/host/TempFolder.h"
#include "tools/site/SiteService.h"

namespace lotus::test {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process's standard output and error go to a file for the object's lifetime.
class DescriptorCapture {
 public:
  explicit DescriptorCapture(const std::filesystem::path& file) {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (int i = 0; i < 2; ++i) {
      saved_[i] = ::dup(i + 1);
      ::dup2(fd, i + 1);
    }
    ::close(fd);
  }
  ~DescriptorCapture() {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    for (int i = 0; i < 2; ++i) {
      ::dup2(saved_[i], i + 1);
      ::close(saved_[i]);
    }
  }

 private:
  int saved_[2] = {-1, -1};
};

struct DemoRun {
  int exitCode = -1;
  std::string out;  // events and dumps, as the runner prints them
  std::string err;  // the module's log lines and the runner's failures
};

// The value a script's `send NAME VALUE` line gives, or empty.
std::string SentValue(const std::string& script, const std::string& name) {
  std::istringstream lines(script);
  const std::string head = "send " + name + " ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(head, 0) == 0) return line.substr(head.size());
  return {};
}

// Every log switch on, right after the host has named its activity.
std::string Verbose(std::string script) {
  const std::string anchor = "host SetAndroidActivityName instance\n";
  const std::size_t at = script.find(anchor);
  if (at == std::string::npos) return script;
  script.insert(at + anchor.size(), "host SetLogEnabled true\nsend SetLogEnabled_APIBridge true\n");
  return script;
}

class DemoSecretsTest : public ::testing::Test {
 protected:
  DemoSecretsTest() : folder_("lotus-secrets-") {
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(output());
  }

  std::filesystem::path data() const { return std::filesystem::path(folder_.path()) / "data"; }
  std::filesystem::path output() const { return std::filesystem::path(folder_.path()) / "output"; }
  std::filesystem::path descriptors() const { return std::filesystem::path(folder_.path()) / "stdio.txt"; }

  DemoRun Play(const std::string& name, const std::string& script, const std::string& siteTime) {
    host::ScenarioSettings settings;
    settings.assetsDir = SourceDir() + "/assets";
    settings.dataDir = data().string();
    settings.outputDir = output().string();
    settings.siteFile = SourceDir() + "/assets/config/site.json";
    settings.siteTime = siteTime;
    settings.showLog = true;
    DemoRun run;
    std::ostringstream out, err;
    {
      DescriptorCapture capture(descriptors());
      run.exitCode = host::RunScript(name, script, settings, out, err);
    }
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  // Everything the run wrote; returns how many files were read.
  int SearchAll(SecretSearch& search, const DemoRun& run) {
    search.SearchText("log", run.err);
    search.SearchText("events and dumps", run.out);
    search.SearchText("standard output and error", ReadFile(descriptors()));
    return search.SearchFolder(data()) + search.SearchFolder(output());
  }

  static std::string Describe(const std::vector<SecretFinding>& findings) {
    std::string text;
    for (const SecretFinding& f : findings)
      text += "\"" + f.secret + "\" in " + f.where + " at byte " + std::to_string(f.offset) + "\n";
    return text;
  }

  host::TempFolder folder_;
};

struct NavigationDemo {
  const char* script;
  bool walksARoute;  // the directions service was asked, with the key
  int pictures;      // screenshots and maps the demo writes
};

class NavigationDemoSecretsTest : public DemoSecretsTest, public ::testing::WithParamInterface<NavigationDemo> {};

TEST_P(NavigationDemoSecretsTest, WritesNeitherTheDirectionsKeyNorTheSessionToken) {
  const NavigationDemo demo = GetParam();
  const std::string script = ReadFile(SourceDir() + "/scenarios/" + demo.script);
  const std::string key = site::SiteOptions{}.directionsKey;
  const std::string session = SentValue(script, "SetUserSession");
  ASSERT_FALSE(key.empty());
  ASSERT_FALSE(session.empty()) << "the demo no longer sends a session token";

  const DemoRun run = Play(demo.script, Verbose(script), "2026-12-23T10:15:00");
  ASSERT_EQ(run.exitCode, host::kExitOk) << run.err;
  // The secrets were in use: the POI list came (with the session) and a route was drawn (with the key).
  EXPECT_NE(run.out.find("OnSceneLoaded"), std::string::npos);
  if (demo.walksARoute) {
    EXPECT_NE(run.out.find("path\t1\t"), std::string::npos) << "no route reached the scene";
  }
  EXPECT_NE(run.err.find("[lotusar I] HTTP GET"), std::string::npos) << "the log at its most verbose was not captured";

  SecretSearch search({key, session});
  const int files = SearchAll(search, run);
  EXPECT_GE(files, demo.pictures) << "the pictures the demo writes were not searched";
  EXPECT_TRUE(search.findings().empty()) << Describe(search.findings());
}

INSTANTIATE_TEST_SUITE_P(Demos, NavigationDemoSecretsTest,
                         ::testing::Values(NavigationDemo{"demo-navigation.scn", true, 5},
                                           NavigationDemo{"demo-navigation-no-ar.scn", false, 2}),
                         [](const auto& info) { return info.param.walksARoute ? "WithARoute" : "WithoutARAndWithTheDebugPanel"; });

// The search is only worth its silence if it finds a secret that is there.
TEST_F(DemoSecretsTest, FindsASecretPlantedInTextsAndFiles) {
  SecretSearch search({"demo-key", "tok en/7"});
  search.SearchText("sample", "GET /maps/api/directions/json?origin=1,2&key=demo-key&mode=walking");
  search.SearchText("clean", "GET /maps/api/directions/json?origin=1,2&mode=walking");
  std::ofstream(output() / "picture.png", std::ios::binary) << std::string("\x89PNG\0\0\x01", 7) << "tok%20en%2F7"
                                                            << std::string("\0\xff", 2);
  std::filesystem::create_directories(data() / "deep" / "er");
  std::ofstream(data() / "deep" / "er" / "note.txt") << "nothing here";
  EXPECT_EQ(search.SearchFolder(output()) + search.SearchFolder(data()), 2);

  ASSERT_EQ(search.findings().size(), 2u) << Describe(search.findings());
  EXPECT_EQ(search.findings()[0].where, "sample");
  EXPECT_EQ(search.findings()[0].secret, "demo-key");
  EXPECT_EQ(search.findings()[1].secret, "tok en/7");
  EXPECT_EQ(search.findings()[1].offset, 7u);
}

// The harness sees what the module writes: a key the host hands over as a language code is logged (the
// module quotes an unknown code), and the search finds it there.
TEST_F(DemoSecretsTest, CatchesASecretTheModuleLogs) {
  const std::string planted = "planted-" + site::SiteOptions{}.directionsKey;
  const DemoRun run = Play("planted",
                           "host SetAndroidClassName com.lotusar.demo.HostActivity\n"
                           "host SetAndroidActivityName instance\n"
                           "send ChangeLanguage " + planted + "\n",
                           "");
  ASSERT_EQ(run.exitCode, host::kExitOk) << run.err;
  SecretSearch search({planted});
  SearchAll(search, run);
  ASSERT_FALSE(search.findings().empty()) << "a logged secret went unseen; log:\n" << run.err;
  EXPECT_EQ(search.findings()[0].where, "log");
}

}  // namespace
}  // namespace lotus::test
