/*
 * Follows the one picture the ARService reports each frame. Update first refreshes the tracking
 * state of the known pictures, then has Track find or make the seen picture's object and moves it
 * to the reported pose.
 */
#include "platform/device/ARTrackedImageManager.h"

#include "platform/device/ARService.h"
#include "platform/device/ARSessionOrigin.h"

namespace lotus {

std::string ARTrackedImageManager::pictureInView() const {
  for (const ARTrackedImage& t : trackables_)
    if (t.trackingState == TrackingState::Tracking) return t.referenceImageName;
  return {};
}

void ARTrackedImageManager::Update() {
  const auto seen = ARService::Current().trackedPicture();
  for (ARTrackedImage& t : trackables_)
    t.trackingState = seen && seen->name == t.referenceImageName ? TrackingState::Tracking : TrackingState::Limited;
  if (!seen) return;
  // The reference points into trackables_, so it holds only until a later Track call adds an
  // entry.
  ARTrackedImage& tracked = Track(seen->name);
  tracked.trackingState = TrackingState::Tracking;
  if (SceneObject* o = tracked.object.Get()) {
    o->transform().SetLocalPosition(seen->pose.position);
    o->transform().SetLocalRotation(seen->pose.rotation);
  }
}

ARTrackedImage& ARTrackedImageManager::Track(const std::string& name) {
  for (ARTrackedImage& t : trackables_)
    if (t.referenceImageName == name) {
      // An object that scene code destroyed is made again, as for a picture seen for the first time.
      if (!t.object) break;
      return t;
    }
  SceneObject* parent = gameObject().GetComponent<ARSessionOrigin>() != nullptr ? &gameObject() : nullptr;
  SceneObject* made = nullptr;
  if (const SceneObject* prefab = trackedImagePrefab.Get()) {
    made = engine().Instantiate(*prefab, parent);
    made->SetActive(true);
  } else {
    made = engine().CreateObject(name, parent);
  }
  // A name still listed here had its object destroyed: the entry gets the new object, which keeps
  // one entry per name.
  for (ARTrackedImage& t : trackables_)
    if (t.referenceImageName == name) {
      t.object = Ref<SceneObject>(made);
      return t;
    }
  trackables_.push_back({name, Ref<SceneObject>(made), TrackingState::Tracking});
  return trackables_.back();
}

}  // namespace lotus
