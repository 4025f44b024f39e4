// The battle display: the bottom windows and what they show, the list
// contents and the entry written back under the cursor, the housekeeping of
// the inventory and the learned lists, the result pages and their prompt.
#include <gtest/gtest.h>

#include <map>

#include "battle/battle_menu_rules.h"
#include "battle/number_text.h"
#include "engine/CFontDX.h"
#include "tests/battle/battle_view_fixture.h"

namespace {

using battle_testing::BattleViewFixture;
using battle_testing::Quad;
using battle_testing::SetName;

constexpr int32_t kY = 584;  // the first text line of the bottom windows
// Text is recognised by this texture slot and the position of its quads, so GlyphTextAt and the
// colour searches below depend on it.
constexpr int32_t kGlyphSlot = 424;

// Tests set menu and battle words directly, draw one frame and read the text back from the queued
// quads. Reads therefore have to follow DrawFrame, because a change of state shows up only in the
// next frame.
class BattleDisplayTest : public BattleViewFixture {
 protected:
  BattleDisplayTest() {
    auto& t = world().DataTables;
    // Monster kind 1 is named "A" and kind 6 "F", so a letter on screen tells which kind was
    // drawn.
    for (int32_t j = 0; j < kEnemySlots; ++j) SetName(t.MonsterNames, 1 + j, std::u16string(1, u'A' + j));
    // The second letter is the character id modulo 26: id 40 gives 14 and the name "Co". Ids 26
    // apart share a name, which does not matter within one party.
    for (int32_t c = 0; c < kCharacterCount; ++c) SetName(t.CharacterNames, c, u"C" + std::u16string(1, u'a' + c % 26));
    // Short texts that differ from one another let a test tell from the glyphs which system text
    // entry was drawn.
    const std::map<int32_t, std::u16string> texts = {{12, u"v"},   {28, u"NOB"}, {29, u"ATK"}, {34, u"RUN"},
                                                     {35, u"EXP"}, {36, u"PTS"}, {37, u"G"},   {39, u"LRN"},
                                                     {40, u"ESC"}, {41, u"LVL"}, {42, u"DRP"}, {43, u"DEF"}};
    for (const auto& [entry, text] : texts) SetName(t.SystemTextTable, entry, text);
  }

  void DrawFrame() {
    // Without this the quads of an earlier frame would stay in the queue, and checks that a text
    // has disappeared would fail.
    ClearQueue();
    CMenuIcDXBtl().Draw();
  }

  // The glyph text (Basic Latin only) drawn from x at line y, 20 pixels a unit.
  std::u16string GlyphTextAt(int32_t x, int32_t y) {
    // Keyed by position in the text, so the order in which the quads were queued does not matter.
    std::map<int32_t, char16_t> units;
    for (const Quad& q : QueuedQuads()) {
      // The modulo test drops neighbouring columns that are off this 20-pixel grid: list columns
      // lie 272 apart, which leaves a remainder of 12.
      if (q.slot != kGlyphSlot || q.y != y || q.h != 25 || q.x < x || (q.x - x) % 20 != 0) continue;
      // Turns the sheet cell back into a character: 20 cells of 25 by 25 pixels to a row, starting
      // at U+0020. A quad with sx 325 and sy 25 is column 13 of row 1, 0x20 + 20 + 13 = 0x41, "A".
      units[(q.x - x) / 20] = static_cast<char16_t>(0x20 + 20 * (q.sy / 25) + q.sx / 25);
    }
    std::u16string out;
    // Reading ends at the first gap. Text further right may share the grid, as x 686 is unit 10
    // seen from 486, and must not be appended.
    for (int32_t i = 0; units.count(i); ++i) out += units[i];
    return out;
  }
  // The ASCII text drawn from x at line y, 10 pixels a character.
  std::string AsciiTextAt(int32_t x, int32_t y, uint32_t* colour = nullptr) {
    std::map<int32_t, char> chars;
    for (const Quad& q : QueuedQuads()) {
      if (q.slot != kPlainAsciiSlot || q.y != y || q.x < x || (q.x - x) % 10 != 0) continue;
      // Here the sheet has 16 cells of 16 by 32 pixels to a row and starts at code 0: sx 80 and sy
      // 96 give 16 * 3 + 5 = 53, the digit "5".
      chars[(q.x - x) / 10] = static_cast<char>(16 * (q.sy / 32) + q.sx / 16);
      // Holds the colour of the last matching quad, and is left untouched when nothing matches, so
      // a caller should check the text as well.
      if (colour) *colour = q.colour;
    }
    std::string out;
    for (int32_t i = 0; chars.count(i); ++i) out += chars[i];
    return out;
  }
  // The icon quad of the interface sheet at (x, y), if any.
  const Quad* IconAt(int32_t x, int32_t y) {
    // The quads are kept in a member so that the returned pointer outlives this call. The next
    // call replaces them, so use a result before asking for another icon.
    icons_ = QueuedQuads();
    for (const Quad& q : icons_) {
      if (q.slot == 120 && q.x == x && q.y == y && q.w == 16) return &q;
    }
    return nullptr;
  }
  void PutItem(int32_t entry, int32_t id, int32_t quantity, int32_t kind = kItemHpOne) {
    Inventory& inv = world().DataTables.Inventory;
    inv.Entries[entry].ItemId = id;
    inv.Quantity[entry] = quantity;
    // The count grows to cover the highest entry written and is not lowered, so entries can be put
    // in any order. A skipped entry below it counts as live.
    inv.EntryCount = std::max(inv.EntryCount, entry + 1);
    // An id outside the item table still goes into the inventory, but it has no record or name to
    // fill in.
    if (id < kItemCount) {
      world().DataTables.ItemRecords[id].Kind = kind;
      SetName(world().DataTables.ItemNames, id, u"I" + std::u16string(1, u'a' + id % 26));
    }
  }
  // Puts the menu straight into the open list, without the key presses and opening frames that
  // lead there. The flag of the other list is left as it was.
  void OpenListWindow(int32_t command) {
    menu().PartyCursor = command;
    menu().PageOpenLevel = 8;
    menu().MainWindowState = kMenuList;
    (command == kCommandItem ? scene().ItemListOpen : scene().MagicListOpen) = 1;
  }

