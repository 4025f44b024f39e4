// The world's tables and texts: items, magic, the five heroes, monster names,
// interface texts and conversations, and the writers of their data files.
#pragma once

#include <string>
#include <vector>

#include "files.h"

namespace sampleworld {

// Item kinds and equipment families as the item table stores them.
enum ItemKind {
  kItemNone = 0,
  kItemTreasure = 1,
  kItemHeal = 2,
  kItemMp = 4,
  kItemCurePoison = 5,
  kItemCureSleep = 6,
  kItemCureParalysis = 7,
  kItemCureStone = 8,
  kItemCureConfusion = 9,
  kItemCureSilence = 10,
  kItemCureAll = 11,
  kItemRevive = 12,
  kItemRestore = 13,
  kItemWeapon = 14,
  kItemShield = 15,
  kItemHelmet = 16,
  kItemArmour = 17,
  kItemAccessory = 18,
  kItemRestoreAll = 19,
  kItemHealAll = 20,
};

struct ItemDef {
  int id = 0;
  std::string name;
  int target = 1, kind = 0, weapon_gfx = 0, shield_gfx = 0;
  int element = 1, weak = 1, resist = 1, immune = 1;
  int discard = 1, sale = 1, consumed = 0;
  int amount = 0, price = 0;
  unsigned bans = 0;  // bit c - 40 set: character c cannot equip it
  std::string description;  // up to three lines separated by '\n'
};

struct MagicDef {
  int id = 0;
  std::string name;
  int target = 7, kind = 0, element = 1, power = 0, mp = 0, en = 0;
  std::string description;
};

struct HeroDef {
  int id = 0;
  std::string name;
  int level = 1;
  int power = 0, speed = 0, vitality = 0, magic = 0;
  int equipment[5] = {0, 0, 0, 0, 0};
  int evasion = 0, hit = 0, magic_evasion = 0, magic_hit = 0, critical = 0;
};

struct TalkDef {
  int message = 0;
  std::string speaker;
  std::vector<std::string> lines;  // at most four shown lines after the speaker
};

const std::vector<ItemDef>& Items();
const std::vector<MagicDef>& Magic();
const std::vector<HeroDef>& Heroes();
// Name of monster kind k (1..351), empty for kinds that never appear.
std::string MonsterName(int kind);
// Interface text n (1..119).
std::string SystemText(int n);
const std::vector<TalkDef>& Talks();

// The experience needed to reach a level: the sum of 2 i i below it.
int TotalExpForLevel(int level);

// Writes the binary tables, name tables and text blocks into the data folder.
void WriteTablesAndTexts(const Output& out);

}  // namespace sampleworld
