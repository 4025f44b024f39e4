// The battle picture: the battler bookkeeping at the end of an action, the
// weapon and shield cells, the sprites of the party and the enemies with
// their poses, markers and overlays, the critical flash, and a few pictures
// read back from a real device.
#include <gtest/gtest.h>

#include "tests/battle/battle_view_fixture.h"
#include "tests/engine/gfx_test_support.h"

namespace {

using battle_testing::BattleViewFixture;
using battle_testing::Quad;
using battle_testing::QuadsOfSlot;

constexpr int32_t kInterface = 120, kWeapons = 121, kHitOverlays = 125, kHumanoidSheet = 301;

class BattlePictureTest : public BattleViewFixture {
 protected:
  BattlePictureTest() {
    for (int32_t b = 0; b < kBattlerCount; ++b) control().SpriteCellWidth[b] = 64;
    for (int32_t j = 0; j < 3; ++j) world().FormationDisplay.FormationGraphics[0][j] = 296 + j;
  }
  void Frame(int32_t phase, int32_t tick = 0) {
    control().ActionPhase = phase;
    control().ActionTick = tick;
    ClearQueue();
    CObjectIcDXBtl30().Draw();
  }
  // The acting member 0's normal attack with a weapon of the given picture code.
  void MemberAttacks(int32_t weaponGraphic, int32_t shieldGraphic = 0) {
    scene().BattleRoundRunning = 1;
    control().ActingBattler = 0;
    scene().PartyCommands[0] = kCommandAttack;
    member(0).Equipment[0] = 21;
    world().DataTables.ItemRecords[21].WeaponGraphic = weaponGraphic;
    world().DataTables.ItemRecords[21].ShieldGraphic = shieldGraphic;
  }
  std::vector<Quad> Slot(int32_t slot) const { return QuadsOfSlot(*game_.gr, slot); }
  // The slots of the queue in order, only those of the given set.
  std::vector<int32_t> Order(std::initializer_list<int32_t> slots) const {
    std::vector<int32_t> out;
    for (const Quad& q : QueuedQuads()) {
      if (std::find(slots.begin(), slots.end(), q.slot) != slots.end()) out.push_back(q.slot);
    }
    return out;
  }
};

TEST_F(BattlePictureTest, KnockOutsAndRevivalsSettleAtPhase11) {
  member(0).Hp = 0;
  member(0).Poison = member(0).Silence = 1;
  member(1).Hp = -5;
  member(1).Stone = 1;
  for (int32_t phase = 0; phase <= 10; ++phase) Frame(phase);
  EXPECT_EQ(member(0).Down, 0);
  Frame(11);
  EXPECT_EQ(member(0).Down, 1);
  EXPECT_EQ(member(0).Poison + member(0).Silence, 0);
  EXPECT_EQ(member(1).Down, 0);  // petrified: never Down here
  EXPECT_EQ(member(1).Hp, 0);    // raised to 0 with the clamps
  // A revival: HP back above 0 at phase 11 stands the member up again.
  member(0).Hp = 7;
  Frame(9);
  EXPECT_EQ(member(0).Down, 1);
  Frame(11);
  EXPECT_EQ(member(0).Down, 0);
}

TEST_F(BattlePictureTest, LowHpIsTakenBeforeTheClamps) {
  member(0).Hp = 500;  // above the maximum of 100
  member(0).Mp = -3;
  member(0).En = 40;
  member(2).Hp = 25;
  member(3).Hp = 26;
  Frame(0);
  EXPECT_EQ(member(0).Hp, 100);
  EXPECT_EQ(member(0).Mp, 0);
  EXPECT_EQ(member(0).En, 10);
  EXPECT_EQ(member(2).LowHp, 1);
  EXPECT_EQ(member(3).LowHp, 0);
}

TEST_F(BattlePictureTest, AFallenEnemyFadesFromPhase10ThenGoesDown) {
  enemy(0).Hp = 0;
  enemy(0).Sleep = 1;
  Frame(9);
  EXPECT_EQ(enemy(0).Colour, 0xFFFFFFFFu);
  for (int32_t f = 0; f < 15; ++f) Frame(10);
  EXPECT_EQ(enemy(0).Colour, 0x00FFFFFFu);
  EXPECT_EQ(enemy(0).Down, 0);
  Frame(10);
  EXPECT_EQ(enemy(0).Down, 1);
  EXPECT_EQ(enemy(0).Sleep, 0);
  // A revived enemy is opaque again at once.
  enemy(0).Hp = 3;
  Frame(11);
  EXPECT_EQ(enemy(0).Down, 0);
  EXPECT_EQ(enemy(0).Colour, 0xFFFFFFFFu);
}

TEST_F(BattlePictureTest, FadesNeverWrapBelowAlphaZero) {
  enemy(1).Hp = 0;
  enemy(1).Colour = 0x05FFFFFFu;  // not a multiple of the fade step
  Frame(10);
  EXPECT_EQ(enemy(1).Colour, 0x00FFFFFFu);
  Frame(10);
  EXPECT_EQ(enemy(1).Down, 1);
}

TEST_F(BattlePictureTest, AnEscapingEnemyFadesDuringItsActionAndIsGoneAtPhase11) {
  scene().BattleRoundRunning = 1;
  control().ActingBattler = EnemyBattlerIndex(2);
  control().ActingEnemy = 2;
  enemy(2).PlanEscape[0] = 1;
  for (int32_t f = 0; f < 15; ++f) Frame(1 + f / 8);
  EXPECT_EQ(enemy(2).Colour, 0x00FFFFFFu);
  Frame(10);
  EXPECT_EQ(enemy(2).Gone, 0);
  Frame(11);
  EXPECT_EQ(enemy(2).Gone, 1);
  Frame(11);
  EXPECT_EQ(enemy(2).Colour, 0x00FFFFFFu);  // gone enemies are not revived
}

TEST_F(BattlePictureTest, WeaponAndShieldCellsFollowThePictureCodes) {
  struct Case {
    int32_t item, weapon, shield;
    int32_t wc, wr, ws, sc, sr, ss;
  };
  const Case cases[] = {
      {21, 0, 0, 0, 0, 0, 0, 0, 0},  {21, 20, 5, 4, 2, 0, 1, 2, 0},  {21, 35, 7, 3, 1, 1, 1, 0, 1},
      {21, 47, 13, 7, 2, 1, 1, 0, 2}, {21, 48, 12, 0, 0, 2, 0, 0, 2}, {0, 20, 7, 4, 2, 0, 0, 0, 2},
  };
  for (const Case& k : cases) {
    member(0).Equipment[0] = k.item;
    world().DataTables.ItemRecords[k.item].WeaponGraphic = k.weapon;
    world().DataTables.ItemRecords[k.item].ShieldGraphic = k.shield;
    Frame(0);
    const PartyBattler& p = member(0);
    EXPECT_EQ(p.WeaponColumn, k.wc) << k.weapon;
    EXPECT_EQ(p.WeaponRow, k.wr) << k.weapon;
    EXPECT_EQ(p.WeaponSheet, k.ws) << k.weapon;
    EXPECT_EQ(p.ShieldColumn, k.sc) << k.shield;
    EXPECT_EQ(p.ShieldRow, k.sr) << k.shield;
    EXPECT_EQ(p.ShieldSheet, k.ss) << k.shield;
  }
  // An enemy's cells come from the item it carries; an item id outside the table is none.
  enemy(0).WeaponItem = 9999;
  Frame(0);
  EXPECT_EQ(enemy(0).ShieldSheet, 2);
}

TEST_F(BattlePictureTest, PartySpritesShadowsAndRows) {
  member(1).OffsetX = 16;  // back row
  member(2).Down = 1;
  control().SpriteCellWidth[3] = 32;
  control().SpriteCellX[3] = 320;
  control().SpriteCellY[3] = 256;
  member(4).Absent = 1;
  member(0).Flip = 1;
  Frame(0);
  const auto bodies = Slot(72 + 40), back = Slot(72 + 41), down = Slot(72 + 42), narrow = Slot(72 + 43);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].x, 741);
  EXPECT_EQ(bodies[0].y, 18);
  EXPECT_EQ(bodies[0].w, 192);
  EXPECT_EQ(bodies[0].h, 240);
  EXPECT_TRUE(bodies[0].flippedX);
  EXPECT_EQ(back[0].x, 920 + 48);
  EXPECT_EQ(down[0].w, 240);
  EXPECT_EQ(down[0].sw, 80);
  EXPECT_EQ(narrow[0].x, 1004 + 48);
  EXPECT_EQ(narrow[0].w, 96);
  EXPECT_EQ(narrow[0].sx, 320);
  EXPECT_EQ(narrow[0].sy, 256);
  EXPECT_TRUE(Slot(72 + 44).empty());
  std::vector<Quad> shadows;
  for (const Quad& q : Slot(kInterface)) {
    if (q.colour == 0x7FFFFFFFu && q.h == 48 && q.x >= 700) shadows.push_back(q);  // the party's side
  }
  ASSERT_EQ(shadows.size(), 4u);  // the absent member has none
  EXPECT_EQ(shadows[1].x, 920 + 48);
  EXPECT_EQ(shadows[1].y, 99 + 204);
  EXPECT_EQ(shadows[2].w, 240);
  EXPECT_EQ(shadows[2].sy, 48);
  EXPECT_EQ(shadows[0].w, 192);
}

