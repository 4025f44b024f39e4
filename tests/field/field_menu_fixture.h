// A Game for the field menu and shop tests: a party of five, item and magic
// records set per test, the menu sound and the three field sounds on a
// recording audio device, a temporary program folder, and frames run in the
// order of the field frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/Dice.h"
#include "field/CMenuIcDX.h"
#include "field/field_menu.h"
#include "field/shop.h"
#include "field/talk_window.h"
#include "platform/utf.h"
#include "tests/field/menu_fixture.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

namespace field_menu_testing {

constexpr int32_t kParty[kPartySlots] = {40, 41, 42, 44, 43};
constexpr int32_t kZ = kButtonConfirm, kX = kButtonCancel, kA = kButtonMenu, kS = kButtonPage;

inline uint32_t FixedSeed() { return 777; }

class FieldMenuFixture : public menu_testing::MenuFixture {
 protected:
  FieldMenuFixture() {
    ResetFieldMenuStatics();
    ResetShopStatics();
    ResetTalkWindowStatics();
    Dice::SetSeedSourceForTest(FixedSeed);
    sys().ProgramFolder = dir_.folder();
    FillExpTable(world().DataTables.ExpTable);
    PartyList& party = world().Map.Scene.PartyList;
    party.PartySize = kPartySlots;
    for (int32_t k = 0; k < kPartySlots; ++k) {
      party.MemberIds[k] = kParty[k];
      CharacterRecord& c = world().CharacterRecords[kParty[k]];
      c.Level = 1;
      c.VitalityGrowth = 100;  // MaxHp 400, MaxEn 25
      c.MagicGrowth = 40;      // MaxMp 10
      c.Magic = 40;
      c.Vitality = 100;
      c.MaxHp = 400;
      c.Hp = 400;
      c.MaxEn = 25;
      c.En = 25;
      c.MaxMp = 10;
      c.Mp = 10;
      std::fill(std::begin(c.LearnMagic), std::end(c.LearnMagic), 0);  // the tests set the learned lists
    }
    StartSound();
  }
  ~FieldMenuFixture() override {
    game_.xa2->Shutdown();
    Dice::SetSeedSourceForTest(nullptr);
  }

  // ---- records ----
  ItemRecord& Item(int32_t id) { return world().DataTables.ItemRecords[id]; }
  MagicRecord& Magic(int32_t id) { return world().DataTables.MagicRecords[id]; }
  CharacterRecord& Char(int32_t slot) { return world().CharacterRecords[kParty[slot]]; }
  Inventory& inv() { return world().DataTables.Inventory; }
  void SetInventory(const std::vector<std::pair<int32_t, int32_t>>& entries) {
    inv().EntryCount = static_cast<int32_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      inv().Entries[i].ItemId = entries[i].first;
      inv().Quantity[i] = entries[i].second;
    }
  }
  void Learn(int32_t slot, const std::vector<int32_t>& magic) {
    const int32_t id = kParty[slot];
    world().DataTables.LearnedCount[id] = static_cast<int32_t>(magic.size());
    for (size_t i = 0; i < magic.size(); ++i) world().DataTables.LearnedMagicLists[id].Entries[i].MagicId = magic[i];
  }
  void SetAbsent(int32_t slot, int32_t absent) { world().Map.Scene.PartyList.Absent[kParty[slot]] = absent; }
  void SetText(int32_t entry, const std::u16string& text) {
    auto& t = world().DataTables.SystemTextTable;
    for (size_t i = 0; i < text.size(); ++i) t.Text[entry][i] = text[i];
    t.Length[entry] = static_cast<int32_t>(text.size());
  }

