// The battle picture: battler bookkeeping, then shadows, the party (with the
// acting member's weapon pose), the enemies (humanoid sheets or formation
// pictures), the hit overlay of a normal attack and the action effects.
#include "battle/CBattlePicture.h"

#include <algorithm>

#include "battle/action_effects.h"
#include "battle/battle_lookup.h"
#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "field/Menu.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

using namespace battle;

constexpr int32_t kInterfaceSlot = 120;
constexpr int32_t kWeaponSlot = 121;
constexpr int32_t kHitOverlaySlot = 125;
constexpr int32_t kHumanoidSheetSlot = 301;
constexpr int32_t kFirstBattleSheetSlot = 72;  // + character id
constexpr uint32_t kShadowColour = 0x7FFFFFFFu;
// White with alpha 0, the end of a fade. A colour word is greater than this exactly when its alpha
// byte is not 0, which is how KeepBattlers tests for visibility.
constexpr uint32_t kHiddenColour = 0x00FFFFFFu;
// Lowers alpha by 0x11 a step, so 0xFFFFFFFF reaches 0x00FFFFFF after 15 steps.
constexpr uint32_t kFadeStep = 0x11000000u;
constexpr int32_t kFirstWeaponPoseMagic = 87;
constexpr int32_t kSettlePhase = 11;  // the phase in which an action's results settle

enum class WeaponPose { Swung, Held, Framed };

// Graphic 35 sits between the two held ranges and counts as swung, as do 40 to 47 and numbers
// above 68.
WeaponPose PoseOfWeapon(int32_t w) {
  if ((w >= 32 && w <= 34) || (w >= 36 && w <= 39)) return WeaponPose::Held;
  if (w >= 48 && w <= 68) return WeaponPose::Framed;
  return WeaponPose::Swung;
}

// The pose tables' x and y tables of a weapon pose.
int32_t PoseTableX(WeaponPose pose) {
  // Gives the index of the x table; callers find the matching y table at the next index, so the
  // two must stay adjacent.
  return pose == WeaponPose::Held ? kPoseHeldX : (pose == WeaponPose::Framed ? kPoseFramedX : kPoseSwungX);
}

struct Offset {
  int32_t X, Y;
};

// A sheet number picks a quadrant of the 512 x 512 picture.
Offset Quadrant(int32_t sheet) {
  switch (sheet) {
    case 1: return {256, 0};
    case 2: return {0, 256};
    case 3: return {256, 256};
    default: return {0, 0};
  }
}

// The number of columns a framed weapon moves along its sheet in each phase; phases 6 and 7 share
// the last frame.
int32_t PhaseClass(int32_t phase) {
  if (phase == 4) return 1;
  if (phase == 5) return 2;
  if (phase == 6 || phase == 7) return 3;
  return 0;
}

// The weapon and shield cells of a battler from its weapon item.
template <typename Battler>
void SetWeaponCells(Battler& b, int32_t itemId, const ItemRecord& item) {
  // Eight weapons to a row, three rows to sheets 0 and 1. Graphic 37 is column 5, row 4, which
  // becomes sheet 1, row 1; graphic 50 is sheet 2, row 0, column 2. The test for 48 comes first
  // because those graphics also satisfy r >= 3.
  const int32_t w = item.WeaponGraphic;
  const int32_t r = w / 8;
  b.WeaponColumn = w % 8;
  if (w >= 48) {
    b.WeaponSheet = 2;
    b.WeaponRow = r - 6;
  } else if (r >= 3) {
    b.WeaponSheet = 1;
    b.WeaponRow = r - 3;
  } else {
    b.WeaponSheet = 0;
    b.WeaponRow = r;
  }
  // Two cells to a row and three rows to a sheet: graphic 7 gives column 1, sheet 1, row 0.
  // DrawHitOverlay takes its strip from these cells.
  const int32_t s = item.ShieldGraphic;
  const int32_t rs = s / 2;
  b.ShieldColumn = s % 2;
  if (rs >= 3 && rs <= 5) {
    b.ShieldSheet = 1;
    b.ShieldRow = rs - 3;
  } else if (rs >= 6) {
    b.ShieldSheet = 2;
    b.ShieldRow = rs - 6;
  } else {
    b.ShieldSheet = 0;
    b.ShieldRow = rs;
  }
  // Overrides the cells just computed, so a battler without a weapon gets the first strip of sheet
  // 2 for its blow.
  if (itemId == 0 || !ValidItem(itemId)) {  // no weapon
    b.ShieldColumn = 0;
    b.ShieldRow = 0;
    b.ShieldSheet = 2;
  }
}

