/*
 * Builds the fixed game tables in memory and writes them out as binary records and UTF-16 text
 * files. The Build functions fill vectors of definitions, the accessors further down keep each
 * vector in a function-local static, and WriteTablesAndTexts turns the vectors into files. A
 * definition's id is also its position in the output: it picks the record in a binary table, the
 * line in a name file and the block in a help file, so ids must stay unique and within the size of
 * their table. Text too wide for its place stops the run with an exception instead of being cut.
 */
#include "content.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace sampleworld {

namespace {

// Party bits for the equipment bans: character 40 is bit 0.
constexpr unsigned kAren = 1u << 0, kLysa = 1u << 1, kBram = 1u << 2, kTova = 1u << 3, kKael = 1u << 4;
// The five bits together make 31. BuildItems removes a family's users from this mask to get its
// bans, and ItemTable unpacks the bits again, one byte per character.
constexpr unsigned kAll = kAren | kLysa | kBram | kTova | kKael;

// Sets what consumables share and leaves the rest at the ItemDef defaults, so they carry no bans
// and no pictures. The cures, revivals and full restores pass an amount of 0. The target stays 1
// unless the caller passes 2, as the items for the whole party do.
ItemDef Consumable(int id, const char* name, int kind, int amount, int price, const char* text, int target = 1) {
  ItemDef d;
  d.id = id;
  d.name = name;
  d.kind = kind;
  d.target = target;
  d.amount = amount;
  d.price = price;
  d.consumed = 1;
  d.description = text;
  return d;
}

// A line of equipment whose nine pieces differ by rank. The rank indexes names and amounts and is
// added to first_id, so a first_id of 21 covers items 21 to 29, and two families must start at
// least nine ids apart.
struct Family {
  int first_id;
  int kind;
  int shield_gfx;
  unsigned users;  // who may equip the family
  const char* noun;
  std::vector<int> weapon_gfx;  // picture code by rank, the last repeats
  const char* names[9];
  int amounts[9];
};

// Nine ranks per family: the shops sell ranks 1 to 6, the rest are found.
const Family kFamilies[] = {
    {21, kItemWeapon, 2, kAren | kKael, "sword", {0, 1, 2, 3, 4, 5, 6, 7},
     {"Shortsword", "Longsword", "Broadsword", "Steelblade", "Claymore", "Runeblade", "Flamebrand", "Frostbite",
      "Dragonfang"},
     {10, 18, 28, 42, 60, 85, 115, 150, 200}},
    {31, kItemWeapon, 8, kAren | kBram, "spear", {32, 33, 34, 36, 37, 38, 39},
     {"Spear", "Pike", "Trident", "Halberd", "Partisan", "Glaive", "Wind Lance", "Starspear", "Skypiercer"},
     {12, 20, 31, 46, 65, 90, 120, 160, 210}},
    {41, kItemWeapon, 10, kBram, "axe", {8, 9, 10, 11, 12, 13, 14, 15},
     {"Hatchet", "Hand Axe", "Battle Axe", "War Axe", "Cleaver", "Greataxe", "Rune Axe", "Titan Axe", "Worldsplit"},
     {14, 23, 35, 50, 70, 96, 128, 170, 225}},
    {51, kItemWeapon, 12, kLysa | kTova, "staff", {16, 17, 18, 19, 20, 21, 22, 23},
     {"Oak Staff", "Ash Rod", "Iron Rod", "Mage Staff", "Moon Rod", "Sage Staff", "Star Rod", "Sun Staff",
      "Archstaff"},
     {6, 11, 17, 26, 37, 50, 68, 90, 120}},
    {61, kItemWeapon, 14, kKael, "bow", {48, 52, 56, 60, 64, 68},
     {"Short Bow", "Hunt Bow", "Longbow", "Composite", "Heavy Bow", "Elven Bow", "Wind Bow", "Hawkeye", "Starbow"},
     {9, 16, 26, 40, 57, 80, 108, 142, 190}},
    {71, kItemShield, 1, kAren | kBram | kTova, "shield", {},
     {"Buckler", "Targe", "Kiteshield", "Ironshield", "Heater", "Pavise", "Runeshield", "Dragonward", "Sunshield"},
     {4, 8, 14, 22, 32, 45, 60, 80, 100}},
    {81, kItemHelmet, 0, kAll, "helmet", {},
     {"Cap", "Hood", "Iron Helm", "Sallet", "Bascinet", "Great Helm", "Circlet", "Hornhelm", "Dragonhelm"},
     {3, 6, 10, 16, 24, 34, 46, 60, 80}},
    {91, kItemArmour, 0, kAll, "armour", {},
     {"Tunic", "Jerkin", "Chainmail", "Scalemail", "Cuirass", "Platemail", "Fullplate", "Runemail", "Dragonmail"},
     {6, 12, 20, 30, 44, 60, 80, 105, 130}},
    {101, kItemAccessory, 0, kAll, "charm", {},
     {"Charm", "Amulet", "Earring", "Talisman", "Bracer", "Gold Ring", "Starbrooch", "Sage Ring", "Hero Badge"},
     {2, 4, 7, 11, 16, 22, 30, 40, 55}},
};

// What protects against what, for the accessories by rank.
const int kAccessoryImmunity[9] = {1, 14, 19, 17, 1, 15, 18, 16, 25};
// Indexed by ItemDef::immune. A null entry, such as the one for the default value 1, adds no line
// to the description. The largest code in kAccessoryImmunity is 25, which is the last index here,
// so a higher code needs a longer array.
const char* kImmunityText[26] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, "Wards off poison.",
                                 "Wards off paralysis.", "Wards off sleep.", "Wards off confusion.",
                                 "Wards off stone.", "Wards off silence.", nullptr, nullptr, nullptr, nullptr,
                                 nullptr, "Wards off every ailment."};