TEST_F(BattlePictureTest, MarkersShowOnlyWhileTheMenuCanUseThem) {
  member(2).TargetMark = 1;
  enemy(1).TargetMark = 1;
  control().CommandMember = 3;
  auto markers = [&](int32_t sx) {
    int32_t n = 0;
    for (const Quad& q : Slot(kInterface)) n += q.sx == sx && q.w == 48;
    return n;
  };
  menu().MainOpenLevel = 8;
  scene().TargetCursorActive = 1;
  Frame(0);
  EXPECT_EQ(markers(64), 2);  // one member, one enemy
  EXPECT_EQ(markers(80), 1);  // the command marker
  menu().MainOpenLevel = 7;
  Frame(0);
  EXPECT_EQ(markers(64), 0);
  EXPECT_EQ(markers(80), 0);
  menu().MainOpenLevel = 8;
  scene().TargetCursorActive = 0;
  Frame(0);
  EXPECT_EQ(markers(64), 0);
  EXPECT_EQ(markers(80), 1);
  scene().BattleRoundRunning = 1;
  Frame(0);
  EXPECT_EQ(markers(80), 0);
}

TEST_F(BattlePictureTest, AHeldWeaponLiesBehindTheBodyASwungOneOverIt) {
  MemberAttacks(33);  // held: sheet 1, row 1, column 1
  Frame(1);
  EXPECT_EQ(Order({kWeapons, 112}), (std::vector<int32_t>{kWeapons, 112}));
  Quad w = Slot(kWeapons)[0];
  EXPECT_TRUE(w.rotated);
  EXPECT_EQ(w.sx, 256 + 32);
  EXPECT_EQ(w.sy, 80);

  MemberAttacks(10);  // swung: drawn over the body, turned by the party's angle row
  Frame(4);
  EXPECT_EQ(Order({kWeapons, 112}), (std::vector<int32_t>{112, kWeapons}));
  w = Slot(kWeapons)[0];
  const PoseOffsetSet& set = world().PoseOffsetTables.Party;
  ASSERT_EQ(set.Angles[4], 0);  // no turn at phase 4: the rectangle shows as it is
  EXPECT_EQ(w.x, 3 * set.Offsets[kPoseSwungX][40][4] + 741);
  EXPECT_EQ(w.y, 3 * set.Offsets[kPoseSwungY][40][4] + 18);
  EXPECT_EQ(w.w, 96);
  EXPECT_EQ(w.sx, 64);
  EXPECT_EQ(w.sy, 80);

  MemberAttacks(50);  // framed: the frame follows the phase class
  Frame(5);
  EXPECT_EQ(Order({kWeapons, 112}), (std::vector<int32_t>{kWeapons, 112}));
  EXPECT_EQ(Slot(kWeapons)[0].sx, 32 * (2 + 2));
  EXPECT_EQ(Slot(kWeapons)[0].sy, 256);
}

