#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/media/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderService.h"

namespace lotus {

bool SaveScreenshot(Camera& camera, const std::string& pngPath) {
  RenderService& service = camera.engine().Service<RenderService>();
  const RenderTarget& screen = service.Screen();  // the device's size, capped as the screen's is
  RenderTarget shot(screen.width(), screen.height());
  std::string problem;
  if (!Projection::Of(camera, shot.width(), shot.height(), &problem)) {
    Log::Error(Cat("screenshot of camera \"", camera.name(), "\" not taken: ", problem));
    return false;
  }
  service.RenderCamera(camera, shot);
  service.PaintOverlay(camera, shot);
  std::string error;
  if (!WritePngFile(pngPath, shot.color, PngChannels::Rgb, &error)) {
    Log::Error(Cat("screenshot of camera \"", camera.name(), "\" not written to ", pngPath, ": ", error));
    return false;
  }
  return true;
}

}  // namespace lotus
