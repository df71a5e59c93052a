/*
 * Makes a uniquely named folder with mkdtemp and deletes the whole tree when the object is
 * destroyed.
 */
#include "tools/host/TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace lotus::host {

TempFolder::TempFolder(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) throw std::runtime_error("no temporary directory: " + ec.message());
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp writes the chosen name over the X's, hence the writable, NUL-terminated copy; pattern
  // stays intact for the message.
  if (mkdtemp(buffer.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder from " + pattern + ": " + std::strerror(errno));
  path_ = buffer.data();
}

TempFolder::~TempFolder() {
  // With an error code, a failed removal is dropped instead of thrown out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace lotus::host
