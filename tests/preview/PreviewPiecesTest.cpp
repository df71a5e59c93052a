// The preview's pieces that decide something without a window: scene names, the start-up directives,
// the window's layout, key names, the command line's editing and the frame-time medians.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>

#include "bridge/APIBridge.h"
#include "platform/device/Keyboard.h"
#include "tools/host/Directive.h"
#include "tools/host/ScriptParser.h"
#include "tools/preview/FrameTimes.h"
#include "tools/preview/InputRouter.h"
#include "tools/preview/PreviewOptions.h"
#include "tools/preview/PreviewWindow.h"
#include "tools/preview/SidePanel.h"

namespace lotus::preview::test {
namespace {

// A scene can be given by its name or by its opening command. Passing a command back in returns it
// unchanged, so callers need not know which form they hold.
TEST(OpeningCommandTest, EveryBridgeSceneOpensByNameOrCommandAndNothingElseDoes) {
  for (const std::string& scene : APIBridge::SceneNames()) {
    const std::optional<std::string> command = OpeningCommand(scene);
    // Stops the test before the dereference below when a scene has no command.
    ASSERT_TRUE(command) << scene;
    EXPECT_EQ(OpeningCommand(*command), command) << scene;
  }
  // The ampersand in the scene's name becomes an n in its command, so the command cannot be built
  // by just putting Open in front.
  EXPECT_EQ(OpeningCommand("Q&AScene"), "OpenQnAScene");
  EXPECT_EQ(OpeningCommand("ARNaviScene"), "OpenARNaviScene");
  // Matching is exact: case counts, and the two spellings do not mix. QnAScene lacks its Open, and
  // OpenQ&AScene joins the command's prefix to the scene's name.
  for (const char* bad : {"", "QnAScene", "arnaviscene", "OpenQ&AScene", "Open", "SetUserID"})
    EXPECT_FALSE(OpeningCommand(bad)) << bad;
}

// What the start-up directives come to is checked by the runner's own parser, so a quoting mistake
// shows here and not as a failed start.
TEST(StartupScriptTest, ParsesWithTheRunnerAndKeepsAwkwardTextsWhole) {
  // The options carry the characters that quoting can break: blanks, double quotes, a backslash
  // and a line break.
  PreviewOptions o;
  o.site = true;
  o.scene = "Q&AScene";
  o.device = "Pixel 7 \"Pro\"";
  o.ar = "unsupported";
  o.camera = "my pictures\\gate.jpg";
  // The line break must not end the directive. It comes out as a blank, which together with the
  // blank after it gives the two blanks in the expected text.
  const std::string quiz = "{\"questionList\":\n [{\"textContent\": \"a b\"}]}";
  const host::ParsedScript script = host::ParseScript(StartupScript(o, quiz), host::StandardDirectives());
  ASSERT_TRUE(script.ok()) << script.errors.front().message;
  std::vector<std::string> lines;
  for (const host::Statement& s : script.statements) {
    // Flattens a statement to its name and arguments with a bar between them, so a text wrongly
    // split at a blank would show an extra bar.
    std::string line = s.directive->name;
    for (const host::Token& t : s.args) line += "|" + t.text;
    lines.push_back(line);
  }
  // The order matters as well: the host, model, ar and camera directives come before the messages,
  // and the domain is sent before the scene opens. ${SITE} is still unexpanded at this stage.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "host|SetAndroidClassName|com.lotusar.demo.HostActivity",
                       "host|SetAndroidActivityName|instance",
                       "model|Pixel 7 \"Pro\"",
                       "ar|unsupported",
                       "camera|my pictures\\gate.jpg",
                       "send|SetAPIDomain|${SITE}",
                       "send|OpenQnAScene|{\"questionList\":  [{\"textContent\": \"a b\"}]}",
                   }));
}