template <typename Battler>
void ClearStatuses(Battler& b) {
  b.Poison = b.Paralysis = b.Sleep = b.Confusion = b.Stone = b.Silence = 0;
}

template <typename Battler>
void ClampPoints(Battler& b) {
  // The upper limit is applied first and 0 last, so the result is never negative, even if a
  // maximum is.
  b.Hp = std::max(std::min(b.Hp, b.MaxHp), 0);
  b.Mp = std::max(std::min(b.Mp, b.MaxMp), 0);
  b.En = std::max(std::min(b.En, b.MaxEn), 0);
}

// A sprite with pivot (px, py), a flip and a screen-plane angle.
SpriteDrawCmd Sprite(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                     int32_t slot, uint32_t colour, float px, float py, int32_t flip = 0, int32_t angleZ = 0) {
  SpriteDrawCmd c = PlainSprite(x, y, w, h, sx, sy, sw, sh, colour, slot);
  c.PivotX = px;
  c.PivotY = py;
  c.FlipMode = flip;
  c.AngleZ = angleZ;
  return c;
}

// Sizes and offsets are in sheet pixels and are tripled when drawn. The table below is indexed by
// SizeClass, which returns 0 to 3, so a new class needs changes in both places.
struct EnemyShape {
  int32_t Width, Height;           // picture source size
  int32_t ShadowY, ShadowW, ShadowH;  // shadow source (x 0)
  int32_t ShadowOffset;
  Offset Hit;  // where the hit overlay lands on the picture
};
constexpr EnemyShape kShapes[4] = {
    {64, 80, 32, 64, 16, 64, {0, 0}},
    {128, 80, 80, 128, 32, 56, {32, 0}},
    {64, 160, 32, 64, 16, 144, {0, 40}},
    {128, 160, 80, 128, 32, 136, {32, 40}},
};

bool Running(const MapSceneEntity& w) { return w.Map.Scene.BattleRoundRunning == 1; }

}  // namespace

void ResetBattlePictureStatics() { ResetActionEffectStatics(); }

CObjectIcDXBtl30::CObjectIcDXBtl30()
    : sys_(GameInstance->sys), world_(GameInstance->world), battle_(GameInstance->battle), game_(GameInstance) {}

void CObjectIcDXBtl30::Queue(const SpriteDrawCmd& cmd) { CSetVerTex(game_).Draw(cmd); }

// Draws one frame from back to front. KeepBattlers runs first so that a knock-out, fade or revival
// settled now already shows in this frame, and the action effects run last, after the battlers and
// the hit overlay.
void CObjectIcDXBtl30::Draw() {
  KeepBattlers();
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const PartyBattler& p = battle_->PartyBattlers[i];
    if (p.Absent) continue;
    const int32_t x = 3 * p.OffsetX + p.ScreenX, y = p.ScreenY + 204;
    // A fallen body is wider, so its shadow uses an 80-pixel source drawn 240 wide in place of 64
    // drawn 192 wide.
    if (p.Down) {
      Queue(Sprite(x, y, 240, 48, 0, 48, 80, 16, kInterfaceSlot, kShadowColour, 0, 0));
    } else {
      Queue(Sprite(x, y, 192, 48, 0, 32, 64, 16, kInterfaceSlot, kShadowColour, 0, 0));
    }
  }
  // Recomputed each frame from the first equipment entry. It has to precede DrawParty, which reads
  // the weapon cells, and DrawHitOverlay, which reads the shield cells.
  for (PartyBattler& p : battle_->PartyBattlers) SetWeaponCells(p, p.Equipment[0], ItemOf(*world_, p.Equipment[0]));
  DrawParty();
  for (EnemyBattler& e : battle_->EnemyBattlers) SetWeaponCells(e, e.WeaponItem, ItemOf(*world_, e.WeaponItem));
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    const EnemyBattler& e = battle_->EnemyBattlers[j];
    const EnemyShape& s = kShapes[SizeClass(*world_, j)];
    // Shifting the colour halves its alpha, for example 0xFF to 0x7F, so the shadow fades together
    // with its enemy. For size class 1 the shadow is 384 by 96 and starts 3 * 56 + 12 = 180 below
    // ScreenY.
    Queue(Sprite(e.ScreenX, 3 * s.ShadowOffset + e.ScreenY + 12, 3 * s.ShadowW, 3 * s.ShadowH, 0, s.ShadowY, s.ShadowW,
                 s.ShadowH, kInterfaceSlot, e.Colour >> 1, 0, 0));
  }
  if (TroopAttributeOf(*world_) == 1) DrawEnemies();
  DrawEnemyPictures();
  DrawHitOverlay();
  RunActionEffect(*game_);
}

