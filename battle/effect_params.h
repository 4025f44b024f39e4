// The look of every magic's action effect: one entry per magic id (and one
// for all items) giving the number of sprites, the trail length, the motion,
// the angle rules, the scale, the cell of the effect picture and the blend.
#pragma once

#include <cstdint>

namespace battle {

enum class EffectMotion : int32_t { Orbit, Drift, ShotAimed, ShotFixed };

// An angle rule: add the value every frame, set it every frame, or leave the angle.
struct AngleRule {
  enum Op : int32_t { Leave, Add, Set } Kind = Leave;
  int32_t Value = 0;
};

// The angle groups of the effect sprites, in the order of their words.
enum EffectAngle : int32_t { kOrbitAngleB = 0, kOrbitAngleC = 1, kDrawAngleZ = 2, kDrawAngleY = 3, kDrawAngleX = 4 };
constexpr int32_t kEffectAngleGroups = 5;

// The parameters of one frame of an effect; the defaults serve ids without an entry.
struct EffectParams {
  int32_t SpriteCount = 4;
  int32_t TrailLength = 96;
  EffectMotion Motion = EffectMotion::Drift;
  int32_t StartX = 144;
  int32_t LevelY = 48;
  int32_t StepX = 0;
  int32_t StepY = 0;
  AngleRule Rules[kEffectAngleGroups] = {};
  int32_t ScaleX4 = 4;
  int32_t ScaleY4 = 4;
  int32_t CellColumn = 0;
  int32_t CellRow = 0;
  int32_t Flip = 0;
  int32_t NoThirdRotation = 0;
  int32_t Bob = 0;
  int32_t Blend = -1;  // the value written to the blend mode; -1 leaves it
};

// How an entry's scale follows the pulse counter.
enum class EffectPulse : int32_t { None, Shrink, Grow };  // 12 - P, 6 + P quarters

constexpr int32_t kStagedEffectMagic = 75;  // the entry with a second stage from phase 5

// The parameters of magic `id` (an enemy caster flips the shots that say so),
// or of the item entry; false when the id has no entry (the defaults apply).
bool MagicEffectParams(int32_t id, bool enemyCaster, EffectParams& out, EffectPulse& pulse);
EffectParams ItemEffectParams();
// The second stage of magic 75.
EffectParams StagedEffectSecondParams();

}  // namespace battle
