#include "ar/TextureCapture.h"

#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderService.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "ar/CameraBackground.h"
#include "ar/PhotoOrientationSource.h"
#include "ar/Texture2DRotate.h"
#include "ar/TextureAddWaterMark.h"
#include "bridge/APIBridge.h"
#include "bridge/HostEvents.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/engine/WorkerPool.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PngWriter.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RawImageScreenCopy.h"

namespace lotus {
namespace {

constexpr int kPortraitUpsideDown = 2;
constexpr int kLandscapeLeft = 3;
constexpr int kLandscapeRight = 4;

}  // namespace

void TextureCapture::RequestScreenshot(PhotoPreviewTarget* rawImage, std::optional<Picture> watermark,
                                       bool sendCallBack) {
  // A photo without a preview may wait for its pixels; one with a preview shows it in this frame.
  std::shared_ptr<PendingPicture> pending;
  Picture rendered = RenderMainCameraForPhoto(rawImage == nullptr ? &pending : nullptr);
  if (pending) {
    StartSequence(TakeWhenBack(std::move(pending), std::move(watermark), sendCallBack));
    return;
  }
  if (rendered.empty()) return;
  TakePhoto(std::move(rendered), rawImage, std::move(watermark), sendCallBack);
}

void TextureCapture::RequestScreenshotForHost(int watermarkStyle) {
  RequestScreenshot(nullptr, LoadWatermark(watermarkStyle), true);
}

void TextureCapture::TakePhoto(Picture rendered, PhotoPreviewTarget* rawImage, std::optional<Picture> watermark,
                               bool sendCallBack) {
  if (rendered.empty()) {
    Log::Warning("TextureCapture: the rendered photo has no pixels; no photo taken");
    return;
  }
  const int orientation = PhotoOrientation();
  if (rawImage == nullptr) {
    // Nothing needs the upright photo in this frame: turning and marking it go to the worker too.
    SavePhoto(std::move(rendered), orientation, std::move(watermark), sendCallBack);
    return;
  }
  MakeOpaque(rendered);
  MakeUpright(rendered, orientation, watermark);
  auto shown = std::make_shared<const Picture>(std::move(rendered));
  const float width = rawImage->previewSize().x;
  rawImage->ShowPhoto(shown, {width, width * static_cast<float>(shown->height) / static_cast<float>(shown->width)});
  SavePhoto(std::move(shown), sendCallBack);
}

Picture TextureCapture::RenderMainCameraForPhoto(std::shared_ptr<PendingPicture>* later) {
  Camera* camera = Camera::main();
  if (camera == nullptr) {
    Log::Warning("TextureCapture: the scene has no main camera; no photo taken");
    return {};
  }
  // Only what the main camera renders is in the photo: an off-screen target of the screen's size,
  // the camera pointed at it for one render and back.
  const Device& device = Device::Current();
  const std::shared_ptr<RenderTarget> target = PhotoTarget(*camera, device.screenWidth(), device.screenHeight());
  const std::shared_ptr<RenderTarget> previous = camera->targetTexture;
  camera->targetTexture = target;
  RenderBackend& backend = camera->engine().Service<RenderService>().backend();
  backend.BeginPicture(*target);
  camera->Render();
  if (later != nullptr) *later = backend.ReadLater(*target);
  backend.EndPicture(*target);
  camera->targetTexture = previous;
  if (later != nullptr && *later) return {};
  return std::exchange(target->color, Picture{});
}

Sequence TextureCapture::TakeWhenBack(std::shared_ptr<PendingPicture> pending, std::optional<Picture> watermark,
                                      bool sendCallBack) {
  // Not in the frame of the request, which must not wait for the GPU.
  do co_await next_frame();
  while (!pending->ready());
  std::optional<Picture> rendered = pending->Take();
  if (!rendered) {
    // The visitor asked for a photo and the host waits for it: the view as it is now, drawn at once.
    Log::Warning("TextureCapture: the photo's pixels were lost on the way back; it is taken again");
    rendered = RenderMainCameraForPhoto();
  }
  if (!rendered->empty()) TakePhoto(std::move(*rendered), nullptr, std::move(watermark), sendCallBack);
}

// The photo's colour goes with the photo; its buffer comes back from the worker for the next one, and
// the depth buffer stays. A fresh target is black at the far plane: a reused one is made so wherever
// the camera's clear would not.
std::shared_ptr<RenderTarget> TextureCapture::PhotoTarget(const Camera& camera, int width, int height) {
  PhotoBuffers& b = *buffers_;
  const std::size_t n = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
  if (!b.target || b.target->depth.size() != n || b.target->color.width != 0) {
    b.target = std::make_shared<RenderTarget>(width, height);
    b.spare = Picture{};
    return b.target;
  }
  const bool keepsColor = camera.clearFlags == CameraClearFlags::Depth || camera.clearFlags == CameraClearFlags::Nothing;
  if (b.spare.width == width && b.spare.height == height) {
    b.target->color = std::move(b.spare);
    if (keepsColor) std::fill(b.target->color.pixels.begin(), b.target->color.pixels.end(), Color32{0, 0, 0, 255});
  } else {
    b.target->color = Picture(width, height);
  }
  b.spare = Picture{};
  if (camera.clearFlags == CameraClearFlags::Nothing) std::fill(b.target->depth.begin(), b.target->depth.end(), 1.0f);
  return b.target;
}

const std::shared_ptr<const Picture>& TextureCapture::CurrentCapture() {
  if (!isCaptureEachFrame || capturedFrame_ == Time::frameCount()) return capturedImage;
  // The last copy's pixels are written over only when nobody but this component holds them.
  std::shared_ptr<Picture>& buffer = *captureBuffer_;
  if (!buffer || buffer.use_count() > (capturedImage == buffer ? 2 : 1)) buffer = std::make_shared<Picture>();
  if (CaptureArea(*buffer)) {
    capturedImage = buffer;
    capturedFrame_ = Time::frameCount();
  }
  return capturedImage;
}

bool TextureCapture::CaptureArea(Picture& area) {
  const Device& device = Device::Current();
  const int w = device.screenWidth() - 2 * kCaptureBandX, h = device.screenHeight() - 2 * kCaptureBandY;
  if (w > 0 && h > 0) {
    if (area.width != w || area.height != h) area = Picture(w, h);
    if (CopyCameraPicture(area)) return true;
  }
  // Something else is the view (or the picture does not fill it): only a render shows what is there.
  Camera* camera = Camera::main();
  if (camera == nullptr) return false;
  RenderService& render = engine().Service<RenderService>();
  std::unique_ptr<RenderTarget>& target = *captureTarget_;
  if (!target || target->width() != device.screenWidth() || target->height() != device.screenHeight())
    target = std::make_unique<RenderTarget>(device.screenWidth(), device.screenHeight());
  render.RenderCamera(*camera, *target);
  area = CopyCaptureArea(target->color);
  return !area.empty();
}

bool TextureCapture::CopyCameraPicture(Picture& area) {
  const CameraBackground* background = engine().FindObjectOfType<CameraBackground>();
  if (background == nullptr || !background->camAvailable || background->isPaused) return false;
  RawImage* image = background->background.Get();
  const Camera* camera = Camera::main();
  return image != nullptr && camera != nullptr && camera->targetTexture == nullptr &&
         image->texture != background->defaultBackground &&
         CopyRawImageOnScreen(*image, *camera, kCaptureBandX, kCaptureBandY, area);
}

int TextureCapture::PhotoOrientation() {
  const auto* source = Engine::Current().FindObjectOfType<PhotoOrientationSource>();
  return source == nullptr ? 0 : source->photoOrientation();
}

void TextureCapture::MakeUpright(Picture& photo, int orientation, std::optional<Picture>& watermark) {
  switch (orientation) {
    case kPortraitUpsideDown: Texture2DRotate::Rotate(photo, Texture2DRotate::Rotation::HalfCircle); break;
    case kLandscapeLeft: Texture2DRotate::Rotate(photo, Texture2DRotate::Rotation::Left); break;
    case kLandscapeRight: Texture2DRotate::Rotate(photo, Texture2DRotate::Rotation::Right); break;
    default: break;
  }
  // After the turn, so that the mark lands in the corner of the upright photo.
  if (watermark) TextureAddWaterMark::AddWatermark(*watermark, photo);
}

void TextureCapture::SavePhoto(Picture photo, int orientation, std::optional<Picture> watermark, bool sendCallBack) {
  auto work = [photo = std::move(photo), orientation, watermark = std::move(watermark),
               path = HostPayload::ScreenshotPath()]() mutable {
    MakeOpaque(photo);
    MakeUpright(photo, orientation, watermark);
    SavedPhoto saved{WritePhoto(path, photo), {}};
    saved.buffer = std::move(photo);
    return saved;
  };
  StartWrite(std::move(work), sendCallBack);
}

void TextureCapture::SavePhoto(std::shared_ptr<const Picture> photo, bool sendCallBack) {
  // The preview shares the pixels; neither side changes them any more.
  StartWrite([photo = std::move(photo), path = HostPayload::ScreenshotPath()] {
    return SavedPhoto{WritePhoto(path, *photo), {}};
  }, sendCallBack);
}

template <typename Work>
void TextureCapture::StartWrite(Work work, bool sendCallBack) {
  // One lane per file, so photos reach it in the order they were taken; the file is written even if
  // the scene is left meanwhile, though nobody is then told.
  JobOptions options{.lane = HostPayload::ScreenshotPath(), .finishWithoutOwner = true};
  WorkerPool::Current().Start(
      *this, std::move(work),
      [this, sendCallBack](SavedPhoto saved) {
        if (buffers_->spare.empty()) buffers_->spare = std::move(saved.buffer);
        if (!saved.error.empty()) {
          Log::Error(Cat("TextureCapture: the photo could not be saved to ", HostPayload::ScreenshotPath(), ": ",
                         saved.error));
          return;
        }
        StartSequence(AnnounceWhenFree(sendCallBack));
      },
      std::move(options));
}

void TextureCapture::MakeOpaque(Picture& photo) {
  for (Color32& p : photo.pixels) p.a = 255;  // the photo is RGB
}

std::string TextureCapture::WritePhoto(const std::string& path, const Picture& photo) {
  std::string error;
  if (!WritePngFile(path, photo, PngChannels::Rgb, &error) && error.empty()) error = "the PNG writer failed";
  return error;
}

Sequence TextureCapture::AnnounceWhenFree(bool sendCallBack) {
  const std::string path = HostPayload::ScreenshotPath();
  while (true) {
    bool locked = false;
    try {
      locked = IsFileLocked(path);
    } catch (const std::system_error& e) {
      Log::Error(Cat("TextureCapture: the photo file cannot be checked (", e.what(), "); it is not announced"));
      co_return;
    }
    if (!locked) break;
    co_await end_of_frame();
  }
  if (sendCallBack) HostEvents::Send(HostEvent::OnScreenshotReady, path);
}

void TextureCapture::CorrectPhotoRotation(Picture& screenShot) {
  std::optional<Picture> none;
  MakeUpright(screenShot, PhotoOrientation(), none);
}

bool TextureCapture::IsFileLocked(const std::string& file) {
  // Open-existing: without O_CREAT a missing file is an error, not a new empty file.
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == EBUSY || err == ETXTBSY) return true;
    throw std::system_error(err, std::generic_category(), "cannot open \"" + file + "\"");
  }
  const int locked = ::flock(fd, LOCK_EX | LOCK_NB);
  const int err = errno;
  ::close(fd);  // releases the lock taken here, if any
  if (locked == 0) return false;
  if (err == EWOULDBLOCK) return true;
  throw std::system_error(err, std::generic_category(), "cannot lock \"" + file + "\"");
}

Picture TextureCapture::CopyCaptureArea(const Picture& frame) {
  const int w = frame.width - 2 * kCaptureBandX;
  const int h = frame.height - 2 * kCaptureBandY;
  if (w <= 0 || h <= 0) {
    Log::Warning(Cat("TextureCapture: a ", frame.width, " x ", frame.height, " frame has no middle to copy beside bands of ",
                     kCaptureBandX, " and ", kCaptureBandY, " pixels"));
    return {};
  }
  Picture area(w, h);
  for (int y = 0; y < h; ++y) {
    const Color32* row = &frame.at(kCaptureBandX, y + kCaptureBandY);
    std::copy(row, row + w, &area.at(0, y));
  }
  return area;
}

std::optional<Picture> TextureCapture::LoadWatermark(int watermarkStyle) {
  const auto resource = APIBridge::GetPhotoWatermarkPath(watermarkStyle);
  if (!resource) return std::nullopt;
  const std::string path = Application::Current().AssetPath(*resource + ".png");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning(Cat("TextureCapture: watermark ", path, " cannot be opened; the photo is taken without it"));
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeImage(bytes, {}, path);
}

}  // namespace lotus