// Knock-outs, fades and revivals settle at the end of an action (phase 11);
// HP, MP and EN stay within their maxima.
void CObjectIcDXBtl30::KeepBattlers() {
  BattleControl& c = battle_->Control;
  const int32_t phase = c.ActionPhase;
  const int32_t k = ActingCommandSlot(c);
  if (IsEnemyBattler(c.ActingBattler) && c.ActingEnemy >= 0 && c.ActingEnemy < kEnemySlots) {
    EnemyBattler& e = battle_->EnemyBattlers[c.ActingEnemy];
    // A fleeing enemy fades a step per call while it is the actor. It counts as Gone only when it
    // is fully transparent and the action has reached its settling phase.
    if (e.PlanEscape[k] == 1 && !e.EmptySlot) {
      if (e.Colour > kHiddenColour) {
        e.Colour = FadedColour(e.Colour, kFadeStep);
      } else if (phase == kSettlePhase) {
        e.Gone = 1;
      }
    }
  }
  for (PartyBattler& p : battle_->PartyBattlers) {
    // Members drop without a fade. One turned to stone is left out here and keeps its Stone state
    // even with no HP.
    if (!p.Down && !p.Stone && p.Hp <= 0 && phase == kSettlePhase) {
      p.Down = 1;
      ClearStatuses(p);
    }
  }
  for (EnemyBattler& e : battle_->EnemyBattlers) {
    // An enemy with no HP fades from phase 10 on and becomes Down on a later call, once its colour
    // is exactly the hidden white. From full opacity that is 15 fading calls and one more.
    // TestBattleEnd sees such an enemy as out only after that.
    if (e.Down || e.Hp > 0) continue;
    if (e.Colour > kHiddenColour) {
      if (phase >= 10) e.Colour = FadedColour(e.Colour, kFadeStep);
    } else if (e.Colour == kHiddenColour) {
      e.Down = 1;
      ClearStatuses(e);
    }
  }
  for (PartyBattler& p : battle_->PartyBattlers) {
    if (!p.Down) {
      // The quarter is an integer division: with MaxHp 103 the limit is 25, so 25 HP is low and 26
      // is not. A fallen member keeps its last LowHp value.
      p.LowHp = p.Hp <= p.MaxHp / 4 ? 1 : 0;
      ClampPoints(p);
    }
    // Revival: whatever gave HP back during the action, Down is cleared here at phase 11. Escaped
    // and absent members are excluded.
    if (p.Hp > 0 && !p.Escaped && !p.Absent && phase == kSettlePhase) p.Down = 0;
  }
  for (EnemyBattler& e : battle_->EnemyBattlers) {
    if (!e.Down) ClampPoints(e);
    // Also restores the colour, since a defeated enemy has faded to alpha 0. The Gone test matters
    // because an enemy that has just fled still has HP and would otherwise become visible again in
    // the same call.
    if (e.Hp > 0 && !e.Gone && !e.EmptySlot && phase == kSettlePhase) {
      e.Down = 0;
      e.Colour = kOpaqueWhite;
    }
  }
}

