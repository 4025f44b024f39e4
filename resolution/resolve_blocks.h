// The resolution blocks of one ResolveAction call: the frame runs them in
// table order; the magic and item blocks live in their own file.
#pragma once

#include <cstdint>

#include "engine/Dice.h"
#include "resolution/battle_view.h"

class CObjectIcDXBtl20;

namespace resolution {

enum class BlockCommand { Attack, Magic, Item };

struct BlockSpec {
  bool partyActor;
  BlockCommand command;
  int32_t ownSide;     // 1: the action targets the actor's own side
  int32_t allTargets;  // 1: the whole side
};

// The state of one call: its generator, the actor's command slot and the
// working targets that the blocks read and change.
struct ResolveCall {
  CObjectIcDXBtl20& resolver;
  BattleView& view;
  Dice& dice;
  int32_t commandSlot;
  int32_t partyTarget;
  int32_t enemyTarget;
};

// The working target on the actor's own side.
inline int32_t& OwnWorkingTarget(ResolveCall& call, const PartyBattler*) { return call.partyTarget; }
inline int32_t& OwnWorkingTarget(ResolveCall& call, const EnemyBattler*) { return call.enemyTarget; }

// Calls f(actor, actor slot, target side, working target) with the types of
// the block's two sides. A one-target block whose target lies outside its
// side is skipped.
template <class F>
void WithSides(ResolveCall& call, const BlockSpec& spec, F&& f) {
  BattleView& v = call.view;
  auto run = [&](auto& actor, int32_t slot, const auto& side, int32_t& target) {
    if (spec.allTargets == 0 && !side.Valid(target)) return;
    f(actor, slot, side, target);
  };
  if (spec.partyActor) {
    const int32_t a = v.control.ActingBattler;
    if (spec.ownSide) {
      run(v.party[a], a, v.party, call.partyTarget);
    } else {
      run(v.party[a], a, v.enemies, call.enemyTarget);
    }
  } else {
    const int32_t e = v.control.ActingEnemy;
    if (spec.ownSide) {
      run(v.enemies[e], e, v.enemies, call.enemyTarget);
    } else {
      run(v.enemies[e], e, v.party, call.partyTarget);
    }
  }
}

// One magic or item block whose guards hold.
void RunMagicItemBlock(ResolveCall& call, const BlockSpec& spec);

// Ends the being-hit poses that the magic and item blocks on the party
// started, at phase 7 tick 7 of the action.
void EndBeingHitPoses(ResolveCall& call);

}  // namespace resolution
