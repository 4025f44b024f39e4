// The action effects: the animation state frame by frame (orbits, drifts,
// shots, the reset at the start of an action, the fade), the parameters by
// magic id, and where the sets and shields are drawn.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "battle/action_effects.h"
#include "battle/effect_params.h"
#include "tests/battle/battle_view_fixture.h"

namespace {

using battle::EffectMotion;
using battle::EffectParams;
using battle::EffectPulse;
using battle_testing::BattleViewFixture;
using battle_testing::Quad;
using battle_testing::QuadsOfSlot;

// Plays battle::RunActionEffect one frame at a time and compares three results: the parameters it
// returns, the animation state it leaves in the control block and the picture statics, and the
// quads it queues on the effect slot. That state carries over from frame to frame, so a test sets
// up the caster first, then plays the action from its start, and calls ResetBattlePictureStatics
// where cases in one test must not inherit a moving shot or pulse. The second half holds the
// expected parameters as a table keyed by magic id, and EffectTableTest plays the entries for a
// party caster and for an enemy caster against it.
constexpr int32_t kEffects = 129;
// The x of a trail point that has not been written since the trail was last reset. The tests tell
// parked points from written ones by this x alone.
constexpr int32_t kParkedX = -2048;

// Fixture for effects cast by member 0. A test first fills in the caster with MemberCasts, then
// adjusts flags or targets, then plays frames; the order matters because MemberCasts overwrites
// the round flag, the command and the record's kind.
class ActionEffectTest : public BattleViewFixture {
 protected:
  // Member 0 casts magic `id` (an attack magic unless told) at enemy 0.
  void MemberCasts(int32_t id, int32_t kind = kMagicAttack) {
    // Nothing is drawn while this is 0, so a test that wants the round stopped has to clear it
    // after calling MemberCasts.
    scene().BattleRoundRunning = 1;
    control().ActingBattler = 0;
    scene().PartyCommands[0] = kCommandMagic;
    member(0).MagicId[0] = id;
    // Clears an item left by an earlier step of the same test, so that the action is purely a
    // magic one. The own-side and all-targets fields are not touched here and keep what the test
    // gave them.
    member(0).ItemId[0] = 0;
    member(0).EnemyTarget[0] = 0;
    // The kind lives in the shared magic record, not in the cast. A test that needs another kind
    // passes it in or rewrites the record afterwards, as the release case of the whole-side test
    // does.
    world().DataTables.MagicRecords[id].Kind = kind;
  }
  // Sets the clock by hand instead of letting it advance, so a test may repeat a frame or jump
  // ahead. The queue is emptied before the effect runs, which is why Effects() afterwards holds
  // the quads of this frame only.
  EffectParams Frame(int32_t phase, int32_t tick) {
    control().ActionPhase = phase;
    control().ActionTick = tick;
    ClearQueue();
    return battle::RunActionEffect(game_);
  }
  // The frames of an action from phase 0 tick 0, eight frames a phase, up to (phase, tick).
  void RunTo(int32_t lastPhase, int32_t lastTick) {
    // Both ends are included, and the run begins again at phase 0 tick 0 on every call, which
    // restarts the action. RunTo(3, 0) plays 3 * 8 + 1 = 25 frames.
    for (int32_t phase = 0; phase <= lastPhase; ++phase) {
      // Earlier phases play their full eight ticks; only the last phase is cut off after lastTick.
      for (int32_t tick = 0; tick < 8 && (phase < lastPhase || tick <= lastTick); ++tick) Frame(phase, tick);
    }
  }
  // A reference into the control block, so it shows the state as the latest frame left it; a value
  // needed for comparison across frames has to be copied first.
  EffectAnimationState& fx() { return control().EffectAnimation; }
  std::vector<Quad> Effects() const { return QuadsOfSlot(*game_.gr, kEffects); }
};

// The first sample is taken after tick 1, so the loop starts at tick 2 and the seven values belong
// to ticks 1 to 7. The step falls from 65 to 2 by tick 5 and then stays there.
TEST_F(ActionEffectTest, TheOrbitStepSettlesAfterTheReset) {
  MemberCasts(1);
  Frame(0, 0);
  Frame(0, 1);
  std::vector<int32_t> steps = {fx().OrbitStep};
  for (int32_t tick = 2; tick < 8; ++tick) {
    Frame(0, tick);
    steps.push_back(fx().OrbitStep);
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{65, 23, 9, 4, 2, 2, 2}));
}

// Magic 1: an orbit of five points, radius 36. The frame after the reset
// writes the newest point from the head turned by 65 steps, turned again by
// the sprite's two orbit angles; the older points are still parked.
TEST_F(ActionEffectTest, AnOrbitFrameAsData) {
  MemberCasts(1);
  Frame(0, 1);
  // The trails of the four sprites share one flat array with 96 places a sprite: point n of sprite
  // s sits at 96 * s + n - 1. Point 5 of sprite 2 is therefore index 196. The stride stays 96 even
  // though this magic uses only five points.
  for (int32_t s = 0; s < 4; ++s) {
    EXPECT_EQ(fx().TrailX[96 * s + 4], kParkedX);
    EXPECT_EQ(fx().SpriteAngles[0][s], 64 * s);
  }
  EXPECT_EQ(fx().HeadX, 36);
  Frame(0, 2);
  const double* cs = world().TrigTables.CosTable;
  const double* sn = world().TrigTables.SinTable;
  // The head is cut to an integer before the sprite rotation uses it, and each rotated value is
  // cut again. The expected values repeat these casts in the same places, since rounding once at
  // the end could differ by a pixel.
  const int32_t hx = static_cast<int32_t>(36 * cs[65]), hy = static_cast<int32_t>(36 * sn[65]);
  EXPECT_EQ(fx().HeadX, hx);
  EXPECT_EQ(fx().HeadY, hy);
  for (int32_t s = 0; s < 4; ++s) {
    // The angle rules act before the point is placed: sprite 1 starts at 64, so its point is
    // turned by 75 and not by 64. The second angle is fixed at 20 for all four sprites.
    const int32_t b = 64 * s + 11, c = 20;  // OB +11, OC =20
    const int32_t x1 = static_cast<int32_t>(hx * cs[b]);
    // The head has no depth of its own, so the first rotation creates z1 from x alone. It is
    // needed only to tilt the point into y1 below.
    const int32_t z1 = static_cast<int32_t>(-hx * sn[b]);
    const int32_t y1 = static_cast<int32_t>(hy * cs[c] - z1 * sn[c]);
    const int32_t p = 96 * s;
    EXPECT_EQ(fx().TrailX[p + 4], x1) << s;  // point 5, the newest
    EXPECT_EQ(fx().TrailY[p + 4], y1) << s;
    EXPECT_EQ(fx().TrailX[p + 3], x1) << s;  // point 4: the newest is drawn twice
    // Only one frame has passed since the reset, so the third point has not been reached yet.
    EXPECT_EQ(fx().TrailX[p + 2], kParkedX) << s;
    EXPECT_EQ(fx().SpriteAngles[3][s], 64 * s + 4);    // DY +4
    EXPECT_EQ(fx().SpriteAngles[4][s], 212);           // DX =212
  }
  // Four sprites of five points, all drawn at enemy 0's anchor.
  const auto quads = Effects();
  // Four sprites times five points. Points that are still parked are queued like the others, so
  // the count does not depend on how far the trail has filled.
  ASSERT_EQ(quads.size(), 20u);
  EXPECT_EQ(quads[0].sx, 0);
  // Magic 1 uses cell column 0, row 1, and its source starts at y 32, so a cell row is 32 texels
  // high.
  EXPECT_EQ(quads[0].sy, 32);
  // The top byte is the opacity, 0x7E, which the fade later takes to 0; the lower three bytes stay
  // white.
  EXPECT_EQ(quads[0].colour, 0x7EFFFFFFu);
}

