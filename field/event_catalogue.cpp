/*
 * Keeps the built-in events as constant arrays and hands each one out as a pointer with a row
 * count. The views copy nothing; they point into arrays that last as long as the program, so a
 * caller may keep them. The tables depend on each other through map, object and event word: chest
 * 36 of map 910 uses word 94 both in its chest row and in the rewrite that opens its lid. A
 * changed number therefore has to be changed in each table that uses it.
 */
#include "field/event_catalogue.h"

namespace events {

namespace {

// Takes the array by reference so that its length is deduced; a row added to a table is counted
// without touching any number.
template <typename T, size_t n>
constexpr Table<T> Of(const T (&rows)[n]) {
  return {rows, n};
}

constexpr int32_t K = kKeep;
// Goes with Present 0 in each row that uses it. The reverse does not hold: objects 3 and 4 of map
// 904 get Present 0 with the sprites 64 and 67.
constexpr int32_t kAbsentSprite = 1;

// Rows: map, word, value, object; SpriteId, Present, Interaction, Flat, MoveMode, DefaultDirection, Look.
constexpr PageRewrite kPageRewrites[] = {
    // Opened chests show their open lid.
    {910, 94, 1, 36, K, K, K, K, K, K, 1},
    {910, 95, 1, 37, K, K, K, K, K, K, 1},
    {911, 96, 1, 34, K, K, K, K, K, K, 1},
    {911, 97, 1, 35, K, K, K, K, K, K, 1},
    {912, 98, 1, 35, K, K, K, K, K, K, 1},
    {912, 99, 1, 34, K, K, K, K, K, K, 1},
    {913, 100, 1, 33, K, K, K, K, K, K, 1},
    {913, 101, 1, 34, K, K, K, K, K, K, 1},
    // The town before the scripted battle is won ...
    {901, 19, 0, 5, 86, 1, 0, 0, 0, K, K},
    {901, 19, 0, 6, 86, 1, 0, 0, 0, K, K},
    {901, 19, 0, 7, kAbsentSprite, 0, 1, 1, 0, K, K},
    {901, 19, 0, 8, kAbsentSprite, 0, 1, 1, 0, K, K},
    {901, 19, 0, 9, kAbsentSprite, 0, 1, 1, 0, K, K},
    // ... and after.
    {901, 19, 1, 5, kAbsentSprite, 0, 1, 0, K, K, K},
    {901, 19, 1, 6, kAbsentSprite, 0, 1, 0, K, K, K},
    {901, 19, 1, 7, 86, 1, 0, 0, 0, K, K},
    {901, 19, 1, 8, 86, 1, 0, 0, 0, K, K},
    {901, 19, 1, 9, 15, 1, 0, 0, 0, K, K},
    // The two of map 911 leave once the party is complete.
    {911, 22, 1, 1, kAbsentSprite, 0, 1, 1, K, K, K},
    {911, 22, 1, 2, kAbsentSprite, 0, 1, 1, K, K, K},
    // The shops of map 904 with the party complete ...
    {904, 22, 1, 3, 64, 0, 1, 0, 0, K, K},
    {904, 22, 1, 4, 67, 0, 1, 0, 0, K, K},
    {904, 22, 1, 5, 74, 1, 0, 0, 1, K, K},
    {904, 22, 1, 35, 128, 1, 0, 1, 0, 0, K},
    {904, 22, 1, 36, 128, 1, 0, 1, 0, 0, K},
    // ... and before.
    {904, 22, 0, 3, kAbsentSprite, 0, 0, 1, 0, K, K},
    {904, 22, 0, 4, kAbsentSprite, 0, 0, 1, 0, K, K},
    {904, 22, 0, 5, kAbsentSprite, 0, 1, 1, 0, K, K},
    {904, 22, 0, 35, kAbsentSprite, 0, 0, 1, 0, K, K},
    {904, 22, 0, 36, kAbsentSprite, 0, 0, 1, 0, K, K},
};

// The object range includes both ends: object 40 of map 900 lies in 38..42 and leads to (2208,
// 2928) on map 901. Each way here has its way back as another row. Arrival coordinates in all
// three door tables are multiples of 48, such as 2208 = 46 * 48.
constexpr DoorRoute kTouchDoors[] = {
    {900, 38, 42, 901, 2208, 2928, false}, {900, 32, 34, 906, 1056, 2160, false},
    {901, 40, 44, 900, 1056, 96, true},    {906, 32, 34, 900, 3744, 96, false},
    {906, 35, 37, 910, 1488, 3120, false}, {910, 32, 34, 906, 1056, 240, false},
    {910, 35, 35, 911, 384, 576, false},   {911, 32, 32, 910, 384, 864, false},
    {911, 33, 33, 912, 2880, 2544, false}, {912, 32, 32, 911, 2640, 2160, false},
    {912, 33, 33, 913, 2880, 2544, false}, {913, 32, 32, 912, 912, 1344, false},
};

// One object per door, so first equals last. The ways back to map 901 stand in kOtherDoors.
constexpr DoorRoute kTownDoors[] = {
    {901, 37, 37, 902, 1296, 1536, false},
    {901, 38, 38, 905, 1632, 1248, false},
    {901, 39, 39, 904, 912, 1248, false},
    {901, 50, 50, 907, 528, 1248, false},
};

// Besides the four ways back to the town, this holds both directions between maps 902 and 903.
constexpr DoorRoute kOtherDoors[] = {
    {902, 37, 37, 901, 1440, 1536, false}, {902, 38, 38, 903, 1728, 720, false},
    {903, 46, 46, 902, 1728, 864, false},  {904, 34, 34, 901, 2976, 1872, false},
    {905, 43, 43, 901, 3408, 1104, false}, {907, 33, 33, 901, 960, 2352, false},
};

// Rows: map, object, event word, message, item, gold.
constexpr ChestEvent kChests[] = {
    {910, 36, 94, 70, 23, 0},  {910, 37, 95, 71, 0, 3000}, {911, 34, 96, 72, 33, 0},
    {911, 35, 97, 73, 75, 0},  {912, 34, 99, 74, 0, 20000}, {912, 35, 98, 75, 87, 0},
    {913, 33, 100, 78, 29, 0}, {913, 34, 101, 79, 69, 0},
};

// Rows: map, object, condition word, its value, message, pages.
constexpr TalkEvent kPlainTalks[] = {
    {901, 1, kAlways, 0, 19, 1}, {901, 2, kAlways, 0, 29, 1}, {901, 3, kAlways, 0, 18, 1},
    {901, 4, kAlways, 0, 22, 1}, {901, 5, kAlways, 0, 57, 1}, {901, 6, kAlways, 0, 58, 1},
    {901, 7, 19, 1, 80, 1},      {901, 8, 19, 1, 80, 1},      {904, 5, 22, 1, 97, 1},
    {905, 2, kAlways, 0, 26, 1}, {905, 3, kAlways, 0, 24, 2}, {905, 4, kAlways, 0, 23, 1},
    {905, 32, kAlways, 0, 27, 1}, {911, 2, 22, 0, 91, 1},
};

// Item ids. kGoodsB carries on each run of three in this list, 21..23 here and 24..26 there, and
// kGoodsD does the same for kGoodsC; no id is in two lists.
constexpr int32_t kGoodsA[] = {21, 22, 23, 31, 32, 33, 41, 42, 43, 51, 52, 53, 61, 62, 63};
constexpr int32_t kGoodsB[] = {24, 25, 26, 34, 35, 36, 44, 45, 46, 54, 55, 56, 64, 65, 66};
constexpr int32_t kGoodsC[] = {71, 72, 73, 81, 82, 83, 91, 92, 93, 101, 102, 103};
constexpr int32_t kGoodsD[] = {74, 75, 76, 84, 85, 86, 94, 95, 96, 104, 105, 106};
constexpr int32_t kGoodsE[] = {1, 2, 3, 6, 7, 8, 9, 15, 17, 19};

// The row keeps only a pointer to the goods, so the array must outlive it, as the constants above
// do. The count comes from the array's type: kGoodsE gives 10.
template <size_t n>
constexpr ShopEvent Shop(int32_t map, int32_t object, int32_t word, int32_t value, int32_t greeting,
                         const int32_t (&goods)[n]) {
  return {map, object, word, value, greeting, goods, static_cast<int32_t>(n)};
}

// Objects 35 and 36 sell only while word 22 is 1, the same value under which the page rewrites
// make them present.
constexpr ShopEvent kShops[] = {
    Shop(904, 32, kAlways, 0, 2, kGoodsA), Shop(904, 35, 22, 1, 2, kGoodsB), Shop(904, 33, kAlways, 0, 3, kGoodsC),
    Shop(904, 36, 22, 1, 3, kGoodsD),      Shop(907, 32, kAlways, 0, 5, kGoodsE),
};

}  // namespace

Table<PageRewrite> PageRewrites() { return Of(kPageRewrites); }
Table<DoorRoute> TouchDoors() { return Of(kTouchDoors); }
Table<DoorRoute> TownDoors() { return Of(kTownDoors); }
Table<DoorRoute> OtherDoors() { return Of(kOtherDoors); }
Table<ChestEvent> Chests() { return Of(kChests); }
Table<TalkEvent> PlainTalks() { return Of(kPlainTalks); }
Table<ShopEvent> Shops() { return Of(kShops); }

}  // namespace events
