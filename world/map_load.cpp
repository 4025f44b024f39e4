// Map loading: the file list, the cell planes, the object pages and start
// cells, the map's and the common pictures and the troop formations.
#include <algorithm>
#include <cstdio>

#include "engine/COggVStm.h"
#include "engine/CReSur.h"
#include "engine/System.h"
#include "field/CBGIcDX.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/file_fields.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"

namespace {

constexpr size_t kMapHeaderBytes = 20;
constexpr size_t kPageFileLimit = 256 * 1024;
constexpr size_t kFormationFileLimit = 64 * 1024;
constexpr size_t kRecordBytes = 256;
constexpr int32_t kObjectPageFiles = 8;

using file_fields::ByteAt;
using file_fields::Int16At;

}  // namespace

// The leading :: picks the free function; without it the call would name this method itself. A
// second call does no harm, since the first one leaves the pointer null.
bool CLoadFile::FreeMapCells() {
  ::FreeMapCells(world_->GetMapBlock()->MapGrid);
  return true;
}

bool CLoadFile::ReadMapFile(std::u16string_view full_path) {
  MapGridBlock& grid = world_->GetMapBlock()->MapGrid;
  ::FreeMapCells(grid);
  plat::FileHandle f = plat::OpenRead(full_path);
  if (!f) {
    ShowMissingFileBox(full_path);
    return false;
  }
  // A file cut inside the header gives the bytes it has; its planes are then 0.
  uint8_t header[kMapHeaderBytes] = {};
  const size_t got = std::fread(header, 1, sizeof header, f.get());
  const int32_t width = file_fields::Int32At(header, got, 8);
  const int32_t height = file_fields::Int32At(header, got, 12);
  // A map must have at least one cell and at most 4096 a side.
  if (width < 1 || height < 1 || width > kMaxMapSide || height > kMaxMapSide) {
    plat::ShowMessageBox(std::u16string(full_path) + u" マップの大きさが不正です", u"Message");
    return false;
  }
  grid.Width = width;
  grid.Height = height;
  grid.Cells = AllocateMapCells(width, height);
  if (!grid.Cells) {
    plat::ShowMessageBox(std::u16string(full_path) + u" メモリが足りません", u"Message");
    return false;
  }
  // Read bytes, not cells: a file that ends inside a cell keeps its low byte.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * kMapPlaneCount * sizeof(uint16_t);
  size_t read = std::fread(grid.Cells, 1, bytes, f.get());
  (void)read;  // a short file leaves the rest of the planes 0
  return true;
}

// Record j, at byte 256 * j, fills one page of object j. The page number is checked first because
// it indexes Pages.
bool CLoadFile::ReadObjectPageFile(std::u16string_view full_path, int32_t page) {
  std::vector<uint8_t> b;
  if (page < 0 || page >= kObjectPageFiles || !LoadFile(full_path, b, kPageFileLimit)) return false;
  for (int32_t j = 0; j < kFieldObjectCount; ++j) {
    const size_t r = static_cast<size_t>(j) * kRecordBytes;
    ObjectPage& p = world_->FieldObjects[j].Pages[page];
    p = ObjectPage{};
    p.SpriteId = ByteAt(b, r + 0);
    p.Flat = ByteAt(b, r + 1);
    p.DefaultDirection = ByteAt(b, r + 2) * 10;
    p.MoveMode = ByteAt(b, r + 3);
    p.ReturnsToDefault = ByteAt(b, r + 4);
    p.Present = ByteAt(b, r + 5);
    p.TurnsToFace = ByteAt(b, r + 6);
    p.Look = ByteAt(b, r + 7);
    p.Interaction = ByteAt(b, r + 8);
    // Every page sets the facing of objects 1..254, so the last page's remains.
    if (j >= 1) world_->FieldObjects[j].Direction = p.DefaultDirection;
  }
  return true;
}