TEST_F(ActionEffectTest, AStepY96DriftDrawsAVerticalLine) {
  MemberCasts(115);
  // Phases 0 to 3 make 32 frames, enough to fill the last 26 places of the 96-point trail that are
  // compared below.
  RunTo(3, 7);
  // Points 70..95 were written one frame apart (96 repeats 95).
  for (int32_t t = 70; t < 95; ++t) {
    // The older point has the larger y, so the line grows towards smaller y by about 96 a frame.
    // The margin covers the tilt: this entry fixes the second orbit angle at 20, which scales y by
    // a cosine a little below 1.
    EXPECT_NEAR(fx().TrailY[t - 1] - fx().TrailY[t], 96, 16) << t;
    // The entry starts at x 0 and steps by 1 a frame, so 32 frames cannot carry a point further
    // than 32 to either side.
    EXPECT_LE(std::abs(fx().TrailX[t - 1]), 32) << t;
  }
}

TEST_F(ActionEffectTest, TheEffectFadesFromPhase9In21Frames) {
  MemberCasts(1);
  RunTo(8, 7);
  EXPECT_EQ(battle::CurrentActionEffectStatics().EffectColour, 0x7EFFFFFFu);
  // Frame f maps to phase 9 + f / 8 and tick f % 8, so the last of the 21 frames is phase 11 tick
  // 4. The opacity falls from 0x7E, which is 126, to 0, an average of 6 a frame.
  for (int32_t f = 0; f < 21; ++f) Frame(9 + f / 8, f % 8);
  EXPECT_EQ(battle::CurrentActionEffectStatics().EffectColour, 0x00FFFFFFu);
  EXPECT_EQ(battle::CurrentActionEffectStatics().ShieldColour, 0x00FFFFFFu);
  // One frame past the end of the fade must hold at 0. A further subtraction would wrap the
  // opacity byte and flash the effect back on.
  Frame(11, 5);
  EXPECT_EQ(battle::CurrentActionEffectStatics().EffectColour, 0x00FFFFFFu);
  Frame(0, 1);  // the next action starts opaque again
  EXPECT_EQ(battle::CurrentActionEffectStatics().EffectColour, 0x7EFFFFFFu);
}

TEST_F(ActionEffectTest, AimedShotsFlyFromTheCasterTowardsTheTarget) {
  struct Case {
    int32_t dx, dy;  // target minus caster
    double wantX, wantY;  // the shot after its first frame
  };
  // Each target lies 100 pixels away along one axis, so the whole step of 32 pixels falls on that
  // axis and the other stays near 0. The sign follows the direction from caster to target.
  const Case cases[] = {{100, 0, 32, 0}, {0, -100, 0, -32}, {-100, 0, -32, 0}, {0, 100, 0, 32}};
  for (const Case& k : cases) {
    // The shot position lives in the statics and outlasts a case. Without the reset the exact
    // comparison with 0.0 below would see the flight of the previous case.
    ResetBattlePictureStatics();
    MemberCasts(89);
    enemy(0).ScreenX = member(0).ScreenX + k.dx;
    enemy(0).ScreenY = member(0).ScreenY + k.dy;
    RunTo(4, 7);
    EXPECT_EQ(battle::CurrentActionEffectStatics().ShotX, 0.0) << "the shot waits for phase 5";
    // The first frame of phase 5 already moves the shot by a full step, so the expected position
    // is 32 pixels and not 0.
    Frame(5, 0);
    const auto s = battle::CurrentActionEffectStatics();
    EXPECT_NEAR(s.ShotX, k.wantX, 1.0) << k.dx << "," << k.dy;
    EXPECT_NEAR(s.ShotY, k.wantY, 1.0) << k.dx << "," << k.dy;
  }
  // From right to left: 32 pixels a frame, drawn at the caster's anchor.
  MemberCasts(89);
  enemy(0).ScreenX = 231;
  enemy(0).ScreenY = 0;
  RunTo(5, 2);
  const int32_t x = fx().HeadX;
  Frame(5, 3);
  // Comparing two neighbouring frames gives the speed on its own, free of the distance covered
  // before. The margin of 1 allows for the head being an integer.
  EXPECT_NEAR(fx().HeadX - x, -32, 1);
  const auto quads = Effects();
  ASSERT_FALSE(quads.empty());
  // Magic 89 is mirrored only for an enemy caster; here a member casts, so the picture keeps its
  // own direction.
  EXPECT_FALSE(quads[0].flippedX);
}

TEST_F(ActionEffectTest, FixedShotsStartOnTheTargetAndFlyStraight) {
  struct Case {
    bool enemyCaster;
    int32_t ownSide, all;
    double wantX;
  };
  // The four cases combine caster and own-side flag so that the enemies are hit twice and the
  // party twice. The shot moves by -32 when the enemies are hit and by 32 when the party is hit,
  // whoever casts.
  for (const Case& k : {Case{false, 0, 0, -32}, Case{false, 1, 1, 32}, Case{true, 0, 1, 32}, Case{true, 1, 0, -32}}) {
    ResetBattlePictureStatics();
    scene().BattleRoundRunning = 1;
    // Written here because the enemy branch does not go through MemberCasts, which would otherwise
    // set the kind.
    world().DataTables.MagicRecords[104].Kind = kMagicAttack;
    if (k.enemyCaster) {
      // An enemy caster is named twice: as an index among all battlers and, in ActingEnemy, as its
      // slot among the enemies. Both have to agree on enemy 1.
      control().ActingBattler = EnemyBattlerIndex(1);
      control().ActingEnemy = 1;
      // For an enemy this plan flag plays the part that PartyCommands plays for a member: it marks
      // the action as magic.
      enemy(1).PlanMagic[0] = 1;
      enemy(1).MagicId[0] = 104;
      enemy(1).OwnSide[0] = k.ownSide;
      enemy(1).AllTargets[0] = k.all;
    } else {
      MemberCasts(104);
      // Set after MemberCasts and rewritten in each party case, because MemberCasts leaves both
      // flags as they were.
      member(0).OwnSide[0] = k.ownSide;
      member(0).AllTargets[0] = k.all;
    }
    Frame(0, 1);  // ids from 104 fly from the action's start
    EXPECT_NEAR(battle::CurrentActionEffectStatics().ShotX, k.wantX, 1.0) << k.enemyCaster << k.ownSide << k.all;
  }
}

