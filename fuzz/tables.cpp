// One of the two binary tables, the items or the magic, chosen by the input.
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  fuzz::WriteInput("data/table.dat", data, size);
  fuzz::LinkInput("data/sys/item0003.dat", "data/table.dat");
  fuzz::LinkInput("data/sys/magi0001.dat", "data/table.dat");
  CLoadFile files(&game);
  if (fuzz::InputHash(data, size) % 2) {
    files.ReadItemRecords();
  } else {
    files.ReadMagicRecords();
  }
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes header(64, 0);
  fuzz::Bytes one_short(64 + 304 * 256 - 1, 0xFF);
  fuzz::Bytes limit(512 * 1024 + 1, 0x80);
  return {{}, {1}, header, one_short, limit};
}

}  // namespace

ZELK_FUZZ_READER(tables, Run, "data/sys/*.dat", EdgeInputs)
