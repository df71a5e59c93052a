// The preview as a user has it: started on an X server, clicked and dragged with the X server's own
// pointer, pictured with its screenshot key, closed as a desktop closes it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "ChildProcess.h"
#include "bridge/APIBridge.h"
#include "tools/preview/PreviewOptions.h"
#include "XDesk.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/RectTransform.h"
#include "tools/host/Scenario.h"
#include "tools/host/TempFolder.h"
#include "tools/preview/PreviewWindow.h"
#include "tools/preview/SidePanel.h"
#include "tools/preview/VirtualDisplay.h"

namespace lotus::preview::test {
namespace {

constexpr int kViewW = 540, kViewH = 960;
constexpr const char* kAssets = LOTUS_SOURCE_DIR "/assets";
// Under the sanitizers: what SDL's system libraries keep for the life of the process is theirs.
constexpr const char* kLeakRules = "LSAN_OPTIONS=suppressions=" LOTUS_SOURCE_DIR "/tests/preview/lsan-sdl.supp";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::optional<Picture> ReadPng(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return std::nullopt;
  return DecodeImage(bytes);
}

// Where the navigation scene shows a control on a screen of the view's size, in window pixels (origin
// top left), worked out by the module itself.
std::optional<Box> ControlBox(const std::string& name) {
  host::TempFolder data("lotusar-preview-test-");
  host::ScenarioSettings settings;
  settings.screenWidth = kViewW;
  settings.screenHeight = kViewH;
  settings.assetsDir = kAssets;
  settings.dataDir = data.path();
  std::ostringstream out, err;
  host::Scenario s(settings, out, err);
  s.HostCall("UnityInterfaceManager", "UnityRecieveMessage", "OpenARNaviScene\\?/ ");
  s.RunFrames(3);
  std::optional<Box> box;
  s.module().Run([&] {
    SceneObject* control = s.module().engine().FindObject(name);
    RectTransform* rect = control != nullptr ? control->GetComponent<RectTransform>() : nullptr;
    if (rect == nullptr) return;
    const Rect r = ScreenRect(*rect);
    box = Box{static_cast<int>(r.x), static_cast<int>(kViewH - r.y - r.height), static_cast<int>(r.width),
              static_cast<int>(r.height)};
  });
  return box;
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VirtualDisplay::FindXvfb().empty()) {
      std::string error;
      ASSERT_TRUE(xvfb_.Start(kViewW + WindowLayout::kPanelWidth, kViewH + WindowLayout::kCommandHeight, &error)) << error;
      display_ = xvfb_.name();
    } else if (VirtualDisplay::HaveDisplay() && std::getenv("DISPLAY") != nullptr) {
      display_ = std::getenv("DISPLAY");
    } else {
      GTEST_SKIP() << "neither a display (DISPLAY) nor Xvfb (Debian's xvfb) is here to open the preview window on";
    }
    std::string error;
    ASSERT_TRUE(desk_.Open(display_, &error)) << error;
  }

  VirtualDisplay xvfb_;
  std::string display_;
  XDesk desk_;
};

