// The field menu's steps that concern the game and the system: the option
// page applied to the settings, the save, the return to the title and the
// upkeep that keeps the party sorted, clamped and derived while the menu shows it.
#include <algorithm>

#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "field/field_menu_internal.h"
#include "field/save_slot_list.h"
#include "field/shop.h"
#include "platform/msgbox.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/progression.h"

namespace field_menu {
namespace {

// The latches of these steps, never saved.
struct SystemLatches {
  int32_t ReturnToTitlePending = 0;  // from the confirmed yes to the reset at full black
  OptionShown Shown{};               // the values the option page marks
};
SystemLatches g_system;

constexpr int32_t kExpCap = 999999999;
constexpr int32_t kWaitNoWait = 3;

// A character's learned list sorted by magic id; of two entries with the
// same id the earlier one is taken out.
void SortLearned(MapSceneEntity& w, int32_t character) {
  LearnedEntry* e = w.DataTables.LearnedMagicLists[character].Entries;
  const int32_t live = LearnedCount(w, character);
  int32_t count = live;
  for (int32_t i = 0; i < count; ++i) e[i].Spare = i;
  int32_t h = 1;
  while (h < count / 3) h = 3 * h + 1;
  for (; h > 0; h /= 3) {
    for (int32_t j = h; j < count; ++j) {
      for (int32_t k = j; k >= h; k -= h) {
        if (e[k - h].MagicId < e[k].MagicId) break;
        if (e[k - h].MagicId > e[k].MagicId) {
          std::swap(e[k - h], e[k]);
          continue;
        }
        for (int32_t r = k - h + 1; r < count; ++r) e[r - 1] = e[r];
        --count;
        --j;  // the entry that moved into place j comes next
        break;
      }
    }
  }
  if (count != live) w.DataTables.LearnedCount[character] = count;
}

}  // namespace

bool ReturnToTitlePending() { return g_system.ReturnToTitlePending != 0; }
const OptionShown& OptionShownValues() { return g_system.Shown; }
void ResetSystemStatics() { g_system = SystemLatches{}; }

bool SaveStep(MenuViews& v) {
  MenuState& m = v.w.MenuState;
  if (m.PageWindowState != kWindowActive || !ConfirmHeld(v.sys) || ConfirmLatched(v.sys)) return true;
  SetConfirmLatch(v.sys);
  v.xa2.PlaySe(kMenuSound);
  const int32_t slot = 2 * m.PageRow + m.ColumnCursor;
  if (slot < 0 || slot >= kSaveSlotCount) return true;
  if (CLoadFile(GameInstance).WriteSaveSlot(SaveSlotPath(v.sys, slot), slot)) return true;
  plat::ShowMessageBox(u"書き込みに失敗しました。", u"Error");
  return false;
}

void ApplyOptionsStep(MenuViews& v) {
  System& s = v.sys;
  const int32_t row = v.w.MenuState.PageRow;
  int32_t* values = s.OptionValuesPtr;
  const bool sideways = s.DirectionBits & (kDirLeft | kDirRight);
  OptionShown& shown = g_system.Shown;
  shown.Fullscreen = s.FullscreenSetting != 0;
  shown.Vsync = s.VsyncSetting != 0;
  if (s.WaitMode >= 0 && s.WaitMode <= kWaitNoWait) shown.Wait = s.WaitMode;
  shown.Skip = s.FrameSkip != 0;
  for (int32_t k = 0; k < 4; ++k) shown.Pad[k] = s.ButtonConfig[k];

  if ((row == 1 || values[1] != s.VsyncSetting) && (values[1] == 0 || values[1] == 1)) s.VsyncSetting = values[1];
  if (values[2] != s.WaitMode && values[2] >= 0 && values[2] <= kWaitNoWait && (values[2] != 0 || row == 2)) {
    s.WaitMode = values[2];
    if (values[2] == kWaitNoWait) s.VsyncSetting = 1;
  }
  if ((row == 3 || values[3] != s.FrameSkip) && (values[3] == 0 || values[3] == 1)) s.FrameSkip = values[3];
  if (row == kVolumeRowMusic) {
    if (sideways) s.BgmVolume = std::clamp(values[kVolumeRowMusic], 0, 20) * kVolumePerStep;
    v.xa2.ApplyBgmVolume();
  }
  if (row == kVolumeRowEffects) {
    v.xa2.RestartSe0();
    if (sideways) s.SeVolume = std::clamp(values[kVolumeRowEffects], 0, 20) * kVolumePerStep;
    v.xa2.ApplySeVolume();
  }
  if (row >= kFirstPadRow && row <= kLastPadRow) {
    const int32_t k = row - kFirstPadRow;
    if (sideways) s.ButtonConfig[k] = static_cast<uint8_t>(values[kFirstPadRow + k]);
    if (s.InputMode == 1) {
      v.xi.PollPads();
      const uint16_t held = v.xi.Pad(0).State.buttons;
      const uint16_t pad_buttons[4] = {plat::kPadA, plat::kPadB, plat::kPadX, plat::kPadY};
      for (int32_t b = 0; b < 4; ++b) {
        if (!(held & pad_buttons[b])) continue;
        s.ButtonConfig[k] = static_cast<uint8_t>(b);
        values[kFirstPadRow + k] = b;
        shown.Pad[k] = b;
      }
    }
  }
  if (row == kWindowStyleRow && sideways) v.w.BattleWords.WindowStyle = values[kWindowStyleRow];
}

bool ReturnToTitleStep(CMenuIcDX& menu, MenuViews& v) {
  MapSceneEntity& w = v.w;
  MenuState& m = w.MenuState;
  ScreenFadeState& fade = w.Map.ScreenFade;
  if (m.CommandCursor == kCommandReturnToTitle && m.MainOpenLevel == kOpenLevelFull &&
      m.PageOpenLevel < kOpenLevelFull) {
    if (m.PickWindowState == kWindowActive) w.BattleWords.ChoiceAnswer = m.PartyCursor;
    if (ConfirmHeld(v.sys) && m.PartyCursor == 1) {
      w.BattleWords.ChoiceAnswer = 1;
      g_system.ReturnToTitlePending = 1;
      fade.FadeOutSwitch = 1;
      fade.FadeInSwitch = 0;
    }
  }
  // The reset waits for full black; the menu takes no input meanwhile.
  if (fade.FadeLevel != 255 || !ReturnToTitlePending()) return false;
  ResetFieldMenuStatics();
  ResetShopStatics();
  menu.ReturnToTitle(0);
  return true;
}

void PartyUpkeep(MapSceneEntity& w) {
  SortInventory(w.DataTables.Inventory);
  for (int32_t c = 0; c < kCharacterCount; ++c) SortLearned(w, c);
  for (int32_t k = 0; k < kPartySlots; ++k) {
    CharacterRecord* c = Member(w, k);
    if (!c || c->Hp < 1) continue;
    c->Hp = std::min(c->Hp, c->MaxHp);
    c->Down = c->Hp == 0 ? 1 : 0;
    c->Mp = std::min(c->Mp, c->MaxMp);
    c->En = std::min(c->En, c->MaxEn);
  }
  for (int32_t k = 0; k < kPartySlots; ++k) {
    const int32_t id = PartyMemberAt(w, k);
    if (id < 0) continue;
    // The distance to the next level stays as last stored: the menu never recomputes it.
    ApplyLevelFromExp(w, id);
    LearnMagicPass(w, id);
  }
  for (int32_t k = 0; k < kPartySlots; ++k) UpdateLevelStats(w, PartyMemberAt(w, k));
  for (int32_t i = 0; i < kItemCount; ++i) {
    int32_t& q = w.DataTables.Inventory.Quantity[i];
    if (q >= kMaxQuantity) q = kMaxQuantity;
  }
  for (CharacterRecord& c : w.CharacterRecords) {
    if (c.Exp >= kExpCap + 1) c.Exp = kExpCap;
    if (c.ExpToNext < 0) c.ExpToNext = 0;
  }
}

}  // namespace field_menu
