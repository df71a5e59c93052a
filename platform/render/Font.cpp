#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace lotus {

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  mutable int pixelSize = 0;  // the size last set on the face

  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {
constexpr int kBorder = 1;

Picture CoveragePicture(const FT_Bitmap& bitmap) {
  const int w = static_cast<int>(bitmap.width);
  const int h = static_cast<int>(bitmap.rows);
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
  if (f->units_per_EM > 0 && f->ascender > 0) {
    ascender_ = static_cast<float>(f->ascender) / f->units_per_EM;
    descender_ = static_cast<float>(f->descender) / f->units_per_EM;
  }
}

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
  if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(face->face)) {
    if (error) *error = "the font has no scalable Unicode glyphs";
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(path, std::move(face)));
}

bool Font::Has(char32_t cp) const { return FT_Get_Char_Index(face_->face, cp) != 0; }

std::optional<float> Font::AdvanceEm(char32_t cp) const {
  if (auto it = advances_.find(cp); it != advances_.end()) return it->second;
  std::optional<float> advance;
  const FT_Face f = face_->face;
  const FT_UInt index = FT_Get_Char_Index(f, cp);
  if (index != 0 && FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE) == 0 && f->units_per_EM > 0)
    advance = static_cast<float>(f->glyph->metrics.horiAdvance) / f->units_per_EM;
  advances_.emplace(cp, advance);
  return advance;
}

std::optional<Glyph> Font::Render(char32_t cp, int pixelSize) const {
  const FT_Face f = face_->face;
  const FT_UInt index = pixelSize > 0 ? FT_Get_Char_Index(f, cp) : 0;
  if (index == 0) return std::nullopt;
  if (face_->pixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return std::nullopt;
    face_->pixelSize = pixelSize;
  }
  if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return std::nullopt;
  const FT_GlyphSlot slot = f->glyph;
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
  Glyph g;
  if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) return g;
  g.picture = CoveragePicture(slot->bitmap);
  g.left = slot->bitmap_left - kBorder;
  g.top = slot->bitmap_top + kBorder;
  return g;
}

}  // namespace lotus
