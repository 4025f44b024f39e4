// The game's own records: characters, items, magic, monsters, the inventory,
// the party list, learned magic, new-magic notices and the experience tables.
// Every field is a signed 32-bit word unless its type says otherwise; the
// records are plain data so the world resets can clear them as wholes.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// Clears one area of plain data as a whole (arrays included).
template <typename T>
void ZeroArea(T& area) {
  static_assert(std::is_trivially_copyable_v<T>, "only plain data is cleared bytewise");
  std::memset(static_cast<void*>(&area), 0, sizeof area);
}

// Element counts shared by the records and the world state.
constexpr int32_t kCharacterCount = 48;       // character ids 0..47
constexpr int32_t kFirstPartyCharacter = 40;  // the party characters are 40..44
constexpr int32_t kPartySlots = 5;
constexpr int32_t kEnemySlots = 6;
constexpr int32_t kBattlerCount = kPartySlots + kEnemySlots;  // party 0..4, then enemies 5..10
constexpr int32_t kAiOptionCount = 8;
constexpr int32_t kItemCount = 304;         // item ids 0..303
constexpr int32_t kMagicCount = 121;        // magic ids 0..120
constexpr int32_t kMonsterKindCount = 352;  // kinds 1..352 use records 0..351
constexpr int32_t kLearnEntries = 120;      // learning table entries, learned positions in use
constexpr int32_t kInventoryCapacity = 5000;
constexpr int32_t kSavedInventoryEntries = 303;  // the most entries a save file holds
constexpr int32_t kLearnedCapacity = 5000;
constexpr int32_t kNoticeMagicCount = 121;
constexpr int32_t kLevelTableSize = 100;  // levels 0..99
constexpr int32_t kMaxLevel = 99;
constexpr int32_t kMaxQuantity = 99;

// The code of an element or status in item, magic and monster records, 1..25
// as stored; 1 means none. Its bits are given with the battle record.
using AttributeCode = int32_t;
constexpr AttributeCode kAttributeNone = 1;

struct CharacterRecord {
  int32_t Level;      // 1..99
  int32_t Exp;
  int32_t ExpToNext;  // TotalExp[Level + 1] - Exp, kept for party members
  int32_t MaxHp;      // 4 x Vitality
  int32_t Hp;
  int32_t MaxEn;  // Vitality / 4
  int32_t En;
  int32_t MaxMp;  // Magic / 4
  int32_t Mp;
  int32_t PowerGrowth;
  int32_t SpeedGrowth;
  int32_t VitalityGrowth;
  int32_t MagicGrowth;
  int32_t Power;  // Level x the matching growth
  int32_t Speed;
  int32_t Vitality;
  int32_t Magic;
  int32_t Attack;   // Power + Amount of the weapon
  int32_t Defence;  // Vitality + Amount of the armour pieces
  int32_t Evasion;  // percent
  int32_t HitRate;
  int32_t MagicAttack;  // both equal Magic
  int32_t MagicDefence;
  int32_t MagicEvasion;  // percent
  int32_t MagicHitRate;
  int32_t CriticalRate;
  int32_t ReservedWords[13];  // always 0
  int32_t Poison;             // status flags 0/1
  int32_t Paralysis;
  int32_t Sleep;
  int32_t Confusion;
  int32_t Stone;
  int32_t Silence;
  int32_t Down;
  int32_t Equipment[5];  // slot 0 weapon, 1..4 armour; item ids, 0 = nothing
  int32_t BackRow;
  int32_t LearnLevel[kLearnEntries];  // required level of each learning entry
  int32_t LearnMagic[kLearnEntries];  // magic id of each entry; the first 0 ends the table
  int32_t NextLearnEntry;             // first learning entry not yet learned
  int32_t LearnedBase;                // learned-list position of learning entry 0
};
static_assert(sizeof(CharacterRecord) == 294 * 4);

// Item effect kinds.
enum ItemKind : int32_t {
  kItemHpOne = 2,          // HP + Amount to one
  kItemMp = 4,             // MP + Amount
  kItemCurePoison = 5,
  kItemCureSleep = 6,
  kItemCureParalysis = 7,
  kItemCureStone = 8,
  kItemCureConfusion = 9,
  kItemCureSilence = 10,
  kItemCureAll = 11,       // the six statuses above
  kItemRevive = 12,        // a Down member comes back with 1..9 HP
  kItemFullRestore = 13,   // HP, MP, EN to maximum, statuses cleared, revives
  kItemWeapon = 14,        // 14..18: equipment for slots 0..4
  kItemArmourLast = 18,
  kItemFullRestoreAll = 19,
  kItemHpAll = 20,
};
constexpr int32_t kTargetOneAlly = 1;
constexpr int32_t kTargetAllAllies = 2;
constexpr int32_t kFirstItemWithoutQuantity = 300;  // ids from here show no quantity
constexpr int32_t kItemCannotDiscard = 2;           // DiscardRule
constexpr int32_t kItemSellable = 1;                // SaleRule
constexpr int32_t kItemNotSellable = 2;

struct ItemRecord {
  int32_t Id;  // the record's index; help text block Id + 1
  int32_t TargetKind;
  int32_t Kind;
  int32_t WeaponGraphic;
  int32_t ShieldGraphic;
  AttributeCode AttackElement;
  AttributeCode WeakCode;
  AttributeCode ResistCode;
  AttributeCode ImmuneCode;
  int32_t DiscardRule;
  int32_t SaleRule;
  int32_t ConsumedOnUse;
  int32_t Amount;  // effect amount or equipment power
  int32_t Price;   // buying price; selling pays half
  int32_t EquipBan[kCharacterCount];
};

