// The AR scenes whose content is the camera rig over the camera picture: the picture-detecting main
// scene, the photo scene, the AR tour and the games. Their own content is added on top of the rig.
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"

namespace lotus {

namespace {

// The games and the tour place things in the world around the visitor, not by compass bearing.
constexpr scene::ARRigSettings kWorldTracking{.isSlam = true, .isUseCompass = false, .isUseImageTracker = false};
// The scenes whose photo the host asks for with "RequestScreenshot", or that take their own.
constexpr scene::ARRigSettings kWorldTrackingWithPhotos{
    .isSlam = true, .isUseCompass = false, .isUseImageTracker = false, .takesPhotos = true};

}  // namespace

void BuildMainScene(Engine& e) {
  scene::BuildARRig(e, {.isSlam = true, .isUseCompass = false, .isUseImageTracker = true, .takesPhotos = true});
}

void BuildPhotoScene(Engine& e) { scene::BuildARRig(e, kWorldTrackingWithPhotos); }
void BuildARTourScene(Engine& e) { scene::BuildARRig(e, kWorldTracking); }
void BuildCatchScene(Engine& e) { scene::BuildARRig(e, kWorldTracking); }
void BuildBalloonScene(Engine& e) { scene::BuildARRig(e, kWorldTracking); }
void BuildRunnerScene(Engine& e) { scene::BuildARRig(e, kWorldTracking); }
void BuildPartScene(Engine& e) { scene::BuildARRig(e, kWorldTracking); }
void BuildPourWaterScene(Engine& e) { scene::BuildARRig(e, kWorldTrackingWithPhotos); }
void BuildCoupletScene(Engine& e) { scene::BuildARRig(e, kWorldTrackingWithPhotos); }

}  // namespace lotus
