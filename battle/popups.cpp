// The texts that rise and fall over the battlers after an action (damage and
// healing numbers, misses, status and buff labels, an enemy's guard, escape or
// wait), and the party's status icons.
#include "battle/CObjectIcDXBtl40.h"
#include "battle/battle_rules.h"
#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "world/Game.h"

namespace {

// Turns the results held in the battler records into nine-glyph texts drawn as sprites.
// SelectPopupColours has to see tick 1 of phase 5 before ShowActionTexts draws in phases 6 to 11,
// because it picks the colours and turns negative amounts positive in the records themselves.
// ShowActionTexts then reduces the acting member or enemy to one ActorView, chooses a text for
// each target and hands it to DrawOver, which places it by the shared PopupRise. The end-of-turn
// step uses the same DrawOver and MovePopupRise for its poison numbers, while the status icons
// depend on none of this.
enum Label : int32_t {
  // The values index kPopupLabels, so both lists must keep the same order. kPoison to kDown must
  // also stay in the order of attribute codes 14 to 20, since SpellText adds the code minus 14 to
  // kPoison.
  kMiss, kPoison, kParalysis, kSleep, kConfusion, kStone, kSilence, kDown,
  kPowUp, kDefUp, kSpdUp, kMgcPowUp, kMgcDefUp, kPowDwn, kDefDwn, kSpdDwn, kMgcPwDwn, kMgcDfDwn,
  kRelease, kInvalid, kReflect, kGuard, kEscape, kMgcNoPow, kNoAction,
  kLabelCount,
};

// Nine visible characters plus the terminator.
constexpr int32_t kLabelUnits = 10;
constexpr char16_t kPopupLabels[kLabelCount][kLabelUnits] = {
    u"   miss!!", u"   Poison", u"Paralysis", u"    Sleep", u"Confusion", u"    Stone", u"  Silence",
    u"     Down", u"    PowUp", u"    DefUp", u"   SpdUp",  u" MgcPowUp", u" MgcDefUp", u"   PowDwn",
    u"   DefDwn", u"   SpdDwn", u" MgcPwDwn", u" MgcDfDwn", u" release!", u" invalid!", u" reflect!",
    u"  guard!!", u" escape!!", u" MgcNoPow", u" NoAction",
};

// Matches the width of a label without its terminator. A shorter text still has nine units drawn,
// so its unused units must hold something that can be looked up in the glyph sheet.
constexpr int32_t kGlyphsDrawn = 9;
constexpr int32_t kOutlinedAsciiSlot = 7;
constexpr int32_t kInterfaceSlot = 120;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kHealColour = 0xFF00FF9Fu;
constexpr uint32_t kMpColour = 0xFF00FFFFu;
constexpr uint32_t kEnColour = 0xFFFFFF00u;
// Texts stay visible through the first 17 counts after the battle is decided and disappear from 18
// on.
constexpr int32_t kLastDisplayedOverCount = 17;

// The colours chosen at an action's phase 5, kept from frame to frame.
struct PopupColours {
  uint32_t PopupColour = kWhite;
  uint32_t DrainPopupColour = kWhite;
};
// Shared by the whole program, so ResetPopupColours is needed to drop what an earlier battle left.
// DrainPopupColour is written just for drains and may be stale otherwise, which does not show
// because it is used only while a drain flag is set.
PopupColours g_colours;

using Text = battle::PopupText;
using battle::NumberText;

// The label is not range checked: a caller must filter out the -1 of KindLabel first, as SpellText
// does.
Text LabelText(int32_t label) {
  Text t;
  for (int32_t i = 0; i < kLabelUnits; ++i) t.Units[i] = kPopupLabels[label][i];
  return t;
}

// Widened before the minus because -2147483648 has no positive 32-bit partner; it becomes
// 2147483647 instead of overflowing.
int32_t Negated(int32_t v) { return battle::SaturatedInt32(-static_cast<int64_t>(v)); }

// Status word for an attribute code 14..20 (poison .. silence, then the Down mark).
template <typename Battler>
int32_t StatusWord(const Battler& b, int32_t code) {
  switch (code) {
    case 14: return b.Poison;
    case 15: return b.Paralysis;
    case 16: return b.Sleep;
    case 17: return b.Confusion;
    case 18: return b.Stone;
    case 19: return b.Silence;
    case 20: return b.DownMark;
    // A code outside the range reads as a status that is not set.
    default: return 0;
  }
}

// The label of a magic kind without a number; -1 for kinds that show nothing.
int32_t KindLabel(int32_t kind) {
  switch (kind) {
    case kMagicPowUp: return kPowUp;
    case kMagicDefUp: return kDefUp;
    case kMagicSpdUp: return kSpdUp;
    case kMagicMgcPowUp: return kMgcPowUp;
    case kMagicMgcDefUp: return kMgcDefUp;
    case kMagicPowDwn: return kPowDwn;
    case kMagicDefDwn: return kDefDwn;
    case kMagicSpdDwn: return kSpdDwn;
    case kMagicMgcPwDwn: return kMgcPwDwn;
    case kMagicMgcDfDwn: return kMgcDfDwn;
    case kMagicRelease: return kRelease;
    case kMagicInvalidBarrier: return kInvalid;
    case kMagicReflectBarrier: return kReflect;
    default: return -1;
  }
}

// What a magic or item shows over one of its targets.
struct SpellInfo {
  int32_t MagicKind;
  int32_t ItemKind;
  int32_t Element;
  // Decides whether the two all-party item kinds in NumberKind count as showing a number.
  bool WholeSide;
  bool ItemRanOut;
};

bool NumberKind(const SpellInfo& s) {
  switch (s.MagicKind) {
    case kMagicHeal: case kMagicRevive: case kMagicFullRestore: case kMagicAttack:
    case kMagicHpDrain: case kMagicEnDrain: case kMagicMpDrain:
      return true;
    default: break;
  }
  // These two item kinds show a number however they are aimed; the two below need a whole-side
  // action.
  if (s.ItemKind == kItemHpOne || s.ItemKind == kItemMp) return true;
  return s.WholeSide && (s.ItemKind == kItemFullRestoreAll || s.ItemKind == kItemHpAll);
}

// The order of the tests is the priority: a failed hit wins over everything, then an item that ran
// out, then a status element, and a plain number comes last. Kinds outside NumberKind skip the
// middle tests and get their fixed label or an empty text.
template <typename Battler>
Text SpellText(const SpellInfo& s, bool hit, const Battler& target, int32_t damage) {
  if (!hit) return LabelText(kMiss);
  if (NumberKind(s)) {
    if (s.ItemRanOut) return LabelText(kMiss);
    // Element 16 reads the target's Sleep word and, if it is 1, shows kPoison + 2, which is
    // kSleep. If the status did not take, the text is a miss, not a damage number.
    if (s.Element >= 14 && s.Element <= 20) {
      return StatusWord(target, s.Element) == 1 ? LabelText(kPoison + (s.Element - 14)) : LabelText(kMiss);
    }
    return NumberText(damage);
  }
  const int32_t label = KindLabel(s.MagicKind);
  return label < 0 ? Text{} : LabelText(label);
}

// The low byte of the unit picks a 16 by 32 cell from a sheet of 16 columns, drawn at double size.
// For 'm', code 109, the column is 13 and the row 6, so the source is (208, 192).
SpriteDrawCmd Glyph(int32_t x, int32_t y, char16_t unit, uint32_t colour) {
  const int32_t c = unit & 0xFF;
  SpriteDrawCmd cmd;
  cmd.DstX = x;
  cmd.DstY = y;
  cmd.DstWidth = 32;
  cmd.DstHeight = 64;
  cmd.SrcX = (c % 16) * 16;
  cmd.SrcY = ((c / 16) % 16) * 32;
  cmd.SrcWidth = 16;
  cmd.SrcHeight = 32;
  cmd.ArgbColour = colour;
  cmd.Slot = kOutlinedAsciiSlot;
  return cmd;
}

}  // namespace

