#include "platform/media/PngDecoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/media/PictureSize.h"

// libpng reports every error by longjmp. The design that keeps this safe: each call into libpng that
// can fail runs inside one of the Protected* functions below, which set the jump target themselves and
// hold nothing but plain C data, so a longjmp never skips a destructor. C++ objects (the picture, the
// row table, the log line) live only in DecodePng, which is never jumped over.

namespace lotus {
namespace {

struct PngSession {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  char error[192] = {};
};
static_assert(std::is_trivially_destructible_v<PngSession>);

// Metadata we never use: skipping it spares work and keeps a malformed profile or text chunk from
// failing a picture whose pixels are fine.
constexpr png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
constexpr int kIgnoredChunkCount = static_cast<int>(sizeof(kIgnoredChunks) / 5);

void OnError(png_structp png, png_const_charp message) {
  auto* session = static_cast<PngSession*>(png_get_error_ptr(png));
  std::snprintf(session->error, sizeof session->error, "%s", message);
  png_longjmp(png, 1);
}

// Whatever libpng still calls a warning is harmless once benign errors are fatal; it must not reach
// standard error.
void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* session = static_cast<PngSession*>(png_get_io_ptr(png));
  if (length > session->size - session->offset) png_error(png, "the file ends early");
  std::memcpy(out, session->data + session->offset, length);
  session->offset += length;
}

bool ProtectedReadHeader(PngSession* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s, ReadFromMemory);
  png_set_benign_errors(s->png, 0);
  png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
  png_read_info(s->png, s->info);
  int interlace = 0;
  png_get_IHDR(s->png, s->info, &s->width, &s->height, &s->bitDepth, &s->colorType, &interlace, nullptr, nullptr);
  return true;
}

void RequestRgba8(PngSession* s) {
  const bool hasTransparency = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
  if (s->colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s->png);
  if (s->colorType == PNG_COLOR_TYPE_GRAY && s->bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
  if (hasTransparency) png_set_tRNS_to_alpha(s->png);
  if (s->bitDepth == 16) png_set_scale_16(s->png);
  if ((s->colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s->png);
  if ((s->colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency)
    png_set_add_alpha(s->png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(s->png);
}

// `rows` already points each file row (top-down) at its place in the bottom-up picture.
bool ProtectedReadPixels(PngSession* s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  RequestRgba8(s);
  png_read_update_info(s->png, s->info);
  if (png_get_rowbytes(s->png, s->info) != static_cast<png_size_t>(s->width) * 4)
    png_error(s->png, "rows do not convert to 8-bit RGBA");
  png_read_image(s->png, rows);
  // Reading on to IEND makes a file cut after its pixel data count as truncated too.
  png_read_end(s->png, nullptr);
  return true;
}

// Owns the libpng structures for DecodePng; lives outside every longjmp region.
class PngSessionOwner {
 public:
  explicit PngSessionOwner(PngSession& s) : s_(s) {
    s_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s_, OnError, OnWarning);
    if (s_.png) s_.info = png_create_info_struct(s_.png);
  }
  ~PngSessionOwner() { png_destroy_read_struct(&s_.png, s_.info ? &s_.info : nullptr, nullptr); }
  PngSessionOwner(const PngSessionOwner&) = delete;
  PngSessionOwner& operator=(const PngSessionOwner&) = delete;
  bool ready() const { return s_.png && s_.info; }

 private:
  PngSession& s_;
};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// PNG requires IHDR as the first chunk, right after the signature. Its size is judged straight from
// the bytes, before libpng reads the rest of the header: a huge claim is refused even when nothing
// follows it. Without a whole IHDR there, libpng's own reading reports the damage.
bool ClaimedSizeAccepted(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, std::string_view what) {
  constexpr std::size_t kSizeEnd = 8 + 8 + 8;  // signature, length and type, width and height
  if (bytes.size() < kSizeEnd || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return true;
  return AcceptPictureSize(BigEndian32(bytes.data() + 16), BigEndian32(bytes.data() + 20), limits, "PNG", what);
}

}  // namespace

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, const DecodeLimits& limits,
                                 std::string_view what) {
  if (!ClaimedSizeAccepted(bytes, limits, what)) return std::nullopt;
  PngSession session;
  session.data = bytes.data();
  session.size = bytes.size();
  PngSessionOwner owner(session);
  if (!owner.ready()) {
    Log::Error(Cat(what, ": PNG decoder could not start (out of memory)"));
    return std::nullopt;
  }
  if (!ProtectedReadHeader(&session)) {
    Log::Warning(Cat(what, ": PNG header is corrupt or truncated (", session.error, ")"));
    return std::nullopt;
  }

  Picture picture(static_cast<int>(session.width), static_cast<int>(session.height));
  std::vector<png_bytep> rows(session.height);
  auto* base = reinterpret_cast<png_bytep>(picture.pixels.data());
  const std::size_t stride = static_cast<std::size_t>(session.width) * 4;
  for (png_uint_32 r = 0; r < session.height; ++r) rows[r] = base + (session.height - 1 - r) * stride;

  if (!ProtectedReadPixels(&session, rows.data())) {
    Log::Warning(Cat(what, ": PNG of ", session.width, " x ", session.height, " pixels is corrupt or truncated (",
                     session.error, ")"));
    return std::nullopt;
  }
  return picture;
}

}  // namespace lotus
