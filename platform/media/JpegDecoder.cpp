#include "platform/media/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <type_traits>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/core/Log.h"
#include "platform/media/PictureSize.h"

// libjpeg reports errors through error_exit, which must not return. The design that keeps this safe:
// error_exit longjmps to a target set inside one of the Protected* functions below, which hold nothing
// but plain C data, so the jump never skips a destructor; C++ objects live only in DecodeJpeg. The
// warnings libjpeg would let pass (data cut short and padded, corrupt entropy codes) are sent the same
// way, so a picture is returned only when the whole file decoded cleanly.

namespace lotus {
namespace {

// Progressive files may hold many scans over the same pixels; far more than any encoder writes is a
// way to burn time, not a picture.
constexpr int kMaxScans = 500;

struct JpegErrors {
  jpeg_error_mgr base;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
  int scans;
  char message[JMSG_LENGTH_MAX];
};

struct JpegSession {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  bool cmyk;
};
static_assert(std::is_trivially_destructible_v<JpegSession>);

[[noreturn]] void OnErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  errors->base.format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Damage libjpeg can step over without changing a pixel.
bool IsHarmlessWarning(int code) {
  return code == JWRN_EXTRANEOUS_DATA || code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR ||
         code == JWRN_BOGUS_ICC;
}

void OnMessage(j_common_ptr cinfo, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  const int code = errors->base.msg_code;
  if (level < 0 && !IsHarmlessWarning(code)) OnErrorExit(cinfo);
  if (code == JTRC_SOS && ++errors->scans > kMaxScans) {
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
    std::longjmp(errors->jump, 1);
  }
}

bool ProtectedReadHeader(JpegSession* s, const std::uint8_t* data, std::size_t size) {
  if (setjmp(s->errors.jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s->cinfo, TRUE);
  return true;
}

// Adobe writes CMYK inverted (0 = full ink); other writers do not.
void CmykToRgba(const JSAMPLE* cmyk, std::uint8_t* rgba, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
      rgba[c] = static_cast<std::uint8_t>((ink * k + 127u) / 255u);
    }
    rgba[3] = 255;
  }
}

// `pixels` is the bottom-up RGBA picture; `cmykRow` one row of scratch, used only for CMYK files.
bool ProtectedReadPixels(JpegSession* s, std::uint8_t* pixels, JSAMPLE* cmykRow) {
  if (setjmp(s->errors.jump)) return false;
  j_decompress_ptr cinfo = &s->cinfo;
  cinfo->out_color_space = s->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != 4)
    ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  const std::size_t stride = static_cast<std::size_t>(cinfo->output_width) * 4;
  while (cinfo->output_scanline < cinfo->output_height) {
    std::uint8_t* dest = pixels + (cinfo->output_height - 1 - cinfo->output_scanline) * stride;
    JSAMPROW row = s->cmyk ? cmykRow : dest;
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) ERREXIT(cinfo, JERR_INPUT_EOF);
    if (s->cmyk) CmykToRgba(cmykRow, dest, cinfo->output_width, cinfo->saw_Adobe_marker);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Owns the libjpeg state for DecodeJpeg; lives outside every longjmp region. Destroying is safe
// after any error, and before creation too (the state starts zeroed).
class JpegSessionOwner {
 public:
  JpegSessionOwner() : s_() {
    s_.cinfo.err = jpeg_std_error(&s_.errors.base);
    s_.errors.base.error_exit = OnErrorExit;
    s_.errors.base.emit_message = OnMessage;
  }
  ~JpegSessionOwner() { jpeg_destroy_decompress(&s_.cinfo); }
  JpegSessionOwner(const JpegSessionOwner&) = delete;
  JpegSessionOwner& operator=(const JpegSessionOwner&) = delete;
  JpegSession& session() { return s_; }

 private:
  JpegSession s_;
};

}  // namespace

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                  std::string_view what) {
  JpegSessionOwner owner;
  JpegSession& s = owner.session();
  if (!ProtectedReadHeader(&s, bytes.data(), bytes.size())) {
    Log::Warning(Cat(what, ": JPEG header is corrupt or truncated (", s.errors.message, ")"));
    return std::nullopt;
  }
  const J_COLOR_SPACE space = s.cinfo.jpeg_color_space;
  if (space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_YCbCr && space != JCS_CMYK && space != JCS_YCCK) {
    Log::Warning(Cat(what, ": JPEG with ", s.cinfo.num_components, " components in an unknown colour space; ignored"));
    return std::nullopt;
  }
  if (!AcceptPictureSize(s.cinfo.image_width, s.cinfo.image_height, limits, "JPEG", what)) return std::nullopt;

  s.cmyk = space == JCS_CMYK || space == JCS_YCCK;
  Picture picture(static_cast<int>(s.cinfo.image_width), static_cast<int>(s.cinfo.image_height));
  std::vector<JSAMPLE> cmykRow(s.cmyk ? static_cast<std::size_t>(s.cinfo.image_width) * 4 : 0);
  if (!ProtectedReadPixels(&s, reinterpret_cast<std::uint8_t*>(picture.pixels.data()), cmykRow.data())) {
    Log::Warning(Cat(what, ": JPEG of ", s.cinfo.image_width, " x ", s.cinfo.image_height,
                     " pixels is corrupt or truncated (", s.errors.message, ")"));
    return std::nullopt;
  }
  return picture;
}

}  // namespace lotus
