/*
 * Start measures the reference picture once and launches a loop that alternates a pause with a
 * detection pass. A pass counts one captured picture over several frames and hands the totals to
 * Decide, which calls Anchor only when the picture goes from out of view to in view. The shares
 * must be set before the loop starts, because each verdict compares against them.
 */
#include "ar/CustomImageTracker.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace lotus {

void CustomImageTracker::Start() {
  mUseCustomTracker = true;
  TextureCapture* capture = engine().FindObjectOfType<TextureCapture>();
  if (capture == nullptr) {
    if (Camera* main = Camera::main()) capture = main->gameObject().AddComponent<TextureCapture>();
    else Log::Warning("CustomImageTracker: no TextureCapture and no main camera to add one to; nothing is captured");
  }
  mTextureCapture = Ref<TextureCapture>(capture);
  const auto shares = referenceImage ? ReferenceRatios(*referenceImage) : std::nullopt;
  if (!shares) {
    Log::Error("CustomImageTracker: the reference picture has no pixels; the detector does not start");
    return;
  }
  r_ratio = shares->r_ratio;
  y_ratio = shares->y_ratio;
  b_ratio = shares->b_ratio;
  if (capture != nullptr) capture->isCaptureEachFrame = true;
  StartSequence(DetectionLoop());
}

Sequence CustomImageTracker::DetectionLoop() {
  Log::Info("start using custom image tracker");
  while (mUseCustomTracker) {
    co_await seconds(kPassInterval);
    // Awaiting the pass keeps two from overlapping, so the interval is a pause between passes, not
    // a fixed period.
    co_await DetectionPass();
  }
}

Sequence CustomImageTracker::DetectionPass() {
  TextureCapture* capture = mTextureCapture.Get();
  if (capture == nullptr) co_return;
  // The middle of the view as it stands in the frame the pass starts in, and only then; the pass
  // keeps that picture while it is spread over the next frames.
  const std::shared_ptr<const Picture> image = capture->CurrentCapture();
  if (!image) co_return;
  const std::size_t total = ColorSampleCount(*image);
  if (total == 0) co_return;
  ColorCounts counts;
  for (std::size_t first = 0; first < total; first += kSamplesPerFrame) {
    CountCameraSamples(*image, first, kSamplesPerFrame, counts);
    // No wait follows the last chunk: 12000 samples are counted as 5000, 5000 and 2000 with two
    // waits, and the verdict falls in the frame of the third.
    if (first + kSamplesPerFrame < total) co_await end_of_frame();
  }
  Decide(counts);
}

void CustomImageTracker::Decide(const ColorCounts& counts) {
  if (!PictureInView(counts, {r_ratio, y_ratio, b_ratio})) {
    mDetected = false;
    return;
  }
  // While the picture stays in view the object is left where it was put; a pass that fails the
  // test re-arms the placement.
  if (mDetected) return;
  mDetected = true;
  Anchor();
}

void CustomImageTracker::Anchor() {
  const Camera* camera = Camera::main();
  if (camera == nullptr) {
    Log::Warning("CustomImageTracker: the picture is in view but there is no main camera to anchor the object to");
    return;
  }
  const Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
  const Vector3 point = ray.GetPoint(kAnchorDistance);
  // The right-hand turn applies first, in the object's own axes; LookRotation then aims the result
  // from the anchor point back at the camera.
  const Quaternion rotation =
      Quaternion::LookRotation(camera->transform().position() - point) * Quaternion::Euler(-90, 180, 0);
  // A later sighting moves the object already made, so repeated sightings do not pile up copies.
  if (SceneObject* placed = mTracker.Get()) {
    placed->transform().SetPosition(point);
    placed->transform().SetRotation(rotation);
    return;
  }
  const SceneObject* prefab = prefabToGenerate.Get();
  if (prefab == nullptr) {
    Log::Warning("CustomImageTracker: the picture is in view but there is no object template to place");
    return;
  }
  SceneObject* made = engine().Instantiate(*prefab, point, rotation);
  made->SetActive(true);
  mTracker = Ref<SceneObject>(made);
}

}  // namespace lotus