// Composes the help text from a nearly finished definition: amount, element and immune must
// already be set when it is called. The result has two lines, or three for an accessory that wards
// something off, and each line must fit kHelpWidth.
std::string FamilyText(const Family& f, int rank, const ItemDef& d) {
  std::string power = std::to_string(d.amount);
  switch (f.kind) {
    case kItemWeapon: {
      // Ranks 0 to 2 are plain, 3 to 5 fine and 6 to 8 legendary.
      std::string s = rank < 3 ? "A plain " : rank < 6 ? "A fine " : "A legendary ";
      s += f.noun;
      s += ".\nAttack +" + power + ".";
      // The element remark shares the attack line. The longest case, "Attack +300. Freezes foes.",
      // takes 26 of the 30 units that Block allows.
      if (d.element == 2) s += " Burns foes.";
      if (d.element == 3) s += " Freezes foes.";
      return s;
    }
    case kItemShield: return "A " + std::string(f.noun) + " to block blows.\nDefence +" + power + ".";
    case kItemHelmet: return "Head protection.\nDefence +" + power + ".";
    case kItemArmour: return "Body armour.\nDefence +" + power + ".";
    default: {
      std::string s = "A lucky trinket.\nDefence +" + power + ".";
      if (kImmunityText[d.immune]) s += "\n" + std::string(kImmunityText[d.immune]);
      return s;
    }
  }
}

