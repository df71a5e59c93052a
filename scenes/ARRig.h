#pragma once
// The camera rig every AR scene starts from: the AR session's components (held disabled until the
// scene's AREngine has checked the phone), the main camera under the session origin, and the AREngine
// with its two templates, the webcam background and the fallback picture detector; in the scenes that
// take photos, the camera's TextureCapture.
#include "ar/AREngine.h"
#include "platform/engine/Engine.h"

namespace lotus::scene {

struct ARRigSettings {
  bool isSlam = false;
  bool isUseCompass = false;
  bool isUseImageTracker = false;
  // The scene answers the host's "RequestScreenshot" (and may take its own photos): its main camera
  // carries a TextureCapture from the start, whether or not the phone has the AR session.
  bool takesPhotos = false;
};

struct ARRig {
  SceneObject* node = nullptr;        // the session origin, "ARNode"
  SceneObject* mainCamera = nullptr;  // "Main Camera", tagged MainCamera
  AREngine* engine = nullptr;
};

// The camera's far plane; the webcam background's canvas sits just before it, behind everything.
inline constexpr float kARFarClipPlane = 1000;
inline constexpr float kWebcamPlaneDistance = 990;

// The games and the tour place things in the world around the visitor, not by compass bearing.
inline constexpr ARRigSettings kWorldTracking{.isSlam = true, .isUseCompass = false, .isUseImageTracker = false};
// The scenes whose photo the host asks for with "RequestScreenshot", or that take their own.
inline constexpr ARRigSettings kWorldTrackingWithPhotos{
    .isSlam = true, .isUseCompass = false, .isUseImageTracker = false, .takesPhotos = true};

ARRig BuildARRig(Engine& e, const ARRigSettings& settings);

}  // namespace lotus::scene
