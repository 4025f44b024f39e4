// The battle state: the whole state of the running battle, one control record,
// five party battlers, six enemy battlers and their attribute bit sets. The
// game creates exactly one at start-up; it is never copied or saved.
#pragma once

#include <cstdint>

#include "world/records.h"

// The combined number of a battler: party slots 0..4, then enemy slots 5..10.
using BattlerIndex = int32_t;
constexpr BattlerIndex EnemyBattlerIndex(int32_t enemySlot) { return kPartySlots + enemySlot; }
constexpr bool IsEnemyBattler(BattlerIndex b) { return b >= kPartySlots && b < kBattlerCount; }

// Index into a battler's per-action arrays: the party uses 0, an enemy 0 and,
// for its extra action, 1.
using CommandSlot = int32_t;
constexpr int32_t kCommandSlots = 8;

enum BattleCommand : int32_t {
  kCommandAttack = 0,
  kCommandMagic = 1,
  kCommandGuard = 2,
  kCommandItem = 3,
  kCommandRowChange = 4,
  kCommandEscape = 5,
  kCommandNone = 6,
};

// Bits of BattlerAttributes: elements in bits 0..7, then the statuses.
constexpr uint32_t kAttrPoison = 0x10000;
constexpr uint32_t kAttrParalysis = 0x20000;
constexpr uint32_t kAttrSleep = 0x40000;
constexpr uint32_t kAttrConfusion = 0x80000;
constexpr uint32_t kAttrStone = 0x100000;
constexpr uint32_t kAttrSilence = 0x200000;
constexpr uint32_t kAttrInstantDeath = 0x800000;

// The bits an AttributeCode stands for in a defence word (weak, resist,
// immune); codes outside 0..25 give none.
uint32_t DefenceAttributeBits(AttributeCode code);
// The same in an attack word: the combined codes 21..25 give none there.
uint32_t AttackAttributeBits(AttributeCode code);

struct TurnOrderEntry {
  BattlerIndex Id;
  int32_t Initiative;
};

constexpr int32_t kEffectAnimationWords = 2362;
constexpr int32_t kTrailPoints = 96;
constexpr int32_t kEffectSprites = 4;

// The action-effect animation state.
struct EffectAnimationState {
  int32_t SpriteAngles[5][kEffectSprites];  // OrbitAngleB, OrbitAngleC, DrawAngleZ, DrawAngleY, DrawAngleX
  int32_t OrbitStep;
  int32_t TrailX[kEffectSprites * kTrailPoints];  // point t of sprite s at 96 s + t - 1
  int32_t TrailY[kEffectSprites * kTrailPoints];
  int32_t TrailZ[kEffectSprites * kTrailPoints];
  int32_t HeadY;
  int32_t HeadX;
  int32_t ShieldSpin[4];
  int32_t SecondSpriteSet[kEffectAnimationWords - 20 - 1 - 3 * kEffectSprites * kTrailPoints - 2 - 4];
};
static_assert(sizeof(EffectAnimationState) == kEffectAnimationWords * 4);

