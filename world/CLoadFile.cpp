#include "world/CLoadFile.h"

#include "platform/files.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

CLoadFile::CLoadFile(Game* game) : game_(game), sys_(game->sys), world_(game->world) {}

bool CLoadFile::FileExists(std::u16string_view path) { return plat::FileExists(path); }

// Save files arrive with the save-file reader; until then a present file is accepted as it is.
bool CLoadFile::ReadSaveSlot(std::u16string_view path, int32_t slot) {
  (void)slot;
  return plat::FileExists(path);
}

void CLoadFile::FreeMapCells() {
  MapGridBlock& grid = world_->GetMapBlock()->MapGrid;
  delete[] grid.Cells;
  grid.Cells = nullptr;
}
