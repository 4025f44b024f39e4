/*
 * Looks up the drawing and motion settings of a battle effect from a constant table keyed by magic
 * id. MagicEffectParams scans the table for the row whose id range holds the id, then FromRow
 * copies that row into an EffectParams, picks the id's own sprite cell and settles the flip by
 * which side casts. The pulse stays outside EffectParams and goes back through its own reference.
 * The item effect sends one separate row through the same FromRow, while the second staged effect
 * is filled in by hand. Nothing here keeps state between calls, so the functions can be called in
 * any order.
 */
#include "battle/effect_params.h"

#include <iterator>

namespace battle {

namespace {

// Position of a sprite cell as column then row, so {7, 2} is column 7, row 2. The table writes
// cells positionally, and swapping the two numbers would still compile.
struct Cell {
  int8_t Column, Row;
};

// One row of the table: consecutive ids that differ only in their cell.
struct EffectRow {
  // Both ends are inclusive, and a row for a single id repeats it. Ranges must not overlap,
  // because the lookup stops at the first match and would hide the later row. Gaps are allowed: 8
  // to 10, 26, 74, 87 and 103 have no row, so their lookup fails.
  int16_t FirstId, LastId;
  // The table is brace-initialised with constants, so a value above 127 in an int8_t column is
  // rejected at compile time as narrowing instead of wrapping. The longest trail in use is 96.
  int8_t Sprites, Trail;
  EffectMotion Motion;
  // These need 16 bits since StartX reaches 480, at id 80. Steps are signed: ids 84 and 85 use a
  // StepX of -16, and ids 36 to 38 use a StepY of -1.
  int16_t StartX, LevelY, StepX, StepY;
  // FromRow copies these by index, so the column order has to match the index constants such as
  // kOrbitAngleC. For id 1, index 0 adds 11, index 1 sets 20, index 2 has no rule, index 3 adds 4
  // and index 4 sets 212.
  AngleRule Rules[kEffectAngleGroups];  // OrbitAngleB, OrbitAngleC, DrawAngleZ, DrawAngleY, DrawAngleX
  // Horizontal and vertical scale are independent and shared by every id in the row. Id 94 uses 1
  // and 32, for example. An id that needs another scale needs a row of its own.
  int8_t ScaleX4, ScaleY4;
  // FromRow does not copy this field. MagicEffectParams hands it out separately, so code that
  // calls FromRow directly has to read it from the row itself.
  EffectPulse Pulse;
  // Seven is the widest range in the table, ids 11 to 17; a longer range needs a larger array or
  // FromRow would index past its end. Cells left out of the braces become {0, 0}, so raising
  // LastId without adding a cell compiles and quietly selects column 0, row 0.
  Cell Cells[7];  // one per id, in the order of the ids
  int8_t Blend;
  // A number and not a bool, because the table uses 0, 1 and 2. Ids 36 to 38 repeat the settings
  // of 33 to 35 with StepY negated and a flip of 2, and ids 41 and 42 do the same for 39 and 40.
  int8_t Flip;
  bool FlipForEnemyOnly;  // the flip applies only when an enemy casts
  bool NoThirdRotation;
  bool Bob;
};

// Builds a rule that adds v. It is constexpr so that it can be used inside the constexpr table,
// and v is 32 bits wide, so the int8_t limit of other columns does not apply here.
constexpr AngleRule A(int32_t v) { return {AngleRule::Add, v}; }
// Builds a rule that sets the value to v, in contrast to A. Id 48 shows the difference: its second
// column is A(16) where most of its neighbours have S(20).
constexpr AngleRule S(int32_t v) { return {AngleRule::Set, v}; }
// Takes its kind and value from AngleRule's own defaults. It must be written out to hold a
// column's place, since dropping it would shift the later rules into the wrong angle groups.
constexpr AngleRule L_{};  // no rule

constexpr EffectMotion kOrbit = EffectMotion::Orbit;
constexpr EffectMotion kDrift = EffectMotion::Drift;
constexpr EffectMotion kAimed = EffectMotion::ShotAimed;
constexpr EffectMotion kFixed = EffectMotion::ShotFixed;
constexpr EffectPulse kNoPulse = EffectPulse::None;
constexpr EffectPulse kShrink = EffectPulse::Shrink;
constexpr EffectPulse kGrow = EffectPulse::Grow;

// A dash in the start, level and step columns is the default (144, 48, 0, 0).
// Columns: ids, N, L, motion, X0, Y0, dX, dY, {OB, OC, DZ, DY, DX}, scale, pulse, cells, blend, flip, enemy-only, no third rotation, bob.
constexpr EffectRow kRows[] = {
    {1, 1, 4, 5, kOrbit, 36, 48, 0, 0, {A(11), S(20), L_, A(4), S(212)}, 3, 3, kNoPulse, {{0, 1}}, 0, 0, false, false, false},
    {2, 2, 4, 5, kOrbit, 36, 48, 0, 0, {A(11), S(20), L_, A(4), S(212)}, 5, 5, kNoPulse, {{0, 1}}, 0, 0, false, false, false},
    {3, 3, 4, 5, kOrbit, 72, 48, 0, 0, {A(11), S(20), L_, A(4), S(212)}, 8, 8, kNoPulse, {{0, 1}}, 0, 0, false, false, false},
    {4, 4, 4, 96, kOrbit, 36, 48, 0, 0, {A(11), S(0), A(4), L_, S(20)}, 3, 3, kNoPulse, {{0, 2}}, 0, 0, false, false, false},
    {5, 5, 4, 96, kOrbit, 36, 48, 0, 0, {A(11), S(0), A(4), L_, S(20)}, 5, 5, kNoPulse, {{0, 2}}, 0, 0, false, false, false},
    {6, 6, 4, 96, kOrbit, 36, 48, 0, 0, {A(11), S(0), A(4), L_, S(20)}, 8, 8, kNoPulse, {{0, 2}}, 0, 0, false, false, false},
    {7, 7, 4, 96, kOrbit, 18, 48, 0, 0, {A(13), S(0), L_, A(4), S(20)}, 4, 4, kNoPulse, {{5, 2}}, 0, 0, false, false, false},
    {11, 17, 4, 1, kDrift, 72, 24, 0, 1, {A(11), S(0), L_, A(4), S(20)}, 6, 6, kNoPulse,
     {{7, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {6, 2}}, 0, 0, false, false, false},
    {18, 18, 4, 10, kDrift, 18, 6, 0, 1, {A(13), S(0), L_, A(4), S(20)}, 6, 6, kNoPulse, {{5, 2}}, 0, 0, false, false, false},
    {19, 19, 4, 10, kDrift, 18, 6, 0, 2, {A(13), S(0), L_, A(4), S(20)}, 4, 4, kNoPulse, {{5, 3}}, 0, 0, false, false, false},
    {20, 20, 4, 10, kDrift, 36, 12, -1, 0, {A(13), S(0), L_, A(4), S(20)}, 6, 6, kNoPulse, {{6, 3}}, 0, 0, false, false, false},
    {21, 21, 4, 10, kDrift, 18, 6, 0, 1, {A(13), S(0), L_, L_, S(20)}, 4, 4, kNoPulse, {{7, 3}}, 0, 0, false, false, false},
    {22, 22, 4, 10, kDrift, 18, 6, 0, 1, {A(13), S(0), L_, A(8), S(20)}, 4, 4, kNoPulse, {{0, 4}}, 0, 0, false, false, false},
    {23, 23, 4, 10, kDrift, 18, 6, 0, 0, {A(13), S(0), A(9), L_, S(20)}, 6, 6, kNoPulse, {{1, 4}}, 0, 0, false, false, false},
    {24, 24, 4, 10, kDrift, 18, 6, 0, 0, {A(13), S(0), L_, L_, S(20)}, 6, 4, kNoPulse, {{2, 4}}, 0, 0, false, false, false},
    {25, 25, 4, 10, kDrift, 18, 18, 0, 0, {A(13), S(0), A(8), L_, S(20)}, 6, 6, kNoPulse, {{3, 4}}, 0, 0, false, false, false},
    {27, 29, 4, 10, kOrbit, 72, 48, 0, 0, {A(11), S(20), L_, A(4), S(212)}, 2, 2, kNoPulse, {{3, 9}, {4, 2}, {4, 2}}, 0, 0,
     false, false, false},
    {30, 30, 4, 3, kDrift, 72, 24, 0, 1, {A(13), S(0), L_, A(4), S(20)}, 4, 6, kNoPulse, {{4, 5}}, 0, 0, false, false, false},
    {31, 31, 1, 1, kDrift, 0, 0, 0, 0, {A(13), S(0), A(16), L_, S(20)}, 4, 4, kNoPulse, {{1, 5}}, 0, 0, false, false, false},
    {32, 32, 4, 1, kDrift, 0, 0, 0, 0, {L_, S(0), L_, A(16), S(20)}, 4, 10, kNoPulse, {{2, 5}}, 0, 0, false, false, false},
    {33, 35, 4, 10, kDrift, 0, 0, 0, 1, {A(13), S(0), L_, A(13), S(20)}, 4, 4, kNoPulse, {{4, 4}, {5, 4}, {6, 4}}, 0, 0,
     false, false, false},
    {36, 38, 4, 10, kDrift, 0, 0, 0, -1, {A(13), S(0), L_, A(13), S(20)}, 4, 4, kNoPulse, {{4, 4}, {5, 4}, {6, 4}}, 0, 2,
     false, false, false},
    {39, 40, 4, 10, kDrift, 0, 0, 0, 1, {A(13), S(0), L_, A(13), S(20)}, 4, 4, kNoPulse, {{7, 4}, {0, 5}}, 0, 0, false,
     false, false},
    {41, 42, 4, 10, kDrift, 0, 0, 0, -1, {A(13), S(0), L_, A(13), S(20)}, 4, 4, kNoPulse, {{7, 4}, {0, 5}}, 0, 2, false,
     false, false},
    {43, 43, 4, 96, kOrbit, 54, 48, 0, 0, {A(15), S(20), L_, A(16), S(20)}, 2, 2, kNoPulse, {{0, 0}}, 0, 0, false, false, false},
    {44, 44, 4, 96, kDrift, 48, 48, 0, 3, {A(15), S(20), L_, A(16), S(20)}, 1, 3, kNoPulse, {{0, 0}}, 0, 0, false, false, false},
    {45, 45, 4, 96, kOrbit, 144, 48, 0, 0, {A(16), S(20), L_, A(16), S(20)}, 4, 4, kNoPulse, {{0, 0}}, 0, 0, false, false, false},
    {46, 46, 4, 96, kDrift, 144, 48, 0, 4, {A(16), S(20), L_, A(16), S(20)}, 4, 4, kNoPulse, {{0, 0}}, 0, 0, false, false, false},
    {47, 47, 4, 96, kOrbit, 72, 48, 0, 0, {A(16), S(20), L_, A(16), S(20)}, 3, 2, kNoPulse, {{5, 0}}, 0, 0, false, false, false},
    {48, 48, 4, 96, kOrbit, 144, 48, 0, 0, {A(16), A(16), A(4), A(16), S(20)}, 3, 3, kNoPulse, {{3, 0}}, 0, 0, false, false, false},
    {49, 49, 4, 96, kDrift, 144, 48, 0, 8, {A(16), S(20), L_, A(16), S(20)}, 4, 8, kNoPulse, {{1, 1}}, 0, 0, false, false, false},
    {50, 50, 4, 96, kDrift, 288, 24, 0, 8, {A(16), S(20), A(16), A(16), S(20)}, 8, 8, kNoPulse, {{5, 0}}, 0, 0, false, false,
     false},
    {51, 51, 4, 96, kDrift, 12, 6, 0, 96, {A(16), S(20), L_, A(16), S(20)}, 2, 16, kNoPulse, {{3, 1}}, 1, 0, false, false, false},
    {52, 52, 4, 96, kDrift, 36, 12, 0, 96, {A(16), S(20), L_, A(16), S(20)}, 3, 16, kNoPulse, {{3, 1}}, 1, 0, false, false, false},
    {53, 53, 4, 96, kDrift, 72, 24, 0, 48, {A(16), S(20), L_, A(16), S(20)}, 4, 8, kNoPulse, {{4, 1}}, 1, 0, false, false, false},
    {54, 54, 4, 96, kDrift, 144, 48, 0, 32, {A(16), S(20), L_, A(16), S(20)}, 8, 8, kNoPulse, {{4, 1}}, 1, 0, false, false, false},
    {55, 55, 4, 96, kDrift, 0, 0, 1, 2, {A(16), S(20), L_, A(16), S(20)}, 2, 4, kNoPulse, {{5, 1}}, 0, 0, false, false, false},
    {56, 56, 4, 96, kOrbit, 108, 48, 0, 0, {A(16), S(20), A(8), A(16), S(20)}, 2, 2, kNoPulse, {{6, 1}}, 0, 0, false, false, false},
    {57, 57, 4, 96, kDrift, 72, 24, 2, 4, {A(16), S(20), L_, A(16), S(20)}, 4, 4, kNoPulse, {{5, 1}}, 0, 0, false, false, false},
    {58, 58, 4, 96, kDrift, 144, 48, 1, 4, {A(16), S(212), A(8), A(16), S(212)}, 4, 8, kNoPulse, {{6, 1}}, 0, 0, false, false,
     false},
    {59, 59, 4, 96, kOrbit, 18, 48, 0, 0, {A(16), S(20), A(8), L_, S(20)}, 8, 4, kNoPulse, {{1, 2}}, 1, 0, false, false, false},
    {60, 60, 4, 96, kOrbit, 108, 48, 0, 0, {A(16), S(20), A(8), L_, S(20)}, 4, 6, kNoPulse, {{1, 2}}, 1, 0, false, false, false},
    {61, 61, 4, 96, kOrbit, 18, 48, 0, 0, {A(16), S(20), A(8), L_, S(20)}, 16, 10, kNoPulse, {{1, 2}}, 1, 0, false, false, false},
    {62, 62, 4, 96, kOrbit, 144, 48, 0, 0, {A(16), S(20), A(16), L_, S(20)}, 8, 12, kNoPulse, {{1, 2}}, 1, 0, false, false,
     false},
    {63, 63, 4, 96, kDrift, 18, 6, 1, 1, {A(16), S(212), A(4), L_, S(20)}, 2, 2, kNoPulse, {{3, 2}}, 0, 0, false, false, false},
    {64, 64, 4, 96, kDrift, 72, 24, 0, 4, {A(16), S(212), A(4), L_, S(20)}, 2, 2, kNoPulse, {{3, 2}}, 0, 0, false, true, false},
    {65, 65, 4, 96, kOrbit, 216, 48, 0, 0, {A(8), S(212), A(4), L_, S(20)}, 6, 6, kNoPulse, {{3, 2}}, 0, 0, false, false, false},
    {66, 66, 4, 96, kDrift, 288, 48, 2, 4, {A(16), S(212), A(4), L_, S(20)}, 8, 8, kNoPulse, {{3, 2}}, 0, 0, false, false, false},
    {67, 67, 4, 96, kDrift, 384, 48, 0, 8, {A(16), S(20), L_, A(16), S(20)}, 16, 8, kNoPulse, {{1, 1}}, 0, 0, false, false, false},
    {68, 68, 4, 96, kDrift, 384, 48, 0, 8, {A(11), S(20), L_, A(11), S(20)}, 16, 8, kNoPulse, {{3, 2}}, 0, 0, false, false, false},
    {69, 69, 4, 96, kDrift, 384, 48, 0, 8, {A(16), S(20), L_, A(16), S(20)}, 4, 8, kNoPulse, {{4, 1}}, 0, 0, false, false, false},
    {70, 70, 4, 96, kDrift, 48, 48, 8, 16, {A(11), S(20), L_, A(11), S(20)}, 8, 8, kNoPulse, {{0, 0}}, 0, 0, false, false, false},
    {71, 71, 4, 96, kDrift, 384, 48, 8, 8, {A(11), S(20), A(16), A(11), S(20)}, 12, 8, kNoPulse, {{5, 5}}, 0, 0, false, false,
     false},
    {72, 72, 4, 10, kDrift, 72, 24, 0, 2, {A(11), S(0), L_, A(4), S(20)}, 16, 6, kNoPulse, {{4, 5}}, 0, 0, false, false, false},
    {73, 73, 4, 96, kDrift, 216, 72, 4, 2, {A(11), S(64), L_, A(4), S(20)}, 16, 6, kNoPulse, {{2, 2}}, 0, 0, false, false, false},
    {75, 75, 4, 10, kOrbit, 144, 48, 0, 0, {A(11), S(20), L_, A(4), S(20)}, 4, 4, kNoPulse, {{7, 5}}, 0, 0, false, false, false},
    {76, 76, 1, 1, kDrift, 0, 0, 0, 0, {A(13), S(0), A(16), L_, S(20)}, 4, 4, kNoPulse, {{1, 5}}, 0, 0, false, false, false},
    {77, 78, 4, 5, kOrbit, 72, 48, 0, 0, {A(11), S(20), L_, A(4), S(212)}, 8, 8, kNoPulse, {{3, 6}, {4, 6}}, 0, 0, false, false,
     false},
    {79, 79, 4, 5, kOrbit, 144, 48, 0, 0, {A(11), S(20), L_, A(4), S(20)}, 8, 8, kNoPulse, {{7, 5}}, 0, 0, false, false, false},
    {80, 80, 4, 96, kDrift, 480, 96, -2, 2, {A(11), S(20), A(16), A(4), S(20)}, 12, 8, kNoPulse, {{1, 4}}, 0, 0, false, false,
     false},
    {81, 81, 4, 1, kDrift, 0, 0, 0, 0, {L_, S(0), L_, A(16), S(20)}, 4, 10, kNoPulse, {{2, 5}}, 0, 0, false, false, false},
    {82, 83, 4, 10, kDrift, 0, 0, 0, 1, {A(13), S(0), L_, A(13), S(20)}, 4, 4, kNoPulse, {{4, 4}, {6, 4}}, 0, 0, false, false,
     false},
    {84, 84, 4, 96, kDrift, 384, 48, -16, 8, {A(11), S(20), L_, A(11), S(20)}, 8, 8, kNoPulse, {{0, 0}}, 0, 0, false, false,
     false},
    {85, 85, 4, 96, kDrift, 432, 48, -16, 8, {A(11), S(20), L_, A(11), S(20)}, 8, 8, kNoPulse, {{1, 6}}, 0, 0, false, false,
     false},
    {86, 86, 4, 96, kDrift, 432, 48, 1, 8, {A(15), S(20), L_, A(15), S(20)}, 8, 8, kNoPulse, {{2, 6}}, 0, 0, false, false, false},
    {88, 88, 4, 96, kDrift, 432, 48, 0, 8, {A(11), S(20), L_, A(11), S(20)}, 12, 8, kNoPulse, {{6, 5}}, 0, 0, false, false, false},
    {89, 89, 2, 10, kAimed, 144, 48, 0, 0, {L_, S(11), S(0), L_, A(11)}, 4, 4, kNoPulse, {{5, 6}}, 0, 1, true, false, false},
    {90, 90, 4, 96, kOrbit, 144, 48, 0, 0, {A(11), S(20), L_, A(11), S(20)}, 4, 4, kNoPulse, {{6, 6}}, 0, 0, false, false, false},
    {91, 91, 2, 5, kDrift, 144, 48, -2, 0, {A(11), S(20), A(16), A(4), S(20)}, 8, 8, kNoPulse, {{1, 4}}, 0, 0, false, false,
     false},
    {92, 92, 2, 5, kAimed, 144, 48, 0, 0, {L_, S(11), S(0), L_, A(11)}, 4, 8, kNoPulse, {{7, 1}}, 0, 1, true, false, false},
    {93, 93, 2, 96, kAimed, 144, 48, 0, 0, {L_, S(20), A(11), L_, S(20)}, 4, 4, kNoPulse, {{1, 7}}, 0, 1, true, false, true},
    {94, 94, 2, 96, kFixed, 144, 48, 0, 0, {A(11), S(20), L_, A(11), S(20)}, 1, 32, kNoPulse, {{2, 1}}, 0, 1, true, false, false},
    {95, 95, 2, 96, kFixed, 144, 48, 0, 0, {L_, S(20), A(11), L_, S(20)}, 12, 12, kShrink, {{2, 7}}, 0, 0, false, false, false},
    {96, 97, 4, 96, kOrbit, 144, 48, 0, 0, {A(11), S(20), L_, A(11), S(20)}, 4, 4, kNoPulse, {{3, 5}, {2, 0}}, 0, 0, false,
     false, false},
    {98, 98, 4, 10, kDrift, 0, 0, 0, 1, {A(13), S(0), L_, A(13), S(20)}, 4, 4, kNoPulse, {{4, 4}}, 0, 0, false, false, false},
    {99, 99, 4, 10, kDrift, 18, 6, 0, 2, {A(13), S(0), L_, A(4), S(20)}, 4, 4, kNoPulse, {{5, 3}}, 0, 0, false, false, false},
    {100, 100, 2, 10, kAimed, 144, 48, 0, 0, {L_, S(32), L_, L_, S(32)}, 4, 12, kNoPulse, {{0, 7}}, 0, 1, true, false, false},
    {101, 101, 2, 10, kAimed, 144, 48, 0, 0, {L_, L_, A(11), L_, L_}, 8, 8, kNoPulse, {{1, 4}}, 0, 1, true, false, false},
    {102, 102, 2, 96, kFixed, 144, 48, 0, 0, {L_, S(20), A(11), L_, S(20)}, 12, 12, kShrink, {{1, 7}}, 0, 0, false, false,
     false},
    {104, 107, 2, 96, kFixed, 144, 48, 0, 0, {L_, S(20), A(11), L_, S(20)}, 6, 6, kGrow, {{6, 6}, {5, 3}, {0, 0}, {4, 0}}, 0,
     0, false, false, false},
    {108, 108, 4, 1, kDrift, 144, 0, 0, 0, {A(11), S(20), L_, A(4), S(20)}, 4, 4, kNoPulse, {{1, 7}}, 0, 0, false, false, false},
    {109, 109, 4, 5, kOrbit, 72, 48, 0, 0, {A(11), S(20), L_, A(4), S(212)}, 8, 8, kNoPulse, {{4, 6}}, 0, 0, false, false, false},
    {110, 110, 2, 96, kFixed, 144, 48, 0, 0, {L_, S(20), A(11), L_, S(20)}, 6, 6, kGrow, {{1, 2}}, 0, 0, false, false, false},
    {111, 111, 4, 96, kOrbit, 108, 48, 0, 0, {A(16), S(20), A(8), A(16), S(20)}, 2, 2, kNoPulse, {{6, 1}}, 0, 0, false, false,
     false},
    {112, 112, 2, 96, kFixed, 144, 48, 0, 0, {L_, S(20), A(5), L_, S(20)}, 6, 6, kGrow, {{2, 7}}, 0, 0, false, false, false},
    {113, 113, 4, 96, kDrift, 48, 48, 0, 1, {A(15), S(20), L_, A(16), S(20)}, 3, 3, kNoPulse, {{0, 0}}, 0, 0, false, false, false},
    {114, 114, 4, 96, kOrbit, 72, 48, 0, 0, {A(16), A(16), A(4), A(16), S(20)}, 2, 2, kNoPulse, {{3, 0}}, 0, 0, false, false, false},
    {115, 115, 1, 96, kDrift, 0, 0, 1, 96, {A(11), S(20), L_, A(11), S(20)}, 2, 16, kNoPulse, {{3, 1}}, 0, 0, false, false, false},
    {116, 116, 4, 2, kDrift, 144, 48, -2, 2, {L_, S(20), A(5), L_, S(20)}, 6, 6, kGrow, {{1, 4}}, 0, 0, false, false, false},
    {117, 117, 4, 96, kDrift, 18, 48, 1, 2, {A(16), S(20), L_, A(16), S(20)}, 2, 1, kNoPulse, {{5, 1}}, 0, 0, false, false, false},
    {118, 118, 4, 96, kDrift, 72, 24, 0, 0, {A(16), S(212), A(5), L_, S(20)}, 4, 4, kNoPulse, {{3, 2}}, 0, 0, false, false, false},
};

// Kept out of kRows, so looking up magic id 0 still fails. FirstId is 0 to make the cell index
// come out as 0 when FromRow is called with id 0.
constexpr EffectRow kItemRow = {0, 0, 4, 15, kOrbit, 72, 48, 0, 0, {A(11), S(20), L_, A(4), S(212)}, 3, 3, kNoPulse,
                                {{6, 0}}, 0, 0, false, false, false};

// Expands one row for one id. The id must lie within the row's FirstId to LastId; that is not
// checked here, and both callers in this file guarantee it.
EffectParams FromRow(const EffectRow& r, int32_t id, bool enemyCaster) {
  // Starts from the EffectParams defaults. A field added to that type keeps its default for every
  // table effect until it is copied below.
  EffectParams p;
  p.SpriteCount = r.Sprites;
  p.TrailLength = r.Trail;
  p.Motion = r.Motion;
  p.StartX = r.StartX;
  p.LevelY = r.LevelY;
  p.StepX = r.StepX;
  p.StepY = r.StepY;
  for (int32_t g = 0; g < kEffectAngleGroups; ++g) p.Rules[g] = r.Rules[g];
  p.ScaleX4 = r.ScaleX4;
  p.ScaleY4 = r.ScaleY4;
  // The offset within the range selects the cell. For id 14 in the row 11 to 17 the index is 14 -
  // 11 = 3, which gives column 2, row 3.
  const Cell& cell = r.Cells[id - r.FirstId];
  p.CellColumn = cell.Column;
  p.CellRow = cell.Row;
  // The condition groups as (FlipForEnemyOnly && !enemyCaster), then picks 0 or the row's flip. Id
  // 89 has flip 1 for enemies only, so an enemy caster gets 1 and any other caster 0. Id 36 is not
  // restricted and gets 2 for both.
  p.Flip = r.FlipForEnemyOnly && !enemyCaster ? 0 : r.Flip;
  p.NoThirdRotation = r.NoThirdRotation;
  p.Bob = r.Bob;
  p.Blend = r.Blend;
  return p;
}

}  // namespace

// Returns whether the id has a row. Both out and pulse are written on every path, so the caller
// need not initialise them.
bool MagicEffectParams(int32_t id, bool enemyCaster, EffectParams& out, EffectPulse& pulse) {
  // A plain linear scan. It does not rely on the rows being sorted, only on their ranges being
  // disjoint.
  for (const EffectRow& r : kRows) {
    // This test also keeps the cell index in FromRow from going negative or beyond the row's
    // range.
    if (id >= r.FirstId && id <= r.LastId) {
      out = FromRow(r, id, enemyCaster);
      pulse = r.Pulse;
      return true;
    }
  }
  // On a miss the outputs are reset to defaults, so values from an earlier lookup do not linger in
  // a reused struct. Negative ids and ids above 118 end here, as do the gaps.
  out = EffectParams{};
  pulse = EffectPulse::None;
  return false;
}

// Passing false for the caster has no effect on the result, because the item row has a flip of 0.
// The result uses column 6, row 0.
EffectParams ItemEffectParams() { return FromRow(kItemRow, 0, false); }

// Fills the struct directly instead of going through a row. StartX, Flip, NoThirdRotation and Bob
// are not assigned and so keep the EffectParams defaults; changing those defaults changes this
// effect, whereas table effects overwrite all four.
EffectParams StagedEffectSecondParams() {
  EffectParams p;
  p.SpriteCount = 4;
  p.TrailLength = 96;
  p.Motion = EffectMotion::Drift;
  p.LevelY = 24;
  p.StepX = 0;
  p.StepY = 16;
  // Rules are placed by named index here, so their order does not matter. The groups not assigned,
  // OrbitAngleB and DrawAngleZ, keep whatever rule EffectParams starts with.
  p.Rules[kOrbitAngleC] = S(20);
  p.Rules[kDrawAngleY] = A(11);
  p.Rules[kDrawAngleX] = S(20);
  p.ScaleX4 = 8;
  p.ScaleY4 = 4;
  // The same cell that id 13 selects in the table: column 1, row 3.
  p.CellColumn = 1;
  p.CellRow = 3;
  p.Blend = 0;
  return p;
}

}  // namespace battle
