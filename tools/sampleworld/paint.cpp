/*
 * Draws small shaded shapes on a canvas and copies the covered pixels into a picture. The shape
 * methods work out a colour, often a ramp shade chosen from a surface normal, and write it through
 * Put, which clips to the canvas and marks coverage. Later shapes replace earlier ones, so callers
 * paint from back to front. Outlining reads the coverage to find the edge, so it follows the
 * shapes, and stamping comes last. The noise functions keep no state and do not touch the canvas.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace sampleworld {

uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// The low 24 bits are divided by 2 to the power 24, so the result can be 0 but stays just below 1.
double Noise01(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / double(0x1000000); }

double ValueNoise(double x, double y, double cell, uint32_t seed, int period) {
  double fx = x / cell, fy = y / cell;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  double tx = fx - x0, ty = fy - y0;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // Wrapping works on whole lattice cells, at least one. With period 32 and cell 8 there are 4, so
  // index 4 reads as 0, and -1 reads as 3 because the added cells make the negative remainder
  // positive.
  int cells = period > 0 ? std::max(1, static_cast<int>(std::lround(period / cell))) : 0;
  auto at = [&](int i, int j) {
    if (cells > 0) {
      i = ((i % cells) + cells) % cells;
      j = ((j % cells) + cells) % cells;
    }
    return Noise01(i, j, seed);
  };
  double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

Ramp MakeRamp(Rgb base) {
  Ramp r;
  r.c = {Shade(base, 0.42), Shade(base, 0.68), base, Shade(base, 1.22), Shade(base, 1.45)};
  return r;
}

Ramp MakeRamp(uint32_t hex) { return MakeRamp(RgbOf(hex)); }

int LitShade(double nx, double ny, double nz) {
  const double lx = -0.55, ly = -0.62, lz = 0.56;
  // The light vector has a length of about 1, and y grows downwards, so its negative x and y point
  // to the upper left. A normal facing the viewer (0, 0, 1) gives 0.56 and shade 2, the base
  // colour; one pointing straight at the light gives about 1 and shade 4.
  double d = nx * lx + ny * ly + nz * lz;
  if (d < -0.05) return 0;
  if (d < 0.32) return 1;
  if (d < 0.72) return 2;
  if (d < 0.93) return 3;
  return 4;
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h), on_(size_t(w) * h, 0) {}

void Canvas::Put(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[y * w_ + x] = c;
  on_[y * w_ + x] = 1;
}

void Canvas::Clear(int x, int y) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  on_[y * w_ + x] = 0;
}

void Canvas::Rect(int x, int y, int w, int h, Rgb c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Put(i, j, c);
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, const Ramp& ramp, bool shaded, int bias) {
  if (rx <= 0 || ry <= 0) return;
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      double d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      // The missing z of the normal is that of a unit sphere, so the ellipse is lit like a ball.
      // The bias may push the index outside 0 to 4, since Ramp clamps it.
      int s = shaded ? LitShade(nx, ny, std::sqrt(std::max(0.0, 1 - d))) + bias : 2 + bias;
      Put(x, y, ramp[s]);
    }
}

void Canvas::FlatEllipse(double cx, double cy, double rx, double ry, Rgb c) {
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      if (nx * nx + ny * ny <= 1.0) Put(x, y, c);
    }
}

void Canvas::Capsule(double x0, double y0, double x1, double y1, double r, const Ramp& ramp, int bias) {
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - r)), bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  int by0 = static_cast<int>(std::floor(std::min(y0, y1) - r)), by1 = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  for (int y = by0; y <= by1; ++y)
    for (int x = bx0; x <= bx1; ++x) {
      double px = x + 0.5, py = y + 0.5;
      // The nearest point of the segment is found by projection; clamping t to 0..1 makes the ends
      // round, and a segment of no length becomes a disc.
      double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0.0;
      double qx = x0 + t * dx, qy = y0 + t * dy;
      double ex = (px - qx) / r, ey = (py - qy) / r;
      double d = ex * ex + ey * ey;
      if (d > 1.0) continue;
      Put(x, y, ramp[LitShade(ex, ey, std::sqrt(std::max(0.0, 1 - d))) + bias]);
    }
}

void Canvas::Line(double x0, double y0, double x1, double y1, Rgb c) {
  int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
  for (int i = 0; i <= steps; ++i) {
    double t = steps ? double(i) / steps : 0;
    Put(static_cast<int>(std::floor(x0 + (x1 - x0) * t + 0.5)), static_cast<int>(std::floor(y0 + (y1 - y0) * t + 0.5)), c);
  }
}

namespace {

template <class F>
void ScanPolygon(const std::vector<std::array<double, 2>>& pts, F&& f) {
  if (pts.size() < 3) return;
  double ymin = pts[0][1], ymax = pts[0][1];
  for (auto& p : pts) {
    ymin = std::min(ymin, p[1]);
    ymax = std::max(ymax, p[1]);
  }
  for (int y = static_cast<int>(std::floor(ymin)); y <= static_cast<int>(std::ceil(ymax)); ++y) {
    double sy = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      // One end of an edge counts and the other does not, so a corner between two edges on the
      // scan line is not crossed twice. Level edges never match, which also keeps the division
      // below from dividing by zero.
      if ((a[1] <= sy && b[1] > sy) || (b[1] <= sy && a[1] > sy))
        xs.push_back(a[0] + (sy - a[1]) * (b[0] - a[0]) / (b[1] - a[1]));
    }
    std::sort(xs.begin(), xs.end());
    // Crossings are filled in pairs, taking pixels whose centres lie between them: crossings at 6
    // and 26 fill columns 6 to 25.
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = static_cast<int>(std::ceil(xs[k] - 0.5)); x < static_cast<int>(std::ceil(xs[k + 1] - 0.5)); ++x)
        f(x, y, (sy - ymin) / std::max(1.0, ymax - ymin));
  }
}

}  // namespace

void Canvas::Polygon(const std::vector<std::array<double, 2>>& pts, const Ramp& ramp, int bias) {
  ScanPolygon(pts, [&](int x, int y, double t) { Put(x, y, ramp[(t < 0.3 ? 3 : t < 0.75 ? 2 : 1) + bias]); });
}

void Canvas::FlatPolygon(const std::vector<std::array<double, 2>>& pts, Rgb c) {
  ScanPolygon(pts, [&](int x, int y, double) { Put(x, y, c); });
}

void Canvas::Outline(double darkness) {
  std::vector<Rgb> add(px_.size());
  // New pixels are collected first and written after the scan. Written at once, they would count
  // as covered neighbours and the line would keep growing.
  std::vector<uint8_t> mark(px_.size(), 0);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (On(x, y)) continue;
      const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (auto& d : nb)
        if (On(x + d[0], y + d[1])) {
          Rgb c = At(x + d[0], y + d[1]);
          // With darkness 0.35, a neighbour of (201, 101, 50) gives (56, 26, 29), a dark tone
          // shifted towards blue.
          add[y * w_ + x] = Rgb{static_cast<uint8_t>(c.r * darkness * 0.8), static_cast<uint8_t>(c.g * darkness * 0.75),
                                static_cast<uint8_t>(std::min(255.0, c.b * darkness + 12))};
          mark[y * w_ + x] = 1;
          break;
        }
    }
  for (size_t i = 0; i < px_.size(); ++i)
    if (mark[i]) {
      px_[i] = add[i];
      on_[i] = 1;
    }
}

void Canvas::OutlineWith(Rgb c) {
  std::vector<uint8_t> mark(px_.size(), 0);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (!On(x, y) && (On(x + 1, y) || On(x - 1, y) || On(x, y + 1) || On(x, y - 1))) mark[y * w_ + x] = 1;
  for (size_t i = 0; i < px_.size(); ++i)
    if (mark[i]) {
      px_[i] = c;
      on_[i] = 1;
    }
}

void Canvas::Stamp(Picture& pic, int dx, int dy, bool flip) const {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      if (On(x, y)) pic.Put(flip ? dx + w_ - 1 - x : dx + x, dy + y, At(x, y));
}

void Canvas::Greyscale(Rgb tint) {
  for (size_t i = 0; i < px_.size(); ++i) {
    if (!on_[i]) continue;
    Rgb c = px_[i];
    double l = (0.3 * c.r + 0.59 * c.g + 0.11 * c.b) / 255.0;
    // Black still gets 0.35 of the tint and white 1.35 of it, hence the limit at 255.
    px_[i] = Rgb{static_cast<uint8_t>(std::min(255.0, tint.r * (0.35 + l))),
                 static_cast<uint8_t>(std::min(255.0, tint.g * (0.35 + l))),
                 static_cast<uint8_t>(std::min(255.0, tint.b * (0.35 + l)))};
  }
}

}  // namespace sampleworld