TEST_F(BattlePictureTest, PosesNeedAnAttackOrAWeaponSpell) {
  struct Case {
    const char* name;
    int32_t command, magic, itemId, phase, tick;
    size_t weapons;
  };
  const Case cases[] = {
      {"attack at phase 0 tick 0", kCommandAttack, 0, 21, 0, 0, 0},
      {"attack at phase 0 tick 1", kCommandAttack, 0, 21, 0, 1, 1},
      {"attack at phase 8", kCommandAttack, 0, 21, 8, 0, 0},
      {"unarmed swing", kCommandAttack, 0, 0, 3, 0, 0},
      {"spell below 87", kCommandMagic, 86, 21, 3, 0, 0},
      {"spell from 87", kCommandMagic, 87, 21, 3, 0, 1},
      {"item", kCommandItem, 0, 21, 3, 0, 0},
  };
  for (const Case& k : cases) {
    MemberAttacks(10);
    scene().PartyCommands[0] = k.command;
    member(0).MagicId[0] = k.magic;
    member(0).Equipment[0] = k.itemId;
    Frame(k.phase, k.tick);
    EXPECT_EQ(Slot(kWeapons).size(), k.weapons) << k.name;
    EXPECT_EQ(Slot(112).size(), 1u) << k.name;  // the body is drawn once either way
  }
}

