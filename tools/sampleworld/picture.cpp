/*
 * Keeps pictures as palette indexes and turns them into PNG bytes held in memory. A drawn colour
 * passes through Colour, which cuts it to five bits a channel and finds or adds its palette entry;
 * the index then goes to Set, which drops pixels outside the picture. The two public encoders only
 * prepare pixel data and row pointers, while Encode does the libpng work and reports a failure as
 * std::runtime_error.
 */
#include "picture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sampleworld {

namespace {

uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// The game keeps 5 bits a channel; colours that differ below that are one colour.
Rgb Cut(Rgb c) {
  // Copies the top three bits into the low three, so full white stays 255 and 0x80 becomes 0x84.
  // Cutting a cut colour changes nothing, so palette entries can pass through Colour again.
  auto q = [](uint8_t v) { return static_cast<uint8_t>((v & 0xF8) | (v >> 5)); };
  return Rgb{q(c.r), q(c.g), q(c.b)};
}

struct PngWriter {
  Bytes out;
  static void Write(png_structp png, png_bytep data, png_size_t size) {
    auto* self = static_cast<PngWriter*>(png_get_io_ptr(png));
    self->out.insert(self->out.end(), data, data + size);
  }
  static void Flush(png_structp) {}
};

Bytes Encode(int width, int height, int colour_type, const std::vector<png_color>* palette,
             const std::vector<const uint8_t*>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("libpng: cannot create a write structure");
  png_infop info = png_create_info_struct(png);
  PngWriter writer;
  // A libpng error jumps back to this point, where the structures are freed before the exception
  // leaves.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw std::runtime_error("libpng: encoding failed");
  }
  png_set_write_fn(png, &writer, &PngWriter::Write, &PngWriter::Flush);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
    // One entry covers index 0 alone; PNG treats the palette entries after it as opaque.
    png_byte alpha0 = 0;
    png_set_tRNS(png, info, &alpha0, 1, nullptr);
  }
  png_write_info(png, info);
  for (const uint8_t* row : rows) png_write_row(png, const_cast<png_bytep>(row));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return writer.out;
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
  return Rgb{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}

Rgb Shade(Rgb c, double k) {
  // With k = 0.5, grey 200 becomes 92, 90, 109: blue gains 9 while red and green lose a little
  // more.
  if (k <= 1.0) {
    // Shadows lean toward a cool purple rather than grey.
    Rgb dark{static_cast<uint8_t>(c.r * k * 0.92), static_cast<uint8_t>(c.g * k * 0.9),
             Clamp8(c.b * k * 1.0 + 18 * (1 - k))};
    return dark;
  }
  double t = std::min(1.0, k - 1.0);
  return Mix(c, Rgb{255, 250, 225}, t);
}

Picture::Picture() : palette_(1, Rgb{0, 0, 0}), pixels_(size_t(kSize) * kSize, 0) {}

int Picture::Colour(Rgb c) {
  c = Cut(c);
  // Starts at 1 so that black never matches the transparent entry 0 and gets an index of its own.
  for (size_t i = 1; i < palette_.size(); ++i)
    if (palette_[i] == c) return static_cast<int>(i);
  if (palette_.size() < 256) {
    palette_.push_back(c);
    return static_cast<int>(palette_.size() - 1);
  }
  int best = 1;
  long best_d = -1;
  for (size_t i = 1; i < palette_.size(); ++i) {
    long dr = palette_[i].r - c.r, dg = palette_[i].g - c.g, db = palette_[i].b - c.b;
    // Green differences weigh most, then red, then blue: 10 steps off cost 400, 300 or 200.
    long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void Picture::FillRect(int x, int y, int w, int h, Rgb c) {
  int index = Colour(c);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, index);
}

void Picture::CopyFrom(const Picture& src, int sx, int sy, int w, int h, int dx, int dy, bool flip) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int s = src.At(sx + i, sy + j);
      // At gives 0 outside the source too, so such pixels are skipped like transparent ones.
      if (s == 0) continue;
      int x = flip ? dx + w - 1 - i : dx + i;
      Set(x, dy + j, Colour(src.palette()[s]));
    }
}

Bytes EncodePalettePng(const Picture& picture) {
  std::vector<png_color> palette;
  for (const Rgb& c : picture.palette()) palette.push_back(png_color{c.r, c.g, c.b});
  std::vector<const uint8_t*> rows;
  for (int y = 0; y < Picture::kSize; ++y) rows.push_back(&picture.pixels()[size_t(y) * Picture::kSize]);
  return Encode(Picture::kSize, Picture::kSize, PNG_COLOR_TYPE_PALETTE, &palette, rows);
}

Bytes EncodeRgbPng(const RgbImage& image) {
  std::vector<uint8_t> data;
  data.reserve(image.pixels.size() * 3);
  for (const Rgb& c : image.pixels) {
    data.push_back(c.r);
    data.push_back(c.g);
    data.push_back(c.b);
  }
  std::vector<const uint8_t*> rows;
  for (int y = 0; y < image.height; ++y) rows.push_back(&data[size_t(y) * image.width * 3]);
  return Encode(image.width, image.height, PNG_COLOR_TYPE_RGB, nullptr, rows);
}

}  // namespace sampleworld
