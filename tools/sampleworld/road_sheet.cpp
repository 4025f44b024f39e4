// The contact sheet of a road: the frames a scenario kept at its stops, in
// the order of their names, each at a quarter of its size and labelled, so
// that the whole road can be looked at in one picture.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "font.h"
#include "picture.h"
#include "sampleworld.h"

namespace sampleworld {

namespace {

// An 8-bit RGB or RGBA PNG of any size, read whole.
RgbImage ReadRgbPng(const std::filesystem::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  RgbImage image(0, 0, Rgb{});
  std::vector<png_byte> row;
  volatile bool ok = false;  // survives libpng's longjmp
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info)), h = static_cast<int>(png_get_image_height(png, info));
    row.resize(png_get_rowbytes(png, info));
    image = RgbImage(w, h, Rgb{});
    for (int y = 0; y < h; ++y) {
      png_read_row(png, row.data(), nullptr);
      for (int x = 0; x < w; ++x) image.Put(x, y, Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
    }
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  if (!ok) throw std::runtime_error("cannot read " + path.string());
  return image;
}

}  // namespace

void WriteRoadSheet(const std::filesystem::path& folder, const std::filesystem::path& output) {
  std::vector<std::filesystem::path> frames;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().extension() == ".png") frames.push_back(e.path());
  }
  if (frames.empty()) throw std::runtime_error("no frames in " + folder.string());
  std::sort(frames.begin(), frames.end());
  constexpr int kShrink = 4, kColumns = 4, kLabel = 14, kGap = 8;
  constexpr int kCellW = 1280 / kShrink, kCellH = 720 / kShrink;
  const int rows = (static_cast<int>(frames.size()) + kColumns - 1) / kColumns;
  RgbImage sheet(kColumns * (kCellW + kGap) + kGap, rows * (kCellH + kLabel + kGap) + kGap, RgbOf(0x202028));
  for (size_t i = 0; i < frames.size(); ++i) {
    const int ox = kGap + static_cast<int>(i % kColumns) * (kCellW + kGap);
    const int oy = kGap + static_cast<int>(i / kColumns) * (kCellH + kLabel + kGap);
    DrawText(frames[i].stem().string(), ox, oy, 1, Advance(1), [&](int x, int y) { sheet.Put(x, y, RgbOf(0xF0F0F0)); });
    const RgbImage frame = ReadRgbPng(frames[i]);
    // Each cell is the mean of a kShrink x kShrink block of the frame.
    for (int y = 0; y < kCellH; ++y) {
      for (int x = 0; x < kCellW; ++x) {
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = 0; dy < kShrink; ++dy) {
          for (int dx = 0; dx < kShrink; ++dx) {
            const int fx = x * kShrink + dx, fy = y * kShrink + dy;
            if (fx >= frame.width || fy >= frame.height) continue;
            const Rgb c = frame.pixels[static_cast<size_t>(fy) * frame.width + fx];
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
          }
        }
        if (n) sheet.Put(ox + x, oy + kLabel + y, Rgb{uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)});
      }
    }
  }
  WriteFileOrThrow(output, EncodeRgbPng(sheet));
}

}  // namespace sampleworld
