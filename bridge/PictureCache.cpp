/*
 * Keeps a map of pictures and a list of addresses in order of use; each entry holds its own place
 * in the list, so both must change together with the byte count.
 */
#include "bridge/PictureCache.h"

namespace lotus {

std::shared_ptr<const Picture> PictureCache::Find(const std::string& address) {
  auto it = entries_.find(address);
  if (it == entries_.end()) return nullptr;
  // Splicing moves the node without invalidating the stored iterator.
  uses_.splice(uses_.begin(), uses_, it->second.use);
  return it->second.picture;
}

void PictureCache::Keep(const std::string& address, std::shared_ptr<const Picture> picture) {
  Drop(address);
  if (!picture) return;
  const std::size_t size = BytesOf(*picture);
  // Must precede the subtraction below, which would wrap around for a size above the cap. With a
  // cap of 100 and a size of 30, older entries are trimmed to at most 70.
  if (size > cap_) return;
  TrimTo(cap_ - size);
  uses_.push_front(address);
  entries_.emplace(address, Entry{std::move(picture), uses_.begin()});
  bytes_ += size;
}

void PictureCache::SetCap(std::size_t capBytes) {
  cap_ = capBytes;
  TrimTo(cap_);
}

void PictureCache::Drop(const std::string& address) {
  auto it = entries_.find(address);
  if (it == entries_.end()) return;
  bytes_ -= BytesOf(*it->second.picture);
  uses_.erase(it->second.use);
  entries_.erase(it);
}

void PictureCache::TrimTo(std::size_t capBytes) {
  while (bytes_ > capBytes && !uses_.empty()) {
    const std::string oldest = uses_.back();  // a copy: Drop erases the list's own
    Drop(oldest);
  }
}

}  // namespace lotus
