// The shop: its windows driven by presses, the price rules of buying and
// selling, the answers it forces to no, the sell grid's paging and the
// drawing of the goods, the comparison line and the confirmation.
#include <climits>

#include "tests/field/field_menu_fixture.h"

namespace {

using namespace field_menu_testing;

constexpr int32_t kPotion = 2, kSword = 21, kShield = 31, kRelic = 7;

class ShopTest : public FieldMenuFixture {
 protected:
  ShopTest() {
    Item(kPotion) = ItemRecord{};
    Item(kPotion).Kind = 2;
    Item(kPotion).Price = 100;
    Item(kPotion).SaleRule = 1;
    Item(kSword).Kind = 14;
    Item(kSword).Price = 15;
    Item(kSword).SaleRule = 1;
    Item(kSword).Amount = 30;
    Item(kShield).Kind = 15;
    Item(kShield).Price = 40;
    Item(kShield).SaleRule = 2;
    Item(kRelic).Kind = 3;
    Item(kRelic).Price = 60;
    Item(kRelic).SaleRule = 0;
    world().Map.Scene.ShopGoodsCount = 3;
    world().Map.Scene.ShopGoods[0] = kPotion;
    world().Map.Scene.ShopGoods[1] = kSword;
    world().Map.Scene.ShopGoods[2] = kShield;
    for (int32_t e : {17, 18, 19, 20}) SetText(e, std::u16string(1, static_cast<char16_t>(u'a' + e - 17)));
  }

  // The shop as its greeting leaves it, run until the main window takes input.
  void OpenShop() {
    world().Map.Scene.ShopOpen = 1;
    ShopFrames(10, 0);
    ASSERT_EQ(menu().ShopWindowState, kWindowActive);
  }

