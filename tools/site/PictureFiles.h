#pragma once
// The pictures the service hands out from its pictures folder, by plain file name only.
#include <optional>
#include <string>
#include <string_view>

namespace lotus::site {

// A name that stays inside one folder: not empty, not "." or "..", no "..", no "/" or "\", no
// control character.
bool IsPlainFileName(std::string_view name);

// By the extension, in any letter case: image/jpeg, image/png, else application/octet-stream.
std::string PictureContentType(std::string_view name);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX, for a file name inside an address.
std::string PercentEncoded(std::string_view name);

// The bytes of folder/name, or nothing when the name is not plain or the file cannot be read.
std::optional<std::string> ReadPicture(const std::string& folder, std::string_view name);

}  // namespace lotus::site
