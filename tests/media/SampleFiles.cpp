/*
 * Builds PNG and JPEG files in memory from plain descriptions, and decodes PNG files back to RGBA,
 * all through libpng and libjpeg. PackRow turns sample values into the packed rows that a
 * LibpngFile carries to WriteWithLibpng, whose output reaches a vector through two callbacks.
 * WriteWithLibjpeg lets the library allocate its buffer and copies the result out. The writers end
 * the process when the library reports an error, while ReadWithLibpng returns no value.
 */
#include "media/SampleFiles.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace lotus::test {
namespace {

// libpng calls this many times per file, so each piece is appended. The io pointer is the vector
// handed to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Passed because, given a null flush function, libpng falls back to one that treats the io pointer
// as a FILE*, and here it is a vector.
void NoFlush(png_structp) {}

}  // namespace

std::vector<png_byte> PackRow(const std::vector<unsigned>& samples, int bitDepth) {
  std::vector<png_byte> row;
  if (bitDepth == 16) {
    for (unsigned s : samples) {
      // High byte first, as PNG stores 16-bit samples: 0x1234 becomes 0x12, 0x34.
      row.push_back(static_cast<png_byte>(s >> 8));
      row.push_back(static_cast<png_byte>(s));
    }
    return row;
  }
  const int perByte = 8 / bitDepth;
  // Rounds up to whole bytes: five 2-bit samples go four to a byte, so (5 + 3) / 4 = 2. The zero
  // fill lets samples be OR-ed in and leaves the unused bits at 0.
  row.assign((samples.size() + perByte - 1) / perByte, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The leftmost sample takes the highest bits: at 2 bits the shifts are 6, 4, 2 and 0. A sample
    // must fit in bitDepth bits, or it spills into its left neighbour.
    const int shift = 8 - bitDepth * (static_cast<int>(i % perByte) + 1);
    row[i / perByte] |= static_cast<png_byte>(samples[i] << shift);
  }
  return row;
}

// Without a jump target libpng aborts on error, which is what a broken fixture should do.
std::vector<std::uint8_t> WriteWithLibpng(const LibpngFile& file) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info) std::abort();
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, file.width, file.height, file.bitDepth, file.colorType,
               file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency have to be set before png_write_info, which writes them ahead of the
  // pixels.
  if (!file.palette.empty())
    png_set_PLTE(png, info, file.palette.data(), static_cast<int>(file.palette.size()));
  if (!file.paletteAlpha.empty())
    png_set_tRNS(png, info, file.paletteAlpha.data(), static_cast<int>(file.paletteAlpha.size()), nullptr);
  if (file.keyColour) {
    png_color_16 key = *file.keyColour;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // libpng wants non-const pointers but only reads the rows. It walks `height` of them, so
  // file.rows must have that many.
  for (const auto& r : file.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// libjpeg's default error manager exits the program on error.
std::vector<std::uint8_t> WriteWithLibjpeg(const JpegSource& source, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(source.width);
  cinfo.image_height = static_cast<JDIMENSION>(source.height);
  cinfo.input_components = source.components;
  cinfo.in_color_space = source.components == 1 ? JCS_GRAYSCALE : source.components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (source.scans == JpegScans::Progressive) jpeg_simple_progression(&cinfo);
  // Declared outside the block because cinfo keeps a pointer to it until compression has finished.
  std::vector<jpeg_scan_info> script;
  if (source.scans == JpegScans::EveryBitApart) {
    // Each coefficient alone, first its bits above 9, then one bit per scan down to bit 0.
    for (int k = 0; k < 64; ++k) {
      script.push_back({1, {0}, k, k, 0, 9});
      // A refinement scan names the bit where the previous one stopped: 9 to 8, then 8 to 7, down
      // to 1 to 0.
      for (int bit = 9; bit > 0; --bit) script.push_back({1, {0}, k, k, bit, bit - 1});
    }
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(source.width) * source.components;
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines advances next_scanline, which moves this pointer and ends the loop.
    JSAMPROW row = const_cast<JSAMPROW>(source.samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The library may swap the buffer for a larger one as it grows, so pointer and size are final
  // only after jpeg_finish_compress.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  // The memory destination leaves the buffer to the caller; jpeg_destroy_compress does not release
  // it.
  std::free(buffer);
  return out;
}

std::optional<LibpngPixels> ReadWithLibpng(const std::vector<std::uint8_t>& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
  // Set before the pixels are allocated, because PNG_IMAGE_SIZE depends on the format: four bytes
  // per pixel here.
  image.format = PNG_FORMAT_RGBA;
  LibpngPixels pixels{static_cast<int>(image.width), static_cast<int>(image.height),
                      std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return pixels;
}

}  // namespace lotus::test