void CObjectIcDXBtl40::ResetPopupColours() { g_colours = {}; }

// ---- Colours --------------------------------------------------------------

void CObjectIcDXBtl40::SelectPopupColours() {
  BattleControl& c = battle_->Control;
  // Drops the colour of the previous action, so a heal does not tint what follows it.
  if (c.ActionPhase == 0 && c.ActionTick == 1) g_colours.PopupColour = kWhite;
  // The sign changes below edit the stored values, so they belong to this one tick; a second run
  // would turn them back.
  if (c.ActionPhase != 5 || c.ActionTick != 1) return;

  const bool enemyActs = IsEnemyBattler(c.ActingBattler);
  // A reference, because the negation for a drain has to reach the record that ShowActionTexts
  // reads later.
  int32_t& casterDamage = enemyActs ? battle_->EnemyBattlers[c.ActingEnemy].DamageValue
                                    : battle_->PartyBattlers[c.ActingBattler].DamageValue;
  if (c.DrainFlags[0] || c.DrainFlags[1] || c.DrainFlags[2]) {
    // The drain left the caster's value negative (a gain); it is shown as a number.
    casterDamage = Negated(casterDamage);
    // Flag 1 takes precedence over flag 2, and flag 0 is what remains.
    g_colours.DrainPopupColour = c.DrainFlags[1] ? kMpColour : c.DrainFlags[2] ? kEnColour : kHealColour;
  }
  bool healing = false;
  // Runs after the caster's drain value was negated: a gain stored as -30 is 30 by now, so a drain
  // alone does not count as healing. One negative value on either side is enough to treat the
  // whole action as healing.
  for (const PartyBattler& p : battle_->PartyBattlers) healing |= p.DamageValue < 0;
  for (const EnemyBattler& e : battle_->EnemyBattlers) healing |= e.DamageValue < 0;
  if (!healing) {
    g_colours.PopupColour = kWhite;
    return;
  }
  // The damage is already applied: only what is shown turns positive.
  for (PartyBattler& p : battle_->PartyBattlers) p.DamageValue = Negated(p.DamageValue);
  for (EnemyBattler& e : battle_->EnemyBattlers) e.DamageValue = Negated(e.DamageValue);
  const int32_t item = enemyActs ? battle_->EnemyBattlers[c.ActingEnemy].ItemId[battle::SlotIndex(c.EnemyCommandSlot)]
                                 : battle_->PartyBattlers[c.ActingBattler].ItemId[battle::SlotIndex(c.PartyCommandSlot)];
  g_colours.PopupColour = battle::ItemOf(*world_, item).Kind == kItemMp ? kMpColour : kHealColour;
}

