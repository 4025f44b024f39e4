// The round engine: round start (EN gain, enemy plans, initiative order,
// enemy targets), the actor of the frame and its start, the party's and the
// acting enemy's poses, the phase machine of one action, the hand-over to the
// next battler, and the attribute bits the damage step reads.
#include <utility>

#include "battle/CObjectIcDXBtl.h"
#include "battle/battle_rules.h"
#include "engine/Dice.h"
#include "world/Game.h"

namespace {

// Runs the battle one frame at a time from Update: it opens a round when the commands are in,
// finds the actor through TurnOrder and TurnCursor, prepares it, poses it, and moves its action
// through the phases. ActionPhase and ActionTick in the shared BattleControl are the clock that
// the popup texts also follow. SideCountsDone is the gate for preparing an actor: StartRound and
// EndAction clear it, and the next check runs StartActor and sets it again. Poses come before
// AdvancePhase because SetActorPose also rolls the escape that AdvancePhase tests, and EndAction
// comes after it to catch a finished action.
enum AiKind : int32_t {
  // These numbers are compared with the Kind of the enemy options. SetEnemyAction checks the range
  // by the first and last entry, so kAiAttack must stay the lowest and kAiWait the highest.
  kAiAttack = 0,
  kAiMagic = 1,
  kAiMagicAll = 2,
  kAiItem = 3,
  kAiItemAll = 4,
  kAiGuard = 5,
  kAiEscape = 6,
  kAiWait = 7,
};

constexpr int32_t kFirstPosedMagic = 87;  // magic from here on is shown with the attack pose
constexpr int32_t kEveryoneTargetKind = 14;
// Counted in walk steps, not frames: the counter rises on every second frame, so a row change or
// an escape lasts about 96 frames.
constexpr int32_t kRowWalkFrames = 48;
// Keeps the ever-rising idle counter from overflowing.
constexpr int32_t kIdleCounterWrap = 16000000;
constexpr int32_t kHumanoidTroop = 1;
constexpr int32_t kStillTroop = 2;  // its enemies do not sway while acting

// A source position on one of the sprite sheets; the width varies between 32 and 64 pixels.
struct Cell {
  int32_t Width, Sheet, X, Y;
};

// Writes battler b's sprite cell.
void SetCell(BattleControl& c, int32_t* sheets, int32_t b, const Cell& cell) {
  // The index b counts battlers of both sides, with members first and enemies after them.
  c.SpriteCellWidth[b] = cell.Width;
  sheets[b] = cell.Sheet;
  c.SpriteCellX[b] = cell.X;
  c.SpriteCellY[b] = cell.Y;
}

// Weapon classes of the attack poses, by the weapon's picture code.
enum WeaponClass { kClassA, kClassB, kClassC, kClassN };

WeaponClass ClassOf(const MapSceneEntity& w, int32_t weapon) {
  // An equipment id outside the item table is no weapon.
  if (weapon <= 0 || weapon >= kItemCount) return kClassN;
  const int32_t g = w.DataTables.ItemRecords[weapon].WeaponGraphic;
  // Code 35 lies between the two ranges and belongs to class A, like the other codes outside the
  // listed ranges.
  if ((g >= 32 && g <= 34) || (g >= 36 && g <= 39)) return kClassB;
  if (g >= 48 && g <= 68) return kClassC;
  return kClassA;
}

// The attack pose of a weapon class in an action phase (phases 0..7).
Cell AttackCell(WeaponClass k, int32_t phase) {
  if (k == kClassN) return phase <= 3 ? Cell{64, 3, 384, 336} : Cell{64, 3, 448, 336};
  // Each weapon class has its own row, 80 pixels apart. The strike moves left along it: x is 448
  // through phase 3, then 384, 320, and 256 for phases 6 and 7.
  const int32_t y = k == kClassA ? 0 : k == kClassB ? 80 : 160;
  const int32_t x = phase <= 3 ? 448 : phase == 4 ? 384 : phase == 5 ? 320 : 256;
  return {64, 1, x, y};
}

Cell SpellCell(int32_t phase) {
  // The casting pose alternates between two cells, one phase each, until the magic is released in
  // phase 4.
  if (phase <= 3) return phase % 2 == 0 ? Cell{64, 0, 0, 160} : Cell{64, 0, 64, 160};
  return phase == 4 ? Cell{64, 3, 448, 416} : Cell{64, 3, 384, 416};
}

Cell ItemCell(int32_t phase) { return phase <= 3 ? Cell{64, 0, 0, 0} : Cell{64, 3, 448, 416}; }

// The pose of an action in phases 0..7 (later phases keep the base pose); false for none.
bool ActionCell(const MapSceneEntity& w, bool attack, bool magic, bool item, int32_t magicId,
                int32_t weapon, int32_t phase, Cell& out) {
  // On false, out is left untouched, so the caller must keep the base pose and not read it.
  if (phase < 0 || phase > 7) return false;
  // Must come before the plain magic case, or magic from kFirstPosedMagic on would get the casting
  // pose.
  if (attack || (magic && magicId >= kFirstPosedMagic)) {
    out = AttackCell(ClassOf(w, weapon), phase);
    return true;
  }
  if (magic) {
    out = SpellCell(phase);
    return true;
  }
  if (item) {
    out = ItemCell(phase);
    return true;
  }
  return false;
}

// One swing to the left and one to the right around x 320, each cell held for two steps. The
// caller indexes it with the counter modulo 16.
constexpr int32_t kEscapeCycle[16] = {320, 320, 288, 288, 256, 256, 288, 288,
                                      320, 320, 352, 352, 384, 384, 352, 352};

// The left half of the same swing, used for the first ten steps of a row change.
int32_t RowWalkX(int32_t n) {
  if (n <= 1) return 320;
  if (n <= 3) return 288;
  if (n <= 5) return 256;
  if (n <= 7) return 288;
  return 320;
}

// Silence and confusion do not stop a battler from acting. Escaped and absent members are not
// tested here, so callers add those checks themselves.
bool Able(const PartyBattler& p) { return !p.Down && !p.Sleep && !p.Paralysis && !p.Stone; }
bool Able(const EnemyBattler& e) {
  return !e.Down && !e.Sleep && !e.Paralysis && !e.Stone && !e.Gone && !e.EmptySlot;
}

// Magic a confused member never casts: it does nothing instead.
bool UnusableWhenConfused(int32_t m) {
  // Also rejects ids outside the magic table, which a learned list could hold.
  return m <= 0 || m == 8 || m == 9 || m == 10 || m == 26 || m == 74 || m >= kMagicCount;
}

}  // namespace

