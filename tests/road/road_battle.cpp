// The player's battles: for each member whose command window is open, a
// choice from what the battle shows (the foes' and the party's state), then
// the keys that enter it in the command menu; the result pages paged through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "battle/CBattleMenu.h"
#include "platform/input.h"
#include "tests/road/road_player.h"

namespace road {

namespace {

const char* const kCommandNames[] = {"attack", "magic", "guard", "item", "row", "escape", "none"};
constexpr int32_t kWholeSideTarget = 9;  // a magic's target kind: every foe
constexpr int32_t kOneFoeTarget = 7;     // and one foe
constexpr int32_t kBossTroop = 80;
constexpr int32_t kReadingFrames = 20;  // a result page is kept once it has shown this long

bool Alive(const EnemyBattler& e) { return !e.Down && !e.Stone && !e.Gone && !e.EmptySlot; }
bool Able(const PartyBattler& p) { return !p.Down && !p.Stone && !p.Escaped && !p.Absent; }

// What a normal attack of a member should do to a foe (never more than the foe has).
double BlowOn(const PartyBattler& p, const EnemyBattler& e) {
  const double d = std::max(1, p.Attack - e.Defence) * (p.BackRow ? 0.5 : 1.0) * p.HitRate / 100.0;
  return std::min<double>(d, e.Hp);
}

// What a spell should do to a foe; the foes of the sample world are weak to
// fire and holy light, as a player soon learns.
double SpellOn(const PartyBattler& caster, const MagicRecord& r, const EnemyBattler& e, int32_t halvings) {
  const uint32_t element = AttackAttributeBits(r.Element) & 0xFF;
  int32_t d = std::max(0, r.MagicPower * caster.MagicAttack - e.MagicDefence);
  if (element & DefenceAttributeBits(e.ImmuneCode)) return 1;
  if (element & DefenceAttributeBits(e.ResistCode)) ++halvings;
  if (element & DefenceAttributeBits(e.WeakCode)) d *= 2;
  return std::max(1, std::min(e.Hp, d >> halvings));
}

}  // namespace

// --- entering a command ------------------------------------------------------------

bool Player::BattleCommand(int32_t command) {
  const MenuState& m = world().MenuState;
  const std::string what = "battle command " + std::to_string(command);
  for (int i = 0; i < 12 && m.PartyCursor != command; ++i) {
    const int32_t down = (command - m.PartyCursor + 6) % 6;
    if (!Tap(down <= 3 ? plat::kKeyDown : plat::kKeyUp, 1)) return false;
  }
  if (m.PartyCursor != command) return Fail(what + ": the command cursor");
  if (!Tap(plat::kKeyZ)) return false;
  return WaitFor([&] { return m.MainWindowState != kMenuCommand; }, 30, what);
}

bool Player::BattleListEntry(int32_t entry, const std::function<int32_t()>& top) {
  const MenuState& m = world().MenuState;
  if (!WaitFor([&] { return m.MainWindowState == kMenuList && m.PageWindowState == kWindowActive; }, 60,
               "the battle list")) {
    return false;
  }
  if (!MoveToCell(entry, [&] { return top() + 3 * m.PageRow + m.ColumnCursor; })) {
    return Fail("the battle list cursor");
  }
  return true;
}

bool Player::BattleTarget(bool own_side, int32_t slot) {
  const MenuState& m = world().MenuState;
  const PartyBattler& me = battle().PartyBattlers[battle().Control.CommandMember];
  if (!WaitFor([&] { return m.MainWindowState == kMenuTarget; }, 60, "the target cursor")) return false;
  if (slot < 0) return true;
  const bool one_enemy = m.ModeCursor == kTargetOneEnemy, one_member = m.ModeCursor == kTargetOneMember;
  if (!(one_enemy && !own_side) && !(one_member && own_side)) return true;
  for (int i = 0; i < 8; ++i) {
    if ((own_side ? me.PartyTarget[0] : me.EnemyTarget[0]) == slot) return true;
    if (!Tap(plat::kKeyDown, 1)) return false;
  }
  return true;  // the cursor's list does not hold it: the mode's choice stands
}

bool Player::BattleRegistered(int32_t member) {
  const MenuState& m = world().MenuState;
  return WaitFor(
      [&] {
        return world().Map.Scene.BattleRoundRunning == 1 || battle().Control.CommandMember != member ||
               m.MainWindowState == kMenuClosed || m.MainWindowState == kMenuOpening;
      },
      60, "registering a battle command");
}

// --- choosing ----------------------------------------------------------------------

Player::Choice Player::Decide(int32_t member, const BattlePlan& plan, int32_t round) {
  const MapSceneEntity& w = world();
  const BattleSceneEntity& b = battle();
  const PartyBattler& me = b.PartyBattlers[member];
  const int32_t id = MemberId(member);
  const MagicRecord* magic = w.DataTables.MagicRecords;

  // Within a round: one heal or revive for each member, and the blows spread
  // over the foes as the damage already aimed at them says.
  if (round != claims_round_) {
    claims_round_ = round;
    claimed_.clear();
    debuffs_.clear();
    std::fill(std::begin(aimed_), std::end(aimed_), 0.0);
  }
  auto unclaimed = [&](int32_t slot) { return std::find(claimed_.begin(), claimed_.end(), slot) == claimed_.end(); };

  // The foes, and the one the blows go to first.
  int32_t first_enemy = -1, enemies = 0;
  double foes_hp = 0;
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    if (!Alive(b.EnemyBattlers[j])) continue;
    if (first_enemy < 0) first_enemy = j;
    ++enemies;
    foes_hp += b.EnemyBattlers[j].Hp;
  }
  const EnemyBattler* aim = first_enemy >= 0 ? &b.EnemyBattlers[first_enemy] : nullptr;
  // The party: the weakest member standing and the first who fell.
  int32_t lowest = -1, fallen = -1;
  double lowest_share = 2.0;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const PartyBattler& p = b.PartyBattlers[i];
    if (p.Absent || p.Escaped) continue;
    if (p.Down || p.Hp <= 0) {
      if (fallen < 0) fallen = i;
      continue;
    }
    const double share = p.MaxHp > 0 ? static_cast<double>(p.Hp) / p.MaxHp : 1.0;
    if (share < lowest_share) {
      lowest_share = share;
      lowest = i;
    }
  }

  auto affordable = [&](int32_t m) { return me.Mp >= magic[m].MpCost && me.En >= magic[m].EnCost; };
  int32_t heal = 0;  // the strongest heal the member can pay for
  for (int32_t m : {3, 2, 1}) {
    if (!heal && Knows(member, m) && affordable(m)) heal = m;
  }
  const bool heals_known = Knows(member, 1) || Knows(member, 2) || Knows(member, 3);
  auto whole_side = [&](const MagicRecord& r) { return r.TargetKind == kWholeSideTarget && enemies > 1; };
  // The attack magic that should do the most (a whole-side spell is halved on each foe).
  int32_t spell = 0;
  double spell_damage = 0;
  for (int32_t i = 0; aim && i < w.DataTables.LearnedCount[id]; ++i) {
    const int32_t m = w.DataTables.LearnedMagicLists[id].Entries[i].MagicId;
    if (m <= 0 || m >= kMagicCount || magic[m].Kind != kMagicAttack || !affordable(m)) continue;
    double total = 0;
    if (whole_side(magic[m])) {
      for (const EnemyBattler& e : b.EnemyBattlers) {
        if (Alive(e)) total += SpellOn(me, magic[m], e, 1);
      }
    } else {
      total = SpellOn(me, magic[m], *aim, 0);
    }
    total *= me.MagicHitRate / 100.0;
    if (total > spell_damage) {
      spell_damage = total;
      spell = m;
    }
  }
  const double blow = aim ? BlowOn(me, *aim) : 0;
  // Whether the party's blows alone fell the foes within two rounds: then
  // the magic is kept for harder fights.
  double party_blows = 0;
  for (const PartyBattler& p : b.PartyBattlers) {
    if (!Able(p) || enemies == 0) continue;
    double sum = 0;
    for (const EnemyBattler& e : b.EnemyBattlers) {
      if (Alive(e)) sum += BlowOn(p, e);
    }
    party_blows += sum / enemies;
  }
  const bool blows_suffice = !plan.boss && 2 * party_blows >= foes_hp;
  // Outside the boss fight a healer keeps two heals' worth of magic.
  const int32_t reserve = heal && !plan.boss ? 2 * magic[heal].MpCost : 0;

  const double heal_below = plan.boss ? 0.6 : 0.45;
  const bool hurt = lowest >= 0 && lowest_share < heal_below && unclaimed(lowest);
  const bool fighter = spell != 0 || blow > 1;
  const int32_t potion = Quantity(kHiPotion) > 0 ? kHiPotion : Quantity(kPotion) > 0 ? kPotion : 0;
  // Whoever's spells hit far harder than a blow keeps casting; the others
  // heal and revive, unless somebody is about to fall.
  const bool striker = spell != 0 && spell_damage > 500 && spell_damage >= 2 * std::max(blow, 1.0);
  const bool helper = !striker || lowest_share < 0.2;
  const bool weak_blow = aim == nullptr || blow < 0.05 * aim->Hp;

  // In the boss fight a member who can weaken the boss's blows or its magic
  // does so first (one caster a round for each), while nobody is about to fall.
  int32_t debuff = 0;
  if (plan.boss && aim && lowest_share >= 0.3) {
    for (const auto& [kind, already] : {std::pair{kMagicPowDwn, aim->PowDwn}, std::pair{kMagicMgcPwDwn, aim->MgcPwDwn}}) {
      for (int32_t i = 0; !debuff && !already && i < w.DataTables.LearnedCount[id]; ++i) {
        const int32_t m = w.DataTables.LearnedMagicLists[id].Entries[i].MagicId;
        if (m > 0 && m < kMagicCount && magic[m].Kind == kind && magic[m].TargetKind == kOneFoeTarget &&
            affordable(m) && std::find(debuffs_.begin(), debuffs_.end(), kind) == debuffs_.end()) {
          debuff = m;
          debuffs_.push_back(kind);
        }
      }
    }
  }

  Choice c;
  c.target = first_enemy;
  if (plan.try_escape && round == 1 && !plan.boss) {
    c.command = kCommandEscape;
  } else if (debuff) {
    c = {kCommandMagic, debuff, 0, false, first_enemy};
  } else if (fallen >= 0 && unclaimed(fallen) && Quantity(kLifeLeaf) > 0 && enemies > 0 && !striker) {
    c = {kCommandItem, 0, kLifeLeaf, true, fallen};
  } else if (hurt && heal && helper) {
    c = {kCommandMagic, heal, 0, true, lowest};
  } else if (hurt && potion && !striker && (!fighter || weak_blow || lowest_share < 0.3)) {
    c = {kCommandItem, 0, potion, true, lowest};
  } else if (commands_used_[kCommandItem] == 0 && lowest >= 0 && lowest_share < 0.95 && Quantity(kPotion) > 0) {
    c = {kCommandItem, 0, kPotion, true, lowest};  // the first potion of the road
  } else if (spell &&
             (commands_used_[kCommandMagic] == 0 || (!blows_suffice && blow < aim->Hp && spell_damage > 1.5 * blow)) &&
             me.Mp - magic[spell].MpCost >= reserve) {
    c = {kCommandMagic, spell, 0, false, first_enemy};
  } else if (plan.boss && Quantity(kEther) > 0 && me.Mp * 4 < me.MaxMp &&
             ((spell == 0 && KnowsAttackMagic(member)) || (heal == 0 && heals_known))) {
    c = {kCommandItem, 0, kEther, true, member};
  } else if (plan.boss && me.Hp * 3 < me.MaxHp && !fighter) {
    c.command = kCommandGuard;
  } else if (!plan.boss && commands_used_[kCommandGuard] == 0 && round == 1 && enemies > 0) {
    c.command = kCommandGuard;  // the road's first guard
  }

  if ((c.command == kCommandMagic || c.command == kCommandItem) && c.own_side) claimed_.push_back(c.target);
  // A blow or a single spell goes to the first foe that what is already
  // aimed this round does not fell; a whole-side spell reaches them all.
  if ((c.command == kCommandAttack || c.command == kCommandMagic) && !c.own_side && first_enemy >= 0 && !debuff) {
    const MagicRecord& r = magic[c.command == kCommandMagic ? c.magic : 0];
    auto damage_on = [&](const EnemyBattler& e, int32_t halvings) {
      return c.command == kCommandMagic ? SpellOn(me, r, e, halvings) : BlowOn(me, e);
    };
    if (c.command == kCommandMagic && whole_side(r)) {
      for (int32_t j = 0; j < kEnemySlots; ++j) {
        if (Alive(b.EnemyBattlers[j])) aimed_[j] += damage_on(b.EnemyBattlers[j], 1);
      }
    } else {
      for (int32_t j = kEnemySlots - 1; j >= 0; --j) {
        if (Alive(b.EnemyBattlers[j]) && aimed_[j] < b.EnemyBattlers[j].Hp) c.target = j;
      }
      aimed_[c.target] += damage_on(b.EnemyBattlers[c.target], 0);
    }
  }
  return c;
}