void CObjectIcDXBtl30::DrawPlainMember(int32_t i, bool marker) {
  const PartyBattler& p = battle_->PartyBattlers[i];
  const int32_t id = MemberId(*world_, i);
  if (p.Absent || id < 0) return;
  const BattleControl& c = battle_->Control;
  const int32_t width = c.SpriteCellWidth[i], down = p.Down ? 1 : 0;
  // A 32-pixel cell is drawn 96 wide and moved right by 48, which centres it in the 192 of a
  // normal cell. A fallen member takes 16 more source pixels and 48 more on screen. The picture
  // slot follows the character, not the party slot: character 3 uses slot 75.
  Queue(Sprite((width == 32 ? 48 : 0) + 3 * p.OffsetX + p.Shake + p.ScreenX, p.ScreenY, 3 * width + 48 * down, 240,
               c.SpriteCellX[i], c.SpriteCellY[i], width + 16 * down, 80, kFirstBattleSheetSlot + id, p.Colour, 96, 120,
               p.Flip));
  if (marker && world_->MenuState.MainOpenLevel > 7 && world_->Map.Scene.TargetCursorActive != 0 && p.TargetMark == 1) {
    // The marker is 48 wide, and (192 - 48) / 2 = 72 centres it over a normal cell.
    Queue(Sprite(3 * p.OffsetX + p.Shake + p.ScreenX + 72, p.ScreenY, 48, 48, 64, 0, 16, 16, kInterfaceSlot,
                 c.HighlightColour, 96, 120));
  }
}

void CObjectIcDXBtl30::DrawParty() {
  const BattleControl& c = battle_->Control;
  const int32_t actor = c.ActingBattler;
  // While a member acts, the party is still drawn in slot order, with the actor in its own place,
  // so the overlap between neighbours does not change. Outside that case the target markers may be
  // drawn as well.
  if (Running(*world_) && actor >= 0 && actor < kPartySlots && c.RoundFinished == 0) {
    for (int32_t i = 0; i < actor; ++i) DrawPlainMember(i, false);
    const PartyBattler& a = battle_->PartyBattlers[actor];
    const int32_t command = world_->Map.Scene.PartyCommands[actor];
    // The weapon pose needs a valid character id because DrawPartyActor uses the id as a row of
    // the pose tables.
    const bool posed = !a.Down && c.BattleOverCounter == 0 && MemberId(*world_, actor) >= 0 &&
                       (command == kCommandAttack ||
                        (command == kCommandMagic && a.MagicId[ActingCommandSlot(c)] >= kFirstWeaponPoseMagic));
    if (posed) DrawPartyActor();
    // When the actor has no weapon pose the loop starts at the actor itself, so it is drawn
    // plainly and not skipped. With actor 2 it starts at 3 if posed, at 2 if not.
    for (int32_t i = posed ? actor + 1 : actor; i < kPartySlots; ++i) DrawPlainMember(i, false);
  } else {
    for (int32_t i = 0; i < kPartySlots; ++i) DrawPlainMember(i, true);
  }
  const int32_t m = c.CommandMember;
  if (world_->MenuState.MainOpenLevel > 7 && !Running(*world_) && m >= 0 && m < kPartySlots) {
    const PartyBattler& p = battle_->PartyBattlers[m];
    Queue(Sprite(3 * p.OffsetX + p.ScreenX + p.Shake + 66, p.ScreenY, 48, 48, 80, 0, 16, 16, kInterfaceSlot,
                 c.HighlightColour, 96, 120));
  }
}

namespace {

// The acting battler's animation counters: they step during phases 4 and 5
// and are back at 0 in phases 6 and 7.
void StepActorAnimation(BattleControl& c) {
  if (c.ActionPhase < 4 || c.ActionPhase > 7) return;
  // The step advances on every fourth call. The weapon-pose methods are the callers, so the
  // animation runs at the drawing rate and stands still when they are not called. DrawHitOverlay
  // reads the step later in the same frame.
  if (++c.ActorAnimFrames > 3) {
    ++c.ActorAnimStep;
    c.ActorAnimFrames = 0;
  }
  if (c.ActionPhase >= 6) c.ActorAnimStep = c.ActorAnimFrames = 0;
}

// Besides choosing the picture, this keeps the phase within 0 to 7 before the callers use it as a
// pose table index. Phase 0 counts only after its first tick.
bool WeaponPoseShown(const BattleControl& c) {
  return (c.ActionPhase == 0 && c.ActionTick > 0) || (c.ActionPhase >= 1 && c.ActionPhase <= 7);
}

}  // namespace