// Lists the consumables by hand, derives the equipment from kFamilies and ends with the one
// treasure. Unused ids such as 14 or 16 are simply absent; the writers leave a zero record and an
// empty name for them.
std::vector<ItemDef> BuildItems() {
  std::vector<ItemDef> items = {
      Consumable(1, "Potion", kItemHeal, 80, 12, "Restores 80 HP\nto one ally."),
      Consumable(2, "Hi-Potion", kItemHeal, 300, 60, "Restores 300 HP\nto one ally."),
      Consumable(3, "Ether", kItemMp, 60, 120, "Restores 60 MP\nto one ally."),
      Consumable(4, "X-Potion", kItemHeal, 1200, 400, "Restores 1200 HP\nto one ally."),
      Consumable(5, "Hi-Ether", kItemMp, 100, 500, "Restores 100 MP\nto one ally."),
      Consumable(6, "Antidote", kItemCurePoison, 0, 8, "Cures poison."),
      Consumable(7, "Wake Herb", kItemCureSleep, 0, 8, "Wakes a sleeping ally."),
      Consumable(8, "Mend Balm", kItemCureParalysis, 0, 10, "Cures paralysis."),
      Consumable(9, "Soft Clay", kItemCureStone, 0, 30, "Turns stone back to flesh."),
      Consumable(10, "Calm Tea", kItemCureConfusion, 0, 12, "Clears a confused mind."),
      Consumable(11, "Echo Herb", kItemCureSilence, 0, 12, "Restores a silenced voice."),
      Consumable(12, "Elixir", kItemRestore, 0, 1500, "Fully restores one ally,\neven one who has fallen."),
      Consumable(13, "Megalixir", kItemRestoreAll, 0, 5000, "Fully restores the\nwhole party.", 2),
      Consumable(15, "Life Leaf", kItemRevive, 0, 200, "Revives a fallen ally."),
      Consumable(17, "Heal Mist", kItemHealAll, 250, 300, "Restores 250 HP to\nthe whole party.", 2),
      Consumable(19, "Remedy", kItemCureAll, 0, 80, "Cures every ailment."),
  };
  // Nine families of nine ranks give 81 pieces of equipment.
  for (const Family& f : kFamilies)
    for (int rank = 0; rank < 9; ++rank) {
      ItemDef d;
      d.id = f.first_id + rank;
      d.name = f.names[rank];
      d.kind = f.kind;
      // Weapons strike twice as hard as their price says, so that the
      // fighters keep up with the armoured foes of the deep caverns.
      d.amount = f.amounts[rank] * (f.kind == kItemWeapon ? 2 : 1);
      // The price follows the undoubled table amount, plus a surcharge that grows with the square
      // of the rank. The Longsword (rank 1, amount 18) costs 18 * 11 + 10 = 208 but attacks with
      // 36; the Dragonfang costs 200 * 11 + 640 = 2840.
      d.price = f.amounts[rank] * (f.kind == kItemWeapon ? 11 : 14) + 10 * rank * rank;
      d.shield_gfx = f.shield_gfx;
      // Armour, helmets, shields and charms have an empty list and keep picture 0; without this
      // test, size() - 1 would wrap round and index out of bounds. Bows list six pictures, so
      // ranks 5 to 8 share picture 68.
      if (!f.weapon_gfx.empty())
        d.weapon_gfx = f.weapon_gfx[std::min<size_t>(rank, f.weapon_gfx.size() - 1)];
      // Inverts users into bans. Swords belong to bits 0 and 4, so their bans are 31 & ~17 = 14,
      // which shuts out characters 41, 42 and 43.
      d.bans = kAll & ~f.users;
      // The heaviest armour is too much for the two casters.
      if (f.kind == kItemArmour && rank >= 5) d.bans |= kLysa | kTova;
      if (f.kind == kItemAccessory) d.immune = kAccessoryImmunity[rank];
      // Items 27 and 28 are the Flamebrand and the Frostbite, ranks 6 and 7 of the swords. They
      // take the element codes of the fire and ice spells in BuildMagic.
      if (d.id == 27) d.element = 2;
      if (d.id == 28) d.element = 3;
      // Must stay after the assignments above, because the text quotes the doubled amount and
      // depends on the element and the immunity.
      d.description = FamilyText(f, rank, d);
      items.push_back(d);
    }
  // The treasure differs from the other items in its discard and sale codes, which are 2 instead
  // of the default 1. Its price stays 0.
  ItemDef orb;
  orb.id = 147;
  orb.name = "Dragon Orb";
  orb.kind = kItemTreasure;
  orb.discard = 2;
  orb.sale = 2;
  orb.description = "The heart of Zelkar,\nwarm to the touch.\nProof of your victory.";
  items.push_back(orb);
  return items;
}

// Takes the fields in the order of the table below and leaves en at 0 for each spell.
MagicDef Spell(int id, const char* name, int target, int kind, int element, int power, int mp, const char* text) {
  MagicDef m;
  m.id = id;
  m.name = name;
  m.target = target;
  m.kind = kind;
  m.element = element;
  m.power = power;
  m.mp = mp;
  m.description = text;
  return m;
}