bool Player::Carry(int32_t member, const Choice& c) {
  const MapSceneEntity& w = world();
  const int32_t id = MemberId(member);
  if (!BattleCommand(c.command)) return false;
  if (c.command == kCommandMagic || c.command == kCommandItem) {
    int32_t entry = -1;
    if (c.command == kCommandMagic) {
      for (int32_t i = 0; i < w.DataTables.LearnedCount[id]; ++i) {
        if (w.DataTables.LearnedMagicLists[id].Entries[i].MagicId == c.magic) entry = i;
      }
      if (!BattleListEntry(entry, [&] { return w.Map.Scene.MagicListTop[id]; })) return false;
    } else {
      entry = InventoryIndex(c.item);
      if (!BattleListEntry(entry, [&] { return w.Map.Scene.BattleItemListTop; })) return false;
    }
    if (!Tap(plat::kKeyZ)) return false;
    const MenuState& ms = w.MenuState;
    if (!WaitFor([&] { return ms.MainWindowState == kMenuTarget; }, 40, "the list entry taken")) return false;
  }
  if (c.command == kCommandAttack || c.command == kCommandMagic || c.command == kCommandItem) {
    if (!BattleTarget(c.own_side, c.target) || !Tap(plat::kKeyZ)) return false;
  }
  if (!BattleRegistered(member)) return false;
  ++commands_used_[c.command];
  return true;
}

