#pragma once
// The module's photos: the main camera's view turned upright for the way the gesture panel is held,
// with an optional watermark in its bottom-left corner, shown in a preview if asked, saved as one PNG
// in the persistent data folder ("Screenshot.png", replaced by every photo) and, when asked, announced
// to the host once the file can be opened exclusively. It also holds the copy of the middle of the view
// that the colour detector reads.
//
// The photo is what the main camera shows in the frame of the request; turning it (unless a preview
// needs it at once), marking it, encoding and writing it run on the engine's WorkerPool, so the frame
// pays only for the render. The file is written to a temporary name, synced and renamed, and is
// announced from the module's thread only once complete; photos reach the file in the order they were
// taken. A photo whose scene is left meanwhile is still saved, but not announced.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ar/PhotoPreviewTarget.h"
#include "bridge/HostCommandTargets.h"
#include "platform/animation/ResetOnCopy.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderTarget.h"
#include "platform/media/Picture.h"

namespace lotus {

class Camera;

class TextureCapture : public Behaviour<TextureCapture>, public HostScreenshotTarget {
 public:
  // The frame copy leaves out a band this wide at the left and right, and this high at the bottom and top.
  static constexpr int kCaptureBandX = 150;
  static constexpr int kCaptureBandY = 200;

  // While set, CurrentCapture() gives the middle of the view as it stands in the frame it is asked in.
  // The copy is made on demand, at most once a frame, and not for frames nobody reads: straight from
  // the camera picture where the view is the scene's live CameraBackground (the view's middle is that
  // picture), and through a render of the main camera only where it is not. A reader keeps the picture
  // it took for as long as it needs it; a new copy never changes it.
  bool isCaptureEachFrame = false;
  std::shared_ptr<const Picture> capturedImage;
  // capturedImage, brought up to this frame first while isCaptureEachFrame is set; as it was otherwise.
  const std::shared_ptr<const Picture>& CurrentCapture();

  // The screenshot sequence. The render, and the preview when asked, happen before this returns;
  // `rawImage` is used only then. The file check and the announcement follow at the start of the
  // first frame after the file is written.
  void RequestScreenshot(PhotoPreviewTarget* rawImage, std::optional<Picture> watermark, bool sendCallBack);
  // The bridge's request: the watermark of that style (1 or 2; any other means none), no preview, and
  // the announcement.
  void RequestScreenshotForHost(int watermarkStyle) override;
  // The screenshot sequence from a photo already rendered at the screen's size.
  void TakePhoto(Picture rendered, PhotoPreviewTarget* rawImage, std::optional<Picture> watermark, bool sendCallBack);
  // The sequence's last part: one check per end of frame until the photo file can be opened
  // exclusively, then "OnScreenshotReady" with its path if asked. A check that fails for any reason
  // but a lock ends it with a log line and no event.
  Sequence AnnounceWhenFree(bool sendCallBack);

  // Turns a photo upright by the scene's PhotoOrientationSource: upside-down a half turn, landscape
  // left a quarter counter-clockwise, landscape right a quarter clockwise. Without one, or in any
  // other orientation, the photo stays as rendered.
  static void CorrectPhotoRotation(Picture& screenShot);
  // Whether another holder keeps `file` from being opened for exclusive read and write. A file that
  // does not exist, or cannot be opened for a reason other than being in use, throws std::system_error.
  static bool IsFileLocked(const std::string& file);
  // The middle of a rendered frame, without the bands: (W - 300) x (H - 400) from (150, 200). A frame
  // too small to have a middle gives an empty picture and a log line.
  static Picture CopyCaptureArea(const Picture& frame);
  // The watermark resource of that style, or none (logged) when the style has none or it cannot be read.
  static std::optional<Picture> LoadWatermark(int watermarkStyle);

 private:
  struct PhotoBuffers {
    std::shared_ptr<RenderTarget> target;
    Picture spare;  // a written photo's pixels, back from the worker
  };
  struct SavedPhoto {
    std::string error;  // empty when the file is in place
    Picture buffer;
  };

  // With `later`, a backend that draws elsewhere may leave the pixels on their way (set there, and the
  // picture returned empty) so that the frame does not wait for them.
  Picture RenderMainCameraForPhoto(std::shared_ptr<PendingPicture>* later = nullptr);
  // The host's photo once its pixels are back (a frame or so later); none when they were lost.
  Sequence TakeWhenBack(std::shared_ptr<PendingPicture> pending, std::optional<Picture> watermark, bool sendCallBack);
  // The middle of the view now, from the camera picture when the view is one, else from a render;
  // false when there is none to take.
  bool CaptureArea(Picture& area);
  bool CopyCameraPicture(Picture& area);
  std::shared_ptr<RenderTarget> PhotoTarget(const Camera& camera, int width, int height);
  static void MakeOpaque(Picture& photo);
  static int PhotoOrientation();
  // Pure pixel work, safe on a worker.
  static void MakeUpright(Picture& photo, int orientation, std::optional<Picture>& watermark);
  static std::string WritePhoto(const std::string& path, const Picture& photo);
  void SavePhoto(Picture photo, int orientation, std::optional<Picture> watermark, bool sendCallBack);
  void SavePhoto(std::shared_ptr<const Picture> photo, bool sendCallBack);
  template <typename Work>
  void StartWrite(Work work, bool sendCallBack);

  ResetOnCopy<PhotoBuffers> buffers_;
  ResetOnCopy<std::unique_ptr<RenderTarget>> captureTarget_;
  ResetOnCopy<std::shared_ptr<Picture>> captureBuffer_;
  std::uint64_t capturedFrame_ = 0;  // the engine frame capturedImage was made in; 0 for none
};

}  // namespace lotus
