#pragma once
// One face of a font file, read with FreeType. Measures in em (unhinted, so a text's width does not
// change with the pixel size it is drawn at) and renders single glyphs as coverage pictures, or, for a
// colour bitmap font such as Noto Color Emoji (one strike of pictures, no outlines), as colour pictures
// scaled from its strike.
// Thread-compatible: one face serves one thread at a time, as FreeType requires.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/media/Picture.h"

namespace lotus {

// One rendered glyph: white pixels whose alpha is the coverage (or, when `color`, the glyph's own
// colours, drawn untinted), with a transparent one-pixel border so that filtering fades its edges
// instead of smearing them. `left` and `top` place the picture's top-left corner (border included)
// from the pen on the baseline, in pixels, y up.
struct Glyph {
  Picture picture;
  int left = 0;
  int top = 0;
  bool color = false;
};

class Font {
 public:
  // Face 0 of the file; null with `error` set when FreeType cannot open it, it has no Unicode map, or
  // it has neither outlines nor a colour strike.
  static std::unique_ptr<Font> Open(const std::string& path, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  bool color() const { return strikePixels_ > 0; }
  bool Has(char32_t cp) const;
  // The advance of `cp` in em; none when the font lacks it.
  std::optional<float> AdvanceEm(char32_t cp) const;
  // Above and below the baseline, in em (descender negative).
  float ascenderEm() const { return ascender_; }
  float descenderEm() const { return descender_; }
  // `cp` at `pixelSize` pixels per em; none when the font lacks it or the size is not positive. A
  // glyph without ink (a space) gives an empty picture.
  std::optional<Glyph> Render(char32_t cp, int pixelSize) const;

 private:
  struct Face;
  Font(std::string path, std::unique_ptr<Face> face);
  std::optional<Glyph> RenderOutline(unsigned index, int pixelSize) const;
  std::optional<Glyph> RenderColor(unsigned index, int pixelSize) const;

  std::string path_;
  std::unique_ptr<Face> face_;
  float ascender_ = 0.8f;
  float descender_ = -0.2f;
  int strikePixels_ = 0;  // pixels per em of the colour strike; 0 for an outline font
  mutable std::unordered_map<char32_t, std::optional<float>> advances_;
};

}  // namespace lotus
