// The end of a battle: the party's state written back into the character
// records every frame, the moment one side is out of the fight, experience,
// gold, drops, level-ups and new magic, and the way back to the field or to
// the title once the result pages are through.
#include "battle/CObjectIcDXBtl40.h"
#include "battle/battle_rules.h"
#include "engine/COggVStm.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "field/CEvent001.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/progression.h"

namespace {

constexpr int32_t kLastResultPage = 8;
constexpr int32_t kFullFade = 255;
constexpr int32_t kTitleScene = 1;
constexpr int32_t kFieldScene = 4;
constexpr int32_t kEscapeWalkDone = 43;
constexpr int32_t kLastReportState = 1;

// Absent members and empty enemy slots count as out, so an unfilled slot cannot keep a battle
// going.
bool PartyOut(const PartyBattler& p) { return p.Down || p.Stone || p.Escaped || p.Absent; }
bool EnemyOut(const EnemyBattler& e) { return e.Down || e.Stone || e.Gone || e.EmptySlot; }

// Fourteen spaces, or the label and two numbers as "XX %5d/%5d".
void WriteRow(char16_t* row, const char16_t* label, int32_t value, int32_t maximum, bool blank) {
  if (blank) {
    for (int32_t u = 0; u < 14; ++u) row[u] = u' ';
    row[14] = u'\0';
    return;
  }
  int32_t n = 0;
  row[n++] = label[0];
  row[n++] = label[1];
  row[n++] = u' ';
  // With five-digit fields the row is exactly 14 units, such as "HP   120/  350". A wider number
  // is held in by the units left, and the slash is written only if one more unit remains after it.
  n += battle::WriteNumber(row + n, kStatusTextRowUnits - n, value, 5);
  if (n < kStatusTextRowUnits - 1) row[n++] = u'/';
  battle::WriteNumber(row + n, kStatusTextRowUnits - n, maximum, 5);
}

}  // namespace

CObjectIcDXBtl40::CObjectIcDXBtl40(Game* game)
    : game_(game), sys_(game->sys), world_(game->world), battle_(game->battle), gr_(game->gr) {}

int32_t CObjectIcDXBtl40::Update() {
  Dice dice;
  SelectPopupColours();
  if (world_->Map.Scene.BattleRoundRunning == 1) ShowActionTexts();
  WriteBackParty();
  if (battle_->Control.RoundFinished == 1) RunEndOfTurn(dice);
  // Must follow the write-back, since the rewards work on the character records, and precede the
  // exit, since it opens the result pages.
  TestBattleEnd(dice);
  ExitWhenPaged();
  WriteStatusRows();
  return 1;
}

void CObjectIcDXBtl40::WriteBackParty() {
  for (int32_t i = 0; i < kPartySlots; ++i) {
    PartyBattler& p = battle_->PartyBattlers[i];
    // Set for every slot, including one without a character, which the next test skips.
    p.DownMark = p.Down;
    const int32_t c = battle::MemberId(*world_, i);
    if (c < 0) continue;
    CharacterRecord& r = world_->CharacterRecords[c];
    r.Hp = p.Hp;
    r.En = p.En;
    r.Mp = p.Mp;
    r.Poison = p.Poison;
    r.Stone = p.Stone;
    r.Silence = p.Silence;
    r.Down = p.DownMark;
    r.BackRow = p.BackRow;
  }
}

void CObjectIcDXBtl40::TestBattleEnd(Dice& dice) {
  BattleControl& c = battle_->Control;
  bool partyOut = true, enemiesOut = true;
  for (const PartyBattler& p : battle_->PartyBattlers) partyOut &= PartyOut(p);
  for (const EnemyBattler& e : battle_->EnemyBattlers) enemiesOut &= EnemyOut(e);
  // Both counters pass 10 when their sequence has run out, so the battle does not end in the
  // middle of an action.
  const bool settled = c.ActionPhase > 10 || c.EndTurnStep > 10;
  // A party that is out can also end the battle through the escape counter, without waiting for
  // the action; beaten enemies always wait.
  const bool decided = (partyOut && (settled || c.EscapeCounter > kEscapeWalkDone)) || (enemiesOut && settled);
  if (!decided) return;
  if (c.BattleOverCounter < battle::kBattleOverLimit) {
    ++c.BattleOverCounter;
    // The counter passes 1 once and then climbs to its limit, which is what keeps the rewards from
    // being paid again on later frames.
    if (c.BattleOverCounter == 1) HandOutRewards(dice);
  }
  // Keeps settled true on the following frames, so the counter goes on running.
  c.ActionPhase = 11;
}