// The acting member's weapon and body. A held or framed weapon lies behind
// the body; a swung weapon is drawn over it.
void CObjectIcDXBtl30::DrawPartyActor() {
  BattleControl& c = battle_->Control;
  StepActorAnimation(c);
  if (!WeaponPoseShown(c)) {
    DrawActingMemberPose();
    return;
  }
  const PartyBattler& a = battle_->PartyBattlers[c.ActingBattler];
  const int32_t itemId = a.Equipment[0];
  const int32_t w = ItemOf(*world_, itemId).WeaponGraphic;
  const WeaponPose pose = PoseOfWeapon(w);
  const int32_t row = MemberId(*world_, c.ActingBattler), phase = c.ActionPhase;
  const PoseOffsetSet& set = world_->PoseOffsetTables.Party;
  // The row is the character id, so the offsets belong to the character wherever it stands in the
  // party.
  const int32_t tx = set.Offsets[PoseTableX(pose)][row][phase], ty = set.Offsets[PoseTableX(pose) + 1][row][phase];
  const Offset q = Quadrant(a.WeaponSheet);
  auto weapon = [&](int32_t column, int32_t angle) {
    // Table and member offsets are in sheet pixels and are tripled together: tx 10 and OffsetX 4
    // place the weapon 42 to the right of ScreenX.
    Queue(Sprite(3 * (tx + a.OffsetX) + a.ScreenX, 3 * ty + a.ScreenY, 96, 240, q.X + 32 * column, q.Y + 80 * a.WeaponRow,
                 32, 80, kWeaponSlot, kOpaqueWhite, 48, 120, 0, angle));
  };
  if (pose == WeaponPose::Held) {
    weapon(a.WeaponColumn, 192);
    DrawActingMemberPose();
  } else if (pose == WeaponPose::Framed) {
    // The frames lie side by side: a weapon in column 2 is drawn from column 4 in phase 5 and from
    // column 5 in phases 6 and 7.
    weapon(a.WeaponColumn + PhaseClass(phase), 0);
    DrawActingMemberPose();
  } else {
    DrawActingMemberPose();
    // A swung weapon turns by changing its angle with the phase while its cell stays the same.
    // Item 0 means an empty hand, so the body is drawn alone.
    if (itemId != 0) weapon(a.WeaponColumn, set.Angles[phase]);
  }
}

// The body for the weapon pose. Unlike DrawPlainMember it takes the cell as 64 wide and ignores
// SpriteCellWidth, so no centring shift is needed.
void CObjectIcDXBtl30::DrawActingMemberPose() {
  const BattleControl& c = battle_->Control;
  const int32_t actor = c.ActingBattler;
  if (actor < 0 || actor >= kPartySlots) return;
  const PartyBattler& a = battle_->PartyBattlers[actor];
  const int32_t id = MemberId(*world_, actor);
  if (a.Absent || id < 0) return;
  const int32_t down = a.Down ? 1 : 0;
  Queue(Sprite(3 * a.OffsetX + a.ScreenX + a.Shake, a.ScreenY, 192 + 48 * down, 240, c.SpriteCellX[actor],
               c.SpriteCellY[actor], 64 + 16 * down, 80, kFirstBattleSheetSlot + id, a.Colour, 96, 120, a.Flip));
}

void CObjectIcDXBtl30::DrawPlainEnemy(int32_t j, bool marker) {
  const EnemyBattler& e = battle_->EnemyBattlers[j];
  if (e.EmptySlot) return;
  const BattleControl& c = battle_->Control;
  // Cell positions are kept in one list for both sides, so enemy j has to be converted to its
  // battler index first. The sheet is shared by the enemies; the cell is what distinguishes them.
  const int32_t b = EnemyBattlerIndex(j), width = c.SpriteCellWidth[b], down = e.Down ? 1 : 0;
  Queue(Sprite((width == 32 ? 48 : 0) + e.ScreenX, e.ScreenY, 3 * width + 48 * down, 240, c.SpriteCellX[b],
               c.SpriteCellY[b], width + 16 * down, 80, kHumanoidSheetSlot, e.Colour, 96, 120, e.Flip));
  if (marker && world_->MenuState.MainOpenLevel > 7 && world_->Map.Scene.TargetCursorActive != 0 && e.TargetMark == 1) {
    Queue(Sprite(e.ScreenX + e.Shake + 72, e.ScreenY + 48, 48, 48, 64, 0, 16, 16, kInterfaceSlot, c.HighlightColour, 48,
                 24));
  }
}

