// Tables and texts: what the events, menus and battles look up exists.
#include <gtest/gtest.h>

#include "catalogue.h"
#include "world_reader.h"

namespace swtest {
namespace {

// Only these ranges have glyphs.
bool Drawable(char16_t c) {
  // Control codes below 0x20 fail, so a stray CR, LF or tab left inside a line is reported.
  // Surrogates (0xD800 to 0xDFFF) lie outside every range too, so a character that needs two units
  // fails twice.
  return (c >= 0x20 && c <= 0x7F) || (c >= 0x2160 && c <= 0x217F) || (c >= 0x25A0 && c <= 0x25FF) ||
         (c >= 0x3000 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

void ExpectDrawable(const std::u16string& s, const std::string& where) {
  for (char16_t c : s) EXPECT_TRUE(Drawable(c)) << where << ": unit " << int(c) << " has no glyph";
}

// Names are one line per entry, while the descriptions and talks are blocks of lines, indexed
// first by block and then by line.
struct Tables {
  Bytes items, magic, stats;
  std::vector<std::u16string> item_names, magic_names, monster_names, system_texts, hero_names;
  std::vector<std::vector<std::u16string>> item_text, magic_text, talks;
};

// The static is filled on the first call, and every later call returns the same tables, so
// references taken by the tests stay valid for the whole run.
const Tables& Load() {
  static const Tables t = [] {
    const World& w = World::Get();
    Tables t;
    t.items = w.Read("sys\\item0003.dat");
    t.magic = w.Read("sys\\magi0001.dat");
    t.stats = w.Read("sys\\stat0002.dat");
    t.item_names = NameLines(w.Read("sys\\item0000.txt"));
    t.magic_names = NameLines(w.Read("sys\\magi0000.txt"));
    t.monster_names = NameLines(w.Read("sys\\mons0000.txt"));
    t.system_texts = NameLines(w.Read("sys\\sys_0000.txt"));
    t.hero_names = NameLines(w.Read("sys\\name0003.txt"));
    t.item_text = Blocks(w.Read("sys\\item0001.txt"));
    t.magic_text = Blocks(w.Read("sys\\magi0001.txt"));
    t.talks = Blocks(w.Read("scn\\talk0000.txt"));
    return t;
  }();
  return t;
}

// Records of 256 bytes follow a 64-byte header, and id 0 has a record of its own: item 23 starts
// at 64 + 23 * 256 = 5952. There is no range check here, so the id must lie inside the table.
int ItemByte(int id, int b) { return Load().items[64 + size_t(id) * 256 + b]; }
int ItemWord(int id, int at) { return I32(Load().items, 64 + size_t(id) * 256 + at); }
int MagicByte(int id, int b) { return Load().magic[64 + size_t(id) * 256 + b]; }

// A description or talk block: a four-unit label and five shown lines, with
// something to show.
void ExpectBlock(const std::vector<std::vector<std::u16string>>& blocks, int block, const std::string& what,
                 size_t width) {
  // The cast turns a negative block number into a huge one, which fails here too. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  ASSERT_LT(size_t(block), blocks.size()) << what;
  const std::vector<std::u16string>& b = blocks[block];
  EXPECT_EQ(b[0].size(), 4u) << what << ": the hidden label";
  size_t units = 0, shown = 0;
  for (size_t i = 0; i < 6; ++i) {
    // Each line counts two units more than its text. A four-unit label and five lines of 46 give 6
    // + 5 * 48 = 246.
    units += b[i].size() + 2;
    if (i > 0 && !b[i].empty()) ++shown;
    if (i > 0) {
      EXPECT_LE(b[i].size(), width) << what << " line " << i;
    }
    ExpectDrawable(b[i], what);
  }
  EXPECT_LE(units, 800u) << what;
  EXPECT_GE(shown, 1u) << what;
}

// The width includes two units that the name may not fill: width 12 allows 10 units, the same
// limit the whole table is held to. An index computed as id - 1 from id 0 wraps around and fails
// the first check.
void ExpectName(const std::vector<std::u16string>& names, size_t index, size_t width, const std::string& what) {
  ASSERT_LT(index, names.size()) << what;
  EXPECT_FALSE(names[index].empty()) << what;
  EXPECT_LE(names[index].size(), width - 2) << what;
  ExpectDrawable(names[index], what);
}

TEST(SampleWorldContent, NameTablesHaveTheirEntries) {
  const Tables& t = Load();
  EXPECT_EQ(t.item_names.size(), 303u);
  EXPECT_EQ(t.magic_names.size(), 120u);
  EXPECT_EQ(t.monster_names.size(), 351u);
  EXPECT_EQ(t.system_texts.size(), 119u);
  EXPECT_EQ(t.hero_names.size(), 48u);
  for (const auto* names : {&t.item_names, &t.magic_names, &t.monster_names})
    for (const std::u16string& n : *names) EXPECT_LE(n.size(), 10u);
  for (const std::u16string& n : t.system_texts) EXPECT_LE(n.size(), 16u);
  for (const std::u16string& n : t.hero_names) EXPECT_LE(n.size(), 8u);
  // Hero names are indexed by the character number itself, whereas items, magic, monsters and
  // system texts count from 1 and use number - 1.
  for (int c = 40; c <= 44; ++c) ExpectName(t.hero_names, c, 10, "character " + std::to_string(c));
  EXPECT_TRUE(t.hero_names[47].empty()) << "character 47 stands for nobody";
  for (int kind : kLivingKinds) ExpectName(t.monster_names, kind - 1, 12, "monster " + std::to_string(kind));
}

TEST(SampleWorldContent, InterfaceTexts) {
  const Tables& t = Load();
  for (int n = 1; n <= 91; ++n)
    if (SystemTextUsed(n)) ExpectName(t.system_texts, n - 1, 18, "system text " + std::to_string(n));
  for (int n : {12, 68, 69}) EXPECT_EQ(t.system_texts[n - 1].size(), 1u) << "system text " << n << " is one glyph";
}

TEST(SampleWorldContent, EveryMessageHasItsBlock) {
  const Tables& t = Load();
  for (int m : kMessages) {
    ExpectBlock(t.talks, m, "message " + std::to_string(m), 46);
    EXPECT_FALSE(t.talks[m][1].empty()) << "message " << m << " names its speaker";
  }
}

TEST(SampleWorldContent, ItemsInUseHaveRecordsNamesAndDescriptions) {
  const Tables& t = Load();
  // 304 records cover ids 0 to 303, one more than the 303 names, because item 0 has a record but
  // no name.
  ASSERT_GE(t.items.size(), 64u + 304 * 256);
  for (int b = 0; b < 256; ++b) ASSERT_EQ(ItemByte(0, b), 0) << "item 0 is all zero";
  // A set, since the lists overlap: item 23, for one, is both in a chest and on sale, and is
  // checked once.
  std::set<int> used(kChestItems.begin(), kChestItems.end());
  used.insert(kOtherItems.begin(), kOtherItems.end());
  for (const auto& goods : kGoods) used.insert(goods.begin(), goods.end());
  // Fields 6 to 10 of a character's record hold the item ids of the five equipment slots; 0 means
  // an empty slot and adds nothing. The stat table has no header, so character 40's first slot is
  // at 40 * 256 + 24 = 10264.
  for (int off = 0; off < 5; ++off)
    for (int c = 40; c <= 44; ++c)
      if (int id = I32(t.stats, size_t(c) * 256 + 4 * (6 + off))) used.insert(id);
  for (int id : used) {
    std::string what = "item " + std::to_string(id);
    EXPECT_NE(ItemByte(id, 1), 0) << what << " has a kind";
    EXPECT_TRUE(ItemByte(id, 9) == 1 || ItemByte(id, 9) == 2) << what;
    ExpectName(t.item_names, id - 1, 12, what);
    ExpectBlock(t.item_text, id + 1, what + " description", 34);
  }
  // Goods can be bought; shop E sells things to use.
  for (const auto& goods : kGoods)
    for (int id : goods) EXPECT_GT(ItemWord(id, 20), 0) << "item " << id << " has a price";
  for (int id : kGoods[4]) {
    int kind = ItemByte(id, 1);
    EXPECT_TRUE((kind >= 2 && kind <= 13) || kind == 19 || kind == 20) << "item " << id << " can be used";
    EXPECT_EQ(ItemByte(id, 10), 1) << "item " << id << " is used up";
  }
  // The first four lists sell equipment, kinds 14 to 18, the same five kinds that the starting
  // equipment is matched against slot by slot.
  for (int g = 0; g < 4; ++g)
    for (int id : kGoods[g]) EXPECT_TRUE(ItemByte(id, 1) >= 14 && ItemByte(id, 1) <= 18) << "item " << id << " is equipment";
  EXPECT_EQ(ItemByte(21, 1), 14) << "the bandits' weapon";
  EXPECT_EQ(ItemByte(1, 1), 2) << "item 1, which monsters use on their side, heals";
}

TEST(SampleWorldContent, MagicInUseHasRecordsNamesAndDescriptions) {
  const Tables& t = Load();
  // 121 records, ids 0 to 120, laid out like the items: 64 bytes of header, then 256 bytes for
  // each id.
  ASSERT_GE(t.magic.size(), 64u + 121 * 256);
  for (int b = 0; b < 256; ++b) ASSERT_EQ(MagicByte(0, b), 0) << "magic 0 is all zero";
  std::set<int> used(kEnemyMagic.begin(), kEnemyMagic.end());
  for (const auto& list : kLearned) used.insert(list.begin(), list.end());
  for (int id : used) {
    std::string what = "magic " + std::to_string(id);
    // The first four bytes of a record. Element must be 1 to 25, so 0 is not accepted as "no
    // element".
    int target = MagicByte(id, 0), kind = MagicByte(id, 1), element = MagicByte(id, 2), power = MagicByte(id, 3);
    EXPECT_TRUE(target >= 1 && target <= 14) << what;
    EXPECT_NE(kind, 0) << what;
    EXPECT_TRUE(element >= 1 && element <= 25) << what;
    // Halving spells divide by their power.
    if (kind == 17 || kind == 18 || kind == 19 || kind == 30 || kind == 31) {
      EXPECT_GT(power, 0) << what;
    }
    if (kind == 1 || kind == 13) {
      EXPECT_GT(power, 0) << what;
    }
    ExpectName(t.magic_names, id - 1, 12, what);
    ExpectBlock(t.magic_text, id + 1, what + " description", 34);
  }
  // Kind 13 is also one of the kinds that need a power above zero, so enemy magic gets that check
  // in the loop above.
  for (int id : kEnemyMagic) EXPECT_EQ(MagicByte(id, 1), 13) << "enemy magic " << id << " attacks";
}

TEST(SampleWorldContent, TheHeroesStartSound) {
  const Tables& t = Load();
  ASSERT_GE(t.stats.size(), 48u * 256);
  for (int c = 40; c <= 44; ++c) {
    // Reads the i-th 32-bit field of the character's 256-byte record; f(6) of character 41 is at
    // 41 * 256 + 24 = 10520.
    auto f = [&](int i) { return I32(t.stats, size_t(c) * 256 + 4 * i); };
    std::string who = "character " + std::to_string(c);
    EXPECT_GE(f(0), 1) << who;
    EXPECT_LE(f(0), 99) << who;
    for (int g = 2; g <= 5; ++g) EXPECT_GT(f(g), 0) << who << " growth " << g;
    for (int g = 2; g <= 5; ++g) EXPECT_LE(f(g), 255) << who;
    for (int p = 11; p <= 15; ++p) {
      EXPECT_GE(f(p), 0) << who;
      EXPECT_LE(f(p), 255) << who;
    }
    for (int slot = 0; slot < 5; ++slot) {
      int id = f(6 + slot);
      if (id == 0) continue;
      // The range is asserted before the id is used to index the item table, whose last record is
      // 303.
      ASSERT_TRUE(id > 0 && id < 304) << who;
      // The slot fixes the kind: slot 0 takes kind 14, slot 4 takes kind 18.
      EXPECT_EQ(ItemByte(id, 1), 14 + slot) << who << " slot " << slot;
      // Bytes 72 to 76 of the item record belong to characters 40 to 44, and zero means allowed.
      EXPECT_EQ(ItemByte(id, 32 + c), 0) << who << " may equip item " << id;
    }
  }
}

TEST(SampleWorldContent, TroopsEachMapCanDraw) {
  bool ok = false;
  std::vector<std::u16string> common = FixedLines(World::Get().Read("scn\\scn000_2.txt"), ok);
  ASSERT_EQ(common.size(), 360u);
  for (const MapTroops& mt : kMapTroops) {
    const Bytes& f = Map(mt.map).formations;
    for (int troop : mt.troops) {
      std::string what = std::to_string(mt.map) + " troop " + std::to_string(troop);
      // Formation records are 256 bytes with no header, so troop 80 starts at 20480. Inside,
      // parallel arrays of 16-bit values share the slot index: kinds at 0, picture codes at 16,
      // sizes at 32.
      size_t r = size_t(troop) * 256;
      int count = 0;
      for (int s = 0; s < 6; ++s) {
        int kind = I16(f, r + 2 * s);
        // Kind 0 marks an empty slot, whose other values are not looked at.
        if (kind == 0) continue;
        ++count;
        EXPECT_TRUE(kLivingKinds.count(kind)) << what << " slot " << s << " kind " << kind;
        EXPECT_NE(s, 5) << what << ": slot 5 stays empty";
        if (kShortTroops.count(troop)) {
          EXPECT_LT(s, 3) << what << ": slots 3 and 4 lie off the screen";
        }
        int code = I16(f, r + 16 + 2 * s), size = I16(f, r + 32 + 2 * s);
        ASSERT_TRUE(code >= 0 && code < 128) << what;
        EXPECT_NE(Ascii(common[112 + code]), "null0000.png") << what << " picture " << code;
        EXPECT_TRUE(size >= 0 && size <= 3) << what;
        EXPECT_TRUE(I16(f, r + 48 + 2 * s) >= 0 && I16(f, r + 48 + 2 * s) <= 3) << what;
      }
      EXPECT_GT(count, 0) << what;
      if (troop == 80) {
        EXPECT_EQ(I16(f, r), 81) << "Zelkar leads troop 80";
      }
      // The value 1 at offset 80 marks a humanoid troop; only the picture of slot 0 is compared.
      if (I16(f, r + 80) == 1) {
        EXPECT_EQ(I16(f, r + 16), 5) << what << ": humanoid troops use picture 5";
      }
    }
  }
}

}  // namespace
}  // namespace swtest
