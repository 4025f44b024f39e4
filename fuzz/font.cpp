// The data folder's font file: made the game's face as the start-up does,
// then a few characters of every range of the glyph list drawn as the glyph
// pages (on a face of their own, as the page bands are), the ASCII sheets
// and the talk window's characters draw them, mono or smooth, and one
// character's bitmap converted into texels.
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/CFontDX.h"
#include "engine/System.h"
#include "fuzz/reader_harness.h"
#include "platform/font_raster.h"
#include "world/Game.h"
#include "world/data_load.h"

namespace {

// The first and last unit of each run of consecutive units in the glyph list.
std::vector<char16_t> RangeEnds() {
  static char16_t list[kGlyphListUnits];
  const int32_t n = BuildGlyphList(list);
  std::vector<char16_t> ends;
  for (int32_t i = 0; i < n; ++i) {
    if (i == 0 || list[i] != list[i - 1] + 1) ends.push_back(list[i]);
    if (i == n - 1 || list[i + 1] != list[i] + 1) ends.push_back(list[i]);
  }
  return ends;
}

void Run(const uint8_t* data, size_t size) {
  static const std::vector<char16_t> ends = RangeEnds();
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("data/VLGothic/VL-Gothic-Regular.ttf", data, size);
  AddGameFont(path);
  const uint64_t h = fuzz::InputHash(data, size);
  const bool smooth = h & 1;

  // A talk-window character's bitmap (bottom-up, as the game's are).
  TextDib dib;
  dib.Width = dib.Height = 128;
  dib.Pixels.assign(128 * 128, 0);
  plat::TextSurface surface{dib.Pixels.data() + 127 * 128, -128, 128, 128};
  {
    plat::FontFace band_face;
    plat::TextFont glyph_page(band_face, 26, 9, smooth);
    plat::TextFont ascii(26, 9, smooth);
    plat::TextFont talk(28, 11, smooth);
    int x = 0;
    for (size_t k = 0; k < ends.size(); k += 2) {
      // Each range's ends and one unit between them.
      const char16_t between = static_cast<char16_t>(ends[k] + (h >> 8) % (ends[k + 1] - ends[k] + 1u));
      for (const char16_t unit : {ends[k], between, ends[k + 1]}) {
        glyph_page.DrawUnit(surface, unit, x % 100, 0, {0xFF, 0xFF, 0xFF});
        ascii.DrawUnit(surface, unit, x % 100 - 1, 40, {0x05, 0x05, 0xFF});
        talk.DrawUnit(surface, unit, x % 100, 80, {0xFF, 0xFF, 0xFF});
        x += 25;
      }
    }
  }
  std::vector<uint16_t> texels;
  ConvertTextDib(dib, dib.Width, dib.Height, texels);
  RemoveGameFont();
  (void)game;
}

// ---- A small TrueType font of two glyphs, mapped at the ends of each range ----

struct Writer {
  fuzz::Bytes b;
  void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) { U8(v >> 8), U8(v); }
  void U32(uint32_t v) { U16(v >> 16), U16(v); }
};

