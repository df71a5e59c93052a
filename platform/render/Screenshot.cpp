/*
 * Renders one camera at the screen's size, lays the overlay over it and, for SaveScreenshot,
 * writes the result as a PNG. SaveScreenshot goes through RenderScreen with a target of its own
 * and encodes it only after the picture has closed.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/media/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderService.h"

namespace lotus {

bool RenderScreen(Camera& camera, RenderTarget& shot) {
  RenderService& service = camera.engine().Service<RenderService>();
  const RenderTarget& screen = service.Screen();  // the device's size, capped as the screen's is
  if (shot.width() != screen.width() || shot.height() != screen.height()) shot.Resize(screen.width(), screen.height());
  std::string problem;
  // Checked before the picture opens, so a failure leaves no BeginPicture without its EndPicture;
  // the target may already have been resized.
  if (!Projection::Of(camera, shot.width(), shot.height(), &problem)) {
    Log::Error(Cat("screenshot of camera \"", camera.name(), "\" not taken: ", problem));
    return false;
  }
  // One picture, so a backend that draws elsewhere brings it back once.
  service.backend().BeginPicture(shot);
  service.RenderCamera(camera, shot);
  // Comes after the camera, whose own clear and drawing would otherwise cover the overlay.
  service.PaintOverlay(camera, shot);
  service.backend().EndPicture(shot);
  return true;
}

bool SaveScreenshot(Camera& camera, const std::string& pngPath) {
  RenderTarget shot;
  if (!RenderScreen(camera, shot)) return false;
  std::string error;
  if (!WritePngFile(pngPath, shot.color, PngChannels::Rgb, &error)) {
    Log::Error(Cat("screenshot of camera \"", camera.name(), "\" not written to ", pngPath, ": ", error));
    return false;
  }
  return true;
}

}  // namespace lotus
