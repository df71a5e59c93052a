#pragma once
// A runtime library of reference pictures for the AR session's picture tracking. The module declares
// it but never makes one: every operation throws ARImageTrackerDatabase::NotImplemented.
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/media/Picture.h"

namespace lotus {

class ARImageTrackerDatabase {
 public:
  class NotImplemented : public std::logic_error {
   public:
    explicit NotImplemented(const std::string& operation)
        : std::logic_error("ARImageTrackerDatabase: " + operation + " is not implemented") {}
  };

  struct ReferenceImage {
    std::string name;
  };

  std::size_t count() const;
  std::size_t supportedTextureFormatCount() const;
  int GetSupportedTextureFormatAt(std::size_t index) const;
  ReferenceImage GetReferenceImageAt(std::size_t index) const;
  void ScheduleAddImageJob(const Picture& texture, const std::string& name, float widthInMeters);
  // Conversion into the AR session's own library type.
  void* ToNativeLibrary() const;
};

}  // namespace lotus