  std::vector<Quad> icons_;
};

TEST_F(BattleDisplayTest, EnemyNamesCloseTheLinesOfTheFallen) {
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    // Slot j gets kind 1 + j, so the names run from "A" to "F" in slot order.
    world().FormationTable.MonsterKinds[0][j] = 1 + j;
    enemy(j).EmptySlot = 0;
  }
  enemy(0).Down = 1;
  enemy(2).Down = 1;
  DrawFrame();
  EXPECT_EQ(GlyphTextAt(10, kY), u"B");
  EXPECT_EQ(GlyphTextAt(10, kY + 20), u"D");
  EXPECT_EQ(GlyphTextAt(10, kY + 40), u"E");
  EXPECT_EQ(GlyphTextAt(10, kY + 60), u"F");
  EXPECT_EQ(GlyphTextAt(10, kY + 80), u"");
  // After the battle is decided the names are gone.
  control().BattleOverCounter = 1;
  DrawFrame();
  EXPECT_EQ(GlyphTextAt(10, kY), u"");
}

TEST_F(BattleDisplayTest, NamesAreDrawnWithinTheirSlotWhateverTheStoredLength) {
  auto& names = world().DataTables.MonsterNames;
  SetName(names, 1, u"ABCDEFGHIJKL");
  // A stored length of 99 must not read into the neighbouring names, and -1 must count as an empty
  // name.
  names.Length[1] = 99;
  names.Length[2] = -1;
  DrawFrame();
  EXPECT_EQ(GlyphTextAt(10, kY), u"ABCDEFGHIJKL");
  EXPECT_EQ(GlyphTextAt(10, kY + 20), u"");
}

TEST_F(BattleDisplayTest, PartyNamesAndStatusRowsGiveWayToTheListsAndTheResult) {
  // The second party character is absent; its line is expected to stay blank.
  world().Map.Scene.PartyList.Absent[kFirstPartyCharacter + 1] = 1;
  const std::u16string row = u"HP   100/  100";
  // The status text is prepared in advance and drawn as it stands. Row 1 of the table is the one
  // expected on the first line.
  std::copy(row.begin(), row.end(), world().StatusTextRows[1]);
  DrawFrame();
  EXPECT_EQ(GlyphTextAt(472, kY), u"Co");  // character 40
  EXPECT_EQ(GlyphTextAt(472, kY + 25), u"");
  EXPECT_EQ(AsciiTextAt(642, kY), "HP   100/  100");
  struct Case {
    const char* name;
    int32_t phase, magicList, itemList, over;
  };
  for (const Case& k : {Case{"list opening", kMenuListOpening, 0, 0, 0}, Case{"magic list", kMenuTarget, 1, 0, 0},
                        Case{"item list", kMenuTarget, 0, 1, 0}, Case{"decided", kMenuClosed, 0, 0, 1}}) {
    // All four words are set in each pass, so no case inherits a reason for hiding the text from
    // the one before.
    menu().MainWindowState = k.phase;
    scene().MagicListOpen = k.magicList;
    scene().ItemListOpen = k.itemList;
    control().BattleOverCounter = k.over;
    DrawFrame();
    EXPECT_EQ(GlyphTextAt(472, kY), u"") << k.name;
    EXPECT_EQ(AsciiTextAt(642, kY), "") << k.name;
  }
}

