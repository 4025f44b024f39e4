// How the shop looks: its four windows at their open levels, the goods with
// their prices and what each party member would think of them, the inventory
// grid when selling, and the confirmation's question and price.
#include <cstdio>

#include "battle/battle_menu_rules.h"
#include "engine/CDx_Gr.h"
#include "field/CMenuIcDX.h"
#include "field/field_menu_common.h"
#include "field/shop.h"
#include "world/Game.h"

namespace shop {
namespace {

using namespace field_menu;

constexpr int32_t kIconSize = 16;
constexpr int32_t kPriceChars = 8;
constexpr int32_t kSellCellsShown = 66;

void Icon(int32_t x, int32_t y, const ItemRecord& item, uint32_t colour) {
  CSetVerTex(GameInstance)
      .Draw(PlainSprite(x, y, kIconSize, kIconSize, battle::ItemIconX(item), 16, kIconSize, kIconSize, colour, kItemIconSlot));
}

// Padding to eight characters lines prices up on their last digit: 1200 becomes four blanks and
// the number.
void Price(CMenuIcDX& menu, int32_t x, int32_t y, int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8lld", static_cast<long long>(value));
  menu.DrawAsciiText(text, kPriceChars, x, y);
}

// The y of a selection box growing from its middle row at open level k.
int32_t CursorY(int32_t y, int32_t k) { return y + (160 - 20 * k) / 16; }

// Both ends belong to the range. PartyLine relies on it, since it turns the kind into an equipment
// slot by subtraction.
bool Equipment(const ItemRecord& item) { return item.Kind >= kItemWeapon && item.Kind <= kItemArmourLast; }

// Each present, named member's name, grey when it cannot equip the good, and
// how the good compares with what it wears in that slot.
void PartyLine(CMenuIcDX& menu, const MapSceneEntity& w, int32_t good) {
  const ItemRecord& item = Item(w, good);
  const int32_t size = std::clamp(w.Map.Scene.PartyList.PartySize, 0, kPartySlots);
  for (int32_t k = 0; k < size; ++k) {
    const int32_t id = PartyMemberAt(w, k);
    // Skipping does not close the gap: each x comes from k, so the other members stay in their
    // places.
    if (!PartySlotPresent(w, k) || w.DataTables.CharacterNames.Length[id] <= 0) continue;
    const bool banned = item.EquipBan[id] != 0;
    menu.DrawNameEntry(w.DataTables.CharacterNames, id, 216 + 176 * k, 522,
                       Equipment(item) && banned ? kTextGrey : kTextWhite);
    if (!Equipment(item) || banned) continue;
    // Equipment kinds follow the order of the slots, so the first weapon kind gives slot 0.
    const int32_t slot = item.Kind - kItemWeapon;
    const int32_t worn = ValidItemId(w.CharacterRecords[id].Equipment[slot]);
    const int32_t theirs = Item(w, worn).Amount;
    // The same item is tested first; its equal Amount would otherwise give text 26 instead of 27.
    // A good with Amount 12 against a worn 9 gives 24, and against 15 gives 25.
    const int32_t text = worn == good ? 27 : item.Amount > theirs ? 24 : item.Amount < theirs ? 25 : 26;
    menu.DrawSystemText(text, 326 + 176 * k, 522);
  }
}

void Goods(CMenuIcDX& menu, const MapSceneEntity& w, const ShopView& v) {
  // Keeps the loop inside the goods array whatever count the map has set.
  const int32_t count = std::clamp(w.Map.Scene.ShopGoodsCount, 0, kShopGoodsCapacity);
  const bool ten = w.MenuState.AmountCursor == 1;
  for (int32_t j = 0; j < count; ++j) {
    const int32_t good = ValidItemId(w.Map.Scene.ShopGoods[j]);
    const ItemRecord& item = Item(w, good);
    Icon(278, 173 + 20 * j, item, kTextWhite);
    menu.DrawNameEntry(w.DataTables.ItemNames, good, 298, 170 + 20 * j);
    // Ten cost nine times the price, so 500 shows as 4500. The product is formed in 64 bits so
    // that a high price cannot overflow.
    Price(menu, 798, 170 + 20 * j, ten ? 9 * static_cast<int64_t>(item.Price) : item.Price);
  }
  // -1 means no good is under the cursor, and the party comparison is left out.
  if (v.good >= 0) PartyLine(menu, w, v.good);
  menu.DrawHelpText(0, 0, kHelpKindShopBuy);
}

void Inventory(CMenuIcDX& menu, const MapSceneEntity& w) {
  const int32_t scroll = w.Map.Scene.ItemListTop;
  // Counts what is left below the scroll position: 100 entries scrolled by 60 give 40 cells.
  // Scrolling past the end gives 0 rather than a negative count.
  const int32_t n = std::clamp(EntryCount(w.DataTables.Inventory) - scroll, 0, kSellCellsShown);
  for (int32_t j = 0; j < n; ++j) {
    // Cells fill from left to right, then continue on the next line.
    const int32_t x = 288 * (j % kRowsOfCells), y = 20 * (j / kRowsOfCells);
    const int32_t item = InventoryItemAt(w, scroll + j), quantity = InventoryQuantityAt(w, scroll + j);
    // An entry with quantity 0 still takes its cell, so the entries after it do not move up.
    const uint32_t colour = quantity == 0 ? kTextHidden : kTextWhite;
    Icon(214 + x, 171 + y, Item(w, item), colour);
    menu.DrawNameEntry(w.DataTables.ItemNames, item, 234 + x, 168 + y, colour);
    if (item >= kFirstItemWithoutQuantity) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%2d", quantity);
    menu.DrawAsciiText(text, 2, 450 + x, 168 + y);
  }
  menu.DrawHelpText(0, 0, kHelpKindShopSell);
}

void ConfirmationTexts(CMenuIcDX& menu, const ShopView& v) {
  // Both values lie 8 pixels below the top of the confirmation window that DrawShop opens for the
  // mode, at 554 or 620.
  const int32_t y = v.buying ? 562 : 628;
  menu.DrawSystemText(15, 718, y);
  menu.DrawSystemText(16, 808, y);
  if (!v.buying) {
    // A record with any other sale rule gets neither message and no price.
    if (v.sold->SaleRule == kItemSellable) {
      menu.DrawSystemText(17, 358, y);
      Price(menu, 278, y, v.price);
    } else if (v.sold->SaleRule == kItemNotSellable) {
      menu.DrawSystemText(18, 358, y);
    }
    return;
  }
  if (v.good < 0) return;
  // The limit is checked before the gold: a capped purchase shows text 20 even when it is
  // affordable, and 19 appears only when gold is the sole obstacle.
  menu.DrawSystemText(v.capped ? 20 : v.affordable ? 17 : 19, 358, y);
  if (!v.capped && v.affordable) Price(menu, 278, y, v.price);
}

}  // namespace

// Draws from the state it is given and changes none of it. Windows and cursors come first, then
// the texts, which mostly wait until their window is fully open.
void DrawShop(CMenuIcDX& menu, const MapSceneEntity& w, const ShopView& v) {
  const MenuState& m = w.MenuState;
  const int32_t focus = w.Map.Scene.ShopFocus;
  if (const int32_t k = m.MainOpenLevel; k > 0) {
    // Sizes grow with the open level in eighths: level 4 gives 439 by 48, level 8 the full 879 by
    // 96.
    menu.DrawWindow(200, 24, 879 * k / 8, 12 * k);
    menu.DrawWindow(200, 120, 879 * k / 8, 5 * k);
    // The box opens from its middle: at level 4 it starts at y 135 and is 10 high, at level 8 it
    // starts at 130 and is 20 high.
    menu.DrawCursor(308 + 80 * m.ModeCursor, CursorY(130, k), 60, 20 * k / 8);
  }
  if (const int32_t k = m.PickOpenLevel; InCycle(m.ShopQuantityWindowState) && k > 0) {
    menu.DrawCursor(558 + 80 * m.AmountCursor, CursorY(130, k), 40, 20 * k / 8);
  }
  if (const int32_t k = m.PageOpenLevel; InCycle(m.ShopConfirmWindowState) && k > 0) {
    if (v.buying) {
      menu.DrawWindow(200, 554, 879 * k / 8, 5 * k);
      menu.DrawCursor(708 + 80 * m.ColumnCursor, CursorY(564, k), 80, 20 * k / 8);
    } else if (v.sold->Kind != 0) {
      menu.DrawWindow(200, 620, 879 * k / 8, 5 * k);
      menu.DrawCursor(708 + 80 * m.ColumnCursor, CursorY(630, k), 80, 20 * k / 8);
    }
  }
  if (const int32_t k = m.TargetOpenLevel; InCycle(m.ShopListWindowState) && k > 0) {
    if (v.buying) {
      // When buying, the list ends at 514 to leave room for the party line's window below it. When
      // selling there is no such line, and the list runs down to 620.
      menu.DrawWindow(200, 160, 879 * k / 8, 354 * k / 8);
      menu.DrawCursor(208, CursorY(170 + 20 * m.ListRow, k), 863, 20 * k / 8);
      menu.DrawWindow(200, 514, 879 * k / 8, 5 * k);
    } else {
      menu.DrawWindow(200, 160, 879 * k / 8, 460 * k / 8);
      menu.DrawCursor(208 + 288 * m.ListColumn, CursorY(170 + 20 * m.ListRow, k), 272, 20 * k / 8);
    }
  }
  if (m.MainOpenLevel > 7) {
    menu.DrawSystemText(13, 313, 128);
    menu.DrawSystemText(14, 393, 128);
    menu.DrawSystemText(11, 878, 128);
    Price(menu, 798, 128, w.Map.Scene.Gold);
  }
  // The quantities stay visible from focus 1 onwards, so the choice can still be read while the
  // list or the confirmation is in use.
  if (focus >= 1 && m.PickOpenLevel == kOpenLevelFull) {
    menu.DrawAsciiText(" 1", 2, 563, 128);
    menu.DrawAsciiText(v.buying ? "10" : "ALL", 3, 643, 128);
  }
  // The list is drawn in both focus 2 and 3, while the confirmation texts below need focus 2.
  if ((focus == 2 || focus == 3) && m.TargetOpenLevel > 7) {
    if (v.buying) {
      Goods(menu, w, v);
    } else {
      Inventory(menu, w);
    }
  }
  if (focus == 2 && m.PageOpenLevel > 7) ConfirmationTexts(menu, v);
}

}  // namespace shop