// A humanoid troop's enemies, drawn from their sheet like party members.
void CObjectIcDXBtl30::DrawEnemies() {
  const BattleControl& c = battle_->Control;
  const int32_t ae = c.ActingEnemy;
  // Returns while a member is acting; DrawEnemyPictures then draws the troop instead. The two
  // conditions belong together and should be changed together.
  if (!IsEnemyBattler(c.ActingBattler) || ae < 0 || ae >= kEnemySlots) return;
  if (Running(*world_) && c.RoundFinished == 0) {
    for (int32_t j = 0; j < ae; ++j) DrawPlainEnemy(j, false);
    const EnemyBattler& a = battle_->EnemyBattlers[ae];
    const int32_t k = ActingCommandSlot(c);
    // Stricter than for the party: an enemy's magic takes the weapon pose only if it is also aimed
    // at the other side, that is, with OwnSide 0.
    const bool posed = !a.Down && c.BattleOverCounter == 0 &&
                       (a.PlanAttack[k] == 1 ||
                        (a.PlanMagic[k] == 1 && a.MagicId[k] >= kFirstWeaponPoseMagic && a.OwnSide[k] == 0));
    if (posed) DrawEnemyActor();
    for (int32_t j = posed ? ae + 1 : ae; j < kEnemySlots; ++j) DrawPlainEnemy(j, false);
  } else {
    // After an enemy's action (and through the end of turn that follows it),
    // the enemies up to the last actor.
    for (int32_t j = 0; j <= ae; ++j) DrawPlainEnemy(j, true);
  }
}

void CObjectIcDXBtl30::DrawEnemyActor() {
  BattleControl& c = battle_->Control;
  StepActorAnimation(c);
  if (!WeaponPoseShown(c)) {
    DrawActingEnemyPose();
    return;
  }
  const EnemyBattler& a = battle_->EnemyBattlers[c.ActingEnemy];
  const WeaponPose pose = PoseOfWeapon(ItemOf(*world_, a.WeaponItem).WeaponGraphic);
  const int32_t phase = c.ActionPhase;
  const PoseOffsetSet& set = world_->PoseOffsetTables.Enemy;
  // The enemy tables are indexed by troop slot, where the party's are indexed by character id.
  const int32_t tx = set.Offsets[PoseTableX(pose)][c.ActingEnemy][phase];
  const int32_t ty = set.Offsets[PoseTableX(pose) + 1][c.ActingEnemy][phase];
  const Offset q = Quadrant(a.WeaponSheet);
  auto weapon = [&](int32_t column, int32_t angle) {
    // Enemies have no OffsetX to add, and the weapon takes the enemy's flip so that it mirrors
    // along with the body.
    Queue(Sprite(3 * tx + a.ScreenX, 3 * ty + a.ScreenY, 96, 240, q.X + 32 * column, q.Y + 80 * a.WeaponRow, 32, 80,
                 kWeaponSlot, kOpaqueWhite, 48, 120, a.Flip, angle));
  };
  if (pose == WeaponPose::Held) {
    weapon(a.WeaponColumn, 64);
    DrawActingEnemyPose();
  } else if (pose == WeaponPose::Framed) {
    weapon(a.WeaponColumn + PhaseClass(phase), 0);
    DrawActingEnemyPose();
  } else {
    DrawActingEnemyPose();
    if (a.WeaponItem != 0) weapon(a.WeaponColumn, set.Angles[phase]);
  }
}

void CObjectIcDXBtl30::DrawActingEnemyPose() {
  const BattleControl& c = battle_->Control;
  if (!IsEnemyBattler(c.ActingBattler) || c.ActingEnemy < 0 || c.ActingEnemy >= kEnemySlots) return;
  const EnemyBattler& a = battle_->EnemyBattlers[c.ActingEnemy];
  if (a.EmptySlot) return;
  const int32_t down = a.Down ? 1 : 0;
  Queue(Sprite(a.ScreenX, a.ScreenY, 192 + 48 * down, 240, c.SpriteCellX[c.ActingBattler], c.SpriteCellY[c.ActingBattler],
               64 + 16 * down, 80, kHumanoidSheetSlot, a.Colour, 96, 120, a.Flip));
}