TEST_F(ActionEffectTest, TheBobbingShotSwingsAroundItsLine) {
  MemberCasts(93);
  // Caster and target share the same height, so the straight line of the shot is horizontal and
  // the vertical movement comes from the swing.
  enemy(0).ScreenX = member(0).ScreenX - 300;
  enemy(0).ScreenY = member(0).ScreenY;
  RunTo(4, 7);
  std::vector<int32_t> swing;
  for (int32_t f = 0; f < 48; ++f) {
    Frame(5 + f / 8, f % 8);
    // Subtracting the shot's own y leaves the swing alone. The 48 samples run from phase 5 tick 0
    // to phase 10 tick 7.
    swing.push_back(fx().HeadY - static_cast<int32_t>(battle::CurrentActionEffectStatics().ShotY));
  }
  EXPECT_EQ(swing[0], 0);
  // The swing must come within reach of its full height on both sides; a swing to one side only
  // would pass one of these two checks and fail the other.
  EXPECT_GE(*std::max_element(swing.begin(), swing.end()), 118);
  EXPECT_LE(*std::min_element(swing.begin(), swing.end()), -118);
  // Compares each sample with the one 19 frames later. Adding to f rather than subtracting from
  // the unsigned size keeps the bound from wrapping, and with 48 samples f runs from 0 to 28. The
  // margin of 8 is there because the period is not exactly 19 frames.
  for (size_t f = 0; f + 19 < swing.size(); ++f) EXPECT_NEAR(swing[f], swing[f + 19], 8) << f;  // a period of about 19
}

TEST_F(ActionEffectTest, PulsingEntriesShrinkOrGrowOverTheDisplayPhases) {
  // One id of each sort: 95 shrinks from 12 quarters, 104 grows from 6.
  for (int32_t id : {95, 104}) {
    ResetBattlePictureStatics();
    MemberCasts(id);
    RunTo(6, 0);
    // Phase 6 tick 0 is played a second time here and still gives the starting scale, so repeating
    // this frame does not move the pulse counter.
    const int32_t before = Frame(6, 0).ScaleX4;
    EXPECT_EQ(before, id == 95 ? 12 : 6);
    // The first step of the counter falls on tick 1: 12 - 1 = 11 for the shrinking entry, 6 + 1 =
    // 7 for the growing one.
    EXPECT_EQ(Frame(6, 1).ScaleX4, id == 95 ? 11 : 7);
    for (int32_t phase = 6; phase <= 11; ++phase) {
      // Ticks 0 and 1 of phase 6 have been played above, so the loop enters that phase at tick 2
      // to avoid counting a step twice.
      for (int32_t tick = (phase == 6 ? 2 : 0); tick < 8; ++tick) Frame(phase, tick);
    }
    // The counter reaches 12 after the 47 frames from phase 6 tick 1 to phase 11 tick 7, so it
    // does not step on every frame.
    EXPECT_EQ(battle::CurrentActionEffectStatics().PulseCounter, 12);
    // With the counter at 12 the shrinking entry is down to 12 - 12 = 0 and the growing one is up
    // to 6 + 12 = 18. The shrinking start and the counter's end match, so the scale does not go
    // below 0.
    EXPECT_EQ(Frame(11, 7).ScaleY4, id == 95 ? 0 : 18);
  }
}

TEST_F(ActionEffectTest, Magic75TurnsFromAnOrbitIntoARisingColumnAtPhase5) {
  MemberCasts(75);
  RunTo(4, 7);
  EXPECT_EQ(Frame(4, 7).Motion, EffectMotion::Orbit);
  // Copied before phase 5 begins, because the frame that changes the motion writes to the same
  // head.
  const int32_t headX = fx().HeadX;
  const EffectParams p = Frame(5, 0);
  EXPECT_EQ(p.Motion, EffectMotion::Drift);
  EXPECT_EQ(p.TrailLength, 96);
  EXPECT_EQ(p.CellColumn, 1);
  EXPECT_EQ(p.CellRow, 3);
  // The change of motion spaces the sprites 64 apart again, as the start of an action does. The
  // second entry leaves this angle group alone, so the spacing is still exact after the frame.
  for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(fx().SpriteAngles[0][s], 64 * s);
  EXPECT_EQ(fx().TrailX[10], kParkedX);   // the orbit's old points are parked
  // The trail is now 96 points long, so its newest point moves to index 95. Sprite 0 has orbit
  // angle 0 and its x is not turned, which lets it be compared with the head directly.
  EXPECT_EQ(fx().TrailX[95], headX);      // the column starts where the orbit was
  EXPECT_EQ(fx().HeadX, headX);
}

TEST_F(ActionEffectTest, NothingIsDrawnForAnItemThatRanOutOrMagicWithoutPoints) {
  scene().BattleRoundRunning = 1;
  control().ActingBattler = 0;
  scene().PartyCommands[0] = kCommandItem;
  member(0).ItemId[0] = 5;
  member(0).MagicId[0] = 0;
  // The item is chosen correctly, and this flag alone keeps the effect off the screen.
  control().ItemRanOut = 1;
  RunTo(3, 0);
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(battle::CurrentActionEffectStatics().EffectBlend, 0);
  // The flag is cleared in the middle of the action and the very next frame draws, so it is looked
  // at frame by frame and not only at the start.
  control().ItemRanOut = 0;
  const EffectParams item = Frame(3, 1);
  EXPECT_EQ(item.TrailLength, 15);  // the one entry of every item
  EXPECT_EQ(Effects().size(), 4u * 15u);
  // Switches the same member from the item to a magic and clears the item id, so the empty result
  // below is due to the missing points.
  MemberCasts(51);
  control().NotEnoughPoints = 1;
  Frame(3, 2);
  EXPECT_TRUE(Effects().empty());
}

TEST_F(ActionEffectTest, WhoCastsAndWhenTheEffectShows) {
  struct Case {
    const char* name;
    int32_t silence, inflicted, phase, tick, running, finished, over;
    bool drawn;
  };
  // Each row after the first changes one condition of the drawn case, apart from the self-silenced
  // row, which adds a second flag to the silenced one to make the effect show again.
  const Case cases[] = {
      {"casting", 0, 0, 3, 0, 1, 0, 0, true},        {"silenced", 1, 0, 3, 0, 1, 0, 0, false},
      {"silenced by itself", 1, 1, 3, 0, 1, 0, 0, true}, {"phase 0 tick 0", 0, 0, 0, 0, 1, 0, 0, false},
      {"menu open", 0, 0, 3, 0, 0, 0, 0, false},     {"end of turn", 0, 0, 3, 0, 1, 1, 0, false},
      {"battle decided", 0, 0, 3, 0, 1, 0, 1, false},
  };
  for (const Case& k : cases) {
    MemberCasts(45);
    // All the flags are written in every pass, so nothing from the previous row remains. They
    // follow MemberCasts because that call sets the round running again.
    member(0).Silence = k.silence;
    control().SilenceInflicted = k.inflicted;
    scene().BattleRoundRunning = k.running;
    control().RoundFinished = k.finished;
    control().BattleOverCounter = k.over;
    // A single frame is enough here: whether something is drawn is decided by the flags and the
    // clock, without a run-up from phase 0.
    Frame(k.phase, k.tick);
    EXPECT_EQ(!Effects().empty(), k.drawn) << k.name;
  }
}

// Counts whole pictures instead of quads. The counting holds for a magic with four sprites of 96
// points, which is why these tests use magic 45.
class EffectPlacementTest : public ActionEffectTest {
 protected:
  // The number of sets (4 x 96 quads) and shields (4 quads) drawn, and the anchors of the sets.
  void Count(int32_t& sets, int32_t& shields) {
    // Sorts quads by their source corner: (64, 160) is taken for a shield, anything else for a
    // set. A magic whose own cell starts at that corner would be counted as shields, so the tests
    // stay with cell (0, 0).
    sets = shields = 0;
    for (const Quad& q : Effects()) {
      (q.sy == 160 && q.sx == 64 ? shields : sets)++;
    }
    // A set is 384 quads, so 768 quads count as 2. The division drops a remainder, and an
    // incomplete set is therefore not counted.
    sets /= 4 * 96;
    shields /= 4;
  }
};