TEST_F(BattleDisplayTest, CommandWindowGrowsWithItsOpenLevelAndShowsTheCommandsWhenOpen) {
  // Half of the full level 8: the frame and cursor are already drawn, but the command texts have
  // to wait until the window is fully open.
  menu().MainOpenLevel = 4;
  menu().PartyCursor = 2;
  DrawFrame();
  // The window's centre cell and the cursor's, as the open level scales them.
  bool window = false, cursor = false;
  for (const Quad& q : QueuedQuads()) {
    window |= q.slot == kWindowSkinSlot && q.x == 308 && q.y == 580 && q.w == 64 && q.h == 64;
    // The 40 in the expected y is the cursor row, 2 * 20 pixels; the other terms are fixed offsets
    // at this open level.
    cursor |= q.slot == kWindowSkinSlot && q.sx == 160 && q.x == 316 && q.y == kY + 2 + 40 + 5 + 4 && q.w == 120;
  }
  EXPECT_TRUE(window);
  EXPECT_TRUE(cursor);
  EXPECT_EQ(GlyphTextAt(328, kY), u"");
  menu().MainOpenLevel = 8;
  DrawFrame();
  EXPECT_EQ(GlyphTextAt(328, kY), u"ATK");
  EXPECT_EQ(GlyphTextAt(328, kY + 100), u"RUN");
}

TEST_F(BattleDisplayTest, ItemListShowsCountsIconsAndNames) {
  // The list fills rows of three columns, 272 pixels apart: entries 0 to 2 share the first line
  // and entry 3 starts the second.
  PutItem(0, 2, 5);
  PutItem(1, 3, 0);
  PutItem(2, 4, 1, kItemRevive);
  PutItem(3, 301, 1);
  OpenListWindow(kCommandItem);
  DrawFrame();
  EXPECT_EQ(AsciiTextAt(702, kY), " 5");
  EXPECT_EQ(GlyphTextAt(486, kY), u"Ic");
  ASSERT_NE(IconAt(466, kY + 3), nullptr);
  EXPECT_EQ(IconAt(466, kY + 3)->colour, 0xFFFFFFFFu);
  EXPECT_EQ(IconAt(466, kY + 3)->sx, 64);
  // Quantity 0: the name stays, the icon is invisible.
  EXPECT_EQ(GlyphTextAt(486 + 272, kY), u"Id");
  // The icon quad is still queued with alpha 0, which is why IconAt finds it and its colour can be
  // checked.
  EXPECT_EQ(IconAt(466 + 272, kY + 3)->colour, 0x00FFFFFFu);
  // A revive item is grey while nobody is Down.
  uint32_t colour = 0;
  for (const Quad& q : QueuedQuads()) {
    // GlyphTextAt returns no colour, so the first glyph of the third column, at 486 + 2 * 272, is
    // looked up directly.
    if (q.slot == kGlyphSlot && q.x == 486 + 544 && q.y == kY) colour = q.colour;
  }
  EXPECT_EQ(colour, 0xFF9F9F9Fu);
  // Ids from 300 show no count.
  EXPECT_EQ(GlyphTextAt(486, kY + 20), u"Ip");
  // The two-character count field is still drawn, filled with spaces, so the expected text is two
  // blanks and not an empty string.
  EXPECT_EQ(AsciiTextAt(702, kY + 20), "  ");
  // Nothing is drawn past the live count.
  EXPECT_EQ(GlyphTextAt(486 + 272, kY + 20), u"");
}

