#pragma once
// Small pictures (glyphs, icons, panel pictures) packed into a few large textures, so that a screen of
// labels draws from one texture in a few calls. A picture seen before is found by its stamp
// (Picture.h), without reading its pixels; a stamp seen for the first time is found by a hash of its
// pixels, so a glyph that is rendered again after its cache was trimmed lands on the same place.
// Every entry has a one-texel border that repeats its edge, so bilinear filtering at the entry's edge
// reads what clamping would read from the picture alone. A full atlas is emptied and starts again
// (the caller first draws what it has batched).
#include <GLES3/gl3.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/media/Picture.h"
#include "platform/render/Rect.h"

namespace lotus {

class TextureAtlas {
 public:
  static constexpr int kPageSide = 1024;
  static constexpr int kPages = 4;
  static constexpr int kMaxEntrySide = 256;  // larger pictures get textures of their own

  struct Place {
    GLuint texture;
    Rect uv;  // the entry's pixels within the page
  };

  ~TextureAtlas();
  // For a context that is gone: forgets every name without deleting it.
  void Forget();
  void Delete();

  static bool Fits(const Picture& p) { return p.width <= kMaxEntrySide && p.height <= kMaxEntrySide; }
  // Where the picture's pixels are, uploading them when new; nullopt when the atlas is full (Reset,
  // then ask again).
  std::optional<Place> Find(const Picture& picture);
  // A white texel's centre in `texture`'s page, for untextured drawing from the same page.
  Vector2 WhiteUv() const;
  GLuint firstPage();
  void Reset();
  std::size_t entries() const { return places_.size(); }
  std::uint64_t uploads() const { return uploads_; }
  std::uint64_t hashes() const { return hashes_; }

 private:
  struct Page {
    GLuint texture = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };
  bool Allocate(Page& page, int w, int h, int& x, int& y);
  void MakePage(Page& page);
  std::optional<Place> Upload(const Picture& picture, std::uint64_t hash);

  std::vector<Page> pages_;
  std::unordered_map<std::uint64_t, Place> places_;  // by the pixels' hash
  std::unordered_map<std::uint64_t, Place> stamps_;  // by the pictures' stamps
  std::vector<Color32> scratch_;
  std::uint64_t uploads_ = 0, hashes_ = 0;
};

}  // namespace lotus
