/*
 * Packs pictures into shared texture pages and remembers where each one lies. Find looks up the
 * stamp, then the pixel hash, and only then has Upload reserve room and copy the pixels in. Pages
 * fill in shelves, left to right and then upwards, and single entries are not removed: room comes
 * back only when Reset rewinds the shelves. Whatever touches textures needs a current context;
 * Forget does without one.
 */
#include "platform/render/gles/TextureAtlas.h"

#define XXH_INLINE_ALL  // no libxxhash to bundle with the module
#include <xxhash.h>

#include <algorithm>

namespace lotus {

namespace {
// The corner of each page holds white texels for untextured drawing.
constexpr int kWhiteSide = 4;
// Stamps that pictures made anew for each frame leave behind; past this many they are forgotten
// together, and a picture still in use is found again by its pixels.
constexpr std::size_t kMaxStamps = 16384;

std::uint64_t HashPixels(const Picture& picture) {
  // Width and height go into the seed, so a 2 x 8 and a 4 x 4 picture with the same bytes get
  // different hashes. The height is cast to 32 bits so that it cannot spill into the width's half.
  const std::uint64_t seed = static_cast<std::uint64_t>(picture.width) << 32 | static_cast<std::uint32_t>(picture.height);
  return XXH3_64bits_withSeed(picture.pixels.data(), picture.pixels.size() * sizeof(Color32), seed);
}
}  // namespace

TextureAtlas::~TextureAtlas() { Delete(); }

void TextureAtlas::Delete() {
  for (Page& p : pages_)
    if (p.texture != 0) glDeleteTextures(1, &p.texture);
  Forget();
}

void TextureAtlas::Forget() {
  pages_.clear();
  places_.clear();
  stamps_.clear();
}

void TextureAtlas::MakePage(Page& page) {
  glGenTextures(1, &page.texture);
  glBindTexture(GL_TEXTURE_2D, page.texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kPageSide, kPageSide);
  const std::vector<Color32> white(kWhiteSide * kWhiteSide, Color32{255, 255, 255, 255});
  // Unpack alignment is shared GL state, so it is set before the upload instead of relied on.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteSide, kWhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  // The first shelf starts beside the white block and is at least as high, so neither it nor a
  // later shelf can cover the white texels.
  page.shelfX = kWhiteSide;
  page.shelfY = 0;
  page.shelfHeight = kWhiteSide;
}

GLuint TextureAtlas::firstPage() {
  if (pages_.empty()) {
    pages_.emplace_back();
    MakePage(pages_.back());
  }
  return pages_.front().texture;
}

Vector2 TextureAtlas::WhiteUv() const {
  // 2 / 1024, the middle of the 4 x 4 block, where bilinear filtering blends white texels only.
  constexpr float c = kWhiteSide * 0.5f / kPageSide;
  return {c, c};
}

// Places w x h on the open shelf, or closes that shelf and starts one above it when the width does
// not fit. On an empty page a 12 x 14 entry lands at x = 4, y = 0; the next starts at x = 16 and
// the shelf is now 14 high.
bool TextureAtlas::Allocate(Page& page, int w, int h, int& x, int& y) {
  if (page.shelfX + w > kPageSide) {
    page.shelfY += page.shelfHeight;
    page.shelfX = 0;
    page.shelfHeight = 0;
  }
  if (page.shelfY + h > kPageSide) return false;
  x = page.shelfX;
  y = page.shelfY;
  page.shelfX += w;
  page.shelfHeight = std::max(page.shelfHeight, h);
  return true;
}

std::optional<TextureAtlas::Place> TextureAtlas::Find(const Picture& picture) {
  if (auto it = stamps_.find(picture.stamp()); it != stamps_.end()) return it->second;
  ++hashes_;
  const std::uint64_t hash = HashPixels(picture);
  const auto known = places_.find(hash);
  const std::optional<Place> place = known != places_.end() ? std::optional<Place>(known->second) : Upload(picture, hash);
  // Nothing is remembered for a picture that found no room, so asking again after Reset uploads
  // it.
  if (!place) return std::nullopt;
  if (stamps_.size() >= kMaxStamps) stamps_.clear();
  stamps_.emplace(picture.stamp(), *place);
  return place;
}

std::optional<TextureAtlas::Place> TextureAtlas::Upload(const Picture& picture, std::uint64_t hash) {
  // One border texel on each side.
  const int w = picture.width + 2, h = picture.height + 2;
  if (pages_.empty()) firstPage();
  int x = 0, y = 0;
  Page* page = nullptr;
  for (Page& p : pages_)
    if (Allocate(p, w, h, x, y)) {
      page = &p;
      break;
    }
  if (page == nullptr) {
    if (pages_.size() >= kPages) return std::nullopt;
    pages_.emplace_back();
    MakePage(pages_.back());
    page = &pages_.back();
    if (!Allocate(*page, w, h, x, y)) return std::nullopt;
  }
  // The picture with its edge repeated all round.
  scratch_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int row = 0; row < h; ++row) {
    // Clamping repeats the edge: for a picture 3 high, rows 0 to 4 read source rows 0, 0, 1, 2, 2.
    const int sy = std::clamp(row - 1, 0, picture.height - 1);
    for (int col = 0; col < w; ++col)
      scratch_[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)] =
          picture.at(std::clamp(col - 1, 0, picture.width - 1), sy);
  }
  glBindTexture(GL_TEXTURE_2D, page->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
  ++uploads_;
  constexpr float side = kPageSide;
  // The rectangle leaves the border out: a 10 x 12 picture placed at (4, 0) gets offset (5, 1) and
  // size (10, 12), each over 1024.
  const Place place{page->texture, {(static_cast<float>(x) + 1) / side, (static_cast<float>(y) + 1) / side,
                                    static_cast<float>(picture.width) / side, static_cast<float>(picture.height) / side}};
  places_.emplace(hash, place);
  return place;
}

// Textures and their white corners stay; only the bookkeeping is rewound. Places handed out
// earlier will point at other pictures once new uploads arrive.
void TextureAtlas::Reset() {
  places_.clear();
  stamps_.clear();
  for (Page& p : pages_) {
    p.shelfX = kWhiteSide;
    p.shelfY = 0;
    p.shelfHeight = kWhiteSide;
  }
}

}  // namespace lotus
