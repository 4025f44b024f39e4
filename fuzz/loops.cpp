// A track's loop-point file, read into the track's loop start and length.
#include "engine/CLoadSnd.h"
#include "fuzz/reader_harness.h"
#include "world/Game.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("data/ogg/track.ogg.sli", data, size);
  CLoadSnd(game.xa2, game.sys).ReadLoopInfo(path, 7);
}

// The text cases strain number parsing: twenty nines exceed 64 bits, -1 is negative, 200 nines
// make a long line without a key, \xD800 is half a surrogate pair, and +4294967295 is the largest
// 32-bit value behind a sign. {0xFF, 0xFE} and {0xEF, 0xBB, 0xBF} are bare byte-order marks.
std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  const std::string comments = ";\n;;\n;";
  return {{},
          {';'},
          {0xFF, 0xFE},
          {0xEF, 0xBB, 0xBF},
          fuzz::Bytes(comments.begin(), comments.end()),
          fuzz::Utf16File(u"LoopStart=99999999999999999999\r\nLoopLength=-1"),
          fuzz::Utf16File(std::u16string(200, u'9') + u"\r\nLoopStart=1"),
          fuzz::Utf16File(u"LoopStart=\xD800\r\n\r\n;\r\nLoopLength=+4294967295\r\n\r\n")};
}

}  // namespace

ZELK_FUZZ_READER(loops, Run, "data/ogg/*.sli", EdgeInputs)