struct BattleControl {
  EffectAnimationState EffectAnimation;
  int32_t ActionPhase;  // 0..12; 12 = action over
  int32_t ActionTick;
  int32_t EnemyAttackCount;
  int32_t PartyAttackCount;
  int32_t EnemyHitCycle;
  int32_t PartyHitCycle;
  int32_t RowChangeCounter;
  int32_t EscapeCounter;
  int32_t EndTurnStep;
  int32_t EndTurnFrame;
  int32_t BattleOverCounter;
  int32_t ActorAnimStep;
  int32_t ActorAnimFrames;
  int32_t TurnCursor;
  int32_t EscapeRolled;
  int32_t SideCountsDone;
  int32_t DamageRolled;
  int32_t TargetRepicked;
  int32_t BlockCleanupDue[4];
  int32_t ReflectFlags[4];
  int32_t PopupRise;
  int32_t RoundStarted;
  int32_t TurnPosition;
  BattlerIndex ActingBattler;
  int32_t ActingEnemy;
  int32_t TargetListBuilt[12];
  int32_t CommandMember;
  int32_t DrainFlags[3];  // HP, MP, EN
  int32_t EffectPlacement;
  int32_t ItemRanOut;
  int32_t NotEnoughPoints;
  int32_t SilenceInflicted;
  int32_t ReflectingBattler;
  int32_t ReflectDirection;
  uint32_t HighlightColour;  // ARGB
  TurnOrderEntry TurnOrder[kBattlerCount];
  int32_t SpriteCellWidth[kBattlerCount];
  int32_t SpriteCellX[kBattlerCount];
  int32_t SpriteCellY[kBattlerCount];
  int32_t RoundFinished;
  int32_t ResultPageTimer;
  int32_t PartyDefeated;
  EnemyAiOption EnemyAiOptions[kEnemySlots][kAiOptionCount];
  CommandSlot PartyCommandSlot;
  CommandSlot EnemyCommandSlot;
};

struct PartyBattler {
  int32_t BeingHit;
  int32_t Down;
  int32_t Escaped;
  int32_t LowHp;
  int32_t BackRow;
  int32_t OffsetX;
  int32_t Flip;
  int32_t IdleCounter;
  int32_t TargetHit;
  int32_t HitRoll;
  int32_t Critical;
  int32_t PoisonShown;
  int32_t PoisonTicked;
  int32_t Shake;
  int32_t WeaponColumn;
  int32_t WeaponRow;
  int32_t ShieldColumn;
  int32_t ShieldRow;
  int32_t WeaponSheet;
  int32_t ShieldSheet;
  int32_t TargetMark;
  int32_t EnteringCommands;
  int32_t EnemyTarget[kCommandSlots];
  int32_t PartyTarget[kCommandSlots];
  int32_t ScreenX;
  int32_t ScreenY;
  int32_t OwnSide[kCommandSlots];
  int32_t AllTargets[kCommandSlots];
  int32_t DamageValue;  // positive damage, negative healing
  int32_t MagicBarrier;
  int32_t ReflectBarrier;
  int32_t Absent;
  int32_t MaxHp;
  int32_t Hp;
  int32_t MaxEn;
  int32_t En;
  int32_t MaxMp;
  int32_t Mp;
  int32_t Speed;
  int32_t BaseSpeed;
  int32_t PowUp;
  int32_t DefUp;
  int32_t SpdUp;
  int32_t MgcPowUp;
  int32_t MgcDefUp;
  int32_t PowDwn;
  int32_t DefDwn;
  int32_t SpdDwn;
  int32_t MgcPwDwn;
  int32_t MgcDfDwn;
  int32_t Attack;
  int32_t Defence;
  int32_t BaseAttack;
  int32_t BaseDefence;
  int32_t Evasion;
  int32_t HitRate;
  int32_t MagicAttack;
  int32_t MagicDefence;
  int32_t BaseMagicAttack;
  int32_t BaseMagicDefence;
  int32_t MagicEvasion;
  int32_t MagicHitRate;
  int32_t CriticalRate;
  AttributeCode AttackCode;
  AttributeCode ArmourCodes[12];  // per armour piece 1..4: weak, resist, immune
  int32_t Poison;
  int32_t Paralysis;
  int32_t Sleep;
  int32_t Confusion;
  int32_t Stone;
  int32_t Silence;
  int32_t DownMark;
  int32_t Equipment[5];
  int32_t MagicId[kCommandSlots];
  int32_t ItemId[kCommandSlots];
  int32_t ItemSlot;  // inventory entry of the chosen item
  uint32_t Colour;   // ARGB; 0xFFFFFFFF is opaque white
};