// Writes the whole slot, so a new plan leaves no flag or id of the old one behind. Kind 2 with
// value 30 sets PlanMagic and AllTargets to 1, MagicId to 30 and ItemId to 0. Arguments out of
// range leave the slot as it was.
void CObjectIcDXBtl::SetEnemyAction(int32_t enemy, int32_t slot, int32_t kind, int32_t value, int32_t side) {
  if (enemy < 0 || enemy >= kEnemySlots || slot < 0 || slot >= kCommandSlots) return;
  if (kind < kAiAttack || kind > kAiWait) return;
  EnemyBattler& e = battle_->EnemyBattlers[enemy];
  e.PlanAttack[slot] = kind == kAiAttack;
  e.PlanMagic[slot] = kind == kAiMagic || kind == kAiMagicAll;
  e.PlanItem[slot] = kind == kAiItem || kind == kAiItemAll;
  e.PlanGuard[slot] = kind == kAiGuard;
  e.PlanEscape[slot] = kind == kAiEscape;
  e.PlanWait[slot] = kind == kAiWait;
  // Waiting has no target, so the side given with it is dropped.
  e.OwnSide[slot] = kind == kAiWait ? 0 : side;
  e.AllTargets[slot] = kind == kAiMagicAll || kind == kAiItemAll;
  e.MagicId[slot] = kind == kAiMagic || kind == kAiMagicAll ? value : 0;
  e.ItemId[slot] = kind == kAiItem || kind == kAiItemAll ? value : 0;
}

int32_t CObjectIcDXBtl::Update() {
  Dice dice;
  BattleControl& c = battle_->Control;
  SceneWords& scene = world_->Map.Scene;

  // The end-of-turn step clears both words, so a round opens once per confirmed set of commands.
  if (scene.BattleRoundRunning == 1 && c.RoundStarted == 0) StartRound(dice);

  const int32_t cursor = std::clamp(c.TurnCursor, 0, battle::kLastTurnPosition);
  c.ActingBattler = std::clamp(c.TurnOrder[cursor].Id, 0, kBattlerCount - 1);
  // While a member acts, ActingEnemy keeps its last value, so it is meaningful only when
  // ActingBattler is an enemy.
  if (IsEnemyBattler(c.ActingBattler)) c.ActingEnemy = c.ActingBattler - kPartySlots;

  SetColours();
  // While the commands are entered the menu's target rules read the side
  // counts, which the end of the last round may have changed.
  if (scene.BattleRoundRunning == 0) CountSides();
  // Once per action: it may rewrite the command of a confused battler, and repeating it each frame
  // would draw new actions all the time.
  if (c.SideCountsDone == 0) {
    StartActor(dice);
    c.SideCountsDone = 1;
  }
  SetBasePoses();
  // A decided battle or a finished round freezes the action clock; base poses and attributes are
  // still refreshed.
  if (scene.BattleRoundRunning == 1 && c.BattleOverCounter == 0 && c.RoundFinished == 0) {
    SetActorPose(dice);
    SetEnemyPoses();
    AdvancePhase();
    EndAction();
  }
  // Last, so the attribute bits reflect plans and commands as this frame left them.
  RebuildAttributes();
  return 1;
}

// ---- Round start ----------------------------------------------------------

