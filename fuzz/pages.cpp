// An object page file, read as one of the eight pages of a map, chosen by the input.
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("data/page.dat", data, size);
  CLoadFile files(&game);
  files.ReadObjectPageFile(path, static_cast<int32_t>(fuzz::InputHash(data, size) % 8));
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes bytes_0_8(255 * 256, 0xFF);  // every byte at its largest, directions above 7
  return {{}, {1}, fuzz::Bytes(9, 0xFF), bytes_0_8, fuzz::Bytes(256 * 1024 + 1, 0x7F)};
}

}  // namespace

ZELK_FUZZ_READER(pages, Run, "data/scn/obj*.dat", EdgeInputs)