TEST_F(EffectPlacementTest, WholeSideMagicOnEveryAliveBattlerWithShieldsAndReflections) {
  MemberCasts(45);  // orbit, 96 points, cell (0, 0)
  member(0).AllTargets[0] = 1;
  // The barrier takes enemy 1 out of the sets and gives it a shield instead.
  enemy(1).ReflectBarrier = 1;
  RunTo(3, 0);
  int32_t sets = 0, shields = 0;
  Count(sets, shields);
  EXPECT_EQ(sets, 2);  // enemies 0 and 2
  EXPECT_EQ(shields, 1);
  // Adds a set on the caster to the two on the enemies, 3 in all.
  control().ReflectFlags[0] = 1;  // reflected back onto the caster
  Frame(3, 1);
  Count(sets, shields);
  EXPECT_EQ(sets, 3);
  // A release is drawn on the other side too.
  control().ReflectFlags[0] = 0;
  enemy(1).ReflectBarrier = 0;
  world().DataTables.MagicRecords[45].Kind = kMagicRelease;
  member(3).Down = 1;
  Frame(3, 2);
  Count(sets, shields);
  // The three enemies plus four of the five members: member 3 is down and gets no set, while the
  // caster, being on the party's side, does.
  EXPECT_EQ(sets, 3 + 4);
  // Placed at the screen centre: one set, no shields.
  enemy(1).ReflectBarrier = 1;
  control().EffectPlacement = 1;
  Frame(3, 3);
  Count(sets, shields);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(shields, 0);
}

TEST_F(EffectPlacementTest, AnEnemysWholePartyMagicIsReflectedOntoItOnlyByItsOwnFlag) {
  scene().BattleRoundRunning = 1;
  control().ActingBattler = EnemyBattlerIndex(2);
  control().ActingEnemy = 2;
  enemy(2).PlanMagic[0] = 1;
  enemy(2).MagicId[0] = 45;
  enemy(2).AllTargets[0] = 1;
  // An absent member gets no set, just like one who is down, which leaves four of the five.
  member(4).Absent = 1;
  RunTo(3, 0);
  int32_t sets = 0, shields = 0;
  Count(sets, shields);
  EXPECT_EQ(sets, 4);  // the members in the fight
  control().ReflectFlags[0] = 1;  // a party caster's flag: not this one
  Frame(3, 1);
  Count(sets, shields);
  EXPECT_EQ(sets, 4);
  // The flag at the caster's own enemy slot, 2, brings the set on the caster: four members and
  // enemy 2 make 5.
  control().ReflectFlags[2] = 1;
  Frame(3, 2);
  Count(sets, shields);
  EXPECT_EQ(sets, 5);
}

TEST_F(EffectPlacementTest, ASingleReflectionShowsItsShieldFirst) {
  MemberCasts(45);
  member(0).OwnSide[0] = 1;  // turned back on the party: onto member 2
  member(0).PartyTarget[0] = 2;
  // These two fields describe a reflection of a magic with one target. They bring in the shield,
  // while the set follows the changed target fields above.
  control().ReflectDirection = 1;
  control().ReflectingBattler = 0;
  RunTo(3, 0);
  int32_t sets = 0, shields = 0;
  Count(sets, shields);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(shields, 1);
  EXPECT_EQ(Effects()[0].sy, 160);  // the shield comes before the set
  // An invalid target draws no set.
  member(0).PartyTarget[0] = 9;
  control().ReflectDirection = 0;
  Frame(3, 1);
  EXPECT_TRUE(Effects().empty());
}

// Asks the parameter function directly, without a battle: it returns false for an id without an
// entry, and otherwise fills in the parameters and, separately, the kind of pulse. The scale here
// is the starting one, not yet moved by the counter.
TEST(EffectTable, EntriesOfNote) {
  EffectParams p;
  EffectPulse pulse;
  struct Orbit {
    int32_t id, trail, radius, scale;
  };
  for (const Orbit& k : {Orbit{1, 5, 36, 3}, Orbit{2, 5, 36, 5}, Orbit{3, 5, 72, 8}, Orbit{27, 10, 72, 2},
                         Orbit{28, 10, 72, 2}, Orbit{29, 10, 72, 2}}) {
    ASSERT_TRUE(battle::MagicEffectParams(k.id, false, p, pulse)) << k.id;
    EXPECT_EQ(p.Motion, EffectMotion::Orbit) << k.id;
    EXPECT_EQ(p.TrailLength, k.trail) << k.id;
    EXPECT_EQ(p.StartX, k.radius) << k.id;
    EXPECT_EQ(p.ScaleX4, k.scale) << k.id;
    EXPECT_EQ(p.ScaleY4, k.scale) << k.id;
  }
  // Reads what the last pass of the loop left in p, so 29 has to stay the last id in that list.
  EXPECT_EQ(p.CellColumn, 4);  // 29's cell
  std::vector<int32_t> noEntry, blendOne, noThird;
  for (int32_t id = 0; id <= 125; ++id) {
    // An id without an entry is only recorded; the checks below would otherwise judge parameters
    // that do not belong to it.
    if (!battle::MagicEffectParams(id, false, p, pulse)) {
      noEntry.push_back(id);
      continue;
    }
    EXPECT_GE(p.TrailLength, 1);
    EXPECT_LE(p.TrailLength, 96);
    if (p.Blend == 1) blendOne.push_back(id);
    if (p.NoThirdRotation) noThird.push_back(id);
  }
  // These are the gaps in kMagicEntries plus 0 and the ids past its last row. A magic that gains
  // an entry has to leave this list and gain a row there.
  EXPECT_EQ(noEntry, (std::vector<int32_t>{0, 8, 9, 10, 26, 74, 87, 103, 119, 120, 121, 122, 123, 124, 125}));
  EXPECT_EQ(blendOne, (std::vector<int32_t>{51, 52, 53, 54, 59, 60, 61, 62}));
  EXPECT_EQ(noThird, (std::vector<int32_t>{64}));
  ASSERT_TRUE(battle::MagicEffectParams(16, false, p, pulse));
  EXPECT_EQ(p.CellColumn, 4);
  EXPECT_EQ(p.CellRow, 3);
  // The flip depends on the caster here: the same magic gives 0 for a member and 1 for an enemy.
  ASSERT_TRUE(battle::MagicEffectParams(89, false, p, pulse));
  EXPECT_EQ(p.Flip, 0);
  ASSERT_TRUE(battle::MagicEffectParams(89, true, p, pulse));
  EXPECT_EQ(p.Flip, 1);
  ASSERT_TRUE(battle::MagicEffectParams(37, false, p, pulse));
  EXPECT_EQ(p.Flip, 2);
  ASSERT_TRUE(battle::MagicEffectParams(116, false, p, pulse));
  EXPECT_EQ(pulse, EffectPulse::Grow);
  const EffectParams item = battle::ItemEffectParams();
  EXPECT_EQ(item.CellColumn, 6);
  EXPECT_EQ(item.CellRow, 0);
}