void CObjectIcDXBtl::StartRound(Dice& dice) {
  BattleControl& c = battle_->Control;
  // All party slots gain 3, including members who are down.
  for (PartyBattler& p : battle_->PartyBattlers) p.En = battle::SaturatedInt32(static_cast<int64_t>(p.En) + 3);

  world_->MenuState.PartyCursor = 0;
  c.EndTurnStep = c.EndTurnFrame = 0;
  c.PartyCommandSlot = c.EnemyCommandSlot = 0;
  for (int32_t b = 0; b < kBattlerCount; ++b) c.SpriteCellX[b] = c.SpriteCellY[b] = 0;
  // Rearms the poison damage, which the end-of-turn step applies once per round.
  for (PartyBattler& p : battle_->PartyBattlers) p.PoisonTicked = 0;
  for (EnemyBattler& e : battle_->EnemyBattlers) e.PoisonTicked = 0;
  // The first actor of the round starts afresh (its side counts, confusion and cleared results).
  c.SideCountsDone = 0;

  for (int32_t j = 0; j < kEnemySlots; ++j) {
    // The loops include the extra index itself: with one extra action, slots 0 and 1 are filled.
    const int32_t extra = battle::SlotIndex(battle_->EnemyBattlers[j].ExtraActions);
    // Waiting is the starting plan for all enemies. Those out of the fight keep it, so an action
    // planned in an earlier round cannot come up again.
    for (int32_t k = 0; k <= extra; ++k) SetEnemyAction(j, k, kAiWait, 0, 0);
  }
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    const EnemyBattler& e = battle_->EnemyBattlers[j];
    if (!battle::InFight(e)) continue;
    const int32_t extra = battle::SlotIndex(e.ExtraActions);
    for (int32_t k = 0; k <= extra; ++k) {
      // Drawn separately for each slot, so an enemy with extra actions may repeat the same option.
      const EnemyAiOption& o = c.EnemyAiOptions[j][ChooseEnemyOption(dice, j)];
      SetEnemyAction(j, k, o.Kind, o.Value, o.Side);
    }
  }
  c.SilenceInflicted = 0;
  c.RoundStarted = 1;

  for (int32_t i = 0; i < kBattlerCount; ++i) {
    const int32_t s = i < kPartySlots ? battle_->PartyBattlers[i].Speed
                                      : battle_->EnemyBattlers[i - kPartySlots].Speed;
    // A negative speed leaves nothing to draw: its random term is 0.
    c.TurnOrder[i].Id = i;
    // Speed 640 gives 640 - 10 plus a roll from 0 to 20, so 630 to 650. Below 64 nothing is
    // subtracted, and below 32 there is no random part, so slow battlers act on their plain speed.
    c.TurnOrder[i].Initiative = battle::SaturatedInt32(static_cast<int64_t>(s) - s / 64 + dice.Range(0, s / 32));
  }
  // Shell sort, gaps 4 then 1, highest first; equal initiatives keep their order.
  int32_t gap = 1;
  while (gap < 3) gap = 3 * gap + 1;
  // The integer division takes the gap from 4 to 1 to 0. The pass with gap 1 is a full insertion
  // sort and is what guarantees the final order.
  for (; gap > 0; gap /= 3) {
    for (int32_t i = gap; i < kBattlerCount; ++i) {
      // The comparison is strict: with <=, equal neighbours would swap for no gain.
      for (int32_t j = i; j >= gap && c.TurnOrder[j - gap].Initiative < c.TurnOrder[j].Initiative; j -= gap) {
        std::swap(c.TurnOrder[j - gap], c.TurnOrder[j]);
      }
    }
  }

  for (int32_t j = 0; j < kEnemySlots; ++j) {
    EnemyBattler& e = battle_->EnemyBattlers[j];
    const int32_t extra = battle::SlotIndex(e.ExtraActions);
    for (int32_t k = 0; k <= extra; ++k) {
      // Both targets are drawn whatever the plan, because OwnSide decides later which one is read.
      // They are drawn before anyone acts, so a target may have fallen by the time the enemy's
      // turn comes.
      battle::DrawTarget(dice, battle::PartyCandidates(*battle_), e.PartyTarget[k]);
      battle::DrawTarget(dice, battle::EnemyCandidates(*battle_), e.EnemyTarget[k]);
    }
  }
}

// A chain of rolls over the weight still left: option i is taken when its roll
// falls below its weight. Once no weight is left, the last option is taken
// without a roll.
int32_t CObjectIcDXBtl::ChooseEnemyOption(Dice& dice, int32_t enemy) const {
  const EnemyAiOption* options = battle_->Control.EnemyAiOptions[enemy];
  // Weights behave as percentages while they add up to 100 or less. With weights 50 and 30, the
  // first roll is 0 to 99 and takes option 0 half the time; otherwise 50 are left, and a roll from
  // 0 to 49 below 30 takes option 1, which is 30 percent overall.
  int64_t left = 100;
  for (int32_t i = 0; i < kAiOptionCount - 1; ++i) {
    if (left < 1) break;
    // A negative weight makes the remainder grow instead of shrink, so it is kept in 64 bits and
    // capped before the roll.
    const int32_t roll = dice.Range(0, static_cast<int32_t>(std::min<int64_t>(left - 1, INT32_MAX)));
    if (roll < options[i].Weight) return i;
    left -= options[i].Weight;
  }
  // The last option takes whatever remains; its own weight is not read.
  return kAiOptionCount - 1;
}

// ---- Actor start ----------------------------------------------------------