// Target kinds: 2 one ally, 3 all allies, 7 one enemy, 9 all enemies.
std::vector<MagicDef> BuildMagic() {
  // Most attack spells come in three strengths: power 2 for 3 MP, 4 for 9 and 7 for 22, the last
  // one on all enemies. Venom, Stun, Slumber and Petrify use elements 14, 15, 16 and 18, the same
  // codes by which the accessories ward off those ailments.
  return {
      Spell(1, "Heal", 2, 1, 1, 2, 3, "Restores some HP."),
      Spell(2, "Heal+", 2, 1, 1, 4, 9, "Restores much HP."),
      Spell(3, "Heal++", 2, 1, 1, 8, 20, "Restores a great deal\nof HP."),
      Spell(7, "Cleanse", 2, 10, 1, 0, 6, "Cures every ailment\nof one ally."),
      Spell(11, "Might", 2, 14, 1, 2, 6, "Doubles an ally's\nattack."),
      Spell(12, "Armor", 2, 15, 1, 2, 6, "Doubles an ally's\ndefence."),
      Spell(13, "Haste", 2, 16, 1, 2, 8, "Doubles an ally's\nspeed."),
      Spell(14, "Focus", 2, 28, 1, 2, 8, "Doubles an ally's\nmagic attack."),
      Spell(15, "Ward", 2, 29, 1, 2, 8, "Doubles an ally's\nmagic defence."),
      Spell(16, "Nullify", 2, 21, 1, 0, 10, "Shields an ally from\nmagic."),
      Spell(17, "Reflect", 2, 22, 1, 0, 12, "Makes magic bounce off\nan ally."),
      Spell(18, "Sap", 7, 24, 1, 0, 4, "Drains a foe's EN."),
      Spell(19, "Weaken", 7, 17, 1, 2, 4, "Halves a foe's attack."),
      Spell(20, "Shatter", 7, 18, 1, 2, 5, "Halves a foe's defence."),
      Spell(21, "Slow", 7, 19, 1, 2, 5, "Halves a foe's speed."),
      Spell(22, "Hex", 7, 30, 1, 2, 6, "Halves a foe's magic\nattack."),
      Spell(23, "Curse", 7, 31, 1, 2, 6, "Halves a foe's magic\ndefence."),
      Spell(24, "Drain", 7, 23, 1, 0, 8, "Steals HP from a foe."),
      Spell(25, "Siphon", 7, 25, 1, 0, 4, "Steals MP from a foe."),
      Spell(27, "Bolster", 2, 15, 1, 2, 4, "Doubles an ally's\ndefence."),
      Spell(28, "Rally", 3, 14, 1, 2, 12, "Doubles the party's\nattack."),
      Spell(29, "Fortress", 3, 15, 1, 2, 14, "Doubles the party's\ndefence."),
      Spell(30, "Swift", 3, 16, 1, 2, 14, "Doubles the party's\nspeed."),
      Spell(31, "Dispel", 7, 20, 1, 0, 10, "Strips a foe of every\nblessing."),
      Spell(32, "Bulwark", 2, 32, 1, 2, 14, "Raises defence and\nshields from magic."),
      Spell(33, "Deluge", 9, 13, 10, 7, 22, "A flood strikes\nevery foe."),
      Spell(34, "Tide", 7, 13, 10, 4, 9, "A wave strikes a foe."),
      Spell(35, "Aqua", 7, 13, 10, 2, 3, "A jet of water\nstrikes a foe."),
      Spell(36, "Rock", 7, 13, 6, 2, 3, "Hurls a stone at a foe."),
      Spell(37, "Boulder", 7, 13, 6, 4, 9, "Drops a boulder on\na foe."),
      Spell(38, "Landslide", 9, 13, 6, 7, 22, "Buries every foe\nin rock."),
      Spell(39, "Venom", 7, 13, 14, 1, 5, "May poison a foe."),
      Spell(40, "Slumber", 7, 13, 16, 1, 6, "May put a foe to sleep."),
      Spell(41, "Stun", 7, 13, 15, 1, 6, "May paralyse a foe."),
      Spell(42, "Petrify", 7, 13, 18, 1, 12, "May turn a foe to stone."),
      Spell(43, "Fire", 7, 13, 2, 2, 3, "A small flame strikes\na foe."),
      Spell(44, "Fireball", 7, 13, 2, 4, 9, "A ball of fire strikes\na foe."),
      Spell(45, "Inferno", 9, 13, 2, 7, 22, "Flames engulf\nevery foe."),
      Spell(47, "Frost", 7, 13, 3, 2, 3, "Biting cold strikes\na foe."),
      Spell(48, "Blizzard", 7, 13, 3, 4, 9, "A storm of ice strikes\na foe."),
      Spell(49, "Glacier", 9, 13, 3, 7, 22, "Ice crushes every foe."),
      Spell(51, "Spark", 7, 13, 4, 2, 3, "A jolt of lightning\nstrikes a foe."),
      Spell(52, "Thunder", 7, 13, 4, 4, 9, "A thunderbolt strikes\na foe."),
      Spell(53, "Storm", 9, 13, 4, 7, 22, "Lightning rains on\nevery foe."),
      Spell(55, "Gust", 7, 13, 5, 2, 3, "A cutting wind strikes\na foe."),
      Spell(59, "Light", 7, 13, 9, 2, 3, "Holy light strikes\na foe."),
      Spell(60, "Radiance", 7, 13, 9, 4, 9, "A burst of holy light\nstrikes a foe."),
      Spell(61, "Holy", 9, 13, 9, 7, 22, "Holy fire purges\nevery foe."),
      Spell(80, "Judgment", 9, 13, 9, 8, 26, "Heaven's wrath falls\non every foe."),
      Spell(89, "Holy Arrow", 7, 13, 9, 3, 5, "A shaft of light\npierces a foe."),
  };
}

