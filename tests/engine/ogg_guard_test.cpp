// The sound-file check: its bit reader and code-tree test, the setup headers
// it refuses (each row also put to libvorbis itself), and a table of files
// made from the sample world's sounds, each refused or opened, looped and
// loaded as an effect.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ogg_guard.h"
#include "platform/files.h"
#include "platform/utf.h"
#include "tests/support/sound_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using ogg_guard::BitReader;

TEST(OggGuardBits, ReadsLeastSignificantBitFirstAndEndsForGood) {
  const uint8_t bytes[] = {0xB5, 0x6C};  // 1011 0101, 0110 1100
  BitReader bits(bytes, sizeof bytes);
  const struct {
    int bits;
    int64_t value;
  } reads[] = {{1, 1}, {3, 2}, {0, 0}, {4, 0xB}, {5, 0xC}, {4, -1}, {0, 0}, {1, -1}};
  for (const auto& r : reads) EXPECT_EQ(bits.Read(r.bits), r.value) << r.bits;
  BitReader whole(bytes, sizeof bytes);
  EXPECT_EQ(whole.Read(16), 0x6CB5);
  EXPECT_EQ(whole.ConsumedBytes(), 2u);
  EXPECT_EQ(whole.Read(1), -1);
}

TEST(OggGuardBits, CodeTreesMustBeWhole) {
  const struct {
    std::vector<uint8_t> lengths;
    bool whole;
  } rows[] = {
      {{}, true},                          // no codeword at all: nothing to build
      {{0, 0, 0}, true},                   // entries without codewords
      {{1, 1}, true},                      // 0 and 1
      {{1}, true},                         // the single codeword "0"
      {{2}, false},                        // a single longer one leaves words free
      {{1, 2}, false},                     // 11 is free
      {{1, 1, 1}, false},                  // one codeword too many
      {{2, 1, 2}, true},                   // any order: 00, 1, 01
      {{3, 3, 2, 1}, true},                // 000, 001, 01, 1
      {{0, 2, 0, 2, 2, 0, 2}, true},       // unused entries between
      {{1, 2, 3, 4, 5, 6, 7, 7}, true},    // a deep tree
      {{1, 2, 3, 4, 5, 6, 7, 8}, false},   // its last word free
      {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3}, false},  // one too many of 4 bits
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ogg_guard::WholeCodeTree(r.lengths.data(), r.lengths.size()), r.whole)
        << ::testing::PrintToString(r.lengths);
  }
  std::vector<uint8_t> deepest(32);
  for (size_t i = 0; i < 32; ++i) deepest[i] = static_cast<uint8_t>(i + 1);
  deepest.push_back(32);  // 1 .. 32 and a second 32: whole
  EXPECT_TRUE(ogg_guard::WholeCodeTree(deepest.data(), deepest.size()));
  deepest.pop_back();
  EXPECT_FALSE(ogg_guard::WholeCodeTree(deepest.data(), deepest.size()));
}

// ---- Setup headers written bit by bit ----