  // Every window open and fully drawn, the focus on the confirmation, with
  // the cursors as given and the answer on yes.
  void AtConfirmation(int32_t mode, int32_t amount, int32_t row, int32_t column = 0, int32_t scroll = 0) {
    MenuState& m = menu();
    m.ShopWindowState = 5;
    m.ShopQuantityWindowState = m.ShopListWindowState = m.ShopConfirmWindowState = kWindowActive;
    m.MainOpenLevel = m.PickOpenLevel = m.TargetOpenLevel = m.PageOpenLevel = 8;
    m.ModeCursor = mode;
    m.AmountCursor = amount;
    m.ListRow = row;
    m.ListColumn = column;
    m.ColumnCursor = 1;
    world().Map.Scene.ItemListTop = scroll;
    world().Map.Scene.ShopFocus = 2;
    world().Map.Scene.ShopOpen = 1;
  }
  int32_t& gold() { return world().Map.Scene.Gold; }
  int32_t QuantityOf(int32_t item) {
    for (int32_t i = 0; i < inv().EntryCount; ++i) {
      if (inv().Entries[i].ItemId == item) return inv().Quantity[i];
    }
    return -1;
  }
};

TEST_F(ShopTest, BuyingThroughThePressesTakesTheGoldAndGivesTheItem) {
  gold() = 1000;
  OpenShop();
  EXPECT_EQ(Played(), std::vector<int32_t>{0});
  EXPECT_EQ(menu().TalkWindowState, kWindowBlocked);
  EXPECT_EQ(menu().MainWindowState, kWindowBlocked);
  ShopFrame(kZ);  // buy: the quantity window
  ShopFrames(10, 0);
  ShopFrame(0, kDirRight);  // ten
  ShopFrame(kZ);            // the goods
  ShopFrames(10, 0);
  EXPECT_EQ(world().Map.Scene.ShopFocus, 3);
  ShopFrame(kZ);  // the potion: the confirmation
  ShopFrames(10, 0);
  ASSERT_EQ(world().Map.Scene.ShopFocus, 2);
  EXPECT_EQ(menu().ColumnCursor, 0);
  ShopFrame(0, kDirRight);
  EXPECT_EQ(menu().ColumnCursor, 1);
  EXPECT_EQ(menu().AmountCursor, 1);  // the other cursors stayed
  EXPECT_EQ(menu().ModeCursor, 0);
  ClearSound();
  ShopFrame(kZ);
  EXPECT_EQ(gold(), 100);  // ten for the price of nine
  EXPECT_EQ(QuantityOf(kPotion), 10);
  ShopFrames(5, kZ);  // holding the press buys nothing more
  EXPECT_EQ(gold(), 100);
  ShopFrames(12, 0);
  EXPECT_EQ(world().Map.Scene.ShopFocus, 3);  // back on the goods
  EXPECT_EQ(menu().ColumnCursor, 0);

  // Cancel closes one window a press, then the shop.
  for (int i = 0; i < 2; ++i) {
    ShopFrame(kX);
    ShopFrames(12, 0);
  }
  EXPECT_EQ(world().Map.Scene.ShopFocus, 0);
  ShopFrame(kX);
  ShopFrames(7, kX);
  EXPECT_EQ(menu().ShopWindowState, kWindowClosed);
  EXPECT_EQ(menu().TalkWindowState, 0);
  EXPECT_EQ(menu().MainWindowState, 0);
  EXPECT_EQ(menu().AmountCursor, 0);
}

TEST_F(ShopTest, EveryWindowOpensInTheFramesOfTheMainWindow) {
  // Frames from the one that starts the opening to the one that leaves the window open.
  auto frames_to_open = [&](const int32_t& state, int32_t press) {
    int n = 0;
    for (int32_t buttons = press; state != kWindowOpen && n < 20; buttons = 0, ++n) ShopFrame(buttons);
    ShopFrame(0);  // the window, and the main window after an action, take input again
    return n;
  };
  world().Map.Scene.ShopOpen = 1;
  EXPECT_EQ(frames_to_open(menu().ShopWindowState, 0), 9);
  EXPECT_EQ(frames_to_open(menu().ShopQuantityWindowState, kZ), 9);
  EXPECT_EQ(frames_to_open(menu().ShopListWindowState, kZ), 9);
  EXPECT_EQ(frames_to_open(menu().ShopConfirmWindowState, kZ), 9);
  EXPECT_EQ(menu().PickOpenLevel, 8);
  EXPECT_EQ(menu().TargetOpenLevel, 8);
  EXPECT_EQ(menu().PageOpenLevel, 8);
  EXPECT_EQ(world().Map.Scene.ShopFocus, 2);
}

TEST_F(ShopTest, PurchasesFollowThePriceAndQuantityRules) {
  struct Case {
    const char* what;
    int32_t amount;  // 0 one, 1 ten
    int32_t gold;
    int32_t price;
    int32_t held;  // -1: not held
    bool bought;
    int32_t gold_after, held_after;
    char16_t message;  // a 17 (the question), c 19 (too little gold), d 20 (cannot carry)
  } const cases[] = {
      {"one with the exact price", 0, 100, 100, -1, true, 0, 1, u'a'},
      {"one short of the price", 0, 99, 100, -1, false, 99, -1, u'c'},
      {"one onto 98", 0, 500, 100, 98, true, 400, 99, u'a'},
      {"one onto 99", 0, 500, 100, 99, false, 500, 99, u'd'},
      {"ten cost nine prices", 1, 900, 100, -1, true, 0, 10, u'a'},
      {"ten short of nine prices", 1, 899, 100, -1, false, 899, -1, u'c'},
      {"ten onto 89", 1, 900, 100, 89, true, 0, 99, u'a'},
      {"ten onto 90", 1, 5000, 100, 90, false, 5000, 90, u'd'},
      {"nine prices past 32 bits", 1, INT32_MAX, INT32_MAX / 2, -1, false, INT32_MAX, -1, u'c'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gold() = k.gold;
    Item(kPotion).Price = k.price;
    SetInventory(k.held >= 0 ? std::vector<std::pair<int32_t, int32_t>>{{kPotion, k.held}}
                             : std::vector<std::pair<int32_t, int32_t>>{});
    AtConfirmation(0, k.amount, 0);
    ShopFrame(0);
    EXPECT_EQ(menu().ColumnCursor, k.bought ? 1 : 0);
    EXPECT_TRUE(GlyphDrawn(k.message, 358, 562));
    ShopFrame(kZ);
    EXPECT_EQ(gold(), k.gold_after);
    EXPECT_EQ(QuantityOf(kPotion), k.held_after);
    EXPECT_EQ(menu().ShopConfirmWindowState, kWindowClosing);
    ShopFrame(0);
  }
}

TEST_F(ShopTest, ABuyNeedsAGoodAndRoomForItsEntry) {
  gold() = 100000;
  // The buying cursor past the goods: no good, the answer stays no.
  AtConfirmation(0, 0, 5);
  ShopFrame(kZ);
  EXPECT_EQ(gold(), 100000);
  EXPECT_EQ(inv().EntryCount, 0);

  // 303 entries are all a save file keeps: a new one does not fit, a held one does.
  std::vector<std::pair<int32_t, int32_t>> full;
  for (int32_t i = 0; i < 303; ++i) full.push_back({100 + i % 150, 1});
  full[0] = {kSword, 1};
  SetInventory(full);
  AtConfirmation(0, 0, 0);  // the potion, not held
  ShopFrame(0);
  EXPECT_TRUE(GlyphDrawn(u'd', 358, 562));
  ShopFrame(kZ);
  EXPECT_EQ(inv().EntryCount, 303);
  EXPECT_EQ(QuantityOf(kPotion), -1);
  ShopFrames(20, 0);
  AtConfirmation(0, 0, 1);  // the sword, held
  ShopFrame(kZ);
  EXPECT_EQ(QuantityOf(kSword), 2);
  EXPECT_EQ(gold(), 100000 - 15);
}

TEST_F(ShopTest, SalesPayHalfPriceAndRemoveEmptiedEntries) {
  struct Case {
    const char* what;
    int32_t item, quantity, amount;
    bool sold;
    int32_t gold_gain, quantity_after;  // -1: the entry is gone
    char16_t message;                   // 0: none
  } const cases[] = {
      {"one of seven", kSword, 7, 0, true, 7, 6, u'a'},
      {"all of seven: one division of the product", kSword, 7, 1, true, 52, -1, u'a'},
      {"the last one", kSword, 1, 0, true, 7, -1, u'a'},
      {"not for sale", kShield, 3, 0, false, 0, 3, u'b'},
      {"neither rule: sold without a message", kRelic, 2, 1, true, 60, -1, 0},
      {"an entry left at 0 by a battle", kSword, 0, 0, false, 0, 0, u'a'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gold() = 1000;
    SetInventory({{1, 5}, {k.item, k.quantity}, {90, 4}});
    Item(1).Kind = 2;
    Item(90).Kind = 2;
    AtConfirmation(1, k.amount, 0, 1);
    ShopFrame(0);
    if (k.message) {
      EXPECT_TRUE(GlyphDrawn(k.message, 358, 628));
    } else {
      EXPECT_EQ(AsciiAt(278, 628), "");  // no price either
    }
    ShopFrame(kZ);
    EXPECT_EQ(gold(), 1000 + k.gold_gain);
    EXPECT_EQ(QuantityOf(k.item), k.quantity_after);
    if (k.quantity_after < 0) {
      EXPECT_EQ(inv().EntryCount, 2);
      EXPECT_EQ(inv().Entries[1].ItemId, 90);  // the grid closed the gap
    }
    ShopFrame(0);
  }
}

TEST_F(ShopTest, SellingPastTheEntriesOrPast32BitsIsSafe) {
  gold() = INT32_MAX - 10;
  Item(kSword).Price = INT32_MAX;
  SetInventory({{kSword, 99}});
  AtConfirmation(1, 1, 0, 0);
  ShopFrame(kZ);
  EXPECT_EQ(gold(), INT32_MAX);  // saturates
  EXPECT_EQ(inv().EntryCount, 0);
  ShopFrames(20, 0);
  // A cell past the live entries holds nothing: no confirmation, no gold.
  gold() = 50;
  inv().Entries[4].ItemId = kSword;
  inv().Quantity[4] = 9;
  AtConfirmation(1, 1, 1, 1);
  ShopFrame(kZ);
  EXPECT_EQ(gold(), 50);
  EXPECT_EQ(menu().ColumnCursor, 0);
}

TEST_F(ShopTest, ASecondPressWhileTheConfirmationClosesMakesNoSecondDeal) {
  gold() = 1000;
  Item(90) = Item(kPotion);
  SetInventory({{kSword, 1}, {90, 3}});
  AtConfirmation(1, 1, 0, 0);  // sell all of the sword
  ShopFrame(kZ);
  EXPECT_EQ(gold(), 1007);
  ShopFrame(0);
  ShopFrame(kZ);  // item 90 moved into the cell; the window is still closing
  ShopFrame(0);
  EXPECT_EQ(gold(), 1007);
  EXPECT_EQ(QuantityOf(90), 3);
}

TEST_F(ShopTest, EachCursorMovesOnlyWithItsWindowsFocus) {
  struct Case {
    int32_t focus;
    int32_t mode, amount, column;  // expected after one press of right
  } const cases[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 0, 0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.focus);
    menu() = MenuState{};
    menu().ShopWindowState = kWindowActive;
    menu().MainOpenLevel = 8;
    world().Map.Scene.ShopOpen = 1;
    world().Map.Scene.ShopFocus = k.focus;
    gold() = 100000;
    ShopFrame(0);
    ShopFrame(0, kDirRight);
    EXPECT_EQ(menu().ModeCursor, k.mode);
    EXPECT_EQ(menu().AmountCursor, k.amount);
    EXPECT_EQ(menu().ColumnCursor, k.column);
  }
}

// The cursors take no account of the main window's state: buy or sell
// switches while the window opens, is open, acts, closes and has closed.
TEST_F(ShopTest, TheCursorsMoveInEveryStateOfTheMainWindow) {
  const int32_t states[] = {kWindowOpening, kWindowOpen, kWindowActive, 5, kWindowClosing, kWindowClosed};
  for (int32_t state : states) {
    SCOPED_TRACE(state);
    menu() = MenuState{};
    menu().ShopWindowState = state;
    menu().MainOpenLevel = 4;
    menu().RepeatCounters[6] = kKeyRepeatReady;  // the direction was up before
    world().Map.Scene.ShopOpen = 1;
    world().Map.Scene.ShopFocus = 0;
    ShopFrame(0, kDirRight);
    EXPECT_EQ(menu().ModeCursor, 1);
    // A held confirm still holds every cursor.
    menu().ShopWindowState = state;
    menu().RepeatCounters[6] = kKeyRepeatReady;
    ShopFrame(kZ, kDirLeft);
    EXPECT_EQ(menu().ModeCursor, 1);
  }
}

TEST_F(ShopTest, TheSellGridScrollsWrapsAndPages) {
  struct Case {
    const char* what;
    int32_t row, column, scroll;
    int32_t dirs, buttons;
    int32_t row_after, column_after, scroll_after;
  } const cases[] = {
      {"up from the top jumps to the end", 0, 0, 0, kDirUp, 0, 21, 0, 237},
      {"up at the top row scrolls", 0, 1, 9, kDirUp, 0, 0, 1, 6},
      {"down at the last row scrolls", 21, 0, 0, kDirDown, 0, 21, 0, 3},
      {"down at the end wraps to the start", 21, 2, 237, kDirDown, 0, 0, 2, 0},
      {"right wraps the column", 4, 2, 0, kDirRight, 0, 4, 0, 0},
      {"left wraps the column", 4, 0, 0, kDirLeft, 0, 4, 2, 0},
      {"a page right", 3, 1, 30, kDirRight, kS, 3, 1, 96},
      {"a page right past 170 ends at 237", 3, 1, 171, kDirRight, kS, 3, 1, 237},
      {"a page left stops at 0", 3, 1, 30, kDirLeft, kS, 3, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    menu() = MenuState{};
    menu().ShopWindowState = kWindowActive;
    menu().ShopListWindowState = kWindowActive;
    menu().ModeCursor = 1;
    menu().ListRow = k.row;
    menu().ListColumn = k.column;
    world().Map.Scene.ItemListTop = k.scroll;
    world().Map.Scene.ShopFocus = 3;
    world().Map.Scene.ShopOpen = 1;
    ShopFrame(k.buttons);
    ShopFrame(k.buttons, k.dirs);
    EXPECT_EQ(menu().ListRow, k.row_after);
    EXPECT_EQ(menu().ListColumn, k.column_after);
    EXPECT_EQ(world().Map.Scene.ItemListTop, k.scroll_after);
  }
}

TEST_F(ShopTest, TheBuyingListWrapsOverTheGoods) {
  menu().ShopWindowState = kWindowActive;
  menu().ShopListWindowState = kWindowActive;
  world().Map.Scene.ShopFocus = 3;
  world().Map.Scene.ShopOpen = 1;
  ShopFrame(0);
  ShopFrame(0, kDirUp);
  EXPECT_EQ(menu().ListRow, 2);
  ShopFrame(0);
  ShopFrame(0, kDirDown);
  EXPECT_EQ(menu().ListRow, 0);
  world().Map.Scene.ShopGoodsCount = 0;  // an empty list keeps its cursor
  ShopFrame(0);
  ShopFrame(0, kDirDown);
  EXPECT_EQ(menu().ListRow, 0);
}

TEST_F(ShopTest, TheGoodsShowPricesAndHowEachMemberWouldFareWithThem) {
  auto& names = world().DataTables.CharacterNames;
  for (int32_t k = 0; k < kPartySlots; ++k) {
    names.Text[kParty[k]][0] = static_cast<char16_t>(u'A' + k);
    names.Length[kParty[k]] = 1;
  }
  for (int32_t e = 24; e <= 27; ++e) SetText(e, std::u16string(1, static_cast<char16_t>(u'0' + e - 20)));
  Item(kSword).EquipBan[kParty[1]] = 1;
  Item(41).Kind = 14;
  Item(41).Amount = 10;
  Item(42).Kind = 14;
  Item(42).Amount = 30;
  Char(0).Equipment[0] = kSword;  // already worn
  Char(2).Equipment[0] = 41;      // weaker
  Char(3).Equipment[0] = 42;      // as strong
  SetAbsent(4, 1);
  gold() = 5000;
  menu().ShopWindowState = kWindowActive;
  menu().ShopListWindowState = kWindowActive;
  menu().MainOpenLevel = 8;
  menu().TargetOpenLevel = 8;
  menu().AmountCursor = 1;
  menu().ListRow = 1;  // the sword
  world().Map.Scene.ShopFocus = 3;
  world().Map.Scene.ShopOpen = 1;
  ShopFrame(0);
  EXPECT_EQ(AsciiAt(798, 170), "     900");  // nine prices for ten
  EXPECT_EQ(AsciiAt(798, 190), "     135");
  EXPECT_EQ(AsciiAt(798, 128), "    5000");
  EXPECT_TRUE(GlyphDrawn(u'7', 326, 522));        // 27: already equipped
  EXPECT_FALSE(GlyphDrawn(u'5', 326 + 176, 522));  // banned: no comparison
  EXPECT_TRUE(GlyphDrawn(u'4', 326 + 352, 522));   // 24: better than 10
  EXPECT_TRUE(GlyphDrawn(u'6', 326 + 528, 522));   // 26: as strong
  EXPECT_FALSE(GlyphDrawn(u'E', 216 + 704, 522));  // absent: no name
  bool grey = false;
  for (const auto& s : Sprites()) grey = grey || (s.x == 216 + 176 && s.y == 522 && s.colour == kTextGrey);
  EXPECT_TRUE(grey);
}

TEST_F(ShopTest, WindowsShowNothingAtOpenLevelZero) {
  menu().ShopWindowState = 5;
  menu().ShopConfirmWindowState = kWindowClosed;
  menu().ShopListWindowState = kWindowClosed;
  world().Map.Scene.ShopFocus = 2;
  world().Map.Scene.ShopOpen = 1;
  ShopFrame(kZ);
  EXPECT_TRUE(Sprites().empty());
}

}  // namespace
