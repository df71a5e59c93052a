/*
 * Feeds key presses and releases to an engine's Keyboard and checks what a game reads back frame
 * by frame. Fed events wait until the input step inside Frame, so the tests feed first, run a
 * frame and then read the flags. Separate tests cover the lookup from key name to index and the
 * number codes through which a host names the same keys.
 */
#include "platform/device/Keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/device/DeviceFeed.h"
#include "support/FrameStepping.h"
#include "support/LogCapture.h"

namespace lotus {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  // "held down up" flags of a key after one more frame.
  std::string NextFrame(const char* key) {
    engine.Frame(test::kFrameSeconds);
    return std::string(keys.GetKey(key) ? "H" : "-") + (keys.GetKeyDown(key) ? "D" : "-") + (keys.GetKeyUp(key) ? "U" : "-");
  }

  Engine engine;
  // Must stay declared after the engine: members are initialised in declaration order, and this
  // one asks the engine for its service.
  Keyboard& keys = engine.Service<Keyboard>();
};

TEST_F(KeyboardTest, PressHoldAndReleaseAcrossFrames) {
  keys.KeyDown("W");
  EXPECT_FALSE(keys.GetKey("W")) << "nothing shows before the input step";
  EXPECT_EQ(NextFrame("W"), "HD-");
  EXPECT_EQ(NextFrame("W"), "H--");
  keys.KeyUp("W");
  EXPECT_EQ(NextFrame("W"), "--U");
  EXPECT_EQ(NextFrame("W"), "---");
}

TEST_F(KeyboardTest, APressBetweenTwoFramesIsSeenInBoth) {
  keys.KeyDown("q");
  keys.KeyDown("Q");  // a held key's repeat
  keys.KeyUp("Q");
  // E gets three changes before a single frame runs. Each frame takes one change per key, so down,
  // up and down show in frames one, two and three, and the fourth reads as plainly held.
  keys.KeyDown("e");
  keys.KeyUp("E");
  keys.KeyDown("E");
  EXPECT_EQ(NextFrame("Q"), "HD-");
  EXPECT_TRUE(keys.GetKeyDown("E"));
  EXPECT_EQ(NextFrame("Q"), "--U");
  EXPECT_TRUE(keys.GetKeyUp("E"));
  EXPECT_EQ(NextFrame("Q"), "---");
  EXPECT_TRUE(keys.GetKeyDown("E"));
  EXPECT_EQ(NextFrame("E"), "H--");
}

TEST_F(KeyboardTest, NamesAreLettersDigitsAndAFewNamedKeys) {
  std::set<int> seen;
  for (char c = 'A'; c <= 'Z'; ++c) seen.insert(Keyboard::KeyIndex(std::string(1, c)));
  for (char c = '0'; c <= '9'; ++c) seen.insert(Keyboard::KeyIndex(std::string(1, c)));
  for (const char* n : {"Space", "Return", "Escape", "Backspace", "Tab", "UpArrow", "DownArrow", "LeftArrow",
                        "RightArrow", "LeftShift", "RightShift", "LeftControl", "RightControl", "VolumeUp", "VolumeDown"})
    seen.insert(Keyboard::KeyIndex(n));
  // 26 letters, 10 digits and 15 named keys go in. A set of kKeyCount distinct indices whose
  // lowest is 0 and highest is kKeyCount - 1 has no gaps, so an index can address an array of that
  // size.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(Keyboard::kKeyCount));
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), Keyboard::kKeyCount - 1);

  EXPECT_EQ(Keyboard::KeyIndex("w"), Keyboard::KeyIndex("W"));
  EXPECT_EQ(Keyboard::KeyIndex("Alpha7"), Keyboard::KeyIndex("7"));
  EXPECT_EQ(Keyboard::KeyIndex("SPACE"), Keyboard::KeyIndex("space"));
  for (const char* bad : {"", "WW", "F1", "Alpha", "AlphaX", "-", "Spacebar"})
    EXPECT_EQ(Keyboard::KeyIndex(bad), -1) << bad;
}

// A host reaches every key through the C interface's codes, so a runner's script can press each one
// the way a host does.
TEST(HostKeyCodes, EveryKeyHasACodeThatNamesIt) {
  std::set<int> codes;
  for (int code = -1; code < 300; ++code)
    if (const char* name = KeyNameOfCode(code)) {
      const int index = Keyboard::KeyIndex(name);
      ASSERT_GE(index, 0) << code << " names \"" << name << "\", which is no key";
      // Compares indices rather than codes because two codes may name one key: 1 and 27 both stand
      // for Escape. Going from name to code and back must still end at the same key.
      EXPECT_EQ(Keyboard::KeyIndex(KeyNameOfCode(KeyCodeOf(name))), index) << name;
      codes.insert(index);
    }
  EXPECT_EQ(codes.size(), static_cast<std::size_t>(Keyboard::kKeyCount)) << "a key no host can press";
  EXPECT_EQ(KeyCodeOf("w"), 'W');
  EXPECT_EQ(KeyCodeOf("Alpha7"), '7');
  EXPECT_EQ(KeyCodeOf("Escape"), 27) << "a keyboard's Escape, not the phone's back key";
  EXPECT_EQ(KeyCodeOf("LeftArrow"), 258);
  EXPECT_STREQ(KeyNameOfCode(1), "Escape");
  // 64 and 91 sit just outside 'A' to 'Z', which are 65 to 90, so an off-by-one in the letter
  // range shows here.
  for (int none : {0, 4, 31, 64, 91, 127, 255, 264}) EXPECT_EQ(KeyNameOfCode(none), nullptr) << none;
  EXPECT_EQ(KeyCodeOf("F1"), -1);
}

TEST_F(KeyboardTest, BadNamesAndUnmatchedReleasesAreRefusedWithALogLine) {
  test::LogCapture log;
  keys.KeyDown("Jump");
  keys.KeyUp("R");
  EXPECT_FALSE(keys.GetKey("Jump"));
  // Three calls, three lines: asking for the state of an unknown key is logged as well as feeding
  // one.
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains("R is not down"));
  EXPECT_EQ(NextFrame("R"), "---");
}

}  // namespace
}  // namespace lotus
