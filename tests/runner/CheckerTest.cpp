/*
 * Checks how scripts are judged before they run, first by the parser alone and then through the
 * runner. The parser tests feed single lines to ParseScript with the standard directives: a bad
 * line must leave one error and no statement, a good one a single statement and no error. The
 * runner tests then use whole scripts, where one bad line keeps the good ones from running and the
 * errors come out in file order, each with its path and line number. Messages are matched by
 * fragment in the parser tests but in full in the runner tests, so a change of wording can break
 * either.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "tools/host/ScriptParser.h"

namespace lotus::host::test {
namespace {

// Each line holds one mistake, and the reason is a fragment of the message it must give. Several
// cases come in pairs that differ only in quotes: a quoted word is always a value, so a quoted
// "for" or "at" is refused where the bare keyword is required. Numbers are held to their range as
// well as their form, which is why 0 is no screen side and 91 no latitude.
TEST(CheckerTest, NamesTheReasonForEachMalformedLine) {
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"bogus 1", "unknown directive \"bogus\""},
      {"\"print\" x", "unknown directive \"print\""},  // a quoted word is never a directive name
      {"host", "host: missing argument (usage: host OPERATION [TEXT])"},
      {"host SetAndroidClasName x", "has no operation \"SetAndroidClasName\""},
      {"host SetLogEnabled true extra", "host: too many arguments"},
      {"send", "send: missing argument"},
      {"send \"\" x", "the command name is empty"},
      {"send A\\?/B", "holds the separator"},
      {"send OpenQnAScene {\"a\": 1}", "quote an argument that holds blanks"},
      {"raw", "raw: missing argument"},
      {"raw a b", "raw: too many arguments"},
      {"call UnityInterfaceManager", "call: missing argument"},
      {"invoke APIBridge", "invoke: missing argument"},
      {"wait", "wait: missing argument"},
      {"wait -1", "\"-1\" is not a number of seconds"},
      {"wait soon", "\"soon\" is not a number of seconds"},
      {"wait NaN", "is not a number of seconds"},
      {"wait 1e9", "is not a number of seconds"},
      {"frames 1.5", "\"1.5\" is not a whole number of frames"},
      {"frames -2", "is not a whole number of frames"},
      {"expect", "expect: missing argument"},
      {"expect A within", "\"within\" must end the line"},
      {"expect A within 1 2", "\"within\" must end the line"},
      {"expect A within soon", "within: \"soon\" is not a number of seconds"},
      {"expect A b c", "expect: too many arguments"},
      {"expect-none A 3", "expect-none: missing argument"},
      {"expect-none A during 3", "expected \"for\" after the event"},
      {"expect-none A \"for\" 3", "expected \"for\" after the event"},
      {"expect-none A for -3", "is not a number of seconds"},
      {"expect-scene", "expect-scene: missing argument"},
      {"expect-scene Nowhere", "no scene is named \"Nowhere\""},
      {"expect-scene MainScene PhotoScene", "expect-scene: too many arguments"},
      {"expect-object Marker", "expect-object: missing argument"},
      {"expect-object Marker near 0 0 0", "expected \"at\" after the object"},
      {"expect-object Marker \"at\" 0 0 0", "expected \"at\" after the object"},
      {"expect-object Marker at 0 zero 0", "\"zero\" is not a scene coordinate"},
      {"expect-object Marker at 0 0 1e9", "\"1e9\" is not a scene coordinate"},
      {"expect-object Marker at 0 0 0 0", "expect-object: too many arguments"},
      {"dump-object", "dump-object: missing argument"},
      {"dump-animator", "dump-animator: missing argument"},
      {"camera-rotation 45", "\"45\" is not 0, 90, 180 or 270"},
      {"camera-rotation", "camera-rotation: missing argument"},
      {"tracked-picture", "tracked-picture: missing argument"},
      {"camera-asset", "camera-asset: missing argument"},
      {"camera-asset /ar/reference.png", "is not a path inside the assets folder"},
      {"screen 1080", "screen: missing argument"},
      {"screen 0 1920", "\"0\" is not a screen side"},
      {"screen 1080 wide", "\"wide\" is not a screen side"},
      {"orientation Sideways", "unknown orientation \"Sideways\""},
      {"model", "model: missing argument"},
      {"model Pixel 7", "model: too many arguments"},
      {"print \"unterminated", "unterminated quote"},
      {"location maybe", "unknown location state \"maybe\""},
      {"location off 3", "off takes no SECONDS"},
      {"location running soon", "\"soon\" is not a number of seconds"},
      {"location initialising -1", "\"-1\" is not a number of seconds"},
      {"at 91 114", "\"91\" is not a latitude"},
      {"at 22.3 east", "\"east\" is not a longitude"},
      {"walk 22.3 114 0", "is not a walking speed"},
      {"face north", "\"north\" is not a heading"},
      {"tilt 95 0", "is not a pitch"},
      {"type SearchManager.searchInputField", "type: missing argument"},
      {"type A b c", "type: too many arguments"},
      {"key press W", "\"press\" is not down or up"},
      {"key down F13", "\"F13\" is not a key"},
      {"key down", "key: missing argument"},
      {"dump-path now", "dump-path: too many arguments"},
      {"dump-panel card", "dump-panel: too many arguments"},
  };
  for (const auto& c : cases) {
    const ParsedScript script = ParseScript(c.line, StandardDirectives());
    // This stops the whole test instead of moving on, because the lines below read errors[0],
    // which must exist. It also rules out a second error following from the same mistake.
    ASSERT_EQ(script.errors.size(), 1u) << c.line;
    EXPECT_EQ(script.errors[0].line, 1);
    EXPECT_NE(script.errors[0].message.find(c.reason), std::string::npos)
        << c.line << " gave: " << script.errors[0].message;
    // A refused line must not leave a half-built statement behind.
    EXPECT_TRUE(script.statements.empty()) << c.line;
  }
}

// These lines sit just inside the rules that the test above breaks: zero is a valid wait, frame
// count and time-out, an empty quoted string counts as an argument, and print needs none. Names
// that only the running module can resolve, such as the target of invoke, pass here. When adding a
// directive, put its smallest and oddest valid forms in this list.
TEST(CheckerTest, AcceptsTheBoundaryFormsOfEachDirective) {
  const char* lines[] = {
      "host SetLogEnabled",
      "raw \"\"",
      "call AnyObject AnyOperation \"with text\"",
      "invoke NotYetKnown Later",  // whether it exists is known only when it runs
      "wait 0",
      "wait 0.016",
      "frames 0",
      "expect within",                 // the first argument is the event, whatever its name
      "expect A \"within\"",           // a quoted within is the payload
      "expect A \"within\" within 2",  // ... and may have a time-out of its own
      "expect A within 0",
      "expect-none A for 0",
      "expect-scene Q&AScene within 0.5",
      "expect-object Root/Child at -1 0 2.5 within 0",
      "dump-object \"A name/with blanks\"",
      "camera-asset ar/reference.png",
      "screen 1 100000",
      "orientation FaceDown",
      "print",
      "print a \"b c\" d",
      "type SearchManager.searchInputField \"\"",
      "key up Space",
  };
  for (const char* line : lines) {
    const ParsedScript script = ParseScript(line, StandardDirectives());
    EXPECT_TRUE(script.ok()) << line << " gave: " << (script.ok() ? "" : script.errors[0].message);
    // The count catches a line that is accepted but silently dropped, which the check for errors
    // alone would miss.
    EXPECT_EQ(script.statements.size(), 1u) << line;
  }
}

TEST_F(RunnerTest, AMalformedScriptRunsNoLineAndReportsEveryBadLine) {
  const RunResult r = Run(
      "print started\n"
      "wait 1\n"
      "   # a comment line\n"
      "frobnicate\n"
      "expect A within\n"
      "print \"never\n");
  EXPECT_EQ(r.exit, kExitMalformed);
  EXPECT_EQ(r.out, "") << "line 1 must not have run";
  const std::string path = folder() + "/test.scn";
  // The text is compared in full, so the order of the errors and the absence of extra ones are
  // checked too. Columns count from 1: in the last line, print fills columns 1 to 5, the blank is
  // 6 and the opening quote is 7.
  EXPECT_EQ(r.err, path + ":4: unknown directive \"frobnicate\"\n" + path +
                       ":5: expect: \"within\" must end the line, followed by one number of seconds (quote "
                       "\"within\" to use it as a value)\n" +
                       path + ":6: unterminated quote (opened at column 7)\n");
}

TEST_F(RunnerTest, LineNumbersCountEveryLineOfTheFile) {
  // A byte-order mark and CRLF endings are how some editors save; neither shifts the numbering.
  const RunResult r = Run("\xEF\xBB\xBFprint a\r\n\r\nprint b\r\nbad\r\n");
  EXPECT_EQ(r.exit, kExitMalformed);
  EXPECT_EQ(r.err, folder() + "/test.scn:4: unknown directive \"bad\"\n");
}

}  // namespace
}  // namespace lotus::host::test
