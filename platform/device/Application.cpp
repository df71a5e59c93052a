/*
 * Fetches the Application service that belongs to the current engine.
 */
#include "platform/device/Application.h"

#include "platform/engine/Engine.h"

namespace lotus {

Application& Application::Current() { return Engine::Current().Service<Application>(); }

}  // namespace lotus
