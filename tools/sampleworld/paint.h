// Drawing for the generated pixel art: colour ramps, integer noise and a
// small canvas of shaded shapes that is outlined and stamped into pictures.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "picture.h"

namespace sampleworld {

// Deterministic noise: the same inputs always give the same value.
uint32_t Hash(int x, int y, uint32_t seed);
double Noise01(int x, int y, uint32_t seed);  // 0..1, per pixel
// Smooth value noise at the given cell size, 0..1; wraps every `period` pixels when period > 0.
double ValueNoise(double x, double y, double cell, uint32_t seed, int period = 0);

// Five shades of one material, darkest first; index 2 is the base colour.
struct Ramp {
  std::array<Rgb, 5> c;
  Rgb operator[](int i) const { return c[i < 0 ? 0 : (i > 4 ? 4 : i)]; }
};
Ramp MakeRamp(Rgb base);
Ramp MakeRamp(uint32_t hex);

// Light comes from the upper left, a little from the front.
int LitShade(double nx, double ny, double nz);

// A canvas of RGB pixels with coverage, for one figure or one effect.
class Canvas {
 public:
  Canvas(int w, int h);
  int w() const { return w_; }
  int h() const { return h_; }
  bool On(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && on_[y * w_ + x]; }
  Rgb At(int x, int y) const { return px_[y * w_ + x]; }
  void Put(int x, int y, Rgb c);
  void Clear(int x, int y);

  void Rect(int x, int y, int w, int h, Rgb c);
  // A shaded ellipse; with shaded false it is flat in the ramp's base colour.
  void Ellipse(double cx, double cy, double rx, double ry, const Ramp& ramp, bool shaded = true, int bias = 0);
  void FlatEllipse(double cx, double cy, double rx, double ry, Rgb c);
  // A shaded stroke with round ends from (x0, y0) to (x1, y1).
  void Capsule(double x0, double y0, double x1, double y1, double r, const Ramp& ramp, int bias = 0);
  void Line(double x0, double y0, double x1, double y1, Rgb c);
  // A filled polygon shaded by height (lighter at the top) plus bias.
  void Polygon(const std::vector<std::array<double, 2>>& pts, const Ramp& ramp, int bias = 0);
  void FlatPolygon(const std::vector<std::array<double, 2>>& pts, Rgb c);

  // Surrounds every covered pixel with a one-pixel line: each outline pixel
  // takes a dark version of its neighbour, or the given colour.
  void Outline(double darkness = 0.35);
  void OutlineWith(Rgb c);
  // Draws the canvas into a picture at (dx, dy), mirrored when flip.
  void Stamp(Picture& pic, int dx, int dy, bool flip = false) const;
  // Turns every covered pixel grey, keeping its brightness (petrified look).
  void Greyscale(Rgb tint);

 private:
  int w_, h_;
  std::vector<Rgb> px_;
  std::vector<uint8_t> on_;
};

}  // namespace sampleworld
