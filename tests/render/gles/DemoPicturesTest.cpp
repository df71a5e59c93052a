// The demo's moments drawn by both backends: each screenshot the demo scenarios take, once in
// software and once on the GPU, must agree on at least 99 % of the pixels within 8 levels a channel,
// sharp edges aside. The pictures, and a map of where they differ, are left in gles-pictures/ of the
// working folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"
#include "platform/render/gles/GlesContext.h"
#include "render/gles/PictureDiff.h"
#include "tools/host/CommandLine.h"

namespace lotus::test {
namespace {

namespace fs = std::filesystem;

// Reads the host options a scenario carries on its first line. The line counts only if it starts
// with "#! "; the rest is split at white space, so "#! --a 1 2" gives the three words "--a", "1"
// and "2". Quotes have no meaning here, so an option cannot contain a space. A file that cannot be
// read leaves the line empty and gives no options.
std::vector<std::string> FirstLineOptions(const fs::path& script) {
  std::ifstream in(script);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> options;
  if (line.rfind("#! ", 0) != 0) return options;
  std::istringstream words(line.substr(3));
  for (std::string w; words >> w;) options.push_back(w);
  return options;
}

// Plays the scenario with one renderer, its screenshots into `out`; the runner's exit status.
int Play(const std::string& name, const std::string& renderer, const fs::path& out) {
  const fs::path source = LOTUS_SOURCE_DIR;
  const fs::path script = source / "scenarios" / (name + ".scn");
  fs::create_directories(out);
  // Made even if the scenario takes no photos, because the test lists this folder afterwards and
  // listing a missing one throws.
  fs::create_directories(out / "data");
  std::vector<std::string> args = {"lotusar-host", "--assets", (source / "assets").string(), "--renderer", renderer,
                                   "--output-dir", out.string(), "--data-dir", (out / "data").string()};
  // The scenario's own options follow the fixed ones, and the script path comes last.
  for (const std::string& o : FirstLineOptions(script)) args.push_back(o);
  args.push_back(script.string());
  // These pointers borrow from `args`, so they are taken only after its last push_back; a later
  // one could move the strings and leave them dangling.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream sink, err;
  const int exit = host::RunCommandLine(static_cast<int>(argv.size()), argv.data(), sink, err);
  // Records the runner's error text without stopping; the caller asserts on the returned status.
  if (exit != 0) ADD_FAILURE() << name << " with " << renderer << ": " << err.str();
  return exit;
}

std::optional<Picture> Load(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The limits fit together: 16u << 20 is 16,777,216 pixels, exactly 4096 x 4096.
  return DecodeImage(bytes, {.maxWidth = 4096, .maxHeight = 4096, .maxPixels = 16u << 20});
}

class DemoPictures : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string error;
    // Only a probe: the context is dropped at once, and the gles run does not receive it. Skipping
    // here keeps the test body from running.
    if (!GlesContext::Create(&error)) GTEST_SKIP() << "no OpenGL ES 3 here (" << error << "): the GPU pictures are not compared";
  }
};

// Plays the scenario to its end with each renderer in its own folder, then pairs the PNG files by
// relative path and compares them one by one.
TEST_P(DemoPictures, BothBackendsShowTheSameMoments) {
  const std::string name = GetParam();
  const fs::path root = fs::current_path() / "gles-pictures" / name;
  // Clears what an earlier run left, so old pictures cannot be taken for new ones.
  fs::remove_all(root);
  Log::SetEnabled(false);
  const int soft = Play(name, "software", root / "software");
  const int gpu = Play(name, "gles", root / "gles");
  // Switched on again before the assertions, since a failed ASSERT returns at once and would leave
  // logging off for later tests.
  Log::SetEnabled(true);
  ASSERT_EQ(soft, 0);
  ASSERT_EQ(gpu, 0);
  int compared = 0;
  std::vector<fs::path> pictures;  // relative to each backend's folder: screenshots, and photos in data/
  // directory_iterator does not descend into subfolders, so data/ is listed separately. The names
  // come from the software run and are then looked up under both roots.
  for (const fs::path& folder : {fs::path(), fs::path("data")})
    for (const auto& entry : fs::directory_iterator(root / "software" / folder))
      if (entry.path().extension() == ".png") pictures.push_back(folder / entry.path().filename());
  for (const fs::path& picture : pictures) {
    SCOPED_TRACE(picture.string());
    const auto a = Load(root / "software" / picture);
    const auto b = Load(root / "gles" / picture);
    ASSERT_TRUE(a && b) << "both backends wrote the picture";
    const PictureDiff d = Compare(*a, *b);
    // A fatal check, because the share below describes the whole picture only if every pixel of it
    // was compared.
    ASSERT_EQ(d.pixels, a->pixels.size()) << "the same size";
    std::string error;
    // Written for passing pictures as well, and into the root folder, apart from the two folders
    // being compared.
    WritePngFile((root / ("diff-" + picture.filename().string())).string(), d.map, PngChannels::Rgb, &error);
    // Edge pixels are left out of the total: of 4096 pixels with 96 on edges, 4000 count, and 3960
    // of them must be within 8 levels.
    EXPECT_GE(d.share(), 0.99) << d.within << " of " << d.pixels - d.edges << " pixels off the edges within 8 levels ("
                               << d.edges << " on edges); worst " << d.worst;
    // Printed on success too. The same-bytes figure is a share of all pixels, edges included,
    // unlike the first percentage.
    std::printf("%s: %.4f%% within 8 levels off the edges, %.2f%% the same bytes, %zu edge pixels beyond 8, worst %d\n",
                picture.string().c_str(), 100 * d.share(),
                100.0 * static_cast<double>(d.exact) / static_cast<double>(d.pixels), d.offEdges, d.worst);
    ++compared;
  }
  // Without this, a scenario that wrote no PNG would pass, as the loop would have nothing to
  // check.
  EXPECT_GT(compared, 0) << "the scenario took screenshots";
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoPictures,
                         ::testing::Values("demo-navigation", "demo-tracker", "demo-balloon", "demo-catch", "demo-runner",
                                           "demo-quiz", "demo-photo"),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "demo-quiz" becomes "demo_quiz".
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
}  // namespace lotus::test