bool Player::ChooseFor(int32_t member, const BattlePlan& plan, int32_t round) {
  const int32_t mp = battle().PartyBattlers[member].Mp;
  const Choice c = Decide(member, plan, round);
  if (!Carry(member, c)) return false;
  if (verbose_) {
    std::printf("[road]   round %d: slot %d (mp %d) %s magic %d item %d at %s %d\n", round, member, mp,
                kCommandNames[c.command], c.magic, c.item, c.own_side ? "member" : "enemy", c.target);
  }
  return true;
}

// --- a whole battle --------------------------------------------------------------

void Player::PrintHitPoints(const int32_t (&before)[kBattlerCount]) {
  const MapSceneEntity& w = world();
  const BattleSceneEntity& b = battle();
  const int32_t actor = b.Control.ActingBattler;
  for (int32_t i = 0; i < kBattlerCount; ++i) {
    const int32_t now = i < kPartySlots ? b.PartyBattlers[i].Hp : b.EnemyBattlers[i - kPartySlots].Hp;
    if (now == before[i]) continue;
    std::printf("[road]     battler %d: %d -> %d (actor %d", i, before[i], now, actor);
    if (actor >= 0 && actor < kPartySlots) {
      std::printf(" command %d magic %d", w.Map.Scene.PartyCommands[actor], b.PartyBattlers[actor].MagicId[0]);
    } else if (actor >= kPartySlots && actor < kBattlerCount) {
      const EnemyBattler& e = b.EnemyBattlers[actor - kPartySlots];
      const int32_t k = std::clamp(b.Control.EnemyCommandSlot, 0, kCommandSlots - 1);
      std::printf(" plan attack %d magic %d:%d guard %d", e.PlanAttack[k], e.PlanMagic[k], e.MagicId[k],
                  e.PlanGuard[k]);
    }
    std::printf(")\n");
  }
}