struct EnemyBattler {
  int32_t Hp;
  int32_t MaxHp;
  int32_t Mp;
  int32_t MaxMp;
  int32_t En;
  int32_t MaxEn;
  int32_t BeingHit;
  int32_t Down;
  int32_t Gone;
  int32_t Speed;
  int32_t BaseSpeed;
  int32_t ExtraActions;
  int32_t PowUp;
  int32_t DefUp;
  int32_t SpdUp;
  int32_t MgcPowUp;
  int32_t MgcDefUp;
  int32_t PowDwn;
  int32_t DefDwn;
  int32_t SpdDwn;
  int32_t MgcPwDwn;
  int32_t MgcDfDwn;
  int32_t Flip;
  int32_t Attack;
  int32_t Defence;
  int32_t MagicAttack;
  int32_t MagicDefence;
  int32_t BaseAttack;
  int32_t BaseDefence;
  int32_t BaseMagicAttack;
  int32_t BaseMagicDefence;
  int32_t TargetHit;
  int32_t HitRoll;
  int32_t MagicEvasion;
  int32_t MagicHitRate;
  int32_t Critical;
  int32_t HitRate;
  int32_t Evasion;
  int32_t CriticalRate;
  AttributeCode AttackCode;
  AttributeCode BaseAttackCode;
  AttributeCode WeakCode;
  AttributeCode ResistCode;
  AttributeCode ImmuneCode;
  int32_t PoisonShown;
  int32_t PoisonTicked;
  int32_t PlanAttack[kCommandSlots];
  int32_t PlanGuard[kCommandSlots];
  int32_t PlanMagic[kCommandSlots];
  int32_t PlanItem[kCommandSlots];
  int32_t PlanEscape[kCommandSlots];
  int32_t PlanWait[kCommandSlots];
  int32_t Poison;
  int32_t Paralysis;
  int32_t Sleep;
  int32_t Confusion;
  int32_t Stone;
  int32_t Silence;
  int32_t DownMark;
  int32_t Shake;
  int32_t TargetMark;
  int32_t PartyTarget[kCommandSlots];
  int32_t EnemyTarget[kCommandSlots];
  int32_t ScreenX;
  int32_t ScreenY;
  int32_t OwnSide[kCommandSlots];
  int32_t AllTargets[kCommandSlots];
  int32_t DamageValue;
  int32_t MagicBarrier;
  int32_t ReflectBarrier;
  int32_t EmptySlot;
  int32_t WeaponSheet;
  int32_t WeaponColumn;
  int32_t WeaponRow;
  int32_t ShieldSheet;
  int32_t ShieldColumn;
  int32_t ShieldRow;
  int32_t WeaponItem;
  int32_t NoDownMark;
  int32_t MagicId[kCommandSlots];
  int32_t ItemId[kCommandSlots];
  uint32_t Colour;  // ARGB; 0xFFFFFFFF is opaque white
};

// Rebuilt every frame from the battlers' codes.
struct BattlerAttributes {
  uint32_t AttackBits;
  uint32_t WeakBits;
  uint32_t ResistBits;
  uint32_t ImmuneBits;
};

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kResetHighlightColour = 0x7FFFFFFFu;

class BattleSceneEntity {
 public:
  BattleSceneEntity();
  virtual ~BattleSceneEntity() = default;
  BattleSceneEntity(const BattleSceneEntity&) = delete;
  BattleSceneEntity& operator=(const BattleSceneEntity&) = delete;

  // Everything to 0 but the highlight colour and the battlers' colours.
  void Reset();

  BattleControl* GetControl() { return &Control; }
  PartyBattler* GetPartyBattlers() { return PartyBattlers; }
  EnemyBattler* GetEnemyBattlers() { return EnemyBattlers; }
  BattlerAttributes* GetPartyAttributes() { return PartyAttributes; }
  BattlerAttributes* GetEnemyAttributes() { return EnemyAttributes; }

  BattleControl Control;
  PartyBattler PartyBattlers[kPartySlots];
  EnemyBattler EnemyBattlers[kEnemySlots];
  BattlerAttributes PartyAttributes[kPartySlots];
  BattlerAttributes EnemyAttributes[kEnemySlots];
};
