#pragma once
// Reading a whole file that someone else named: a script, a picture, a sound. Only a regular file of
// at most `limit` bytes is read, so that a folder, a device that never ends (/dev/zero), a pipe or a
// huge file gives a reason in words instead of an exception or all of the memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lotus {

// The file's bytes; none when it cannot be had, with `why` (if given) saying so, e.g. "No such file
// or directory", "it is a folder" or "it is 70000000 bytes, more than the limit of 67108864".
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t limit, std::string* why);

}  // namespace lotus