void CObjectIcDXBtl::CountSides() {
  int32_t* counts = world_->Map.Scene.BattleSideCounts;
  // The entries are members in the fight, members not down, enemies in the fight and enemies not
  // down. Target narrowing uses entries 0 and 2.
  counts[0] = counts[1] = counts[2] = counts[3] = 0;
  for (const PartyBattler& p : battle_->PartyBattlers) {
    counts[0] += battle::InFight(p);
    counts[1] += !p.Down;
  }
  for (const EnemyBattler& e : battle_->EnemyBattlers) {
    counts[2] += battle::InFight(e);
    counts[3] += !e.Down;
  }
}

void CObjectIcDXBtl::StartActor(Dice& dice) {
  CountSides();
  // Needs the counts from CountSides, so it must come after it.
  NarrowToSingleTarget(true);
  const BattleControl& c = battle_->Control;
  if (!IsEnemyBattler(c.ActingBattler)) {
    if (battle_->PartyBattlers[c.ActingBattler].Confusion == 1) ConfusePartyActor(dice);
  } else if (battle_->EnemyBattlers[c.ActingEnemy].Confusion == 1) {
    ConfuseEnemyActor(dice);
  }
  // Repeated because confusion may have changed the side or turned on a whole-side magic since the
  // first check.
  NarrowToSingleTarget(false);
  // The results of the previous action stay readable until the next actor starts, and are wiped
  // here before it can produce its own.
  ClearActionResults();
}

// A whole-side magic against a side with one battler left takes that one
// target. Items keep their whole side: an all-party item must reach every
// member. The everybody kind is exempt at the first check only.
void CObjectIcDXBtl::NarrowToSingleTarget(bool partyKind14Exception) {
  const BattleControl& c = battle_->Control;
  const int32_t* counts = world_->Map.Scene.BattleSideCounts;
  if (!IsEnemyBattler(c.ActingBattler)) {
    PartyBattler& p = battle_->PartyBattlers[c.ActingBattler];
    if (world_->Map.Scene.PartyCommands[c.ActingBattler] == kCommandItem) return;
    const int32_t k = battle::SlotIndex(c.PartyCommandSlot);
    if (partyKind14Exception && battle::MagicOf(*world_, p.MagicId[k]).TargetKind == kEveryoneTargetKind) return;
    if (p.AllTargets[k] != 1) return;
    // OwnSide 0 looks at the enemy count and OwnSide 1 at the party count. With one enemy left, a
    // magic on all enemies is then treated as aimed at a single target.
    if ((counts[2] == 1 && p.OwnSide[k] == 0) || (counts[0] == 1 && p.OwnSide[k] == 1)) p.AllTargets[k] = 0;
    return;
  }
  EnemyBattler& e = battle_->EnemyBattlers[c.ActingEnemy];
  // The first check looks at the enemy's first planned action, the second at the one it is on.
  const int32_t k = partyKind14Exception ? 0 : battle::SlotIndex(c.EnemyCommandSlot);
  if (e.PlanItem[k] == 1) return;
  // On the enemy side this exemption holds at both checks, since it does not depend on the flag.
  if (battle::MagicOf(*world_, e.MagicId[k]).TargetKind == kEveryoneTargetKind) return;
  if (e.AllTargets[k] != 1) return;
  if ((counts[2] == 1 && e.OwnSide[k] == 1) || (counts[0] == 1 && e.OwnSide[k] == 0)) e.AllTargets[k] = 0;
}

// Replaces the command the player entered. The chained rolls give 20 percent attack, 76 percent
// magic, and about 1.3 percent each for nothing, guard and escape.
void CObjectIcDXBtl::ConfusePartyActor(Dice& dice) {
  const BattleControl& c = battle_->Control;
  const int32_t i = c.ActingBattler;
  PartyBattler& p = battle_->PartyBattlers[i];
  int32_t& command = world_->Map.Scene.PartyCommands[i];
  const int32_t k = battle::SlotIndex(c.PartyCommandSlot);

  if (dice.Range(0, 9999) < 2000) {
    command = kCommandAttack;
    p.AllTargets[k] = 0;
    p.OwnSide[k] = 0;
  } else if (dice.Range(0, 9999) < 9500) {
    command = kCommandMagic;
    p.OwnSide[k] = 0;
    const int32_t character = battle::MemberId(*world_, i);
    // A slot without a character has no learned magic. The clamp keeps the draw inside the list
    // even if the stored count is too large.
    const int32_t n = character < 0 ? 0 : std::clamp(world_->DataTables.LearnedCount[character], 0, kLearnEntries);
    if (n < 1) {
      command = kCommandNone;
    } else {
      // n is at least 1 here, so the range of the draw is valid.
      const int32_t m = world_->DataTables.LearnedMagicLists[character].Entries[dice.Range(0, n - 1)].MagicId;
      p.MagicId[k] = m;
      // The id stays in the slot, but the command becomes none, so the member does nothing this
      // turn.
      if (UnusableWhenConfused(m)) command = kCommandNone;
      switch (battle::MagicOf(*world_, m).TargetKind) {
        case 3: case 8: case 9: case 14: p.AllTargets[k] = 1; break;
        // The kinds that allow one target or a whole side are decided by an even roll; this test
        // and the one below both pass for 50 of 100 values.
        case 4: case 5: case 10: case 11: p.AllTargets[k] = dice.Range(0, 99) >= 50; break;
        case 12: case 13: p.AllTargets[k] = dice.Range(0, 99) > 49; break;
        default: p.AllTargets[k] = 0; break;  // 2, 6, 7 and every other kind
      }
    }
  } else if (dice.Range(0, 9999) < 3333) {
    command = kCommandNone;
  } else if (dice.Range(0, 9999) < 5000) {
    command = kCommandGuard;
  } else {
    // A member who has already escaped cannot do it again.
    command = p.Escaped ? kCommandNone : kCommandEscape;
  }

  if (dice.Range(0, 99) < 33) {
    battle::DrawTarget(dice, battle::EnemyCandidates(*battle_), p.EnemyTarget[k]);
  } else {
    // Two times in three the side is turned round. The attack and magic branches set OwnSide to 0,
    // so here it becomes 1 and the member acts against its own party.
    p.OwnSide[k] = p.OwnSide[k] ? 0 : 1;
    battle::DrawTarget(dice, battle::PartyCandidates(*battle_), p.PartyTarget[k]);
  }
}

