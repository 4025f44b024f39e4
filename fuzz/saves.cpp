// A save file: read into its slot image, applied to the live world as a
// continued game applies it (with the statistics derived again and the map's
// list names built), then saved again into another slot.
#include "engine/System.h"
#include "platform/utf.h"
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/save_files.h"
#include "world/world_life_cycle.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("save0001.dat", data, size);
  CLoadFile files(&game);
  if (!files.ReadSaveSlot(path, 0)) return;
  const SaveSlotImage& image = game.world->SaveSlotImages[0];
  if (!SaveImageUsable(image)) return;
  files.ApplySaveSlot(0);
  const ScenarioLists lists = ScenarioListNames(game.world->Map.Scene.MapNumber);
  (void)lists;
  game.RecalculateCharacterStats();
  files.WriteSaveSlot(fuzz::GamePath("save0002.dat"), 1);
}

// The save of a new game of the sample world on its first map.
fuzz::Bytes NewGameSave(const std::string& program_folder) {
  Game& game = fuzz::StartInput();
  const std::u16string data_folder = game.sys->DataFolderPath;
  game.sys->DataFolderPath = plat::ToUtf16(program_folder + "/data/");
  game.world->ResetForNewGame();
  const bool made = game.InitCharacters();
  game.sys->DataFolderPath = data_folder;
  if (!made) return {};
  game.world->Map.Scene.MapNumber = 901;
  game.world->FieldObjects[0].MapX = 46 * 48;
  game.world->FieldObjects[0].MapY = 57 * 48;
  const std::u16string path = fuzz::GamePath("save0003.dat");
  if (!CLoadFile(&game).WriteSaveSlot(path, 2)) return {};
  return fuzz::ReadBack(path);
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string& program_folder) {
  std::vector<fuzz::Bytes> inputs = {{}, {1}, fuzz::Bytes(65535, 0), fuzz::Bytes(65537, 0xFF)};
  fuzz::Bytes party(65536, 0xFF);  // every count and id at its largest, the party's ids 255
  fuzz::Bytes valid_party = party;
  for (size_t k = 0; k < 5; ++k) valid_party[0x77FB + k] = static_cast<uint8_t>(40 + k);
  inputs.push_back(party);
  inputs.push_back(valid_party);
  if (fuzz::Bytes made = NewGameSave(program_folder); !made.empty()) inputs.push_back(made);
  return inputs;
}

}  // namespace

// The sample world holds no save file: its seed is the new game one above.
ZELK_FUZZ_READER(saves, Run, "", EdgeInputs)