TEST_F(BattleDisplayTest, MagicListGreysWhatTheMemberCannotCastNow) {
  auto& t = world().DataTables;
  const int32_t c = kFirstPartyCharacter;
  // One spell for each outcome: free, too expensive, a revive, and a kind that cannot be used in
  // battle.
  const struct {
    int32_t id, kind, mp, en;
  } spells[] = {{11, kMagicAttack, 0, 0}, {12, kMagicHeal, 30, 0}, {13, kMagicRevive, 1, 0}, {14, kMagicFieldOnlyB, 1, 0}};
  for (int32_t i = 0; i < 4; ++i) {
    t.LearnedMagicLists[c].Entries[i].MagicId = spells[i].id;
    MagicRecord& m = t.MagicRecords[spells[i].id];
    m.Kind = spells[i].kind;
    m.MpCost = spells[i].mp;
    m.EnCost = spells[i].en;
    SetName(t.MagicNames, spells[i].id, u"M" + std::u16string(1, u'a' + i));
  }
  t.LearnedCount[c] = 4;
  // 20 MP fall short of the cost of 30 but cover the cost of 1, so the last two spells can be grey
  // only because of their kind.
  world().CharacterRecords[c].Mp = 20;
  world().CharacterRecords[c].En = 5;
  OpenListWindow(kCommandMagic);
  DrawFrame();
  uint32_t colour = 0;
  EXPECT_EQ(AsciiTextAt(702, kY, &colour), "  ");  // cost 0: no number
  EXPECT_EQ(colour, 0xFFFFFFFFu);
  EXPECT_EQ(AsciiTextAt(702 + 272, kY, &colour), "30");
  EXPECT_EQ(colour, 0xFF9F9F9Fu);  // cannot pay
  EXPECT_EQ(IconAt(466 + 272, kY + 4)->colour, 0xFF9F9F9Fu);
  EXPECT_EQ(AsciiTextAt(702 + 544, kY, &colour), " 1");
  EXPECT_EQ(colour, 0xFF9F9F9Fu);  // a revive while nobody is Down
  EXPECT_EQ(AsciiTextAt(702, kY + 20, &colour), " 1");
  EXPECT_EQ(colour, 0xFF9F9F9Fu);  // field-only magic
  // With one member down the revive has a target and turns white, while its cost and the caster's
  // MP are unchanged.
  member(1).Down = 1;
  RecountSides();
  DrawFrame();
  EXPECT_EQ(AsciiTextAt(702 + 544, kY, &colour), " 1");
  EXPECT_EQ(colour, 0xFFFFFFFFu);
}

TEST_F(BattleDisplayTest, TheEntryUnderTheCursorIsWrittenBackAndCellsPastTheCountHoldNone) {
  PutItem(0, 2, 5);
  PutItem(1, 7, 3);
  world().DataTables.Inventory.Entries[2].ItemId = 9;  // a stale cell past the count
  OpenListWindow(kCommandItem);
  // With the list top at its start, column 1 of the first row is entry 1, which holds item 7.
  menu().ColumnCursor = 1;
  DrawFrame();
  EXPECT_EQ(member(0).ItemId[0], 7);
  EXPECT_EQ(member(0).ItemSlot, 1);
  menu().ColumnCursor = 2;
  DrawFrame();
  // Entry 2 lies past the count of 2, so the 7 written before is replaced by 0 and the stale id 9
  // is not picked up.
  EXPECT_EQ(member(0).ItemId[0], 0);
  // A list top past the count draws nothing and holds nothing.
  scene().BattleItemListTop = 285;
  menu().ColumnCursor = 0;
  DrawFrame();
  EXPECT_EQ(member(0).ItemId[0], 0);
  EXPECT_EQ(GlyphTextAt(486, kY), u"");
  // Magic: an id outside the table counts as none.
  auto& t = world().DataTables;
  t.LearnedMagicLists[kFirstPartyCharacter].Entries[0].MagicId = 500;
  t.LearnedCount[kFirstPartyCharacter] = 1;
  OpenListWindow(kCommandMagic);
  DrawFrame();
  EXPECT_EQ(member(0).MagicId[0], 0);
  // A confused member's list is not written back.
  t.LearnedMagicLists[kFirstPartyCharacter].Entries[0].MagicId = 20;
  member(0).Confusion = 1;
  DrawFrame();
  // The 0 left by the previous frame is still there although the list now holds 20. Once the
  // confusion is cleared, the next frame writes the 20.
  EXPECT_EQ(member(0).MagicId[0], 0);
  member(0).Confusion = 0;
  DrawFrame();
  EXPECT_EQ(member(0).MagicId[0], 20);
}

