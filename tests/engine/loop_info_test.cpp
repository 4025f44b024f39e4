// The loop-point files of the music tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CLoadSnd.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "tests/support/test_support.h"

using testing_support::TempDir;

namespace {

// The vector is built byte for byte from the string, with no terminator added, so a text without a
// last line feed really ends at its last character.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(LoopInfoFile, ReadsTheLayoutLineByLine) {
  // 13 characters and 80 blanks make 93 units before the line feed. A read of 79 units takes the
  // number and leaves 14 blanks with the line feed, which then count as the line after the value.
  const std::string long_line = "LoopStart=100" + std::string(80, ' ') + "\n";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t loop_start;
    uint32_t loop_length;
  } cases[] = {
      {"comments before both values",
       Bytes(";loop points\n;in frames\nLoopStart=44100\nskipped\n;note\nLoopLength=88200\nend\n"),
       44100, 88200},
      {"the two-line file", Bytes("LoopStart=1000\nLoopLength=5000\n"), 1000, 5000},
      {"the two-line file without a last line feed", Bytes("LoopStart=1000\nLoopLength=5000"), 1000, 5000},
      {"only comment lines", Bytes(";one\n;two\n;three\n"), 0, 0},
      {"an empty file", {}, 0, 0},
      {"a value line that does not match", Bytes("LoopBegin=7\nx\nLoopLength=9\n"), 0, 9},
      {"a value without digits", Bytes("LoopStart=abc\nx\nLoopLength=\n"), 0, 0},
      {"the key's case matters", Bytes("loopstart=7\nx\nLoopLength=9\n"), 0, 9},
      {"blanks before the number", Bytes("LoopStart= \t12\nx\nLoopLength=  34\n"), 12, 34},
      {"too large a number", Bytes("LoopStart=99999999999\nx\nLoopLength=4294967295\n"), 0xFFFFFFFFu,
       0xFFFFFFFFu},
      // 79 units a line: the rest of the long line is the skipped one, and
      // "skipped" then stands where the length was expected.
      {"a line longer than 79 units", Bytes(long_line + "skipped\nLoopLength=200\n"), 100, 0},
      {"a UTF-16 file with CR LF",
       testing_support::Utf16File(u";コメント\r\nLoopStart=300\r\n\r\nLoopLength=400\r\n"), 300, 400},
      {"an 8-bit file with CR LF", Bytes(";c\r\nLoopStart=300\r\n-\r\nLoopLength=400\r\n"), 300, 400},
      {"a UTF-8 file with its byte-order mark", Bytes("\xEF\xBB\xBFLoopStart=5\nx\nLoopLength=6\n"), 5, 6},
      {"a UTF-16 file of an odd length", [] {
         // The extra byte makes half a UTF-16 unit at the end; both values before it must still
         // come out.
         std::vector<uint8_t> b = testing_support::Utf16File(u"LoopStart=8\nx\nLoopLength=9\n");
         b.push_back('Z');
         return b;
       }(),
       8, 9},
  };
  TempDir dir;
  System sys;
  CXa2 xa2;
  CLoadSnd load(&xa2, &sys);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("bgm.ogg.sli", c.bytes);
    // The preset value differs from every expected one, so a case that expects 0 passes only if
    // the reader itself writes the 0. It also keeps the result of the case before from being taken
    // for this one.
    sys.LoopStart[7] = sys.LoopLength[7] = 12345;
    ASSERT_TRUE(load.ReadLoopInfo(dir.folder() + u"bgm.ogg.sli", 7));
    EXPECT_EQ(sys.LoopStart[7], c.loop_start);
    EXPECT_EQ(sys.LoopLength[7], c.loop_length);
  }
}

TEST(LoopInfoFile, AMissingFileShowsItsNameAndFails) {
  TempDir dir;
  System sys;
  CXa2 xa2;
  testing_support::BoxRecorder boxes;
  // The path keeps its backslash, because the message has to show the name exactly as the caller
  // gave it.
  const std::u16string path = dir.folder() + u"ogg\\bgm_0001.ogg.sli";
  EXPECT_FALSE(CLoadSnd(&xa2, &sys).ReadLoopInfo(path, 1));
  // The count is checked before the entry is read, since indexing an empty list would be
  // undefined.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, path + u" ファイルが見つかりません");
  EXPECT_EQ(boxes.boxes[0].caption, u"Message");
  // This call comes after the box checks, so only its return value is tested, not whether it shows
  // a message.
  EXPECT_FALSE(CLoadSnd(&xa2, &sys).ReadLoopInfo(path, 64));  // no such track
}

}  // namespace
