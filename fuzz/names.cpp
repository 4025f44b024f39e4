// One of the five name tables; then every entry is taken as the drawers take it.
#include "field/Menu.h"
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

template <typename Table>
uint32_t DrawnUnits(const Table& t) {
  constexpr int32_t entries = sizeof t.Length / sizeof t.Length[0];
  constexpr int32_t width = sizeof t.Text[0] / sizeof t.Text[0][0];
  uint32_t sum = 0;
  for (int32_t e = 0; e < entries; ++e) {
    const int32_t n = ClampedNameLength(t.Length[e], width);
    for (int32_t k = 0; k < n; ++k) sum += t.Text[e][k];
  }
  return sum;
}

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  fuzz::WriteInput("data/names.txt", data, size);
  for (const char* name : {"item0000", "magi0000", "mons0000", "sys_0000", "name0003"}) {
    fuzz::LinkInput(std::string("data/sys/") + name + ".txt", "data/names.txt");
  }
  DataTableBlock& t = *game.world->GetDataTables();
  CLoadFile files(&game);
  // One table per input, chosen by it, read into an empty table as the
  // start-up load reads it.
  volatile uint32_t sum = 0;
  switch (fuzz::InputHash(data, size) % 5) {
    case 0: t.ItemNames = {}, files.ReadItemNames(), sum = DrawnUnits(t.ItemNames); break;
    case 1: t.MagicNames = {}, files.ReadMagicNames(), sum = DrawnUnits(t.MagicNames); break;
    case 2: t.MonsterNames = {}, files.ReadMonsterNames(), sum = DrawnUnits(t.MonsterNames); break;
    case 3: t.SystemTextTable = {}, files.ReadSystemTexts(), sum = DrawnUnits(t.SystemTextTable); break;
    default: t.CharacterNames = {}, files.ReadCharacterNames(), sum = DrawnUnits(t.CharacterNames); break;
  }
  (void)sum;
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  // Lines of w - 2, w - 1 and w units for the 12-unit slots, and a CR at the end.
  return {{},
          {0x0D},
          {0xFF, 0xFE},
          fuzz::Utf16File(u"0123456789\r\n01234567890\r\n012345678901\r\nabc\r\n"),
          fuzz::Utf16File(u"\n\r\n\r\r\n\r"),
          fuzz::Bytes(2 + 351 * 12 * 2 + 1, 'x')};
}

}  // namespace

ZELK_FUZZ_READER(names, Run, "data/sys/*0000.txt;data/sys/name*.txt", EdgeInputs)