bool Player::FightBattle(const BattlePlan& plan) {
  const MapSceneEntity& w = world();
  const BattleSceneEntity& b = battle();
  BattleRecord record;
  record.map = Map();
  const int64_t start = frames_;
  claims_round_ = -1;
  ReleaseAll();
  if (!WaitFor([&] { return Scene() != kBattleScene || w.FieldBattle.BattleSetUpDone == 1; }, 120,
               "the battle's set-up")) {
    return false;
  }
  record.troop = w.BattleWords.TroopId;
  auto party_hp = [&](bool most) {
    int32_t sum = 0;
    for (const PartyBattler& p : b.PartyBattlers) {
      if (!p.Absent) sum += std::max(0, most ? p.MaxHp : p.Hp);
    }
    return sum;
  };
  record.lowest_hp = party_hp(false);
  bool running = false;
  int result_pages_kept = 0;
  for (int guard = 0; guard < 200000 && Scene() == kBattleScene; ++guard) {
    record.lowest_hp = std::min(record.lowest_hp, party_hp(false));
    if (b.Control.BattleOverCounter > 0 && record.outcome.empty()) {
      record.end_hp = party_hp(false);
      record.max_hp = party_hp(true);
      bool enemies_out = true, party_out = true;
      for (const EnemyBattler& e : b.EnemyBattlers) enemies_out = enemies_out && !Alive(e);
      for (const PartyBattler& p : b.PartyBattlers) party_out = party_out && (p.Down || p.Stone || p.Absent);
      record.outcome = enemies_out ? "won" : party_out ? "lost" : "escaped";
    }
    if (w.MenuState.TargetWindowState == kResultPageLast) {
      // The press that turned to the last page is held on through the fade.
      Hold(plat::kKeyZ, true);
      if (!Frame()) return Fail("the program ended in a battle");
      continue;
    }
    if (w.MenuState.TargetWindowState > 0) {
      // The result pages: each press turns one. Asked for, the pages of a
      // battle won with a level-up are kept, each once it has been read.
      const int32_t* flags = w.BattleWords.BattleReportFlags;
      const bool level_up = std::any_of(flags + 1, flags + 6, [](int32_t f) { return f != 0; });
      if (!sights_[kResultPages].empty() && level_up && record.outcome == "won") {
        if (b.Control.ResultPageTimer < kReadingFrames) {
          if (!Frame()) return Fail("the program ended in a battle");
          continue;
        }
        const std::string stem = sights_[kResultPages];
        if (!KeepFrame(stem + "-" + std::to_string(++result_pages_kept) + ".png")) return false;
      }
      if (!Tap(plat::kKeyZ, 2)) return Fail("the program ended in a battle");
      continue;
    }
    if (w.Map.Scene.BattleRoundRunning == 1) {
      running = true;
      int32_t hp[kBattlerCount];
      for (int32_t i = 0; i < kBattlerCount; ++i) {
        hp[i] = i < kPartySlots ? b.PartyBattlers[i].Hp : b.EnemyBattlers[i - kPartySlots].Hp;
      }
      if (!Frame()) return Fail("the program ended in a battle");
      if (verbose_) PrintHitPoints(hp);
      continue;
    }
    if (running || record.rounds == 0) {
      running = false;
      if (b.Control.BattleOverCounter == 0) ++record.rounds;
      if (verbose_) {
        std::printf("[road]   round %d: enemies", record.rounds);
        for (const EnemyBattler& e : b.EnemyBattlers) {
          if (!e.EmptySlot) {
            std::printf(" %d/%d%s%s%s", e.Hp, e.MaxHp, e.Down ? " down" : "", e.PowDwn ? " weak" : "",
                        e.MgcPwDwn ? " hexed" : "");
          }
        }
        std::printf("; party");
        for (const PartyBattler& p : b.PartyBattlers) {
          if (!p.Absent) std::printf(" %d/%d mp %d", p.Hp, p.MaxHp, p.Mp);
        }
        std::printf("\n");
      }
    }
    const MenuState& m = w.MenuState;
    if (b.Control.BattleOverCounter == 0 && m.MainWindowState == kMenuCommand && m.MainOpenLevel == kOpenLevelFull) {
      if (!sights_[kBattleStart].empty() && w.Map.ScreenFade.FadeLevel != 0) {
        if (!Frame()) return Fail("the program ended in a battle");
        continue;  // the battle is still fading in
      }
      if (!KeepSight(kBattleStart)) return false;
      if (!ChooseFor(b.Control.CommandMember, plan, record.rounds)) return false;
      continue;
    }
    if (!Frame()) return Fail("the program ended in a battle");
  }
  if (Scene() == kBattleScene) return Fail("the battle does not end");
  if (result_pages_kept > 0) sights_[kResultPages].clear();
  if (Scene() == kFieldScene) {
    // Confirm still held while the field fades in: it opens nothing there.
    if (!WaitFor([&] { return w.Map.ScreenFade.FadeLevel == 0; }, 120, "the field after the battle")) return false;
    if (!Frames(3)) return Fail("the program ended after a battle");
    // (The boss's outcome is told without a press.)
    if (w.MenuState.TalkWindowState != 0 && record.troop != kBossTroop) {
      return Fail("the confirm held from the battle's last page opened a talk");
    }
  }
  ReleaseAll();
  record.frames = frames_ - start;
  if (record.outcome.empty()) record.outcome = "?";
  plan_.try_escape = false;  // one battle's try
  battles_.push_back(record);
  std::printf("[road] battle %zu: map %d troop %d, %d rounds, %lld frames, %s; levels", battles_.size(), record.map,
              record.troop, record.rounds, static_cast<long long>(record.frames), record.outcome.c_str());
  for (int32_t i = 0; i < kPartySlots; ++i) {
    if (Present(i)) std::printf(" %d", Member(i).Level);
  }
  std::printf(", hp");
  for (int32_t i = 0; i < kPartySlots; ++i) {
    if (Present(i)) std::printf(" %d/%d", Member(i).Hp, Member(i).MaxHp);
  }
  std::printf(", mp");
  for (int32_t i = 0; i < kPartySlots; ++i) {
    if (Present(i)) std::printf(" %d/%d", Member(i).Mp, Member(i).MaxMp);
  }
  std::printf("\n");
  std::fflush(stdout);
  return true;
}

}  // namespace road
