#pragma once
// Decoded pictures by address, shared by everything that shows them, within a cap on the bytes of
// pixels kept. Past the cap the pictures used longest ago go first; a picture larger than the whole
// cap is not kept. Dropping an entry only drops the cache's share: a label or card that shows the
// picture keeps it.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/media/Picture.h"

namespace lotus {

class PictureCache {
 public:
  explicit PictureCache(std::size_t capBytes) : cap_(capBytes) {}
  // A copy (of a template's component) starts empty with the same cap: the entries' places in the
  // list of uses belong to the original.
  PictureCache(const PictureCache& other) : cap_(other.cap_) {}
  PictureCache& operator=(const PictureCache& other) {
    if (this != &other) {
      entries_.clear();
      uses_.clear();
      bytes_ = 0;
      cap_ = other.cap_;
    }
    return *this;
  }

  // Null when the address is not kept; a hit counts as a use.
  std::shared_ptr<const Picture> Find(const std::string& address);
  void Keep(const std::string& address, std::shared_ptr<const Picture> picture);
  void SetCap(std::size_t capBytes);

  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }
  static std::size_t BytesOf(const Picture& picture) { return picture.pixels.size() * sizeof(Color32); }

 private:
  struct Entry {
    std::shared_ptr<const Picture> picture;
    std::list<std::string>::iterator use;
  };
  void Drop(const std::string& address);
  void TrimTo(std::size_t capBytes);

  std::size_t cap_;
  std::size_t bytes_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> uses_;  // most recent first
};

}  // namespace lotus
