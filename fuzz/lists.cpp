// The data folder's file lists: the sound list, the picture lists or a map's
// file list; then every name is turned into the path the game would open.
#include "engine/System.h"
#include "fuzz/reader_harness.h"
#include "platform/files.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("data/list.txt", data, size);
  fuzz::LinkInput("data/ogg/ogg_0000.txt", "data/list.txt");
  fuzz::LinkInput("data/grp/grp_0003.txt", "data/list.txt");
  CLoadFile files(&game);
  const MapSceneEntity& w = *game.world;
  // One list per input, chosen by it; then the names of the slots the game
  // opens files by: 96 sounds, 160, 24 or 360 pictures, a map's 10 files.
  const char16_t (*slots)[kFixedLineUnits] = w.TextureNameTable;
  int32_t used = 0;
  switch (fuzz::InputHash(data, size) % 5) {
    case 0: files.ReadSoundList(), slots = w.SoundNameList, used = 96; break;
    case 1: files.ReadGraphicsList(), used = 160; break;
    case 2: files.ReadMapTextureList(path), slots += 160, used = 24; break;
    case 3: files.ReadCommonTextureList(path), slots += 184, used = 360; break;
    default: files.ReadScenarioFileList(path), slots = w.ScenarioFileList, used = 10; break;
  }
  size_t length = 0;
  for (int32_t i = 0; i < used; ++i) length += plat::NativePath(files.DataPath(SlotName(slots[i]))).size();
  (void)length;
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes line = {0xFF, 0xFE};
  for (char c : std::string("null0000.png\0\0\0\0\r\n", 18)) {
    line.push_back(static_cast<uint8_t>(c));
    line.push_back(0);
  }
  fuzz::Bytes full(2 + 36 * kNameListSlots, 'a');  // every line without its CR LF
  fuzz::Bytes over = full;
  over.push_back('b');
  return {{}, {0xFF}, {0xFF, 0xFE}, line, full, over};
}

}  // namespace

ZELK_FUZZ_READER(lists, Run, "data/grp/grp_*.txt;data/ogg/ogg_*.txt;data/scn/scn*_?.txt", EdgeInputs)
