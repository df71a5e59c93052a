/*
 * Changes the clear mode of the camera on its own object, checking every frame until the
 * depth-only mode turns up.
 */
#include "tracked/ShamiCamera.h"

#include "platform/render/Camera.h"

namespace lotus {

void ShamiCamera::Awake() { _camera = Ref<Camera>(gameObject().GetComponent<Camera>()); }

void ShamiCamera::Update() {
  if (_isSet) return;
  Camera* camera = _camera.Get();
  if (camera == nullptr || camera->clearFlags != CameraClearFlags::Depth) return;
  camera->clearFlags = CameraClearFlags::SolidColor;
  _isSet = true;
}

}  // namespace lotus