TEST_F(BattlePictureTest, TheActorAnimationStepsThroughPhases4And5) {
  MemberAttacks(10);
  std::vector<int32_t> steps;
  for (int32_t phase : {4, 5}) {
    for (int32_t f = 0; f < 4; ++f) {
      Frame(phase);
      steps.push_back(control().ActorAnimStep);
    }
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 2}));
  Frame(6);
  EXPECT_EQ(control().ActorAnimStep, 0);
  EXPECT_EQ(control().ActorAnimFrames, 0);
}

TEST_F(BattlePictureTest, TheHitOverlayFollowsTheAnimationOverTheTarget) {
  MemberAttacks(33, 2);  // held weapon; shield cells column 0, row 1
  member(0).EnemyTarget[0] = 1;
  control().SpriteCellX[EnemyBattlerIndex(1)] = 128;
  control().ActorAnimStep = 2;
  Frame(3);
  auto overlay = Slot(kHitOverlays);
  ASSERT_EQ(overlay.size(), 1u);
  EXPECT_EQ(overlay[0].sx, 128 + 64 - 32);
  EXPECT_EQ(overlay[0].sy, 80);
  EXPECT_TRUE(overlay[0].rotated);
  // On a party member (the attack turned on its own side).
  member(0).OwnSide[0] = 1;
  member(0).PartyTarget[0] = 2;
  Frame(3);
  overlay = Slot(kHitOverlays);
  ASSERT_EQ(overlay.size(), 1u);
  // An invalid target draws nothing.
  member(0).PartyTarget[0] = 7;
  Frame(3);
  EXPECT_TRUE(Slot(kHitOverlays).empty());
}

TEST_F(BattlePictureTest, EnemyPicturesShadowsAndSizeClasses) {
  FormationDisplayTables& d = world().FormationDisplay;
  d.FormationSizeClass[0][0] = 0;
  d.FormationFrameA[0][0] = 1;
  d.FormationFrameB[0][0] = 2;
  control().SpriteCellX[EnemyBattlerIndex(0)] = 64;
  d.FormationSizeClass[0][1] = 3;
  d.FormationSizeClass[0][2] = 9;  // outside 0..3: as class 0
  d.FormationGraphics[0][2] = 5000;  // no such slot: never drawn
  enemy(1).Colour = 0x80FFFFFFu;
  Frame(0);
  const auto first = Slot(296), second = Slot(297);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].x, 231);
  EXPECT_EQ(first[0].w, 192);
  EXPECT_EQ(first[0].h, 240);
  EXPECT_EQ(first[0].sx, 256 + 64);
  EXPECT_EQ(first[0].sy, 80);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].w, 384);
  EXPECT_EQ(second[0].h, 480);
  EXPECT_EQ(second[0].colour, 0x80FFFFFFu);
  std::vector<Quad> shadows;
  for (const Quad& q : Slot(kInterface)) {
    if (q.sx == 0 && (q.sy == 32 || q.sy == 80) && q.x < 700) shadows.push_back(q);  // the enemies' side
  }
  ASSERT_EQ(shadows.size(), 6u);  // every slot, the empty ones fully transparent
  EXPECT_EQ(shadows[1].y, 3 * 136 + 81 + 12);
  EXPECT_EQ(shadows[1].w, 384);
  EXPECT_EQ(shadows[1].colour, 0x407FFFFFu);  // the shadow fades with the enemy
  EXPECT_EQ(shadows[2].w, 192);
  EXPECT_EQ(shadows[2].y, 3 * 64 + 162 + 12);
  EXPECT_EQ(shadows[3].colour, 0x007FFFFFu);
}

TEST_F(BattlePictureTest, HumanoidTroopsDrawTheirEnemiesFromTheSheetAroundTheActor) {
  world().FormationDisplay.TroopAttribute[0] = 1;
  for (int32_t j = 0; j < 3; ++j) enemy(j).WeaponItem = 21;
  world().DataTables.ItemRecords[21].WeaponGraphic = 10;
  // After enemy 1 acted: enemies 0 and 1 from the sheet, and every picture.
  control().ActingBattler = EnemyBattlerIndex(1);
  control().ActingEnemy = 1;
  Frame(0);
  EXPECT_EQ(Slot(kHumanoidSheet).size(), 2u);
  EXPECT_EQ(Slot(296).size() + Slot(297).size() + Slot(298).size(), 3u);
  // Enemy 1 attacks: 0 plain, 1 posed with its weapon, 2 plain; no pictures.
  scene().BattleRoundRunning = 1;
  enemy(1).PlanAttack[0] = 1;
  Frame(4);
  EXPECT_EQ(Slot(kHumanoidSheet).size(), 3u);
  EXPECT_EQ(Slot(kWeapons).size(), 1u);
  EXPECT_TRUE(Slot(296).empty());
  // The end of turn after an enemy's action: up to the last actor only.
  control().RoundFinished = 1;
  Frame(0);
  EXPECT_EQ(Slot(kHumanoidSheet).size(), 2u);
  EXPECT_TRUE(Slot(297).empty());
  // A member acts: the pictures only.
  control().RoundFinished = 0;
  control().ActingBattler = 0;
  Frame(0);
  EXPECT_TRUE(Slot(kHumanoidSheet).empty());
  EXPECT_EQ(Slot(298).size(), 1u);
}