// Magic kinds as the battle uses them.
enum MagicKind : int32_t {
  kMagicNone = 0,
  kMagicHeal = 1,
  kMagicRestoreMp = 3,  // in the field only
  kMagicCurePoison = 4,
  kMagicCureParalysis = 5,
  kMagicCureSleep = 6,
  kMagicCureConfusion = 7,
  kMagicCureStone = 8,
  kMagicCureSilence = 9,
  kMagicCureAll = 10,
  kMagicRevive = 11,
  kMagicFullRestore = 12,
  kMagicAttack = 13,
  kMagicPowUp = 14,
  kMagicDefUp = 15,
  kMagicSpdUp = 16,
  kMagicPowDwn = 17,
  kMagicDefDwn = 18,
  kMagicSpdDwn = 19,
  kMagicRelease = 20,
  kMagicInvalidBarrier = 21,
  kMagicReflectBarrier = 22,
  kMagicHpDrain = 23,
  kMagicEnDrain = 24,
  kMagicMpDrain = 25,
  kMagicFieldOnlyA = 26,
  kMagicFieldOnlyB = 27,
  kMagicMgcPowUp = 28,
  kMagicMgcDefUp = 29,
  kMagicMgcPwDwn = 30,
  kMagicMgcDfDwn = 31,
  kMagicDefUpInvalidBarrier = 32,
};
constexpr int32_t kLastBarrierMagic = 87;  // magic ids above it ignore both barriers

struct MagicRecord {
  int32_t Id;          // help text block Id + 1
  int32_t TargetKind;  // 1..14
  int32_t Kind;
  AttributeCode Element;  // 2..25
  int32_t MagicPower;
  int32_t MpCost;
  int32_t EnCost;
};
static_assert(sizeof(MagicRecord) == 7 * 4);

// The battle command menu's target mode (0..4) for a magic's TargetKind.
int32_t MagicTargetMode(int32_t targetKind);

struct MonsterBaseRecord {
  int32_t Level;
  int32_t PowerGrowth;
  int32_t SpeedGrowth;
  int32_t VitalityGrowth;
  int32_t MagicGrowth;
  int32_t Evasion;
  int32_t HitRate;
  int32_t MagicEvasion;
  int32_t MagicHitRate;
  int32_t CriticalRate;
  AttributeCode AttackElement;
  AttributeCode WeakCode;
  AttributeCode ResistCode;
  AttributeCode ImmuneCode;
  int32_t ExpReward;
  int32_t GoldReward;
  int32_t DropItem;
  int32_t DropRate;
  int32_t MaxHp;
};
static_assert(sizeof(MonsterBaseRecord) == 19 * 4);

// Derived from the base record of the same index at the start-up load.
struct MonsterRecord {
  int32_t Level;
  int32_t MaxHp;
  int32_t Hp;
  int32_t MaxEn;
  int32_t En;
  int32_t MaxMp;
  int32_t Mp;
  int32_t PowerGrowth;
  int32_t SpeedGrowth;
  int32_t VitalityGrowth;
  int32_t MagicGrowth;
  int32_t Power;
  int32_t Speed;
  int32_t Vitality;
  int32_t Magic;
  int32_t Attack;
  int32_t Defence;
  int32_t Evasion;
  int32_t HitRate;
  int32_t MagicAttack;
  int32_t MagicDefence;
  int32_t MagicEvasion;
  int32_t MagicHitRate;
  int32_t CriticalRate;
  AttributeCode AttackElement;
  AttributeCode WeakCode;
  AttributeCode ResistCode;
  AttributeCode ImmuneCode;
  int32_t ExpReward;
  int32_t GoldReward;
  int32_t DropItem;
  int32_t DropRate;
};

// One of an enemy's weighted action choices.
struct EnemyAiOption {
  int32_t Kind;  // 0 attack, 1 magic, 2 magic on the whole side, 3 item, 4 item on the whole side, 5 guard, 6 escape, 7 wait
  int32_t Value;   // magic id or item id
  int32_t Side;    // 1: the actor's own side
  int32_t Weight;  // percent
};

struct InventoryEntry {
  int32_t Position;  // the entry's index, rewritten by every sort
  int32_t ItemId;
};

// Entries 0..EntryCount-1 are in use; entry i's quantity is Quantity[i] (0..99).
struct Inventory {
  InventoryEntry Entries[kInventoryCapacity];
  int32_t EntryCount;
  int32_t Quantity[kInventoryCapacity];
};

// Always 5 party slots and 6 enemy slots.
struct PartyList {
  int32_t PartySize;
  int32_t EnemySlotCount;
  int32_t MemberIds[kPartySlots];  // character ids of party slots 0..4
  int32_t Absent[kCharacterCount];  // 1 = shown but takes no part in battles
};

struct LearnedEntry {
  int32_t Spare;
  int32_t MagicId;
};

// One per character id; its count of entries in use is the world's LearnedCount.
struct LearnedMagicList {
  LearnedEntry Entries[kLearnedCapacity];
};

struct LearnNotices {
  int32_t NoticeFlag;        // 1 = new magic learned, not yet shown
  int32_t NoticeCount;       // new ids gathered since the notices were cleared
  int32_t NoticeFirstEntry;  // the learning entry at which the last pass started
  int32_t NoticeMagic[kNoticeMagicCount];
};

// TotalExp[L] is the experience at which a character reaches level L.
struct ExpTable {
  int32_t LevelExp[kLevelTableSize];
  int32_t TotalExp[kLevelTableSize];
};

// LevelExp[L] = 2 L L and TotalExp[L] = LevelExp[0] + ... + LevelExp[L-1].
void FillExpTable(ExpTable& table);