// The effect table, entry by entry, as the frame chooses it.
constexpr int32_t kAny = INT32_MIN;  // a value that takes no part in the entry's motion
constexpr int32_t kItem = 0;         // the ids of the one entry of every item
// The order matters: ExpectEntry uses these values as indices into its list of engine motions, so
// a new one needs a place in that list too.
enum Motion { kOrbit, kDrift, kAimed, kAimedBob, kFixed };
// An entry has exactly one note; the values are not flags to be combined. kFlip2 holds for either
// caster, kEnemyFlip1 only when an enemy casts.
enum Notes { kPlain, kFlip2, kEnemyFlip1, kNoThird };
// Sizes in quarters, so 4 is full size and 6 is one and a half. The expected size is the starting
// value plus pulse times the counter, for both axes alike.
struct Scale {
  int32_t x4, y4;
  int32_t pulse;  // 0 fixed; -1 shrinks from x4 by the pulse counter, +1 grows from it
};
constexpr Scale Quarters(int32_t x4, int32_t y4) { return {x4, y4, 0}; }
constexpr Scale kShrinking{12, 12, -1};
constexpr Scale kGrowing{6, 6, 1};
// Turns the angle by n on every frame: from 64, a rule of 11 gives 75 after one frame.
constexpr battle::AngleRule Add(int32_t n) { return {battle::AngleRule::Add, n}; }
// Holds the angle at n whatever it was before, so the 64-step spacing of the sprites is lost in a
// group that uses it.
constexpr battle::AngleRule Set(int32_t n) { return {battle::AngleRule::Set, n}; }
constexpr battle::AngleRule kNo{};
struct Cell {
  int32_t column, row;
};
// One row of the expected table. Fields that the motion does not use hold kAny and are not
// compared, so a row states only what its effect depends on.
struct Entry {
  int32_t first, last;  // consecutive ids that differ only in their cell
  int32_t sprites, trail;
  Motion motion;
  int32_t startX, levelY, stepX, stepY;
  // The places match the first index of SpriteAngles, so rules[3] describes how SpriteAngles[3]
  // changes.
  battle::AngleRule rules[battle::kEffectAngleGroups];  // OrbitAngleB, OrbitAngleC, DrawAngleZ, DrawAngleY, DrawAngleX
  Scale scale;
  // Chosen by id minus first. In the row for 11 to 17, magic 16 takes place 5, which is column 4,
  // row 3.
  std::vector<Cell> cells;  // one per id
  int32_t blend;
  Notes notes;
};

