/*
 * Writes a Raster's RGBA bytes to disk, as PNG through libpng's simplified API or as JPEG through
 * libjpeg. PNG takes the pixels as they are, while JPEG first needs a copy without alpha. Both
 * return false on failure and put the reason in error, which may be null.
 */
#include "tools/site/ImageFiles.h"

#include <jpeglib.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace lotus::site {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return; it jumps back to the
// writer instead (no C++ object with a destructor lives between the setjmp and the library calls).
struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to it, and OnJpegError casts that to
  // the whole JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  error->manager.format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool CompressJpeg(std::FILE* file, const std::vector<JSAMPLE>& rgb, int width, int height, int quality,
                  std::string* error) {
  jpeg_compress_struct info;
  JpegError failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = OnJpegError;
  // Returns 0 when set up and 1 when OnJpegError jumps back, so this branch cleans up after a
  // failure in any library call below.
  if (setjmp(failure.jump)) {
    if (error) *error = failure.message;
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // next_scanline moves on with each row written. At width 320, row 2 starts at 2 * 320 * 3 =
    // 1920; the cast makes the product size_t. libjpeg only reads the row, hence the const_cast.
    JSAMPROW row = const_cast<JSAMPLE*>(&rgb[static_cast<std::size_t>(info.next_scanline) * width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const Raster& raster, std::string* error) {
  png_image image;
  // libpng requires the fields not set here, its opaque pointer among them, to be zero.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(raster.width());
  image.height = static_cast<png_uint_32>(raster.height());
  image.format = PNG_FORMAT_RGBA;
  // The second 0 is the row stride and means rows packed without gaps.
  if (png_image_write_to_file(&image, path.c_str(), 0, raster.pixels().data(), 0, nullptr)) return true;
  if (error) *error = path + ": " + image.message;
  png_image_free(&image);
  return false;
}

bool WriteJpeg(const std::string& path, const Raster& raster, int quality, std::string* error) {
  std::vector<JSAMPLE> rgb;
  rgb.reserve(raster.pixels().size() / 4 * 3);
  // Copies three bytes of every four, so 10, 20, 30, 128 becomes 10, 20, 30.
  for (std::size_t i = 0; i < raster.pixels().size(); i += 4)
    rgb.insert(rgb.end(), raster.pixels().begin() + i, raster.pixels().begin() + i + 3);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string why;
  if (!CompressJpeg(file.get(), rgb, raster.width(), raster.height(), quality, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace lotus::site
