// The pop-up texts of an action, their colours and places, the end-of-turn
// step with its poison, paralysis, knock-outs and turn reset, and the
// status icons.
#include "tests/battle/battlecore_fixture.h"

namespace battlecore {
namespace {

// Stages one actor and its results by hand, runs the results engine for a frame or two, and reads
// the text back from the sprite queue as runs of nine glyph sprites. PartyActs or EnemyActs names
// the actor first, the test then writes targets and damage values, and ShowPhase6 produces the
// sprites that ExpectText checks. End-of-turn tests skip this path: they set RoundFinished and
// count frames through the numbered steps. The battle state is shared by all helpers and carries
// over between actions within one test.
class PopupTest : public BattleFixture {
 protected:
  void SetUp() override {
    SetTroop(0, {1, 2, 0, 0, 0, 0});
    SetUpBattle();
    scene().BattleRoundRunning = 1;
    c().RoundStarted = 1;
  }
  // The actor's phase 5 (colours chosen) and then one frame of phase 6, whose sprites stay queued.
  void ShowPhase6() {
    // Phase 5 has to run first because the text colours are chosen there. Clearing the queue
    // afterwards makes entry 0 the first glyph of phase 6. Each call leaves PopupRise 2 higher, so
    // a test that needs a fixed height must set it again.
    c().ActionPhase = 5;
    c().ActionTick = 1;
    RunResults();
    game.gr->ClearSpriteQueue();
    c().ActionPhase = 6;
    c().ActionTick = 2;
    RunResults();
  }
  // Fills command slot 0 only. Targets, magic or item ids and TargetHit stay with the caller, and
  // values from an earlier action persist unless overwritten.
  void PartyActs(int32_t member_slot, int32_t command, int32_t own_side, int32_t all) {
    c().ActingBattler = member_slot;
    scene().PartyCommands[member_slot] = command;
    member(member_slot).OwnSide[0] = own_side;
    member(member_slot).AllTargets[0] = all;
    member(member_slot).HitRoll = 1;
  }
  void EnemyActs(int32_t enemy_slot, int32_t kind, int32_t value, int32_t side) {
    // Battlers 0 to 4 are the members and 5 to 10 the enemies, so enemy slot 1 acts as battler 6.
    c().ActingBattler = 5 + enemy_slot;
    c().ActingEnemy = enemy_slot;
    // The kind decides what value means: a magic id for kinds 1 and 2, an item id for 3 and 4, and
    // nothing for attack, guard, escape and wait.
    CObjectIcDXBtl(&game).SetEnemyAction(enemy_slot, 0, kind, value, side);
    enemy(enemy_slot).HitRoll = 1;
  }
  // Checks the text at queue entry `first`: its nine glyphs, colour and place.
  void ExpectText(int32_t first, const std::string& text, uint32_t colour, float x, float y) {
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the reads below
    // within the queued sprites.
    ASSERT_GE(queue().Count, first + 9);
    EXPECT_EQ(GlyphText(first), text);
    const QueuedSprite s = Sprite(first);
    EXPECT_EQ(s.slot, 7);
    EXPECT_EQ(s.colour, colour);
    EXPECT_NEAR(s.left, x, 0.01f);
    EXPECT_NEAR(s.top, y, 0.01f);
    EXPECT_NEAR(s.right - s.left, 32, 0.01f);
    // Glyphs are 32 wide but advance by 20, so neighbouring cells overlap by 12 pixels.
    EXPECT_NEAR(Sprite(first + 1).left, x + 20, 0.01f);
  }
  float OverMemberX(int32_t i) { return member(i).ScreenX - 48.0f; }
  // Reads PopupRise when called, so it must be evaluated after ShowPhase6. With a rise of 3 the
  // text sits at ScreenY + 197; a larger rise means higher on the screen.
  float OverMemberY(int32_t i) { return member(i).ScreenY + 200.0f - c().PopupRise; }
  // The offsets 16 and 200 hold for enemy size class 0; the other classes are covered by
  // PlacesFollowTheEnemySizeClassAndTheRise.
  float OverEnemyX(int32_t j) { return enemy(j).ScreenX + 16.0f; }
  float OverEnemyY(int32_t j) { return enemy(j).ScreenY + 200.0f - c().PopupRise; }
  void SetMagic(int32_t id, int32_t kind, int32_t element = 1) {
    w().DataTables.MagicRecords[id].Kind = kind;
    w().DataTables.MagicRecords[id].Element = element;
  }
};

TEST_F(PopupTest, HealingShowsGreenMpCyanDamageWhite) {
  SetMagic(5, kMagicHeal);
  PartyActs(0, kCommandMagic, 1, 0);
  member(0).MagicId[0] = 5;
  member(0).PartyTarget[0] = 2;
  member(2).TargetHit = 1;
  // Negative values are healing, positive ones damage. The target is member 2, yet the value goes
  // into member 0's record.
  member(0).DamageValue = -30;  // a single target's result lies in record 0
  ShowPhase6();
  EXPECT_EQ(c().PopupRise, 3);  // 1 from the set-up, +2 in phase 6
  ExpectText(0, "       30", 0xFF00FF9Fu, OverMemberX(2), OverMemberY(2));
  EXPECT_EQ(member(0).DamageValue, 30);  // shown positive; the healing was applied before

  w().DataTables.ItemRecords[7].Kind = kItemMp;
  PartyActs(1, kCommandItem, 1, 0);
  member(1).ItemId[0] = 7;
  member(1).PartyTarget[0] = 3;
  member(3).TargetHit = 1;
  // Record 0 again, although member 1 acts and member 3 is the target.
  member(0).DamageValue = -15;
  ShowPhase6();
  ExpectText(0, "       15", 0xFF00FFFFu, OverMemberX(3), OverMemberY(3));

  PartyActs(2, kCommandAttack, 0, 0);
  member(2).EnemyTarget[0] = 1;
  enemy(1).TargetHit = 1;
  enemy(0).DamageValue = 25;
  ShowPhase6();
  ExpectText(0, "       25", 0xFFFFFFFFu, OverEnemyX(1), OverEnemyY(1));
  // The 25 is still in enemy 0's record; the cleared TargetHit alone turns the number into a miss.
  enemy(1).TargetHit = 0;  // evaded
  ShowPhase6();
  ExpectText(0, "   miss!!", 0xFFFFFFFFu, OverEnemyX(1), OverEnemyY(1));
}

TEST_F(PopupTest, TheLargestHealingShowsItsFirstNineUnits) {
  SetMagic(5, kMagicHeal);
  PartyActs(0, kCommandMagic, 1, 0);
  member(0).MagicId[0] = 5;
  member(0).PartyTarget[0] = 1;
  member(1).TargetHit = 1;
  // INT32_MIN has no positive counterpart in 32 bits, so it becomes 2147483647. That has ten
  // digits and the text nine cells, so the last 7 is dropped.
  member(0).DamageValue = INT32_MIN;  // turned positive, it saturates
  ShowPhase6();
  EXPECT_EQ(member(0).DamageValue, INT32_MAX);
  EXPECT_EQ(GlyphText(0), "214748364");
}

TEST_F(PopupTest, DrainShowsOverTargetAndCaster) {
  SetMagic(6, kMagicHpDrain);
  PartyActs(0, kCommandMagic, 0, 0);
  member(0).MagicId[0] = 6;
  member(0).EnemyTarget[0] = 1;
  enemy(1).TargetHit = 1;
  enemy(0).DamageValue = 12;
  // The drain leaves two results: 12 damage for the target in the enemy records and -12 for the
  // caster in its own, which therefore takes the healing colour.
  member(0).DamageValue = -12;
  c().DrainFlags[0] = 1;
  ShowPhase6();
  ExpectText(0, "       12", 0xFFFFFFFFu, OverEnemyX(1), OverEnemyY(1));
  // The caster's text follows the target's nine glyphs, so it starts at entry 9.
  ExpectText(9, "       12", 0xFF00FF9Fu, OverMemberX(0), OverMemberY(0));
  EXPECT_EQ(queue().Count, 18);
}

TEST_F(PopupTest, WhatAMagicShowsOverItsTarget) {
  // For elements 14 and 20 the text depends on whether the status took, not on the damage of 40
  // that every case carries. The cure case still queues nine sprites, but all of them are empty
  // cells, which GlyphText reads as dots.
  struct Case {
    const char* name;
    int32_t kind, element, status_taken;
    const char* text;
  } const cases[] = {
      {"attack magic", kMagicAttack, 5, 0, "       40"},
      {"poison that took", kMagicAttack, 14, 1, "   Poison"},
      {"poison that did not", kMagicAttack, 14, 0, "   miss!!"},
      {"death that took", kMagicAttack, 20, 1, "     Down"},
      {"revive", kMagicRevive, 1, 0, "       40"},
      {"buff", kMagicPowUp, 1, 0, "    PowUp"},
      {"speed up", kMagicSpdUp, 1, 0, "   SpdUp."},
      {"cure", kMagicCurePoison, 1, 0, "........."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetMagic(9, k.kind, k.element);
    PartyActs(0, kCommandMagic, 0, 0);
    member(0).MagicId[0] = 9;
    member(0).EnemyTarget[0] = 0;
    enemy(0).TargetHit = 1;
    enemy(0).DamageValue = 40;
    // Both marks are written in every case, so a status from the previous case cannot leak into
    // the next.
    enemy(0).Poison = k.element == 14 ? k.status_taken : 0;
    enemy(0).DownMark = k.element == 20 ? k.status_taken : 0;
    ShowPhase6();
    EXPECT_EQ(queue().Count, 9);
    EXPECT_EQ(GlyphText(0), k.text);
  }
}

TEST_F(PopupTest, EnemyTexts) {
  // A normal attack that silences shows its damage; guard, escape and wait show their labels.
  EnemyActs(0, 0, 0, 0);
  enemy(0).PartyTarget[0] = 3;
  member(3).TargetHit = 1;
  member(0).DamageValue = 9;
  // The silence on the target must not replace the damage number with a status label.
  member(3).Silence = 1;
  ShowPhase6();
  ExpectText(0, "        9", 0xFFFFFFFFu, OverMemberX(3), OverMemberY(3));
  for (const auto& [kind, text] : {std::pair{5, "  guard!!"}, std::pair{6, " escape!!"}, std::pair{7, " NoAction"}}) {
    EnemyActs(1, kind, 0, 0);
    ShowPhase6();
    EXPECT_EQ(queue().Count, 9);
    ExpectText(0, text, 0xFFFFFFFFu, OverEnemyX(1), OverEnemyY(1));
  }
  // A magic tried while silenced.
  SetMagic(43, kMagicAttack, 5);
  // Here the silence is on the caster, so the label appears over enemy 1 itself and no target
  // needs to be set.
  EnemyActs(1, 1, 43, 0);
  enemy(1).Silence = 1;
  ShowPhase6();
  EXPECT_EQ(GlyphText(0), "  Silence");
}

TEST_F(PopupTest, WholeSideReleaseShowsOnBothSides) {
  SetMagic(20, kMagicRelease);
  PartyActs(0, kCommandMagic, 0, 1);
  member(0).MagicId[0] = 20;
  // Only these two enemies are marked as hit; the remaining enemy slots add no text.
  enemy(0).TargetHit = enemy(1).TargetHit = 1;
  enemy(1).ReflectBarrier = 1;  // a reflecting enemy shows nothing of its own
  member(4).Absent = 1;
  ShowPhase6();
  // Enemy 0, then the four present members.
  ASSERT_EQ(queue().Count, 9 * 5);
  ExpectText(0, " release!", 0xFFFFFFFFu, OverEnemyX(0), OverEnemyY(0));
  // Enemy texts are queued before member texts, so member i starts at entry 9 * (i + 1): member 0
  // at 9, member 3 at 36.
  for (int32_t i = 0; i < 4; ++i) ExpectText(9 * (i + 1), " release!", 0xFFFFFFFFu, OverMemberX(i), OverMemberY(i));
}

TEST_F(PopupTest, PlacesFollowTheEnemySizeClassAndTheRise) {
  // Class 1 shifts the text 96 to the right, class 2 shifts it 240 down and class 3 does both. A
  // class outside 0 to 3, here 9, is placed like class 0.
  struct Case {
    int32_t size_class;
    float dx, dy;
  } const cases[] = {{0, 16, 200}, {1, 112, 200}, {2, 16, 440}, {3, 112, 440}, {9, 16, 200}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size_class);
    w().FormationDisplay.FormationSizeClass[0][1] = k.size_class;
    EnemyActs(1, 5, 0, 0);
    // Set again for each case because ShowPhase6 adds 2, which gives the 12 subtracted below.
    c().PopupRise = 10;
    ShowPhase6();
    EXPECT_EQ(c().PopupRise, 12);
    const QueuedSprite s = Sprite(0);
    EXPECT_NEAR(s.left, enemy(1).ScreenX + k.dx, 0.01f);
    EXPECT_NEAR(s.top, enemy(1).ScreenY + k.dy - 12, 0.01f);
  }
  // The rise goes up in phases 6 and 7, down in 8 and 9, and back to 0 in 10 and 11.
  const int32_t rises[] = {2, 2, -2, -2};
  c().PopupRise = 0;
  int32_t expected = 0;
  for (int32_t phase = 6; phase <= 11; ++phase) {
    c().ActionPhase = phase;
    RunResults();
    // Starting from 0 the rise runs 2, 4, 2, 0 over phases 6 to 9. The table has four entries, so
    // it is indexed only up to phase 9.
    expected = phase <= 9 ? expected + rises[phase - 6] : 0;
    EXPECT_EQ(c().PopupRise, expected) << "phase " << phase;
  }
  c().ActionPhase = 5;
  c().ActionTick = 3;
  game.gr->ClearSpriteQueue();
  RunResults();
  EXPECT_EQ(queue().Count, 0);  // no texts before phase 6
}

TEST_F(PopupTest, EndOfTurnPoisonsKnocksOutAndHandsTheRoundBack) {
  member(0).Poison = 1;
  member(0).Hp = 50;
  member(1).Poison = 1;
  // Poison takes MaxHp / 16 in whole numbers: 100 gives 6, so member 0 drops from 50 to 44, while
  // 15 gives 0.
  member(1).MaxHp = member(1).Hp = 15;  // a sixteenth of 15 is nothing
  member(2).Poison = 1;
  // Less than the 6 points of poison, so Hp must stop at 0 instead of going negative. Enemy 0 with
  // 1 Hp checks the same on the other side.
  member(2).Hp = 3;
  member(2).Sleep = 1;
  enemy(0).Poison = 1;
  enemy(0).MaxHp = 100;
  enemy(0).Hp = 1;
  c().RoundFinished = 1;
  // Position 10 is the last of the eleven turns; the turn reset has to bring both counters back to
  // 0.
  c().TurnPosition = c().TurnCursor = 10;
  scene().ReadyPose[1] = 2;

  RunResults();
  EXPECT_EQ(member(0).Hp, 44);
  EXPECT_EQ(member(0).PoisonShown, 6);
  EXPECT_EQ(member(1).Hp, 15);
  EXPECT_EQ(member(2).Hp, 0);
  EXPECT_EQ(enemy(0).Hp, 0);
  // Each step lasts 8 frames. With the frame already run this makes 40, the point where step 5
  // begins.
  RunResults(5 * 8 - 1);  // into step 5: poison bites once per end of turn
  EXPECT_EQ(member(0).Hp, 44);
  EXPECT_EQ(c().EndTurnStep, 5);

  // After 48 frames step 6 begins; the queue is then cleared so that it holds the sprites of a
  // single frame.
  RunResults(8);  // step 6: the numbers rise over the poisoned
  game.gr->ClearSpriteQueue();
  RunResults();
  ASSERT_EQ(queue().Count, 9 * 4);  // enemy 0, then members 0, 1, 2
  EXPECT_EQ(GlyphText(0), "        6");
  EXPECT_EQ(GlyphText(9), "        6");
  // Member 1 lost nothing but is poisoned, so a 0 is still shown over it.
  EXPECT_EQ(GlyphText(18), "        0");
  EXPECT_EQ(Sprite(9).colour, 0xFFFFFFFFu);

  while (c().EndTurnStep < 11) RunResults();
  // Being knocked out also clears the other ailments; member 0 survived with 44 Hp and stays up.
  EXPECT_EQ(member(2).Down, 1);
  EXPECT_EQ(member(2).Poison, 0);
  EXPECT_EQ(member(2).Sleep, 0);
  EXPECT_EQ(member(0).Down, 0);
  // The enemy fades out over steps 10 and 11, then is down.
  EXPECT_EQ(enemy(0).Down, 0);
  while (c().EndTurnStep < 12 && scene().BattleRoundRunning == 1) RunResults();
  EXPECT_EQ(enemy(0).Down, 1);
  // Alpha is the top byte: it has reached 0 while the white of the lower three bytes is untouched.
  EXPECT_EQ(enemy(0).Colour, 0x00FFFFFFu);
  EXPECT_EQ(enemy(0).Poison, 0);
  // 96 frames after it began: the turn reset.
  EXPECT_EQ(scene().BattleRoundRunning, 0);
  EXPECT_EQ(c().RoundFinished, 0);
  EXPECT_EQ(c().RoundStarted, 0);
  EXPECT_EQ(c().TurnPosition, 0);
  EXPECT_EQ(c().TurnCursor, 0);
  EXPECT_EQ(scene().ReadyPose[1], 0);
}

TEST_F(PopupTest, TheFadeOfAnEnemyNeverWraps) {
  enemy(0).Hp = 0;
  // An alpha of 5 is less than one fade step takes away; an unclamped subtraction would wrap and
  // make the enemy visible again. It must stop at 0, and the next frame marks the enemy down.
  enemy(0).Colour = 0x05FFFFFFu;  // alpha off the usual steps
  c().RoundFinished = 1;
  c().EndTurnStep = 10;
  RunResults();
  EXPECT_EQ(enemy(0).Colour, 0x00FFFFFFu);
  RunResults();
  EXPECT_EQ(enemy(0).Down, 1);
}

TEST_F(PopupTest, ParalysisWearsOffOnARollBelowFifteen) {
  for (const bool recovers : {true, false}) {
    SCOPED_TRACE(recovers);
    // Rolls 0 to 14 recover, 15 to 99 do not. Dice start afresh from g_seed, so the outcome does
    // not depend on which frame makes the roll.
    g_seed = SeedWhere([recovers](Dice& d) { return (d.Range(0, 99) < 15) == recovers; });
    member(1).Paralysis = 1;
    c().RoundFinished = 1;
    // Rewinds the end of turn, since the first pass has already advanced the step and frame.
    c().EndTurnStep = c().EndTurnFrame = 0;
    RunResults(20);  // the same seed every frame: the same roll
    EXPECT_EQ(member(1).Paralysis, recovers ? 0 : 1);
  }
}

TEST_F(PopupTest, TheTurnResetWaitsWhileTheBattleIsDecided) {
  c().RoundFinished = 1;
  // A nonzero counter means the battle is decided. The 96 frames are the full twelve steps, after
  // which the round would otherwise be handed back.
  c().BattleOverCounter = 3;
  RunResults(96);
  EXPECT_EQ(c().RoundFinished, 1);
  EXPECT_EQ(scene().BattleRoundRunning, 1);
  EXPECT_EQ(c().TurnPosition, 0);
}

TEST_F(PopupTest, StatusIconsShowBesideTheParty) {
  member(1).Poison = member(1).Silence = 1;
  member(3).Stone = 1;
  member(4).Stone = 1;
  // Member 4 has the same ailment as member 3 but is absent, so only three icons are expected.
  member(4).Absent = 1;
  CObjectIcDXBtl40 results(&game);
  game.gr->ClearSpriteQueue();
  results.DrawStatusIcons();
  ASSERT_EQ(queue().Count, 3);
  const QueuedSprite poison = Sprite(0), silence = Sprite(1), stone = Sprite(2);
  EXPECT_EQ(poison.slot, 120);
  EXPECT_NEAR(poison.left, 1104, 0.01f);
  // Rows are 25 pixels apart by member slot: member 1 is at 584 + 25 = 609, member 3 at 584 + 75 =
  // 659.
  EXPECT_NEAR(poison.top, 720 - 136 + 25, 0.01f);
  EXPECT_NEAR(poison.right, 1136, 0.01f);
  EXPECT_NEAR(poison.src_x, 96, 0.01f);
  // Each ailment has a fixed column, so silence stays in column 5 at 1104 + 140 = 1244 even though
  // the columns between are empty. Its picture is likewise five cells of 16 along the sheet.
  EXPECT_NEAR(silence.left, 1104 + 28 * 5, 0.01f);
  EXPECT_NEAR(silence.src_x, 96 + 16 * 5, 0.01f);
  EXPECT_NEAR(stone.top, 720 - 136 + 75, 0.01f);

  // Each pass turns on one hiding condition and resets the other two, which shows that any one of
  // them is enough to hide all icons.
  for (int32_t hide = 0; hide < 3; ++hide) {
    SCOPED_TRACE(hide);
    w().MenuState.MainWindowState = hide == 0 ? 9 : 5;
    scene().MagicListOpen = hide == 1;
    c().BattleOverCounter = hide == 2;
    game.gr->ClearSpriteQueue();
    results.DrawStatusIcons();
    EXPECT_EQ(queue().Count, 0);
  }
}

}  // namespace
}  // namespace battlecore
