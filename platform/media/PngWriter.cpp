/*
 * Turns a Picture into the bytes of a PNG file and, on request, puts them on disk. EncodePng
 * gathers the filtered rows in one buffer, compresses that as a single zlib stream and cuts the
 * stream into IDAT chunks between IHDR and IEND. Failure travels as emptiness: an empty Buffer
 * from the compressor becomes an empty vector, which WritePngFile reports as false.
 */
#include "platform/media/PngWriter.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/core/Log.h"
#include "platform/media/AtomicFile.h"
#include "platform/media/PngRowFilter.h"

namespace lotus {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Splitting keeps every chunk far below PNG's 2^31 - 1 length limit whatever the picture's size.
constexpr std::size_t kMaxIdatBytes = std::size_t{1} << 24;

// PNG integers are stored most significant byte first; shifting gives that order on any host, so
// 13 becomes 00 00 00 0D.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}

// The CRC covers the type and the data, not the length.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  // An index rather than a pointer, because the inserts below may reallocate the vector.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  // Type and data now lie side by side in the output, so one pass covers both; the 4 is the type's
  // length.
  PutU32(out, libdeflate_crc32(0, out.data() + typeAt, size + 4));
}

std::array<std::uint8_t, 13> Header(const Picture& picture, PngChannels channels) {
  std::array<std::uint8_t, 13> h{};
  // Width and height, big-endian: a width of 1920 (0x780) becomes 00 00 07 80.
  for (int i = 0; i < 4; ++i) {
    h[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(picture.width) >> (24 - 8 * i));
    h[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(picture.height) >> (24 - 8 * i));
  }
  h[8] = 8;                                      // bits per channel
  h[9] = channels == PngChannels::Rgba ? 6 : 2;  // colour type; compression, filter, interlace stay 0
  return h;
}

void PackRgb(const Color32* pixels, int width, std::uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 3) {
    out[0] = pixels[x].r;
    out[1] = pixels[x].g;
    out[2] = pixels[x].b;
  }
}

// Bytes whose every value is written before it is read, so they are not zeroed first.
struct Buffer {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// Plain new[] leaves the bytes uninitialised, where std::make_unique would zero them.
Buffer MakeBuffer(std::size_t size) { return {std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]), size}; }

// Every file row as filter byte + filtered bytes, top row first (the picture's last row).
Buffer FilteredRows(const Picture& picture, PngChannels channels) {
  const int bpp = channels == PngChannels::Rgba ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * bpp;
  // The extra byte per row holds the filter type: an RGB picture 100 wide needs 301 bytes a row.
  Buffer out = MakeBuffer((rowBytes + 1) * static_cast<std::size_t>(picture.height));
  const std::vector<std::uint8_t> zeros(rowBytes, 0);  // the row above the first
  // Packed RGB needs its own copies of the current and previous row; RGBA rows are read in place.
  std::vector<std::uint8_t> packed(bpp == 3 ? 2 * rowBytes : 0);
  const std::uint8_t* above = zeros.data();
  for (int r = 0; r < picture.height; ++r) {
    // Rows are taken from the end of the pixel array backwards, since the picture keeps its bottom
    // row first.
    const Color32* source = picture.pixels.data() + static_cast<std::size_t>(picture.height - 1 - r) * picture.width;
    const std::uint8_t* row = reinterpret_cast<const std::uint8_t*>(source);
    if (bpp == 3) {
      // Row r overwrites row r - 2, so the copy of row r - 1 that `above` points to is still
      // intact while this row is filtered.
      std::uint8_t* into = packed.data() + (r & 1) * rowBytes;
      PackRgb(source, picture.width, into);
      row = into;
    }
    FilterPngRow(row, above, rowBytes, bpp, out.bytes.get() + static_cast<std::size_t>(r) * (rowBytes + 1));
    // Prediction needs the unfiltered row, so this points to the source bytes and not to what was
    // just written.
    above = row;
  }
  return out;
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// An empty buffer when libdeflate cannot start.
Buffer ZlibCompress(const Buffer& raw, int level) {
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) return {};
  Buffer out = MakeBuffer(libdeflate_zlib_compress_bound(compressor.get(), raw.size));
  // The size goes in as the capacity and comes back as the length used; the allocation itself
  // keeps its worst-case size.
  out.size = libdeflate_zlib_compress(compressor.get(), raw.bytes.get(), raw.size, out.bytes.get(), out.size);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture, PngChannels channels, int level) {
  // FilteredRows indexes the pixels by width and height without checks, so the count must match
  // here.
  if (picture.empty() || picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    Log::Error(Cat("PNG encoder: nothing to write for a picture of ", picture.width, " x ", picture.height,
                   " with ", picture.pixels.size(), " pixels"));
    return {};
  }
  // The filtered rows are a temporary, freed at the end of this statement, before the file is
  // assembled.
  const Buffer compressed = ZlibCompress(FilteredRows(picture, channels), std::clamp(level, 0, 12));
  if (compressed.size == 0) {
    Log::Error(Cat("PNG encoder: compression failed for a picture of ", picture.width, " x ", picture.height));
    return {};
  }
  std::vector<std::uint8_t> file;
  // Each chunk adds 12 bytes of length, type and CRC. The 64 covers the signature (8), IHDR (25),
  // IEND (12) and a last, partly filled IDAT (12), 57 in all.
  file.reserve(compressed.size + compressed.size / kMaxIdatBytes * 12 + 64);
  file.insert(file.end(), kSignature.begin(), kSignature.end());
  const auto header = Header(picture, channels);
  PutChunk(file, "IHDR", header.data(), header.size());
  // Cuts may fall anywhere in the stream, as readers join the IDAT data: 20 MiB gives chunks of 16
  // and 4 MiB.
  for (std::size_t at = 0; at < compressed.size; at += kMaxIdatBytes)
    PutChunk(file, "IDAT", compressed.bytes.get() + at, std::min(kMaxIdatBytes, compressed.size - at));
  PutChunk(file, "IEND", nullptr, 0);
  return file;
}

bool WritePngFile(const std::string& path, const Picture& picture, PngChannels channels, std::string* error) {
  const std::vector<std::uint8_t> bytes = EncodePng(picture, channels);
  if (bytes.empty()) {
    if (error) *error = Cat("cannot encode a picture of ", picture.width, " x ", picture.height, " as PNG");
    return false;
  }
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace lotus
