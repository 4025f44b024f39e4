// The current map's cell planes and the one bounds-checked way to read them.
// Cells outside the map read as 0 when drawn and as walls when tested for
// collision; with no cell block at all nothing is drawn and every cell is a wall.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/MapSceneEntity.h"

constexpr int32_t kMaxMapSide = 4096;
constexpr int32_t kCollisionPlane = 17;
constexpr int32_t kObjectStartPlane = 18;

// A zeroed block of 19 planes of width x height cells (the sides already checked).
uint16_t* AllocateMapCells(int32_t width, int32_t height);
void FreeMapCells(MapGridBlock& grid);

inline bool MapCellInside(const MapGridBlock& g, int32_t x, int32_t y) {
  return g.Cells && x >= 0 && y >= 0 && x < g.Width && y < g.Height;
}

// A whole plane, Width x Height cells row by row; null without cells.
inline const uint16_t* MapPlane(const MapGridBlock& g, int32_t plane) {
  if (!g.Cells || plane < 0 || plane >= kMapPlaneCount) return nullptr;
  return g.Cells + plane * static_cast<size_t>(g.Width) * static_cast<size_t>(g.Height);
}

// The value of a cell of a plane; 0 outside the map or without cells.
inline uint16_t MapCell(const MapGridBlock& g, int32_t plane, int32_t x, int32_t y) {
  const uint16_t* p = MapPlane(g, plane);
  return p && MapCellInside(g, x, y) ? p[static_cast<size_t>(y) * g.Width + x] : 0;
}

// The collision value of a cell: 0 free, 1 wall, 2 wall for people only;
// outside the map, or without cells, a wall.
inline uint16_t MapCollision(const MapGridBlock& g, int32_t x, int32_t y) {
  return MapCellInside(g, x, y) ? MapCell(g, kCollisionPlane, x, y) : 1;
}
