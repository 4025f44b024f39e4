// The map event catalogue written out by hand, row by row, and held against
// the tables the event runner reads: every door's maps and arrival, every
// chest, every talk's message, every shop's goods in their order, the special
// events and the page rewrites. The runner's own tests play the mechanics;
// this one catches a wrong number in a table, which they would follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "field/event_catalogue.h"

namespace {

using events::kAlways;
using events::kKeep;

// Rows compared as printable lists of numbers, so that a mismatch names the row.
using Row = std::vector<int32_t>;

std::string Show(const Row& r) {
  std::ostringstream out;
  out << "{";
  for (size_t i = 0; i < r.size(); ++i) out << (i ? ", " : "") << r[i];
  out << "}";
  return out.str();
}

// Every expected row is in the table once, and the table has no other row.
void ExpectSameRows(const char* table, std::vector<Row> expected, std::vector<Row> actual) {
  SCOPED_TRACE(table);
  for (const Row& r : expected) {
    EXPECT_EQ(std::count(actual.begin(), actual.end(), r), 1) << "expected row " << Show(r);
  }
  for (const Row& r : actual) {
    EXPECT_EQ(std::count(expected.begin(), expected.end(), r), 1) << "unexpected row " << Show(r);
  }
  EXPECT_EQ(expected.size(), actual.size());
}

constexpr int32_t kCell = 48;

// ---- doors ----

struct Door {
  int32_t from, first, last, to, x, y;
  bool previous;  // also sets PreviousMapNumber
};

const Door kTouchDoors[] = {
    {900, 38, 42, 901, 2208, 2928, false}, {900, 32, 34, 906, 1056, 2160, false},
    {901, 40, 44, 900, 1056, 96, true},    {906, 32, 34, 900, 3744, 96, false},
    {906, 35, 37, 910, 1488, 3120, false}, {910, 32, 34, 906, 1056, 240, false},
    {910, 35, 35, 911, 384, 576, false},   {911, 32, 32, 910, 384, 864, false},
    {911, 33, 33, 912, 2880, 2544, false}, {912, 32, 32, 911, 2640, 2160, false},
    {912, 33, 33, 913, 2880, 2544, false}, {913, 32, 32, 912, 912, 1344, false},
};

const Door kTownDoors[] = {
    {901, 37, 37, 902, 1296, 1536, false},
    {901, 38, 38, 905, 1632, 1248, false},
    {901, 39, 39, 904, 912, 1248, false},
    {901, 50, 50, 907, 528, 1248, false},
};

const Door kOtherDoors[] = {
    {902, 37, 37, 901, 1440, 1536, false}, {902, 38, 38, 903, 1728, 720, false},
    {903, 46, 46, 902, 1728, 864, false},  {904, 34, 34, 901, 2976, 1872, false},
    {905, 43, 43, 901, 3408, 1104, false}, {907, 33, 33, 901, 960, 2352, false},
};

template <size_t n>
std::vector<Row> DoorRows(const Door (&doors)[n]) {
  std::vector<Row> rows;
  for (const Door& d : doors) rows.push_back({d.from, d.first, d.last, d.to, d.x, d.y, d.previous});
  return rows;
}

std::vector<Row> DoorRows(events::Table<events::DoorRoute> table) {
  std::vector<Row> rows;
  for (const events::DoorRoute& d : table) rows.push_back({d.map, d.first, d.last, d.to, d.x, d.y, d.setsPreviousMap});
  return rows;
}

TEST(EventCatalogue, EveryDoorLeadsToItsMapAndArrivalCell) {
  ExpectSameRows("touch doors", DoorRows(kTouchDoors), DoorRows(events::TouchDoors()));
  ExpectSameRows("town doors", DoorRows(kTownDoors), DoorRows(events::TownDoors()));
  ExpectSameRows("other doors", DoorRows(kOtherDoors), DoorRows(events::OtherDoors()));
  // Every arrival is the corner of a whole cell; the doors name no facing,
  // so the player arrives facing as before.
  for (auto table : {events::TouchDoors(), events::TownDoors(), events::OtherDoors()}) {
    for (const events::DoorRoute& d : table) {
      EXPECT_EQ(d.x % kCell, 0) << d.map << " -> " << d.to;
      EXPECT_EQ(d.y % kCell, 0) << d.map << " -> " << d.to;
    }
  }
}

// ---- chests ----

TEST(EventCatalogue, EveryChestHoldsItsWordMessageAndContents) {
  // map, object, event word, message, item (0: none), gold.
  const std::vector<Row> chests = {
      {910, 36, 94, 70, 23, 0},  {910, 37, 95, 71, 0, 3000}, {911, 34, 96, 72, 33, 0},
      {911, 35, 97, 73, 75, 0},  {912, 34, 99, 74, 0, 20000}, {912, 35, 98, 75, 87, 0},
      {913, 33, 100, 78, 29, 0}, {913, 34, 101, 79, 69, 0},
  };
  std::vector<Row> actual;
  for (const events::ChestEvent& c : events::Chests()) {
    actual.push_back({c.map, c.object, c.word, c.message, c.item, c.gold});
  }
  ExpectSameRows("chests", chests, actual);
}

// ---- talks ----

TEST(EventCatalogue, EveryPlainTalkShowsItsMessage) {
  constexpr int32_t A = kAlways;
  // map, object, condition word (A: none), its value, message, pages.
  const std::vector<Row> talks = {
      {901, 1, A, 0, 19, 1},  {901, 2, A, 0, 29, 1},  {901, 3, A, 0, 18, 1},  {901, 4, A, 0, 22, 1},
      {901, 5, A, 0, 57, 1},  {901, 6, A, 0, 58, 1},  {901, 7, 19, 1, 80, 1}, {901, 8, 19, 1, 80, 1},
      {904, 5, 22, 1, 97, 1}, {905, 2, A, 0, 26, 1},  {905, 3, A, 0, 24, 2},  {905, 4, A, 0, 23, 1},
      {905, 32, A, 0, 27, 1}, {911, 2, 22, 0, 91, 1},
  };
  std::vector<Row> actual;
  for (const events::TalkEvent& t : events::PlainTalks()) {
    actual.push_back({t.map, t.object, t.word, t.word == kAlways ? 0 : t.value, t.message, t.pages});
  }
  ExpectSameRows("plain talks", talks, actual);
}

// ---- shops ----

TEST(EventCatalogue, EveryShopGreetsAndSellsItsGoodsInOrder) {
  constexpr int32_t A = kAlways;
  // map, object, condition word (A: none), its value, greeting, then the goods in list order.
  const std::vector<Row> shops = {
      {904, 32, A, 0, 2, 21, 22, 23, 31, 32, 33, 41, 42, 43, 51, 52, 53, 61, 62, 63},
      {904, 35, 22, 1, 2, 24, 25, 26, 34, 35, 36, 44, 45, 46, 54, 55, 56, 64, 65, 66},
      {904, 33, A, 0, 3, 71, 72, 73, 81, 82, 83, 91, 92, 93, 101, 102, 103},
      {904, 36, 22, 1, 3, 74, 75, 76, 84, 85, 86, 94, 95, 96, 104, 105, 106},
      {907, 32, A, 0, 5, 1, 2, 3, 6, 7, 8, 9, 15, 17, 19},
  };
  const int32_t goods_counts[] = {15, 15, 12, 12, 10};
  for (size_t i = 0; i < shops.size(); ++i) EXPECT_EQ(shops[i].size(), 5u + goods_counts[i]) << i;
  std::vector<Row> actual;
  for (const events::ShopEvent& s : events::Shops()) {
    Row r = {s.map, s.object, s.word, s.word == kAlways ? 0 : s.value, s.greeting};
    r.insert(r.end(), s.goods, s.goods + s.goodsCount);
    actual.push_back(r);
  }
  ExpectSameRows("shops", shops, actual);
  EXPECT_EQ(events::kShopFarewell, 4);
}

// ---- special events ----

TEST(EventCatalogue, TheSpecialEventsKeepTheirObjectsMessagesAndEffects) {
  auto where = [](const events::SpecialObject& o) {
    return Row{o.map, o.object, o.word, o.word == kAlways ? 0 : o.value};
  };
  // The inn: map 902, object 32 while present; 15 gold.
  EXPECT_EQ(Show(where(events::kInn)), Show({902, 32, kAlways, 0}));
  EXPECT_EQ(events::kInnPrice, 15);
  EXPECT_EQ(events::kInnQuestion, 1);
  EXPECT_EQ(events::kInnStay, 7);
  EXPECT_EQ(events::kInnTooPoor, 9);
  EXPECT_EQ(events::kInnDeclined, 8);
  // The choice of map 911, object 1, while event word 22 is 0.
  EXPECT_EQ(Show(where(events::kPartyChoice)), Show({911, 1, 22, 0}));
  EXPECT_EQ(events::kPartyChoiceQuestion, 92);
  EXPECT_EQ(events::kPartyChoicePages, 2);
  EXPECT_EQ(events::kPartyChoiceAccepted, 94);
  EXPECT_EQ(events::kPartyChoiceDeclined, 95);
  EXPECT_EQ(events::kStoryWord, 22);
  // The scripted battle of map 913, object 1, while event word 19 is 0: troop 80.
  EXPECT_EQ(Show(where(events::kBoss)), Show({913, 1, 19, 0}));
  EXPECT_EQ(events::kBossQuestion, 76);
  EXPECT_EQ(events::kBossTroop, 80);
  EXPECT_EQ(battle::kBossTroop, events::kBossTroop);  // the battle knows the same troop
  EXPECT_EQ(events::kBossWon, 77);
  EXPECT_EQ(events::kBossLost, 82);
  EXPECT_EQ(events::kBossReward, 147);
  EXPECT_EQ(events::kBossWord, 19);
  // The ending: map 901, object 9, while event word 19 is 1.
  EXPECT_EQ(Show(where(events::kEnding)), Show({901, 9, 19, 1}));
  EXPECT_EQ(events::kEndingMessage, 81);
}

// ---- page rewrites ----

TEST(EventCatalogue, PageRewritesFollowTheEventWords) {
  constexpr int32_t K = kKeep;
  // map, word, value, object; SpriteId, Present, Interaction, Flat, MoveMode, DefaultDirection, Look.
  // Absent is SpriteId 1 with Present 0.
  std::vector<Row> rows = {
      {910, 94, 1, 36, K, K, K, K, K, K, 1},   {910, 95, 1, 37, K, K, K, K, K, K, 1},
      {911, 96, 1, 34, K, K, K, K, K, K, 1},   {911, 97, 1, 35, K, K, K, K, K, K, 1},
      {912, 98, 1, 35, K, K, K, K, K, K, 1},   {912, 99, 1, 34, K, K, K, K, K, K, 1},
      {913, 100, 1, 33, K, K, K, K, K, K, 1},  {913, 101, 1, 34, K, K, K, K, K, K, 1},
  };
  auto add = [&rows](int32_t map, int32_t word, int32_t value, std::initializer_list<int32_t> objects, Row words) {
    for (int32_t o : objects) {
      Row r = {map, word, value, o};
      r.insert(r.end(), words.begin(), words.end());
      rows.push_back(r);
    }
  };
  add(901, 19, 0, {5, 6}, {86, 1, 0, 0, 0, K, K});
  add(901, 19, 0, {7, 8, 9}, {1, 0, 1, 1, 0, K, K});
  add(901, 19, 1, {5, 6}, {1, 0, 1, 0, K, K, K});
  add(901, 19, 1, {7, 8}, {86, 1, 0, 0, 0, K, K});
  add(901, 19, 1, {9}, {15, 1, 0, 0, 0, K, K});
  add(911, 22, 1, {1, 2}, {1, 0, 1, 1, K, K, K});
  add(904, 22, 1, {3}, {64, 0, 1, 0, 0, K, K});
  add(904, 22, 1, {4}, {67, 0, 1, 0, 0, K, K});
  add(904, 22, 1, {5}, {74, 1, 0, 0, 1, K, K});
  add(904, 22, 1, {35, 36}, {128, 1, 0, 1, 0, 0, K});
  add(904, 22, 0, {3, 4}, {1, 0, 0, 1, 0, K, K});
  add(904, 22, 0, {5}, {1, 0, 1, 1, 0, K, K});
  add(904, 22, 0, {35, 36}, {1, 0, 0, 1, 0, K, K});
  std::vector<Row> actual;
  for (const events::PageRewrite& p : events::PageRewrites()) {
    actual.push_back({p.map, p.word, p.value, p.object, p.SpriteId, p.Present, p.Interaction, p.Flat, p.MoveMode,
                      p.DefaultDirection, p.Look});
  }
  ExpectSameRows("page rewrites", rows, actual);
}

}  // namespace