// The five stats are followed by the equipment as weapon, shield, helmet, armour and accessory,
// with 0 for an empty slot. Starting gear should respect the family users: Lysa and Kael have 0 as
// their shield because shields are banned for them.
std::vector<HeroDef> BuildHeroes() {
  auto hero = [](int id, const char* name, int level, int p, int s, int v, int m, std::array<int, 5> eq, int eva,
                 int hit, int meva, int mhit, int crit) {
    HeroDef h;
    h.id = id;
    h.name = name;
    h.level = level;
    h.power = p;
    h.speed = s;
    h.vitality = v;
    h.magic = m;
    for (int i = 0; i < 5; ++i) h.equipment[i] = eq[i];
    h.evasion = eva;
    h.hit = hit;
    h.magic_evasion = meva;
    h.magic_hit = mhit;
    h.critical = crit;
    return h;
  };
  return {
      hero(40, "Aren", 1, 96, 40, 56, 24, {21, 71, 81, 91, 0}, 8, 95, 5, 90, 8),
      hero(41, "Lysa", 1, 30, 36, 36, 70, {51, 0, 81, 91, 101}, 10, 90, 15, 99, 3),
      hero(42, "Bram", 1, 104, 28, 64, 16, {41, 71, 81, 91, 0}, 4, 92, 3, 80, 10),
      // The two who join on the second floor of the caverns are seasoned already.
      hero(43, "Tova", 8, 34, 34, 44, 80, {54, 73, 83, 93, 102}, 8, 90, 12, 99, 3),
      hero(44, "Kael", 8, 92, 56, 44, 32, {63, 0, 83, 93, 103}, 15, 97, 8, 90, 15),
  };
}

