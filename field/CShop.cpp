// The shop's windows and deals: a main window (buy or sell) and three
// sub-windows used in the order quantity, list, confirmation; the focus word
// says which of them takes the input.
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "field/field_menu_common.h"
#include "field/shop.h"
#include "world/progression.h"

namespace shop {
namespace {

using namespace field_menu;

// The latches of the shop, never saved.
struct ShopLatches {
  // Direction of the menu pulse, handed to StepMenuPulse on each UpdateShop call that gets past
  // the cycle test.
  int32_t PulseFalling = 0;
  int32_t Repeating[kRepeatCounterCount] = {};  // key-repeat phase of each counter
};
// Program-wide because the view is built anew for every window operation and so cannot carry
// anything from frame to frame.
ShopLatches g_shop;

// The numbers do not follow the opening order, which is quantity (1), list (3), confirmation (2).
// UpdateShop tests for the confirmation with a plain 2, so renumbering has to reach it too.
enum Focus : int32_t { kFocusMain = 0, kFocusQuantity = 1, kFocusConfirm = 2, kFocusList = 3 };

constexpr int32_t kSellRows = 22;
constexpr int32_t kSellCells = kSellRows * kRowsOfCells;  // 66
constexpr int32_t kSellEntries = 303;
// The largest scroll, 303 - 66 = 237: with it the bottom row shows cells 300 to 302.
constexpr int32_t kSellLastScroll = 237;
// Ten of a good cost nine times its price: at 50 gold each, ten cost 450.
constexpr int32_t kTenPricedAsNine = 9;

struct Input {
  System& sys;
  MapSceneEntity& w;
  MenuState& m;
  CMenuIcDX& view;
  CXa2& xa2;
  bool confirm, cancel;
  bool buttons_up() const { return !confirm && !cancel; }
  int32_t& focus() { return w.Map.Scene.ShopFocus; }
  void Sound() { xa2.PlaySe(kMenuSound); }
  void ResetHelp() { RestartHelpText(view, w); }
};

int32_t GoodsCount(const MapSceneEntity& w) { return std::clamp(w.Map.Scene.ShopGoodsCount, 0, kShopGoodsCapacity); }

// One sub-window's cycle. It opens on the press that gave it the focus and
// closes on cancel while it has the focus; at the end the focus goes back.
struct SubWindow {
  int32_t& state;
  int32_t& level;
  int32_t focus;
  int32_t focus_back;
};

// Runs after MainWindow in the same frame, so the press that moved the focus there also opens the
// sub-window here.
void RunSubWindow(Input& in, SubWindow sub, void (*reset)(MenuState&)) {
  const bool focused = in.focus() == sub.focus;
  switch (sub.state) {
    case kWindowIdle:
      if (!focused || !in.confirm) return;
      in.Sound();
      sub.state = kWindowOpening;
      [[fallthrough]];
    case kWindowOpening:
      OpenStep(sub.state, sub.level);  // the same frames as the main window
      return;
    case kWindowOpen:
      // Waits for confirm to come up, so the opening press cannot count as a second one.
      if (!in.confirm) sub.state = kWindowActive;
      return;
    case kWindowActive:
      if (!focused || !in.cancel) return;
      in.Sound();
      [[fallthrough]];
    case kWindowClosing:
      sub.state = kWindowClosing;
      // The frame of the cancel press already takes the first step down; from level 8 the window
      // is closed after 8 frames.
      if (--sub.level <= 0) {
        sub.level = 0;
        sub.state = kWindowClosed;
        reset(in.m);
      }
      return;
    case kWindowClosed:
      // The focus goes back only with both buttons up. A cancel still held would otherwise close
      // the window that gets the focus next.
      if (!in.buttons_up()) return;
      sub.state = kWindowIdle;
      in.focus() = sub.focus_back;
      in.ResetHelp();
      return;
    default:
      return;
  }
}

void MainWindow(Input& in) {
  MenuState& m = in.m;
  int32_t& s = m.ShopWindowState;
  const int32_t quantity = m.ShopQuantityWindowState, list = m.ShopListWindowState,
                confirmation = m.ShopConfirmWindowState;
  const bool buying = m.ModeCursor == 0;
  // The inventory cell under the sell cursor: row 2, scroll 30 and column 1 give 2 * 3 + 30 + 1 =
  // 37.
  const int32_t entry = m.ListRow * kRowsOfCells + in.w.Map.Scene.ItemListTop + m.ListColumn;
  if (s == kWindowIdle && in.w.Map.Scene.ShopOpen == 1) {
    in.Sound();
    s = kWindowOpening;
  }
  // A separate if, not an else, so the opening starts in the same frame that found ShopOpen set.
  if (s == kWindowOpening) {
    m.TalkWindowState = kWindowBlocked;
    m.MainWindowState = kWindowBlocked;
    OpenStep(s, m.MainOpenLevel);
  } else if (s == kWindowOpen) {
    if (in.buttons_up()) s = kWindowActive;
  } else if (s == kWindowActive && in.confirm && in.focus() == kFocusMain && quantity == 0) {
    in.Sound();
    in.focus() = kFocusQuantity;
    // State 5 is the pause after a press: the main window takes no further press until it is
    // active again.
    s = 5;
  } else if (s == kWindowActive && in.confirm && in.focus() == kFocusQuantity && list == 0 &&
             m.PickOpenLevel == kOpenLevelFull) {
    // The quantity window must have reached its full level first, so a press during its opening
    // does not skip ahead to the list.
    in.Sound();
    in.focus() = kFocusList;
    s = 5;
  } else if (s == kWindowActive && in.confirm && in.focus() == kFocusList && confirmation == 0 &&
             m.TargetOpenLevel == kOpenLevelFull && (buying || CellHoldsItem(in.w, entry))) {
    // Selling needs an item in the cell. Buying has no such test here; without a valid good,
    // UpdateShop holds the answer at no.
    in.Sound();
    in.focus() = kFocusConfirm;
    s = 5;
  } else if (s == kWindowActive && in.cancel &&
             (in.focus() == kFocusQuantity || (in.focus() == kFocusConfirm && confirmation == 0) ||
              (in.focus() == kFocusList && list == 0))) {
    in.Sound();
    s = 5;  // the focused sub-window closes itself
  } else if (s == 5) {
    // With all three sub-windows in use the pause lasts on, even with the buttons up, until one of
    // them is idle again.
    if (in.buttons_up() && (quantity == 0 || list == 0 || confirmation == 0)) s = kWindowActive;
  } else if ((s == kWindowActive && in.cancel && in.focus() == kFocusMain && quantity == 0) || s == kWindowClosing) {
    s = kWindowClosing;
    if (--m.MainOpenLevel <= 0) {
      s = kWindowClosed;
      m.MainOpenLevel = 0;
      m.TalkWindowState = 0;
      m.MainWindowState = 0;
      m.CommandCursor = 0;
      m.AmountCursor = 0;
      m.ColumnCursor = 0;
      m.ModeCursor = 0;
      in.w.Map.Scene.ItemListTop = 0;
    }
  } else if (s == kWindowClosed && !in.cancel) {
    // This routine only reads ShopOpen: if it is still 1 at the next call, the shop opens again.
    s = kWindowIdle;
    in.ResetHelp();
  }
}

// The scroll counts cells, not rows, and moves by whole rows; the wrap upwards from the top relies
// on it reaching exactly 0.
void MoveSellList(Input& in, bool vertical, bool horizontal) {
  MenuState& m = in.m;
  int32_t& scroll = in.w.Map.Scene.ItemListTop;
  const int32_t dirs = in.sys.DirectionBits;
  if (vertical) {
    if (dirs & kDirUp) {
      if (m.ListRow > 0) {
        --m.ListRow;
      } else if (scroll >= kRowsOfCells) {
        scroll -= kRowsOfCells;
      } else if (scroll == 0) {
        scroll = kSellLastScroll;
        m.ListRow = kSellRows - 1;
      }
    } else if (m.ListRow < kSellRows - 1) {
      ++m.ListRow;
    } else if (kSellEntries - scroll > kSellCells) {
      // At scroll 234, 69 cells remain, so it moves on to 237; there 66 remain and the next step
      // down wraps to the top.
      scroll += kRowsOfCells;
    } else {
      scroll = 0;
      m.ListRow = 0;
    }
  }
  if (horizontal) {
    const bool left = dirs & kDirLeft;
    if (in.sys.ButtonBits & kButtonPage) {
      // Paging stops at the ends instead of wrapping. To the right, 168 goes to 234, while 171 and
      // above go straight to 237. Row and column stay as they are.
      scroll = left ? std::max(0, scroll - kSellCells) : (scroll > 170 ? kSellLastScroll : scroll + kSellCells);
    } else {
      m.ListColumn = Wrap(m.ListColumn, left ? -1 : 1, kRowsOfCells);
    }
  }
}

void Cursors(Input& in) {
  MenuState& m = in.m;
  const int32_t dirs = in.sys.DirectionBits;
  const bool vertical = dirs & (kDirUp | kDirDown), horizontal = dirs & (kDirLeft | kDirRight);
  // Each cursor has its own counter and phase, except that the goods list and the sell list share
  // counter 3 for their rows.
  auto repeat = [&](int32_t counter, bool held) {
    return CursorRepeat(m.RepeatCounters[counter], g_shop.Repeating[counter], held, in.confirm);
  };
  const int32_t hstep = (dirs & kDirLeft) ? -1 : 1;
  // Each cursor belongs to the window that has the focus.
  switch (in.focus()) {
    case kFocusMain:
      if (repeat(6, horizontal)) m.ModeCursor = Wrap(m.ModeCursor, hstep, 2);
      break;
    case kFocusQuantity:
      if (repeat(7, horizontal)) m.AmountCursor = Wrap(m.AmountCursor, hstep, 2);
      break;
    case kFocusConfirm:
      if (repeat(8, horizontal)) m.ColumnCursor = Wrap(m.ColumnCursor, hstep, 2);
      break;
    case kFocusList:
      if (m.ModeCursor == 0) {
        const int32_t count = GoodsCount(in.w);
        if (repeat(3, vertical) && count > 0) {
          // The row is clamped first, so the step starts from an existing good even if the stored
          // row lies past the list.
          m.ListRow = Wrap(std::clamp(m.ListRow, 0, count - 1), (dirs & kDirUp) ? -1 : 1, count);
        }
      } else {
        const bool v = repeat(3, vertical), h = repeat(9, horizontal);
        MoveSellList(in, v, h);
      }
      break;
    default:
      break;
  }
}

void ResetQuantity(MenuState& m) { m.AmountCursor = 0; }
// The scroll is left alone here; MainWindow sets it back to 0 when the whole shop closes.
void ResetList(MenuState& m) {
  m.ListRow = 0;
  m.ListColumn = 0;
}
void ResetConfirmation(MenuState& m) { m.ColumnCursor = 0; }

// What the cursors point at, and whether the deal they describe can be made.
ShopView Look(const MapSceneEntity& w) {
  const MenuState& m = w.MenuState;
  const Inventory& inv = w.DataTables.Inventory;
  ShopView v{};
  v.buying = m.ModeCursor == 0;
  v.good = -1;
  v.held_entry = -1;
  v.entry = m.ListRow * kRowsOfCells + w.Map.Scene.ItemListTop + m.ListColumn;
  v.sold = &CellRecord(w, v.entry);
  const bool ten = m.AmountCursor == 1;
  if (v.buying) {
    // A good exists only within the goods list while buying.
    if (m.ListRow >= 0 && m.ListRow < GoodsCount(w)) v.good = ValidItemId(w.Map.Scene.ShopGoods[m.ListRow]);
    // Price, capped and affordable are not worked out without a good, so callers must test good
    // before relying on them.
    if (v.good < 0) return v;
    v.held_entry = FindEntry(inv, v.good);
    const int32_t held = v.held_entry >= 0 ? inv.Quantity[v.held_entry] : 0;
    const int32_t price = Item(w, v.good).Price;
    // Widened to 64 bits before the multiplication, so nine times a large price cannot overflow.
    v.price = ten ? static_cast<int64_t>(kTenPricedAsNine) * price : price;
    // A new entry needs room the save file can keep.
    v.capped = (ten ? held > 89 : held >= kMaxQuantity) ||
               (v.held_entry < 0 && EntryCount(inv) >= kSavedInventoryEntries);
    v.affordable = w.Map.Scene.Gold >= v.price;
  } else {
    const int64_t quantity = InventoryQuantityAt(w, v.entry);
    // While selling, the second amount means the whole stack, not ten. The halving comes last:
    // three items priced 25 bring 75 / 2 = 37, while one alone brings 12.
    v.price = ten ? quantity * v.sold->Price / 2 : v.sold->Price / 2;
  }
  return v;
}

// The deal the confirmation's yes stands for.
void Deal(MapSceneEntity& w, const ShopView& v) {
  const MenuState& m = w.MenuState;
  Inventory& inv = w.DataTables.Inventory;
  int32_t& gold = w.Map.Scene.Gold;
  const bool ten = m.AmountCursor == 1;
  if (v.buying) {
    // Room and gold are not tested again here; UpdateShop has already forced the answer to no for
    // a deal that fails them.
    GiveItem(inv, v.good, ten ? 10 : 1);
    gold = SatAdd(gold, -v.price);
    return;
  }
  if (v.entry < 0 || v.entry >= EntryCount(inv)) return;
  int32_t& quantity = inv.Quantity[v.entry];
  gold = SatAdd(gold, v.price);
  if (ten) {
    quantity = 0;
  } else if (quantity >= 1) {
    --quantity;
  }
  // Must stay the last step: quantity refers into the inventory arrays, which RemoveEntry changes.
  if (quantity == 0 && inv.Entries[v.entry].ItemId != 0) RemoveEntry(inv, v.entry);
}

}  // namespace
}  // namespace shop

