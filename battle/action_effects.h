// The action effect of a magic or an item while it resolves: up to four
// sprites of the effect picture, each dragging a trail of up to 96 copies,
// that circle, drift or fly over the targets, and a spinning shield on a
// battler that reflects the magic. The last stage of the battle picture.
#pragma once

#include <cstdint>

#include "battle/effect_params.h"

class Game;

namespace battle {

// One frame: choose the parameters from the actor's magic or item, advance
// the animation in EffectAnimation, and queue the sprites. Returns the
// parameters the frame used.
EffectParams RunActionEffect(Game& game);

// The effect's private statics back to their start (colours 0x7EFFFFFF,
// blend 0, shot at the origin, bob and pulse counters 0).
void ResetActionEffectStatics();

// What a test reads of the statics.
struct ActionEffectStatics {
  uint32_t EffectColour;
  uint32_t ShieldColour;
  int32_t EffectBlend;
  double ShotX, ShotY;
  int32_t BobCounter;
  int32_t PulseCounter;
};
ActionEffectStatics CurrentActionEffectStatics();

}  // namespace battle
