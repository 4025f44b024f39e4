#include "world/map_cells.h"

#include <cstdlib>

// calloc gives pages the system zeroes on first touch, so a large map that the
// file fills only in part costs nothing for its unread rest.
uint16_t* AllocateMapCells(int32_t width, int32_t height) {
  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height) * kMapPlaneCount;
  return static_cast<uint16_t*>(std::calloc(cells, sizeof(uint16_t)));
}

void FreeMapCells(MapGridBlock& grid) {
  std::free(grid.Cells);
  grid.Cells = nullptr;
}
