/*
 * Sends the bridge its commands by name and checks what they leave behind: values in APIBridge,
 * the engine's active scene, log lines, and calls on scene components. Commands go in through the
 * fixture's Command, and engine objects are reached inside Run. A scene load is requested by a
 * command but takes effect in Frames, so tests step the engine before they look at the new scene.
 * The bridge keeps its values from one command to the next, which makes the order of commands
 * within a test part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bridge/APIBridge.h"
#include "bridge/HostCommandTargets.h"
#include "bridge/UnityInterfaceManager.h"
#include "platform/device/Device.h"
#include "platform/text/Localization.h"
#include "support/LogCapture.h"
#include "support/ModuleFixture.h"

namespace lotus {
namespace {

// Stand-ins for the scene components that some commands reach; they record what arrives.
struct FakeSceneTargets : Behaviour<FakeSceneTargets>,
                          HostScreenshotTarget,
                          ARTourTextTarget,
                          QuizARTarget,
                          NaviDebugTarget,
                          CameraFlipTarget,
                          FrontCameraTarget {
  // The lists keep calls in order, so comparing a whole list also catches a call that is missing,
  // doubled or out of turn.
  std::vector<int> screenshots;
  std::vector<std::string> tourTexts;
  std::vector<bool> arEnables;
  // An empty optional records a payload that named neither state.
  std::vector<std::optional<bool>> toggles;
  std::vector<bool> flips;
  std::vector<bool> frontCamera;
  void RequestScreenshotForHost(int style) override { screenshots.push_back(style); }
  void SetARTourText(const std::string& json) override { tourTexts.push_back(json); }
  void AREnable(bool enable) override { arEnables.push_back(enable); }
  void SetToggleVisible(std::optional<bool> v) override { toggles.push_back(v); }
  void FlipCamera(bool isBackCam) override { flips.push_back(isBackCam); }
  void SetFrontCamera(bool isFront) override { frontCamera.push_back(isFront); }
};

class BridgeCommandsTest : public test::ModuleFixture {
 protected:
  // Looks the bridge up afresh at each call, so a test that has loaded scenes in between reads the
  // current one. There must be a bridge, as the pointer is dereferenced unchecked.
  APIBridge& Bridge() { return *Run([] { return APIBridge::GetSingleton(); }); }
  // Commands sent before this call are not recorded. Tests that leave it out cover commands that
  // have no component to receive them.
  FakeSceneTargets* AddTargets() {
    return Run([&] { return module_.engine().CreateObject("Targets")->AddComponent<FakeSceneTargets>(); });
  }
};

TEST_F(BridgeCommandsTest, DefaultsBeforeAnySettingCommand) {
  APIBridge& b = Bridge();
  EXPECT_EQ(b.language, "zh_TW");
  EXPECT_EQ(b.userID, -1);
  EXPECT_EQ(b.apiDomain, "");
  EXPECT_EQ(b.userSession, "");
  EXPECT_EQ(b.heading, 0.0f);
  EXPECT_FALSE(b.isBackCam);
  // The content is optional, so "none sent yet" can be told from an empty text.
  EXPECT_FALSE(b.QnAJsonStr.has_value());
}

// The list of names and the handlers in the channel are counted separately. Registering a name
// twice replaces its handler, so a repeated name would leave the second count short. Adding a
// command means changing both numbers.
TEST_F(BridgeCommandsTest, AllCommandsAreRegisteredOnce) {
  EXPECT_EQ(APIBridge::CommandNames().size(), 26u);
  EXPECT_EQ(Run([] { return UnityInterfaceManager::GetSingleton()->handlerCount(); }), 26u);
}

TEST_F(BridgeCommandsTest, SettingsAreStoredOnlyWhenTheyParse) {
  struct Case {
    const char* command;
    const char* payload;
    std::int32_t userID;
    float heading;
  };
  // The rows run in order on one bridge, and each gives both values as they stand after it. A
  // refused payload therefore shows the value of an earlier row: "12a" leaves 42. 2147483648 is
  // one more than a 32-bit integer holds, and 1e40 is beyond the range of a float. Blanks around a
  // number are accepted, but text after it is not.
  const Case cases[] = {
      {"SetUserID", "42", 42, 0},
      {"SetUserID", "12a", 42, 0},
      {"SetUserID", "2147483648", 42, 0},
      {"SetUserID", " -7 ", -7, 0},
      {"SetUserID", "", -7, 0},
      {"SetHeading", "90.5", -7, 90.5f},
      {"SetHeading", "NaN", -7, 90.5f},
      {"SetHeading", "Infinity", -7, 90.5f},
      {"SetHeading", "1e40", -7, 90.5f},
      {"SetHeading", "-30", -7, -30},
      {"SetHeading", "12 degrees", -7, -30},
  };
  test::LogCapture log;
  for (const auto& c : cases) {
    Command(c.command, c.payload);
    EXPECT_EQ(Bridge().userID, c.userID) << c.command << " " << c.payload;
    EXPECT_EQ(Bridge().heading, c.heading) << c.command << " " << c.payload;
  }
  EXPECT_TRUE(log.Contains("SetUserID: \"12a\" is not a 32-bit integer"));
  EXPECT_TRUE(log.Contains("SetHeading: \"NaN\" is not a finite number"));
  // These two are stored as sent: characters with a meaning in URLs, such as & and #, are neither
  // escaped nor cut off.
  Command("SetAPIDomain", "https://site.example");
  Command("SetUserSession", "tok&en#1");
  EXPECT_EQ(Bridge().apiDomain, "https://site.example");
  EXPECT_EQ(Bridge().userSession, "tok&en#1");
}

TEST_F(BridgeCommandsTest, EverySceneCommandOpensItsSceneWithTheBackCamera) {
  // The scene names are spelled out because they cannot all be derived from the command:
  // OpenQnAScene opens "Q&AScene".
  const std::pair<const char*, const char*> scenes[] = {
      {"OpenMainScene", "MainScene"},       {"OpenPhotoScene", "PhotoScene"},
      {"OpenQnAScene", "Q&AScene"},         {"OpenCatchScene", "CatchScene"},
      {"OpenBalloonScene", "BalloonScene"}, {"OpenPartScene", "PartScene"},
      {"OpenRunnerScene", "RunnerScene"},   {"OpenCoupletScene", "CoupletScene"},
      {"OpenPourWaterScene", "PourWaterScene"}, {"OpenARTourScene", "ARTourScene"},
      {"OpenARNaviScene", "ARNaviScene"},   {"OpenEmptyScene", "EmptyScene"},
  };
  for (const auto& [command, scene] : scenes) {
    // From the second row on the flag is already true, so this flip clears it and the open command
    // has to set it again.
    Command("FlipCamera");
    Command(command, " ");
    EXPECT_EQ(module_.engine().activeSceneName(), "EmptyScene") << "a load takes effect at the next frame";
    Frames();
    EXPECT_EQ(module_.engine().activeSceneName(), scene);
    EXPECT_TRUE(Bridge().isBackCam) << command;
    // Goes back to the empty scene, which the next row expects to find active until its own load
    // takes effect.
    Command("OpenEmptyScene");
    Frames();
  }
  // Reopening the first scene leaves one bridge, whose handlers still answer.
  EXPECT_EQ(Run([&] { return module_.engine().FindObjectsOfType<APIBridge>(true).size(); }), 1u);
  // A handler still bound to a bridge that is gone would leave the surviving one unchanged here.
  Command("SetUserID", "9");
  EXPECT_EQ(Bridge().userID, 9);
}

TEST_F(BridgeCommandsTest, SceneContentIsKeptUntilOverwritten) {
  Command("OpenQnAScene", R"({"q":1})");
  Command("OpenCatchScene", R"({"c":2})");
  Command("SetARTourCardContent", "card");
  Command("SetLotusPopUpContent", "first");
  // Raised by hand so the test can see that new pop-up content lowers it again.
  Bridge().isSetLotusPopUp = true;
  Command("SetLotusPopUpContent", "second");
  Frames();
  EXPECT_EQ(Bridge().QnAJsonStr, R"({"q":1})");
  EXPECT_EQ(Bridge().CatchJsonStr, R"({"c":2})");
  EXPECT_EQ(Bridge().ARTourJsonStr, "card");
  EXPECT_EQ(Bridge().LotusPopUpJsonStr, "second");
  EXPECT_FALSE(Bridge().isSetLotusPopUp);
}

TEST_F(BridgeCommandsTest, CommandsReachTheSceneComponentsThatHandleThem) {
  FakeSceneTargets* t = AddTargets();
  // "x" and the empty payload are not numbers and cause no call. 3 is passed on like the others,
  // so the command sets no limit of its own there.
  for (const char* style : {"1", "2", "0", "3", "x", ""}) Command("RequestScreenshot", style);
  EXPECT_EQ(t->screenshots, (std::vector<int>{1, 2, 0, 3}));
  Command("SetARTourCardContent", R"({"title":"x"})");
  EXPECT_EQ(t->tourTexts, std::vector<std::string>{R"({"title":"x"})"});
  // Four payloads give three calls: case and surrounding blanks do not matter, and "yes" is
  // dropped.
  for (const char* v : {"true", " FALSE ", "yes", "True"}) Command("QnASceneAROn", v);
  EXPECT_EQ(t->arEnables, (std::vector<bool>{true, false, true}));
  // Unlike QnASceneAROn, this command calls its target for all four payloads. It is also strict
  // about case, so "TRUE" arrives as an empty optional, just as "" does.
  for (const char* v : {"true", "false", "", "TRUE"}) Command("NaviDebug", v);
  EXPECT_EQ(t->toggles, (std::vector<std::optional<bool>>{true, false, std::nullopt, std::nullopt}));
}

TEST_F(BridgeCommandsTest, FlipCameraTogglesAndTellsTheCameraAndThePlacement) {
  FakeSceneTargets* t = AddTargets();
  Command("FlipCamera");
  Command("FlipCamera");
  Command("FlipCamera");
  // The bridge starts with isBackCam false, so the first flip gives true. The two targets are told
  // opposite values, since one asks for the back camera and the other for the front.
  EXPECT_EQ(t->flips, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(t->frontCamera, (std::vector<bool>{false, true, false}));
  Command("OpenMainScene");
  EXPECT_TRUE(Bridge().isBackCam);
}

// No targets are added here. The commands must get through without a receiver, and the card text
// must still be stored.
TEST_F(BridgeCommandsTest, CommandsForAbsentComponentsStillUpdateTheBridge) {
  Command("RequestScreenshot", "1");
  Command("SetARTourCardContent", "c");
  Command("NaviDebug", "");
  EXPECT_EQ(Bridge().ARTourJsonStr, "c");
}

TEST_F(BridgeCommandsTest, LoggingSwitchReadsTheFirstLineInAnyCase) {
  // The text after the line break is ignored. The test ends with logging on, because the switch is
  // read through a static call and could outlast the test.
  Command("SetLogEnabled_APIBridge", "FALSE\nmore");
  EXPECT_FALSE(Log::Enabled());
  Command("SetLogEnabled_APIBridge", "yes");
  EXPECT_FALSE(Log::Enabled());
  Command("SetLogEnabled_APIBridge", "TRUE");
  EXPECT_TRUE(Log::Enabled());
}

TEST_F(BridgeCommandsTest, ChangeLanguageSwitchesTheTexts) {
  // Reads the text anew at each call, so it shows the language in force at that moment.
  auto text = [&] { return Run([] { return Localization::Current().Text("GameOver"); }); };
  EXPECT_EQ(text(), "遊戲結束");
  Command("ChangeLanguage", "zh-CN");
  EXPECT_EQ(Bridge().language, "zh-CN");
  EXPECT_EQ(text(), "游戏结束");
  test::LogCapture log;
  Command("ChangeLanguage", "xx");
  EXPECT_EQ(text(), "游戏结束") << "a code without a table keeps the texts";
  Command("ChangeLanguage", "../../etc/passwd");
  EXPECT_EQ(text(), "游戏结束");
  // A key without a text comes back as itself.
  EXPECT_EQ(Run([] { return Localization::Current().Text("NoSuchKey"); }), "NoSuchKey");
  EXPECT_TRUE(log.Contains("no texts for language \"xx\""));
}

TEST_F(BridgeCommandsTest, SetOrientationTurnsTheScreenAndIgnoresOtherNames) {
  Command("SetOrientation", "LandscapeLeft");
  auto screen = [&] {
    return Run([] {
      Device& d = Device::Current();
      return std::tuple(d.screenOrientation(), d.screenWidth(), d.screenHeight());
    });
  };
  EXPECT_EQ(screen(), std::tuple(ScreenOrientation::LandscapeLeft, 1920, 1080));
  // Sent while the screen is in landscape, so a fall-back to portrait for an unknown name would
  // show in the size.
  Command("SetOrientation", "Sideways");
  EXPECT_EQ(screen(), std::tuple(ScreenOrientation::LandscapeLeft, 1920, 1080));
  Command("SetOrientation", "Portrait");
  EXPECT_EQ(screen(), std::tuple(ScreenOrientation::Portrait, 1080, 1920));
}

}  // namespace
}  // namespace lotus
