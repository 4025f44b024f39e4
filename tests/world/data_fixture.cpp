/*
 * Builds the binary and UTF-16 files that the start-up, map and sound loads read, and writes them
 * below "data/" in a test's temporary folder. Binary files start as zero-filled byte vectors that
 * are patched at fixed offsets; text files are gathered into one string and turned into bytes by
 * Utf16File. Many values are computed from the record index, so a test can work out the expected
 * value instead of storing it. The three writers share no state and can run in any order, but the
 * lists of WriteMap name "null0000.png", which WriteDataFolder creates.
 */
#include "tests/world/data_fixture.h"

#include <cstring>

#include "tests/support/sound_support.h"

namespace data_fixture {

using testing_support::TempDir;
using testing_support::Utf16File;

namespace {

// Stores the low byte first whatever the host order, so -3 becomes FD FF. Nothing checks the
// range: at + 1 must lie inside b, which callers ensure by sizing the vector before patching it.
void Put16(std::vector<uint8_t>& b, size_t at, int16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
// Copies the value in the host's own byte order, so it agrees with Put16 on a little-endian
// machine. Needs four bytes from at onwards.
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Decimal digits and the minus sign have the same code in char and char16_t, so widening each
// character is a full conversion.
std::u16string Num(int32_t n) {
  std::u16string s;
  const std::string d = std::to_string(n);
  for (char c : d) s.push_back(static_cast<char16_t>(c));
  return s;
}

std::vector<uint8_t> ListFile(const std::vector<std::u16string>& names) {
  std::u16string text;
  for (const std::u16string& n : names) text += ListLine(n);
  return Utf16File(text);
}

// Numbers lines from 0, so 303 lines of "Item" end with "Item302". The load test finds "Item0" at
// index 1 of its table but "Name0" at index 0, so the shift belongs to the reader and not to this
// file.
std::vector<uint8_t> NameFile(const std::u16string& stem, int32_t count) {
  std::vector<std::u16string> lines;
  for (int32_t i = 0; i < count; ++i) lines.push_back(stem + Num(i));
  return TextFile(lines);
}

}  // namespace

// The resize also cuts: a name over 16 units loses its end. "scn\obj905_0.dat" is exactly 16
// units, so a map number of four digits would already drop the final "t". Every line comes out 18
// units long.
std::u16string ListLine(const std::u16string& name) {
  std::u16string l = name;
  l.resize(16, u'\0');
  return l + u"\r\n";
}

std::vector<uint8_t> TextFile(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const std::u16string& l : lines) text += l + u"\r\n";
  return Utf16File(text);
}

// Nothing separates the blocks, so a reader can only find them by counting lines. Each block
// therefore needs the full number of lines, with empty strings for the unused ones.
std::vector<uint8_t> BlockFile(const std::vector<std::vector<std::u16string>>& blocks) {
  std::u16string text(2, u'\0');
  for (const auto& block : blocks) {
    for (const std::u16string& l : block) text += l + u"\r\n";
  }
  return Utf16File(text);
}

// The planes are sized from map, while the header takes its own width and height, so a test can
// write a header that disagrees with the data. Cell i of plane p sits at 20 + (p * cells + i) * 2:
// on a 6 x 4 map, cell 10 of plane 18 is at 20 + 442 * 2 = 904 of 932 bytes.
std::vector<uint8_t> MapFileBytes(const MapPlanes& map, int32_t header_width, int32_t header_height) {
  const size_t cells = static_cast<size_t>(map.width) * map.height;
  std::vector<uint8_t> b(20 + cells * 19 * 2, 0);
  Put32(b, 8, header_width);
  Put32(b, 12, header_height);
  // Both bounds matter: planes past the 19th and cells past the map's size would be written beyond
  // the vector or into the next plane.
  for (size_t p = 0; p < map.planes.size() && p < 19; ++p) {
    for (size_t i = 0; i < cells && i < map.planes[p].size(); ++i) {
      Put16(b, 20 + (p * cells + i) * 2, static_cast<int16_t>(map.planes[p][i]));
    }
  }
  return b;
}

int32_t FixtureItemAmount(int32_t item) { return item * 3 + 1; }

void WriteDataFolder(const TempDir& dir) {
  std::vector<uint8_t> items(64 + 304 * 256, 0);
  for (int32_t i = 0; i < 304; ++i) {
    const size_t r = 64 + static_cast<size_t>(i) * 256;
    // The sum is cut to one byte: item 7 holds 7 to 17, while item 303 has 303 + 1 = 304 at k = 1,
    // stored as 48.
    for (size_t k = 0; k < 11; ++k) items[r + k] = static_cast<uint8_t>(i + k);
    Put32(items, r + 16, FixtureItemAmount(i));
    Put32(items, r + 20, -i * 100);
    // Only odd items set this byte, the last of the 48 that begin at offset 32.
    items[r + 32 + 47] = static_cast<uint8_t>(i & 1);
  }
  dir.Write("data/sys/item0003.dat", items);
  std::vector<uint8_t> magic(64 + 121 * 256, 0);
  for (int32_t m = 0; m < 121; ++m) {
    // Values run from 200 to 254, so they fit a byte but would turn negative if read as signed.
    for (size_t k = 0; k < 6; ++k) magic[64 + m * 256 + k] = static_cast<uint8_t>(200 + k + m % 50);
  }
  dir.Write("data/sys/magi0001.dat", magic);

  std::vector<std::vector<std::u16string>> help;
  for (int32_t i = 0; i < 4; ++i) help.push_back({u"HLP" + Num(i), u"Help " + Num(i), u"", u"", u"", u""});
  dir.Write("data/sys/item0001.txt", BlockFile(help));
  dir.Write("data/sys/magi0001.txt", BlockFile(help));
  std::vector<std::vector<std::u16string>> talk;
  for (int32_t i = 0; i < 4; ++i) talk.push_back({u"TLK" + Num(i), u"Speaker", u"Talk " + Num(i), u"", u"", u""});
  dir.Write("data/scn/talk0000.txt", BlockFile(talk));

  // A real "null0000.png" (1 x 1, palette index 0): map lists and the leader
  // picture load it as an ordinary picture.
  dir.Write("data/null0000.png",
            {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
             0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0x28, 0xCB, 0x34, 0xBB, 0x00,
             0x00, 0x00, 0x03, 0x50, 0x4C, 0x54, 0x45, 0x00, 0x00, 0x00, 0xA7, 0x7A, 0x3D, 0xDA, 0x00, 0x00, 0x00,
             0x0A, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x48, 0xAF,
             0xA4, 0x71, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82});
  // The three picture lists hold 160 + 24 + 360 = 544 names together; the load test checks the
  // last one in slot 543.
  dir.Write("data/grp/grp_0003.txt", ListFile(std::vector<std::u16string>(160, u"null0000.png")));
  dir.Write("data/scn/scn000_1.txt", ListFile(std::vector<std::u16string>(24, u"null0000.png")));
  dir.Write("data/scn/scn000_2.txt", ListFile(std::vector<std::u16string>(360, u"null0000.png")));

  dir.Write("data/sys/item0000.txt", NameFile(u"Item", 303));
  dir.Write("data/sys/magi0000.txt", NameFile(u"Magic", 120));
  dir.Write("data/sys/mons0000.txt", NameFile(u"Mon", 351));
  dir.Write("data/sys/sys_0000.txt", NameFile(u"Text", 119));
  dir.Write("data/sys/name0003.txt", NameFile(u"Name", 48));

  std::vector<uint8_t> stat(48 * 256, 0);
  for (int32_t c = 0; c < 48; ++c) {
    // Sixteen 32-bit values fill the first 64 bytes of each record and the rest stays zero.
    // Character 7, for example, starts 3, 7, 3, 4, 12, 6, 22.
    const int32_t f[16] = {1 + c % 5, c, 3, 4, 5 + c, 6, 21 + c % 3, 0, 0, 0, 31, 11, 12, 13, 14, 15};
    for (int32_t k = 0; k < 16; ++k) Put32(stat, static_cast<size_t>(c) * 256 + 4 * k, f[k]);
  }
  dir.Write("data/sys/stat0002.dat", stat);
}

void WriteSoundFiles(const TempDir& dir) {
  dir.Write("data/ogg/ogg_0000.txt", ListFile(std::vector<std::u16string>(96, u"ogg\\tone.ogg")));
  dir.Write("data/ogg/tone.ogg", sound_test::EncodeOgg(sound_test::Tone(8820, 440.0)));
  // The loop points go in a companion file named after the Ogg file. The loop ends at 100 + 4000 =
  // 4100, below the 8820 passed to Tone.
  dir.Write("data/ogg/tone.ogg.sli", Utf16File(u"LoopStart=100\r\nLoopLength=4000\r\n"));
}

void WriteMap(const TempDir& dir, int32_t number) {
  const std::u16string n = Num(number);
  const std::string ns(n.begin(), n.end());
  std::vector<std::u16string> files = {u"scn\\map" + n + u".dat"};
  for (int32_t p = 0; p < 8; ++p) files.push_back(u"scn\\obj" + n + u"_" + Num(p) + u".dat");
  files.push_back(u"scn\\fm" + n + u".dat");
  dir.Write("data/scn/scn" + ns + "_0.txt", ListFile(files));
  dir.Write("data/scn/scn" + ns + "_1.txt", ListFile(std::vector<std::u16string>(24, u"null0000.png")));

  MapPlanes map;
  map.width = 6;
  map.height = 4;
  map.planes.assign(19, std::vector<uint16_t>(24, 0));
  // Each cell of plane 0 has its own value, so a swapped x and y shows up: (5, 3) is cell 3 * 6 +
  // 5 = 23 and holds 123.
  for (size_t i = 0; i < 24; ++i) map.planes[0][i] = static_cast<uint16_t>(100 + i);
  map.planes[17][0] = 1;
  // Object 1 starts at (4, 1) and again at (1, 2): the first in row order wins.
  map.planes[18][1 * 6 + 4] = 2;
  map.planes[18][2 * 6 + 1] = 2;
  map.planes[18][3 * 6 + 5] = 3;  // object 2 at (5, 3)
  map.planes[18][0] = 1;          // the player is never searched
  dir.Write("data/scn/map" + ns + ".dat", MapFileBytes(map, 6, 4));

  for (int32_t p = 0; p < 8; ++p) {
    std::vector<uint8_t> page(255 * 256, 0);
    for (int32_t j = 0; j < 255; ++j) {
      uint8_t* r = page.data() + j * 256;
      r[0] = static_cast<uint8_t>(j);
      r[1] = 1;
      // The loader's result is ten times this byte: the map test expects 30 from page 3 and 70
      // from page 7.
      r[2] = static_cast<uint8_t>(p);  // the facing differs per page
      r[5] = 1;
      r[8] = static_cast<uint8_t>(p + 1);
    }
    dir.Write("data/scn/obj" + ns + "_" + std::to_string(p) + ".dat", page);
  }

  std::vector<uint8_t> fm(200 * 256, 0);
  for (int32_t f = 0; f < 200; ++f) {
    const size_t r = static_cast<size_t>(f) * 256;
    // Each group starts 16 bytes after the one before and has two bytes per entry. The kind
    // repeats every 85 formations: formation 199 gets 1 + 29 = 30.
    Put16(fm, r + 0, static_cast<int16_t>(1 + f % 85));
    Put16(fm, r + 2, -3);    // a kind below the table: an empty slot
    Put16(fm, r + 4, 353);   // above it: empty too
    Put16(fm, r + 6, 352);   // the last kind stays
    Put16(fm, r + 16, 5);
    Put16(fm, r + 18, -10);  // a negative picture code gives a slot below 296
    Put16(fm, r + 32, 3);
    Put16(fm, r + 48, -2);
    Put16(fm, r + 64, 7);
    Put16(fm, r + 80, 1);
  }
  dir.Write("data/scn/fm" + ns + ".dat", fm);
}

}  // namespace data_fixture
