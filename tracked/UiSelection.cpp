/*
 * Looks the selection up through the current engine on each call; a new Select replaces the
 * previous object.
 */
#include "tracked/UiSelection.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace lotus {

UiSelection& UiSelection::Current() { return Engine::Current().Service<UiSelection>(); }

void UiSelection::Select(SceneObject* object) { selected_ = Ref<SceneObject>(object); }

}  // namespace lotus