// Indexed directly by text number, so inserting an entry would shift all later texts. The
// initializer stops at 91; the language fills 92 to 119 with null pointers, which SystemText turns
// into empty strings.
const char* const kSystemTexts[120] = {
    nullptr,
    "Items", "Skills", "Equip", "Status", "Order", "Row", "Options", "Title", "Save",  // 1..9
    "",                                                                             // 10
    " G", "\u25BC", "Buy", "Sell", "No", "Yes", " G. Is that OK?", "Not for sale.",  // 11..18
    "Not enough gold.", "Can't carry more", "Use", "Drop 1", "Dump",                  // 19..23
    "\u25B2", "\u25BC", "=", "Eq",                                                    // 24..27
    "...",                                                                            // 28
    "Fight", "Magic", "Guard", "Item", "Row", "Run",                                  // 29..34
    " EXP pts", "gained.", " G",                                                      // 35..37
    "",                                                                               // 38
    "learned!", "Got away safely!", "grew stronger!", "found!",                       // 39..42
    "All have fallen.",                                                          // 43
    "",                                                                               // 44
    "Pow", "Spd", "Vit", "Mag", "Atk", "Def", "Hit", "Eva", "MHt", "MEv", "Crt",      // 45..55
    "Wp", "Sh", "Hd", "Bd", "Ac",                                                     // 56..60
    "Screen", "VSync", "Wait mode", "Frameskip", "Music", "Sound",                   // 61..66
    "Pad buttons", "\u25A0", "\u25A1",                                                // 67..69
    "Confirm", "Cancel", "Menu", "Page", "Style",                                    // 70..74
    "",                                                                               // 75
    "Slot 1", "Slot 2", "Slot 3", "Slot 4", "Slot 5", "Slot 6", "Slot 7", "Slot 8",   // 76..83
    "Slot 9", "Slot 10", "Slot 11", "Slot 12", "Slot 13", "Slot 14", "Slot 15", "Slot 16",  // 84..91
};

// The map is built on the first call and then shared. Kinds come in groups of up to four that
// start 16 apart: 1, 17, 33, 49, 65 and 81.
const std::map<int, const char*>& MonsterNames() {
  static const std::map<int, const char*> names = {
      {1, "Slime"},     {2, "Hornet"},    {3, "Wolf"},     {4, "Mandrake"},   {17, "Goblin"},
      {18, "Cave Toad"}, {19, "Skeleton"}, {20, "Rock Golem"}, {33, "Wisp"},     {34, "Serpent"},
      {35, "Bandit"},   {36, "Ogre"},     {49, "Imp"},     {50, "Gargoyle"},  {51, "Blackguard"},
      {52, "Wyvern"},   {65, "Shade"},    {66, "Chimera"}, {67, "Lich"},      {68, "Drake"},
      {81, "Zelkar"},
  };
  return names;
}

// Shown columns: the talk window fits about 48 characters a line (the line
// end takes two), the help windows about 34 and three lines.
constexpr size_t kTalkWidth = 46, kHelpWidth = 30;

// A block of six lines: the hidden four-unit label, then five shown lines.
void Block(TextFile& f, const std::string& label, const std::vector<std::string>& shown, size_t width) {
  // The size is counted in bytes, which equals UTF-16 units here because Label produces plain
  // ASCII.
  if (label.size() != 4) throw std::logic_error("text block labels are four units");
  f.Line(label);
  // Five lines are written even when fewer are given, so each block keeps its six lines and later
  // blocks stay in step. Lines past the fifth would be dropped, so the talk loop checks its count
  // before it calls this.
  for (int i = 0; i < 5; ++i) {
    std::string line = i < int(shown.size()) ? shown[i] : "";
    // The limit counts UTF-16 units, not bytes, since a UTF-8 character outside ASCII takes
    // several bytes.
    if (Utf16(line).size() > width) throw std::logic_error("text line too long: " + line);
    f.Line(line);
  }
}

// Keeps empty parts: an empty string gives one empty line and a trailing newline gives a last
// empty one, because the loop also runs when start equals the size. For "a\nb", start goes 0, 2, 4
// and the result is "a" and "b".
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    if (nl == std::string::npos) nl = s.size();
    out.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

// Gives one letter and three digits, so Label('I', 7) is "I007". Numbers wrap at 1000 to keep the
// label at the four units Block demands, which means labels repeat beyond 999.
std::string Label(char kind, int n) {
  std::string digits = std::to_string(n % 1000);
  while (digits.size() < 3) digits = "0" + digits;
  return std::string(1, kind) + digits;
}

