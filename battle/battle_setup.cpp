// The battle set-up: the troop of a random encounter, the party and the
// enemies copied into the battle state, and the places of all battlers.
#include <cstring>

#include "battle/CObjectIcDXBtl.h"
#include "battle/battle_rules.h"
#include "engine/Dice.h"
#include "world/Game.h"

namespace {

// The random troops of the maps that have them: troop A with 33 in 100, then
// B + 1 or B with even odds.
struct MapTroops {
  int32_t Map;
  int32_t A;
  int32_t B;
};
// On map 906 troop 2 comes up in 33 of 100 draws, and troops 1 and 0 in 33.5 each, since the
// second draw splits the remaining 67 evenly.
constexpr MapTroops kMapTroops[] = {
    {906, 2, 0}, {910, 18, 16}, {911, 34, 32}, {912, 50, 48}, {913, 66, 64},
};

// Enemy formations: the x of slot 0, the step between rows, and which slots
// stand 207 pixels further right.
struct Layout {
  int32_t BaseX;
  int32_t RowStep;
  int32_t ShiftedParity;  // 1: odd slots, 0: even slots
};
constexpr Layout kLayoutP{231, 81, 1};
constexpr Layout kLayoutQ{132, 282, 1};
constexpr Layout kLayoutR{231, 282, 1};
constexpr Layout kLayoutT{231, 81, 0};

// Every troop in kMapTroops and the boss troop has a case here. A troop added there without one
// gets nullptr, and PlaceFormation then puts all its enemies at 0, 0 and every party member at 0,
// 18.
const Layout* LayoutOf(int32_t troop) {
  switch (troop) {
    case 0: case 16: case 64: case 66: case 80: return &kLayoutP;
    case 1: case 3: return &kLayoutQ;
    case 2: case 18: case 34: case 50: case 65: return &kLayoutR;
    case 17: case 32: case 33: case 48: case 49: return &kLayoutT;
    default: return nullptr;
  }
}

// This value and the next are compared with the result of TroopAttributeOf, not with TroopId, so
// they are not the troops 1 and 2 of the tables above.
constexpr int32_t kHumanoidTroop = 1;
constexpr int32_t kNoDownMarkTroop = 2;
constexpr int32_t kHumanoidWeapon = 21;
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
constexpr int32_t kBackRowOffset = 16;
constexpr int32_t kIdleCounterMax = 22;

}  // namespace

// BattleSceneFrame builds this object anew each frame, so it holds only pointers; whatever must
// outlast the frame goes into the world or battle state.
CObjectIcDXBtl::CObjectIcDXBtl(Game* game) : sys_(game->sys), world_(game->world), battle_(game->battle) {}

// Called every frame, but does its work once per battle: BattleSetUpDone turns later calls away
// until it is cleared. The troop is drawn first because both the enemy records and the formation
// depend on TroopId, and Reset comes before the fills, which write into the state it resets.
void CObjectIcDXBtl::SetupBattle() {
  FieldBattleWords& fb = world_->FieldBattle;
  if (fb.BattleSetUpDone != 0) return;
  Dice dice;
  DrawTroop(dice);

  BattleSceneEntity& b = *battle_;
  b.Reset();
  for (PartyBattler& p : b.PartyBattlers) {
    p.Speed = 1;
    p.Colour = kOpaqueWhite;
  }
  for (EnemyBattler& e : b.EnemyBattlers) {
    e.Speed = 1;
    e.Colour = kOpaqueWhite;
  }
  world_->ClearMenuState();
  b.Control.PopupRise = 1;
  b.Control.TurnCursor = 0;

  FillPartyBattlers(dice);
  FillEnemyBattlers();
  PlaceFormation();
  fb.BattleSetUpDone = 1;
}

// Changes TroopId only when the random encounter word is 1 and the current map is in kMapTroops;
// otherwise the troop already stored stands.
void CObjectIcDXBtl::DrawTroop(Dice& dice) {
  if (world_->Map.Scene.RandomEncounterBattle != 1) return;
  int32_t& troop = world_->BattleWords.TroopId;
  // The scripted battle's troop is never replaced, even if an encounter was
  // raised in the same frame as the boss battle.
  if (troop == battle::kBossTroop) return;
  for (const MapTroops& m : kMapTroops) {
    if (m.Map != world_->Map.Scene.MapNumber) continue;
    if (dice.Range(0, 99) < 33) {
      troop = m.A;
    } else {
      troop = dice.Range(0, 99) < 50 ? m.B + 1 : m.B;
    }
    return;
  }
}

