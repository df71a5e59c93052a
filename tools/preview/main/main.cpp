/*
 * Turns the command line into options, makes sure there is a display to open the window on, and
 * hands over to RunPreview, whose result becomes the exit status.
 */
#include <cstdlib>
#include <iostream>

#include "tools/preview/Preview.h"
#include "tools/preview/PreviewOptions.h"
#include "tools/preview/PreviewWindow.h"
#include "tools/preview/VirtualDisplay.h"

int main(int argc, char** argv) {
  using namespace lotus::preview;
  ParsedOptions parsed = ParsePreviewCommandLine(argc, argv, std::cout, std::cerr);
  if (!parsed.options) return parsed.exitCode;
  const PreviewOptions& options = *parsed.options;

  // Without a display (a server, CI) the window goes to an X server of our own.
  VirtualDisplay display;
  // A set SDL_VIDEODRIVER, even an empty one, counts as a choice of output already made, so no X
  // server is started then.
  if (!VirtualDisplay::HaveDisplay() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::string error;
    if (!display.Start(options.viewWidth + WindowLayout::kPanelWidth, options.viewHeight + WindowLayout::kCommandHeight,
                       &error)) {
      std::cerr << "lotusar-preview: there is no display to open the window on (DISPLAY is not set), and no virtual "
                   "one could be started: "
                << error << ". Set DISPLAY, or install xvfb.\n";
      return 2;
    }
    ::setenv("DISPLAY", display.name().c_str(), 1);
    std::cerr << "lotusar-preview: no display; the window is on a virtual X server (Xvfb) at " << display.name() << '\n';
  }
  // DISPLAY has to be set before this call, and display lives until main returns, so Xvfb is
  // stopped only after the preview has ended.
  return RunPreview(options, std::cout, std::cerr);
}