  // ---- frames, in the order of the field frame ----
  // One frame of the field menu: its input, then the menu while it is on screen.
  int32_t MenuFrame(int32_t buttons, int32_t dirs = 0) {
    sys().ButtonBits = buttons;
    sys().DirectionBits = dirs;
    ClearQueue();
    CMenuIcDX().UpdateFieldMenuInput();
    int32_t result = 1;
    if (InCycle(menu().MainWindowState)) result = CMenuIcDX().UpdateFieldMenu();
    if (menu().MainWindowState == kWindowClosed) menu().MainWindowState = 0;
    return result;
  }
  void MenuFrames(int n, int32_t buttons, int32_t dirs = 0) {
    for (int i = 0; i < n; ++i) MenuFrame(buttons, dirs);
  }
  // A press held for a frame, then released until the windows settle.
  void Press(int32_t buttons, int32_t dirs = 0, int settle = 12) {
    MenuFrame(buttons, dirs);
    MenuFrames(settle, 0);
  }
  // Opens the main window and waits until it takes input.
  void OpenMenu() {
    MenuFrame(kA);
    MenuFrames(11, 0);
    ASSERT_EQ(menu().MainWindowState, kWindowActive);
  }
  // Moves the command cursor to a command from 0 and confirms it.
  void Choose(int32_t command) {
    for (int32_t i = 0; i < command; ++i) Press(0, kDirDown, 1);
    ASSERT_EQ(menu().CommandCursor, command);
    Press(kZ);
  }

  // One frame of the shop: its input, then the shop.
  void ShopFrame(int32_t buttons, int32_t dirs = 0) {
    sys().ButtonBits = buttons;
    sys().DirectionBits = dirs;
    ClearQueue();
    CMenuIcDX().UpdateShopInput();
    CMenuIcDX().UpdateShop();
  }
  void ShopFrames(int n, int32_t buttons, int32_t dirs = 0) {
    for (int i = 0; i < n; ++i) ShopFrame(buttons, dirs);
  }

  static bool InCycle(int32_t s) { return s >= 1 && s <= 16; }

  // ---- what was drawn ----
  // The units drawn as glyph cells at (x, y), one sprite each.
  bool GlyphDrawn(char16_t unit, int32_t x, int32_t y) const {
    CMenuIcDX::GlyphCell cell{unit, 0, 0, 0};
    CMenuIcDX::GetGlyphCell(cell);
    for (const auto& s : Sprites()) {
      if (s.x == x && s.y == y && s.slot == cell.Slot && s.sx == cell.X && s.sy == cell.Y) return true;
    }
    return false;
  }
  // The ASCII text drawn from (x, y) on, one character every 10 pixels.
  std::string AsciiAt(int32_t x, int32_t y) const {
    std::map<int32_t, char> chars;
    for (const auto& s : Sprites()) {
      if (s.slot != 6 || s.y != y || s.x < x || (s.x - x) % 10 != 0) continue;
      chars[(s.x - x) / 10] = static_cast<char>(s.sy / 32 * 16 + s.sx / 16);
    }
    std::string text;
    for (int32_t i = 0; chars.count(i); ++i) text.push_back(chars[i]);
    return text;
  }
  int CountSprites(int32_t slot) const {
    int n = 0;
    for (const auto& s : Sprites()) n += s.slot == slot;
    return n;
  }

  // ---- sound ----
  // Effects played (submitted and started) since the last call, in order.
  std::vector<int32_t> Played() {
    std::vector<int32_t> played = EffectsWith("submit");
    audio_.ClearCalls();
    return played;
  }
  // Effects paused since the sound was last cleared.
  std::vector<int32_t> Stopped() { return EffectsWith("stop"); }
  void ClearSound() { audio_.ClearCalls(); }

  testing_support::TempDir dir_;
  testing_support::BoxRecorder boxes_;
  sound_test::FakeAudio audio_;
  std::map<int32_t, uint32_t> voices_;  // effect number -> voice

 private:
  std::vector<int32_t> EffectsWith(const std::string& verb) {
    std::vector<int32_t> effects;
    for (const std::string& call : audio_.Calls()) {
      for (const auto& [effect, voice] : voices_) {
        if (call == verb + " " + std::to_string(voice)) effects.push_back(effect);
      }
    }
    return effects;
  }
  void StartSound() {
    sys().SoundMode = 2;
    sys().SeVolume = 5000;
    game_.xa2->SetSystem(game_.sys);
    ASSERT_EQ(game_.xa2->Init(), AudioStart::Ok);
    static const std::vector<uint8_t> ogg = sound_test::EncodeOgg(sound_test::Tone(441, 440));
    dir_.Write("se.ogg", ogg);
    for (int32_t effect : {0, 14, 15, 16}) {
      ASSERT_TRUE(game_.xa2->LoadOggSe(dir_.folder() + u"se.ogg", effect));
      voices_[effect] = static_cast<uint32_t>(audio_.VoiceCount());
    }
    audio_.ClearCalls();
  }
};

}  // namespace field_menu_testing