TEST_F(PreviewWindowTest, ClickDragAndScreenshotKeyShowTheSceneAndItsEvents) {
  const std::optional<Box> back = ControlBox("ButtonBack");
  ASSERT_TRUE(back) << "the navigation scene has no ButtonBack";

  host::TempFolder output("lotusar-preview-shots-");
  ChildProcess preview({LOTUS_PREVIEW_BINARY, "--assets", kAssets, "--site", "--scene", "ARNaviScene", "--ar",
                        "unsupported", "--camera", std::string(kAssets) + "/site/pictures/gate.jpg", "--size",
                        std::to_string(kViewW) + "x" + std::to_string(kViewH), "--output-dir", output.path()},
                       {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", kLeakRules});
  ASSERT_TRUE(preview.started());
  ASSERT_TRUE(preview.WaitForText("OnSceneLoaded", 60)) << preview.err();

  int rootX = 0, rootY = 0;
  ASSERT_TRUE(desk_.FindWindow(PreviewWindow::kTitle, rootX, rootY)) << "no window named " << PreviewWindow::kTitle;
  XDesk& desk = desk_;

  // The back button, pressed where the module draws it.
  desk.Move(rootX + back->x + back->w / 2, rootY + back->y + back->h / 2);
  desk.Button(1, true);
  desk.Button(1, false);
  ASSERT_TRUE(preview.WaitForText("OnClickBackBtn", 10)) << preview.out() << preview.err();

  // A drag across the view: the finger goes down and lifts where the pointer did, y counted upwards.
  desk.Move(rootX + 100, rootY + 700);
  desk.Button(1, true);
  for (int i = 1; i <= 6; ++i) desk.Move(rootX + 100 + 50 * i, rootY + 700 - 60 * i);
  desk.Button(1, false);
  EXPECT_TRUE(preview.WaitForText("touch 0 up 400.5 619.5", 10)) << preview.err();
  EXPECT_NE(preview.err().find("touch 0 down 100.5 259.5"), std::string::npos) << preview.err();

  // The right button is two fingers mirrored about the view's centre (270, 480).
  desk.Move(rootX + 370, rootY + 480);
  desk.Button(3, true);
  desk.Move(rootX + 420, rootY + 480);
  desk.Button(3, false);
  EXPECT_TRUE(preview.WaitForText("pinch up 420.5 479.5", 10)) << preview.err();
  EXPECT_NE(preview.err().find("pinch down 370.5 479.5"), std::string::npos) << preview.err();

  // Two wheel steps down turn the visitor 10 degrees clockwise; one up turns back 5.
  desk.Button(5, true);
  desk.Button(5, false);
  desk.Button(5, true);
  desk.Button(5, false);
  desk.Button(4, true);
  desk.Button(4, false);
  EXPECT_TRUE(preview.WaitForText("face 5.0\n", 10)) << preview.err();
  EXPECT_NE(preview.err().find("face 10.0\n"), std::string::npos) << preview.err();

  // The command line takes a directive typed into the window; the keys meanwhile are not the phone's.
  desk.Key("Tab");
  desk.Type("print typed here");
  desk.Key("Return");
  desk.Key("Escape");
  EXPECT_TRUE(preview.WaitForText("typed here\n", 10)) << preview.out() << preview.err();
  // "print" and "here" hold an R, the debug panel's teleport, which would have reloaded the world.
  EXPECT_EQ(Count(preview.out(), "OnSceneLoaded"), 1) << preview.out();

  // R is the debug panel's teleport to the test location: the POI world reloads and says so again.
  desk.Key("r");
  EXPECT_TRUE(preview.WaitFor([&] { return Count(preview.out(), "OnSceneLoaded") == 2; }, 15))
      << preview.out() << preview.err();

  desk.Key("F12");
  ASSERT_TRUE(preview.WaitForText("screenshot ", 10)) << preview.err();
  const std::string viewPath = output.path() + "/preview-1.png", windowPath = output.path() + "/preview-1-window.png";
  ASSERT_TRUE(preview.WaitFor([&] { return preview.err().find(windowPath) != std::string::npos; }, 5)) << preview.err();

  // A resized window renders the visitor's screen at the view's new size.
  ASSERT_TRUE(desk.Resize(PreviewWindow::kTitle, 700, 800));
  ::usleep(300'000);
  desk.Key("F12");
  const std::string resizedPath = output.path() + "/preview-2.png";
  ASSERT_TRUE(preview.WaitFor([&] { return preview.err().find(resizedPath) != std::string::npos; }, 10)) << preview.err();

  // Closed as a desktop closes a program; the frame times come last.
  preview.Signal(SIGTERM);
  EXPECT_EQ(preview.Wait(20), 0) << preview.err();
  EXPECT_NE(preview.err().find("median frame"), std::string::npos) << preview.err();

  const std::optional<Picture> resized = ReadPng(resizedPath);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->width, 700 - WindowLayout::kPanelWidth);
  EXPECT_EQ(resized->height, 800 - WindowLayout::kCommandHeight);

  const std::optional<Picture> view = ReadPng(viewPath), shot = ReadPng(windowPath);
  ASSERT_TRUE(view && shot);
  ASSERT_EQ(view->width, kViewW);
  ASSERT_EQ(view->height, kViewH);
  ASSERT_EQ(shot->width, kViewW + WindowLayout::kPanelWidth);
  ASSERT_EQ(shot->height, kViewH + WindowLayout::kCommandHeight);

  // The scene, not a blank window: the camera's picture under the labels holds many colours.
  std::set<std::uint32_t> colours;
  for (const Color32& p : view->pixels) colours.insert(p.r << 16 | p.g << 8 | p.b);
  EXPECT_GT(colours.size(), 1000u);
  // The window shows exactly that picture, upright, in its view.
  int differing = 0;
  for (int y = 0; y < kViewH; ++y)
    for (int x = 0; x < kViewW; ++x) {
      const Color32 a = view->at(x, y), b = shot->at(x, y + WindowLayout::kCommandHeight);
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_EQ(differing, 0);

  // The side panel lists the events the host received, drawn as a panel holding just those events.
  SidePanel expected;
  std::istringstream lines(preview.out());
  int events = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line == "typed here") continue;
    const std::size_t blank = line.find(' ');
    expected.AddEvent(std::stod(line.substr(0, blank)), line.substr(blank + 1));
    ++events;
  }
  EXPECT_GE(events, 2);
  const Box panel = WindowLayout::For(shot->width, shot->height).panel;
  const PanelImage& drawn = expected.Draw(panel.w, panel.h);
  // Below the status lines (which hold the frame rate, so they differ from run to run).
  const int eventsTop = SidePanel::EventsTop();
  int mismatched = 0;
  for (int y = eventsTop; y < panel.h; ++y)
    for (int x = 0; x < panel.w; ++x) {
      const Color32 a = drawn.at(x, y), b = shot->at(panel.x + x, shot->height - 1 - (panel.y + y));
      mismatched += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_EQ(mismatched, 0) << "the panel does not show the events " << preview.out();
}

// Every scene the bridge knows opens in the window, whatever it holds yet, from commands typed on the
// terminal as runner directives.
TEST_F(PreviewWindowTest, OpensEveryScene) {
  std::string typed;
  for (const std::string& scene : APIBridge::SceneNames())
    typed += "send " + *OpeningCommand(scene) + "\nexpect-scene " + scene + " within 5\nprint opened " + scene + "\n";
  ChildProcess preview({LOTUS_PREVIEW_BINARY, "--assets", kAssets, "--scene", "EmptyScene", "--size", "270x480"},
                       {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", kLeakRules}, typed);
  ASSERT_TRUE(preview.started());
  ASSERT_TRUE(preview.WaitForText("opened ARNaviScene", 60)) << preview.out() << preview.err();
  preview.Signal(SIGTERM);
  EXPECT_EQ(preview.Wait(20), 0) << preview.err();
  for (const std::string& scene : APIBridge::SceneNames())
    EXPECT_NE(preview.out().find("opened " + scene + "\n"), std::string::npos) << scene << "\n" << preview.err();
  EXPECT_EQ(preview.err().find("terminal:"), std::string::npos) << preview.err();
}

TEST(PreviewWithoutDisplay, SaysSoAndExitsTwoWhenNoXvfbCanBeHad) {
  ChildProcess preview({LOTUS_PREVIEW_BINARY, "--assets", kAssets},
                       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "PATH=/nonexistent", kLeakRules});
  ASSERT_TRUE(preview.started());
  EXPECT_EQ(preview.Wait(20), 2);
  EXPECT_NE(preview.err().find("no display"), std::string::npos) << preview.err();
  EXPECT_NE(preview.err().find("install xvfb"), std::string::npos) << preview.err();
}

}  // namespace
}  // namespace lotus::preview::test
