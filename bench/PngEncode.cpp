// Our PNG writer at its levels beside its fair peers, on a screen photo of the AR view: a camera picture
// (sky gradient, textured ground, sensor noise) under flat interface panels. The peers: libpng at its
// default level 6 (what an application gets by default), libpng at level 1 with its default adaptive
// filters and with the single SUB filter (the same work as ours), and libdeflate level 1 alone on the
// unfiltered rows (the floor: compression without filtering, PNG framing or CRCs).
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <vector>

#include "platform/core/Random.h"
#include "platform/media/Picture.h"
#include "platform/media/PngWriter.h"

namespace lotus {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

std::uint8_t Byte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Smooth random detail: a coarse lattice of random values, blended bilinearly.
class ValueNoise {
 public:
  ValueNoise(Random& random, int cell) : cell_(cell), cols_(kWidth / cell + 2), values_() {
    values_.resize(static_cast<std::size_t>(cols_) * (kHeight / cell + 2));
    for (float& v : values_) v = random.Value();
  }
  double At(int x, int y) const {
    const double fx = static_cast<double>(x) / cell_, fy = static_cast<double>(y) / cell_;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = fx - ix, ty = fy - iy;
    auto v = [&](int cx, int cy) { return values_[static_cast<std::size_t>(cy) * cols_ + cx]; };
    return (v(ix, iy) * (1 - tx) + v(ix + 1, iy) * tx) * (1 - ty) +
           (v(ix, iy + 1) * (1 - tx) + v(ix + 1, iy + 1) * tx) * ty;
  }

 private:
  int cell_;
  int cols_;
  std::vector<float> values_;
};

Color32 CameraPixel(int x, int y, const ValueNoise& coarse, const ValueNoise& fine, Random& random) {
  const double noise = random.Range(-3.0f, 3.0f);
  const double horizon = kHeight * 0.55;
  if (y > horizon) {  // sky: a vertical gradient with soft clouds (rows count up from the bottom)
    const double t = (y - horizon) / (kHeight - horizon);
    const double cloud = 60 * std::max(0.0, coarse.At(x, y) - 0.55);
    return {Byte(120 - 70 * t + cloud + noise), Byte(170 - 60 * t + cloud + noise), Byte(235 - 20 * t + cloud + noise),
            255};
  }
  // ground: grass-like texture over a slow gradient
  const double shade = 0.6 + 0.4 * coarse.At(x, y);
  const double grain = 40 * fine.At(x, y) + 12 * std::sin(x * 0.35 + 3 * std::sin(y * 0.05));
  return {Byte(70 * shade + grain * 0.6 + noise), Byte(120 * shade + grain + noise), Byte(50 * shade + grain * 0.3 + noise),
          255};
}

void FillRect(Picture& p, int x0, int y0, int w, int h, Color32 c) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) p.at(x, y) = c;
}

Picture ScreenPhoto() {
  Random random(20240611);
  const ValueNoise coarse(random, 96);
  const ValueNoise fine(random, 6);
  Picture p(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) p.at(x, y) = CameraPixel(x, y, coarse, fine, random);
  FillRect(p, 0, kHeight - 72, kWidth, 72, {20, 20, 24, 255});   // status bar
  FillRect(p, 0, 0, kWidth, 320, {248, 248, 248, 255});           // bottom sheet
  for (int i = 0; i < 4; ++i) FillRect(p, 40 + i * 260, 60, 220, 120, {30, 120, 220, 255});  // buttons
  FillRect(p, 80, 900, 520, 260, {255, 255, 255, 230});           // a label card
  return p;
}

const Picture& Photo() {
  static const Picture photo = ScreenPhoto();
  return photo;
}

void Report(benchmark::State& state, std::size_t bytes, int channels) {
  const double raw = static_cast<double>(kWidth) * kHeight * channels;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["ratio"] = static_cast<double>(bytes) / raw;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * raw));
}

