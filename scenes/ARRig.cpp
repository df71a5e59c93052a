/*
 * Creates the objects an AR scene starts from and wires them into one AREngine. The session origin
 * carries the main camera, and a separate root object carries the session and its input manager;
 * their AR components are added switched off, and AREngine receives references to them together
 * with the scene's flags. The templates hang under an inactive parent and reach AREngine as
 * prefabs. The camera has to exist before the webcam template, which points its canvas at it, and
 * the marker before its two users. Callers get raw pointers to the node, camera object and engine
 * for further setup.
 */
#include "scenes/ARRig.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "ar/ARCameraDriver.h"
#include "ar/CameraBackground.h"
#include "ar/CustomImageTracker.h"
#include "ar/TextureCapture.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/media/ImageCodec.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RawImage.h"
#include "scenes/SceneParts.h"

namespace lotus::scene {

namespace {

// The component is switched off in the same call that adds it, so the caller gets it disabled and
// it stays so until other code enables it.
template <typename T>
T* AddDisabled(SceneObject& object) {
  T* component = object.AddComponent<T>();
  component->SetEnabled(false);
  return component;
}

// Gives null, after one warning, when the picture is missing, empty or undecodable; the rig is
// still built in that case, with a detector that has no reference image.
std::shared_ptr<const Picture> LoadReferencePicture() {
  const std::string path = Application::Current().AssetPath("ar/reference.png");
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<Picture> picture;
  // A file that cannot be opened reads as zero bytes, so it skips the decoder and ends in the same
  // warning as a damaged picture.
  if (!bytes.empty()) picture = DecodeImage(bytes, {}, path);
  if (!picture || picture->empty()) {
    Log::Warning(Cat("AR rig: the reference picture ", path, " cannot be read; the picture detector sees nothing"));
    return nullptr;
  }
  return std::make_shared<const Picture>(std::move(*picture));
}

SceneObject* Marker(Engine& e, SceneObject* parent) {
  SceneObject* marker = e.CreateObject("PictureMarker", parent);
  marker->AddComponent<MeshFilter>()->mesh = Mesh::Quad(0.1f, 0.1f);
  auto* renderer = marker->AddComponent<MeshRenderer>();
  renderer->material = std::make_shared<Material>();
  renderer->material->color = Color{1, 0.8f, 0.2f, 1};
  return marker;
}

// The canvas hangs at distance 990 from the camera, inside the far plane at 1000; beyond that
// plane it would be clipped away.
SceneObject* WebcamBackgroundTemplate(Engine& e, SceneObject* parent, Camera& camera) {
  SceneObject* root = e.CreateObject("CameraBackground", parent);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = Ref<Camera>(&camera);
  canvas->planeDistance = kWebcamPlaneDistance;
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->matchWidthOrHeight = 0.5f;
  const Device& device = Device::Current();
  const Vector2 screen{static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())};
  // The reference resolution is the device's own size read at build time, so the scale starts at 1
  // and one canvas unit is one screen pixel.
  scaler->referenceResolution = screen;

  // Centre-anchored rather than stretched, so that the feed's size is the rect's size.
  RawImage* image = AddRawImage(e, root, "RawImage", screen, {0, 0});
  image->color = Color::Black();
  image->raycastTarget = false;
  auto* background = image->gameObject().AddComponent<CameraBackground>();
  background->background = Ref<RawImage>(image);
  background->canvas = Ref<Canvas>(canvas);
  background->canvasScaler = Ref<CanvasScaler>(scaler);
  return root;
}

SceneObject* PictureDetectorTemplate(Engine& e, SceneObject* parent, SceneObject* marker) {
  SceneObject* root = e.CreateObject("CustomImageTracker", parent);
  auto* tracker = root->AddComponent<CustomImageTracker>();
  tracker->prefabToGenerate = Ref<SceneObject>(marker);
  tracker->referenceImage = LoadReferencePicture();
  return root;
}

}  // namespace

ARRig BuildARRig(Engine& e, const ARRigSettings& settings) {
  ARRig rig;
  rig.node = e.CreateObject("ARNode");
  auto* origin = AddDisabled<ARSessionOrigin>(*rig.node);

  rig.mainCamera = e.CreateObject("Main Camera", rig.node);
  rig.mainCamera->SetTag("MainCamera");
  auto* camera = rig.mainCamera->AddComponent<Camera>();
  camera->nearClipPlane = 0.1f;
  camera->farClipPlane = kARFarClipPlane;
  // Unlike the AR components around it, this one is left enabled.
  if (settings.takesPhotos) rig.mainCamera->AddComponent<TextureCapture>();
  auto* cameraManager = AddDisabled<ARCameraManager>(*rig.mainCamera);
  auto* cameraBackground = AddDisabled<ARCameraBackground>(*rig.mainCamera);
  // Scenes that follow the heading replace the session's yaw by it; the others take the pose as it is.
  ARPoseDriver* driver = settings.isUseCompass ? AddDisabled<ARCameraDriver>(*rig.mainCamera)
                                               : AddDisabled<ARPoseDriver>(*rig.mainCamera);

  SceneObject* sessionObject = e.CreateObject("AR Session");
  auto* session = AddDisabled<ARSession>(*sessionObject);
  auto* input = AddDisabled<ARInputManager>(*sessionObject);

  SceneObject* templates = e.CreateObject("ARTemplates");
  templates->SetActive(false);  // templates stay asleep; their copies live
  // One marker serves both ways of finding a picture: the tracked image manager below and the
  // detector template both point at it.
  SceneObject* marker = Marker(e, templates);

  ARTrackedImageManager* trackedImages = nullptr;
  // When the scene does not track images no manager is added, the pointer stays null, and
  // AREngine's trackedImageManager is left unset.
  if (settings.isUseImageTracker) {
    trackedImages = AddDisabled<ARTrackedImageManager>(*rig.node);
    trackedImages->trackedImagePrefab = Ref<SceneObject>(marker);
  }

  SceneObject* engineObject = e.CreateObject("AREngine");
  rig.engine = engineObject->AddComponent<AREngine>();
  AREngine& ar = *rig.engine;
  ar.isSlam = settings.isSlam;
  ar.isUseCompass = settings.isUseCompass;
  ar.isUseImageTracker = settings.isUseImageTracker;
  ar.session = Ref<ARSession>(session);
  ar.inputManager = Ref<ARInputManager>(input);
  ar.sessionOrigin = Ref<ARSessionOrigin>(origin);
  ar.cameraManager = Ref<ARCameraManager>(cameraManager);
  ar.cameraBackground = Ref<ARCameraBackground>(cameraBackground);
  ar.cameraDriver = Ref<ARPoseDriver>(driver);
  if (trackedImages != nullptr) ar.trackedImageManager = Ref<ARTrackedImageManager>(trackedImages);
  ar.cameraBackgroundPrefab = Ref<SceneObject>(WebcamBackgroundTemplate(e, templates, *camera));
  ar.imageTrackerPrefab = Ref<SceneObject>(PictureDetectorTemplate(e, templates, marker));
  return rig;
}

}  // namespace lotus::scene
