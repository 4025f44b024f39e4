// The field menu's windows and cursors driven by presses, the list scrolls,
// the option page and its application, the save page, the return to the
// title and what the screens draw.
#include <climits>

#include "engine/COggVStm.h"
#include "platform/input.h"
#include "world/BattleSceneEntity.h"
#include "tests/field/field_menu_fixture.h"

namespace {

using namespace field_menu_testing;

// Drives the field menu frame by frame with scripted buttons and directions, then checks the menu
// state, the settings, the save files, the sounds and the sprites that result. Each test either
// walks in through OpenMenu and Choose, so that the opening frames run as in play, or jumps
// straight to a page through AtPage. The menu state, system settings and world records are shared
// by all steps of a test, so loops over cases reset what the previous case changed. A button or
// direction usually has to be let go for a frame before it counts as a new press.
class FieldMenuTest : public FieldMenuFixture {
 protected:
  // The main window and a command page fully open, as a test of a page wants them.
  void AtPage(int32_t command) {
    // Writes the states directly, so no opening frames run and no press is left held. The cursors
    // other than CommandCursor keep their values, which is why callers set their rows afterwards.
    MenuState& m = menu();
    m.MainWindowState = kWindowActive;
    m.MainOpenLevel = 8;
    m.CommandCursor = command;
    m.PageWindowState = kWindowActive;
    m.PageOpenLevel = 8;
    // These three commands put the member pick between the main window and the page, so a page of
    // theirs stands over an open pick window. The other pages open straight from the main window.
    if (command == kCommandSkills || command == kCommandEquipment || command == kCommandOrder) {
      m.PickWindowState = kWindowActive;
      m.PickOpenLevel = 8;
    }
  }
};

TEST_F(FieldMenuTest, TheMenuButtonOpensTheMenuAndOnlyItsReleaseLetsItAct) {
  MenuFrames(20, kA);
  EXPECT_EQ(menu().MainWindowState, kWindowOpen);  // held: never active
  EXPECT_EQ(menu().MainOpenLevel, 8);
  EXPECT_EQ(menu().TalkWindowState, kWindowBlocked);
  EXPECT_EQ(menu().ShopWindowState, kWindowBlocked);
  EXPECT_EQ(Played(), std::vector<int32_t>{0});
  // Confirm is added while the menu button is still down. The main window is open but not active,
  // so the confirm must not reach the command under the cursor.
  MenuFrames(20, kA | kZ);
  EXPECT_EQ(menu().PageWindowState, 0);
  MenuFrame(0);
  EXPECT_EQ(menu().MainWindowState, kWindowActive);
  // Cancel closes it without a sound and gives the talk and the shop back.
  MenuFrame(kX);
  // Together with the frame before, this makes eight closing frames, one for each open level, and
  // the window still counts as closing. The ninth frame takes it away.
  MenuFrames(7, kX);
  EXPECT_EQ(menu().MainWindowState, kWindowClosing);
  MenuFrame(kX);
  EXPECT_EQ(menu().MainWindowState, 0);  // 16, which the field frame turns into 0
  EXPECT_EQ(menu().TalkWindowState, 0);
  EXPECT_EQ(menu().ShopWindowState, 0);
  EXPECT_TRUE(Played().empty());
}

// The skill page lies over the member pick, which lies over the main window, so three cancels are
// needed to leave the menu. The table holds the states expected after each of them.
TEST_F(FieldMenuTest, EachCancelClosesOneWindowInnermostFirst) {
  OpenMenu();
  Choose(kCommandSkills);  // the member pick
  ASSERT_EQ(menu().PickWindowState, kWindowActive);
  Press(kZ);  // the skill page
  ASSERT_EQ(menu().PageWindowState, kWindowActive);
  struct Step {
    int32_t pick, page, main;
  } const after[] = {{kWindowActive, 0, kWindowActive}, {0, 0, kWindowActive}, {0, 0, 0}};
  for (const Step& s : after) {
    MenuFrames(30, kX);  // a long press closes one window only
    // Without this release the next round's cancel would be the same long press going on, and no
    // further window would close.
    MenuFrames(2, 0);
    EXPECT_EQ(menu().PickWindowState, s.pick);
    EXPECT_EQ(menu().PageWindowState, s.page);
    EXPECT_EQ(menu().MainWindowState, s.main);
  }
}

TEST_F(FieldMenuTest, PagesOpenOnlyForMembersWhoCanUseThem) {
  struct Case {
    const char* what;
    int32_t command;
    void (*set)(CharacterRecord&);
    bool opens;
  } const cases[] = {
      {"skills, fit", kCommandSkills, [](CharacterRecord&) {}, true},
      {"skills, down", kCommandSkills, [](CharacterRecord& c) { c.Hp = 0; }, false},
      {"skills, stoned", kCommandSkills, [](CharacterRecord& c) { c.Stone = 1; }, false},
      {"skills, silenced", kCommandSkills, [](CharacterRecord& c) { c.Silence = 1; }, false},
      {"equipment, silenced", kCommandEquipment, [](CharacterRecord& c) { c.Silence = 1; }, true},
      {"equipment, stoned", kCommandEquipment, [](CharacterRecord& c) { c.Stone = 1; }, false},
  };
  // The setters change the shared character record, so a copy of the healthy member is kept and
  // put back before each case. Otherwise the member brought down by the second case would still be
  // down in the fourth.
  const CharacterRecord fit = Char(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    menu() = MenuState{};
    Char(0) = fit;
    k.set(Char(0));
    OpenMenu();
    Choose(k.command);
    // Opening the menu and choosing the command make sounds of their own. They are dropped here so
    // that the check below hears the confirm on the member alone: one sound 0 when the page opens,
    // none when it is refused.
    ClearSound();
    Press(kZ);
    EXPECT_EQ(menu().PageWindowState, k.opens ? kWindowActive : 0);
    EXPECT_EQ(Played(), k.opens ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    EXPECT_EQ(menu().PickWindowState, kWindowActive);  // a refused page leaves the pick open
  }
}

// With slots 1 and 3 absent, the skill and row cursors go 0, 2, 4 and back to 0, and upwards 0, 4,
// 2, 0. The order command has to reach all five slots, absent ones included.
TEST_F(FieldMenuTest, PartyCursorsSkipAbsentMembersExceptForTheOrder) {
  SetAbsent(1, 1);
  SetAbsent(3, 1);
  struct Case {
    int32_t command;
    std::vector<int32_t> down, up;  // slots visited from the first
  } const cases[] = {
      {kCommandSkills, {2, 4, 0}, {4, 2, 0}},
      {kCommandRow, {2, 4, 0}, {4, 2, 0}},
      {kCommandOrder, {1, 2, 3, 4, 0}, {4, 3, 2, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    // Clearing the menu state also puts the party cursor back to 0, the slot from which both lists
    // of visited slots are counted.
    menu() = MenuState{};
    OpenMenu();
    Choose(k.command);
    ASSERT_EQ(menu().PartyCursor, 0);
    for (int32_t slot : k.down) {
      Press(0, kDirDown, 1);
      EXPECT_EQ(menu().PartyCursor, slot);
    }
    for (int32_t slot : k.up) {
      Press(0, kDirUp, 1);
      EXPECT_EQ(menu().PartyCursor, slot);
    }
  }
}

// When nobody is present the search for the next member has no slot to land on. It must still end,
// leave the cursor at 0 and let the pick window open.
TEST_F(FieldMenuTest, APartyWithNoPresentMemberLeavesTheCursorsWhereTheyAre) {
  for (int32_t k = 0; k < kPartySlots; ++k) SetAbsent(k, 1);
  OpenMenu();
  Choose(kCommandSkills);
  EXPECT_EQ(menu().PickWindowState, kWindowActive);
  EXPECT_EQ(menu().PartyCursor, 0);
  Press(0, kDirDown, 1);
  EXPECT_EQ(menu().PartyCursor, 0);
}

// Slots 0 and 1 are absent, so slot 2 is the first that can be chosen. The second opening must
// search again after the clear; a cursor simply left at 0 would point at an absent member.
TEST_F(FieldMenuTest, TheFirstPresentMemberIsChosenAfterEveryClearOfTheMenuState) {
  SetAbsent(0, 1);
  SetAbsent(1, 1);
  OpenMenu();
  Choose(kCommandSkills);
  ASSERT_EQ(menu().PartyCursor, 2);
  // A scene change clears the menu state under the open pick window.
  world().ClearMenuState();
  OpenMenu();
  Choose(kCommandSkills);
  EXPECT_EQ(menu().PartyCursor, 2);
}

// The title question shares PartyCursor with the member picks: 0 is no and 1 is yes. A value left
// by another use would put the cursor on yes, so opening the window must set it to 0 each time.
TEST_F(FieldMenuTest, TheReturnToTitleWindowAlwaysOpensOnNo) {
  OpenMenu();
  Choose(kCommandReturnToTitle);
  Press(0, kDirDown, 1);
  ASSERT_EQ(menu().PartyCursor, 1);
  Press(kX);
  menu().PartyCursor = 1;  // whatever was left there
  // The command cursor still stands on the return to title, so this confirm opens the question
  // again with the stale 1 in place.
  Press(kZ);
  EXPECT_EQ(menu().PickWindowState, kWindowActive);
  EXPECT_EQ(menu().PartyCursor, 0);
  EXPECT_EQ(world().BattleWords.ChoiceAnswer, 0);
  Press(kZ);  // no: the window closes and nothing else happens
  EXPECT_EQ(menu().PickWindowState, 0);
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 0);
}

TEST_F(FieldMenuTest, ListsScrollByRowsWrapAtTheEndsAndPage) {
  // Lists have three columns, and the skill page shows rows 0 to 28. 120 skills make 40 rows, so
  // the last full view starts at row 11, which is entry 33, the end expected in the skill cases.
  std::vector<int32_t> learned;
  for (int32_t i = 1; i <= 120; ++i) learned.push_back(i);
  Learn(0, learned);
  // The top is an entry index and moves by 3 for one row, while the row counts lines inside the
  // view. Candidates show rows 0 to 18 and end at 246, but a page right moves by 66 and stops at
  // 237: 171 gives 237, and 240 falls back to 237.
  struct Case {
    const char* what;
    int32_t command;
    int32_t top, row;
    int32_t dirs, buttons;
    int32_t top_after, row_after;
  } const cases[] = {
      {"items: down at the last row scrolls", kCommandItems, 213, 28, kDirDown, 0, 216, 28},
      {"items: down at the end wraps to the top", kCommandItems, 216, 28, kDirDown, 0, 0, 0},
      {"items: up at the very top jumps to the end", kCommandItems, 0, 0, kDirUp, 0, 216, 28},
      {"items: up at the first row scrolls", kCommandItems, 6, 0, kDirUp, 0, 3, 0},
      {"items: a page right stops at the end", kCommandItems, 200, 3, kDirRight, kS, 216, 3},
      {"items: a page left stops at 0", kCommandItems, 50, 3, kDirLeft, kS, 0, 3},
      {"skills: down at the last row scrolls", kCommandSkills, 30, 28, kDirDown, 0, 33, 28},
      {"skills: down at the end wraps", kCommandSkills, 33, 28, kDirDown, 0, 0, 0},
      {"skills: up at the top jumps to the end", kCommandSkills, 0, 0, kDirUp, 0, 33, 28},
      {"candidates: down at the last row scrolls", kCommandEquipment, 243, 18, kDirDown, 0, 246, 18},
      {"candidates: down at the end wraps", kCommandEquipment, 246, 18, kDirDown, 0, 0, 0},
      {"candidates: up at the top jumps to the end", kCommandEquipment, 0, 0, kDirUp, 0, 246, 18},
      {"candidates: a page right from 171", kCommandEquipment, 171, 5, kDirRight, kS, 237, 5},
      {"candidates: a page right from 240 goes back a row", kCommandEquipment, 240, 5, kDirRight, kS, 237, 5},
      {"candidates: a page left", kCommandEquipment, 100, 5, kDirLeft, kS, 34, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    menu() = MenuState{};
    AtPage(k.command);
    // The skill list keeps a top for each character, while items and equipment candidates share
    // one. Both live in the scene and not in the menu state, so the reset above does not touch
    // them and each case sets its own.
    int32_t& top = k.command == kCommandSkills ? world().Map.Scene.SkillListTop[kParty[0]] : world().Map.Scene.ItemListTop;
    int32_t& row = k.command == kCommandEquipment ? menu().ListRow : menu().PageRow;
    // The candidate list belongs to a further window that AtPage does not open, and its row is
    // kept in ListRow.
    if (k.command == kCommandEquipment) {
      menu().TargetWindowState = kWindowActive;
      menu().TargetOpenLevel = 8;
    }
    top = k.top;
    row = k.row;
    // This frame lets go of the direction held at the end of the previous case, so that the next
    // frame brings exactly one fresh step.
    MenuFrame(k.buttons);
    MenuFrame(k.buttons, k.dirs);
    EXPECT_EQ(top, k.top_after);
    EXPECT_EQ(row, k.row_after);
  }
}

TEST_F(FieldMenuTest, OptionRowsEditTheirValuesWithinTheirRanges) {
  // Rows 4 and 5 stop at 0 and 20; the others wrap. Down takes 1 away and turns a negative result
  // into the last choice; up adds 1 and takes the remainder by the row's count, so 200 on a row of
  // ten gives 201 % 10 = 1. The sum must not overflow 32 bits: INT32_MAX up gives 2147483648 % 10
  // = 8, and INT32_MIN down gives 9.
  struct Case {
    int32_t row, value, dirs, after;
  } const cases[] = {
      {0, 1, kDirRight, 0},  {2, 0, kDirLeft, 3},   {2, 3, kDirRight, 0}, {4, 20, kDirRight, 20},
      {5, 0, kDirLeft, 0},   {5, 7, kDirRight, 8},  {6, 9, kDirRight, 0}, {9, 0, kDirLeft, 9},
      {10, 9, kDirRight, 0},
      // Values a hand-edited settings file put outside the row: the same
      // arithmetic, down with a wrap below 0, up modulo the row's count.
      {7, 200, kDirLeft, 199}, {7, 200, kDirRight, 1}, {8, 10, kDirLeft, 9}, {8, 10, kDirRight, 1},
      {6, 255, kDirRight, 6},  {2, 7, kDirLeft, 6},    {2, 7, kDirRight, 0}, {0, -3, kDirLeft, 1},
      {0, -3, kDirRight, 0},   {6, -3, kDirRight, -2},  {6, -3, kDirLeft, 9}, {9, INT32_MAX, kDirRight, 8},
      {9, INT32_MIN, kDirLeft, 9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    menu() = MenuState{};
    AtPage(kCommandOptions);
    menu().PageRow = k.row;
    sys().OptionValues[k.row] = k.value;
    MenuFrame(0);
    MenuFrame(0, k.dirs);
    EXPECT_EQ(sys().OptionValues[k.row], k.after);
  }
}

// One volume step is worth 500, so 11 gives 5500 and 3 gives 1500. The music volume starts at 0
// against an option value of 10 to show that merely standing on the row applies nothing.
TEST_F(FieldMenuTest, TheOptionPageAppliesVolumesOnlyWhileTheValueIsChanged) {
  AtPage(kCommandOptions);
  menu().PageRow = 4;
  sys().OptionValues[4] = 10;
  sys().BgmVolume = 0;
  MenuFrames(3, 0);
  EXPECT_EQ(sys().BgmVolume, 0);  // not held: the volume stays
  MenuFrame(0, kDirRight);
  EXPECT_EQ(sys().OptionValues[4], 11);
  EXPECT_EQ(sys().BgmVolume, 5500);
  // On the effect row the menu sound replays as a preview, at the new volume.
  menu().PageRow = 5;
  sys().OptionValues[5] = 4;
  MenuFrame(0);
  // Drops the calls recorded so far, so the voice's list below holds the preview alone: stop,
  // start, then the new volume.
  ClearSound();
  MenuFrame(0, kDirLeft);
  EXPECT_EQ(sys().SeVolume, 1500);
  EXPECT_EQ(audio_.CallsOf(voices_[0]), (std::vector<std::string>{"stop", "start", "volume"}));
  EXPECT_TRUE(Played().empty());  // a pause and a resume, not a new play
  // The window style follows its row.
  menu().PageRow = 10;
  sys().OptionValues[10] = 4;
  MenuFrame(0);
  MenuFrame(0, kDirRight);
  EXPECT_EQ(world().BattleWords.WindowStyle, 5);
}

TEST_F(FieldMenuTest, PacingOptionsFollowTheirRows) {
  AtPage(kCommandOptions);
  sys().VsyncSetting = 0;
  sys().WaitMode = 1;
  sys().OptionValues[1] = 1;
  sys().OptionValues[2] = 0;  // 0 is taken only on its own row
  sys().OptionValues[3] = 1;
  menu().PageRow = 0;
  sys().OptionValues[0] = 1;  // the fullscreen row is edited, not applied
  MenuFrame(0);
  // Looks for a window skin sprite at an exact position, which is how the mark of the chosen
  // setting is found. The second choice of the row lies 188 pixels to the right of the first.
  auto box_at = [&](int32_t x, int32_t y) {
    for (const auto& s : Sprites()) {
      if (s.slot == kWindowSkinSlot && s.x == x && s.y == y) return true;
    }
    return false;
  };
  EXPECT_TRUE(box_at(394, 78));  // the mark follows the setting, windowed
  EXPECT_FALSE(box_at(394 + 188, 78));
  EXPECT_EQ(sys().FullscreenSetting, 0);
  EXPECT_EQ(sys().VsyncSetting, 1);
  EXPECT_EQ(sys().WaitMode, 1);
  EXPECT_EQ(sys().FrameSkip, 1);
  menu().PageRow = 2;
  MenuFrame(0);
  EXPECT_EQ(sys().WaitMode, 0);
  // The vertical sync row says 0 here, yet the setting must end at 1: wait mode 3 overrules that
  // row.
  sys().OptionValues[2] = 3;  // no wait also asks for vertical sync
  sys().OptionValues[1] = 0;
  sys().VsyncSetting = 0;
  MenuFrame(0);
  EXPECT_EQ(sys().WaitMode, 3);
  EXPECT_EQ(sys().VsyncSetting, 1);
}

// On a pad row the button number is taken from the pad itself and written both to the
// configuration and to the row's value, so Y stores 3 and B stores 1.
TEST_F(FieldMenuTest, APadButtonPressedOnAPadRowIsAssignedAtOnce) {
  plat::ScriptInputForTest(true);
  AtPage(kCommandOptions);
  sys().InputMode = 1;
  menu().PageRow = 7;  // cancel
  plat::SetScriptedPad(0, true, plat::kPadY);
  MenuFrame(0);
  EXPECT_EQ(sys().ButtonConfig[1], 3);
  EXPECT_EQ(sys().OptionValues[7], 3);
  // Cancel is a pad assignment on these rows, not a way out of the page.
  plat::SetScriptedPad(0, true, plat::kPadB);
  MenuFrames(5, kX);
  EXPECT_EQ(sys().ButtonConfig[1], 1);
  EXPECT_EQ(menu().PageWindowState, kWindowActive);
  plat::SetScriptedPad(0, true, 0);
  // The pad was emptied first, since a button still down would be assigned to the next pad row the
  // cursor crosses. Row 5 is no pad row, so cancel closes the page again there.
  Press(0, kDirUp, 1);
  Press(0, kDirUp, 1);  // row 5
  Press(kX);
  EXPECT_EQ(menu().PageWindowState, 0);
  // Scripted input is a switch outside the fixture's own state and has to be turned off again. The
  // checks above are EXPECTs, which do not return early, so this line is reached even when one
  // fails.
  plat::ScriptInputForTest(false);
}

// Slots lie in two columns: row 3 and column 1 give index 3 * 2 + 1 = 7 for the slot image, and
// the file name counts from 1, hence save0008.dat.
TEST_F(FieldMenuTest, SavingWritesTheChosenSlotOncePerPress) {
  AtPage(kCommandSave);
  menu().PageRow = 3;
  menu().ColumnCursor = 1;
  world().Map.Scene.Gold = 4321;
  EXPECT_EQ(MenuFrame(kZ), 1);
  ASSERT_TRUE(dir_.Exists("save0008.dat"));
  EXPECT_EQ(dir_.Read("save0008.dat").size(), 65536u);
  EXPECT_EQ(world().SaveSlotImages[7].Gold, 4321);
  // With the file removed, a second write by the confirm still held would show up as a new file.
  std::filesystem::remove(dir_.path() / "save0008.dat");
  MenuFrames(3, kZ);
  EXPECT_FALSE(dir_.Exists("save0008.dat"));
  EXPECT_EQ(menu().PageWindowState, kWindowActive);  // the page stays open
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(FieldMenuTest, AFailedSaveShowsItsBoxesAndEndsTheFrame) {
  AtPage(kCommandSave);
  // The folder does not exist, so the save file cannot be created. The frame then returns 0, where
  // a successful save returns 1.
  sys().ProgramFolder = dir_.folder() + u"missing/";
  EXPECT_EQ(MenuFrame(kZ), 0);
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[1].text, u"書き込みに失敗しました。");
  EXPECT_EQ(boxes_.boxes[1].caption, u"Error");
  EXPECT_EQ(menu().PageWindowState, kWindowActive);
}

TEST_F(FieldMenuTest, ReturningToTheTitleWaitsForBlackAndIgnoresInputMeanwhile) {
  world().Map.Scene.SceneId = 4;
  world().Map.Scene.MapNumber = 901;
  StartMusicTrack(sys(), 6, false);
  OpenMenu();
  Choose(kCommandReturnToTitle);
  Press(0, kDirDown, 1);
  MenuFrame(kZ);
  EXPECT_EQ(world().BattleWords.ChoiceAnswer, 1);
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 1);
  int frames = 0;
  while (world().Map.Scene.SceneId == 4 && frames < 100) {
    ASSERT_EQ(menu().MainWindowState, kWindowActive) << "frame " << frames;
    // Cancel and the menu button alternate so that each frame brings a fresh press, not one long
    // hold that would be ignored anyway.
    MenuFrame(frames % 2 ? kX : kA, kDirDown);  // cancel, menu and cursors do nothing now
    // Leaves before the fade moves on, so the level is still 255 and the fade-in just switched on
    // when they are checked below.
    if (world().Map.Scene.SceneId != 4) break;
    game_.UpdateScreenFade();
    game_.UpdateScreenFade();
    ++frames;
  }
  // Two fade updates of 5 each make 10 a frame: 25 frames reach 250, the 26th reaches 255, and the
  // following menu frame changes the scene without being counted.
  EXPECT_EQ(frames, 26);  // 255 in steps of 10
  EXPECT_EQ(world().Map.Scene.SceneId, 1);
  EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 255);
  EXPECT_EQ(world().Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 0);
  EXPECT_EQ(world().Map.Scene.MapNumber, 0);
  EXPECT_EQ(sys().MusicTrack.load(), 0);
  EXPECT_EQ(menu().MainWindowState, 0);
  EXPECT_EQ(menu().CommandCursor, 0);
  // The next game's menu starts afresh.
  world().Map.Scene.SceneId = 4;
  // The member ids are set again by hand before the menu is opened in the new game.
  for (int32_t k = 0; k < kPartySlots; ++k) world().Map.Scene.PartyList.MemberIds[k] = kParty[k];
  OpenMenu();
  EXPECT_EQ(menu().MainWindowState, kWindowActive);
}

// ---- drawing ----

TEST_F(FieldMenuTest, WhileTheMainWindowOpensOnlyWindowsAndCursorsAreDrawn) {
  // One press followed by three frames leaves the window short of level 8, and the five frames
  // further down complete it. Text, drawn from slot 6, may appear only then.
  MenuFrame(kA);
  MenuFrames(3, 0);
  ASSERT_LT(menu().MainOpenLevel, 8);
  for (const auto& s : Sprites()) EXPECT_EQ(s.slot, kWindowSkinSlot);
  EXPECT_EQ(Sprites().size(), 27u);  // two windows and the command cursor
  MenuFrames(5, 0);
  ASSERT_EQ(menu().MainOpenLevel, 8);
  EXPECT_GT(CountSprites(6), 0);
}

TEST_F(FieldMenuTest, ThePartyWindowShowsNamesRowsAndLines) {
  auto& names = world().DataTables.CharacterNames;
  for (int32_t k = 0; k < kPartySlots; ++k) {
    // Names are stored by character id, not by party slot. Slot k gets the single letter A + k, so
    // a glyph's letter tells which member was drawn, and members lie 96 pixels apart.
    names.Text[kParty[k]][0] = static_cast<char16_t>(u'A' + k);
    names.Length[kParty[k]] = 1;
  }
  names.Length[kParty[2]] = -1;  // a damaged length draws nothing
  SetAbsent(3, 1);
  Char(1).BackRow = 1;
  Char(0).Hp = 123;
  // Printed in full this number takes 11 characters, three more than the gold field holds.
  world().Map.Scene.Gold = INT32_MIN;
  OpenMenu();
  MenuFrame(0);
  EXPECT_TRUE(GlyphDrawn(u'A', 34, 216));
  EXPECT_TRUE(GlyphDrawn(u'B', 54, 216 + 96));  // the back row, 20 pixels further right
  EXPECT_FALSE(GlyphDrawn(u'D', 34, 216 + 288));
  EXPECT_EQ(AsciiAt(34, 236), "HP   123/  400");
  EXPECT_EQ(AsciiAt(34, 276), "MP    10/   10");
  EXPECT_EQ(AsciiAt(34, 236 + 288), "              ");  // absent: blank lines
  // The status text has three rows for each character, found by character id and not by slot; this
  // is the third row of the first member.
  EXPECT_EQ(world().StatusTextRows[3 * kParty[0] + 2][0], u'E');
  EXPECT_EQ(AsciiAt(62, 692).size(), 8u);  // "%8d" of -2147483648 is cut to its field
}

TEST_F(FieldMenuTest, TheItemListShowsQuantitiesExceptForKeyItemsAndEmptyEntries) {
  Item(5).Kind = 2;
  Item(300).Kind = 1;
  Item(7).Kind = 2;
  // The three entries fill the first line, one in each column 288 pixels apart: a carried item, a
  // key item and an entry with quantity 0. Only the first shows a number.
  SetInventory({{5, 12}, {300, 1}, {7, 0}});
  AtPage(kCommandItems);
  MenuFrame(0);
  EXPECT_EQ(AsciiAt(554, 83), "12");
  EXPECT_EQ(AsciiAt(554 + 288, 83), "  ");
  EXPECT_EQ(AsciiAt(554 + 576, 83), "  ");
  int hidden = 0;
  for (const auto& s : Sprites()) hidden += s.slot == 120 && s.colour == kTextHidden;
  EXPECT_EQ(hidden, 1);  // the icon of the empty entry
}

TEST_F(FieldMenuTest, SkillCostsShowGreyWhenTheMemberCannotPay) {
  Magic(3).Kind = 1;
  Magic(3).MpCost = 0;
  Magic(8).Kind = 1;
  Magic(8).MpCost = 20;  // more than the member has
  Magic(9).Kind = 1;
  Magic(9).MpCost = 2;
  // Text and icon follow different rules: the text turns grey when either MP or EN falls short,
  // the icon only when MP does. This skill therefore has grey text beside a white icon, while
  // skill 8 is grey in both.
  Magic(9).EnCost = 99;  // payable in MP, not in EN
  Learn(0, {3, 8, 9});
  AtPage(kCommandSkills);
  MenuFrame(0);
  EXPECT_EQ(AsciiAt(554, 83), "  ");
  EXPECT_EQ(AsciiAt(554 + 288, 83), "20");
  EXPECT_EQ(AsciiAt(554 + 576, 83), " 2");
  for (const auto& s : Sprites()) {
    if (s.slot != 6 || s.y != 83) continue;
    EXPECT_EQ(s.colour, s.x < 554 + 288 ? kTextWhite : kTextGrey) << s.x;
  }
  for (const auto& s : Sprites()) {
    if (s.slot != 120 || s.y != 88) continue;  // the icons go grey by MP only
    EXPECT_EQ(s.colour, s.x == 318 + 288 ? kTextGrey : kTextWhite) << s.x;
  }
}

TEST_F(FieldMenuTest, VolumeBarsFillOneCellPer500) {
  SetText(68, u"#");
  SetText(69, u"-");
  AtPage(kCommandOptions);
  // The bars are drawn from the volumes themselves. 10000 / 500 fills all 20 cells; 4999 / 500
  // fills 9, since a begun cell does not count, and the tenth shows the empty mark.
  sys().BgmVolume = 10000;
  sys().SeVolume = 4999;
  MenuFrame(0);
  int music = 0, effects = 0;
  for (int32_t i = 0; i < 20; ++i) {
    music += GlyphDrawn(u'#', 398 + 20 * i, 284);
    effects += GlyphDrawn(u'#', 398 + 20 * i, 336);
  }
  EXPECT_EQ(music, 20);
  EXPECT_EQ(effects, 9);
  EXPECT_TRUE(GlyphDrawn(u'-', 398 + 20 * 9, 336));
}

TEST_F(FieldMenuTest, TheEquipmentPageShowsStatisticsOfTheEquipmentWorn) {
  Item(21).Amount = 30;
  Item(31).Amount = 7;
  CharacterRecord& c = Char(0);
  c.PowerGrowth = 12;  // Power 12 and Vitality 100 at level 1
  c.Equipment[0] = 21;
  c.Equipment[1] = 31;
  // An id past the item table must be skipped when the equipment is added up, not used as an
  // index.
  c.Equipment[2] = 9999;  // outside the table: counts as nothing
  c.ExpToNext = 7;
  c.HitRate = 95;
  AtPage(kCommandEquipment);
  MenuFrame(0);
  // Nothing here sets attack or defence, so opening the page must work them out: 12 power + 30
  // from item 21 = 42, and 100 vitality + 7 from item 31 = 107.
  EXPECT_EQ(c.Attack, 42);
  EXPECT_EQ(c.Defence, 107);
  EXPECT_EQ(AsciiAt(362, 44), "Level          1");
  EXPECT_EQ(AsciiAt(362, 84), "ExpNext        7");
  EXPECT_EQ(AsciiAt(706, 6 + 20 * 4), "      42");
  EXPECT_EQ(AsciiAt(706, 6 + 20 * 6), "     95%");
}

}  // namespace
