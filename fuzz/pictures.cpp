// A PNG picture, loaded into a texture slot as the texture loading does
// (without a graphics device the converted texels are not uploaded).
#include "engine/CLoadTex.h"
#include "fuzz/reader_harness.h"
#include "world/Game.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("data/grp/picture.png", data, size);
  CLoadTex(&game).LoadPng(0, path);
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  const fuzz::Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The signature and a header chunk of a 4097 x 1 palette picture, and nothing after.
  fuzz::Bytes header = signature;
  const uint8_t ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x10, 0x01, 0, 0, 0, 1, 8, 3, 0, 0, 0,
                          0x1B, 0x3C, 0x45, 0x62};
  header.insert(header.end(), std::begin(ihdr), std::end(ihdr));
  return {{}, {0x89}, signature, header};
}

}  // namespace

ZELK_FUZZ_READER(pictures, Run, "data/*.png;data/grp/*.png", EdgeInputs)