// Columns: ids, sprites, trail, motion, start x, level y, step x, step y,
// angle rules, scale in quarters, cells, blend, notes.
const Entry kMagicEntries[] = {
    {1, 1, 4, 5, kOrbit, 36, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(212)}, Quarters(3, 3), {{0, 1}}, 0, kPlain},
    {2, 2, 4, 5, kOrbit, 36, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(212)}, Quarters(5, 5), {{0, 1}}, 0, kPlain},
    {3, 3, 4, 5, kOrbit, 72, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(212)}, Quarters(8, 8), {{0, 1}}, 0, kPlain},
    {4, 4, 4, 96, kOrbit, 36, kAny, kAny, kAny, {Add(11), Set(0), Add(4), kNo, Set(20)}, Quarters(3, 3), {{0, 2}}, 0, kPlain},
    {5, 5, 4, 96, kOrbit, 36, kAny, kAny, kAny, {Add(11), Set(0), Add(4), kNo, Set(20)}, Quarters(5, 5), {{0, 2}}, 0, kPlain},
    {6, 6, 4, 96, kOrbit, 36, kAny, kAny, kAny, {Add(11), Set(0), Add(4), kNo, Set(20)}, Quarters(8, 8), {{0, 2}}, 0, kPlain},
    {7, 7, 4, 96, kOrbit, 18, kAny, kAny, kAny, {Add(13), Set(0), kNo, Add(4), Set(20)}, Quarters(4, 4), {{5, 2}}, 0, kPlain},
    {11, 17, 4, 1, kDrift, 72, 24, 0, 1, {Add(11), Set(0), kNo, Add(4), Set(20)}, Quarters(6, 6), {{7, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {6, 2}}, 0, kPlain},
    {18, 18, 4, 10, kDrift, 18, 6, 0, 1, {Add(13), Set(0), kNo, Add(4), Set(20)}, Quarters(6, 6), {{5, 2}}, 0, kPlain},
    {19, 19, 4, 10, kDrift, 18, 6, 0, 2, {Add(13), Set(0), kNo, Add(4), Set(20)}, Quarters(4, 4), {{5, 3}}, 0, kPlain},
    {20, 20, 4, 10, kDrift, 36, 12, -1, 0, {Add(13), Set(0), kNo, Add(4), Set(20)}, Quarters(6, 6), {{6, 3}}, 0, kPlain},
    {21, 21, 4, 10, kDrift, 18, 6, 0, 1, {Add(13), Set(0), kNo, kNo, Set(20)}, Quarters(4, 4), {{7, 3}}, 0, kPlain},
    {22, 22, 4, 10, kDrift, 18, 6, 0, 1, {Add(13), Set(0), kNo, Add(8), Set(20)}, Quarters(4, 4), {{0, 4}}, 0, kPlain},
    {23, 23, 4, 10, kDrift, 18, 6, 0, 0, {Add(13), Set(0), Add(9), kNo, Set(20)}, Quarters(6, 6), {{1, 4}}, 0, kPlain},
    {24, 24, 4, 10, kDrift, 18, 6, 0, 0, {Add(13), Set(0), kNo, kNo, Set(20)}, Quarters(6, 4), {{2, 4}}, 0, kPlain},
    {25, 25, 4, 10, kDrift, 18, 18, 0, 0, {Add(13), Set(0), Add(8), kNo, Set(20)}, Quarters(6, 6), {{3, 4}}, 0, kPlain},
    {27, 29, 4, 10, kOrbit, 72, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(212)}, Quarters(2, 2), {{3, 9}, {4, 2}, {4, 2}}, 0, kPlain},
    {30, 30, 4, 3, kDrift, 72, 24, 0, 1, {Add(13), Set(0), kNo, Add(4), Set(20)}, Quarters(4, 6), {{4, 5}}, 0, kPlain},
    {31, 31, 1, 1, kDrift, 0, 0, 0, 0, {Add(13), Set(0), Add(16), kNo, Set(20)}, Quarters(4, 4), {{1, 5}}, 0, kPlain},
    {32, 32, 4, 1, kDrift, 0, 0, 0, 0, {kNo, Set(0), kNo, Add(16), Set(20)}, Quarters(4, 10), {{2, 5}}, 0, kPlain},
    {33, 35, 4, 10, kDrift, 0, 0, 0, 1, {Add(13), Set(0), kNo, Add(13), Set(20)}, Quarters(4, 4), {{4, 4}, {5, 4}, {6, 4}}, 0, kPlain},
    {36, 38, 4, 10, kDrift, 0, 0, 0, -1, {Add(13), Set(0), kNo, Add(13), Set(20)}, Quarters(4, 4), {{4, 4}, {5, 4}, {6, 4}}, 0, kFlip2},
    {39, 40, 4, 10, kDrift, 0, 0, 0, 1, {Add(13), Set(0), kNo, Add(13), Set(20)}, Quarters(4, 4), {{7, 4}, {0, 5}}, 0, kPlain},
    {41, 42, 4, 10, kDrift, 0, 0, 0, -1, {Add(13), Set(0), kNo, Add(13), Set(20)}, Quarters(4, 4), {{7, 4}, {0, 5}}, 0, kFlip2},
    {43, 43, 4, 96, kOrbit, 54, kAny, kAny, kAny, {Add(15), Set(20), kNo, Add(16), Set(20)}, Quarters(2, 2), {{0, 0}}, 0, kPlain},
    {44, 44, 4, 96, kDrift, 48, 48, 0, 3, {Add(15), Set(20), kNo, Add(16), Set(20)}, Quarters(1, 3), {{0, 0}}, 0, kPlain},
    {45, 45, 4, 96, kOrbit, 144, kAny, kAny, kAny, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(4, 4), {{0, 0}}, 0, kPlain},
    {46, 46, 4, 96, kDrift, 144, 48, 0, 4, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(4, 4), {{0, 0}}, 0, kPlain},
    {47, 47, 4, 96, kOrbit, 72, kAny, kAny, kAny, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(3, 2), {{5, 0}}, 0, kPlain},
    {48, 48, 4, 96, kOrbit, 144, kAny, kAny, kAny, {Add(16), Add(16), Add(4), Add(16), Set(20)}, Quarters(3, 3), {{3, 0}}, 0, kPlain},
    {49, 49, 4, 96, kDrift, 144, 48, 0, 8, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(4, 8), {{1, 1}}, 0, kPlain},
    {50, 50, 4, 96, kDrift, 288, 24, 0, 8, {Add(16), Set(20), Add(16), Add(16), Set(20)}, Quarters(8, 8), {{5, 0}}, 0, kPlain},
    {51, 51, 4, 96, kDrift, 12, 6, 0, 96, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(2, 16), {{3, 1}}, 1, kPlain},
    {52, 52, 4, 96, kDrift, 36, 12, 0, 96, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(3, 16), {{3, 1}}, 1, kPlain},
    {53, 53, 4, 96, kDrift, 72, 24, 0, 48, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(4, 8), {{4, 1}}, 1, kPlain},
    {54, 54, 4, 96, kDrift, 144, 48, 0, 32, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(8, 8), {{4, 1}}, 1, kPlain},
    {55, 55, 4, 96, kDrift, 0, 0, 1, 2, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(2, 4), {{5, 1}}, 0, kPlain},
    {56, 56, 4, 96, kOrbit, 108, kAny, kAny, kAny, {Add(16), Set(20), Add(8), Add(16), Set(20)}, Quarters(2, 2), {{6, 1}}, 0, kPlain},
    {57, 57, 4, 96, kDrift, 72, 24, 2, 4, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(4, 4), {{5, 1}}, 0, kPlain},
    {58, 58, 4, 96, kDrift, 144, 48, 1, 4, {Add(16), Set(212), Add(8), Add(16), Set(212)}, Quarters(4, 8), {{6, 1}}, 0, kPlain},
    {59, 59, 4, 96, kOrbit, 18, kAny, kAny, kAny, {Add(16), Set(20), Add(8), kNo, Set(20)}, Quarters(8, 4), {{1, 2}}, 1, kPlain},
    {60, 60, 4, 96, kOrbit, 108, kAny, kAny, kAny, {Add(16), Set(20), Add(8), kNo, Set(20)}, Quarters(4, 6), {{1, 2}}, 1, kPlain},
    {61, 61, 4, 96, kOrbit, 18, kAny, kAny, kAny, {Add(16), Set(20), Add(8), kNo, Set(20)}, Quarters(16, 10), {{1, 2}}, 1, kPlain},
    {62, 62, 4, 96, kOrbit, 144, kAny, kAny, kAny, {Add(16), Set(20), Add(16), kNo, Set(20)}, Quarters(8, 12), {{1, 2}}, 1, kPlain},
    {63, 63, 4, 96, kDrift, 18, 6, 1, 1, {Add(16), Set(212), Add(4), kNo, Set(20)}, Quarters(2, 2), {{3, 2}}, 0, kPlain},
    {64, 64, 4, 96, kDrift, 72, 24, 0, 4, {Add(16), Set(212), Add(4), kNo, Set(20)}, Quarters(2, 2), {{3, 2}}, 0, kNoThird},
    {65, 65, 4, 96, kOrbit, 216, kAny, kAny, kAny, {Add(8), Set(212), Add(4), kNo, Set(20)}, Quarters(6, 6), {{3, 2}}, 0, kPlain},
    {66, 66, 4, 96, kDrift, 288, 48, 2, 4, {Add(16), Set(212), Add(4), kNo, Set(20)}, Quarters(8, 8), {{3, 2}}, 0, kPlain},
    {67, 67, 4, 96, kDrift, 384, 48, 0, 8, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(16, 8), {{1, 1}}, 0, kPlain},
    {68, 68, 4, 96, kDrift, 384, 48, 0, 8, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(16, 8), {{3, 2}}, 0, kPlain},
    {69, 69, 4, 96, kDrift, 384, 48, 0, 8, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(4, 8), {{4, 1}}, 0, kPlain},
    {70, 70, 4, 96, kDrift, 48, 48, 8, 16, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(8, 8), {{0, 0}}, 0, kPlain},
    {71, 71, 4, 96, kDrift, 384, 48, 8, 8, {Add(11), Set(20), Add(16), Add(11), Set(20)}, Quarters(12, 8), {{5, 5}}, 0, kPlain},
    {72, 72, 4, 10, kDrift, 72, 24, 0, 2, {Add(11), Set(0), kNo, Add(4), Set(20)}, Quarters(16, 6), {{4, 5}}, 0, kPlain},
    {73, 73, 4, 96, kDrift, 216, 72, 4, 2, {Add(11), Set(64), kNo, Add(4), Set(20)}, Quarters(16, 6), {{2, 2}}, 0, kPlain},
    {75, 75, 4, 10, kOrbit, 144, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(20)}, Quarters(4, 4), {{7, 5}}, 0, kPlain},
    {76, 76, 1, 1, kDrift, 0, 0, 0, 0, {Add(13), Set(0), Add(16), kNo, Set(20)}, Quarters(4, 4), {{1, 5}}, 0, kPlain},
    {77, 78, 4, 5, kOrbit, 72, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(212)}, Quarters(8, 8), {{3, 6}, {4, 6}}, 0, kPlain},
    {79, 79, 4, 5, kOrbit, 144, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(20)}, Quarters(8, 8), {{7, 5}}, 0, kPlain},
    {80, 80, 4, 96, kDrift, 480, 96, -2, 2, {Add(11), Set(20), Add(16), Add(4), Set(20)}, Quarters(12, 8), {{1, 4}}, 0, kPlain},
    {81, 81, 4, 1, kDrift, 0, 0, 0, 0, {kNo, Set(0), kNo, Add(16), Set(20)}, Quarters(4, 10), {{2, 5}}, 0, kPlain},
    {82, 83, 4, 10, kDrift, 0, 0, 0, 1, {Add(13), Set(0), kNo, Add(13), Set(20)}, Quarters(4, 4), {{4, 4}, {6, 4}}, 0, kPlain},
    {84, 84, 4, 96, kDrift, 384, 48, -16, 8, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(8, 8), {{0, 0}}, 0, kPlain},
    {85, 85, 4, 96, kDrift, 432, 48, -16, 8, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(8, 8), {{1, 6}}, 0, kPlain},
    {86, 86, 4, 96, kDrift, 432, 48, 1, 8, {Add(15), Set(20), kNo, Add(15), Set(20)}, Quarters(8, 8), {{2, 6}}, 0, kPlain},
    {88, 88, 4, 96, kDrift, 432, 48, 0, 8, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(12, 8), {{6, 5}}, 0, kPlain},
    {89, 89, 2, 10, kAimed, kAny, kAny, kAny, kAny, {kNo, Set(11), Set(0), kNo, Add(11)}, Quarters(4, 4), {{5, 6}}, 0, kEnemyFlip1},
    {90, 90, 4, 96, kOrbit, 144, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(4, 4), {{6, 6}}, 0, kPlain},
    {91, 91, 2, 5, kDrift, 144, 48, -2, 0, {Add(11), Set(20), Add(16), Add(4), Set(20)}, Quarters(8, 8), {{1, 4}}, 0, kPlain},
    {92, 92, 2, 5, kAimed, kAny, kAny, kAny, kAny, {kNo, Set(11), Set(0), kNo, Add(11)}, Quarters(4, 8), {{7, 1}}, 0, kEnemyFlip1},
    {93, 93, 2, 96, kAimedBob, kAny, kAny, kAny, kAny, {kNo, Set(20), Add(11), kNo, Set(20)}, Quarters(4, 4), {{1, 7}}, 0, kEnemyFlip1},
    {94, 94, 2, 96, kFixed, kAny, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(1, 32), {{2, 1}}, 0, kEnemyFlip1},
    {95, 95, 2, 96, kFixed, kAny, kAny, kAny, kAny, {kNo, Set(20), Add(11), kNo, Set(20)}, kShrinking, {{2, 7}}, 0, kPlain},
    {96, 97, 4, 96, kOrbit, 144, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(4, 4), {{3, 5}, {2, 0}}, 0, kPlain},
    {98, 98, 4, 10, kDrift, 0, 0, 0, 1, {Add(13), Set(0), kNo, Add(13), Set(20)}, Quarters(4, 4), {{4, 4}}, 0, kPlain},
    {99, 99, 4, 10, kDrift, 18, 6, 0, 2, {Add(13), Set(0), kNo, Add(4), Set(20)}, Quarters(4, 4), {{5, 3}}, 0, kPlain},
    {100, 100, 2, 10, kAimed, kAny, kAny, kAny, kAny, {kNo, Set(32), kNo, kNo, Set(32)}, Quarters(4, 12), {{0, 7}}, 0, kEnemyFlip1},
    {101, 101, 2, 10, kAimed, kAny, kAny, kAny, kAny, {kNo, kNo, Add(11), kNo, kNo}, Quarters(8, 8), {{1, 4}}, 0, kEnemyFlip1},
    {102, 102, 2, 96, kFixed, kAny, kAny, kAny, kAny, {kNo, Set(20), Add(11), kNo, Set(20)}, kShrinking, {{1, 7}}, 0, kPlain},
    {104, 107, 2, 96, kFixed, kAny, kAny, kAny, kAny, {kNo, Set(20), Add(11), kNo, Set(20)}, kGrowing, {{6, 6}, {5, 3}, {0, 0}, {4, 0}}, 0, kPlain},
    {108, 108, 4, 1, kDrift, 144, 0, 0, 0, {Add(11), Set(20), kNo, Add(4), Set(20)}, Quarters(4, 4), {{1, 7}}, 0, kPlain},
    {109, 109, 4, 5, kOrbit, 72, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(212)}, Quarters(8, 8), {{4, 6}}, 0, kPlain},
    {110, 110, 2, 96, kFixed, kAny, kAny, kAny, kAny, {kNo, Set(20), Add(11), kNo, Set(20)}, kGrowing, {{1, 2}}, 0, kPlain},
    {111, 111, 4, 96, kOrbit, 108, kAny, kAny, kAny, {Add(16), Set(20), Add(8), Add(16), Set(20)}, Quarters(2, 2), {{6, 1}}, 0, kPlain},
    {112, 112, 2, 96, kFixed, kAny, kAny, kAny, kAny, {kNo, Set(20), Add(5), kNo, Set(20)}, kGrowing, {{2, 7}}, 0, kPlain},
    {113, 113, 4, 96, kDrift, 48, 48, 0, 1, {Add(15), Set(20), kNo, Add(16), Set(20)}, Quarters(3, 3), {{0, 0}}, 0, kPlain},
    {114, 114, 4, 96, kOrbit, 72, kAny, kAny, kAny, {Add(16), Add(16), Add(4), Add(16), Set(20)}, Quarters(2, 2), {{3, 0}}, 0, kPlain},
    {115, 115, 1, 96, kDrift, 0, 0, 1, 96, {Add(11), Set(20), kNo, Add(11), Set(20)}, Quarters(2, 16), {{3, 1}}, 0, kPlain},
    {116, 116, 4, 2, kDrift, 144, 48, -2, 2, {kNo, Set(20), Add(5), kNo, Set(20)}, kGrowing, {{1, 4}}, 0, kPlain},
    {117, 117, 4, 96, kDrift, 18, 48, 1, 2, {Add(16), Set(20), kNo, Add(16), Set(20)}, Quarters(2, 1), {{5, 1}}, 0, kPlain},
    {118, 118, 4, 96, kDrift, 72, 24, 0, 0, {Add(16), Set(212), Add(5), kNo, Set(20)}, Quarters(4, 4), {{3, 2}}, 0, kPlain},
};
// Its id of 0 only fills the column: the entry is used by name and not looked up. Four sprites of
// 15 points give the 60 quads counted in the item test above.
const Entry kItemEntry = {kItem, kItem, 4, 15, kOrbit, 72, kAny, kAny, kAny, {Add(11), Set(20), kNo, Add(4), Set(212)}, Quarters(3, 3), {{6, 0}}, 0, kPlain};
// Magic 75 from phase 5: a rising column that starts where the orbit left its head.
const Entry kStagedSecond = {75, 75, 4, 96, kDrift, kAny, 24, 0, 16, {kNo, Set(20), kNo, Add(11), Set(20)}, Quarters(8, 4), {{1, 3}}, 0, kPlain};

