#pragma once
// Writing a whole file so that readers never see a part of it.
#include <cstdint>
#include <span>
#include <string>

namespace lotus {

// Writes `bytes` to a new temporary file in the target's folder, flushes it to the disk and renames it
// over `path`. On failure returns false with the reason in `error` (when given); the temporary file is
// removed and an existing file at `path` is left as it was.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace lotus