// The counterpart for enemies, with the sides reversed: a third of the time it draws a party
// target, otherwise OwnSide is flipped and an enemy is drawn.
void CObjectIcDXBtl::ConfuseEnemyActor(Dice& dice) {
  const BattleControl& c = battle_->Control;
  const int32_t j = c.ActingEnemy;
  EnemyBattler& e = battle_->EnemyBattlers[j];
  const int32_t k = battle::SlotIndex(c.EnemyCommandSlot);
  const int32_t extra = battle::SlotIndex(e.ExtraActions);
  for (int32_t slot = 0; slot < extra; ++slot) {
    const EnemyAiOption& o = battle_->Control.EnemyAiOptions[j][ChooseEnemyOption(dice, j)];
    SetEnemyAction(j, slot, o.Kind, o.Value, o.Side);
  }
  if (dice.Range(0, 99) < 33) {
    battle::DrawTarget(dice, battle::PartyCandidates(*battle_), e.PartyTarget[k]);
  } else {
    e.OwnSide[k] = e.OwnSide[k] ? 0 : 1;
    battle::DrawTarget(dice, battle::EnemyCandidates(*battle_), e.EnemyTarget[k]);
  }
}

void CObjectIcDXBtl::ClearActionResults() {
  BattleControl& c = battle_->Control;
  // All slots are cleared, not just the last targets. SelectPopupColours searches both sides for
  // negative values, so a leftover heal would make the next attack look like healing.
  for (PartyBattler& p : battle_->PartyBattlers) p.DamageValue = p.TargetHit = p.HitRoll = p.Critical = 0;
  for (EnemyBattler& e : battle_->EnemyBattlers) e.DamageValue = e.TargetHit = e.HitRoll = e.Critical = 0;
  for (int32_t& f : c.DrainFlags) f = 0;
  c.EffectPlacement = c.ItemRanOut = c.NotEnoughPoints = c.SilenceInflicted = 0;
  c.ReflectingBattler = c.ReflectDirection = 0;
  for (int32_t& f : c.BlockCleanupDue) f = 0;
  for (int32_t& f : c.ReflectFlags) f = 0;
  c.EnemyAttackCount = c.PartyAttackCount = c.EnemyHitCycle = c.PartyHitCycle = 0;
}

// ---- Colours and poses ----------------------------------------------------

void CObjectIcDXBtl::SetColours() {
  BattleControl& c = battle_->Control;
  const uint32_t pulse = static_cast<uint32_t>(world_->Map.ScreenFade.MenuPulse);
  // The pulse drives the alpha byte: 100 gives 164, or 0xA4FFFFFF. Above 191 the sum would no
  // longer fit in the byte and the alpha would wrap round to a low value.
  c.HighlightColour = ((pulse + 64) << 24) | 0xFFFFFFu;
  // Reset each frame, so the highlight below ends as soon as its conditions no longer hold.
  for (PartyBattler& p : battle_->PartyBattlers) p.Colour = kOpaqueWhite;
  const int32_t m = c.CommandMember;
  if (world_->MenuState.MainOpenLevel > 7 && m >= 0 && m < kPartySlots && battle_->PartyBattlers[m].EnteringCommands) {
    // Here the pulse goes into the green byte: 64 gives 160, or 0xFFFFA0FF, while red, blue and
    // alpha stay full.
    battle_->PartyBattlers[m].Colour = ((pulse + 96) << 8) | 0xFFFF00FFu;
  }
}