struct BitWriter {
  Bytes bytes;
  size_t bit = 0;
  void Put(uint64_t value, int bits) {
    for (int i = 0; i < bits; ++i, ++bit) {
      if (bit / 8 >= bytes.size()) bytes.push_back(0);
      if ((value >> i) & 1) bytes[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    }
  }
  void Name() {
    for (char c : std::string("vorbis")) Put(static_cast<uint8_t>(c), 8);
  }
};

struct Book {
  int dim;
  std::vector<int> lengths;  // 0: unused
  int map;                   // 0 none, 1 lattice, 2 a value per entry and dimension
};

// A setup of book 0 (the residue's class book: a single entry of dimension 1)
// and `stage`, one floor 1 without posts, one residue of `residue_type`
// whose one class is coded with `stage`, one mapping and one mode.
Bytes SetupHeader(const Book& stage, int residue_type, bool framing = true) {
  BitWriter w;
  w.Put(5, 8);
  w.Name();
  w.Put(1, 8);  // two books
  for (const Book& b : {Book{1, {1}, 0}, stage}) {
    w.Put(0x564342, 24);
    w.Put(static_cast<uint64_t>(b.dim), 16);
    w.Put(b.lengths.size(), 24);
    w.Put(0, 1);  // unordered
    w.Put(1, 1);  // sparse
    for (int length : b.lengths) {
      w.Put(length != 0, 1);
      if (length) w.Put(static_cast<uint64_t>(length - 1), 5);
    }
    w.Put(static_cast<uint64_t>(b.map), 4);
    if (b.map) {
      w.Put(0, 32), w.Put(0, 32), w.Put(0, 4), w.Put(0, 1);  // values of one bit
      size_t values = b.lengths.size() * static_cast<size_t>(b.dim);
      if (b.map == 1) values = b.dim ? 1 : 0;  // 1 value per dimension fits any entry count
      w.Put(0, static_cast<int>(values));
    }
  }
  w.Put(0, 6), w.Put(0, 16);                                 // one time, unused
  w.Put(0, 6), w.Put(1, 16), w.Put(0, 5), w.Put(0, 2), w.Put(8, 4);  // floor 1, no posts
  w.Put(0, 6), w.Put(static_cast<uint64_t>(residue_type), 16);
  w.Put(0, 24), w.Put(64, 24), w.Put(15, 24), w.Put(0, 6), w.Put(0, 8);  // 0..64 in 16s, class book 0
  w.Put(1, 3), w.Put(0, 1), w.Put(1, 8);                        // the class's first stage: book 1
  w.Put(0, 6), w.Put(0, 16), w.Put(0, 1), w.Put(0, 1), w.Put(0, 2);  // one mapping, one submap
  w.Put(0, 8), w.Put(0, 8), w.Put(0, 8);
  w.Put(0, 6), w.Put(0, 1), w.Put(0, 16), w.Put(0, 16), w.Put(0, 8);  // one mode
  w.Put(framing, 1);
  return w.bytes;
}

// Stereo at 44,100 Hz, blocks of 256 and 2048 samples.
Bytes IdHeader() {
  BitWriter w;
  w.Put(1, 8);
  w.Name();
  w.Put(0, 32), w.Put(2, 8), w.Put(44100, 32), w.Put(0, 32), w.Put(0, 32), w.Put(0, 32);
  w.Put(8, 4), w.Put(11, 4), w.Put(1, 1);
  return w.bytes;
}

Bytes CommentHeader() {
  BitWriter w;
  w.Put(3, 8);
  w.Name();
  w.Put(0, 32), w.Put(0, 32), w.Put(1, 1);
  return w.bytes;
}

struct Library {
  bool accepts = false;  // the three headers
  bool sets_up = false;  // a decoder from them
};

// What libvorbis makes of the headers: `set_up` tries a decoder, and then
// decodes `packets` audio packets of all ones.
Library AskLibvorbis(const Bytes& setup, bool set_up, int packets = 0) {
  Library verdict;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  Bytes headers[3] = {IdHeader(), CommentHeader(), setup};
  verdict.accepts = true;
  for (int i = 0; i < 3; ++i) {
    ogg_packet p{};
    p.packet = headers[i].data();
    p.bytes = static_cast<long>(headers[i].size());
    p.b_o_s = i == 0;
    if (vorbis_synthesis_headerin(&info, &comment, &p) != 0) verdict.accepts = false;
  }
  vorbis_dsp_state dsp;
  if (verdict.accepts && set_up && vorbis_synthesis_init(&dsp, &info) == 0) {
    verdict.sets_up = true;
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    Bytes audio(64, 0xFF);
    audio[0] = 0xFE;  // an audio packet
    for (int i = 0; i < packets; ++i) {
      ogg_packet p{};
      p.packet = audio.data();
      p.bytes = static_cast<long>(audio.size());
      p.packetno = 3 + i;
      if (vorbis_synthesis(&block, &p) == 0) vorbis_synthesis_blockin(&dsp, &block);
    }
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return verdict;
}

TEST(OggGuardSetup, RefusesWhatLibvorbisAcceptsButFaultsOn) {
  const struct {
    const char* what;
    Bytes setup;
    OggHazard hazard;
    bool library_sets_up;
  } rows[] = {
      {"whole books", SetupHeader({2, {1, 2, 2}, 1}, 2), OggHazard::kNone, true},
      {"a sparse book", SetupHeader({2, {0, 1, 0, 1}, 2}, 1), OggHazard::kNone, true},
      {"a single codeword", SetupHeader({2, {1}, 2}, 0), OggHazard::kNone, true},
      {"a free codeword", SetupHeader({2, {1, 2}, 1}, 2), OggHazard::kUnbuildableCodebook, false},
      {"a codeword too many", SetupHeader({2, {1, 1, 2}, 1}, 2), OggHazard::kUnbuildableCodebook, false},
      {"a single codeword of 2 bits", SetupHeader({2, {2}, 2}, 2), OggHazard::kUnbuildableCodebook, false},
      {"a stage book of no dimension, residue 2", SetupHeader({0, {1, 1}, 2}, 2), OggHazard::kNone, true},
      {"a stage book of no dimension, residue 0", SetupHeader({0, {1, 1}, 2}, 0), OggHazard::kZeroDimensionCodebook,
       true},
      {"a damaged book in a header libvorbis refuses", SetupHeader({2, {1, 2}, 1}, 2, false), OggHazard::kNone, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(ogg_guard::SetupHazard(r.setup.data(), r.setup.size(), 2), r.hazard);
    const Library library = AskLibvorbis(r.setup, true);
    EXPECT_EQ(library.accepts, std::string(r.what).find("refuses") == std::string::npos);
    EXPECT_EQ(library.sets_up, r.library_sets_up);
  }

  // A lattice book of no dimension: libvorbis takes the header, and setting
  // up its decoder would never end (so it is not asked to here).
  const Bytes lattice = SetupHeader({0, {1, 1}, 1}, 2);
  EXPECT_EQ(ogg_guard::SetupHazard(lattice.data(), lattice.size(), 2), OggHazard::kZeroDimensionCodebook);
  EXPECT_TRUE(AskLibvorbis(lattice, false).accepts);
}

TEST(OggGuardSetup, TheRefusedBooksReallyFaultTheDecoder) {
  const auto faults = [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; };
  // The first decode of residue 0 divides by the stage book's dimension.
  const Bytes zero_dimension = SetupHeader({0, {1, 1}, 2}, 0);
  EXPECT_EXIT((AskLibvorbis(zero_dimension, true, 4), std::exit(0)), faults, "");
  // Residue 2 reads the same book without dividing.
  EXPECT_TRUE(AskLibvorbis(SetupHeader({0, {1, 1}, 2}, 2), true, 4).sets_up);
}

// ---- Files made from the sample world's sounds ----

fs::path SampleSound(const char* name) { return fs::path(std::getenv("ZELK_PROGRAM_DIR")) / "data" / "ogg" / name; }
fs::path Regression(const char* name) {
  return fs::path(std::getenv("ZELK_SOURCE_DIR")) / "fuzz" / "regressions" / "tracks" / name;
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An Ogg file as its pages, with the bytes between them as pieces of their own.
std::vector<Bytes> Pages(const Bytes& file) {
  std::vector<Bytes> pieces;
  const std::string capture = "OggS";
  size_t at = 0;
  while (at < file.size()) {
    size_t end = file.size();
    if (file.size() - at >= 27 && std::equal(capture.begin(), capture.end(), file.begin() + static_cast<long>(at))) {
      end = at + 27 + file[at + 26];
      for (size_t k = at + 27; k < at + 27 + file[at + 26] && k < file.size(); ++k) end += file[k];
      end = std::min(end, file.size());
    } else {
      const auto next = std::search(file.begin() + static_cast<long>(at) + 1, file.end(), capture.begin(), capture.end());
      end = static_cast<size_t>(next - file.begin());
    }
    pieces.emplace_back(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(end));
    at = end;
  }
  return pieces;
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void Put32(Bytes& page, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) page[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes& Sealed(Bytes& page) {
  Put32(page, 22, ogg_guard::PageChecksum(page.data(), page.size()));
  return page;
}

Bytes Join(const std::vector<Bytes>& pages) {
  Bytes out;
  for (const Bytes& p : pages) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The track with its comment and setup headers spread over pages of at
// most four segments each, and its audio pages numbered on after them.
Bytes HeadersSpread(const Bytes& track) {
  std::vector<Bytes> pages = Pages(track);
  const Bytes& second = pages[1];  // the comment and setup headers, whole
  std::vector<uint8_t> lacing(second.begin() + 27, second.begin() + 27 + second[26]);
  std::vector<Bytes> out = {pages[0]};
  size_t body = 27 + second[26];
  uint32_t sequence = 1;
  bool continued = false;
  for (size_t k = 0; k < lacing.size(); k += 4) {
    const size_t n = std::min<size_t>(4, lacing.size() - k);
    Bytes page(second.begin(), second.begin() + 27);
    page[5] = continued ? 1 : 0;
    const bool ends = lacing[k + n - 1] < 255;
    for (int i = 6; i < 14; ++i) page[i] = ends ? 0 : 0xFF;  // no granule where no packet ends
    Put32(page, 18, sequence++);
    page[26] = static_cast<uint8_t>(n);
    size_t bytes = 0;
    for (size_t i = 0; i < n; ++i) page.push_back(lacing[k + i]), bytes += lacing[k + i];
    page.insert(page.end(), second.begin() + static_cast<long>(body), second.begin() + static_cast<long>(body + bytes));
    body += bytes;
    continued = !ends;
    out.push_back(Sealed(page));
  }
  for (size_t i = 2; i < pages.size(); ++i) {
    Put32(pages[i], 18, sequence++);
    out.push_back(Sealed(pages[i]));
  }
  return Join(out);
}

struct FileRow {
  const char* what;
  Bytes bytes;
  OggHazard hazard;  // kNone: it plays
};

std::vector<FileRow> FileRows() {
  const Bytes track = ReadFile(SampleSound("bgm_006.ogg"));  // the start town's
  const Bytes other = ReadFile(SampleSound("bgm_003.ogg"));
  const std::vector<Bytes> pages = Pages(track);
  const size_t middle = pages.size() / 2;
  auto with_pages = [&](auto change) {
    std::vector<Bytes> p = pages;
    change(p);
    return Join(p);
  };
  auto every_page = [&](auto change) {
    return with_pages([&](std::vector<Bytes>& p) {
      for (Bytes& page : p) Sealed(change(page));
    });
  };
  return {
      {"one setup byte changed (residue-divide.ogg)", ReadFile(Regression("residue-divide.ogg")),
       OggHazard::kUnbuildableCodebook},
      {"pages of another stream among the audio (mixed-streams.ogg)", ReadFile(Regression("mixed-streams.ogg")),
       OggHazard::kStrayPage},
      {"mixed-streams.ogg with the other stream begun in the link",
       [] {
         std::vector<Bytes> p = Pages(ReadFile(Regression("mixed-streams.ogg")));
         Bytes begins = p[0];  // a beginning page of the other stream, its packet no Vorbis header
         Put32(begins, 14, 0x5A4B0013);
         begins[29] = 'X';
         p.insert(p.begin() + 1, Sealed(begins));
         return Join(p);
       }(),
       OggHazard::kStrayPage},
      {"mixed-streams.ogg with the other stream's pages its own, without granule positions",
       [] {
         std::vector<Bytes> p = Pages(ReadFile(Regression("mixed-streams.ogg")));
         for (Bytes& page : p) {
           if (page.size() < 27 || Le32(page.data() + 14) != 0x5A4B0013) continue;
           Put32(page, 14, Le32(p[0].data() + 14));
           for (int i = 6; i < 14; ++i) page[i] = 0xFF;
           Sealed(page);
         }
         return Join(p);
       }(),
       OggHazard::kStrayPage},
      {"a 128-byte tag after the last page (trailing_id3v1.ogg)", ReadFile(Regression("trailing_id3v1.ogg")),
       OggHazard::kNone},
      {"a tag before the first page (leading_id3v2.ogg)", ReadFile(Regression("leading_id3v2.ogg")),
       OggHazard::kNone},
      {"a zero byte after the last page (trailing_1zero.ogg)", ReadFile(Regression("trailing_1zero.ogg")),
       OggHazard::kNone},
      {"the sample world's track as it is", track, OggHazard::kNone},
      {"two tracks chained", Concat(track, other), OggHazard::kNone},
      {"the track twice", Concat(track, track), OggHazard::kNone},
      {"serial number 0x12345678", every_page([](Bytes& p) -> Bytes& {
         Put32(p, 14, 0x12345678);
         return p;
       }),
       OggHazard::kNone},
      {"serial number 0", every_page([](Bytes& p) -> Bytes& {
         Put32(p, 14, 0);
         return p;
       }),
       OggHazard::kNone},
      {"first sequence number 1000", every_page([](Bytes& p) -> Bytes& {
         Put32(p, 18, 1000 + (p[18] | p[19] << 8 | p[20] << 16 | static_cast<uint32_t>(p[21]) << 24));
         return p;
       }),
       OggHazard::kNone},
      {"headers over several pages", HeadersSpread(track), OggHazard::kNone},
      {"a page with a bad checksum in the middle",
       with_pages([&](std::vector<Bytes>& p) { p[middle].back() ^= 0x55; }), OggHazard::kNone},
      {"its first audio page damaged",
       with_pages([&](std::vector<Bytes>& p) { p[2].back() ^= 0x55; }), OggHazard::kNone},
      {"64 KB of other bytes among the audio pages",
       with_pages([&](std::vector<Bytes>& p) { p.insert(p.begin() + 3, Bytes(65536, 'x')); }),
       OggHazard::kPagelessStretch},
      {"a page left out", with_pages([&](std::vector<Bytes>& p) { p.erase(p.begin() + static_cast<long>(middle)); }),
       OggHazard::kNone},
      {"a page repeated",
       with_pages([&](std::vector<Bytes>& p) { p.insert(p.begin() + static_cast<long>(middle), p[middle]); }),
       OggHazard::kNone},
      {"cut inside its last page", Bytes(track.begin(), track.end() - static_cast<long>(pages.back().size() / 2)),
       OggHazard::kNone},
      {"a page of another stream among the audio",
       with_pages([&](std::vector<Bytes>& p) {
         Bytes stranger = p[middle];
         Put32(stranger, 14, 0x0BADCAFE);
         p.insert(p.begin() + static_cast<long>(middle), Sealed(stranger));
       }),
       OggHazard::kStrayPage},
      {"a beginning page of another stream, no link's start, among the audio",
       with_pages([&](std::vector<Bytes>& p) {
         Bytes stranger = p[middle];
         Put32(stranger, 14, 0x0BADCAFE);
         stranger[5] |= 2;
         p.insert(p.begin() + static_cast<long>(middle), Sealed(stranger));
       }),
       OggHazard::kStrayPage},
      {"an audio page without a granule position",
       with_pages([&](std::vector<Bytes>& p) {
         for (int i = 6; i < 14; ++i) p[middle][i] = 0xFF;
         Sealed(p[middle]);
       }),
       OggHazard::kStrayPage},
  };
}

using OggGuardFiles = sound_test::SoundOn;

TEST_F(OggGuardFiles, EachFileIsRefusedOrPlaysAndLoops) {
  constexpr int32_t kTrack = 9, kBuffer = 32768;
  constexpr uint32_t kLoopStart = 8000, kLoopLength = 20000;
  const std::vector<FileRow> rows = FileRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const FileRow& r = rows[i];
    SCOPED_TRACE(r.what);
    ASSERT_FALSE(r.bytes.empty());
    EXPECT_EQ(FindOggHazard(r.bytes.data(), r.bytes.size()), r.hazard);
    const std::string name = "row" + std::to_string(i) + ".ogg";
    dir.Write(name, r.bytes);
    const std::u16string path = dir.folder() + plat::ToUtf16(name);
    COggVStm stream(&sys);

    testing::internal::CaptureStderr();
    const bool opened = stream.OpenTrack(path, kTrack);
    const bool loaded = xa2.LoadOggSe(path, 3);
    const std::string err = testing::internal::GetCapturedStderr();
    if (r.hazard != OggHazard::kNone) {
      EXPECT_FALSE(opened);
      EXPECT_FALSE(loaded);
      const std::string line = (dir.path() / name).string() + ": Input does not appear to be an Ogg bitstream. (" +
                               OggHazardText(r.hazard) + ")\n";
      EXPECT_EQ(err, line + line);
      EXPECT_EQ(OggSlots[kTrack].open, 0);
      continue;
    }
    ASSERT_TRUE(opened) << err;
    EXPECT_TRUE(loaded) << err;

    // The first pass runs to the loop end, then each pass from the loop start.
    sys.LoopStart[kTrack] = kLoopStart;
    sys.LoopLength[kTrack] = kLoopLength;
    stream.RewindTrack(kTrack);
    const Bytes ref = sound_test::DecodeOgg(path);
    Bytes out(6 * kBuffer);
    for (int k = 0; k < 6; ++k) stream.ReadLooped(kBuffer, kTrack, out.data() + k * kBuffer);
    const size_t loop_end = (kLoopStart + kLoopLength) * 4;
    const size_t j1 = sound_test::FindJump(out, loop_end, ref, kLoopStart * 4);
    ASSERT_LT(j1, loop_end + 8192);
    EXPECT_EQ(sound_test::Slice(out, 0, j1), sound_test::Slice(ref, 0, j1));
    const size_t j2 = sound_test::FindJump(out, j1 + kLoopLength * 4, ref, kLoopStart * 4);
    ASSERT_LT(j2, j1 + kLoopLength * 4 + 8192);
    EXPECT_EQ(sound_test::Slice(out, j1, j2 - j1), sound_test::Slice(ref, kLoopStart * 4, j2 - j1));

    // Looped at its end instead, the reads run through every page, damaged
    // ones too, and round again.
    sys.LoopLength[kTrack] = 0;
    stream.RewindTrack(kTrack);
    Bytes buffer(kBuffer);
    const int64_t stream_bytes = ov_pcm_total(&OggSlots[kTrack].decoder, -1) * 4;
    for (int64_t read = 0; read < 2 * stream_bytes + 8 * kBuffer; read += kBuffer)
      stream.ReadLooped(kBuffer, kTrack, buffer.data());
    EXPECT_EQ(OggSlots[kTrack].adjustment, int64_t{kLoopStart} * 4);
    stream.CloseTrack(kTrack);
  }
}

// vorbisfile aims its page seek far past the end on a link that lasts no
// samples or whose granule positions span the 64-bit range. On a file system
// that takes any offset (tmpfs) it then steps back 64 KB at a time for
// practically ever, so the files go there when it is at hand.
TEST_F(OggGuardFiles, SeeksVorbisfileAimsPastTheEndFailAtOnce) {
  constexpr int32_t kTrack = 9, kBuffer = 32768;
  std::vector<Bytes> pages = Pages(ReadFile(SampleSound("bgm_006.ogg")));
  for (size_t i = 2; i < pages.size(); ++i) {
    for (int k = 6; k < 14; ++k) pages[i][k] = 0;
    Sealed(pages[i]);
  }
  const struct {
    const char* what;
    Bytes bytes;
  } rows[] = {
      {"every granule position 0", Join(pages)},
      {"no-samples-seek.ogg", ReadFile(Regression("no-samples-seek.ogg"))},
      {"granule-span-seek.ogg", ReadFile(Regression("granule-span-seek.ogg"))},
  };
  std::error_code ec;
  const fs::path folder = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : dir.path();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_GT(r.bytes.size(), 65536u);
    EXPECT_EQ(FindOggHazard(r.bytes.data(), r.bytes.size()), OggHazard::kNone);
    const fs::path file = folder / ("zelk-seek-" + std::to_string(getpid()) + ".ogg");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(r.bytes.data()),
                                                static_cast<std::streamsize>(r.bytes.size()));
    COggVStm stream(&sys);
    sys.LoopStart[kTrack] = 0;
    sys.LoopLength[kTrack] = 0;
    ASSERT_TRUE(stream.OpenTrack(plat::ToUtf16(file.string()), kTrack));
    EXPECT_EQ(ov_pcm_seek(&OggSlots[kTrack].decoder, 0), OV_EREAD);
    stream.RewindTrack(kTrack);
    Bytes buffer(kBuffer);
    for (int k = 0; k < 4; ++k) stream.ReadLooped(kBuffer, kTrack, buffer.data());
    stream.CloseTrack(kTrack);
    fs::remove(file, ec);
  }
}

TEST(OggFileAccess, SeeksStayInsideTheFile) {
  testing_support::TempDir dir;
  dir.Write("f", Bytes(100, 7));
  plat::FileHandle f = plat::OpenRead(dir.folder() + u"f");
  ASSERT_TRUE(f);
  const struct {
    int64_t offset;
    int whence;
    int64_t at;  // -1: refused
  } rows[] = {
      {0, SEEK_SET, 0},          {100, SEEK_SET, 100},       {101, SEEK_SET, -1},
      {-1, SEEK_SET, -1},        {0, SEEK_END, 100},         {1, SEEK_END, -1},
      {-100, SEEK_END, 0},       {-101, SEEK_END, -1},       {INT64_MAX, SEEK_END, -1},
      {INT64_MIN, SEEK_END, -1}, {INT64_MAX - 1000, SEEK_SET, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.offset << " from " << r.whence);
    ASSERT_EQ(std::fseek(f.get(), 40, SEEK_SET), 0);
    EXPECT_EQ(plat::SeekInsideFile(f.get(), r.offset, r.whence), r.at < 0 ? -1 : 0);
    EXPECT_EQ(std::ftell(f.get()), r.at < 0 ? 40 : r.at);
  }
  ASSERT_EQ(std::fseek(f.get(), 40, SEEK_SET), 0);
  EXPECT_EQ(plat::SeekInsideFile(f.get(), 60, SEEK_CUR), 0);
  EXPECT_EQ(plat::SeekInsideFile(f.get(), 1, SEEK_CUR), -1);
  EXPECT_EQ(plat::SeekInsideFile(f.get(), -100, SEEK_CUR), 0);
  EXPECT_EQ(std::ftell(f.get()), 0);
}

}  // namespace
