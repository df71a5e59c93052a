/*
 * Reads a font file through FreeType and gives glyph pictures with their offsets, and advances as
 * fractions of the em. Open decides between two routes: outlines are rendered at the requested
 * pixel size, while a font with only colour bitmaps has its largest strike selected once and its
 * glyphs shrunk from that. FreeType loads glyphs into the face's single slot, and const methods
 * also change the face's size and the advance cache, so calls on one Font must not overlap.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/media/Resize.h"

namespace lotus {

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  mutable int pixelSize = 0;  // the size last set on the face

  // The face goes first, since it belongs to the library. Either may still be null when Open gives
  // up halfway.
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {
constexpr int kBorder = 1;

// A colour strike is drawn far smaller than it is stored: halving first (each step averages 2 x 2
// pixels) keeps every source pixel in the result, which one bilinear step from 136 to 20 pixels would not.
// The pixels stay premultiplied until the end, so transparent ones add no dark fringe.
Picture ShrinkPremultiplied(Picture picture, int width, int height) {
  // From 136 to 20 pixels the sizes are 136, 68, 34 and then 20 in one last step, as 34 is below 2
  // * 20.
  while (picture.width >= 2 * width && picture.height >= 2 * height)
    picture = ResizeBilinear(picture, picture.width / 2, picture.height / 2);
  if (picture.width != width || picture.height != height) picture = ResizeBilinear(picture, width, height);
  return picture;
}

void Unpremultiply(Picture& picture) {
  for (Color32& c : picture.pixels) {
    if (c.a == 0 || c.a == 255) continue;
    // Rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap is for a colour
    // above its alpha, such as 129 at 128, which would come to 257 and wrap in a byte.
    auto un = [a = c.a](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, (v * 255 + a / 2) / a)); };
    c = {un(c.r), un(c.g), un(c.b), c.a};
  }
}

// FreeType's colour bitmaps are premultiplied BGRA, top down.
Picture PremultipliedPicture(const FT_Bitmap& bitmap) {
  const int w = static_cast<int>(bitmap.width);
  const int h = static_cast<int>(bitmap.rows);
  Picture out(w, h, Color32{0, 0, 0, 0});
  for (int row = 0; row < h; ++row) {
    // Rows are stepped by the pitch, in bytes, which may be wider than the pixels and is negative
    // for a bitmap stored bottom up.
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (int x = 0; x < w; ++x, src += 4) out.at(x, h - 1 - row) = Color32{src[2], src[1], src[0], src[3]};
  }
  return out;
}

Picture Bordered(const Picture& inner) {
  Picture out(inner.width + 2 * kBorder, inner.height + 2 * kBorder, Color32{0, 0, 0, 0});
  for (int y = 0; y < inner.height; ++y)
    for (int x = 0; x < inner.width; ++x) out.at(x + kBorder, y + kBorder) = inner.at(x, y);
  return out;
}

Picture CoveragePicture(const FT_Bitmap& bitmap) {
  const int w = static_cast<int>(bitmap.width);
  const int h = static_cast<int>(bitmap.rows);
  // White everywhere with the coverage in alpha alone, so filtering across the edge mixes in no
  // dark colour.
  Picture out(w + 2 * kBorder, h + 2 * kBorder, Color32{255, 255, 255, 0});
  for (int row = 0; row < h; ++row) {
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    const int y = out.height - 1 - kBorder - row;  // the bitmap runs top down, pictures bottom up
    for (int x = 0; x < w; ++x) out.at(x + kBorder, y).a = src[x];
  }
  return out;
}
}  // namespace

Font::Font(std::string path, std::unique_ptr<Face> face) : path_(std::move(path)), face_(std::move(face)) {
  const FT_Face f = face_->face;
  // Both values must be usable; otherwise the fields keep their defaults and nothing is divided by
  // zero.
  if (f->units_per_EM > 0 && f->ascender > 0) {
    ascender_ = static_cast<float>(f->ascender) / f->units_per_EM;
    descender_ = static_cast<float>(f->descender) / f->units_per_EM;
  }
}

// Defined here because the unique_ptr must see the whole of Face to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& path, std::string* error) {
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    if (error) *error = "FreeType cannot start";
    return nullptr;
  }
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
    if (error) *error = "not a font file FreeType can read";
    return nullptr;
  }
  const FT_Face f = face->face;
  const bool strike = !FT_IS_SCALABLE(f) && FT_HAS_COLOR(f) && f->num_fixed_sizes > 0;
  // Selecting the Unicode map is what lets FT_Get_Char_Index take code points directly.
  if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0 || (!FT_IS_SCALABLE(f) && !strike)) {
    if (error) *error = "the font has no scalable Unicode glyphs";
    return nullptr;
  }
  int strikePixels = 0;
  if (strike) {
    // The largest strike, so that every size is drawn by shrinking.
    int best = 0;
    for (int i = 1; i < f->num_fixed_sizes; ++i)
      if (f->available_sizes[i].y_ppem > f->available_sizes[best].y_ppem) best = i;
    // y_ppem is in 64ths of a pixel: 8704 is 136 pixels.
    strikePixels = static_cast<int>(f->available_sizes[best].y_ppem / 64);
    if (strikePixels <= 0 || FT_Select_Size(f, best) != 0) {
      if (error) *error = "the font's colour strike cannot be selected";
      return nullptr;
    }
  }
  auto font = std::unique_ptr<Font>(new Font(path, std::move(face)));
  font->strikePixels_ = strikePixels;
  return font;
}

bool Font::Has(char32_t cp) const { return FT_Get_Char_Index(face_->face, cp) != 0; }

std::optional<float> Font::AdvanceEm(char32_t cp) const {
  if (auto it = advances_.find(cp); it != advances_.end()) return it->second;
  std::optional<float> advance;
  const FT_Face f = face_->face;
  const FT_UInt index = FT_Get_Char_Index(f, cp);
  if (index != 0 && color()) {
    // The advance comes in 64ths of a strike pixel: 8704 / 64 / 136 is 1 em.
    if (FT_Load_Glyph(f, index, FT_LOAD_COLOR | FT_LOAD_BITMAP_METRICS_ONLY) == 0)
      advance = static_cast<float>(f->glyph->metrics.horiAdvance) / 64.0f / static_cast<float>(strikePixels_);
  } else if (index != 0 && FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE) == 0 && f->units_per_EM > 0) {
    advance = static_cast<float>(f->glyph->metrics.horiAdvance) / f->units_per_EM;
  }
  // A missing glyph is remembered as well, as nullopt, so the face is not asked for it again.
  advances_.emplace(cp, advance);
  return advance;
}

std::optional<Glyph> Font::Render(char32_t cp, int pixelSize) const {
  const FT_UInt index = pixelSize > 0 ? FT_Get_Char_Index(face_->face, cp) : 0;
  if (index == 0) return std::nullopt;
  return color() ? RenderColor(index, pixelSize) : RenderOutline(index, pixelSize);
}

std::optional<Glyph> Font::RenderOutline(unsigned index, int pixelSize) const {
  const FT_Face f = face_->face;
  // The size stays set on the face between calls, so a run of glyphs at one size sets it once.
  if (face_->pixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return std::nullopt;
    face_->pixelSize = pixelSize;
  }
  if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return std::nullopt;
  const FT_GlyphSlot slot = f->glyph;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
  Glyph g;
  // A blank glyph such as a space is a success with nothing drawn, unlike the nullopt of a
  // failure.
  if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) return g;
  g.picture = CoveragePicture(slot->bitmap);
  g.left = slot->bitmap_left - kBorder;
  g.top = slot->bitmap_top + kBorder;
  return g;
}

std::optional<Glyph> Font::RenderColor(unsigned index, int pixelSize) const {
  const FT_Face f = face_->face;
  if (FT_Load_Glyph(f, index, FT_LOAD_COLOR) != 0) return std::nullopt;
  const FT_GlyphSlot slot = f->glyph;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return std::nullopt;
  Glyph g;
  g.color = true;
  if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) return g;
  const double scale = static_cast<double>(pixelSize) / strikePixels_;
  // A glyph 3 pixels wide at scale 20 / 136 would round to 0, so one pixel is the least.
  const int w = std::max(1, static_cast<int>(std::lround(slot->bitmap.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(slot->bitmap.rows * scale)));
  Picture picture = ShrinkPremultiplied(PremultipliedPicture(slot->bitmap), w, h);
  Unpremultiply(picture);
  g.picture = Bordered(picture);
  // The border is applied after scaling, as it is one pixel of the final size: a bitmap_top of 128
  // at 20 / 136 rounds to 19, and the border makes the top 20.
  g.left = static_cast<int>(std::lround(slot->bitmap_left * scale)) - kBorder;
  g.top = static_cast<int>(std::lround(slot->bitmap_top * scale)) + kBorder;
  return g;
}

}  // namespace lotus