// A refusal returns no options, exit code 2 and a reason on the error stream that names the bad
// value or option.
TEST(CommandLineOptionsTest, RefusesWhatCannotRunWithExitTwo) {
  const struct {
    std::vector<const char*> args;
    const char* why;
  } cases[] = {
      {{"--scene", "Nowhere"}, "no scene \"Nowhere\""},
      {{"--size", "540"}, "is not WxH"},
      {{"--size", "8x8"}, "is not WxH"},
      {{"--ar", "maybe"}, "is not unsupported, none, ready or tracking"},
      {{"--renderer", "vulkan"}, "is not software or gles"},
      {{"--frames", "-1"}, "--frames"},
  };
  for (const auto& c : cases) {
    // The first argument is the program's name, as in a real argv, and is not read as an option.
    std::vector<const char*> argv = {"lotusar-preview"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::ostringstream out, err;
    const ParsedOptions parsed = ParsePreviewCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_FALSE(parsed.options) << c.why;
    EXPECT_EQ(parsed.exitCode, 2) << c.why;
    EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
  }
  const char* argv[] = {"lotusar-preview", "--site", "--size", "1080x1920", "--scene", "OpenCatchScene"};
  std::ostringstream out, err;
  const ParsedOptions parsed = ParsePreviewCommandLine(6, argv, out, err);
  ASSERT_TRUE(parsed.options) << err.str();
  // --site stands without a value here, since the next argument is another option, and so falls
  // back to this file.
  EXPECT_EQ(parsed.options->siteFile, "assets/config/site.json");
  EXPECT_EQ(parsed.options->viewWidth, 1080);
  EXPECT_EQ(parsed.options->viewHeight, 1920);
}

TEST(WindowLayoutTest, ViewTakesWhatThePanelAndCommandLineLeave) {
  const WindowLayout l = WindowLayout::For(900, 992);
  EXPECT_EQ(l.view.w, 540);
  EXPECT_EQ(l.view.h, 960);
  EXPECT_EQ(l.panel.x, 540);
  EXPECT_EQ(l.panel.w, WindowLayout::kPanelWidth);
  EXPECT_EQ(l.command.y, 960);
  EXPECT_EQ(l.command.w, 900);
  // The right and bottom edges are exclusive: 539 and 959 are the last pixels inside, so a click
  // on a border belongs to one area only.
  EXPECT_TRUE(l.view.Contains(539, 959));
  EXPECT_FALSE(l.view.Contains(540, 0));
  EXPECT_FALSE(l.view.Contains(0, 960));
  // A window too small for the panel still has a view to render into.
  const WindowLayout tiny = WindowLayout::For(100, 20);
  EXPECT_EQ(tiny.view.w, WindowLayout::kMinViewSide);
  EXPECT_EQ(tiny.view.h, WindowLayout::kMinViewSide);
  // Whatever the minimum view leaves over may be nothing, but must not turn negative.
  EXPECT_GE(tiny.panel.w, 0);
  EXPECT_GE(tiny.command.h, 0);
}

// The router's names and the keyboard's table are kept apart, so a name added to the first but
// unknown to the second would be a key that does nothing. This test ties them together.
TEST(KeyNameTest, EveryNameGivenIsOneTheModuleKeyboardKnows) {
  const struct {
    int key;
    const char* name;
  } cases[] = {{SDLK_w, "W"}, {SDLK_a, "A"}, {SDLK_q, "Q"}, {SDLK_r, "R"}, {SDLK_7, "7"}, {SDLK_SPACE, "Space"},
               {SDLK_LEFT, "LeftArrow"}, {SDLK_RCTRL, "RightControl"}, {SDLK_F12, ""}, {SDLK_KP_5, ""}};
  for (const auto& c : cases) EXPECT_EQ(InputRouter::KeyName(c.key), c.name) << c.key;
  // Covers the character keys. SDL puts keys without a character, such as the arrows, at 1 << 30
  // and above, outside this range.
  for (int key = 0; key < 0x400; ++key) {
    const std::string name = InputRouter::KeyName(key);
    if (!name.empty()) {
      EXPECT_GE(Keyboard::KeyIndex(name), 0) << name;
    }
  }
}

// The two Chinese characters take three bytes each in UTF-8, so removing a single byte would leave
// a broken character behind.
TEST(CommandLineTest, BackspaceTakesAWholeCharacterAndTakeEmptiesTheLine) {
  CommandLine line;
  line.Type("send a 天王");
  line.Backspace();
  EXPECT_EQ(line.text(), "send a 天");
  // The second Backspace removes the remaining Chinese character and the third the blank before
  // it.
  line.Backspace();
  line.Backspace();
  EXPECT_EQ(line.text(), "send a");
  EXPECT_EQ(line.Take(), "send a");
  EXPECT_EQ(line.text(), "");
  // Backspace must also cope with a line that Take has just emptied.
  line.Backspace();
  EXPECT_EQ(line.text(), "");
}

TEST(FrameTimesTest, MediansPerColumnAndSummaryFigures) {
  FrameTimes t;
  EXPECT_EQ(t.Median().total, 0);
  // The slow frame of 1000 barely matters to a median: sorted, the middle two are 20 and 40, while
  // the mean would be 267.5.
  for (double total : {40.0, 10.0, 20.0, 1000.0}) t.Add({total, total / 2, total / 4, 1});
  const FrameSample m = t.Median();
  EXPECT_DOUBLE_EQ(m.total, 30);  // an even count takes the mean of the middle two
  EXPECT_DOUBLE_EQ(m.module, 15);
  EXPECT_DOUBLE_EQ(m.render, 7.5);
  // The argument leaves out that many frames from the start: without 40, 10 and 20 only 1000
  // remains. A median of the last three would be 20.
  EXPECT_DOUBLE_EQ(t.Median(3).total, 1000);
  // The figures follow from the medians: 1000 / 30 is 33.3 frames a second, and 7.5 / 30 is 25 %.
  const std::string s = t.Summary(540, 960);
  EXPECT_NE(s.find("4 frames at 540x960: median frame 30.00 ms (33.3 fps)"), std::string::npos) << s;
  EXPECT_NE(s.find("render 7.50 ms (25 % of the frame)"), std::string::npos) << s;
}

// One panel gets 60 events and the other only the last ten, with the same times and texts. Equal
// pictures show that the 50 older ones leave no trace.
TEST(SidePanelTest, NewestEventsShowAtTheBottomAndOldOnesScrollAway) {
  SidePanel a, b;
  for (int i = 0; i < 60; ++i) a.AddEvent(i, "E" + std::to_string(i) + "\\?/p");
  for (int i = 50; i < 60; ++i) b.AddEvent(i, "E" + std::to_string(i) + "\\?/p");
  // A panel with room for ten events shows the same as one that only ever had the last ten.
  const int height = SidePanel::EventsTop() + 10 * 40 + 8;
  const PanelImage& pa = a.Draw(300, height);
  const PanelImage& pb = b.Draw(300, height);
  int differing = 0, inked = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 300; ++x) {
      differing += pa.at(x, y).r != pb.at(x, y).r;
      // Takes the bottom left pixel as the background and counts the pixels that differ from it.
      inked += pa.at(x, y).r != pa.at(0, height - 1).r;
    }
  EXPECT_EQ(differing, 0);
  // Guards the comparison above, which two blank panels would also pass.
  EXPECT_GT(inked, 100);
}

}  // namespace
}  // namespace lotus::preview::test