// ---- Drawing --------------------------------------------------------------

void CObjectIcDXBtl40::DrawText(const char16_t* text, int32_t x, int32_t y, uint32_t colour) {
  // The glyphs are 32 pixels wide but 20 apart, so neighbours overlap and a text spans 192 pixels.
  // The loop does not stop at a terminator: the text must have at least nine readable units.
  for (int32_t i = 0; i < kGlyphsDrawn; ++i) gr_->DrawSprite(Glyph(x + 20 * i, y, text[i], colour));
}

void CObjectIcDXBtl40::DrawOverEnemy(int32_t j, const char16_t* text, uint32_t colour) {
  const EnemyBattler& e = battle_->EnemyBattlers[j];
  const int32_t size = battle::SizeClass(*world_, j);
  // Size classes 1 and 3 use the wide offset, 2 and 3 the tall one, so class 3 gets both.
  const int32_t dx = size == 1 || size == 3 ? 112 : 16;
  const int32_t dy = size == 2 || size == 3 ? 440 : 200;
  DrawText(text, e.ScreenX + dx, e.ScreenY + dy - battle_->Control.PopupRise, colour);
}

void CObjectIcDXBtl40::DrawOverMember(int32_t i, const char16_t* text, uint32_t colour) {
  const PartyBattler& p = battle_->PartyBattlers[i];
  DrawText(text, p.ScreenX - 48, p.ScreenY + 200 - battle_->Control.PopupRise, colour);
}

// Must be called once per frame, not once per target, or the texts move too fast. With phases of 8
// frames, phases 6 and 7 lift the text by 32 pixels, 8 and 9 bring it back, and 10 and 11 hold it
// at 0.
void CObjectIcDXBtl40::MovePopupRise(int32_t phase) {
  int32_t& rise = battle_->Control.PopupRise;
  if (phase == 6 || phase == 7) {
    rise += 2;
  } else if (phase == 8 || phase == 9) {
    rise -= 2;
  } else if (phase == 10 || phase == 11) {
    rise = 0;
  }
}

// ---- Action texts ---------------------------------------------------------

namespace {

// The acting battler as the texts see it, whichever side it is on.
struct ActorView {
  // ShowActionTexts fills this struct by position, so a field added or moved here must be matched
  // in both initialisers.
  bool Enemy;
  int32_t Slot;
  bool Down;
  bool InFight;
  int32_t HitRoll;
  int32_t DamageValue;
  bool Attack;
  bool Spell;  // a magic that counts, or an item
  bool TargetsEnemies;
  bool WholeSide;
  int32_t Target;  // slot on the target side
  int32_t MagicId;
  int32_t ItemId;
  bool Reflected;  // its whole-side magic came back to it
};

}  // namespace

bool CObjectIcDXBtl40::InFightOnSide(bool enemies, int32_t slot) const {
  return enemies ? battle::InFight(battle_->EnemyBattlers[slot]) : battle::InFight(battle_->PartyBattlers[slot]);
}