void CObjectIcDXBtl40::HandOutRewards(Dice& dice) {
  MapSceneEntity& w = *world_;
  int32_t* flags = w.BattleWords.BattleReportFlags;
  Inventory& inventory = w.DataTables.Inventory;
  w.MenuState.TargetWindowState = 1;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const int32_t c = battle::MemberId(w, i);
    if (c >= 0) w.Map.Scene.PartyList.Absent[c] = battle_->PartyBattlers[i].Absent;
  }

  int64_t exp = 0, gold = 0;
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    // Sorting once per enemy slot puts an item added for the slot before in order ahead of the
    // next drop.
    SortInventory(inventory);
    const EnemyBattler& e = battle_->EnemyBattlers[j];
    if (!(e.Down || e.Stone) || e.EmptySlot || e.Gone) continue;
    const MonsterRecord* m = battle::MonsterOf(w, j);
    if (m == nullptr) continue;
    exp += m->ExpReward;
    gold += m->GoldReward;
    // A DropRate of 25 is met by rolls 0 to 24. The roll is made even for an unknown item, so the
    // dice advance equally in both cases.
    const bool dropped = dice.Range(0, 99) < m->DropRate;
    // A drop of an item the tables do not hold is no drop.
    const bool known = m->DropItem >= 0 && m->DropItem < kItemCount;
    flags[6 + j] = dropped && known ? 1 : 0;
    if (dropped && known) AddOneItem(inventory, m->DropItem);
  }

  auto living = [&](int32_t i, int32_t c) {
    const PartyBattler& p = battle_->PartyBattlers[i];
    return c >= 0 && !p.Down && !p.Stone && !p.Escaped && !battle::MemberAbsent(w, i);
  };
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const int32_t c = battle::MemberId(w, i);
    // Everyone still standing gets the full sum, not a share: 300 points give three members 300
    // each. The addition is done in 64 bits and then limited.
    if (living(i, c)) w.CharacterRecords[c].Exp = battle::SaturatedInt32(w.CharacterRecords[c].Exp + exp);
  }
  w.Map.Scene.Gold = battle::SaturatedInt32(w.Map.Scene.Gold + gold);

  for (int32_t i = 0; i < kPartySlots; ++i) {
    const int32_t c = battle::MemberId(w, i);
    if (!living(i, c)) continue;
    CharacterRecord& r = w.CharacterRecords[c];
    // Read before the level is recalculated, since the report flag depends on the difference.
    const int32_t before = r.Level;
    ApplyLevelFromExp(w, c);
    flags[1 + i] = r.Level > before ? 1 : 0;
    // Reaching level 1 is not reported as a rise; a lower level is lifted to 1.
    if (r.Level < 2) {
      r.Level = 1;
      flags[1 + i] = 0;
    }
    // The level must be final here, after the floor of 1.
    r.ExpToNext = ExpToNext(w, c);
    LearnMagicPass(w, c);
  }
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const int32_t c = battle::MemberId(w, i);
    if (living(i, c)) UpdateLevelStats(w, c);
  }
}

void CObjectIcDXBtl40::ExitWhenPaged() {
  MapSceneEntity& w = *world_;
  // The fade-out is requested anew on each frame of page 8, and the code below the level test runs
  // only once the screen is fully covered.
  if (w.MenuState.TargetWindowState != kLastResultPage) return;
  ScreenFadeState& fade = w.Map.ScreenFade;
  fade.FadeOutSwitch = 1;
  fade.FadeInSwitch = 0;
  if (fade.FadeLevel != kFullFade) return;

  System& s = *sys_;
  // Both answers are taken before Reset and the clearing below, which they must not depend on.
  const bool defeated = battle_->Control.PartyDefeated == 1;
  const bool boss = w.BattleWords.TroopId == battle::kBossTroop;
  // Losing to the boss troop is part of the story flow: it returns to the field like a win and is
  // reported through ScriptedBattleLost.
  if (defeated && !boss) {
    battle_->Reset();
    CLoadFile(game_).FreeMapCells();
    StartMusicTrack(s, 0, false);
    s.BgmRestartRequest = 0;
    w.ResetToTitle();
    w.Map.Scene.SceneId = kTitleScene;
  } else {
    battle_->Reset();
    w.ClearMenuState();
    w.FieldBattle.BattleSetUpDone = 0;
    w.Map.Scene.BattleRoundRunning = 0;
    // HandOutRewards writes flags only for living members and beaten enemies, so a flag left
    // standing would show up in the next battle's result pages.
    for (int32_t& f : w.BattleWords.BattleReportFlags) f = 0;
    for (int32_t i = 0; i < kPartySlots; ++i) {
      const int32_t c = battle::MemberId(w, i);
      if (c < 0) continue;
      LearnNotices& n = w.LearnNotices[c];
      n.NoticeFlag = 0;
      n.NoticeCount = 0;
      for (int32_t& m : n.NoticeMagic) m = 0;
    }
    w.FieldBattle.BattleReportState = kLastReportState;
    // The field's track continues where the battle interrupted it.
    s.PreviousMusicTrack = s.SavedMusicTrack;
    StartMusicTrack(s, s.SavedMusicTrack, false);
    w.FieldBattle.ReturnedFromBattle = 1;
    w.Map.Scene.SceneId = kFieldScene;
    HoldPressesUntilConfirmUp();  // the confirm that turned the last page opens nothing on the field
    s.BgmRestartRequest = 0;
    s.BgmFadeOutRequest = 0;
    s.BgmFadeInRequest = 1;
    if (defeated) w.FieldBattle.ScriptedBattleLost = 1;
  }
  // The new scene starts fully covered and fades in from there.
  fade.FadeLevel = kFullFade;
  fade.FadeOutSwitch = 0;
  fade.FadeInSwitch = 1;
}

void CObjectIcDXBtl40::WriteStatusRows() {
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const PartyBattler& p = battle_->PartyBattlers[i];
    const bool blank = battle::MemberAbsent(*world_, i);
    // Three rows per slot from 3 * i + 1, which DrawStatusRows reads by the same formula; the two
    // must change together.
    char16_t(*rows)[kStatusTextRowUnits] = world_->StatusTextRows + 3 * i + 1;
    WriteRow(rows[0], u"HP", p.Hp, p.MaxHp, blank);
    WriteRow(rows[1], u"EN", p.En, p.MaxEn, blank);
    WriteRow(rows[2], u"MP", p.Mp, p.MaxMp, blank);
  }
}