// Each 256-byte record holds five 16-byte blocks, of which six 16-bit slots are used, then the
// attribute at byte 80. Formation 2, slot 3 has its kind at byte 512 + 6 = 518 and its graphic at
// byte 534.
bool CLoadFile::ReadFormationFile(std::u16string_view full_path) {
  std::vector<uint8_t> b;
  if (!LoadFile(full_path, b, kFormationFileLimit)) return false;
  FormationTable& kinds = world_->FormationTable;
  FormationDisplayTables& display = world_->FormationDisplay;
  for (int32_t f = 0; f < kFormationCount; ++f) {
    const size_t r = static_cast<size_t>(f) * kRecordBytes;
    for (int32_t s = 0; s < kEnemySlots; ++s) {
      const int32_t kind = Int16At(b, r + 2 * s);
      // A kind outside the monster table is an empty slot.
      kinds.MonsterKinds[f][s] = kind < 0 || kind > kMonsterKindCount ? 0 : kind;
      display.FormationGraphics[f][s] = Int16At(b, r + 16 + 2 * s) + 296;
      display.FormationSizeClass[f][s] = Int16At(b, r + 32 + 2 * s);
      display.FormationFrameA[f][s] = Int16At(b, r + 48 + 2 * s);
      display.FormationFrameB[f][s] = Int16At(b, r + 64 + 2 * s);
    }
    display.TroopAttribute[f] = Int16At(b, r + 80);
  }
  return true;
}

// Reads plane 18, so the new map's cells must be loaded first. Object 0 is placed on its own; the
// loops begin at 1 and give it no start cell.
void Game::PlaceMapObjects() {
  MapSceneEntity& w = *world;
  CBGIcDX view(this);
  view.PlaceObjectOnView(0);
  // The first cell of plane 18 holding k + 1, in row order, is object k's start.
  const MapGridBlock& grid = w.GetMapBlock()->MapGrid;
  int32_t start_x[kFieldObjectCount], start_y[kFieldObjectCount];
  // -1 means no start cell found yet: it lets only the first match count and later sets NotPlaced.
  std::fill(std::begin(start_x), std::end(start_x), -1);
  std::fill(std::begin(start_y), std::end(start_y), -1);
  const uint16_t* row = MapPlane(grid, kObjectStartPlane);
  for (int32_t y = 0; row && y < grid.Height; ++y, row += grid.Width) {
    for (int32_t x = 0; x < grid.Width; ++x) {
      // An empty cell gives -1 and a cell of 1 gives object 0; both fail the k >= 1 test.
      const int32_t k = row[x] - 1;
      if (k >= 1 && k < kFieldObjectCount && start_x[k] < 0) {
        start_x[k] = x;
        start_y[k] = y;
      }
    }
  }
  for (int32_t k = 1; k < kFieldObjectCount; ++k) {
    FieldObject& o = w.FieldObjects[k];
    o.NotPlaced = start_x[k] < 0 ? 1 : 0;
    // A cell is 48 units wide, so start column 5 gives MapX 240.
    o.MapX = o.NotPlaced ? 0 : 48 * start_x[k];
    o.MapY = o.NotPlaced ? 0 : 48 * start_y[k];
    view.PlaceObjectOnView(k);
  }
}

// The scenario list must come first, because its slots name the other files: 0 the map, 1..8 the
// object pages, 9 the formations. The first failure ends the load and keeps whatever was already
// replaced.
bool Game::LoadMapFiles(const std::u16string& list0, const std::u16string& list1, const std::u16string& list2) {
  CLoadFile files(this);
  MapSceneEntity& w = *world;
  if (!files.ReadScenarioFileList(files.DataPath(list0))) return false;
  if (!files.ReadMapFile(files.DataPath(SlotName(w.ScenarioFileList[0])))) return false;
  for (int32_t p = 0; p < kObjectPageFiles; ++p) {
    if (!files.ReadObjectPageFile(files.DataPath(SlotName(w.ScenarioFileList[1 + p])), p)) return false;
  }

  PlaceMapObjects();

  CReSur textures(this);
  if (!files.ReadMapTextureList(files.DataPath(list1)) || !textures.LoadTextures(2)) return false;
  if (!files.ReadCommonTextureList(files.DataPath(list2)) || !textures.LoadTextures(3)) return false;
  if (!files.ReadFormationFile(files.DataPath(SlotName(w.ScenarioFileList[9])))) return false;

  System& s = *sys;
  if (s.BgmRestartRequest == 1 && s.SoundMode == 2 && s.SoundDisabled == 0) {
    StartMusicTrack(s, s.MusicTrack.load(), true);
  }
  // Reached only after a full load, so a failed one leaves the request standing.
  s.BgmRestartRequest = 0;
  return true;
}
