// One of the three text-block files; then every block's shown text is taken
// as the help windows take it (the talk table is too large to walk per input).
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

template <typename Table>
uint32_t ShownUnits(const Table& t) {
  uint32_t sum = 0;
  for (const auto& block : t.Block) {
    // A page shows its block from unit 6 on, up to the end of the block.
    for (int32_t j = 6; j < kTextBlockUnits && block[j] != 0; ++j) sum += block[j];
  }
  return sum;
}

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  fuzz::WriteInput("data/blocks.txt", data, size);
  fuzz::LinkInput("data/scn/talk0000.txt", "data/blocks.txt");
  fuzz::LinkInput("data/sys/item0001.txt", "data/blocks.txt");
  fuzz::LinkInput("data/sys/magi0001.txt", "data/blocks.txt");
  CLoadFile files(&game);
  const DataTableBlock& t = *game.world->GetDataTables();
  // One file per input, chosen by it.
  volatile uint32_t sum = 0;
  switch (fuzz::InputHash(data, size) % 3) {
    case 0: files.ReadTalkTexts(); break;
    case 1: files.ReadItemDescriptions(), sum = ShownUnits(t.ItemDescriptions); break;
    default: files.ReadMagicDescriptions(), sum = ShownUnits(t.MagicDescriptions); break;
  }
  (void)sum;
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes six = {0xFF, 0xFE, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) six.insert(six.end(), {'\r', 0, '\n', 0});
  fuzz::Bytes long_line(6 + 801 * 2, 'y');  // a block that ends after 800 units
  return {{}, {0xFF}, {0xFF, 0xFE, 0, 0, 0, 0}, six, long_line};
}

}  // namespace

ZELK_FUZZ_READER(blocks, Run, "data/scn/talk*.txt;data/sys/*0001.txt", EdgeInputs)
