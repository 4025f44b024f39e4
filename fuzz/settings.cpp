// "Game.ini": read into fresh settings, the pad buttons mapped as the input
// reads them, written back; what was written must read and write back the same.
#include "engine/CXi.h"
#include "engine/System.h"
#include "fuzz/reader_harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"

namespace {

fuzz::Bytes ReadAndWrite(Game& game, const std::u16string& in, const std::u16string& out) {
  System* const kept = game.sys;
  System fresh;
  game.sys = &fresh;
  CLoadFile files(&game);
  files.ReadSettings(in);
  uint32_t masks = 0;
  for (uint8_t config : fresh.ButtonConfig) masks |= CXi::PadMaskForConfig(config);
  (void)masks;
  files.WriteSettings(out);
  game.sys = kept;
  return fuzz::ReadBack(out);
}

void Run(const uint8_t* data, size_t size) {
  fuzz::CheckRoundTrip("settings", "Game.ini", data, size, ReadAndWrite);
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes all_high(40, 0xFF);
  fuzz::Bytes twenty(20, 0);
  fuzz::Bytes odd(40, 7);  // values outside every setting's range
  return {{}, {1}, twenty, fuzz::Bytes(39, 1), all_high, odd, fuzz::Bytes(41, 2)};
}

}  // namespace

ZELK_FUZZ_READER(settings, Run, "Game.ini", EdgeInputs)
