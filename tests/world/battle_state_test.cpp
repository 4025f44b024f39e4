// The battle state record: its layout, its reset and the attribute bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "tests/world/all_zero.h"
#include "world/BattleSceneEntity.h"

namespace {

// Sizes are written as counts of 4-byte words: 2668 words are 10,672 bytes. A field added, removed
// or widened shows up here, and a shift of the fields before ActionPhase shows up in its offset.
TEST(BattleRecord, WordCountsOfTheRecords) {
  EXPECT_EQ(sizeof(BattleControl), 2668u * 4);
  EXPECT_EQ(sizeof(PartyBattler), 134u * 4);
  EXPECT_EQ(sizeof(EnemyBattler), 166u * 4);
  EXPECT_EQ(sizeof(BattlerAttributes), 4u * 4);
  EXPECT_EQ(offsetof(BattleControl, ActionPhase), 2362u * 4);
}

TEST(BattleRecord, ResetClearsEverythingButTheColours) {
  auto battle = std::make_unique<BattleSceneEntity>();
  for (int pass = 0; pass < 2; ++pass) {  // as constructed, then after a used battle
    // The 0xAB fill leaves no byte at zero, so an area or field that Reset skips fails the checks
    // below.
    if (pass == 1) {
      std::memset(&battle->Control, 0xAB, sizeof battle->Control);
      std::memset(battle->PartyBattlers, 0xAB, sizeof battle->PartyBattlers);
      std::memset(battle->EnemyBattlers, 0xAB, sizeof battle->EnemyBattlers);
      std::memset(battle->PartyAttributes, 0xAB, sizeof battle->PartyAttributes);
      std::memset(battle->EnemyAttributes, 0xAB, sizeof battle->EnemyAttributes);
      battle->Reset();
    }
    BattleControl& c = *battle->GetControl();
    EXPECT_EQ(c.HighlightColour, 0x7FFFFFFFu);
    // The colour is checked, then zeroed, so that one byte test can cover the rest of the record.
    // The second pass overwrites this zero with the fill, so Reset has to restore the colour
    // itself.
    c.HighlightColour = 0;
    EXPECT_TRUE(IsZero(c));
    for (int32_t i = 0; i < kPartySlots; ++i) {
      PartyBattler& b = battle->GetPartyBattlers()[i];
      EXPECT_EQ(b.Colour, 0xFFFFFFFFu);
      b.Colour = 0;
      EXPECT_TRUE(IsZero(b)) << "party slot " << i;
    }
    for (int32_t j = 0; j < kEnemySlots; ++j) {
      EnemyBattler& b = battle->GetEnemyBattlers()[j];
      EXPECT_EQ(b.Colour, 0xFFFFFFFFu);
      b.Colour = 0;
      EXPECT_TRUE(IsZero(b)) << "enemy slot " << j;
    }
    EXPECT_TRUE(IsZero(battle->PartyAttributes));
    EXPECT_TRUE(IsZero(battle->EnemyAttributes));
  }
}

TEST(BattleRecord, AccessorsReachTheAreas) {
  auto battle = std::make_unique<BattleSceneEntity>();
  EXPECT_EQ(battle->GetControl(), &battle->Control);
  EXPECT_EQ(battle->GetPartyBattlers(), &battle->PartyBattlers[0]);
  EXPECT_EQ(battle->GetEnemyBattlers(), &battle->EnemyBattlers[0]);
  EXPECT_EQ(battle->GetPartyAttributes(), &battle->PartyAttributes[0]);
  EXPECT_EQ(battle->GetEnemyAttributes(), &battle->EnemyAttributes[0]);
}

// An enemy fading from opaque white loses 0x11 of alpha per frame and ends at
// 0x00FFFFFF: the colour words are unsigned, so the steps never overflow.
TEST(BattleRecord, ColoursAreUnsignedSoTheFadeStepsAreDefined) {
  // As a signed word, opaque white would be -1 and the loop's comparison would change its meaning;
  // a changed type stops the build here.
  static_assert(std::is_same_v<decltype(EnemyBattler::Colour), uint32_t>);
  static_assert(std::is_same_v<decltype(PartyBattler::Colour), uint32_t>);
  static_assert(std::is_same_v<decltype(BattleControl::HighlightColour), uint32_t>);
  auto battle = std::make_unique<BattleSceneEntity>();
  EnemyBattler& e = battle->EnemyBattlers[0];
  int frames = 0;
  // The first step gives 0xEEFFFFFF. Fifteen steps of 0x11 make 0xFF, so alpha reaches exactly 0
  // and the lower three bytes never change.
  while (e.Colour > 0x00FFFFFFu) {
    e.Colour -= 0x11000000u;
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(e.Colour, 0x00FFFFFFu);
}

TEST(BattlerIndex, PartySlotsThenEnemySlots) {
  // Five party slots come first, so enemy slot 2 is battler 5 + 2 = 7. Index 4 is the last party
  // slot and 11 is one past the last enemy, so both are refused.
  EXPECT_EQ(EnemyBattlerIndex(0), 5);
  EXPECT_EQ(EnemyBattlerIndex(2), 7);
  EXPECT_EQ(EnemyBattlerIndex(5), 10);
  EXPECT_FALSE(IsEnemyBattler(4));
  EXPECT_TRUE(IsEnemyBattler(7));
  EXPECT_FALSE(IsEnemyBattler(11));
  EXPECT_EQ(kBattlerCount, 11);
}

TEST(AttributeCode, BitsInDefenceAndInAttack) {
  // Indexed by code. Some codes combine others: code 9 is 0x21, the bits of codes 2 and 6, and
  // code 21 is 0x30000, those of codes 14 and 15.
  const uint32_t bits[26] = {
      0,       0,       0x1,     0x2,     0x8,      0x10,     0x20,     0x40,     0x80,
      0x21,    0x4,     0x1A,    0x3B,    0xFB,     0x10000,  0x20000,  0x40000,  0x80000,
      0x100000, 0x200000, 0x800000, 0x30000, 0x50000, 0x60000, 0x70000, 0xBF0000,
  };
  for (AttributeCode code = 0; code <= 25; ++code) {
    EXPECT_EQ(DefenceAttributeBits(code), bits[code]) << "code " << code;
    // Codes 21 to 25 combine bits in defence only; in attack they give nothing.
    EXPECT_EQ(AttackAttributeBits(code), code >= 21 ? 0u : bits[code]) << "code " << code;
  }
  // Codes just outside 0..25 and at the ends of the integer range must give no bits.
  for (AttributeCode code : {-1, 26, 255, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(DefenceAttributeBits(code), 0u) << "code " << code;
    EXPECT_EQ(AttackAttributeBits(code), 0u) << "code " << code;
  }
  EXPECT_EQ(DefenceAttributeBits(25), kAttrPoison | kAttrParalysis | kAttrSleep | kAttrConfusion | kAttrStone |
                                          kAttrSilence | kAttrInstantDeath);
}

}  // namespace
