// The character file, read as a new game reads it, with the new party; then
// the statistics derived again as a continued game does.
#include "fuzz/reader_harness.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  fuzz::WriteInput("data/sys/stat0002.dat", data, size);
  game.world->ResetForNewGame();
  game.InitCharacters();
  game.RecalculateCharacterStats();
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes levels(48 * 256, 0);
  for (size_t c = 0; c < 48; ++c) {
    // Levels below 1 and past 99, and equipment ids outside the item table.
    const int32_t fields[] = {c % 2 ? 100 : -1, INT32_MAX, -5, 1 << 30, 0, 7, 304, -1, 303, 0, 1 << 20};
    for (size_t k = 0; k < std::size(fields); ++k) {
      for (size_t i = 0; i < 4; ++i) levels[c * 256 + 4 * k + i] = static_cast<uint8_t>(fields[k] >> (8 * i));
    }
  }
  return {{}, {99}, fuzz::Bytes(48 * 256 - 1, 0xFF), levels};
}

}  // namespace

ZELK_FUZZ_READER(characters, Run, "data/sys/stat*.dat", EdgeInputs)
