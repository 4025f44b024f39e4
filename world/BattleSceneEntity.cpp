/*
 * Turns attribute codes into bit masks by table lookup and puts the battle state to its starting
 * values. The constructor goes through Reset, so a new state and a reset one hold the same values.
 */
#include "world/BattleSceneEntity.h"

namespace {

// Bits of the attribute codes 0..25 as they count in a defence word.
constexpr uint32_t kAttributeBits[] = {
    0,         0,        0x1,      0x2,      0x8,      0x10,     0x20,     0x40,     0x80,
    0x21,      0x4,      0x1A,     0x3B,     0xFB,     kAttrPoison, kAttrParalysis, kAttrSleep,
    kAttrConfusion, kAttrStone, kAttrSilence, kAttrInstantDeath,
    0x30000,   0x50000,  0x60000,  0x70000,  0xBF0000,
};
constexpr AttributeCode kLastAttributeCode = 25;
constexpr AttributeCode kFirstDefenceOnlyCode = 21;
// A code added without its table row stops the build here.
static_assert(sizeof kAttributeBits / sizeof kAttributeBits[0] == kLastAttributeCode + 1);

}  // namespace

uint32_t DefenceAttributeBits(AttributeCode code) {
  if (code < 0 || code > kLastAttributeCode) return 0;
  return kAttributeBits[code];
}

// Code 20 still gives its bit, 21 gives 0.
uint32_t AttackAttributeBits(AttributeCode code) {
  return code >= kFirstDefenceOnlyCode ? 0 : DefenceAttributeBits(code);
}

BattleSceneEntity::BattleSceneEntity() { Reset(); }

void BattleSceneEntity::Reset() {
  ZeroArea(Control);
  // Must follow the zeroing, which would wipe it.
  Control.HighlightColour = kResetHighlightColour;
  ZeroArea(PartyBattlers);
  for (PartyBattler& b : PartyBattlers) b.Colour = kOpaqueWhite;
  ZeroArea(EnemyBattlers);
  for (EnemyBattler& b : EnemyBattlers) b.Colour = kOpaqueWhite;
  ZeroArea(PartyAttributes);
  ZeroArea(EnemyAttributes);
}