void ResetShopStatics() { shop::g_shop = shop::ShopLatches{}; }

int32_t CMenuIcDX::UpdateShopInput() {
  using namespace shop;
  MapSceneEntity& w = *mapScene_;
  MenuState& m = w.MenuState;
  Input in{*sys_, w, m, *this, *xa2_, ConfirmHeld(*sys_), CancelHeld(*sys_)};
  // Goes first because it moves the focus and the main state that the sub-windows and cursors read
  // below.
  MainWindow(in);
  const int32_t s = m.ShopWindowState;
  if (s == kWindowOpen || s == kWindowActive || s == 5) {
    RunSubWindow(in, {m.ShopQuantityWindowState, m.PickOpenLevel, kFocusQuantity, kFocusMain}, ResetQuantity);
    RunSubWindow(in, {m.ShopListWindowState, m.TargetOpenLevel, kFocusList, kFocusQuantity}, ResetList);
    RunSubWindow(in, {m.ShopConfirmWindowState, m.PageOpenLevel, kFocusConfirm, kFocusList}, ResetConfirmation);
  }
  // The cursors move in every state of the main window, opening and closing included.
  Cursors(in);
  return 0;
}

int32_t CMenuIcDX::UpdateShop() {
  using namespace shop;
  MapSceneEntity& w = *mapScene_;
  MenuState& m = w.MenuState;
  System& sys = *sys_;
  // Sorted before Look, so the cell under the cursor is read from the same order that Deal then
  // changes. This happens even while the shop is not in its cycle.
  SortInventory(w.DataTables.Inventory);
  if (!field_menu::InCycle(m.ShopWindowState)) return 1;
  const ShopView view = Look(w);
  StepMenuPulse(w, g_shop.PulseFalling);

  // The answer stays no while the deal cannot be made.
  if (view.buying) {
    // Column 0 is no. It is forced before the press is read below, so a yes chosen in this frame's
    // input cannot get through.
    if (view.good < 0 || view.capped || !view.affordable) m.ColumnCursor = 0;
  } else if (view.sold->SaleRule == kItemNotSellable || InventoryQuantityAt(w, view.entry) == 0) {
    m.ColumnCursor = 0;
  }

  ReleaseConfirmLatchIfUp(sys);
  int32_t& confirmation = m.ShopConfirmWindowState;
  // The latch lets one press give one answer, however long confirm is held.
  if (ConfirmHeld(sys) && !ConfirmLatched(sys) && w.Map.Scene.ShopFocus == 2) {
    const bool active = confirmation == kWindowActive;
    if (m.ColumnCursor == 0) {
      if (active) {
        xa2_->PlaySe(field_menu::kMenuSound);
        confirmation = kWindowClosing;
        SetConfirmLatch(sys);
      }
    } else if (confirmation < kWindowClosing) {  // a confirmation already closing takes no second yes
      Deal(w, view);
      if (active) xa2_->PlaySe(field_menu::kMenuSound);
      // Only the state is set here; RunSubWindow lowers the level from the next input call on and
      // then hands the focus back to the list.
      confirmation = kWindowClosing;
      SetConfirmLatch(sys);
    }
  }
  // Looks again instead of using view, since a deal may have changed the gold, the quantity or the
  // entry under the cursor.
  DrawShop(*this, w, Look(w));
  return 1;
}
