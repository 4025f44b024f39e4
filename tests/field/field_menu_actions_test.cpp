// The field menu's actions on the party: items used on one member or the
// party, discards, skills, equipment, the row and order commands, and the
// upkeep that runs in every frame of the menu.
#include "tests/field/field_menu_fixture.h"

namespace {

using namespace field_menu_testing;

// Checks what key presses in the field menu do to the party, its inventory and the menu's windows.
// A test fills the shared world state, puts cursors and windows in place directly, runs frames
// with MenuFrame and reads back records, windows and sounds. Cursor and window changes have to
// come after Base, since that replaces the whole menu state. A key held over several frames counts
// as one press, so a frame without keys goes between two presses.
constexpr int32_t kPotion = 2, kEther = 4, kSword = 21, kHelm = 31, kOldHelm = 32;

// Supplies the item records and the menu positions. Windows are written as already open, so the
// first frame can act on the key.
class FieldMenuActionsTest : public FieldMenuFixture {
 protected:
  FieldMenuActionsTest() {
    auto item = [this](int32_t id, int32_t kind, int32_t amount) {
      Item(id) = ItemRecord{};
      Item(id).Kind = kind;
      Item(id).Amount = amount;
      Item(id).ConsumedOnUse = 1;
    };
    item(kPotion, 2, 500);
    item(kEther, 4, 5);
    item(kSword, 14, 30);
    // Kind 15 fits equipment slot 1; one of the equipment cases relies on it being refused for
    // slot 0.
    item(kHelm, 15, 8);
    item(kOldHelm, 15, 3);
  }