// Later writes win, so the order sets the priority: being hit or ready, then low HP or poison,
// then victory, then sleep, paralysis and stone. A member who is down takes none of these.
void CObjectIcDXBtl::SetBasePoses() {
  BattleControl& c = battle_->Control;
  int32_t* sheets = world_->Map.Scene.SpriteSheet;
  const int32_t* readyPose = world_->Map.Scene.ReadyPose;
  const int32_t over = c.BattleOverCounter;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    PartyBattler& p = battle_->PartyBattlers[i];
    if (!p.Down) {
      if (p.BeingHit) {
        SetCell(c, sheets, i, {64, 0, 128, 80});
      } else if (readyPose[i] == 1) {
        SetCell(c, sheets, i, {64, 0, 192, 80});
      } else if (readyPose[i] == 2) {
        SetCell(c, sheets, i, {64, 0, 0, 160});
      } else if (readyPose[i] == 0) {
        SetCell(c, sheets, i, {64, 0, 0, 0});
      }
      if (p.LowHp || p.Poison) SetCell(c, sheets, i, {64, 0, 64, 80});
      if (over >= 1 && over <= 24) {
        static constexpr Cell kVictory[8] = {{32, 3, 320, 256}, {32, 3, 416, 256}, {32, 3, 448, 256},
                                             {32, 3, 480, 256}, {32, 3, 256, 336}, {32, 3, 288, 336},
                                             {32, 3, 320, 336}, {32, 3, 352, 336}};
        // 24 counts spread over 8 cells, three counts each: count 1 shows cell 0 and count 24
        // shows cell 7.
        SetCell(c, sheets, i, kVictory[(over - 1) / 3]);
      } else if (over > 24) {
        p.IdleCounter = (p.IdleCounter + 1) % kIdleCounterWrap;
        // After the victory frames the member changes between two cells, 24 frames each.
        if ((p.IdleCounter / 24) % 2 == 0) {
          SetCell(c, sheets, i, {64, 2, 448, 416});
        } else {
          // The width is not written here and stays as the earlier poses of this frame left it.
          sheets[i] = 0;
          c.SpriteCellX[i] = c.SpriteCellY[i] = 0;
        }
      }
      if (p.Sleep) SetCell(c, sheets, i, {64, 0, 0, 80});
      if (p.Paralysis) SetCell(c, sheets, i, {64, 0, 64, 80});
      if (p.Stone) SetCell(c, sheets, i, {64, 0, 128, 160});
    } else {
      SetCell(c, sheets, i, {64, 0, 128, 0});
    }
  }
}

// Draws over the base pose, but also changes state: it clears unused ids, rolls the escape and
// moves the member sideways.
void CObjectIcDXBtl::SetActorPose(Dice& dice) {
  BattleControl& c = battle_->Control;
  if (IsEnemyBattler(c.ActingBattler)) return;
  const int32_t i = c.ActingBattler;
  PartyBattler& p = battle_->PartyBattlers[i];
  int32_t* sheets = world_->Map.Scene.SpriteSheet;
  const int32_t command = world_->Map.Scene.PartyCommands[i];
  const int32_t k = battle::SlotIndex(c.PartyCommandSlot);
  // The popup texts look up both ids of the slot, so a leftover item would be mistaken for part of
  // the magic, and the other way round below.
  if (command == kCommandMagic) p.ItemId[k] = 0;
  if (command == kCommandItem) p.MagicId[k] = 0;
  if (p.Down) return;

  Cell cell;
  if (Able(p) && ActionCell(*world_, command == kCommandAttack, command == kCommandMagic, command == kCommandItem,
                            p.MagicId[k], p.Equipment[0], c.ActionPhase, cell)) {
    SetCell(c, sheets, i, cell);
  }
  if (command == kCommandRowChange && Able(p) && !p.Escaped && !p.Absent) {
    const int32_t n = c.RowChangeCounter;
    if (n < 10) {
      SetCell(c, sheets, i, {32, 3, RowWalkX(n), 256});
      // BackRow does not change until the walk ends, so the direction holds throughout. From the
      // back the offset falls from 16 to 0 by step 8, from the front it rises from 0 to 16.
      p.OffsetX = p.BackRow ? std::max(16 - 2 * n, 0) : std::min(2 * n, 16);
    }
  }
  if (command == kCommandEscape && !p.Absent) {
    // Rolled once per attempt, with a 40 percent chance. Without this flag each frame would roll
    // again and an escape would almost always succeed; EndAction clears it for the next actor.
    if (c.EscapeRolled == 0) {
      p.Escaped = dice.Range(0, 99) < 40 ? 1 : 0;
      c.EscapeRolled = 1;
    }
    if (p.Escaped == 1) {
      const int32_t n = std::max(c.EscapeCounter, 0);
      SetCell(c, sheets, i, {32, 3, kEscapeCycle[n % 16], 256});
      // Four pixels per step, starting from the 16 pixels that a back-row member already stands
      // off: step 10 gives 40 or 56.
      p.OffsetX = 4 * n + (p.BackRow ? 16 : 0);
      if (n == 0) p.Flip = 1;
    }
  }
}