void BM_EncodePng(benchmark::State& state) {
  const auto channels = state.range(0) == 4 ? PngChannels::Rgba : PngChannels::Rgb;
  const int level = static_cast<int>(state.range(1));
  std::size_t size = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> file = EncodePng(Photo(), channels, level);
    size = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  Report(state, size, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EncodePng)
    ->ArgNames({"channels", "level"})
    ->ArgsProduct({{3, 4}, {1, 2, 3, 6}})
    ->Unit(benchmark::kMillisecond);

struct MemoryWriter {
  std::vector<std::uint8_t> bytes;
};

void AppendToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  w->bytes.insert(w->bytes.end(), data, data + length);
}

constexpr int kLibpngDefaultLevel = -1;
constexpr int kLibpngDefaultFilters = -1;

// libpng as an application would call it, with the level and filters given (-1: libpng's own); rows
// top-down. Only plain data lives in the longjmp region.
bool LibpngWrite(png_structp png, png_infop info, MemoryWriter* writer, png_bytepp rows, int colorType, int level,
                 int filters) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, writer, AppendToMemory, nullptr);
  if (level != kLibpngDefaultLevel) png_set_compression_level(png, level);
  if (filters != kLibpngDefaultFilters) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_IHDR(png, info, kWidth, kHeight, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// Arguments: channels, level (-1 default), filters (-1 default, else a PNG_FILTER_* mask).
void BM_Libpng(benchmark::State& state) {
  const int colorType = state.range(0) == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  std::vector<png_bytep> rows(kHeight);
  auto* base = reinterpret_cast<png_bytep>(const_cast<Color32*>(Photo().pixels.data()));
  for (int r = 0; r < kHeight; ++r) rows[r] = base + static_cast<std::size_t>(kHeight - 1 - r) * kWidth * 4;
  std::size_t size = 0;
  for (auto _ : state) {
    MemoryWriter writer;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!LibpngWrite(png, info, &writer, rows.data(), colorType, static_cast<int>(state.range(1)),
                     static_cast<int>(state.range(2))))
      state.SkipWithError("libpng failed");
    png_destroy_write_struct(&png, &info);
    size = writer.bytes.size();
    benchmark::DoNotOptimize(writer.bytes.data());
  }
  Report(state, size, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Libpng)
    ->ArgNames({"channels", "level", "filters"})
    ->Args({3, kLibpngDefaultLevel, kLibpngDefaultFilters})
    ->Args({4, kLibpngDefaultLevel, kLibpngDefaultFilters})
    ->Args({3, 1, kLibpngDefaultFilters})
    ->Args({4, 1, kLibpngDefaultFilters})
    ->Args({3, 1, PNG_FILTER_SUB})
    ->Args({4, 1, PNG_FILTER_SUB})
    ->Unit(benchmark::kMillisecond);

// The floor: libdeflate level 1 on the file's rows as they are (filter byte 0, packed samples), packed
// once outside the timing; no filtering, no chunks, no CRC.
void BM_LibdeflateRawRows(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  const std::size_t rowBytes = static_cast<std::size_t>(kWidth) * bpp + 1;
  std::vector<std::uint8_t> raw(rowBytes * kHeight);
  for (int r = 0; r < kHeight; ++r) {
    std::uint8_t* out = raw.data() + static_cast<std::size_t>(r) * rowBytes;
    *out++ = 0;
    for (int x = 0; x < kWidth; ++x) {
      const Color32 c = Photo().at(x, kHeight - 1 - r);
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
      if (bpp == 4) *out++ = c.a;
    }
  }
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, raw.size()));
  std::size_t size = 0;
  for (auto _ : state) {
    size = libdeflate_zlib_compress(compressor, raw.data(), raw.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_compressor(compressor);
  Report(state, size, bpp);
}
BENCHMARK(BM_LibdeflateRawRows)->ArgNames({"channels"})->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lotus
