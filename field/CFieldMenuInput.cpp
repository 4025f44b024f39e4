// The field menu's input: one frame opens and closes its windows, moves their
// cursors with key repeat and edits the option values. The confirmed actions
// and the drawing are UpdateFieldMenu's (field/CFieldMenu.cpp).
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "field/field_menu_internal.h"

namespace field_menu {
namespace {

// The latches of the input, never saved.
struct InputLatches {
  int32_t PickCursorPlaced = 0;    // the member pick's cursor went to the first present member
  int32_t TargetCursorPlaced = 0;  // likewise the target window's
  int32_t RowPhase = 0;            // key-repeat phase of counters 2 and 3 (page and target rows)
  int32_t OtherPhase = 0;          // key-repeat phase of the other counters
};
InputLatches g_input;

constexpr int32_t kOptionValueCounts[kOptionRows] = {2, 2, 4, 2, 21, 21, 10, 10, 10, 10, 10};

struct Input {
  System& sys;
  MapSceneEntity& w;
  MenuState& m;
  CMenuIcDX& view;
  CXa2& xa2;
  bool confirm, cancel, menu, page;
  int32_t dirs;

  bool up() const { return dirs & kDirUp; }
  bool down() const { return dirs & kDirDown; }
  bool left() const { return dirs & kDirLeft; }
  bool right() const { return dirs & kDirRight; }
  bool vertical() const { return dirs & (kDirUp | kDirDown); }
  bool horizontal() const { return dirs & (kDirLeft | kDirRight); }
  bool buttons_up() const { return !confirm && !cancel; }
  int32_t cmd() const { return m.CommandCursor; }
  void Sound() { xa2.PlaySe(kMenuSound); }
  void ResetHelp() { RestartHelpText(view, w); }
};

// The common cycle of a window whose open and close triggers the caller has
// decided: 1 keeps opening, 2 becomes 4 once confirm is up, 8 keeps closing,
// 16 becomes 0 once confirm and cancel are up. True when it reached 0 now.
bool RunCycle(Input& in, int32_t& state, int32_t& level, bool open, bool close, bool close_sound) {
  switch (state) {
    case kWindowIdle:
      if (open) {
        in.Sound();
        OpenStep(state, level);
      }
      return false;
    case kWindowOpening:
      OpenStep(state, level);
      return false;
    case kWindowOpen:
      if (!in.confirm) state = kWindowActive;
      return false;
    case kWindowActive:
      if (close) {
        if (close_sound) in.Sound();
        CloseStep(state, level);
      }
      return false;
    case kWindowClosing:
      CloseStep(state, level);
      return false;
    case kWindowClosed:
      if (in.buttons_up()) {
        state = kWindowIdle;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// While a window opens, its cursor goes once to the first present member.
void PlaceOnFirstPresent(const MapSceneEntity& w, int32_t state, int32_t& cursor, int32_t& placed) {
  if (state != kWindowOpening || placed != 0) return;
  const int32_t first = FirstPresentSlot(w);
  if (first < 0) return;
  cursor = first;
  placed = 1;
}

void MainWindow(Input& in) {
  MenuState& m = in.m;
  int32_t& s = m.MainWindowState;
  if (s == kWindowIdle && in.menu) {
    in.Sound();
    s = kWindowOpening;
  }
  if (s == kWindowOpening) {
    m.TalkWindowState = kWindowBlocked;
    m.ShopWindowState = kWindowBlocked;
    OpenStep(s, m.MainOpenLevel);
  } else if (s == kWindowOpen) {
    if (!in.menu) s = kWindowActive;
  } else if (((s == kWindowActive && in.cancel) || s == kWindowClosing) && m.PickWindowState == 0 &&
             m.PageWindowState == 0) {
    CloseStep(s, m.MainOpenLevel);
    if (s == kWindowClosed) {
      m.TalkWindowState = 0;
      m.ShopWindowState = 0;
      m.CommandCursor = 0;
      m.PartyCursor = 0;
      m.ModeCursor = 0;
      m.AmountCursor = 0;
      in.ResetHelp();
    }
  } else if (s == kWindowClosed && !in.cancel) {
    s = kWindowIdle;
  }
}

// Whether the command's page may open and cycle now.
bool PageAllowed(const Input& in) {
  const MenuState& m = in.m;
  const bool picked = m.PickWindowState >= kWindowActive && m.PickWindowState <= kWindowClosed;
  const CharacterRecord* c = Member(in.w, m.PartyCursor);
  switch (in.cmd()) {
    case kCommandItems:
      return m.TargetWindowState == 0;
    case kCommandStatus:
    case kCommandOptions:
    case kCommandSave:
      return true;
    case kCommandSkills:
      return picked && PickedPresent(in.w) && c->Hp >= 1 && c->Stone == 0 && c->Silence == 0;
    case kCommandEquipment:
      return picked && PickedPresent(in.w) && c->Stone == 0;
    case kCommandOrder:
      return picked;
    default:
      return false;
  }
}

void PageWindow(Input& in) {
  MenuState& m = in.m;
  if (!PageAllowed(in)) return;
  // Inner windows close first; on the pad-button rows a press is taken as an assignment.
  const bool close = in.cancel && m.TargetWindowState == 0 && m.ActionWindowState == 0 &&
                     !(in.cmd() == kCommandOptions && m.PageRow >= kFirstPadRow && m.PageRow <= kLastPadRow);
  if (RunCycle(in, m.PageWindowState, m.PageOpenLevel, in.confirm, close, true)) {
    in.w.Map.Scene.ItemListTop = 0;
    if (int32_t* top = SkillListTop(in.w)) *top = 0;
    m.PageRow = 0;
    m.ListRow = 0;
    m.ColumnCursor = 0;
    m.ListColumn = 0;
    m.ItemActionCursor = 0;
    in.ResetHelp();
  }
}

void PickWindow(Input& in) {
  MenuState& m = in.m;
  const int32_t cmd = in.cmd();
  if (cmd != kCommandSkills && cmd != kCommandEquipment && cmd != kCommandOrder && cmd != kCommandRow &&
      cmd != kCommandReturnToTitle) {
    return;
  }
  const bool close = (in.cancel && m.PageWindowState == 0) || (cmd == kCommandReturnToTitle && in.confirm);
  if (RunCycle(in, m.PickWindowState, m.PickOpenLevel, in.confirm, close, true)) {
    m.PartyCursor = 0;
    m.AmountCursor = 0;
    g_input.PickCursorPlaced = 0;
  }
  PlaceOnFirstPresent(in.w, m.PickWindowState, m.PartyCursor, g_input.PickCursorPlaced);
}

// The target window: the equipment candidate list (command 2) or the party
// target of an item use or a skill (commands 0 and 1).
void TargetWindow(Input& in) {
  MenuState& m = in.m;
  MapSceneEntity& w = in.w;
  const int32_t cmd = in.cmd();
  int32_t& t = m.TargetWindowState;
  if (cmd == kCommandEquipment) {
    if (m.PickWindowState == kWindowActive && m.PageWindowState == kWindowActive && PickedPresent(w)) {
      RunCycle(in, t, m.TargetOpenLevel, in.confirm, in.cancel, true);
    }
    return;
  }
  if (cmd != kCommandItems && cmd != kCommandSkills) return;

  const bool page_active = m.PageWindowState == kWindowActive;
  const int32_t entry = ItemCellEntry(w);
  const bool item_use = cmd == kCommandItems && m.ActionWindowState == kWindowActive && m.ItemActionCursor == 0 &&
                        UsableItemKind(CellRecord(w, entry).Kind);
  const MagicRecord& magic = SkillCellRecord(w);
  const bool skill = cmd == kCommandSkills && UsableMagicKind(magic.Kind);
  const bool can_pay = skill && PickedCanPay(w, magic);
  // The last unit was used and the list closed up behind it.
  const bool emptied = cmd == kCommandItems && !CellHoldsItem(w, entry) && m.DiscardWindowState == 0 &&
                       InCycle(m.ActionWindowState);

  const bool open = page_active && in.confirm && (item_use || can_pay);
  bool close = false, close_sound = true;
  if (t == kWindowActive && page_active && in.confirm && skill && !can_pay) {
    close = true;  // the points ran out: the press closes the window instead of casting
  } else if (t == kWindowActive && page_active && in.confirm && emptied) {
    close = true;
    close_sound = false;
  } else if (in.cancel) {
    close = true;  // whatever the cell now holds, cancel is always a way out
  }
  if (RunCycle(in, t, m.TargetOpenLevel, open, close, close_sound)) {
    m.ListRow = 0;
    m.ListColumn = 0;
    g_input.TargetCursorPlaced = 0;
  }
  PlaceOnFirstPresent(w, t, m.ListRow, g_input.TargetCursorPlaced);
}

// The item action window (use, discard one, discard all) and the discard confirmation.
void ActionWindows(Input& in) {
  MenuState& m = in.m;
  MapSceneEntity& w = in.w;
  if (in.cmd() != kCommandItems) return;
  const bool page_active = m.PageWindowState == kWindowActive;
  const bool holds = CellHoldsItem(w, ItemCellEntry(w));
  const bool target_idle = m.TargetWindowState == 0;

  {
    const bool open = page_active && target_idle && holds && in.confirm;
    bool close = false, close_sound = true;
    if (in.cancel && target_idle && m.DiscardWindowState == 0) {
      close = true;
    } else if (page_active && in.confirm && !holds && m.DiscardWindowState == 0 && InCycle(m.TargetWindowState)) {
      close = true;  // closes with the target window after the last unit was used
      close_sound = false;
    } else if (page_active && in.confirm && !holds && target_idle && InCycle(m.DiscardWindowState)) {
      close = true;  // the last unit was discarded
    }
    if (RunCycle(in, m.ActionWindowState, m.ActionOpenLevel, open, close, close_sound)) m.ItemActionCursor = 0;
  }
  {
    const bool discard_chosen = m.ItemActionCursor == 1 || m.ItemActionCursor == 2;
    const bool open = page_active && target_idle && m.ActionWindowState == kWindowActive && discard_chosen && holds &&
                      in.confirm;
    // A confirm on a held item is the discard itself (UpdateFieldMenu closes the window).
    const bool close =
        in.cancel || (page_active && in.confirm && !holds && target_idle && InCycle(m.ActionWindowState));
    if (RunCycle(in, m.DiscardWindowState, m.DiscardOpenLevel, open, close, true)) m.ConfirmCursor = 0;
  }
}

// Item and skill lists: 29 rows of three cells over n cells; the top word
// steps by rows and pages and wraps between the ends.
void MoveList(Input& in, int32_t& top, int32_t cells, int32_t last_top, bool vertical_move, bool horizontal_move) {
  MenuState& m = in.m;
  if (vertical_move) {
    if (in.up()) {
      if (m.PageRow == 0) {
        if (top == 0) {
          top = last_top;
          m.PageRow = kListRows - 1;
        } else if (top >= kRowsOfCells) {
          top -= kRowsOfCells;
        }
      } else {
        --m.PageRow;
      }
    } else if (cells - top <= kListCells) {
      if (m.PageRow == kListRows - 1) {
        top = 0;
        m.PageRow = 0;
      } else {
        ++m.PageRow;
      }
    } else if (m.PageRow == kListRows - 1) {
      if (cells - top > kListCells - 1) top += kRowsOfCells;
    } else {
      ++m.PageRow;
    }
  }
  if (horizontal_move) {
    if (in.page) {
      top = in.left() ? std::max(0, top - kListCells) : std::min(last_top, top + kListCells);
    } else {
      m.ColumnCursor = Wrap(m.ColumnCursor, in.left() ? -1 : 1, kRowsOfCells);
    }
  }
}

void MoveCandidates(Input& in, bool vertical_move, bool horizontal_move) {
  MenuState& m = in.m;
  int32_t& top = in.w.Map.Scene.ItemListTop;
  if (vertical_move) {
    if (in.up()) {
      if (m.ListRow == 0) {
        if (top == 0) {
          top = kCandidateLastTop;
          m.ListRow = kCandidateRows - 1;
        } else if (top >= kRowsOfCells) {
          top -= kRowsOfCells;
        }
      } else {
        --m.ListRow;
      }
    } else if (kItemListCells - top > kCandidateCellsShown) {
      if (m.ListRow == kCandidateRows - 1) {
        if (kItemListCells - top > kCandidateCellsShown - 1) top += kRowsOfCells;
      } else {
        ++m.ListRow;
      }
    } else if (m.ListRow == kCandidateRows - 1) {
      top = 0;
      m.ListRow = 0;
    } else {
      ++m.ListRow;
    }
  }
  if (horizontal_move) {
    if (in.page) {
      if (in.left()) {
        top = std::max(0, top - kCandidatePageCells);
      } else {
        top = top > 170 ? kCandidatePageLastTop : top + kCandidatePageCells;
      }
    } else {
      m.ListColumn = Wrap(m.ListColumn, in.left() ? -1 : 1, kRowsOfCells);
    }
  }
}

// Left and right on an option row change only its value. The wrapping rows
// step down with a wrap below 0 to n - 1 and up modulo n, whatever the value:
// one that a hand-edited settings file put outside the row's range walks
// back into it (down from 200 gives 199, up gives 201 % 10 = 1).
void EditOption(Input& in) {
  const int32_t row = in.m.PageRow;
  if (row < 0 || row >= kOptionRows) return;
  int32_t& v = in.sys.OptionValuesPtr[row];
  const int32_t n = kOptionValueCounts[row];
  if (row == kVolumeRowMusic || row == kVolumeRowEffects) {
    v = std::clamp(v + (in.left() ? -1 : 1), 0, n - 1);
  } else if (in.left()) {
    v = v <= 0 ? n - 1 : v - 1;
  } else {
    v = static_cast<int32_t>((static_cast<int64_t>(v) + 1) % n);  // truncating, as the game's arithmetic
  }
}

void Cursors(Input& in) {
  MenuState& m = in.m;
  MapSceneEntity& w = in.w;
  const int32_t cmd = in.cmd();
  const int32_t page = m.PageWindowState, pick = m.PickWindowState;
  const bool vert = in.vertical(), horiz = in.horizontal();
  const int32_t vstep = in.up() ? -1 : 1;
  const int32_t hstep = in.left() ? -1 : 1;
  int32_t* c = m.RepeatCounters;
  auto other = [&](int32_t counter, bool held) { return CursorRepeat(c[counter], g_input.OtherPhase, held, in.confirm); };
  auto rows = [&](int32_t counter, bool held) { return CursorRepeat(c[counter], g_input.RowPhase, held, in.confirm); };

  if (!InCycle(page) && !InCycle(pick) && other(0, vert)) {
    m.CommandCursor = Wrap(m.CommandCursor, vstep, kFieldMenuCommandCount);
  }
  if (page == 0 && InCycle(pick) && (cmd == kCommandOrder || cmd == kCommandSkills || cmd == kCommandEquipment ||
                                     cmd == kCommandRow)) {
    if (other(1, vert)) {
      m.PartyCursor = cmd == kCommandOrder ? Wrap(m.PartyCursor, vstep, kPartySlots)
                                           : StepPresentSlot(w, m.PartyCursor, vstep);
    }
  }
  if (cmd == kCommandReturnToTitle && InCycle(pick)) {
    if (pick == kWindowOpening) m.PartyCursor = 0;  // the window always opens on no
    if (other(1, vert)) m.PartyCursor = Wrap(m.PartyCursor, vstep, 2);
  }
  if (cmd == kCommandEquipment && InCycle(page) && m.TargetWindowState == 0 && PickedPresent(w) && rows(2, vert)) {
    m.PageRow = Wrap(m.PageRow, vstep, kEquipmentSlots);
  }
  if (page == kWindowActive && InCycle(m.TargetWindowState) &&
      (cmd == kCommandSkills ||
       (cmd == kCommandItems && m.ActionWindowState == kWindowActive && m.ItemActionCursor == 0)) &&
      rows(3, vert)) {
    m.ListRow = StepPresentSlot(w, m.ListRow, vstep);
  }
  if (cmd == kCommandItems && page == kWindowActive && m.TargetWindowState == 0 && m.DiscardWindowState == 0 &&
      InCycle(m.ActionWindowState) && other(10, horiz)) {
    m.ItemActionCursor = Wrap(m.ItemActionCursor, hstep, 3);
  }
  if (cmd == kCommandItems && page == kWindowActive && m.ActionWindowState == kWindowActive &&
      m.TargetWindowState == 0 && m.ItemActionCursor > 0 && InCycle(m.DiscardWindowState) && other(11, horiz)) {
    m.ConfirmCursor = Wrap(m.ConfirmCursor, hstep, 2);
  }
  if (InCycle(page) && (cmd == kCommandItems || (cmd == kCommandSkills && PickedPresent(w))) &&
      m.TargetWindowState == 0 && m.ActionWindowState == 0) {
    const bool v = rows(2, vert), h = other(8, horiz);
    if (cmd == kCommandItems) {
      MoveList(in, w.Map.Scene.ItemListTop, kItemListCells, kItemListLastTop, v, h);
    } else if (int32_t* top = SkillListTop(w)) {
      MoveList(in, *top, kSkillListCells, kSkillListLastTop, v, h);
    }
  }
  if (cmd == kCommandEquipment && InCycle(m.TargetWindowState) && PickedPresent(w)) {
    const bool v = rows(3, vert), h = other(9, horiz);
    MoveCandidates(in, v, h);
  }
  if (InCycle(page) && cmd == kCommandOrder && rows(2, vert)) m.PageRow = Wrap(m.PageRow, vstep, kPartySlots);
  if (InCycle(page) && cmd == kCommandOptions) {
    if (rows(2, vert)) m.PageRow = Wrap(m.PageRow, vstep, kOptionRows);
    if (other(8, horiz)) EditOption(in);
  }
  if (InCycle(page) && cmd == kCommandSave) {
    if (rows(2, vert)) m.PageRow = Wrap(m.PageRow, vstep, kSaveRows);
    if (other(8, horiz)) m.ColumnCursor = Wrap(m.ColumnCursor, hstep, 2);
  }
}

}  // namespace

void ResetInputStatics() { g_input = InputLatches{}; }

}  // namespace field_menu

int32_t CMenuIcDX::UpdateFieldMenuInput() {
  using namespace field_menu;
  System& sys = *sys_;
  MapSceneEntity& w = *mapScene_;
  Input in{sys, w, w.MenuState, *this, *xa2_, false, false, false, false, 0};
  // While the return to the title fades out, the menu takes no input: it
  // stays as it is until the reset at full black.
  if (!ReturnToTitlePending()) {
    in.confirm = sys.ButtonBits & kButtonConfirm;
    in.cancel = sys.ButtonBits & kButtonCancel;
    in.menu = sys.ButtonBits & kButtonMenu;
    in.page = sys.ButtonBits & kButtonPage;
    in.dirs = sys.DirectionBits;
  }
  // A placement latch outlives its window only when MenuState was cleared under it.
  if (in.m.PickWindowState == 0) g_input.PickCursorPlaced = 0;
  if (in.m.TargetWindowState == 0) g_input.TargetCursorPlaced = 0;

  MainWindow(in);
  const int32_t s = in.m.MainWindowState;
  if (s == kWindowActive) {
    PageWindow(in);
    PickWindow(in);
    TargetWindow(in);
    ActionWindows(in);
  }
  if (s == kWindowOpen || s == kWindowActive) Cursors(in);
  return 1;
}