void CObjectIcDXBtl::SetEnemyPoses() {
  BattleControl& c = battle_->Control;
  int32_t* sheets = world_->Map.Scene.SpriteSheet;
  const int32_t* readyPose = world_->Map.Scene.ReadyPose;
  const bool enemyActs = IsEnemyBattler(c.ActingBattler);
  const int32_t k = battle::SlotIndex(c.EnemyCommandSlot);

  // Enemies of this troop use the same cells as the members and go through the same action poses.
  if (battle::TroopAttributeOf(*world_) == kHumanoidTroop) {
    for (int32_t j = 0; j < kEnemySlots; ++j) {
      const EnemyBattler& e = battle_->EnemyBattlers[j];
      const int32_t b = EnemyBattlerIndex(j);
      // The cell of a fallen enemy is not touched.
      if (e.Down) continue;
      if (e.BeingHit) {
        SetCell(c, sheets, b, {64, 0, 128, 80});
      } else if (readyPose[b] == 1) {
        SetCell(c, sheets, b, {64, 0, 192, 80});
      } else if (readyPose[b] == 2) {
        SetCell(c, sheets, b, {64, 0, 0, 160});
      } else if (readyPose[b] == 0) {
        SetCell(c, sheets, b, {64, 0, 0, 0});
      }
    }
    if (!enemyActs) return;
    const EnemyBattler& e = battle_->EnemyBattlers[c.ActingEnemy];
    Cell cell;
    if (Able(e) && ActionCell(*world_, e.PlanAttack[k] == 1, e.PlanMagic[k] == 1, e.PlanItem[k] == 1, e.MagicId[k],
                              e.WeaponItem, c.ActionPhase, cell)) {
      // Written after the base cells above, so the acting enemy's action pose replaces them.
      SetCell(c, sheets, c.ActingBattler, cell);
    }
    return;
  }
  if (!enemyActs || world_->BattleWords.TroopId == kStillTroop) return;
  const EnemyBattler& e = battle_->EnemyBattlers[c.ActingEnemy];
  if (!Able(e) || !(e.PlanAttack[k] || e.PlanMagic[k] || e.PlanItem[k])) return;
  if (c.ActionPhase < 0 || c.ActionPhase > 3) return;
  const int32_t size = battle::SizeClass(*world_, c.ActingEnemy);
  // The width of one cell, which is also the distance to the second cell of the sprite.
  const int32_t w = size == 1 || size == 3 ? 128 : 64;
  // Phases 0 and 2 show the second cell, 1 and 3 the first. Phase 3 therefore leaves x at 0, where
  // it rests once this function stops writing it.
  c.SpriteCellX[c.ActingBattler] = c.ActionPhase % 2 == 0 ? w : 0;
  c.SpriteCellY[c.ActingBattler] = 0;
}

// ---- Phase machine and action end -----------------------------------------

void CObjectIcDXBtl::AdvancePhase() {
  BattleControl& c = battle_->Control;
  if (c.ActionPhase < battle::kActionOver) ++c.ActionTick;
  auto run = [&c](bool shortStrikes) {
    // A phase lasts 8 frames, but with short strikes phases 4 and 5 last 4. It must stay above 1,
    // because SelectPopupColours waits for tick 1 of phase 5.
    const int32_t length = shortStrikes && (c.ActionPhase == 4 || c.ActionPhase == 5) ? 4 : 8;
    if (c.ActionTick >= length) {
      // Capped, so the phase cannot run past the end that EndAction tests for.
      c.ActionPhase = std::min(c.ActionPhase + 1, battle::kActionOver);
      c.ActionTick = 0;
    }
  };
  // An action without a course ends in the frame it comes up; the next
  // action starts again from tick 0.
  auto endAtOnce = [&c]() {
    c.ActionPhase = battle::kActionOver;
    c.ActionTick = 0;
  };
  auto walk = [&c](int32_t& counter) {
    // Held at 0, so neither the popup phases nor the normal end of an action are reached; the walk
    // ends through its counter in EndAction.
    c.ActionPhase = 0;
    if (c.ActionTick >= 2) {
      c.ActionTick = 0;
      ++counter;
    }
  };

  if (IsEnemyBattler(c.ActingBattler)) {
    if (Able(battle_->EnemyBattlers[c.ActingEnemy])) {
      run(false);
    } else {
      // A disabled enemy still takes its place in the order but uses up just one frame.
      endAtOnce();
    }
    return;
  }
  const PartyBattler& p = battle_->PartyBattlers[c.ActingBattler];
  const int32_t command = world_->Map.Scene.PartyCommands[c.ActingBattler];
  const bool canAct = Able(p) && !p.Escaped && !p.Absent;
  const int32_t magicId = p.MagicId[battle::SlotIndex(c.PartyCommandSlot)];
  if (canAct && command == kCommandAttack) {
    run(true);
  } else if (canAct && command == kCommandMagic) {
    // Magic shown with the attack pose also gets the timing of an attack.
    run(magicId >= kFirstPosedMagic);
  } else if (canAct && command == kCommandItem) {
    run(false);
  } else if (canAct && command == kCommandRowChange) {
    walk(c.RowChangeCounter);
  } else if (command == kCommandEscape && Able(p) && !p.Absent && p.Escaped) {
    // canAct excludes members who have escaped, so the successful escape is tested by its own
    // condition here.
    walk(c.EscapeCounter);
  } else {
    // Guarding, doing nothing, a failed escape and a disabled member all end here.
    endAtOnce();
  }
}

// Position and cursor move together. At the last position they stay put and RoundFinished stops
// the engine, until the end-of-turn step sets both back to 0.
void CObjectIcDXBtl::AdvanceTurn() {
  BattleControl& c = battle_->Control;
  if (c.TurnPosition < battle::kLastTurnPosition) {
    ++c.TurnPosition;
    ++c.TurnCursor;
  } else {
    c.RoundFinished = 1;
  }
}