// The width includes the CR LF that Line appends, so a width of 12 leaves ten units for the name.
// An empty name is fine and still takes up its line.
void NameLine(TextFile& f, const std::string& name, size_t width) {
  if (Utf16(name).size() + 2 > width) throw std::logic_error("name too long: " + name);
  f.Line(name);
}

// A zeroed 64-byte header is followed by 304 records of 256 bytes for ids 0 to 303. Item 21
// therefore starts at 64 + 21 * 256 = 5440. Ids outside that range would write past the buffer or
// into another place.
Bytes ItemTable() {
  Bytes b(64 + 304 * 256, 0);
  for (const ItemDef& d : Items()) {
    size_t r = 64 + size_t(d.id) * 256;
    const int small[11] = {d.target, d.kind, d.weapon_gfx, d.shield_gfx, d.element, d.weak,
                           d.resist,  d.immune, d.discard, d.sale, d.consumed};
    // The order of the array is the file layout, one byte per value at offsets 0 to 10, so new
    // fields can't be inserted in the middle.
    for (int i = 0; i < 11; ++i) PutU8(b, r + i, small[i]);
    PutI32(b, r + 16, d.amount);
    PutI32(b, r + 20, d.price);
    // Character c has its ban byte at offset 32 + c, so the five heroes use 72 to 76. The
    // Shortsword's bans of 14 become 0, 1, 1, 1, 0.
    for (int c = 40; c <= 44; ++c) PutU8(b, r + 32 + c, (d.bans >> (c - 40)) & 1);
  }
  return b;
}

// Laid out like the item table, with 121 records for ids 0 to 120 and six bytes used in each.
Bytes MagicTable() {
  Bytes b(64 + 121 * 256, 0);
  for (const MagicDef& m : Magic()) {
    size_t r = 64 + size_t(m.id) * 256;
    const int v[6] = {m.target, m.kind, m.element, m.power, m.mp, m.en};
    for (int i = 0; i < 6; ++i) PutU8(b, r + i, v[i]);
  }
  return b;
}

// Unlike the other two tables, this one has no header: character 40 starts at 40 * 256 = 10240.
// The sixteen values are 32-bit and fill the first 64 bytes of the record in the order of the
// array.
Bytes CharacterTable() {
  Bytes b(48 * 256, 0);
  for (const HeroDef& h : Heroes()) {
    size_t r = size_t(h.id) * 256;
    const int f[16] = {h.level,        TotalExpForLevel(h.level), h.power, h.speed, h.vitality, h.magic,
                       h.equipment[0], h.equipment[1],            h.equipment[2], h.equipment[3], h.equipment[4],
                       h.evasion,      h.hit,                     h.magic_evasion, h.magic_hit, h.critical};
    for (int i = 0; i < 16; ++i) PutI32(b, r + 4 * i, f[i]);
  }
  return b;
}

}  // namespace

// Built on the first call and unchanged afterwards, so references and pointers into the vector
// stay valid; WriteTablesAndTexts relies on that for its lookup maps.
const std::vector<ItemDef>& Items() {
  static const std::vector<ItemDef> items = BuildItems();
  return items;
}

const std::vector<MagicDef>& Magic() {
  static const std::vector<MagicDef> magic = BuildMagic();
  return magic;
}

const std::vector<HeroDef>& Heroes() {
  static const std::vector<HeroDef> heroes = BuildHeroes();
  return heroes;
}

std::string MonsterName(int kind) {
  auto it = MonsterNames().find(kind);
  return it == MonsterNames().end() ? std::string() : std::string(it->second);
}

// The range is tested before the array is read; numbers outside it and null entries give an empty
// string.
std::string SystemText(int n) {
  if (n < 1 || n > 119 || !kSystemTexts[n]) return std::string();
  return kSystemTexts[n];
}

// Level 1 needs 0 because its one term has i = 0. Level 8, where Tova and Kael start, needs 2 * (1
// + 4 + 9 + 16 + 25 + 36 + 49) = 280.
int TotalExpForLevel(int level) {
  int total = 0;
  for (int i = 0; i < level; ++i) total += 2 * i * i;
  return total;
}

