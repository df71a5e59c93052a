// WritePngFile: the file appears whole or not at all, and failures say why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "media/PictureTesting.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"

namespace lotus {
namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, named after the process id and the test, so test
// processes running side by side do not touch each other's files. Whatever a write leaves there, a
// stray temporary included, shows up in Entries().
class PngFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lotus-png-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a run that died before TearDown may have left files under
    // this name, and they would spoil the checks on Entries().
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  static std::vector<std::uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take every byte as it is, where istream_iterator would skip
    // whitespace. A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

TEST_F(PngFileTest, WritesADecodableFileAndNothingElse) {
  const Picture picture = test::RandomPicture(31, 17, 4);
  const fs::path target = dir_ / "photo.png";
  std::string error;
  ASSERT_TRUE(WritePngFile(target.string(), picture, PngChannels::Rgba, &error)) << error;
  const auto decoded = DecodeImage(Read(target));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->pixels, picture.pixels);
  EXPECT_EQ(Entries(), std::vector<std::string>{"photo.png"});
}

TEST_F(PngFileTest, ReplacesAnExistingFile) {
  const fs::path target = dir_ / "photo.png";
  std::ofstream(target) << "old contents";
  const Picture picture = test::RandomPicture(5, 5, 6, true);
  // Rgb stores no alpha, so comparing whole pixels below works only with a picture whose alpha
  // equals what the decoder fills in. The null error pointer shows that a caller may decline the
  // message.
  ASSERT_TRUE(WritePngFile(target.string(), picture, PngChannels::Rgb, nullptr));
  const auto decoded = DecodeImage(Read(target));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->pixels, picture.pixels);
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(PngFileTest, UnusablePlacesFailWithTheReason) {
  std::ofstream(dir_ / "plain-file") << "x";
  fs::create_directories(dir_ / "folder" / "inside");
  // The reasons are the system's own texts for ENOENT, ENOTDIR and EISDIR, looked for as
  // substrings because the message must also name the target.
  const struct {
    fs::path target;
    std::string reason;
  } cases[] = {
      {dir_ / "missing" / "photo.png", "No such file or directory"},
      {dir_ / "plain-file" / "photo.png", "Not a directory"},
      {dir_ / "folder", "Is a directory"},  // the temporary file is written; renaming it over a folder fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    std::string error;
    EXPECT_FALSE(WritePngFile(c.target.string(), test::RandomPicture(4, 4, 1), PngChannels::Rgba, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
  }
  // Directory iteration has no defined order, so the names are sorted before the comparison. Only
  // the two entries made above may remain, whichever step failed.
  std::vector<std::string> left = Entries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder", "plain-file"}));
}

TEST_F(PngFileTest, EmptyPictureIsNotWritten) {
  std::string error;
  EXPECT_FALSE(WritePngFile((dir_ / "photo.png").string(), Picture(), PngChannels::Rgb, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Entries().empty());
}

// A file-size limit makes write() fail part way, as a full disk does; the old file must survive.
TEST_F(PngFileTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path target = dir_ / "photo.png";
  std::ofstream(target) << "old contents";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. When it is ignored, write() returns EFBIG instead, whose
  // text is the "File too large" expected below.
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops, so the process may raise it again afterwards. The picture holds 64
  // * 64 * 4 = 16384 random bytes, which do not compress to under 4096, so the limit is hit part
  // way.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The result is kept and checked only after the limit and the handler are back: a failed
  // assertion here would leave the test early and pass both on to the tests that follow.
  const bool written = WritePngFile(target.string(), test::RandomPicture(64, 64, 2), PngChannels::Rgba, &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  const std::vector<std::uint8_t> old = Read(target);
  EXPECT_EQ(std::string(old.begin(), old.end()), "old contents");
  EXPECT_EQ(Entries(), std::vector<std::string>{"photo.png"});
}

}  // namespace
}  // namespace lotus
