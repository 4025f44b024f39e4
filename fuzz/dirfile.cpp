// "dir.txt": read, the data folder's path built from it as the shell builds
// it, written back; what was written must read and write back the same.
#include "engine/System.h"
#include "fuzz/reader_harness.h"
#include "platform/files.h"
#include "world/CLoadFile.h"
#include "world/Game.h"

namespace {

fuzz::Bytes ReadAndWrite(Game& game, const std::u16string& in, const std::u16string& out) {
  System& s = *game.sys;
  const std::u16string data_folder = s.DataFolderPath;
  CLoadFile files(&game);
  if (!files.ReadDataDirFile(in)) return {};
  s.DataFolderPath = s.DataFolderRelative ? s.ProgramFolder + s.DirFileText : s.DirFileText;
  const std::string native = plat::NativePath(files.DataPath(u"sys\\item0003.dat"));
  (void)native;
  s.DataFolderPath = data_folder;
  files.WriteDataDirFile(out);
  return fuzz::ReadBack(out);
}

void Run(const uint8_t* data, size_t size) {
  fuzz::CheckRoundTrip("dir.txt", "dir.txt", data, size, ReadAndWrite);
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  fuzz::Bytes eighty = {0xFF, 0xFE};
  for (int i = 0; i < 81; ++i) eighty.insert(eighty.end(), {'d', 0});
  fuzz::Bytes surrogates = {0xFF, 0xFE, 0x00, 0xD8, '\\', 0, 0x00, 0xDC, 0x00, 0xD8, 0x00, 0xDC};
  return {{}, {0xFF}, {0xFF, 0xFE}, {0xFF, 0xFE, 'd'}, eighty, surrogates};
}

}  // namespace

ZELK_FUZZ_READER(dirfile, Run, "dir.txt", EdgeInputs)
