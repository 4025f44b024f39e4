// Palette pictures as the game loads them: 512 x 512, one byte a pixel,
// palette index 0 transparent. Colours are kept at the game's 5 bits a channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"

namespace sampleworld {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb RgbOf(uint32_t hex) {
  return Rgb{static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex)};
}

// Mixes a toward b by t (0..1).
Rgb Mix(Rgb a, Rgb b, double t);
// Scales the brightness: below 1 darker (shifted toward blue), above 1 lighter (toward warm white).
Rgb Shade(Rgb c, double k);

class Picture {
 public:
  static constexpr int kSize = 512;
  Picture();

  // The palette index of a colour, added on first use; never 0. Past 255
  // colours the nearest one already in the palette is used.
  int Colour(Rgb c);
  void Set(int x, int y, int index) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) pixels_[y * kSize + x] = static_cast<uint8_t>(index);
  }
  void Put(int x, int y, Rgb c) { Set(x, y, Colour(c)); }
  int At(int x, int y) const {
    return (x >= 0 && y >= 0 && x < kSize && y < kSize) ? pixels_[y * kSize + x] : 0;
  }
  Rgb ColourAt(int x, int y) const { return palette_[At(x, y)]; }
  void FillRect(int x, int y, int w, int h, Rgb c);
  // Copies a rectangle of another picture (palette mapped), transparent pixels skipped.
  void CopyFrom(const Picture& src, int sx, int sy, int w, int h, int dx, int dy, bool flip = false);

  const std::vector<Rgb>& palette() const { return palette_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  std::vector<Rgb> palette_;  // entry 0 is the transparent colour
  std::vector<uint8_t> pixels_;
};

// PNG colour type 3, bit depth 8, with a tRNS entry for index 0 so that
// ordinary viewers show it transparent too.
Bytes EncodePalettePng(const Picture& picture);

// An RGB picture of any size, for the contact sheet only.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  RgbImage(int w, int h, Rgb fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  void Put(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
  }
};
Bytes EncodeRgbPng(const RgbImage& image);

}  // namespace sampleworld