// The formation pictures: the frame selectors pick the quadrant and the cell
// of each enemy's picture.
void CObjectIcDXBtl30::DrawEnemyPictures() {
  const BattleControl& c = battle_->Control;
  const int32_t attribute = TroopAttributeOf(*world_);
  // During an enemy's action DrawEnemies has already drawn a troop of attribute 1, so drawing it
  // here would show it twice.
  if (attribute == 1 && Running(*world_) && c.ActingBattler >= kPartySlots) return;
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    const EnemyBattler& e = battle_->EnemyBattlers[j];
    const int32_t cls = SizeClass(*world_, j), b = FrameB(*world_, j);
    const EnemyShape& s = kShapes[cls];
    Offset o = Quadrant(FrameA(*world_, j));
    // FrameB picks the picture inside the 256 x 256 quadrant, with steps that depend on the size
    // class. For class 0, FrameA 1 and FrameB 2 give (256, 0) + (0, 80) = (256, 80). Class 3 has
    // no choice and starts at the quadrant's corner.
    if (cls == 0) {
      if (b == 1) o.X += 128;
      if (b == 2) o.Y += 80;
      if (b == 3) {
        o.X += 128;
        o.Y += 160;
      }
    } else if (cls == 1) {
      if (b == 1) o.Y += 80;
      if (b == 2) o.Y += 160;
    } else if (cls == 2 && b == 1) {
      o.X += 128;
    }
    // For attribute 1 the frame selectors do not apply; the animation cells added below pick the
    // source alone.
    if (attribute == 1) o = {0, 0};
    const int32_t bi = EnemyBattlerIndex(j);
    Queue(Sprite(e.ScreenX + e.Shake, e.ScreenY, 3 * s.Width, 3 * s.Height, o.X + c.SpriteCellX[bi],
                 o.Y + c.SpriteCellY[bi], s.Width, s.Height, PictureSlot(*world_, j), e.Colour, 96, 120, e.Flip));
    if (world_->MenuState.MainOpenLevel > 7 && world_->Map.Scene.TargetCursorActive != 0 && e.TargetMark == 1) {
      // Centres the 16-pixel marker over the picture: a width of 128 gives 3 * (64 - 8) = 168,
      // which is (384 - 48) / 2.
      Queue(Sprite(3 * (s.Width / 2 - 8) + e.Shake + e.ScreenX, e.ScreenY + 48, 48, 48, 64, 0, 16, 16, kInterfaceSlot,
                   c.HighlightColour, 48, 24, e.Flip));
    }
  }
}

