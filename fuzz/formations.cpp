// A formation file: read, then a battle set up from it with a troop chosen by the input.
#include "battle/CObjectIcDXBtl.h"
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  static const bool party_ready = (game.world->ResetForNewGame(), true);
  (void)party_ready;
  const std::u16string path = fuzz::WriteInput("data/formation.dat", data, size);
  CLoadFile files(&game);
  if (!files.ReadFormationFile(path)) return;
  const uint64_t h = fuzz::InputHash(data, size);
  MapSceneEntity& w = *game.world;
  // The boss troop for one input in four, else any troop.
  w.Map.Scene.RandomEncounterBattle = 0;
  w.BattleWords.TroopId = h % 4 == 0 ? 80 : static_cast<int32_t>((h >> 8) % 200);
  w.FieldBattle.BattleSetUpDone = 0;
  CObjectIcDXBtl(&game).SetupBattle();
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes extremes(200 * 256, 0);
  for (size_t f = 0; f < 200; ++f) {
    for (size_t k = 0; k < 41; ++k) {
      // Kinds, picture codes, size classes, frames and the attribute at -32768 and 32767.
      const uint16_t v = (f + k) % 2 ? 0x8000 : 0x7FFF;
      extremes[f * 256 + 2 * k] = static_cast<uint8_t>(v & 0xFF);
      extremes[f * 256 + 2 * k + 1] = static_cast<uint8_t>(v >> 8);
    }
  }
  return {{}, {1}, fuzz::Bytes(81, 0xFF), extremes, fuzz::Bytes(64 * 1024 + 1, 0x01)};
}

}  // namespace

ZELK_FUZZ_READER(formations, Run, "data/scn/frm*.dat", EdgeInputs)