TEST_F(BattleDisplayTest, HousekeepingSortsCapsAndDropsDuplicateMagic) {
  // Two rules meet here: 120 is capped to 99, and item 3 has to move ahead of item 9 together with
  // its quantity.
  PutItem(0, 9, 120);
  PutItem(1, 3, 7);
  auto& t = world().DataTables;
  // Sorted and without repeats this becomes 5, 12, 30; the count drops from 5 to 3 and the freed
  // cells are set to 0.
  const int32_t ids[] = {30, 12, 30, 5, 12};
  for (int32_t i = 0; i < 5; ++i) t.LearnedMagicLists[41].Entries[i].MagicId = ids[i];
  t.LearnedCount[41] = 5;
  t.LearnedCount[42] = 9999;  // from a bad save: never read past the list
  DrawFrame();
  EXPECT_EQ(t.Inventory.Entries[0].ItemId, 3);
  EXPECT_EQ(t.Inventory.Quantity[0], 7);
  EXPECT_EQ(t.Inventory.Quantity[1], 99);
  ASSERT_EQ(t.LearnedCount[41], 3);
  EXPECT_EQ(t.LearnedMagicLists[41].Entries[0].MagicId, 5);
  EXPECT_EQ(t.LearnedMagicLists[41].Entries[1].MagicId, 12);
  EXPECT_EQ(t.LearnedMagicLists[41].Entries[2].MagicId, 30);
  EXPECT_EQ(t.LearnedMagicLists[41].Entries[3].MagicId, 0);
  EXPECT_LE(t.LearnedCount[42], kLearnEntries);
}

class ResultPageTest : public BattleDisplayTest {
 protected:
  // On the result pages the target window word holds the page number and the action window word
  // the sub page. Each call draws exactly one frame, which matters for the blinking prompt.
  void Page(int32_t page, int32_t sub = 0) {
    menu().TargetWindowState = page;
    menu().ActionWindowState = sub;
    DrawFrame();
  }
  void AllEnemiesDown() {
    // Marks just the first three slots. A test that needs a full troop of six sets up the slots
    // itself.
    for (int32_t j = 0; j < 3; ++j) enemy(j).Down = 1;
  }
};

TEST_F(ResultPageTest, VictoryShowsTheTotalsOfTheDefeated) {
  for (int32_t j = 0; j < 3; ++j) {
    world().MonsterRecords[j].ExpReward = 10 * (j + 1);
    world().MonsterRecords[j].GoldReward = 5;
  }
  AllEnemiesDown();
  enemy(2).Down = 0;
  // Down is cleared as well, so this slot counts as fled: the totals are 10 + 20 = 30 experience
  // and 5 + 5 = 10 gold, without its 30 and 5.
  enemy(2).Gone = 1;  // ran away: no reward
  Page(1);
  EXPECT_EQ(AsciiTextAt(466, kY), "       30");
  EXPECT_EQ(GlyphTextAt(566, kY), u"EXP");
  EXPECT_EQ(GlyphTextAt(746, kY), u"PTS");
  EXPECT_EQ(AsciiTextAt(466, kY + 20), "       10");
  EXPECT_EQ(GlyphTextAt(566, kY + 20), u"G");
  // Totals wider than their field are held to its widest number.
  world().MonsterRecords[0].ExpReward = INT32_MAX;
  // Two rewards of INT32_MAX add up to 4294967294. A sum wrapped to 32 bits would show as -2, so
  // the nine nines also prove that the addition does not overflow.
  world().MonsterRecords[1].ExpReward = INT32_MAX;
  Page(1);
  EXPECT_EQ(AsciiTextAt(466, kY), "999999999");
}

TEST_F(ResultPageTest, DefeatAndEscapeSetTheirFlags) {
  for (int32_t i = 0; i < kPartySlots; ++i) member(i).Down = 1;
  Page(1);
  EXPECT_EQ(GlyphTextAt(466, kY), u"DEF");
  EXPECT_EQ(control().PartyDefeated, 1);
  for (int32_t i = 0; i < kPartySlots; ++i) {
    member(i).Down = 0;
    member(i).Escaped = 1;
  }
  // The first page set this word, so it is cleared to show that the escape page leaves it at 0.
  control().PartyDefeated = 0;
  Page(1);
  EXPECT_EQ(GlyphTextAt(466, kY), u"ESC");
  EXPECT_EQ(world().BattleWords.BattleReportFlags[0], 1);
  EXPECT_EQ(control().PartyDefeated, 0);
}

