// The end-of-turn step after the last action of a round: poison damage and
// its numbers, recovery from paralysis, knock-outs and enemy fades, and the
// turn reset that gives the next round to the command menu. It lasts 12
// steps of 8 frames.
#include "battle/CObjectIcDXBtl40.h"
#include "battle/battle_rules.h"
#include "engine/Dice.h"
#include "world/Game.h"
#include "world/progression.h"

namespace {

constexpr int32_t kFramesPerStep = 8;
constexpr int32_t kKnockOutStep = 11;
constexpr int32_t kFadeFromStep = 10;
constexpr int32_t kFirstPoisonTextStep = 6;
constexpr uint32_t kFadeStep = 0x11000000u;
constexpr uint32_t kFadedOut = 0x00FFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kParalysisRecovery = 15;  // percent per frame

// Paralysis may wear off; poison bites once per end of turn.
template <typename Battler>
void TickStatuses(Battler& b, Dice& dice) {
  if (b.Paralysis == 1 && dice.Range(0, 99) < kParalysisRecovery) b.Paralysis = 0;
  if (b.Poison == 1 && b.PoisonTicked == 0) {
    const int32_t damage = b.MaxHp / 16;
    b.Hp = battle::SaturatedInt32(static_cast<int64_t>(b.Hp) - damage);
    b.PoisonShown = damage;
    if (b.Hp < 1) b.Hp = 0;
    b.PoisonTicked = 1;
  }
}

template <typename Battler>
void KnockOut(Battler& b) {
  b.Down = 1;
  b.Poison = b.Paralysis = b.Sleep = b.Confusion = b.Stone = b.Silence = 0;
}

}  // namespace

void CObjectIcDXBtl40::RunEndOfTurn(Dice& dice) {
  BattleControl& c = battle_->Control;
  for (int32_t pass = 0; pass < kPartySlots; ++pass) CompactInventory(world_->DataTables.Inventory);

  for (PartyBattler& p : battle_->PartyBattlers) {
    if (battle::InFight(p)) TickStatuses(p, dice);
  }
  for (EnemyBattler& e : battle_->EnemyBattlers) {
    if (battle::InFight(e)) TickStatuses(e, dice);
  }
  if (++c.EndTurnFrame >= kFramesPerStep) {
    c.EndTurnFrame = 0;
    ++c.EndTurnStep;
  }
  if (c.EndTurnStep == kKnockOutStep) {
    for (PartyBattler& p : battle_->PartyBattlers) {
      if (battle::InFight(p) && p.Hp < 1) KnockOut(p);
    }
  }
  for (EnemyBattler& e : battle_->EnemyBattlers) {
    if (!battle::InFight(e) || e.Hp >= 1) continue;
    if (e.Colour == kFadedOut) {
      KnockOut(e);
    } else if (c.EndTurnStep >= kFadeFromStep) {
      // Colours are unsigned; a fade never wraps below transparent.
      e.Colour = e.Colour >= kFadeStep ? e.Colour - kFadeStep : kFadedOut;
    }
  }
  if (c.EndTurnStep >= kFirstPoisonTextStep && c.EndTurnStep <= kKnockOutStep) {
    MovePopupRise(c.EndTurnStep);
    for (int32_t j = 0; j < kEnemySlots; ++j) {
      const EnemyBattler& e = battle_->EnemyBattlers[j];
      if (battle::InFight(e) && e.Poison == 1) DrawOver(true, j, battle::NumberText(e.PoisonShown).Units, kWhite);
    }
    for (int32_t i = 0; i < kPartySlots; ++i) {
      const PartyBattler& p = battle_->PartyBattlers[i];
      if (battle::InFight(p) && p.Poison == 1) DrawOver(false, i, battle::NumberText(p.PoisonShown).Units, kWhite);
    }
  }
  if (c.EndTurnStep > kKnockOutStep) {
    c.TurnPosition = c.TurnCursor = 0;
    for (int32_t& pose : world_->Map.Scene.ReadyPose) pose = 0;
    if (c.BattleOverCounter == 0) {
      c.RoundStarted = 0;
      world_->Map.Scene.BattleRoundRunning = 0;
      c.RoundFinished = 0;
    }
  }
}
