#pragma once
// The module behind a C handle, for our own tools and tests that mix the C interface with the C++ one.
#include <memory>

#include "lotusar/lotusar.h"
#include "module/Module.h"

namespace lotus {

// Null for a handle that names no module (never made, or destroyed).
std::shared_ptr<Module> FindModule(lotusar_module handle);

}  // namespace lotus