// Absent members do not count: a party of three that all ran away escaped,
// and a wipe-out on both sides is a defeat.
TEST_F(ResultPageTest, PagesCountOnlyThePresentMembers) {
  for (int32_t i : {3, 4}) {
    member(i).Absent = 1;
    // Absence is recorded twice, on the battler and in the party list by character; both are set
    // so that they agree.
    world().Map.Scene.PartyList.Absent[kFirstPartyCharacter + i] = 1;
  }
  member(0).Escaped = member(1).Escaped = 1;
  member(2).Escaped = 1;
  // Of three present members, adding three escaped and one down would give 4 and match no total;
  // counting each member once gives 3 of 3.
  member(2).Down = 1;  // escaped and then fell: counted once
  Page(1);
  EXPECT_EQ(GlyphTextAt(466, kY), u"ESC");
  EXPECT_EQ(world().BattleWords.BattleReportFlags[0], 1);

  world().BattleWords.BattleReportFlags[0] = 0;
  for (int32_t i = 0; i < 3; ++i) {
    member(i).Escaped = 0;
    member(i).Down = 1;
  }
  // With both sides down the defeat is tested ahead of the victory, so "DEF" is expected and not
  // the reward totals.
  AllEnemiesDown();
  Page(1);
  EXPECT_EQ(GlyphTextAt(466, kY), u"DEF");
  EXPECT_EQ(control().PartyDefeated, 1);
}