// Sets up either caster, plays the few frames that matter and compares the returned parameters
// with a table row, so one row serves both sides.
class EffectTableTest : public ActionEffectTest {
 protected:
  // Member 0, or enemy 1, uses `magic` or, with magic 0, item `item`.
  void Uses(bool enemyCaster, int32_t magic, int32_t item) {
    scene().BattleRoundRunning = 1;
    if (enemyCaster) {
      control().ActingBattler = EnemyBattlerIndex(1);
      control().ActingEnemy = 1;
      // The two plans are written as opposites, so a loop that goes from magic to item on the same
      // enemy leaves no old plan behind.
      enemy(1).PlanMagic[0] = magic != 0;
      enemy(1).PlanItem[0] = magic == 0;
      enemy(1).MagicId[0] = magic;
      enemy(1).ItemId[0] = item;
    } else {
      control().ActingBattler = 0;
      // The magic id alone decides the command, so a caller that wants an item has to pass magic
      // 0.
      scene().PartyCommands[0] = magic != 0 ? kCommandMagic : kCommandItem;
      member(0).MagicId[0] = magic;
      member(0).ItemId[0] = item;
    }
  }
  // `pulse` is the pulse counter the frame's scale follows.
  static void ExpectEntry(const EffectParams& p, const Entry& e, int32_t cell, bool enemyCaster, int32_t pulse) {
    EXPECT_EQ(p.SpriteCount, e.sprites);
    EXPECT_EQ(p.TrailLength, e.trail);
    // Indexed by the table's Motion. The plain and the bobbing aimed shot share one engine motion
    // and are told apart by Bob on the next check.
    const EffectMotion motions[] = {EffectMotion::Orbit, EffectMotion::Drift, EffectMotion::ShotAimed,
                                    EffectMotion::ShotAimed, EffectMotion::ShotFixed};
    EXPECT_EQ(p.Motion, motions[e.motion]);
    EXPECT_EQ(p.Bob, e.motion == kAimedBob ? 1 : 0);
    // Pairs each value with its name so that a failure says which one differs.
    const struct {
      const char* name;
      int32_t got, want;
    } values[] = {{"start x", p.StartX, e.startX},
                  {"level y", p.LevelY, e.levelY},
                  {"step x", p.StepX, e.stepX},
                  {"step y", p.StepY, e.stepY}};
    for (const auto& v : values) {
      if (v.want != kAny) {
        EXPECT_EQ(v.got, v.want) << v.name;
      }
    }
    for (int32_t g = 0; g < battle::kEffectAngleGroups; ++g) {
      EXPECT_EQ(p.Rules[g].Kind, e.rules[g].Kind) << "angle group " << g;
      // A group that is left alone has no meaningful number, so only its kind is compared.
      if (e.rules[g].Kind != battle::AngleRule::Leave) {
        EXPECT_EQ(p.Rules[g].Value, e.rules[g].Value) << "angle group " << g;
      }
    }
    // For a shrinking entry at counter 1 this is 12 - 1 = 11; for a fixed one the pulse is 0 and
    // the counter drops out.
    EXPECT_EQ(p.ScaleX4, e.scale.x4 + e.scale.pulse * pulse);
    EXPECT_EQ(p.ScaleY4, e.scale.y4 + e.scale.pulse * pulse);
    EXPECT_EQ(p.CellColumn, e.cells[cell].column);
    EXPECT_EQ(p.CellRow, e.cells[cell].row);
    if (e.blend != kAny) {
      EXPECT_EQ(p.Blend, e.blend);
    }
    // Read from the left: 2 for the entries that flip for either caster, then 1 for those that
    // flip only for an enemy, otherwise 0.
    EXPECT_EQ(p.Flip, e.notes == kFlip2 ? 2 : e.notes == kEnemyFlip1 && enemyCaster ? 1 : 0);
    EXPECT_EQ(p.NoThirdRotation, e.notes == kNoThird ? 1 : 0);
  }
  // An action from its start: the entry holds at phase 3 and again at phase
  // 6 tick 1, where the pulse counter takes its first step (magic 75, whose
  // first entry ends with phase 4, is looked at on phase 4's last frame).
  void ExpectAction(bool enemyCaster, int32_t magic, int32_t item, const Entry& e, int32_t cell) {
    ResetBattlePictureStatics();
    Uses(enemyCaster, magic, item);
    // These two frames start the action. The jump to phase 3 afterwards is possible because the
    // entry follows from the id and the phase, not from the frames in between.
    Frame(0, 0);
    Frame(0, 1);
    ExpectEntry(Frame(3, 0), e, cell, enemyCaster, 0);
    if (e.blend != kAny) {
      EXPECT_EQ(battle::CurrentActionEffectStatics().EffectBlend, e.blend);
    }
    if (magic == kStagedSecond.first) {
      ExpectEntry(Frame(4, 7), e, cell, enemyCaster, 0);
    } else {
      // Only a pulsing entry expects the counter at 1 here; a fixed one must show an unchanged
      // scale.
      ExpectEntry(Frame(6, 1), e, cell, enemyCaster, e.scale.pulse != 0 ? 1 : 0);
    }
  }
};