void CObjectIcDXBtl::EndAction() {
  BattleControl& c = battle_->Control;
  int32_t* readyPose = world_->Map.Scene.ReadyPose;
  bool ended = false;
  if (!IsEnemyBattler(c.ActingBattler)) {
    const int32_t i = c.ActingBattler;
    PartyBattler& p = battle_->PartyBattlers[i];
    const int32_t command = world_->Map.Scene.PartyCommands[i];
    if (command == kCommandRowChange && c.RowChangeCounter >= kRowWalkFrames) {
      // The row changes at the end of the walk. Doing it earlier would reverse the slide in
      // SetActorPose halfway.
      p.BackRow = p.BackRow ? 0 : 1;
      readyPose[i] = 0;
      AdvanceTurn();
      c.RowChangeCounter = 0;
      ended = true;
    } else if (command == kCommandEscape && c.EscapeCounter >= kRowWalkFrames) {
      readyPose[i] = 0;
      AdvanceTurn();
      c.RowChangeCounter = c.EscapeCounter = 0;
      ended = true;
    } else if (c.ActionPhase >= battle::kActionOver) {
      // Other commands leave the ready pose as it is until the end-of-turn step clears it.
      if (command == kCommandAttack || command == kCommandMagic || command == kCommandItem) readyPose[i] = 0;
      AdvanceTurn();
      c.ActionPhase = 0;
      ended = true;
    }
  } else if (c.ActionPhase >= battle::kActionOver) {
    const EnemyBattler& e = battle_->EnemyBattlers[c.ActingEnemy];
    if (c.TurnPosition >= battle::kLastTurnPosition) {
      c.RoundFinished = 1;
    } else if (world_->BattleWords.TroopId == battle::kBossTroop && c.EnemyCommandSlot < e.ExtraActions &&
               c.EnemyCommandSlot < kCommandSlots - 1) {
      ++c.EnemyCommandSlot;  // the same enemy acts again with its next plan
    } else {
      // The next enemy must begin with its first plan, so the slot goes back to 0 before the turn
      // moves on.
      c.EnemyCommandSlot = 0;
      ++c.TurnPosition;
      ++c.TurnCursor;
    }
    c.ActionPhase = 0;
    ended = true;
  }
  if (!ended) return;
  c.ActionTick = 0;
  // Everything that happens once per action is armed again. Clearing SideCountsDone makes the next
  // frame prepare the new actor, and PopupRise returns to 0 so its texts start at their normal
  // height.
  c.DamageRolled = c.TargetRepicked = c.EscapeRolled = c.SideCountsDone = c.PopupRise = 0;
}

// ---- Attribute rebuild ----------------------------------------------------

void CObjectIcDXBtl::RebuildAttributes() {
  // Starts from zero each time because the armour bits below are gathered with OR; without this,
  // the bits of removed equipment would remain.
  for (BattlerAttributes& a : battle_->PartyAttributes) a = {};
  for (BattlerAttributes& a : battle_->EnemyAttributes) a = {};
  const int32_t* commands = world_->Map.Scene.PartyCommands;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    PartyBattler& p = battle_->PartyBattlers[i];
    BattlerAttributes& a = battle_->PartyAttributes[i];
    if (commands[i] == kCommandAttack) {
      p.AttackCode = battle::ItemOf(*world_, p.Equipment[0]).AttackElement;
    } else if (commands[i] == kCommandMagic) {
      p.AttackCode = battle::MagicOf(*world_, p.MagicId[0]).Element;
    } else {
      p.AttackCode = 0;
    }
    a.AttackBits = AttackAttributeBits(p.AttackCode);
    // Equipment 0 is the weapon, which counts for the attack code; pieces 1 to 4 count for
    // defence.
    for (int32_t piece = 1; piece <= 4; ++piece) {
      const ItemRecord& r = battle::ItemOf(*world_, p.Equipment[piece]);
      // Each piece owns three codes in a row, so piece 3 starts at index 6.
      AttributeCode* codes = p.ArmourCodes + 3 * (piece - 1);
      codes[0] = r.WeakCode;
      codes[1] = r.ResistCode;
      codes[2] = r.ImmuneCode;
      // A code on one piece is enough to set its bit for the member, and the same code on two
      // pieces adds nothing.
      a.WeakBits |= DefenceAttributeBits(codes[0]);
      a.ResistBits |= DefenceAttributeBits(codes[1]);
      a.ImmuneBits |= DefenceAttributeBits(codes[2]);
    }
  }
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    EnemyBattler& e = battle_->EnemyBattlers[j];
    BattlerAttributes& a = battle_->EnemyAttributes[j];
    // If the first plan is neither an attack nor a magic, the code is 0, as it is for a member who
    // does neither.
    if (e.PlanAttack[0]) {
      e.AttackCode = e.BaseAttackCode;
    } else if (e.PlanMagic[0]) {
      e.AttackCode = battle::MagicOf(*world_, e.MagicId[0]).Element;
    } else {
      e.AttackCode = 0;
    }
    a.AttackBits = AttackAttributeBits(e.AttackCode);
    // An enemy has a single code of each sort, so the bits are assigned directly with nothing to
    // gather.
    a.WeakBits = DefenceAttributeBits(e.WeakCode);
    a.ResistBits = DefenceAttributeBits(e.ResistCode);
    a.ImmuneBits = DefenceAttributeBits(e.ImmuneCode);
  }
}
