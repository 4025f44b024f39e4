// Every built-in event of every map, as tables: the page words rewritten from
// the event words, the doors with their arrival positions, the chests, the
// plain talks, the shops with their goods and the special events. The event
// runner (CEvent001) gives them their mechanics.
#pragma once

#include <cstddef>
#include <cstdint>

namespace events {

// A page word a rewrite leaves as the page file gave it.
constexpr int32_t kKeep = -1;
// No event-word condition.
constexpr int32_t kAlways = -1;

template <typename T>
struct Table {
  const T* rows;
  size_t count;
  const T* begin() const { return rows; }
  const T* end() const { return rows + count; }
};

// On map `map`, while event word `word` is `value`, object `object`'s page in
// use gets these words (kKeep: unchanged). Absent means SpriteId 1, Present 0.
struct PageRewrite {
  int32_t map, word, value, object;
  int32_t SpriteId, Present, Interaction, Flat, MoveMode, DefaultDirection, Look;
};

// A door: objects first..last of map `map` lead to map `to`, the player
// arriving at (x, y) in map pixels.
struct DoorRoute {
  int32_t map, first, last, to, x, y;
  bool setsPreviousMap;  // the door also sets PreviousMapNumber to `to`
};

// A chest: opened once; its event word becomes 1. It holds one item or gold.
struct ChestEvent {
  int32_t map, object, word, message, item, gold;
};

// A plain talk, shown while the condition holds (kAlways: no condition).
struct TalkEvent {
  int32_t map, object, word, value, message, pages;
};

struct ShopEvent {
  int32_t map, object, word, value, greeting;
  const int32_t* goods;
  int32_t goodsCount;
};

// The special events of one object each.
struct SpecialObject {
  int32_t map, object, word, value;  // the object must also be present
};

Table<PageRewrite> PageRewrites();
Table<DoorRoute> TouchDoors();  // no button; touched
Table<DoorRoute> TownDoors();   // the town's doors with their opening picture
Table<DoorRoute> OtherDoors();  // the houses' doors; like touch doors
Table<ChestEvent> Chests();
Table<TalkEvent> PlainTalks();
Table<ShopEvent> Shops();

constexpr int32_t kShopFarewell = 4;

// The inn of map 902: a night costs 15 gold.
constexpr SpecialObject kInn = {902, 32, kAlways, 0};
constexpr int32_t kInnPrice = 15;
constexpr int32_t kInnQuestion = 1;  // one page, choice
constexpr int32_t kInnStay = 7;
constexpr int32_t kInnDeclined = 8;
constexpr int32_t kInnTooPoor = 9;

// The choice of map 911 that completes the party (event word 22).
constexpr SpecialObject kPartyChoice = {911, 1, 22, 0};
constexpr int32_t kPartyChoiceQuestion = 92;  // two pages, choice
constexpr int32_t kPartyChoicePages = 2;
constexpr int32_t kPartyChoiceAccepted = 94;
constexpr int32_t kPartyChoiceDeclined = 95;
constexpr int32_t kStoryWord = 22;

// The scripted battle of map 913 against troop 80 (event word 19: won).
constexpr SpecialObject kBoss = {913, 1, 19, 0};
constexpr int32_t kBossTroop = 80;
constexpr int32_t kBossQuestion = 76;  // one page, choice
constexpr int32_t kBossWon = 77;
constexpr int32_t kBossLost = 82;
constexpr int32_t kBossReward = 147;
constexpr int32_t kBossWord = 19;

// The ending trigger of map 901 after the scripted battle was won.
constexpr SpecialObject kEnding = {901, 9, 19, 1};
constexpr int32_t kEndingMessage = 81;  // closes at once

}  // namespace events