  // Assigning a fresh MenuState also puts the cursors back to their defaults, so the helpers below
  // call this first and then set their own windows and cursors.
  void Base(int32_t command) {
    sys().ButtonLatch = 0;  // no press is held over from the last case
    MenuState& m = menu();
    m = MenuState{};
    m.MainWindowState = kWindowActive;
    m.MainOpenLevel = 8;
    m.CommandCursor = command;
    m.PageWindowState = kWindowActive;
    m.PageOpenLevel = 8;
  }
  // The item page with the action window open on the first cell and, for a
  // use, the target window on a party slot.
  void AtItem(int32_t action, int32_t target_slot = -1) {
    // A target slot opens the target window on that member; a positive action without a target
    // opens the discard question, with the cursor on the answer that carries it out.
    Base(kCommandItems);
    MenuState& m = menu();
    m.ActionWindowState = kWindowActive;
    m.ActionOpenLevel = 8;
    m.ItemActionCursor = action;
    if (target_slot >= 0) {
      m.TargetWindowState = kWindowActive;
      m.TargetOpenLevel = 8;
      m.ListRow = target_slot;
    } else if (action > 0) {
      m.DiscardWindowState = kWindowActive;
      m.DiscardOpenLevel = 8;
      m.ConfirmCursor = 1;
    }
  }
  // The skill page of slot 0's member with the target window on a slot.
  void AtSkill(int32_t target_slot, int32_t mode = 0) {
    // ColumnCursor keeps its default, which is the first learned skill; a test picks the second by
    // setting it to 1. Mode 0 aims at one member, mode 1 at the whole party.
    Base(kCommandSkills);
    MenuState& m = menu();
    m.PickWindowState = kWindowActive;
    m.PickOpenLevel = 8;
    m.TargetWindowState = kWindowActive;
    m.TargetOpenLevel = 8;
    m.ListRow = target_slot;
    m.ListColumn = mode;
  }
  // The equipment page of slot 0's member with the candidate list on an entry.
  void AtCandidate(int32_t slot, int32_t entry) {
    // Entry counts cells of the whole inventory, three to a row, not only the pieces that fit the
    // slot. Entry 5 gives row 1, column 2; an entry at or past EntryCount is an empty cell.
    Base(kCommandEquipment);
    MenuState& m = menu();
    m.PickWindowState = kWindowActive;
    m.PickOpenLevel = 8;
    m.TargetWindowState = kWindowActive;
    m.TargetOpenLevel = 8;
    m.PageRow = slot;
    m.ListRow = entry / 3;
    m.ListColumn = entry % 3;
  }
  // Gives -1 when no entry matches, which keeps a removed entry apart from one whose quantity is
  // 0.
  int32_t QuantityOf(int32_t item) {
    for (int32_t i = 0; i < inv().EntryCount; ++i) {
      if (inv().Entries[i].ItemId == item) return inv().Quantity[i];
    }
    return -1;
  }
};

// An item is used up (with its sound) when its target meets the kind's
// condition, whatever the effect then changes.
TEST_F(FieldMenuActionsTest, ItemsTakeEffectWhereTheirKindsConditionHolds) {
  // Each row changes the fit member in slot 1 (400 HP, 10 MP, 25 EN) with before and checks the
  // result with after; used tells whether the press should cost a unit and play the sound. The
  // lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char* what;
    int32_t kind;
    void (*before)(CharacterRecord&);
    bool (*after)(const CharacterRecord&);
    bool used;
    // The default is above the 400 HP maximum, so an ordinary heal has to be cut off: 399 + 500
    // ends at 400.
    int32_t amount = 500;
  } const cases[] = {
      {"a heal past the maximum stops at it", 2, [](CharacterRecord& c) { c.Hp = 399; },
       [](const CharacterRecord& c) { return c.Hp == 400; }, true},
      {"a heal at full HP", 2, [](CharacterRecord&) {}, [](const CharacterRecord& c) { return c.Hp == 400; }, false},
      {"a heal on a stoned member", 2,
       [](CharacterRecord& c) {
         c.Hp = 100;
         c.Stone = 1;
       },
       [](const CharacterRecord& c) { return c.Hp == 100; }, false},
      {"a revive on a living member", 12, [](CharacterRecord& c) { c.Hp = 50; },
       [](const CharacterRecord& c) { return c.Hp == 50; }, false},
      {"a revive on a member at 0", 12,
       [](CharacterRecord& c) {
         // A revive does not add the amount of 500 but leaves 1 to 9 HP, so the check takes a
         // range.
         c.Hp = 0;
         c.Down = 1;
         c.Poison = 1;
       },
       [](const CharacterRecord& c) { return c.Hp >= 1 && c.Hp <= 9 && c.Down == 0 && c.Poison == 0; }, true},
      {"a full restore on a stoned living member", 13,
       [](CharacterRecord& c) {
         c.Hp = 100;
         c.Mp = 0;
         c.En = 1;
         c.Stone = 1;
       },
       [](const CharacterRecord& c) { return c.Stone == 0 && c.Hp == 400 && c.Mp == 10 && c.En == 25; }, true},
      {"a full restore on a full member", 13, [](CharacterRecord&) {},
       [](const CharacterRecord& c) { return c.Hp == 400; }, false},
      {"the stone cure", 8, [](CharacterRecord& c) { c.Stone = 1; },
       [](const CharacterRecord& c) { return c.Stone == 0; }, true},
      {"the cure-all clears stone too", 11,
       [](CharacterRecord& c) {
         c.Stone = 1;
         c.Sleep = 1;
       },
       [](const CharacterRecord& c) { return c.Stone == 0 && c.Sleep == 0; }, true},
      {"a poison cure does not reach a stoned member", 5,
       [](CharacterRecord& c) {
         c.Stone = 1;
         c.Poison = 1;
       },
       [](const CharacterRecord& c) { return c.Poison == 1; }, false},
      {"the paralysis cure", 7, [](CharacterRecord& c) { c.Paralysis = 1; },
       [](const CharacterRecord& c) { return c.Paralysis == 0; }, true},
      {"a heal of 0 on a hurt member", 2, [](CharacterRecord& c) { c.Hp = 300; },
       [](const CharacterRecord& c) { return c.Hp == 300; }, true, 0},
      {"an MP restore of 0 below the maximum", 4, [](CharacterRecord& c) { c.Mp = 3; },
       [](const CharacterRecord& c) { return c.Mp == 3; }, true, 0},
      {"an MP restore at full MP", 4, [](CharacterRecord&) {}, [](const CharacterRecord& c) { return c.Mp == 10; },
       false},
      {"a party heal of 0 with a member hurt", 20, [](CharacterRecord& c) { c.Hp = 300; },
       [](const CharacterRecord& c) { return c.Hp == 300; }, true, 0},
      {"a party heal with nobody hurt", 20, [](CharacterRecord&) {},
       [](const CharacterRecord& c) { return c.Hp == 400; }, false},
      {"the kind without an effect", 3, [](CharacterRecord& c) { c.Hp = 300; },
       [](const CharacterRecord& c) { return c.Hp == 300; }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Taken before the case changes the member and put back at the end, so each row starts from
    // the same state.
    const CharacterRecord fit = Char(1);
    Item(kPotion).Kind = k.kind;
    Item(kPotion).Amount = k.amount;
    SetInventory({{kPotion, 3}});
    k.before(Char(1));
    AtItem(0, 1);
    ClearSound();
    MenuFrame(kZ);
    EXPECT_TRUE(k.after(Char(1)));
    EXPECT_EQ(QuantityOf(kPotion), k.used ? 2 : 3);
    EXPECT_EQ(Played(), k.used ? std::vector<int32_t>{15} : std::vector<int32_t>{});
    // In the cases with amount 0 the target still meets the condition after the use, so only the
    // held key keeps the quantity from dropping below 2.
    MenuFrames(3, kZ);  // one use a press
    EXPECT_EQ(QuantityOf(kPotion), k.used ? 2 : 3);
    EXPECT_EQ(menu().TargetWindowState, kWindowActive);  // the windows stay open
    Char(1) = fit;
  }
}

TEST_F(FieldMenuActionsTest, AnItemNotConsumedWorksAgainAndPlaysNothing) {
  Item(kPotion).ConsumedOnUse = 0;
  Char(0).Hp = 1;
  SetInventory({{kPotion, 1}});
  AtItem(0, 0);
  MenuFrame(kZ);
  EXPECT_EQ(Char(0).Hp, 400);
  EXPECT_EQ(QuantityOf(kPotion), 1);
  EXPECT_TRUE(Played().empty());
}

// Slot 0 is hurt and gains 50; slot 1 is down, slot 2 stoned and slot 3 absent, so each is passed
// over for its own reason. The use costs one unit for the party as a whole.
TEST_F(FieldMenuActionsTest, PartyItemsReachEveryPresentMemberTheyApplyTo) {
  Item(kPotion).Kind = 20;
  Item(kPotion).Amount = 50;
  Char(0).Hp = 100;
  Char(1).Hp = 0;
  Char(1).Down = 1;
  Char(2).Hp = 100;
  Char(2).Stone = 1;
  Char(3).Hp = 100;
  SetAbsent(3, 1);
  SetInventory({{kPotion, 2}});
  AtItem(0, 0);
  MenuFrame(kZ);
  EXPECT_EQ(Char(0).Hp, 150);
  EXPECT_EQ(Char(1).Hp, 0);
  EXPECT_EQ(Char(2).Hp, 100);
  EXPECT_EQ(Char(3).Hp, 100);  // absent
  EXPECT_EQ(QuantityOf(kPotion), 1);
  // The whole-party restore revives the member who is down, with full HP.
  Item(kPotion).Kind = 19;
  MenuFrame(0);
  MenuFrame(kZ);
  EXPECT_EQ(Char(1).Hp, 400);
  EXPECT_EQ(Char(1).Down, 0);
  EXPECT_EQ(Char(2).Stone, 0);
  EXPECT_EQ(QuantityOf(kPotion), -1);
}

// An emptied entry is removed and the next moves up, so the unchanged cursor rests on the ether.
// With MP at 0 the ether would apply at once if the held key counted again; 5 MP and one ether
// left at the end show it did not.
TEST_F(FieldMenuActionsTest, UsingTheLastUnitMovesTheNextItemUnderTheCursor) {
  Char(0).Hp = 10;
  Char(0).Mp = 0;
  SetInventory({{kPotion, 1}, {kEther, 2}});
  AtItem(0, 0);
  MenuFrame(kZ);
  EXPECT_EQ(inv().EntryCount, 1);
  EXPECT_EQ(inv().Entries[0].ItemId, kEther);
  MenuFrames(3, kZ);
  EXPECT_EQ(menu().TargetWindowState, kWindowActive);
  MenuFrame(0);
  MenuFrame(kZ);  // the next press uses the ether
  EXPECT_EQ(Char(0).Mp, 5);
  EXPECT_EQ(QuantityOf(kEther), 1);
}

// With no entry left there is nothing to aim at, so both windows close without a cancel key, while
// the page window stays.
TEST_F(FieldMenuActionsTest, UsingTheVeryLastItemClosesTheTargetAndActionWindows) {
  Char(0).Hp = 10;
  SetInventory({{kPotion, 1}});
  AtItem(0, 0);
  MenuFrame(kZ);
  ASSERT_EQ(inv().EntryCount, 0);
  ClearSound();
  MenuFrames(10, kZ);  // the same press, still held
  MenuFrames(2, 0);
  EXPECT_EQ(menu().TargetWindowState, 0);
  EXPECT_EQ(menu().ActionWindowState, 0);
  EXPECT_EQ(menu().PageWindowState, kWindowActive);
  EXPECT_TRUE(Played().empty());
}

// The sword, which cannot be used on a member, takes the potion's place. The open target window
// must not trap the player: each cancel closes one window, from the innermost outwards.
TEST_F(FieldMenuActionsTest, CancelLeadsOutWhenAnUnusableItemMovesUnderTheOpenTarget) {
  Char(0).Hp = 10;
  SetInventory({{kPotion, 1}, {kSword, 1}});
  AtItem(0, 0);
  MenuFrame(kZ);
  MenuFrames(5, 0);
  ASSERT_EQ(inv().Entries[0].ItemId, kSword);
  ASSERT_EQ(menu().TargetWindowState, kWindowActive);
  for (int32_t* window : {&menu().TargetWindowState, &menu().ActionWindowState, &menu().PageWindowState,
                          &menu().MainWindowState}) {
    Press(kX);
    EXPECT_EQ(*window, 0);
  }
}

TEST_F(FieldMenuActionsTest, DiscardsTakeOneOrAllAndRespectTheRule) {
  struct Case {
    const char* what;
    // Action 1 discards a single unit and action 2 the whole stack; rule 0 permits it and rule 2
    // refuses.
    int32_t action, quantity, rule;
    int32_t after;  // -1: the entry is gone
  } const cases[] = {
      {"one of a stack of one", 1, 1, 0, -1},
      {"one of five", 1, 5, 0, 4},
      {"all of five", 2, 5, 0, -1},
      {"an item that cannot be discarded", 2, 5, 2, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Item(kPotion).DiscardRule = k.rule;
    // Once the potion's entry is gone the ether sits under the cursor, so a second discard would
    // show as a quantity other than 3.
    SetInventory({{kPotion, k.quantity}, {kEther, 3}});
    AtItem(k.action);
    ClearSound();
    MenuFrame(kZ);
    EXPECT_EQ(QuantityOf(kPotion), k.after);
    EXPECT_EQ(QuantityOf(kEther), 3);
    EXPECT_EQ(menu().DiscardWindowState, kWindowClosing);  // no closes it as well
    EXPECT_EQ(Played(), std::vector<int32_t>{0});
    MenuFrame(0);
    MenuFrame(kZ);  // a second press while it closes discards nothing
    EXPECT_EQ(QuantityOf(kEther), 3);
  }
}

TEST_F(FieldMenuActionsTest, SkillsHealOneOrHalfAsMuchForTheWholeParty) {
  // The heal is power times the caster's Magic, 2 x 40 = 80, taking slot 2 from 100 to 180. For
  // the whole party it is halved to 40, so slot 2 then reaches 220 and the others 140. The caster
  // in slot 0 pays 3 MP and 1 EN for the first cast.
  Magic(10).Kind = 1;
  Magic(10).MagicPower = 2;  // x Magic 40
  Magic(10).MpCost = 3;
  Magic(10).EnCost = 1;
  Learn(0, {10});
  for (int32_t k = 0; k < kPartySlots; ++k) Char(k).Hp = 100;
  AtSkill(2, 0);
  MenuFrame(kZ);
  EXPECT_EQ(Char(2).Hp, 180);
  EXPECT_EQ(Char(1).Hp, 100);
  EXPECT_EQ(Char(0).Mp, 7);
  EXPECT_EQ(Char(0).En, 24);
  EXPECT_EQ(Stopped(), (std::vector<int32_t>{16, 14, 14}));  // both stopped, then the play's own stop
  EXPECT_EQ(Played(), std::vector<int32_t>{14});
  // Left or right turns the heal to the whole party.
  MenuFrame(0, kDirRight);
  EXPECT_EQ(menu().ListColumn, 1);
  MenuFrame(0, kDirRight);  // a held key flips once
  EXPECT_EQ(menu().ListColumn, 1);
  MenuFrame(kZ);
  EXPECT_EQ(Char(2).Hp, 220);
  EXPECT_EQ(Char(1).Hp, 140);
  EXPECT_EQ(Char(0).Hp, 140);
}

// A cast is paid for only if it changed something. Each paid one costs 4 MP, so 10 goes to 6 and
// then to 2, which no longer covers another.
TEST_F(FieldMenuActionsTest, SkillsCostNothingWhenNothingChangesAndCloseOnceThePointsRunOut) {
  Magic(10).Kind = 1;
  Magic(10).MagicPower = 1;
  Magic(10).MpCost = 4;
  Learn(0, {10});
  AtSkill(1, 0);
  MenuFrame(kZ);  // everyone is at full HP
  EXPECT_EQ(Char(0).Mp, 10);
  EXPECT_TRUE(Played().empty());
  for (int i = 0; i < 2; ++i) {
    Char(1).Hp = 10;
    MenuFrame(0);
    MenuFrame(kZ);
  }
  EXPECT_EQ(Char(0).Mp, 2);
  Char(1).Hp = 10;
  MenuFrame(0);
  MenuFrame(kZ);  // 2 MP left: the press closes the window instead
  EXPECT_EQ(Char(1).Hp, 10);
  EXPECT_EQ(menu().TargetWindowState, kWindowClosing);
}

// Magic 4 and 11 share a kind, so the difference in reach comes from the id alone. The cast itself
// sets ListColumn: to 1 for id 4 although the test asked for 0, and back to 0 for id 11.
TEST_F(FieldMenuActionsTest, SomeMagicAlwaysActsOnTheWholeParty) {
  Magic(4).Kind = 4;  // a poison cure, among the always-all ids
  Magic(11).Kind = 4;
  Learn(0, {4, 11});
  Char(1).Poison = 1;
  Char(3).Poison = 1;
  AtSkill(0, 0);
  MenuFrame(kZ);
  EXPECT_EQ(menu().ListColumn, 1);
  EXPECT_EQ(Char(1).Poison, 0);
  EXPECT_EQ(Char(3).Poison, 0);
  EXPECT_EQ(Played(), std::vector<int32_t>{16});
  // The same kind under another id acts on the one member under the cursor.
  Char(1).Poison = 1;
  Char(3).Poison = 1;
  menu().ColumnCursor = 1;
  menu().ListRow = 3;
  MenuFrame(0);
  MenuFrame(kZ);
  EXPECT_EQ(menu().ListColumn, 0);
  EXPECT_EQ(Char(1).Poison, 1);
  EXPECT_EQ(Char(3).Poison, 0);
}

TEST_F(FieldMenuActionsTest, EquipmentChangesHands) {
  // Pairs hold item id and quantity; entry is the cell chosen before the change. With two helms,
  // one leaves the stack, 2 to 1, and the old one joins its own, 4 to 5. A stack stops at 99, so
  // there the returned piece leaves the number as it is.
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> inventory;
    int32_t slot, entry;
    int32_t worn_before, worn_after;
    std::vector<std::pair<int32_t, int32_t>> inventory_after;
  } const cases[] = {
      {"the last helm: its entry goes, the old one comes back", {{kPotion, 2}, {kHelm, 1}}, 1, 1, kOldHelm, kHelm,
       {{kPotion, 2}, {kOldHelm, 1}}},
      {"one of two helms", {{kHelm, 2}, {kOldHelm, 4}}, 1, 0, kOldHelm, kHelm, {{kHelm, 1}, {kOldHelm, 5}}},
      {"an empty cell takes the piece off", {{kPotion, 2}}, 0, 5, kSword, 0, {{kPotion, 2}, {kSword, 1}}},
      {"a piece for another slot", {{kHelm, 1}}, 0, 0, kSword, kSword, {{kHelm, 1}}},
      {"a candidate left at 0 by a battle", {{kHelm, 0}}, 1, 0, kOldHelm, kOldHelm, {{kHelm, 0}}},
      {"a stack of 99 gets a piece back", {{kHelm, 1}, {kOldHelm, 99}}, 1, 0, kOldHelm, kHelm, {{kOldHelm, 99}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetInventory(k.inventory);
    Char(0).Equipment[k.slot] = k.worn_before;
    AtCandidate(k.slot, k.entry);
    MenuFrame(kZ);
    EXPECT_EQ(Char(0).Equipment[k.slot], k.worn_after);
    // Has to stop here on a mismatch, because the loop below indexes the entries by the expected
    // size.
    ASSERT_EQ(inv().EntryCount, static_cast<int32_t>(k.inventory_after.size()));
    for (size_t i = 0; i < k.inventory_after.size(); ++i) {
      EXPECT_EQ(inv().Entries[i].ItemId, k.inventory_after[i].first);  // sorted in the same frame
      EXPECT_EQ(inv().Quantity[i], k.inventory_after[i].second);
    }
    EXPECT_EQ(menu().TargetWindowState, kWindowActive);
  }
}

TEST_F(FieldMenuActionsTest, ABannedPieceOrAFullInventoryChangesNothing) {
  // The ban is looked up by character id, not by party slot.
  Item(kHelm).EquipBan[kParty[0]] = 1;
  SetInventory({{kHelm, 1}});
  Char(0).Equipment[1] = kOldHelm;
  AtCandidate(1, 0);
  MenuFrame(kZ);
  EXPECT_EQ(Char(0).Equipment[1], kOldHelm);
  // With every entry a save keeps in use, a piece taken off would be lost.
  std::vector<std::pair<int32_t, int32_t>> full;
  // The ids run from 100 to 249 and repeat, filling 303 entries without using 32; the old helm has
  // no stack to join and would need an entry of its own.
  for (int32_t i = 0; i < 303; ++i) full.push_back({100 + i % 150, 1});
  SetInventory(full);
  AtCandidate(1, 302 + 3);  // an empty cell
  MenuFrame(kZ);
  EXPECT_EQ(Char(0).Equipment[1], kOldHelm);
  EXPECT_EQ(inv().EntryCount, 303);
}

// This command works from the pick window, so the page window that Base opened is shut. Four held
// frames would flip the row back to 0 if each counted as a press.
TEST_F(FieldMenuActionsTest, TheRowCommandFlipsOncePerPressAndStaysOpen) {
  Base(kCommandRow);
  menu().PageWindowState = 0;
  menu().PickWindowState = kWindowActive;
  menu().PickOpenLevel = 8;
  menu().PartyCursor = 2;
  MenuFrames(4, kZ);
  EXPECT_EQ(Char(2).BackRow, 1);
  EXPECT_EQ(Played(), std::vector<int32_t>{0});
  MenuFrame(0);
  MenuFrame(kZ);
  EXPECT_EQ(Char(2).BackRow, 0);
  EXPECT_EQ(menu().PickWindowState, kWindowActive);
}

// PartyCursor holds the slot picked first and PageRow the one to exchange it with.
TEST_F(FieldMenuActionsTest, TheOrderSwapExchangesSlotsAndClosesBothWindows) {
  for (int32_t k = 0; k < kPartySlots; ++k) SetAbsent(k, 1);  // no leader picture to load
  Base(kCommandOrder);
  menu().PickWindowState = kWindowActive;
  menu().PickOpenLevel = 8;
  menu().PartyCursor = 1;
  menu().PageRow = 1;
  MenuFrame(kZ);  // the same slot: nothing
  EXPECT_EQ(menu().PageWindowState, kWindowActive);
  MenuFrame(0);
  menu().PageRow = 4;
  EXPECT_EQ(MenuFrame(kZ), 1);
  EXPECT_EQ(world().Map.Scene.PartyList.MemberIds[1], kParty[4]);
  EXPECT_EQ(world().Map.Scene.PartyList.MemberIds[4], kParty[1]);
  EXPECT_EQ(menu().PickWindowState, kWindowClosing);
  EXPECT_EQ(menu().PageWindowState, kWindowClosing);
}

// Base leaves PartyCursor on slot 0, so the swap brings a new leader whose picture has to be
// loaded. That fails here with a message box and MenuFrame gives 0, yet the exchanged order stays.
TEST_F(FieldMenuActionsTest, AFailedLeaderPictureEndsTheFrameAfterTheSwap) {
  Base(kCommandOrder);
  menu().PickWindowState = kWindowActive;
  menu().PageRow = 1;
  EXPECT_EQ(MenuFrame(kZ), 0);
  EXPECT_EQ(world().Map.Scene.PartyList.MemberIds[0], kParty[1]);
  EXPECT_FALSE(boxes_.boxes.empty());
}

// One frame without a key must tidy what is set here out of order or range. The learned list 5, 3,
// 5, 1 loses its duplicate and becomes 1, 3, 5; HP 900 and MP 77 drop to the maxima 400 and 10.
TEST_F(FieldMenuActionsTest, TheUpkeepKeepsThePartySortedClampedAndDerived) {
  Learn(0, {5, 3, 5, 1});
  Char(1).Hp = 900;
  Char(1).Mp = 77;
  Char(2).Hp = 0;
  Char(2).Mp = 50;
  Char(3).Exp = 570;  // level 10 at last
  Char(3).ExpToNext = 1;
  world().CharacterRecords[7].Exp = 1000000000;
  world().CharacterRecords[7].ExpToNext = -5;
  // Out of id order and above the limit of 99: the potion has to come first, and the ether's 120
  // ends as 99 in the second entry.
  SetInventory({{kEther, 120}, {kPotion, 99}});
  menu().MainWindowState = kWindowClosing;  // the upkeep runs while the menu closes too
  MenuFrame(0);
  const LearnedMagicList& list = world().DataTables.LearnedMagicLists[kParty[0]];
  EXPECT_EQ(world().DataTables.LearnedCount[kParty[0]], 3);
  EXPECT_EQ(list.Entries[0].MagicId, 1);
  EXPECT_EQ(list.Entries[1].MagicId, 3);
  EXPECT_EQ(list.Entries[2].MagicId, 5);
  EXPECT_EQ(Char(1).Hp, 400);
  EXPECT_EQ(Char(1).Mp, 10);
  EXPECT_EQ(Char(2).Mp, 50);  // a member at 0 HP is left as it is
  EXPECT_EQ(Char(3).Level, 10);
  EXPECT_EQ(Char(3).MaxHp, 4000);
  EXPECT_EQ(Char(3).ExpToNext, 1);  // as last stored, though the level rose
  EXPECT_EQ(world().CharacterRecords[7].Exp, 999999999);
  EXPECT_EQ(world().CharacterRecords[7].ExpToNext, 0);
  EXPECT_EQ(inv().Entries[0].ItemId, kPotion);
  EXPECT_EQ(inv().Quantity[1], 99);
}

}  // namespace
