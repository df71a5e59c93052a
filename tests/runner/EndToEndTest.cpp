/*
 * Runs small scripts through the whole runner and compares the exit code, the output text and the
 * error text, so wording, times and line numbers are part of what is checked. Most tests hand a
 * script to the fixture's Run and read back a RunResult; the settings changed beforehand stay in
 * force for later runs of the same test. Scene time moves in frames of 0.1 s, and a message line
 * shows the time, the name, the separator \?/ and the payload. The location tests at the end skip
 * the runner: they parse one line at a time and run its directives on a Scenario, then ask the
 * module's location service directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunnerFixture.h"
#include "platform/device/LocationService.h"
#include "tools/host/Directive.h"
#include "tools/host/Scenario.h"
#include "tools/host/ScriptParser.h"
#include <sstream>

namespace lotus::host::test {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Early and AfterClass are emitted while a name is still missing; they are dropped, not kept for
// later, so neither shows up once the second name is set. The doubled backslash in the quoted
// payload is an escape in the script and reaches the host as a single one.
TEST_F(RunnerTest, MessagesReachTheHostOnlyOnceBothNamesAreSet) {
  const RunResult r = Run(
      "emit Early\n"
      "invoke UnityInterfaceManager SetAndroidClassName com.lotusar.demo.HostActivity\n"
      "emit AfterClass\n"
      "invoke UnityInterfaceManager SetAndroidActivityName instance\n"
      "emit OnSceneLoaded\n"
      "emit WithPayload \"a b\\\\?/c\"\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  // An empty payload travels as one blank; the host gets the text exactly as the module made it.
  EXPECT_EQ(r.out, "0.000 OnSceneLoaded\\?/ \n0.000 WithPayload\\?/a b\\?/c\n");
}

// Each host directive costs one frame, so two of them put Named at 0.200, while invoke in the test
// above leaves the clock at 0.000. NotYet falls between the two names and is lost.
TEST_F(RunnerTest, HostDirectivesQueueTheCallAndRunTheFrameThatDeliversIt) {
  const RunResult r = Run(
      "host SetAndroidClassName com.lotusar.demo.HostActivity\n"
      "emit NotYet\n"
      "host SetAndroidActivityName instance\n"
      "emit Named\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  EXPECT_EQ(r.out, "0.200 Named\\?/ \n");
}

// A failed delivery does not fail the script: the exit code stays kExitOk and only the log tells
// of it, which is why showLog is switched on here.
TEST_F(RunnerTest, AHostNamedWrongReceivesNothing) {
  settings.showLog = true;
  const RunResult r = Run(
      "host SetAndroidClassName com.example.Other\n"
      "host SetAndroidActivityName instance\n"
      "emit Lost\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Has(r.err, "[lotusar E] emit of the engine failed: host class com.example.Other not found")) << r.err;
}

// Every send or raw takes one frame, which gives the times. The raw text without a separator also
// uses its frame but reaches no receiver, hence the gap at 0.400. The last payload holds a
// separator itself, so only the part before it, "a", comes back.
TEST_F(RunnerTest, SendAndRawComposeTheChannelMessage) {
  const RunResult r = Run(std::string(kNameHostNow) +
                          "install-echo\n"
                          "send Echo \"x y\"\n"
                          "send Echo\n"
                          "raw \"Echo\\?/raw text\"\n"
                          "raw Echo-without-separator\n"
                          "send Echo \"a\\?/b\"\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  // The channel cuts at every separator and hands on the second piece only.
  EXPECT_EQ(r.out, "0.100 Echoed\\?/x y\n0.200 Echoed\\?/ \n0.300 Echoed\\?/raw text\n0.500 Echoed\\?/a\n");
}

// Times are rounded to the nearest frame: 0.26 s is 2.6 frames and becomes 3, 0.04 s is 0.4 and
// becomes 0. A is therefore at 0.300, two more frames put B at 0.500, and the zero waits leave C
// there as well.
TEST_F(RunnerTest, WaitAndFramesAdvanceSceneTimeByWholeFrames) {
  const RunResult r = Run(std::string(kNameHostNow) +
                          "wait 0.26\n"  // 3 frames of 0.1 s
                          "emit A\n"
                          "wait 0.04\n"  // rounds to no frame
                          "frames 2\n"
                          "emit B\n"
                          "wait 0\n"
                          "frames 0\n"
                          "emit C\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  EXPECT_EQ(r.out, "0.300 A\\?/ \n0.500 B\\?/ \n0.500 C\\?/ \n");
}

// The message is not there yet when expect starts, so expect has to run frames itself until Ping
// arrives at 0.500, well inside its limit of 1 s.
TEST_F(RunnerTest, ExpectWaitsForAMessageAndMovesPastIt) {
  const RunResult r = Run(std::string(kNameHostNow) +
                          "emit-after 0.5 Ping\n"
                          "expect Ping within 1\n"
                          "print matched\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  // It stops running frames as soon as the message is there.
  EXPECT_EQ(r.out, "0.500 Ping\\?/ \nmatched\n");
}

TEST_F(RunnerTest, ExpectFailsWithTheLineAndWhatWasSeen) {
  const RunResult r = Run(std::string(kNameHostNow) +
                          "emit Other x\n"
                          "emit-after 2 Ping\n"
                          "expect Ping within 1\n"
                          "print after\n");
  EXPECT_EQ(r.exit, kExitFailed);
  EXPECT_EQ(r.out, "0.000 Other\\?/x\n");
  EXPECT_EQ(r.err, folder() +
                       "/test.scn:5: expect failed: no \"Ping\" within 1 s (scene time is now 1.000); seen since "
                       "the previous match:\n    0.000 Other\\?/x\n");
}

// A match moves a position forward past the matched message, and later expects look only beyond
// it. Without a payload any message of that name matches, so two plain expects for A take A 1 and
// then A 2.
TEST_F(RunnerTest, ExpectMatchesPayloadsExactlyAndNeverGoesBack) {
  const std::string head = std::string(kNameHostNow) + "emit A 1\nemit A 2\nemit B\n";
  const struct {
    std::string lines;
    int exit;
    std::string err;
  } cases[] = {
      {"expect A 2 within 0\nexpect B within 0\n", kExitOk, ""},
      {"expect A within 0\nexpect A within 0\nexpect B within 0\n", kExitOk, ""},
      // A 1 was passed over on the way to A 2.
      {"expect A 2 within 0\nexpect A 1 within 0\n", kExitFailed,
       ":7: expect failed: no \"A\" with payload \"1\" within 0 s (scene time is now 0.000); seen since the previous "
       "match:\n    0.000 B\\?/ \n"},
      {"expect B within 0\nexpect B within 0\n", kExitFailed,
       ":7: expect failed: no \"B\" within 0 s (scene time is now 0.000); nothing seen since the previous match\n"},
      {"expect A \" 1\" within 0\n", kExitFailed, ":6: expect failed: no \"A\" with payload \" 1\""},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(head + c.lines);
    EXPECT_EQ(r.exit, c.exit) << c.lines << r.err;
    // An empty err means that nothing at all may be reported. Otherwise only a part is looked for,
    // because the last case gives just the beginning of its message.
    if (c.err.empty()) EXPECT_EQ(r.err, "") << c.lines;
    else EXPECT_TRUE(Has(r.err, folder() + "/test.scn" + c.err)) << c.lines << " gave: " << r.err;
  }
}

// A bare within after the name would begin the time limit; the quotes make it the payload to
// match. The emit line has no such clause and takes the bare word as its payload.
TEST_F(RunnerTest, AQuotedWithinIsAPayload) {
  const RunResult r = Run(std::string(kNameHostNow) + "emit A within\nexpect A \"within\" within 0\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
}

// The watch covers the time from the directive onwards: a Bad emitted before it does not count,
// and one due at 0.8 s is too late for a window of 0.5 s. The last case shows that messages seen
// while watching are not used up, since Good can still be expected afterwards.
TEST_F(RunnerTest, ExpectNoneCountsOnlyWhatArrivesInItsTime) {
  const struct {
    const char* lines;
    int exit;
    const char* err;
  } cases[] = {
      {"emit-after 0.3 Bad\nexpect-none Bad for 0.5\n", kExitFailed,
       ":4: expect-none failed: \"Bad\" arrived at 0.300, within 0.5 s: Bad\\?/ \n"},
      {"emit Bad\nexpect-none Bad for 0.5\n", kExitOk, ""},
      {"emit-after 0.8 Bad\nexpect-none Bad for 0.5\n", kExitOk, ""},
      {"emit-after 0.2 Good\nexpect-none Bad for 0.5\nexpect Good within 0\n", kExitOk, ""},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(std::string(kNameHostNow) + c.lines);
    EXPECT_EQ(r.exit, c.exit) << c.lines << r.err;
    // The script path is put in front only when an error is expected; for a passing case the whole
    // error text must be empty.
    EXPECT_EQ(r.err, *c.err ? folder() + "/test.scn" + c.err : "") << c.lines;
  }
}

// A run begins in EmptyScene. The frame that send runs is enough to open MainScene, so a limit of
// 0 holds there. No host names are set here: scenes open without them. The failing run names the
// scene that is loaded, to help find the mistake.
TEST_F(RunnerTest, ExpectSceneFollowsTheScenesTheBridgeOpens) {
  RunResult r = Run(
      "expect-scene EmptyScene within 0\n"
      "send OpenMainScene\n"
      "expect-scene MainScene within 0\n"
      "send OpenQnAScene {\"q\":[]}\n"
      "expect-scene Q&AScene\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;

  r = Run("send OpenMainScene\nexpect-scene PhotoScene within 0.5\n");
  EXPECT_EQ(r.exit, kExitFailed);
  EXPECT_EQ(r.err, folder() +
                       "/test.scn:2: expect-scene failed: scene \"PhotoScene\" not loaded within 0.5 s; the loaded "
                       "scene is \"MainScene\"\n");
}

// The move is due at 0.5 s, so the first dump still shows the origin and expect-object has to run
// frames until the object arrives. The later check at 1.004 is 4 mm off and passes without
// waiting. A missing object is an ordinary answer for dump-object but a failure for expect-object.
TEST_F(RunnerTest, ObjectDirectivesSeeWhereAnObjectStandsAndWaitForItToGetThere) {
  RunResult r = Run(
      "move-after 0.5 Marker 1 -2 0.4\n"
      "dump-object Marker\n"
      "expect-object Marker at 1 -2 0.4 within 1\n"
      "dump-object Marker\n"
      "expect-object Marker at 1.004 -2 0.4 within 0\n"  // inside the 5 mm
      "dump-object Nowhere\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "Marker 0.000 0.000 0.000 rotation 0.0 0.0 0.0 scale 1.000 1.000 1.000 active 1 parent -\n"
            "Marker 1.000 -2.000 0.400 rotation 0.0 0.0 0.0 scale 1.000 1.000 1.000 active 1 parent -\n"
            "Nowhere absent\n");

  const struct {
    const char* line;
    const char* err;
  } failures[] = {
      {"expect-object Marker at 1 -2 0.4 within 0.2",
       ":2: expect-object failed: \"Marker\" not at (1.000, -2.000, 0.400) within 0.2 s; it stands at (0.000, "
       "0.000, 0.000)\n"},
      {"expect-object Nowhere at 0 0 0 within 0",
       ":2: expect-object failed: \"Nowhere\" not at (0.000, 0.000, 0.000) within 0 s; there is no such active "
       "object\n"},
  };
  for (const auto& c : failures) {
    // The limit of 0.2 s runs out before the move at 0.5 s, so the first case reports the starting
    // position. The empty output proves that the print after the failure was not reached.
    r = Run("move-after 0.5 Marker 1 -2 0.4\n" + std::string(c.line) + "\nprint after\n");
    EXPECT_EQ(r.exit, kExitFailed) << c.line;
    EXPECT_EQ(r.out, "") << c.line;
    EXPECT_EQ(r.err, folder() + "/test.scn" + c.err);
  }
}

// Each dump clears the list of triggers: step1 is gone in the second dump although the state is
// unchanged. Repeated triggers are listed as often as they were set, so two clicks give
// step2,step2. A missing object and an object without an animator get different answers, and
// neither fails the run. The last line shows that dump-object also finds inactive objects.
TEST_F(RunnerTest, DumpAnimatorShowsTheStateAndTheTriggersSetSinceTheLastDump) {
  RunResult r = Run(
      "send OpenPhotoScene\n"
      "frames 2\n"
      "dump-animator CanvasOverlay\n"
      "dump-animator CanvasOverlay\n"
      "invoke PhotoSceneManager OnClickStartBtn\n"
      "invoke PhotoSceneManager OnClickStartBtn\n"
      "frames 1\n"
      "dump-animator CanvasOverlay\n"
      "dump-animator Nowhere\n"
      "dump-animator PhotoSceneManager\n"
      "dump-object SwitchButton\n"
      "dump-object ShamiPray\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "CanvasOverlay state Intro triggers step1\n"
            "CanvasOverlay state Intro triggers -\n"
            "CanvasOverlay state Photo triggers step2,step2\n"
            "Nowhere absent\n"
            "PhotoSceneManager no-animator\n"
            "SwitchButton 540.000 115.590 0.000 rotation 0.0 0.0 0.0 scale 1.000 1.000 1.000 active 1 parent CanvasOverlay\n"
            "ShamiPray 0.000 -50.000 0.000 rotation 0.0 0.0 0.0 scale 1.000 1.000 1.000 active 0 parent ShamiStage\n");
}

// The path is taken relative to settings.assetsDir, and the error shows the joined path with the
// system's reason. A missing picture is found only when the directive runs, so the exit code is
// kExitFailed.
TEST_F(RunnerTest, CameraAssetReadsThePictureFromTheAssetsFolder) {
  RunResult r = Run("camera-asset ar/reference.png\nprint shown\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  EXPECT_EQ(r.out, "shown\n");

  r = Run("camera-asset ar/missing.png\nprint after\n");
  EXPECT_EQ(r.exit, kExitFailed);
  EXPECT_EQ(r.err, folder() + "/test.scn:1: camera-asset: \"" + settings.assetsDir +
                       "/ar/missing.png\" is refused: No such file or directory\n");
}

// These lines are well formed, so the script is accepted and the failure comes when the line runs:
// kExitFailed rather than kExitMalformed. Names are looked up among the components of the loaded
// scene and then among the operations a component registers.
TEST_F(RunnerTest, InvokeFailsAtRunTimeForWhatIsNotThere) {
  const struct {
    const char* line;
    const char* err;
  } cases[] = {
      {"invoke NoSuchComponent Foo",
       ":1: invoke failed: no component of type \"NoSuchComponent\" on an active object of the loaded scene "
       "\"EmptyScene\"\n"},
      {"invoke UnityInterfaceManager NoSuchOperation x",
       ":1: invoke failed: UnityInterfaceManager (on \"UnityInterfaceManager\") has no operation "
       "\"NoSuchOperation\"\n"},
      // A method of the bridge, not one of the operations it registers.
      {"invoke APIBridge OpenSceneWithoutFlipCam MainScene",
       ":1: invoke failed: APIBridge (on \"APIBridge\") has no operation \"OpenSceneWithoutFlipCam\"\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(std::string(c.line) + "\nprint after\n");
    EXPECT_EQ(r.exit, kExitFailed) << c.line;
    EXPECT_EQ(r.out, "") << c.line;
    EXPECT_EQ(r.err, folder() + "/test.scn" + c.err);
  }
}

// The settings give the screen the run starts with, and the directives replace it from their line
// on. None of them runs a frame, so both reports carry 0.000.
TEST_F(RunnerTest, DeviceDirectivesSetWhatTheModuleReads) {
  settings.screenWidth = 720;
  settings.screenHeight = 1280;
  const RunResult r = Run(std::string(kNameHostNow) +
                          "emit-device\n"
                          "screen 1920 1080\n"
                          "orientation LandscapeLeft\n"
                          "model \"Pixel 7\"\n"
                          "emit-device\n");
  EXPECT_EQ(r.exit, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "0.000 Device\\?/720x1280 Portrait Lotus Virtual Phone\n"
            "0.000 Device\\?/1920x1080 LandscapeLeft Pixel 7\n");
}

TEST_F(RunnerTest, TheSeedChoosesTheRunsRandomNumbers) {
  const std::string script = std::string(kNameHostNow) + "emit-random\n";
  settings.seed = 1;
  const std::string first = Run(script).out;
  const std::string again = Run(script).out;
  settings.seed = 2;
  const std::string other = Run(script).out;
  // Without this check two empty outputs would count as equal and the comparison below would prove
  // nothing.
  ASSERT_TRUE(Has(first, "Random\\?/"));
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

// The payload stays a JSON string even when it contains JSON itself. A byte that is not valid
// UTF-8 needs care, because nlohmann's dump throws on it by default. print joins its words with
// one blank, without the quotes.
TEST_F(RunnerTest, JsonOutputIsOneObjectPerLine) {
  settings.json = true;
  const RunResult r = Run(std::string(kNameHostNow) +
                          "frames 3\n"
                          "emit Score \"{\\\"n\\\": 1}\"\n"
                          "emit Blank\n"
                          "emit Bytes \"\xff\"\n"
                          "print a \"b\"\n");
  ASSERT_EQ(r.exit, kExitOk) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> objects;
  // A line that is not a complete JSON value makes parse throw and so fails the test.
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 4u) << r.out;
  // The time is compared as a double, so it must be written as 0.3; summing 0.1 three times in
  // doubles gives 0.30000000000000004, which would not be equal.
  EXPECT_EQ(objects[0], nlohmann::json({{"t", 0.3}, {"event", "Score"}, {"payload", "{\"n\": 1}"}}));
  EXPECT_EQ(objects[1]["payload"], " ");
  EXPECT_EQ(objects[2]["event"], "Bytes") << "invalid UTF-8 is replaced, not thrown on";
  EXPECT_EQ(objects[3], nlohmann::json({{"t", 0.3}, {"print", "a b"}}));
}

// A call to an object that does not exist is only a warning in the log. The script goes on and
// succeeds, so without showLog nothing tells of it.
TEST_F(RunnerTest, TheLogGoesToTheErrorStreamOnlyWhenAsked) {
  const std::string script = "call Nowhere Foo\n";
  RunResult r = Run(script);
  EXPECT_EQ(r.err, "");
  settings.showLog = true;
  r = Run(script);
  EXPECT_EQ(r.exit, kExitOk);
  EXPECT_TRUE(Has(r.err, "[lotusar W] host call Foo: no active scene object named \"Nowhere\"")) << r.err;
}

// The log switch is shared by the whole process, so a run that turned it off for good would
// silence the tests after it. The check at the start makes sure that an earlier test has not
// already done so.
TEST_F(RunnerTest, TheHostsLogSwitchDoesNotOutliveTheRun) {
  ASSERT_TRUE(Log::Enabled());
  settings.showLog = true;
  RunResult r = Run("host SetLogEnabled false\ncall Nowhere Foo\n");
  EXPECT_FALSE(Has(r.err, "Nowhere")) << "switched off by the host: " << r.err;
  EXPECT_TRUE(Log::Enabled());
  r = Run("call Nowhere Foo\n");
  EXPECT_TRUE(Has(r.err, "Nowhere")) << "the next run starts with the log on";
}

// The path is known only from what the module emits, so the test cuts it out of the output and
// then looks for the folder once the run is over. A folder given in dataDir is used as it is and
// is still there afterwards.
TEST_F(RunnerTest, TheDefaultDataFolderIsFreshAndGoesAfterTheRun) {
  const std::string script = std::string(kNameHostNow) + "emit-data-dir\n";
  const RunResult r = Run(script);
  ASSERT_EQ(r.exit, kExitOk) << r.err;
  const std::string prefix = "0.000 DataDir\\?/";
  ASSERT_EQ(r.out.rfind(prefix, 0), 0u) << r.out;
  // What follows the prefix is the path and the newline that ends the line; the extra 1 takes off
  // that newline.
  const std::string used = r.out.substr(prefix.size(), r.out.size() - prefix.size() - 1);
  EXPECT_FALSE(used.empty());
  EXPECT_FALSE(std::filesystem::exists(used)) << used;

  settings.dataDir = folder() + "/data";
  std::filesystem::create_directory(settings.dataDir);
  EXPECT_EQ(Run(script).out, prefix + settings.dataDir + "\n");
  EXPECT_TRUE(std::filesystem::is_directory(settings.dataDir)) << "a folder the user chose stays";
}

// Both cases end with kExitMalformed, the code for a script that never started. A folder gets its
// own wording rather than a system error.
TEST_F(RunnerTest, AnUnreadableScriptIsRefused) {
  RunResult r = RunFile(folder() + "/missing.scn");
  EXPECT_EQ(r.exit, kExitMalformed);
  EXPECT_EQ(r.err, folder() + "/missing.scn: cannot read the script: No such file or directory\n");
  r = RunFile(folder());
  EXPECT_EQ(r.exit, kExitMalformed);
  EXPECT_TRUE(Has(r.err, "cannot read the script: it is a folder")) << r.err;
}

// The two streams are joined so that one comparison shows both to be empty.
TEST_F(RunnerTest, AnEmptyScriptRunsThrough) {
  const RunResult r = Run("");
  EXPECT_EQ(r.exit, kExitOk);
  EXPECT_EQ(r.out + r.err, "");
}

// The domain and the visitor's position are set before the scene opens, and expect holds the
// script until the scene has loaded. From then on the steps build on each other: typing fills the
// result rows, clicking Result0 opens the card, and button_go starts the route that dump-path
// prints. The printed words card and route mark where the later dumps begin.
TEST_F(RunnerTest, NavigationDirectivesTypeIntoTheSearchAndShowPanelsAndThePath) {
  settings.siteFile = std::string(LOTUS_SOURCE_DIR) + "/assets/config/site.json";
  settings.siteTime = "2026-12-23T10:15:00";
  const RunResult r = Run(std::string(kNameHostNow) +
                          "send SetAPIDomain ${SITE}\n"
                          "at 22.298 113.9979611\n"
                          "send OpenARNaviScene\n"
                          "expect OnSceneLoaded within 15\n"
                          "click ButtonOpenSearch\n"
                          "type SearchManager.searchInputField 寶殿\n"
                          "dump-panel\n"
                          "click Result0\n"
                          "wait 1\n"
                          "print card\n"
                          "dump-panel\n"
                          "click ARBrowserInterfaceController.button_go\n"
                          "wait 1\n"
                          "print route\n"
                          "dump-path\n");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("# SearchManager\nsearchInputField\t1\t寶殿\nremoveButton\t1\t\nsearchBox\t1\t\nrow0\t1\t大雄寶殿\n"),
            std::string::npos)
      << r.out;
  // The output is cut at the printed marker, so a match can come only from the second panel dump
  // and not from the search results before it.
  const std::string card = r.out.substr(r.out.find("card\n"));
  EXPECT_NE(card.find("text_title\t1\t大雄寶殿\n"), std::string::npos) << card;
  EXPECT_NE(card.find("text_time\t1\t06:00 : 21:30\n"), std::string::npos) << card;
  EXPECT_NE(card.find("button_go\t1\t\n"), std::string::npos) << card;
  const std::string route = r.out.substr(r.out.find("route\n"));
  EXPECT_NE(route.find("path\t0\t0.00\t"), std::string::npos) << "the drawn path starts at the visitor: " << route;
  EXPECT_NE(route.find("\nwaypoint\t"), std::string::npos);
  EXPECT_NE(route.find("\nnearest_segment\t0\t"), std::string::npos);
}

// Each frame starts once the answers under way have come, those asked for between frames too, and
// answers that came together are taken in the order they were asked for: however slowly the site
// answers, both land in the first frame after the requests, the list before the missing picture.
TEST_F(RunnerTest, AnswersLandInTheFirstFrameAfterTheirRequestsHoweverSlowTheSite) {
  settings.siteFile = std::string(LOTUS_SOURCE_DIR) + "/assets/config/site.json";
  // Three frames are run although one should do: an answer that came late would appear with 0.200
  // or 0.300 and break the comparison, instead of being lost at the end of the run.
  for (const int delayMs : {0, 80}) {
    SCOPED_TRACE(delayMs);
    settings.siteDelayMs = delayMs;
    const RunResult r = Run(std::string(kNameHostNow) +
                            "fetch ${SITE}/listArGuideScenic.do ${SITE}/pictures/missing.png\n"
                            "frames 3\n");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "0.100 Fetched\\?/0 ok\n0.100 Fetched\\?/1 failed\n");
  }
}

// No scene has been opened, so there is neither a text field nor a path. Unlike dump-object, which
// reports a missing object as absent, these two directives end the run with an error.
TEST_F(RunnerTest, TypeAndDumpPathFailWhereThereIsNothingToReach) {
  RunResult r = Run("type SearchManager.searchInputField x\n");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("no active text field"), std::string::npos) << r.err;
  r = Run("dump-path\n");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("no path follower"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lotus::host::test

namespace lotus::host {
namespace {

// The visitor's position reaches the module's location service through the virtual device.
TEST(LocationDirectivesTest, WalkingMovesTheFixesTheModuleSees) {
  std::ostringstream out, err;
  ScenarioSettings settings;
  settings.assetsDir = LOTUS_SOURCE_DIR "/assets";
  Scenario scenario(settings, out, err);
  const DirectiveTable& table = StandardDirectives();
  // ASSERT leaves only this lambda, not the test, so a line that fails is reported and the test
  // carries on with the next one. It also requires the lambda to return nothing.
  auto run = [&](const std::string& line) {
    ParsedScript script = ParseScript(line, table);
    ASSERT_TRUE(script.errors.empty()) << line;
    for (const auto& st : script.statements) ASSERT_FALSE(st.directive->run(scenario, st.args).failure) << line;
  };
  auto fix = [&] {
    return scenario.module().Run([] { return LocationService::Current().lastData(); });
  };
  scenario.module().Run([] { LocationService::Current().Start(1, 1); });
  run("at 22.3 114.0");
  // The frames give the service time to deliver a fix from the new position before it is read.
  run("frames 2");
  EXPECT_DOUBLE_EQ(fix().latitude, 22.3);
  run("walk 22.3009 114.0");  // about 100 m north
  // The two waits bound the walking pace: 100 m are not finished after 40 s but are after 80 s, so
  // the visitor moves at no less than 1.25 m/s and below 2.5 m/s. The lower bound 22.3003 proves
  // that at least a third of the way is done by then.
  run("wait 40");
  EXPECT_GT(fix().latitude, 22.3003);
  EXPECT_LT(fix().latitude, 22.3009);
  run("wait 40");
  // The position is reached in steps, so a tiny rounding error is allowed; 1e-9 degrees is about a
  // tenth of a millimetre.
  EXPECT_NEAR(fix().latitude, 22.3009, 1e-9);
  run("location off");
  run("frames 1");
  EXPECT_EQ(scenario.module().Run([] { return LocationService::Current().status(); }), LocationServiceStatus::Stopped);
}

// A start of the service plays out as the directive says, timed from the start itself.
struct StartupCase {
  // The directive, run before the service is started.
  const char* line;
  double early, late;  // scene seconds after the start
  // The status expected at each of the two moments.
  LocationServiceStatus atEarly, atLate;
};

class LocationStartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(LocationStartupTest, TheServiceSettlesAfterTheGivenSeconds) {
  const StartupCase& c = GetParam();
  std::ostringstream out, err;
  ScenarioSettings settings;
  settings.assetsDir = LOTUS_SOURCE_DIR "/assets";
  Scenario scenario(settings, out, err);
  auto run = [&](const std::string& line) {
    ParsedScript script = ParseScript(line, StandardDirectives());
    ASSERT_TRUE(script.errors.empty()) << line;
    for (const auto& st : script.statements) ASSERT_FALSE(st.directive->run(scenario, st.args).failure) << line;
  };
  auto status = [&] { return scenario.module().Run([] { return LocationService::Current().status(); }); };
  run(c.line);
  run("wait 5");  // the start-up counts from the start, not from the directive
  scenario.module().Run([] { LocationService::Current().Start(1, 1); });
  // The number is written with six decimals, such as 2.300000, and wait turns it into 23 frames.
  run("wait " + std::to_string(c.early));
  EXPECT_EQ(status(), c.atEarly) << c.line;
  // Only the rest is waited, as the early part has already passed: 2.7 - 2.3 gives 4 more frames.
  run("wait " + std::to_string(c.late - c.early));
  EXPECT_EQ(status(), c.atLate) << c.line;
  const bool fixed = scenario.module().Run([] { return LocationService::Current().hasData(); });
  // A fix may exist only when the service ended up running; one that failed or is still starting
  // must have none.
  EXPECT_EQ(fixed, c.atLate == LocationServiceStatus::Running) << c.line;
}

// The two moments lie on either side of the given time, two frames away, so the change must happen
// close to it: 2.3 and 2.7 around 2.5, 0.8 and 1.2 around 1. Without a number, initialising is
// still going on after 12 s, and running is reached within the first frame.
INSTANTIATE_TEST_SUITE_P(
    Lines, LocationStartupTest,
    ::testing::Values(
        StartupCase{"location initialising", 1, 12, LocationServiceStatus::Initializing, LocationServiceStatus::Initializing},
        StartupCase{"location initialising 2.5", 2.3, 2.7, LocationServiceStatus::Initializing, LocationServiceStatus::Running},
        StartupCase{"location running 2.5", 2.3, 2.7, LocationServiceStatus::Initializing, LocationServiceStatus::Running},
        StartupCase{"location running", 0.1, 1, LocationServiceStatus::Running, LocationServiceStatus::Running},
        StartupCase{"location failed 1", 0.8, 1.2, LocationServiceStatus::Initializing, LocationServiceStatus::Failed}));

}  // namespace
}  // namespace lotus::host
