// Still the bare camera rig: the scene's own content is added on top of it.
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"

namespace lotus {

void BuildMainScene(Engine& e) { scene::BuildARRig(e, {.isSlam = true, .isUseCompass = false, .isUseImageTracker = true, .takesPhotos = true}); }

}  // namespace lotus