// The enemy side escapes only when every one of the troop's six slots is out
// and at least one of them fled; empty slots are never out, so a troop of
// three never escapes by its own side. A slot both down and gone counts once.
TEST_F(ResultPageTest, TheEnemySideEscapesOnlyWithEverySlotOut) {
  enum Enemy { kStands, kDown, kGone, kDownAndGone, kEmpty };
  struct Case {
    const char* what;
    Enemy enemies[kEnemySlots];
    bool partyDown;
    int32_t page;
    const char16_t* text;  // at (466, Y)
    int32_t escapeFlag, defeated;
  } const cases[] = {
      {"a victory where one of three fled: no page after it",
       {kDown, kGone, kDown, kEmpty, kEmpty, kEmpty}, false, 2, u"", 0, 0},
      {"the party down, one of three fled, the rest down: a defeat",
       {kDown, kGone, kDown, kEmpty, kEmpty, kEmpty}, true, 1, u"DEF", 0, 1},
      {"all three fled and the party down: still a defeat",
       {kGone, kGone, kGone, kEmpty, kEmpty, kEmpty}, true, 1, u"DEF", 0, 1},
      {"a troop of six, two fled and four down",
       {kDown, kGone, kDown, kDown, kGone, kDown}, false, 2, u"ESC", 1, 0},
      {"a troop of six all fled, the party down: the escape comes first",
       {kGone, kGone, kGone, kGone, kGone, kGone}, true, 1, u"ESC", 1, 0},
      {"a troop of six all down, none fled",
       {kDown, kDown, kDown, kDown, kDown, kDown}, false, 2, u"", 0, 0},
      {"five out, one of them down and gone, one standing",
       {kDown, kDownAndGone, kDown, kDown, kDown, kStands}, false, 2, u"", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (int32_t j = 0; j < kEnemySlots; ++j) {
      EnemyBattler& e = enemy(j);
      // Starts from a cleared battler, so no status or flag of the previous case carries over.
      e = EnemyBattler{};
      e.EmptySlot = k.enemies[j] == kEmpty;
      // Battlers marked down keep their 50 HP, so the expected results rest on the Down and Gone
      // words.
      e.Hp = e.MaxHp = e.EmptySlot ? 1 : 50;
      // In the last case five slots are down and one of those is also gone. Adding the two counts
      // gives 6, a full troop, although one enemy still stands.
      e.Down = k.enemies[j] == kDown || k.enemies[j] == kDownAndGone;
      e.Gone = k.enemies[j] == kGone || k.enemies[j] == kDownAndGone;
      world().FormationTable.MonsterKinds[0][j] = e.EmptySlot ? 0 : 1 + j;
    }
    for (int32_t i = 0; i < kPartySlots; ++i) member(i).Down = k.partyDown;
    // The page writes these two results, so they are cleared to keep an earlier case from
    // satisfying the checks.
    world().BattleWords.BattleReportFlags[0] = 0;
    control().PartyDefeated = 0;
    Page(k.page);
    EXPECT_EQ(GlyphTextAt(466, kY), k.text);
    EXPECT_EQ(world().BattleWords.BattleReportFlags[0], k.escapeFlag);
    EXPECT_EQ(control().PartyDefeated, k.defeated);
  }
}

TEST_F(ResultPageTest, DropsPageListsTheDroppedItems) {
  AllEnemiesDown();
  world().MonsterRecords[0].DropItem = 2;
  world().MonsterRecords[2].DropItem = 4;
  // Besides filling the inventory, PutItem gives items 2 and 4 the names that the page shows.
  PutItem(0, 2, 1);
  PutItem(1, 4, 1);
  int32_t* flags = world().BattleWords.BattleReportFlags;
  // Flag 6 + j reports the drop of enemy j: flags 6 and 8 stand for slots 0 and 2. Slot 1 dropped
  // nothing and leaves no empty line between the two names.
  flags[6] = flags[8] = 1;
  Page(2);
  EXPECT_EQ(GlyphTextAt(486, kY), u"Ic");
  EXPECT_EQ(GlyphTextAt(686, kY), u"DRP");
  EXPECT_EQ(GlyphTextAt(486, kY + 20), u"Ie");
  EXPECT_EQ(GlyphTextAt(486, kY + 40), u"");
}

TEST_F(ResultPageTest, LevelUpPagesShowTheLivingMembersAndTheirNewMagic) {
  AllEnemiesDown();
  int32_t* flags = world().BattleWords.BattleReportFlags;
  // Flag 1 + i reports a level gained by member i, here for characters 40, 41 and 42.
  flags[1] = flags[2] = flags[3] = 1;
  member(1).Down = 1;  // levelled up while Down: no page
  CharacterRecord& r = world().CharacterRecords[42];
  r.Level = 5;
  for (int32_t e = 0; e < 4; ++e) {
    // The learn levels 1 to 4 are all within level 5, so a page that went by level alone would
    // list the fourth spell too.
    r.LearnLevel[e] = 1 + e;
    r.LearnMagic[e] = 20 + e;
    SetName(world().DataTables.MagicNames, 20 + e, u"S" + std::u16string(1, u'a' + e));
  }
  LearnNotices& n = world().LearnNotices[42];
  n.NoticeFirstEntry = 0;
  n.NoticeCount = 3;  // three of the four entries were learned in this battle
  for (int32_t k = 0; k < 4; ++k) n.NoticeMagic[k] = 20 + k;

  Page(2);
  EXPECT_EQ(world().FieldBattle.NoticeCharacter, 40);
  // Characters 40 and 42 remain, as 41 is down; page 2 is therefore for 40 and page 3 for 42.
  EXPECT_EQ(world().FieldBattle.LevelUpPages.Count, 2);
  EXPECT_EQ(world().FieldBattle.LevelUpPages.Ids[4], 42);  // padded with the last id
  // Character 40 has learned nothing, so the state is not the 2 that the page with new magic sets
  // below.
  EXPECT_NE(world().FieldBattle.BattleReportState, 2);
  EXPECT_EQ(GlyphTextAt(466, kY), u"Co");
  EXPECT_EQ(GlyphTextAt(626, kY), u"LVL");

  Page(3);
  EXPECT_EQ(world().FieldBattle.NoticeCharacter, 42);
  EXPECT_EQ(world().FieldBattle.BattleReportState, 2);
  EXPECT_EQ(GlyphTextAt(486, kY + 20), u"Sa");
  EXPECT_EQ(GlyphTextAt(686, kY + 20), u"LRN");
  EXPECT_EQ(GlyphTextAt(486, kY + 60), u"Sc");
  EXPECT_EQ(GlyphTextAt(486, kY + 80), u"");  // only the notices of this battle

  // A page without a member shows nothing; page 8 shows nobody's line.
  Page(4);
  EXPECT_EQ(GlyphTextAt(626, kY), u"");
  Page(8);
  EXPECT_EQ(world().FieldBattle.NoticeCharacter, 47);
  EXPECT_EQ(world().FieldBattle.LevelUpPages.Count, 0);
  EXPECT_EQ(GlyphTextAt(626, kY), u"NOB");
}

TEST_F(ResultPageTest, NewMagicSubPagesStayWithinTheNotices) {
  AllEnemiesDown();
  world().BattleWords.BattleReportFlags[1] = 1;
  CharacterRecord& r = world().CharacterRecords[40];
  // High enough for every entry, so the level hides nothing and just the table bounds limit the
  // lines.
  r.Level = 99;
  LearnNotices& n = world().LearnNotices[40];
  n.NoticeFirstEntry = 110;  // near the end of the learning table
  n.NoticeCount = 200;       // more than the notices hold
  for (int32_t e = 0; e < kLearnEntries; ++e) {
    r.LearnLevel[e] = 1;
    r.LearnMagic[e] = 30;
  }
  for (int32_t k = 0; k < kNoticeMagicCount; ++k) n.NoticeMagic[k] = 30;
  SetName(world().DataTables.MagicNames, 30, u"Zz");
  Page(2, 1);  // notices 5..10, learning entries 115..120: the last does not exist
  int32_t lines = 0;
  for (int32_t k = 0; k < 6; ++k) lines += GlyphTextAt(486, kY + 20 * k) == u"Zz";
  // The table has 120 entries, 0 to 119. Entries 115 to 119 give five lines, and the sixth would
  // read past the end.
  EXPECT_EQ(lines, 5);
  // Sub page 30 begins at least 30 entries after the first one, at 140 or later, so nothing is
  // left to show even though the notice count claims 200.
  Page(2, 30);
  EXPECT_EQ(GlyphTextAt(486, kY), u"");
}

TEST_F(ResultPageTest, PromptShowsThirtyFramesOfFortyEightBobbingDown) {
  // Starts the counter at the end of its cycle, so that the 48 frames drawn below cover one full
  // period.
  world().DataTables.MessageState.MessagePromptBlink = 47;
  for (int32_t i = 0; i < kPartySlots; ++i) member(i).Down = 1;
  std::vector<int32_t> offsets;
  for (int32_t f = 0; f < 48; ++f) {
    Page(1);
    // Stands for a frame without a prompt; a visible one gives its distance below y 706, which is
    // 0 to 4.
    int32_t y = -1;
    for (const Quad& q : QueuedQuads()) {
      if (q.x == 864 && q.h == 12 && q.w == 25) y = q.y - 706;
    }
    offsets.push_back(y);
  }
  std::vector<int32_t> want = {1};
  // One frame at offset 1, six each at 0 to 3 and five at 4 make 1 + 24 + 5 = 30 visible frames;
  // the 18 hidden ones complete the 48.
  for (int32_t d = 0; d <= 4; ++d) want.insert(want.end(), d == 4 ? 5 : 6, d);
  want.insert(want.end(), 18, -1);
  EXPECT_EQ(offsets, want);
}

TEST(NumberText, FieldsNeverGrow) {
  struct Case {
    int32_t value, width;
    const char* text;
  };
  // Short numbers are padded on the left and wide ones held to the nearest value that fits. The
  // minus sign takes a character of the field, so -50 in width 2 becomes -9 and INT32_MIN in width
  // 9 keeps eight nines.
  const Case cases[] = {{5, 2, " 5"},        {99, 2, "99"},          {120, 2, "99"},
                        {-3, 2, "-3"},       {-50, 2, "-9"},         {30, 9, "       30"},
                        {INT32_MAX, 9, "999999999"}, {INT32_MIN, 9, "-99999999"}, {12345, 5, "12345"}};
  for (const Case& k : cases) {
    char out[battle::kNumberTextSize];
    battle::FormatNumber(out, k.value, k.width);
    EXPECT_STREQ(out, k.text) << k.value;
  }
}

TEST(ListIcons, ItemAndMagicIconCells) {
  struct ItemCase {
    int32_t kind, shield, x;
  };
  // Kinds 14 and 15 choose their cell by the shield graphic, and the same graphic can mean
  // different cells: 3 gives 80 for kind 14 but 48 for kind 15. Unknown kinds and graphics fall
  // back to 48.
  for (const ItemCase& k : {ItemCase{2, 0, 64}, ItemCase{20, 0, 64}, ItemCase{14, 3, 80}, ItemCase{14, 9, 96},
                            ItemCase{14, 15, 144}, ItemCase{14, 4, 48}, ItemCase{15, 2, 176}, ItemCase{15, 3, 48},
                            ItemCase{18, 0, 224}, ItemCase{1, 0, 240}, ItemCase{0, 0, 48}, ItemCase{99, 0, 48}}) {
    ItemRecord r{};
    r.Kind = k.kind;
    r.ShieldGraphic = k.shield;
    EXPECT_EQ(battle::ItemIconX(r), k.x) << k.kind << " " << k.shield;
  }
  struct MagicCase {
    int32_t kind, element, n;
  };
  // Kind 13 is told apart by element, while the others listed here have a number of their own. The
  // -1 means no icon, for an unlisted kind as well as for kind 13 with element 11.
  for (const MagicCase& k : {MagicCase{2, 0, 0}, MagicCase{29, 0, 1}, MagicCase{31, 0, 2}, MagicCase{27, 0, 10},
                             MagicCase{13, 17, 2}, MagicCase{13, 2, 3}, MagicCase{13, 6, 9}, MagicCase{13, 7, 11},
                             MagicCase{13, 1, 13}, MagicCase{13, 11, -1}, MagicCase{0, 0, -1}, MagicCase{33, 0, -1}}) {
    MagicRecord r{};
    r.Kind = k.kind;
    r.Element = k.element;
    EXPECT_EQ(battle::MagicIconNumber(r), k.n) << k.kind << " " << k.element;
  }
}

}  // namespace