void WriteTablesAndTexts(const Output& out) {
  out.Data("sys\\item0003.dat", ItemTable());
  out.Data("sys\\magi0001.dat", MagicTable());
  out.Data("sys\\stat0002.dat", CharacterTable());

  // Lookup by id for the loops below. They test count() first, because operator[] on a missing id
  // would insert a null pointer that is then dereferenced.
  std::map<int, const ItemDef*> items;
  for (const ItemDef& d : Items()) items[d.id] = &d;
  std::map<int, const MagicDef*> magic;
  for (const MagicDef& m : Magic()) magic[m.id] = &m;

  TextFile item_names, magic_names, monster_names, system_texts, hero_names;
  // Numbers without a definition still get an empty line, so that the line position alone
  // identifies the entry. These four lists start at 1, while the hero names start at 0 and put
  // character 40 on the 41st line.
  for (int id = 1; id <= 303; ++id) NameLine(item_names, items.count(id) ? items[id]->name : "", 12);
  for (int id = 1; id <= 120; ++id) NameLine(magic_names, magic.count(id) ? magic[id]->name : "", 12);
  for (int kind = 1; kind <= 351; ++kind) NameLine(monster_names, MonsterName(kind), 12);
  for (int n = 1; n <= 119; ++n) NameLine(system_texts, SystemText(n), 18);
  for (int c = 0; c <= 47; ++c) {
    std::string name;
    for (const HeroDef& h : Heroes())
      if (h.id == c) name = h.name;
    NameLine(hero_names, name, 10);
  }
  out.Data("sys\\item0000.txt", item_names.bytes());
  out.Data("sys\\magi0000.txt", magic_names.bytes());
  out.Data("sys\\mons0000.txt", monster_names.bytes());
  out.Data("sys\\sys_0000.txt", system_texts.bytes());
  out.Data("sys\\name0003.txt", hero_names.bytes());

  // Block files: reading starts two units after the byte-order mark.
  TextFile item_text, magic_text, talk_text;
  for (TextFile* f : {&item_text, &magic_text, &talk_text}) f->Text("--");
  // Help blocks are shifted by one against the ids: the Potion, id 1, stands in block 2 under
  // label I002, and blocks 0 and 1 stay blank. The last block, 304, belongs to id 303. The magic
  // blocks use the same shift.
  for (int block = 0; block <= 304; ++block) {
    int id = block - 1;
    std::vector<std::string> shown;
    if (id >= 1 && items.count(id)) shown = SplitLines(items[id]->description);
    Block(item_text, Label('I', block), shown, kHelpWidth);
  }
  for (int block = 0; block <= 121; ++block) {
    int id = block - 1;
    std::vector<std::string> shown;
    if (id >= 1 && magic.count(id)) shown = SplitLines(magic[id]->description);
    Block(magic_text, Label('M', block), shown, kHelpWidth);
  }
  // Sorting by message number allows Talks() to be in any order. If two entries share a number,
  // the later one wins.
  std::map<int, const TalkDef*> talks;
  for (const TalkDef& t : Talks()) talks[t.message] = &t;
  // The highest number used sets the length of the file. With no conversations, one blank block is
  // still written.
  int last = talks.empty() ? 0 : talks.rbegin()->first;
  // Here the block number is the message number itself, without the shift of the help files, and
  // numbers that are not used get blank blocks.
  for (int m = 0; m <= last; ++m) {
    std::vector<std::string> shown;
    if (talks.count(m)) {
      shown.push_back(talks[m]->speaker);
      for (const std::string& l : talks[m]->lines) shown.push_back(l);
      if (shown.size() > 5) throw std::logic_error("a talk page holds a speaker and four lines");
    }
    Block(talk_text, Label('T', m), shown, kTalkWidth);
  }
  out.Data("sys\\item0001.txt", item_text.bytes());
  out.Data("sys\\magi0001.txt", magic_text.bytes());
  out.Data("scn\\talk0000.txt", talk_text.bytes());
}

}  // namespace sampleworld