TEST_F(BattlePictureTest, ACriticalHitFlashesWhiteForOneFrame) {
  MemberAttacks(10);
  member(0).Critical = member(0).HitRoll = 1;
  member(0).EnemyTarget[0] = 2;
  enemy(2).TargetHit = 1;
  auto flash = [&](int32_t phase, int32_t tick) {
    control().ActionPhase = phase;
    control().ActionTick = tick;
    ClearQueue();
    CObjectIcDXBtl30().DrawActionFlash();
    return QueuedQuads();
  };
  auto q = flash(6, 0);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].w, 1280);
  EXPECT_EQ(q[0].h, 720);
  EXPECT_EQ(q[0].sx, 48);
  EXPECT_EQ(q[0].colour, 0xFFFFFFFFu);
  q = flash(6, 1);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].w, 0);
  EXPECT_EQ(q[0].colour, 0x00FFFFFFu);
  enemy(2).TargetHit = 0;  // the critical missed
  EXPECT_EQ(flash(6, 0)[0].w, 0);
  enemy(2).TargetHit = 1;
  scene().PartyCommands[0] = kCommandMagic;  // magic never flashes
  EXPECT_EQ(flash(6, 0)[0].w, 0);
  scene().BattleRoundRunning = 0;
  EXPECT_TRUE(flash(6, 0).empty());
}

// A real device, headless: what the picture puts on the canvas.
class BattlePicturePixels : public gfxtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    GameInstance = game_.get();
    ResetBattlePictureStatics();
    game_->battle->Reset();
    PartyList& party = world().Map.Scene.PartyList;
    party.PartySize = kPartySlots;
    party.EnemySlotCount = kEnemySlots;
    for (int32_t i = 0; i < kPartySlots; ++i) {
      party.MemberIds[i] = 40 + i;
      game_->battle->PartyBattlers[i].Absent = 1;
    }
    for (int32_t j = 0; j < kEnemySlots; ++j) {
      EnemyBattler& e = game_->battle->EnemyBattlers[j];
      e.Hp = e.MaxHp = 10;
      e.EmptySlot = j > 0;
      e.Colour = j > 0 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    }
    world().FormationDisplay.FormationGraphics[0][0] = 296;
  }
  void TearDown() override {
    GameInstance = nullptr;
    DeviceTest::TearDown();
  }
};

TEST_F(BattlePicturePixels, AFadingEnemyAndTheCriticalFlash) {
  SolidTexture(296, 0x7C00);  // red
  SolidTexture(120, 0x7FFF);  // white cells
  EnemyBattler& e = game_->battle->EnemyBattlers[0];
  e.ScreenX = 100;
  e.ScreenY = 50;
  e.Colour = 0x80FFFFFFu;  // half faded
  gr().ClearSpriteQueue();
  CObjectIcDXBtl30().Draw();
  ASSERT_EQ(gr().Present(), 0);
  const auto inside = Pixel(100 + 96, 50 + 120);
  EXPECT_NEAR(inside[0], 128, 3);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(Pixel(100 + 200, 50 + 120), (std::array<int, 3>{0, 0, 0}));  // past the 192-pixel picture

  BattleControl& c = game_->battle->Control;
  world().Map.Scene.BattleRoundRunning = 1;
  world().Map.Scene.PartyCommands[0] = kCommandAttack;
  PartyBattler& a = game_->battle->PartyBattlers[0];
  a.Critical = a.HitRoll = 1;
  e.TargetHit = 1;
  c.ActionPhase = 6;
  c.ActionTick = 0;
  gr().ClearSpriteQueue();
  CObjectIcDXBtl30().Draw();
  CObjectIcDXBtl30().DrawActionFlash();
  ASSERT_EQ(gr().Present(), 0);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{640, 360}, std::pair{1279, 719}}) {
    EXPECT_EQ(Pixel(x, y), (std::array<int, 3>{255, 255, 255})) << x << "," << y;
  }
}

}  // namespace
