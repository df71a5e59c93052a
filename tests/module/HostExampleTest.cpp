// The README's C example, run against the demo site service, and kept the same as the README's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>

#include "module/HostExample.h"
#include "tools/site/SiteService.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines between the marks, each indented by four blanks as the README shows code.
std::string ExampleAsTheReadmeShowsIt() {
  const std::string source = ReadFile(LOTUS_SOURCE_DIR "/tests/module/HostExample.c");
  const std::string begin = "/* README: begin */\n", end = "/* README: end */";
  const std::size_t from = source.find(begin), to = source.find(end);
  if (from == std::string::npos || to == std::string::npos) return {};
  std::istringstream lines(source.substr(from + begin.size(), to - from - begin.size()));
  std::string indented;
  for (std::string line; std::getline(lines, line);) indented += (line.empty() ? "" : "    " + line) + "\n";
  return indented;
}

TEST(HostExampleTest, TheReadmeShowsTheExampleThatIsBuilt) {
  const std::string example = ExampleAsTheReadmeShowsIt();
  ASSERT_FALSE(example.empty());
  EXPECT_NE(ReadFile(LOTUS_SOURCE_DIR "/README.md").find(example), std::string::npos)
      << "README.md must hold, indented by four blanks:\n" << example;
}

// A phone's frames are 33 ms apart; 2 ms lets the loopback site's answers in, about as soon.
void BetweenFrames() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

TEST(HostExampleTest, TheNavigationSceneShowsItsLabels) {
  const std::string siteFile = LOTUS_SOURCE_DIR "/assets/config/site.json";
  std::string error;
  auto site = lotus::site::SiteService::LoadSite(siteFile, &error);
  ASSERT_TRUE(site) << error;
  lotus::site::SiteOptions options;
  options.picturesDir = lotus::site::SiteService::DefaultPicturesDir(siteFile);
  lotus::site::SiteService service(std::move(*site), options);
  ASSERT_GT(service.Start(), 0);
  const std::string data = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(show_navigation(LOTUS_SOURCE_DIR "/assets", data.c_str(), service.baseAddress().c_str(), 22.298,
                            113.9979611, &BetweenFrames),
            1);
}

}  // namespace