// The blow of a member's normal attack over its target.
void CObjectIcDXBtl30::DrawHitOverlay() {
  const BattleControl& c = battle_->Control;
  const int32_t actor = c.ActingBattler;
  // Checking the actor's range first is what allows the battler and command arrays to be indexed
  // below. Enemy attacks get no overlay from here.
  if (!Running(*world_) || actor < 0 || actor >= kPartySlots || c.RoundFinished != 0 || c.BattleOverCounter != 0) return;
  const PartyBattler& a = battle_->PartyBattlers[actor];
  if (a.Down || world_->Map.Scene.PartyCommands[actor] != kCommandAttack) return;
  const int32_t k = ActingCommandSlot(c);
  const bool swung = PoseOfWeapon(ItemOf(*world_, a.Equipment[0]).WeaponGraphic) == WeaponPose::Swung;
  const Offset q = Quadrant(a.ShieldSheet);
  // A strip is 128 wide with 32 per animation step, and the - 32 makes step 1 its first cell.
  // Shield column 1, step 2 and sheet 1 give 128 + 64 + 256 - 32 = 416.
  const int32_t sx = 128 * a.ShieldColumn + 32 * c.ActorAnimStep + q.X - 32, sy = 80 * a.ShieldRow + q.Y;
  if (a.OwnSide[k] == 0) {
    const int32_t e = a.EnemyTarget[k];
    if (e < 0 || e >= kEnemySlots) return;
    const EnemyBattler& t = battle_->EnemyBattlers[e];
    const Offset h = kShapes[SizeClass(*world_, e)].Hit;
    const int32_t bi = EnemyBattlerIndex(e);
    // The Hit offset moves the blow to the body of a larger picture: class 3 puts it 3 * 32 + 39 =
    // 135 right and 3 * 40 + 39 = 159 down from the enemy's corner.
    Queue(Sprite(3 * h.X + t.ScreenX + 39, 3 * h.Y + t.ScreenY + 39, 96, 240, sx + c.SpriteCellX[bi],
                 sy + c.SpriteCellY[bi], 32, 80, kHitOverlaySlot, kOpaqueWhite, 48, 120, 0, swung ? 32 : 64));
  } else if (a.OwnSide[k] == 1) {
    const int32_t p = a.PartyTarget[k];
    if (p < 0 || p >= kPartySlots) return;
    const PartyBattler& t = battle_->PartyBattlers[p];
    const int32_t bi = EnemyBattlerIndex(p);  // the cells of battler 5 + p, as the overlay has always read them
    // A blow at the own side is drawn flipped and with its own pair of angles. Party targets have
    // no size class, so only the fixed 39 and the member's offset apply.
    Queue(Sprite(3 * t.OffsetX + t.ScreenX + 39, t.ScreenY + 39, 96, 240, sx + c.SpriteCellX[bi], sy + c.SpriteCellY[bi],
                 32, 80, kHitOverlaySlot, kOpaqueWhite, 48, 120, 1, swung ? 224 : 192));
  }
}

void CObjectIcDXBtl30::DrawActionFlash() {
  const BattleControl& c = battle_->Control;
  if (!Running(*world_) || c.RoundFinished == 1 || c.BattleOverCounter != 0) return;
  bool due = false;
  // True for a single tick of the action, so the flash is requested at the start of phase 6 and
  // not throughout it.
  if (c.ActionPhase == 6 && c.ActionTick == 0) {
    const int32_t k = ActingCommandSlot(c);
    // One hit target on either side is enough. The range checks come first because the target that
    // was not chosen may hold an index outside its array.
    auto landed = [&](int32_t enemy, int32_t member) {
      return (enemy >= 0 && enemy < kEnemySlots && battle_->EnemyBattlers[enemy].TargetHit == 1) ||
             (member >= 0 && member < kPartySlots && battle_->PartyBattlers[member].TargetHit == 1);
    };
    const int32_t actor = c.ActingBattler;
    if (actor >= 0 && actor < kPartySlots) {
      const PartyBattler& a = battle_->PartyBattlers[actor];
      due = world_->Map.Scene.PartyCommands[actor] == kCommandAttack && a.Critical == 1 && a.HitRoll == 1 &&
            landed(a.EnemyTarget[k], a.PartyTarget[k]);
    } else if (IsEnemyBattler(actor) && c.ActingEnemy >= 0 && c.ActingEnemy < kEnemySlots) {
      const EnemyBattler& a = battle_->EnemyBattlers[c.ActingEnemy];
      due = a.PlanAttack[k] == 1 && a.HitRoll == 1 && a.Critical == 1 && landed(a.EnemyTarget[k], a.PartyTarget[k]);
    }
  }
  if (due) {
    DrawWhiteFlash();
  } else {
    DrawBlank();
  }
}

void CObjectIcDXBtl30::DrawWhiteFlash() {
  // Stretches a 16 x 16 patch of the interface picture over the whole canvas, whatever its size.
  game_->gr->DrawSprite(
      Sprite(0, 0, sys_->CanvasSize[0], sys_->CanvasSize[1], 48, 0, 16, 16, kInterfaceSlot, kOpaqueWhite, 0, 0));
}

void CObjectIcDXBtl30::DrawBlank() {
  // A sprite of zero size and zero alpha leaves the picture unchanged. With it, DrawActionFlash
  // makes one DrawSprite call whether or not the flash is due, except when it returns early.
  game_->gr->DrawSprite(Sprite(0, 0, 0, 0, 0, 0, 0, 0, kInterfaceSlot, kHiddenColour, 0, 0));
}
