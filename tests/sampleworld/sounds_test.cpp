// Sounds: every line of the sound list opens as stereo 44.1 kHz Ogg Vorbis,
// effects are short, and every track's loop lies inside it.
#include <gtest/gtest.h>

#include "world_reader.h"

namespace swtest {
namespace {

// LoopStart and LoopLength from a loop file (UTF-16 with a byte-order mark).
bool ReadLoop(const Bytes& b, long& start, long& length) {
  if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xFE) return false;
  std::vector<std::u16string> lines = NameLines(b);
  if (lines.size() != 2) return false;
  std::string s = Ascii(lines[0]), l = Ascii(lines[1]);
  if (s.rfind("LoopStart=", 0) != 0 || l.rfind("LoopLength=", 0) != 0) return false;
  start = std::stol(s.substr(10));
  length = std::stol(l.substr(11));
  return true;
}

TEST(SampleWorldSounds, EveryLineOpensWithItsFormat) {
  const World& w = World::Get();
  bool ok = false;
  std::vector<std::u16string> lines = FixedLines(w.Read("ogg\\ogg_0000.txt"), ok);
  ASSERT_GE(lines.size(), 96u);
  for (int i = 0; i < 96; ++i) {
    std::string name = Ascii(lines[i]);
    OggInfo info;
    ASSERT_TRUE(ReadOgg(w.Data(name), info)) << "line " << i << ": " << name;
    EXPECT_EQ(info.channels, 2) << name;
    EXPECT_EQ(info.rate, 44100) << name;
    EXPECT_GT(info.frames, 0) << name;
    if (i >= 64) {
      EXPECT_LE(info.frames, 132300) << "effect " << i - 64 << " is at most three seconds";
    }
  }
}

TEST(SampleWorldSounds, EveryTrackHasALoopInsideIt) {
  const World& w = World::Get();
  bool ok = false;
  std::vector<std::u16string> lines = FixedLines(w.Read("ogg\\ogg_0000.txt"), ok);
  ASSERT_GE(lines.size(), 64u);
  for (int t = 0; t < 64; ++t) {
    std::string name = Ascii(lines[t]);
    OggInfo info;
    ASSERT_TRUE(ReadOgg(w.Data(name), info)) << name;
    long start = -1, length = -1;
    ASSERT_TRUE(ReadLoop(w.Read(name + ".sli"), start, length)) << name << ".sli";
    EXPECT_GE(start, 0) << name;
    EXPECT_GT(length, 0) << name;
    EXPECT_LE(start + length, info.frames) << name;
  }
}

TEST(SampleWorldSounds, UsedTunesAndEffectsAreTheirOwn) {
  // The tracks the maps and battles play and the effects the game plays are
  // real sounds, not the shared filler.
  bool ok = false;
  std::vector<std::u16string> lines = FixedLines(World::Get().Read("ogg\\ogg_0000.txt"), ok);
  ASSERT_GE(lines.size(), 96u);
  std::set<std::string> tunes, effects;
  for (int t : {3, 4, 5, 6, 11}) tunes.insert(Ascii(lines[t]));
  EXPECT_EQ(tunes.size(), 5u);
  EXPECT_EQ(tunes.count(Ascii(lines[0])), 0u) << "track 0 is silence";
  for (int e : {0, 1, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16}) effects.insert(Ascii(lines[64 + e]));
  EXPECT_EQ(effects.size(), 13u);
}

}  // namespace
}  // namespace swtest