void CObjectIcDXBtl40::DrawOver(bool enemies, int32_t slot, const char16_t* text, uint32_t colour) {
  if (enemies) {
    DrawOverEnemy(slot, text, colour);
  } else {
    DrawOverMember(slot, text, colour);
  }
}

void CObjectIcDXBtl40::ShowActionTexts() {
  const BattleControl& c = battle_->Control;
  // Once the round is finished the end-of-turn step moves PopupRise itself, so this function must
  // stay out of its way.
  if (c.RoundFinished != 0 || c.ActionPhase < 6 || c.ActionPhase > 11) return;
  if (c.BattleOverCounter > kLastDisplayedOverCount) return;
  const bool drained = c.DrainFlags[0] || c.DrainFlags[1] || c.DrainFlags[2];
  ActorView a{};
  if (!IsEnemyBattler(c.ActingBattler)) {
    const int32_t i = c.ActingBattler;
    const PartyBattler& p = battle_->PartyBattlers[i];
    const int32_t k = battle::SlotIndex(c.PartyCommandSlot);
    const int32_t command = world_->Map.Scene.PartyCommands[i];
    // For a member, OwnSide 0 means the enemies are the target. Silence blocks the text of a magic
    // unless this same action inflicted it, in which case the magic had already gone off.
    a = {false, i, p.Down != 0, battle::InFight(p), p.HitRoll, p.DamageValue, command == kCommandAttack,
         (command == kCommandMagic && (p.Silence == 0 || c.SilenceInflicted == 1)) || command == kCommandItem,
         p.OwnSide[k] == 0, p.AllTargets[k] == 1, p.OwnSide[k] == 0 ? p.EnemyTarget[k] : p.PartyTarget[k],
         p.MagicId[k], p.ItemId[k], c.ReflectFlags[0] != 0};
  } else {
    const int32_t j = c.ActingEnemy;
    const EnemyBattler& e = battle_->EnemyBattlers[j];
    const int32_t k = battle::SlotIndex(c.EnemyCommandSlot);
    // The same exception as for members: silence that arrived during this action does not cancel
    // the magic's text.
    const bool silencedMagic = e.PlanMagic[k] == 1 && e.Silence == 1 && c.SilenceInflicted == 0;
    if (e.PlanGuard[k] || e.PlanEscape[k] || e.PlanWait[k] || silencedMagic) {
      // When several plans apply, guard comes first, then escape, wait and silence. These labels
      // stand over the enemy itself and need no target or hit roll.
      const int32_t label = e.PlanGuard[k] ? kGuard : e.PlanEscape[k] ? kEscape : e.PlanWait[k] ? kNoAction : kSilence;
      MovePopupRise(c.ActionPhase);
      DrawOverEnemy(j, LabelText(label).Units, kWhite);
      return;
    }
    // For an enemy the meaning is relative to its own side: OwnSide 1 means the target is in the
    // enemy table.
    a = {true, j, e.Down != 0, battle::InFight(e), e.HitRoll, e.DamageValue, e.PlanAttack[k] == 1,
         e.PlanMagic[k] == 1 || e.PlanItem[k] == 1, e.OwnSide[k] == 1, e.AllTargets[k] == 1,
         e.OwnSide[k] == 1 ? e.EnemyTarget[k] : e.PartyTarget[k], e.MagicId[k], e.ItemId[k], c.ReflectFlags[2] != 0};
  }
  if (a.Down || (!a.Attack && !a.Spell) || (a.Attack && a.WholeSide)) return;

  const uint32_t colour = g_colours.PopupColour;
  const bool te = a.TargetsEnemies;
  const int32_t sideSlots = te ? kEnemySlots : kPartySlots;
  // A single-target result lies in record 0 of the target side.
  const int32_t firstDamage = te ? battle_->EnemyBattlers[0].DamageValue : battle_->PartyBattlers[0].DamageValue;
  // A hit needs both the actor's own roll and the mark on the target; either one missing makes it
  // a miss.
  auto targetHit = [&](int32_t s) {
    return a.HitRoll == 1 && (te ? battle_->EnemyBattlers[s].TargetHit : battle_->PartyBattlers[s].TargetHit) == 1;
  };
  MovePopupRise(c.ActionPhase);

  if (a.Attack) {
    // Guards the table access in DrawOver and targetHit, which do not check the slot.
    if (a.Target < 0 || a.Target >= sideSlots) return;
    // The temporary text lives until the end of this call. Keeping its Units pointer in a variable
    // for later would leave it dangling.
    DrawOver(te, a.Target, targetHit(a.Target) ? NumberText(firstDamage).Units : LabelText(kMiss).Units, colour);
    return;
  }
  // Both records are looked up although an action is either a magic or an item. That works because
  // the round engine sets the unused id of the slot to 0.
  const SpellInfo spell{battle::MagicOf(*world_, a.MagicId).Kind, battle::ItemOf(*world_, a.ItemId).Kind,
                        battle::MagicOf(*world_, a.MagicId).Element, a.WholeSide, c.ItemRanOut == 1};
  auto spellText = [&](int32_t s, int32_t damage) {
    return te ? SpellText(spell, targetHit(s), battle_->EnemyBattlers[s], damage)
              : SpellText(spell, targetHit(s), battle_->PartyBattlers[s], damage);
  };
  if (!a.WholeSide) {
    if (a.Target < 0 || a.Target >= sideSlots) return;
    DrawOver(te, a.Target, spellText(a.Target, firstDamage).Units, colour);
    // The caster's gain is drawn besides the target's text, in the drain colour and already
    // positive thanks to SelectPopupColours.
    if (drained && a.InFight) DrawOver(a.Enemy, a.Slot, NumberText(a.DamageValue).Units, g_colours.DrainPopupColour);
    return;
  }
  const bool reflectShows = spell.MagicKind == kMagicReflectBarrier;
  for (int32_t s = 0; s < sideSlots; ++s) {
    const int32_t barrier = te ? battle_->EnemyBattlers[s].ReflectBarrier : battle_->PartyBattlers[s].ReflectBarrier;
    // A battler behind a reflecting barrier gets no text, since the magic did not land on it. The
    // magic that raises the barrier is exempt, or the new barrier would hide its own label.
    if (!InFightOnSide(te, s) || (barrier != 0 && !reflectShows)) continue;
    const int32_t damage = te ? battle_->EnemyBattlers[s].DamageValue : battle_->PartyBattlers[s].DamageValue;
    DrawOver(te, s, spellText(s, damage).Units, colour);
  }
  // A release is announced over both sides, so the side that was not targeted gets the label too;
  // for other magic this text is empty.
  const Text release = spell.MagicKind == kMagicRelease ? LabelText(kRelease) : Text{};
  for (int32_t s = 0; s < (te ? kPartySlots : kEnemySlots); ++s) {
    if (InFightOnSide(!te, s)) DrawOver(!te, s, release.Units, colour);
  }
  // A whole-side magic on the other side that came back costs the caster the
  // damage of its first target, which lies in record 0 of the caster's side.
  if (te == !a.Enemy && a.Reflected && a.InFight) {
    const int32_t back = a.Enemy ? battle_->EnemyBattlers[0].DamageValue : battle_->PartyBattlers[0].DamageValue;
    DrawOver(a.Enemy, a.Slot, NumberText(back).Units, colour);
  }
}