TEST_F(EffectTableTest, EveryMagicAndTheItemAnimateWithTheirEntry) {
  for (const bool enemyCaster : {false, true}) {
    for (const Entry& e : kMagicEntries) {
      // Stops the test when a row has too few cells, since the lookup by id below would then read
      // past the end of the list.
      ASSERT_EQ(e.cells.size(), static_cast<size_t>(e.last - e.first + 1)) << e.first;
      for (int32_t id = e.first; id <= e.last; ++id) {
        SCOPED_TRACE(testing::Message() << "magic " << id << (enemyCaster ? ", enemy caster" : ", party caster"));
        ExpectAction(enemyCaster, id, 0, e, id - e.first);
      }
    }
    SCOPED_TRACE(testing::Message() << "item" << (enemyCaster ? ", enemy caster" : ", party caster"));
    ExpectAction(enemyCaster, 0, 5, kItemEntry, 0);
  }
}

TEST_F(EffectTableTest, Magic75RisesWithItsSecondEntryFromPhase5) {
  for (const bool enemyCaster : {false, true}) {
    SCOPED_TRACE(enemyCaster ? "enemy caster" : "party caster");
    ResetBattlePictureStatics();
    Uses(enemyCaster, 75, 0);
    // Plays every frame up to the change, unlike ExpectAction, so that the second entry takes over
    // from a real orbit. Its start x depends on that orbit and is left out of the row.
    RunTo(4, 7);
    ExpectEntry(Frame(5, 0), kStagedSecond, 0, enemyCaster, 0);
    EXPECT_EQ(battle::CurrentActionEffectStatics().EffectBlend, kStagedSecond.blend);
    // A jump into the fading phases: the second entry still holds there, and its scale has not
    // moved.
    ExpectEntry(Frame(9, 3), kStagedSecond, 0, enemyCaster, 0);
  }
}

// Ids without an entry take the defaults and leave the blend mode as the
// last entry wrote it.
TEST_F(EffectTableTest, IdsWithoutAnEntryAnimateWithTheDefaults) {
  // The blend is kAny because the defaults do not set one; the test checks the leftover value
  // itself.
  const Entry defaults = {kAny, kAny, 4, 96, kDrift, 144, 48, 0, 0, {kNo, kNo, kNo, kNo, kNo}, Quarters(4, 4), {{0, 0}}, kAny, kPlain};
  for (const bool enemyCaster : {false, true}) {
    // Id 0 is left out because Uses would take it for an item.
    for (const int32_t id : {8, 9, 10, 26, 74, 87, 103, 119, 120}) {
      SCOPED_TRACE(testing::Message() << "magic " << id << (enemyCaster ? ", enemy caster" : ", party caster"));
      ResetBattlePictureStatics();
      Uses(enemyCaster, 51, 0);  // an entry that blends additively
      Frame(0, 1);
      // The premise of the test: unless the blend is 1 at this point, finding 1 at the end would
      // say nothing about it having been left alone.
      ASSERT_EQ(battle::CurrentActionEffectStatics().EffectBlend, 1);
      Uses(enemyCaster, id, 0);
      // Starts the new action without resetting the statics, so that the blend written by magic 51
      // is there to be kept.
      Frame(0, 0);
      Frame(0, 1);
      ExpectEntry(Frame(3, 0), defaults, 0, enemyCaster, 0);
      EXPECT_EQ(battle::CurrentActionEffectStatics().EffectBlend, 1);
    }
  }
}

}  // namespace