// Works in two passes: the first copies each member's character record or marks the slot absent,
// the second derives the starting state from the copied values.
void CObjectIcDXBtl::FillPartyBattlers(Dice& dice) {
  BattleSceneEntity& b = *battle_;
  int32_t* readyPose = world_->Map.Scene.ReadyPose;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    PartyBattler& p = b.PartyBattlers[i];
    const int32_t c = battle::MemberId(*world_, i);
    if (c < 0) {
      // A slot whose stored member is no character takes no part.
      p.Absent = 1;
    } else {
      const CharacterRecord& r = world_->CharacterRecords[c];
      p.MaxHp = r.MaxHp;
      p.Hp = r.Hp;
      p.MaxEn = r.MaxEn;
      p.En = r.En;
      p.MaxMp = r.MaxMp;
      p.Mp = r.Mp;
      // A stored speed of 0 becomes 1 in both the working and the base value. The other paired
      // fields also start equal, but take the record's number unchanged.
      p.Speed = p.BaseSpeed = r.Speed != 0 ? r.Speed : 1;
      p.Attack = p.BaseAttack = r.Attack;
      p.Defence = p.BaseDefence = r.Defence;
      p.Evasion = r.Evasion;
      p.HitRate = r.HitRate;
      p.MagicAttack = p.BaseMagicAttack = r.MagicAttack;
      p.MagicDefence = p.BaseMagicDefence = r.MagicDefence;
      p.MagicEvasion = r.MagicEvasion;
      p.MagicHitRate = r.MagicHitRate;
      p.CriticalRate = r.CriticalRate;
      // The reserved words (always 0) stand where the action's codes go; the
      // round engine rebuilds them every frame.
      p.AttackCode = r.ReservedWords[0];
      // The size is that of the destination, so ReservedWords must hold one word for AttackCode
      // and then the whole of ArmourCodes.
      std::memcpy(p.ArmourCodes, r.ReservedWords + 1, sizeof p.ArmourCodes);
      p.Poison = r.Poison;
      p.Paralysis = r.Paralysis;
      p.Sleep = r.Sleep;
      p.Confusion = r.Confusion;
      p.Stone = r.Stone;
      p.Silence = r.Silence;
      p.DownMark = r.Down;
      std::memcpy(p.Equipment, r.Equipment, sizeof p.Equipment);
      p.BackRow = r.BackRow;
      // A slot with a valid character can still be absent; its numbers are copied all the same.
      p.Absent = battle::MemberAbsent(*world_, i) ? 1 : 0;
    }
  }
  // Runs for absent slots too, so the number of idle draws does not depend on who is in the party.
  for (int32_t i = 0; i < kPartySlots; ++i) {
    PartyBattler& p = b.PartyBattlers[i];
    readyPose[i] = 0;
    p.IdleCounter = dice.Range(0, kIdleCounterMax);
    p.OffsetX = p.BackRow ? kBackRowOffset : 0;
    // Integer division rounds the quarter down: with MaxHp 99 the limit is 24, so 24 counts as low
    // and 25 does not.
    p.LowHp = p.Hp <= p.MaxHp / 4 ? 1 : 0;
    // Down is judged from Hp alone; the record's own Down word went to DownMark above.
    p.Down = p.Hp < 1 ? 1 : 0;
  }
}

