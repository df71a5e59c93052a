// Still the bare camera rig: the scene's own content is added on top of it.
#include "scenes/ARRig.h"
#include "scenes/SceneCatalogue.h"

namespace lotus {

void BuildBalloonScene(Engine& e) { scene::BuildARRig(e, scene::kWorldTracking); }

}  // namespace lotus
