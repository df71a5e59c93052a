#pragma once
// A PNG of what the visitor would see through one camera, for tools and scenario runs.
#include <string>

namespace lotus {

class Camera;

struct RenderTarget;

// What the screen shows through `camera`: the camera's picture at the screen's size with the Overlay
// painters over it. False, with a log line, when the camera cannot render.
bool RenderScreen(Camera& camera, RenderTarget& shot);

// Renders `camera` into a picture of the screen's size, paints the Overlay painters over it (as the
// screen shows them) and writes it as an RGB PNG. False, with a log line, when the camera cannot
// render or the file cannot be written.
bool SaveScreenshot(Camera& camera, const std::string& pngPath);

}  // namespace lotus