// Relies on the troop being settled, as the boss test, the attribute and each slot's monster are
// all looked up from the world. The attribute is read once and applies to every enemy of the
// troop.
void CObjectIcDXBtl::FillEnemyBattlers() {
  BattleSceneEntity& b = *battle_;
  int32_t* readyPose = world_->Map.Scene.ReadyPose;
  const bool boss = world_->BattleWords.TroopId == battle::kBossTroop;
  const int32_t attribute = battle::TroopAttributeOf(*world_);
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    EnemyBattler& e = b.EnemyBattlers[j];
    readyPose[EnemyBattlerIndex(j)] = 0;
    // Only slot 0 of the boss troop gets an extra action.
    e.ExtraActions = boss && j == 0 ? 1 : 0;
    b.Control.SpriteCellX[EnemyBattlerIndex(j)] = 0;
    b.Control.SpriteCellY[EnemyBattlerIndex(j)] = 0;
    const int32_t k = battle::TroopKind(*world_, j);
    const MonsterRecord* m = battle::MonsterOf(*world_, j);
    // An empty slot has 1 Hp, yet it is no target: InFight turns it down on EmptySlot whatever its
    // Hp. The rest of the loop is skipped, so it gets no record values and no action options.
    if (m == nullptr) {
      e.EmptySlot = 1;
      e.Hp = e.MaxHp = 1;
      e.Colour = kTransparentWhite;
      continue;
    }
    e.Hp = m->Hp;
    e.MaxHp = m->MaxHp;
    e.Mp = m->Mp;
    e.MaxMp = m->MaxMp;
    e.En = m->En;
    e.MaxEn = m->MaxEn;
    e.Speed = e.BaseSpeed = m->Speed;
    e.MagicHitRate = m->MagicHitRate;
    e.MagicEvasion = m->MagicEvasion;
    e.HitRate = m->HitRate;
    e.Evasion = m->Evasion;
    e.CriticalRate = m->CriticalRate;
    e.Attack = e.BaseAttack = m->Attack;
    e.Defence = e.BaseDefence = m->Defence;
    e.MagicAttack = e.BaseMagicAttack = m->MagicAttack;
    e.MagicDefence = e.BaseMagicDefence = m->MagicDefence;
    e.Colour = kOpaqueWhite;
    e.AttackCode = e.BaseAttackCode = m->AttackElement;
    e.WeakCode = m->WeakCode;
    e.ResistCode = m->ResistCode;
    e.ImmuneCode = m->ImmuneCode;
    e.EmptySlot = 0;
    if (attribute == kHumanoidTroop) {
      e.WeaponItem = kHumanoidWeapon;
      e.Flip = 1;
      e.NoDownMark = 1;
    } else if (attribute == kNoDownMarkTroop) {
      e.NoDownMark = 1;
    }
    // Kinds count from 1 and rows from 0, so kind 5 reads row 4. This is reached only when
    // MonsterOf found a record for the slot.
    const MonsterActionRow& row = world_->MonsterActionTable[k - 1];
    for (int32_t o = 0; o < kAiOptionCount; ++o) b.Control.EnemyAiOptions[j][o] = row.Options[o];
  }
}

void CObjectIcDXBtl::PlaceFormation() {
  BattleSceneEntity& b = *battle_;
  const Layout* layout = LayoutOf(world_->BattleWords.TroopId);
  for (int32_t i = 0; i < kPartySlots; ++i) {
    PartyBattler& p = b.PartyBattlers[i];
    if (layout == nullptr) {
      p.ScreenX = 0;
      p.ScreenY = 18;
      continue;
    }
    // Each slot steps 42 right and 81 down, and odd slots stand 137 further right: slot 0 is at
    // 741, 18 and slot 1 at 920, 99.
    p.ScreenX = 741 + 42 * i + (i % 2 == 1 ? 137 : 0);
    p.ScreenY = 18 + 81 * i;
  }
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    EnemyBattler& e = b.EnemyBattlers[j];
    // Slot 5 keeps the corner in every layout.
    if (layout == nullptr || j == kEnemySlots - 1) {
      e.ScreenX = 0;
      e.ScreenY = 0;
      continue;
    }
    // ShiftedParity is compared with the slot's remainder by 2. In kLayoutP slot 1 is shifted, to
    // 231 - 48 + 207 = 390; in kLayoutT slot 0 is shifted instead, to 438, and slot 1 stays at
    // 183.
    const bool shifted = j % 2 == layout->ShiftedParity;
    e.ScreenX = layout->BaseX - 48 * j + (shifted ? 207 : 0);
    e.ScreenY = layout->RowStep * j;
  }
}
