#pragma once
// The AR session's picture tracking: which known printed picture is in view, and a scene object for
// each picture that has been seen, made from a template the first time and kept at the picture's pose
// while it is in view. A picture that leaves the view keeps its object where it was last seen, with
// Limited tracking, as the AR framework does.
//
// The objects sit below the ARSessionOrigin on the same scene object when there is one (session-frame
// poses are local to it), at the scene's root otherwise.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace lotus {

enum class TrackingState { None, Limited, Tracking };

struct ARTrackedImage {
  std::string referenceImageName;
  Ref<SceneObject> object;
  TrackingState trackingState = TrackingState::None;
};

class ARTrackedImageManager : public Behaviour<ARTrackedImageManager> {
 public:
  // Instantiated once per picture; without one, a bare object named after the picture is made.
  Ref<SceneObject> trackedImagePrefab;

  const std::vector<ARTrackedImage>& trackables() const { return trackables_; }
  // The picture in view this frame, or empty.
  std::string pictureInView() const;

  void Update() override;

 private:
  ARTrackedImage& Track(const std::string& name);

  std::vector<ARTrackedImage> trackables_;
};

}  // namespace lotus