fuzz::Bytes SmallFont() {
  const std::vector<char16_t> ends = RangeEnds();
  struct Table {
    const char* tag;
    fuzz::Bytes bytes;
  };
  std::vector<Table> tables;
  Writer w;
  // cmap: format 4, each range's first two units to glyphs 1 and 2, its last to glyph 1.
  {
    std::vector<std::pair<uint16_t, uint16_t>> segments;  // first, last of each mapped run
    for (size_t k = 0; k < ends.size(); k += 2) {
      segments.push_back({ends[k], static_cast<uint16_t>(ends[k] + 1)});
      if (ends[k + 1] > ends[k] + 1) segments.push_back({ends[k + 1], ends[k + 1]});
    }
    segments.push_back({0xFFFF, 0xFFFF});
    const uint32_t count = static_cast<uint32_t>(segments.size());
    Writer s;
    s.U16(4), s.U16(16 + 8 * count), s.U16(0), s.U16(2 * count);
    s.U16(2), s.U16(0), s.U16(2 * count - 2);
    for (auto& g : segments) s.U16(g.second);
    s.U16(0);
    for (auto& g : segments) s.U16(g.first);
    for (auto& g : segments) s.U16(g.first == 0xFFFF ? 1 : static_cast<uint16_t>(1 - g.first));  // glyph = unit + delta
    for (size_t i = 0; i < segments.size(); ++i) s.U16(0);
    Writer c;
    c.U16(0), c.U16(1), c.U16(3), c.U16(1), c.U32(12);
    c.b.insert(c.b.end(), s.b.begin(), s.b.end());
    tables.push_back({"cmap", c.b});
  }
  // glyf and loca: an empty glyph, a square and a triangle.
  Writer glyf;
  std::vector<uint32_t> offsets = {0, 0};
  auto outline = [&glyf](std::vector<std::pair<int, int>> points) {
    glyf.U16(1), glyf.U16(50), glyf.U16(0), glyf.U16(550), glyf.U16(700);
    glyf.U16(static_cast<uint32_t>(points.size() - 1)), glyf.U16(0);
    for (size_t i = 0; i < points.size(); ++i) glyf.U8(1);  // on the curve, 16-bit deltas
    int x = 0, y = 0;
    for (auto& p : points) glyf.U16(static_cast<uint16_t>(p.first - x)), x = p.first;
    for (auto& p : points) glyf.U16(static_cast<uint16_t>(p.second - y)), y = p.second;
    while (glyf.b.size() % 4) glyf.U8(0);
  };
  outline({{50, 0}, {50, 700}, {550, 700}, {550, 0}});
  offsets.push_back(static_cast<uint32_t>(glyf.b.size()));
  outline({{50, 0}, {300, 700}, {550, 0}});
  offsets.push_back(static_cast<uint32_t>(glyf.b.size()));
  Writer loca;
  for (uint32_t o : offsets) loca.U16(o / 2);
  tables.push_back({"glyf", glyf.b});
  Writer head;
  head.U32(0x00010000), head.U32(0x00010000), head.U32(0), head.U32(0x5F0F3CF5), head.U16(3), head.U16(1000);
  for (int i = 0; i < 4; ++i) head.U32(0);  // created, modified
  head.U16(50), head.U16(0), head.U16(550), head.U16(700), head.U16(0), head.U16(8), head.U16(2), head.U16(0),
      head.U16(0);
  tables.push_back({"head", head.b});
  Writer hhea;
  hhea.U32(0x00010000), hhea.U16(800), hhea.U16(static_cast<uint16_t>(-200)), hhea.U16(0), hhea.U16(600);
  hhea.U16(50), hhea.U16(50), hhea.U16(550), hhea.U16(1), hhea.U16(0), hhea.U16(0);
  for (int i = 0; i < 5; ++i) hhea.U16(0);
  hhea.U16(3);
  tables.push_back({"hhea", hhea.b});
  Writer hmtx;
  for (int i = 0; i < 3; ++i) hmtx.U16(600), hmtx.U16(50);
  tables.push_back({"hmtx", hmtx.b});
  tables.push_back({"loca", loca.b});
  Writer maxp;
  maxp.U32(0x00010000), maxp.U16(3), maxp.U16(4), maxp.U16(1), maxp.U16(0), maxp.U16(0), maxp.U16(2);
  for (int i = 0; i < 8; ++i) maxp.U16(0);
  tables.push_back({"maxp", maxp.b});
  Writer name;
  name.U16(0), name.U16(0), name.U16(6);
  tables.push_back({"name", name.b});
  Writer post;
  post.U32(0x00030000);
  for (int i = 0; i < 7; ++i) post.U32(0);
  tables.push_back({"post", post.b});

  Writer font;
  const uint32_t count = static_cast<uint32_t>(tables.size());
  font.U32(0x00010000), font.U16(count), font.U16(128), font.U16(3), font.U16(count * 16 - 128);
  uint32_t offset = 12 + 16 * count;
  for (Table& t : tables) {
    while (t.bytes.size() % 4) t.bytes.push_back(0);
    uint32_t sum = 0;
    for (size_t i = 0; i < t.bytes.size(); i += 4)
      sum += static_cast<uint32_t>(t.bytes[i] << 24 | t.bytes[i + 1] << 16 | t.bytes[i + 2] << 8 | t.bytes[i + 3]);
    for (int i = 0; i < 4; ++i) font.U8(static_cast<uint8_t>(t.tag[i]));
    font.U32(sum), font.U32(offset), font.U32(static_cast<uint32_t>(t.bytes.size()));
    offset += static_cast<uint32_t>(t.bytes.size());
  }
  for (const Table& t : tables) font.b.insert(font.b.end(), t.bytes.begin(), t.bytes.end());
  return font.b;
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  const fuzz::Bytes small = SmallFont();
  return {{}, {0}, fuzz::Bytes(small.begin(), small.begin() + 12), small};
}

}  // namespace

ZELK_FUZZ_READER(font, Run, "data/VLGothic/*.ttf", EdgeInputs)