// ---- Status icons ---------------------------------------------------------

int32_t CObjectIcDXBtl40::DrawStatusIcons() {
  const MenuState& menu = world_->MenuState;
  const SceneWords& scene = world_->Map.Scene;
  if (menu.MainWindowState == 9 || menu.MainWindowState == 10) return 1;
  if (scene.MagicListOpen == 1 || scene.ItemListOpen == 1 || battle_->Control.BattleOverCounter != 0) return 1;
  // The icon rows are anchored to the bottom edge of the view, so they follow its height.
  const int32_t top = sys_->FieldViewSize[1] - 136;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const PartyBattler& p = battle_->PartyBattlers[i];
    if (p.Absent) continue;
    // The order fixes each status to its own column and source cell. Sleep, at index 2, is drawn
    // at x 1160 from source x 128, and unset statuses leave a gap.
    const int32_t statuses[6] = {p.Poison, p.Paralysis, p.Sleep, p.Confusion, p.Stone, p.Silence};
    for (int32_t s = 0; s < 6; ++s) {
      if (statuses[s] != 1) continue;
      SpriteDrawCmd cmd;
      cmd.DstX = 1104 + 28 * s;
      cmd.DstY = top + 25 * i;
      cmd.DstWidth = cmd.DstHeight = 32;
      cmd.SrcX = 96 + 16 * s;
      cmd.SrcY = 0;
      cmd.SrcWidth = cmd.SrcHeight = 16;
      cmd.ArgbColour = kWhite;
      cmd.Slot = kInterfaceSlot;
      gr_->DrawSprite(cmd);
    }
  }
  return 1;
}
