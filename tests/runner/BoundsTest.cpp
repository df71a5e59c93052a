// What a script may make the runner read and write: regular files of a bounded size, and pictures
// only inside the output folder. Past that the step or the script is refused, in words.
#include <unistd.h>

#include <filesystem>

#include "RunnerFixture.h"
#include "platform/device/VirtualDevice.h"

namespace lotus::host::test {
namespace {

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// Each case is a path that parses well but is refused when the step runs, so the status is
// failure, not malformed script.
TEST_F(RunnerTest, CameraReadsOnlyARegularFileOfBoundedSize) {
  // The inner block closes the stream before truncate, so the four bytes are written first. The
  // file then grows to one byte past the limit, 67108864 + 1 = 67108865, the figure its message
  // must quote.
  const std::string big = folder() + "/big.png";
  { std::ofstream(big, std::ios::binary) << "\x89PNG"; }
  // Sparse: the size is what matters, and no disk is used for it.
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(VirtualDevice::kMaxCameraFileBytes + 1)), 0);
  // Plain text under a .png name shows that the content decides, not the extension.
  const std::string notPicture = WriteScript("not a picture", "words.png");
  const struct {
    std::string file;
    std::string why;
  } cases[] = {
      {"/dev/zero", "is refused: it is not a regular file (a device, a pipe or a socket)"},
      {folder(), "is refused: it is a folder"},
      {big, "is refused: it is 67108865 bytes, more than the limit of 67108864"},
      {folder() + "/missing.png", "is refused: No such file or directory"},
      {notPicture, "is refused: it is not a PNG or JPEG picture this module can decode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The path is quoted so that blanks in it can't split the argument. The second line must print
    // nothing, since a refused step ends the run.
    RunResult r = Run("camera \"" + c.file + "\"\nprint after\n");
    EXPECT_EQ(r.exit, kExitFailed);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Has(r.err, "test.scn:1: camera: \"" + c.file + "\" " + c.why)) << r.err;
  }
}

TEST_F(RunnerTest, PicturesAreWrittenOnlyInsideTheOutputFolder) {
  // Two levels deep, so that an escaping path would still land in the test's own folder:
  // ../../x.png would reach folder()/x.png, and a/../../x.png would reach folder()/out/x.png.
  // Those are the two places looked at after the loop.
  settings.outputDir = folder() + "/out/run";
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"screenshot ../../x.png", "\"../../x.png\" leads out of the output folder"},
      {"screenshot a/../../x.png", "leads out of the output folder"},
      {"screenshot /tmp/x.png", "\"/tmp/x.png\" is an absolute path"},
      {"screenshot shots/", "names a folder, not a file"},
      {"map ../map.png", "leads out of the output folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RunResult r = Run(std::string(c.line) + "\n");
    // Output names are refused as malformed lines, unlike the camera files above, which fail as
    // steps.
    EXPECT_EQ(r.exit, kExitMalformed);
    EXPECT_TRUE(Has(r.err, "test.scn:1: ")) << r.err;
    EXPECT_TRUE(Has(r.err, c.why)) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(folder() + "/x.png"));
  EXPECT_FALSE(std::filesystem::exists(folder() + "/out/x.png"));
  // A name may hold .. as long as it never climbs above the output folder: this one comes down to
  // shots/b.png. No value means no complaint.
  EXPECT_TRUE(Scenario::CheckOutputName("shots/./a/../b.png") == std::nullopt);
}

TEST_F(RunnerTest, AScriptThatIsNoRegularFileIsRefusedInWords) {
  for (const std::string& path : {std::string("/dev/zero"), folder()}) {
    SCOPED_TRACE(path);
    RunResult r = RunFile(path);
    EXPECT_EQ(r.exit, kExitMalformed);
    // The fragment stops before the reason, so one check serves both the device and the folder.
    EXPECT_TRUE(Has(r.err, path + ": cannot read the script: it is ")) << r.err;
  }
}

}  // namespace
}  // namespace lotus::host::test
