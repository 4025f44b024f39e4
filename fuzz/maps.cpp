// A map file: read, its objects placed from their start cells, the view drawn
// with the player at the map's corners and at a cell off the map, and every
// cell one step outside the edges tested as the collision test and the
// drawer read them.
#include "engine/CDx_Gr.h"
#include "field/CBGIcDX.h"
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"

namespace {

constexpr int32_t kCell = 48;

void DrawAt(Game& game, int32_t cell_x, int32_t cell_y) {
  FieldObject& player = game.world->FieldObjects[0];
  player.MapX = kCell * cell_x;
  player.MapY = kCell * cell_y;
  CBGIcDX view(&game);
  view.PlaceObjectOnView(0);
  view.UpdateCamera();
  view.DrawMapLayers(0);
  view.DrawMapLayers(1);
  game.gr->ClearSpriteQueue();
}

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("data/map.dat", data, size);
  CLoadFile files(&game);
  if (files.ReadMapFile(path)) {
    const MapGridBlock& g = game.world->GetMapBlock()->MapGrid;
    const uint64_t h = fuzz::InputHash(data, size);
    game.world->FieldObjects[0].MapX = game.world->FieldObjects[0].MapY = 0;
    game.PlaceMapObjects();
    const int32_t w = g.Width, hgt = g.Height;
    DrawAt(game, 0, 0);
    DrawAt(game, w - 1, 0);
    DrawAt(game, 0, hgt - 1);
    DrawAt(game, w - 1, hgt - 1);
    DrawAt(game, static_cast<int32_t>(h % (w + 40)) - 20, static_cast<int32_t>((h >> 32) % (hgt + 40)) - 20);

    uint32_t sum = 0;
    for (int32_t x = -1; x <= w; ++x) {
      sum += MapCollision(g, x, -1) + MapCollision(g, x, hgt) + MapCell(g, 0, x, 0) + MapCell(g, 18, x, hgt - 1);
    }
    for (int32_t y = -1; y <= hgt; ++y) {
      sum += MapCollision(g, -1, y) + MapCollision(g, w, y) + MapCell(g, 0, 0, y) + MapCell(g, 18, w - 1, y);
    }
    volatile uint32_t kept = sum;
    (void)kept;
  }
  files.FreeMapCells();
}

fuzz::Bytes Header(int32_t width, int32_t height, size_t size = 20) {
  fuzz::Bytes b(size, 0);
  for (int i = 0; i < 4; ++i) {
    b[8 + i] = static_cast<uint8_t>(width >> (8 * i));
    b[12 + i] = static_cast<uint8_t>(height >> (8 * i));
  }
  return b;
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes one_cell = Header(1, 1, 20 + 19 * 2);
  one_cell[20 + 18 * 2] = 2;  // object 1 starts on the only cell
  return {{},         {1},           Header(1, 1, 16), Header(1, 1),         one_cell,
          Header(0, 5), Header(5, -1), Header(4097, 1),  Header(4096, 4096), Header(4096, 4096, 4096)};
}

}  // namespace

ZELK_FUZZ_READER(maps, Run, "data/scn/map*.dat", EdgeInputs)
