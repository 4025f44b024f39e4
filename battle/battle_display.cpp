// The battle's interface along the bottom of the screen: the enemy-name and
// party windows, the command window, the magic and item lists, the party's
// status rows, and after the battle the result pages with their prompt. It
// also keeps the inventory and the learned lists in order and writes the list
// entry under the cursor into the member entering commands.
#include <algorithm>

#include "battle/CBattleMenu.h"
#include "battle/battle_lookup.h"
#include "battle/battle_menu_rules.h"
#include "battle/number_text.h"
#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/progression.h"

namespace {

using namespace battle;

constexpr int32_t kInterfaceSlot = 120;
// The character index the level-up page falls back on when nobody valid is to be shown. It indexes
// CharacterRecords and LearnNotices directly, so both must hold a record there.
constexpr int32_t kNoCharacter = 47;
constexpr int32_t kFirstCommandText = 29;
constexpr int32_t kStatusRowChars = 14;
// The first level-up page gives its top line to the member's name, which leaves room for five
// magics; a sub-page has no heading and fits six.
constexpr int32_t kLevelUpLines = 5;
constexpr int32_t kSubPageLines = 6;
constexpr int32_t kPromptEntry = 12;
// Lengths in drawn frames: the prompt's counter runs from 0 to 47, and the prompt is visible while
// the advanced counter is below 30.
constexpr int32_t kPromptCycle = 48;
constexpr int32_t kPromptShown = 30;

// Interface texts of the result pages.
constexpr int32_t kTextLevelUpOfNobody = 28;
constexpr int32_t kTextExpAfter = 35;
constexpr int32_t kTextTotalsAfter = 36;
constexpr int32_t kTextGoldAfter = 37;
constexpr int32_t kTextLearned = 39;
constexpr int32_t kTextEscape = 40;
constexpr int32_t kTextLevelUp = 41;
constexpr int32_t kTextDropped = 42;
constexpr int32_t kTextDefeat = 43;

// The direction flag of this window routine's menu pulse.
int32_t g_pulseFalling = 0;

void DrawIcon(int32_t sx, int32_t sy, int32_t x, int32_t y, uint32_t colour) {
  GameInstance->gr->DrawSprite(PlainSprite(x, y, 16, 16, sx, sy, 16, 16, colour, kInterfaceSlot));
}

}  // namespace

namespace battle {

void ResetBattleDisplayStatics() { g_pulseFalling = 0; }

// The icon column of an item in the interface sheet (row y 16).
int32_t ItemIconX(const ItemRecord& item) {
  // Only kinds 14 and 15 look at this value; they use it as a subtype to pick between several
  // icons.
  const int32_t g = item.ShieldGraphic;
  switch (item.Kind) {
    case 1:
      return 240;
    case 14:
      if (g == 2 || g == 3 || (g >= 5 && g <= 7)) return 80;
      // Two neighbouring values share an icon: 8 and 9 give 96, 10 and 11 give 112, up to 14 and
      // 15, which give 144.
      if (g >= 8 && g <= 15) return 96 + 16 * ((g - 8) / 2);
      return 48;
    case 15:
      return g == 1 ? 160 : (g == 2 ? 176 : 48);
    case 16: case 17: case 18:
      return 192 + 16 * (item.Kind - 16);
    default:
      // The conditional applies to the whole "or" expression: kinds 2 to 13, 19 and 20 give 64,
      // and any kind not handled above gives 48.
      return (item.Kind >= 2 && item.Kind <= 13) || item.Kind == 19 || item.Kind == 20 ? 64 : 48;
  }
}

// The icon number of a magic (its cell is ((n + 1) x 16, 64)); -1 gives cell x 0.
int32_t MagicIconNumber(const MagicRecord& magic) {
  const int32_t k = magic.Kind;
  if (k >= 1 && k <= 3) return 0;
  if ((k >= 4 && k <= 12) || (k >= 14 && k <= 16) || k == 28 || k == 29) return 1;
  if ((k >= 17 && k <= 19) || k == 30 || k == 31) return 2;
  if ((k >= 20 && k <= 27) || k == 32) return 10;
  // Past this point only attack magic is left, and its icon follows the element instead of the
  // kind. An element without a case ends at -1, the same as an unknown kind.
  if (k != kMagicAttack) return -1;
  const int32_t e = magic.Element;
  if (e >= 14 && e <= 20) return 2;
  switch (e) {
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 10: return 7;
    case 9: return 8;
    case 6: return 9;
    case 7: return 11;
    case 8: return 12;
    case 1: return 13;
    default: return -1;
  }
}

}  // namespace battle

// Besides drawing, this changes state: it sorts the lists, writes the entry under the cursor into
// the member, and through the result pages sets the flags the battle's exit reads. Skipping a
// frame's Draw therefore skips those steps too.
int32_t CMenuIcDXBtl::Draw() {
  const MenuState& ms = world_.MenuState;
  const SceneWords& scene = world_.Map.Scene;
  const BattleControl& c = battle_->Control;
  // The view object is rebuilt every frame, so the pulse's direction has to live in the file's
  // static and not in a member.
  StepMenuPulse(world_, g_pulseFalling);
  DrawWindow(0, 576, 448, 144);
  DrawWindow(448, 576, 832, 144);
  if (c.BattleOverCounter == 0) DrawEnemyNames();
  const bool listPhase = ms.MainWindowState == kMenuListOpening || ms.MainWindowState == kMenuList;
  // The open list covers the same area as the party names and status rows, so both are left out
  // while a list is opening or open, and after the battle.
  const bool partyShown = !listPhase && !scene.MagicListOpen && !scene.ItemListOpen && c.BattleOverCounter == 0;
  // With a view 720 high this is 584, eight pixels below the top edge of the windows at 576. The
  // other parts compute the same text origin.
  const int32_t y = sys_->FieldViewSize[1] - 136;
  if (partyShown) {
    for (int32_t i = 0; i < kPartySlots; ++i) {
      // A row belongs to its slot: an absent member leaves a gap of 25 pixels instead of moving
      // the others up, which keeps the names level with the status rows.
      if (!MemberAbsent(world_, i)) DrawNameEntry(world_.DataTables.CharacterNames, MemberId(world_, i), 472, y + 25 * i);
    }
  }
  DrawCommandWindow();
  // This has to come before DrawListWindow: sorting can move entries, and the cell under the
  // cursor must be looked up in the same order that is drawn.
  KeepListsInOrder();
  // The six command texts, entries 29 to 34, wait for level 8, where the window has its full 144
  // pixels; at a smaller size they would stick out of it.
  if (ms.MainOpenLevel > 7) {
    for (int32_t entry = kFirstCommandText; entry < kFirstCommandText + 6; ++entry) {
      DrawSystemText(entry, 328, y + 20 * (entry - kFirstCommandText));
    }
  }
  if (partyShown) DrawStatusRows();
  DrawListWindow();
  DrawResultPage();
  return 1;
}

// Each enemy still in the fight on its own line; the lines of the others close up.
void CMenuIcDXBtl::DrawEnemyNames() {
  const int32_t y = sys_->FieldViewSize[1] - 136;
  int32_t row = 0;
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    const EnemyBattler& e = battle_->EnemyBattlers[j];
    // Stone is not tested here, so an enemy with only that flag keeps its line, although the
    // result pages count it as beaten.
    if (e.Down || e.Gone || e.EmptySlot) continue;
    DrawNameEntry(world_.DataTables.MonsterNames, TroopKind(world_, j), 10, y + 20 * row);
    ++row;
  }
}

// The HP, EN and MP rows of every party slot.
void CMenuIcDXBtl::DrawStatusRows() {
  const int32_t y = sys_->FieldViewSize[1] - 136;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    for (int32_t r = 0; r < 3; ++r) {
      // Each slot owns three consecutive rows starting at 3 * i + 1, the layout WriteStatusRows
      // fills. Slot 2 has HP in row 7, EN in row 8 and MP in row 9.
      const char16_t* row = world_.StatusTextRows[3 * i + 1 + r];
      char text[kStatusRowChars + 1] = {};
      for (int32_t k = 0; k < kStatusRowChars && row[k] != 0; ++k) {
        // The row is UTF-16 and the drawing call takes single bytes, so a unit outside ASCII
        // becomes a space. Units after the terminator stay zero from the initialiser.
        text[k] = row[k] < 128 ? static_cast<char>(row[k]) : ' ';
      }
      DrawAsciiText(text, kStatusRowChars, 642 + 154 * r, y + 25 * i);
    }
  }
}

void CMenuIcDXBtl::DrawCommandWindow() {
  const MenuState& ms = world_.MenuState;
  const int32_t level = ms.MainOpenLevel;
  if (level <= 0) return;
  const int32_t y = sys_->FieldViewSize[1] - 136;
  DrawWindow(304, 576, 18 * level, 18 * level);
  // The cursor bar grows from its middle: at level 4 it is 10 pixels high and starts 5 lower, at
  // level 8 it is 20 high with no offset.
  DrawCursor(312, y + 2 + 20 * ms.PartyCursor + (20 * (8 - level)) / 16, 128, (20 * level) / 8);
}

namespace {

// A learned list in ascending magic id; of two entries with the same id one
// goes and the entries behind it move up. Each entry's spare word is its index.
void SortLearnedList(LearnedMagicList& list, int32_t& count) {
  // The stored count is not relied on: a negative or too large value is brought into the array's
  // range before it bounds any loop.
  const int32_t n = std::clamp(count, 0, kLearnEntries);
  LearnedEntry* e = list.Entries;
  // The numbering happens before the sort, so an entry that moves carries its former index until
  // the next call numbers the list again.
  for (int32_t i = 0; i < n; ++i) e[i].Spare = i;
  for (int32_t i = 1; i < n; ++i) {  // insertion sort: equal ids keep their order
    const LearnedEntry moving = e[i];
    int32_t j = i;
    for (; j > 0 && e[j - 1].MagicId > moving.MagicId; --j) e[j] = e[j - 1];
    e[j] = moving;
  }
  // Equal ids are neighbours after the sort, so comparing with the last kept entry finds every
  // duplicate. Ids 3, 5, 5, 9 become 3, 5, 9 and the count drops from 4 to 3; the entry that came
  // first stays.
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (kept > 0 && e[kept - 1].MagicId == e[i].MagicId) continue;
    e[kept++] = e[i];
  }
  // The slots freed by dropped duplicates are cleared, so no old entry remains behind the new
  // count.
  for (int32_t i = kept; i < n; ++i) e[i] = LearnedEntry{};
  count = kept;
}

}  // namespace

void CMenuIcDXBtl::KeepListsInOrder() {
  Inventory& inv = world_.DataTables.Inventory;
  SortInventory(inv);
  // Every character's list is tidied, not just the party's.
  for (int32_t ch = 0; ch < kCharacterCount; ++ch) {
    SortLearnedList(world_.DataTables.LearnedMagicLists[ch], world_.DataTables.LearnedCount[ch]);
  }
  // Only the upper end is limited; a smaller quantity stays as it is.
  for (int32_t i = 0; i < kItemCount; ++i) inv.Quantity[i] = std::min(inv.Quantity[i], kMaxQuantity);
}

void CMenuIcDXBtl::DrawListWindow() {
  const MenuState& ms = world_.MenuState;
  const int32_t level = ms.PageOpenLevel;
  if (level <= 0) return;
  const int32_t y = sys_->FieldViewSize[1] - 136;
  // While the member is confused, or once the battle is over, the cursor must not replace the
  // member's stored entry, so this flag also gates the write-back below.
  const bool shown = battle_->Control.BattleOverCounter == 0 && !MemberBattler().Confusion;
  if (shown) {
    // At level 8 this is 832 by 144, exactly the size of the party window it covers.
    DrawWindow(448, 576, 104 * level, 18 * level);
    DrawCursor(456 + 272 * ms.ColumnCursor, y + 2 + 20 * ms.PageRow + (20 * (8 - level)) / 16, 272, (20 * level) / 8);
  }
  // Entries are drawn and written back only at full size, so a list that is still opening does not
  // touch the member's choice.
  if (level <= 7) return;
  const int32_t character = MemberId(world_, Member());
  if (ms.PartyCursor == kCommandItem) {
    DrawItemList(InventoryEntries(world_), *ItemListTopWord(world_));
  } else if (ms.PartyCursor == kCommandMagic && character >= 0) {
    DrawMagicList(character, LearnedCount(world_, character), *MagicListTopWord(world_, character));
  }
  if (shown) WriteBackListEntry();
}

void CMenuIcDXBtl::DrawItemList(int32_t count, int32_t top) {
  const int32_t y = sys_->FieldViewSize[1] - 136;
  const Inventory& inv = world_.DataTables.Inventory;
  const bool nobodyDown = NobodyDown(world_);
  const int32_t span = std::min(count - top, kListCells);  // none when the top lies past the count
  for (int32_t k = 0; k < span; ++k) {
    // Cells fill across a row before going down: the remainder picks the column, 272 pixels wide,
    // and the quotient the row, 20 pixels high.
    const int32_t e = top + k, cx = 272 * (k % kListColumns), ry = y + 20 * (k / kListColumns);
    const int32_t id = inv.Entries[e].ItemId;
    const ItemRecord& item = ItemOf(world_, id);
    // The two blanks stay for items from kFirstItemWithoutQuantity on, whose quantity is not
    // printed.
    char qty[kNumberTextSize] = "  ";
    if (id < kFirstItemWithoutQuantity) FormatNumber(qty, inv.Quantity[e], 2);
    DrawAsciiText(qty, 2, 702 + cx, ry);
    DrawIcon(ItemIconX(item), 16, 466 + cx, ry + 3, inv.Quantity[e] == 0 ? kTextHidden : kTextWhite);
    const bool grey = item.Kind == kItemRevive && nobodyDown;
    // An id outside the tables is drawn with the name of entry 0, which keeps the lookup inside
    // the name table. A reviving item is grey while nobody is down.
    DrawNameEntry(world_.DataTables.ItemNames, ValidItem(id) ? id : 0, 486 + cx, ry, grey ? kTextGrey : kTextWhite);
  }
}

void CMenuIcDXBtl::DrawMagicList(int32_t character, int32_t count, int32_t top) {
  const int32_t y = sys_->FieldViewSize[1] - 136;
  const CharacterRecord& r = world_.CharacterRecords[character];
  const LearnedMagicList& list = world_.DataTables.LearnedMagicLists[character];
  const bool nobodyDown = NobodyDown(world_);
  const int32_t span = std::min(count - top, kListCells);
  for (int32_t k = 0; k < span; ++k) {
    const int32_t cx = 272 * (k % kListColumns), ry = y + 20 * (k / kListColumns);
    const int32_t id = list.Entries[top + k].MagicId;
    const MagicRecord& magic = MagicOf(world_, id);
    // Costs are compared with the character record, not the battler. That works because
    // WriteBackParty copies the battler's MP and EN into the record every frame. Falling short of
    // either cost greys the entry.
    const bool grey = r.Mp < magic.MpCost || r.En < magic.EnCost || (magic.Kind == kMagicRevive && nobodyDown) ||
                      magic.Kind == kMagicFieldOnlyA || magic.Kind == kMagicFieldOnlyB;
    const uint32_t colour = grey ? kTextGrey : kTextWhite;
    char cost[kNumberTextSize] = "  ";
    // Only the MP cost is printed; a magic that costs none keeps the two blanks, even if it costs
    // EN.
    if (magic.MpCost != 0) FormatNumber(cost, magic.MpCost, 2);
    DrawAsciiText(cost, 2, 702 + cx, ry, colour);
    DrawIcon((MagicIconNumber(magic) + 1) * 16, 64, 466 + cx, ry + 4, colour);
    DrawNameEntry(world_.DataTables.MagicNames, ValidMagic(id) ? id : 0, 486 + cx, ry, colour);
  }
}

// The entry under the list cursor becomes the member's magic or item; a cell
// past the list's count holds none.
void CMenuIcDXBtl::WriteBackListEntry() {
  const MenuState& ms = world_.MenuState;
  // This runs on every frame with the list fully open, so the stored choice follows the cursor
  // without a confirm. The list's top entry plus the cursor's cell gives the absolute position:
  // top 6 and cell 4 read entry 10.
  PartyBattler& b = MemberBattler();
  if (ms.PartyCursor == kCommandMagic) {
    const int32_t character = MemberId(world_, Member());
    b.MagicId[0] = character >= 0
                       ? LearnedMagicAt(world_, character, *MagicListTopWord(world_, character) + CursorCell(ms))
                       : 0;
  } else if (ms.PartyCursor == kCommandItem) {
    const int32_t cell = *ItemListTopWord(world_) + CursorCell(ms);
    b.ItemId[0] = InventoryItemAt(world_, cell);
    // The position is stored beside the id, so it refers to the inventory in the order it has this
    // frame.
    b.ItemSlot = cell;
  }
}

namespace {

// Who is out of the fight, each slot counted once. The party slots are
// weighed against the present members; the enemy slots against the troop's
// slot count, so a troop with empty slots never escapes by its own side.
struct SideTally {
  int32_t PartyPresent = 0, PartyDown = 0, PartyEscaped = 0;
  int32_t EnemyDown = 0, EnemyGone = 0;
  // Both flags start true and a single battler still standing clears them.
  bool PartyAllDownOrAbsent = true;
  bool EnemiesAllOut = true;
};

SideTally Tally(const BattleSceneEntity& battle) {
  SideTally t;
  for (const PartyBattler& p : battle.PartyBattlers) {
    // An escaped member clears the flag as well, so a party of which somebody got away is never
    // shown the defeat page.
    if (!p.Down && !p.Stone && !p.Absent) t.PartyAllDownOrAbsent = false;
    if (p.Absent) continue;
    ++t.PartyPresent;
    // Down or Stone takes precedence over Escaped, so the two counts never overlap and can be
    // added and compared with PartyPresent.
    if (p.Down || p.Stone) {
      ++t.PartyDown;
    } else if (p.Escaped) {
      ++t.PartyEscaped;
    }
  }
  for (const EnemyBattler& e : battle.EnemyBattlers) {
    if (!e.Down && !e.Stone && !e.Gone && !e.EmptySlot) t.EnemiesAllOut = false;
    if (e.Down || e.Stone) {
      ++t.EnemyDown;
    } else if (e.Gone) {
      ++t.EnemyGone;
    }
  }
  return t;
}

// The same test as in HandOutRewards, so the victory page adds up the enemies that were paid for.
// An enemy that left the fight earns nothing.
bool Defeated(const EnemyBattler& e) { return (e.Down || e.Stone) && !e.EmptySlot && !e.Gone; }

}  // namespace

// The page on show is the first of drops, level-up, victory, escape and
// defeat whose condition holds.
void CMenuIcDXBtl::DrawResultPage() {
  const int32_t page = world_.MenuState.TargetWindowState;
  if (page <= 0) return;
  const int32_t y = sys_->FieldViewSize[1] - 136;
  // Flag 0 marks an escape, flags 1 to 5 a level-up by party slot, and flags 6 to 11 a drop by
  // enemy slot.
  const int32_t* flags = world_.BattleWords.BattleReportFlags;
  const bool anyLevelUp = std::any_of(flags + 1, flags + 6, [](int32_t f) { return f != 0; });
  const bool anyDrop = std::any_of(flags + 6, flags + 12, [](int32_t f) { return f != 0; });
  const SideTally t = Tally(*battle_);
  const bool partyStands = t.PartyDown < t.PartyPresent && t.PartyEscaped < t.PartyPresent;
  if (page == 2 && anyDrop && partyStands) {
    DrawDropsPage();
  } else if (anyLevelUp && partyStands && page >= (anyDrop ? 3 : 2)) {
    DrawLevelUpPage(anyDrop);
  } else if (page == 1 && partyStands && t.EnemiesAllOut) {
    DrawVictoryPage();
  } else if ((page == 1 && t.PartyEscaped > 0 && t.PartyEscaped + t.PartyDown == t.PartyPresent) ||
             (t.EnemyGone > 0 && t.EnemyGone + t.EnemyDown == EnemySlotCount(world_))) {
    DrawSystemText(kTextEscape, 466, y);
    DrawPagePrompt();
    world_.BattleWords.BattleReportFlags[0] = 1;
  } else if (page == 1 && t.PartyAllDownOrAbsent) {
    DrawSystemText(kTextDefeat, 466, y);
    DrawPagePrompt();
    // ExitWhenPaged reads this to choose between the title and the field, so a defeat takes effect
    // only because this page was drawn.
    battle_->Control.PartyDefeated = 1;
  }
}

void CMenuIcDXBtl::DrawDropsPage() {
  int32_t line = sys_->FieldViewSize[1] - 136;
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    const EnemyBattler& e = battle_->EnemyBattlers[j];
    const MonsterRecord* monster = MonsterOf(world_, j);
    // HandOutRewards sets the flag when the item goes into the inventory; this page only reports
    // it and rolls nothing again. The line moves down only for a drop that is shown.
    if (!world_.BattleWords.BattleReportFlags[6 + j] || e.Gone || e.EmptySlot) continue;
    const int32_t item = monster && ValidItem(monster->DropItem) ? monster->DropItem : 0;
    DrawIcon(ItemIconX(ItemOf(world_, item)), 16, 466, line + 3, kTextWhite);
    DrawNameEntry(world_.DataTables.ItemNames, item, 486, line);
    DrawSystemText(kTextDropped, 686, line);
    line += 20;
  }
  DrawPagePrompt();
}

// One level-up page per member who rose a level, with the magic it learned;
// a member with more than five new magics gets sub-pages of six.
void CMenuIcDXBtl::DrawLevelUpPage(bool drops) {
  const int32_t page = world_.MenuState.TargetWindowState;
  const int32_t sub = world_.MenuState.ActionWindowState;
  const int32_t y = sys_->FieldViewSize[1] - 136;
  LevelUpPageList& pages = world_.FieldBattle.LevelUpPages;
  int32_t& shown = world_.FieldBattle.NoticeCharacter;
  // The list is rebuilt from the report flags on every draw, so it needs no set-up when the page
  // opens.
  pages = LevelUpPageList{};
  if (page < kResultPageLast) {
    for (int32_t i = 0; i < kPartySlots; ++i) {
      const PartyBattler& p = battle_->PartyBattlers[i];
      const int32_t id = MemberId(world_, i);
      if (p.Down || p.Stone || p.Escaped || p.Absent || !world_.BattleWords.BattleReportFlags[1 + i] || id < 0) continue;
      pages.Ids[pages.Count++] = id;
    }
    // The places behind the last riser repeat its id: ids 5 and 9 in a party of four become 5, 9,
    // 9, 9. The test i > 0 keeps an empty list from reading index -1.
    for (int32_t i = pages.Count; i > 0 && i < PartySlotCount(world_); ++i) pages.Ids[i] = pages.Ids[pages.Count - 1];
    // Turns the page number into a list index: with drops, page 3 is the first riser and page 4
    // the second.
    const int32_t k = page - (drops ? 3 : 2);
    if (k >= pages.Count) return;  // no member for this page: nothing to show
    shown = pages.Ids[k];
    // The page of the last riser sets the report state to 2.
    if (k == pages.Count - 1) world_.FieldBattle.BattleReportState = 2;
  } else {
    shown = kNoCharacter;
    pages = LevelUpPageList{};
  }
  const int32_t character = ValidCharacter(shown) ? shown : kNoCharacter;
  const CharacterRecord& r = world_.CharacterRecords[character];
  const LearnNotices& notices = world_.LearnNotices[character];
  // Notice n has a line while its learning entry holds a magic the level has reached.
  auto hasLine = [&](int32_t n) {
    // Notices count from the first entry learned, so with NoticeFirstEntry 4, notice 2 checks
    // learning entry 6. A negative start counts as 0, and both indices are bounded before the
    // arrays are read.
    const int32_t entry = std::max(notices.NoticeFirstEntry, 0) + n;
    return n < notices.NoticeCount && n < kNoticeMagicCount && entry < kLearnEntries && r.LearnMagic[entry] != 0 &&
           r.LearnLevel[entry] <= r.Level;
  };
  auto drawLine = [&](int32_t n, int32_t iconY, int32_t textY) {
    const int32_t magic = notices.NoticeMagic[n];
    DrawIcon((MagicIconNumber(MagicOf(world_, magic)) + 1) * 16, 64, 466, iconY, kTextWhite);
    DrawNameEntry(world_.DataTables.MagicNames, ValidMagic(magic) ? magic : 0, 486, textY);
    DrawSystemText(kTextLearned, 686, textY);
  };
  if (sub <= 0) {
    DrawNameEntry(world_.DataTables.CharacterNames, character, 466, y);
    DrawSystemText(shown == kNoCharacter ? kTextLevelUpOfNobody : kTextLevelUp, 626, y);
    // The loop ends at the first notice without a line, so notices behind a gap are not shown.
    for (int32_t k = 0; k < kLevelUpLines && hasLine(k); ++k) drawLine(k, y + 24 + 20 * k, y + 20 + 20 * k);
  } else {
    // Continues after the five notices of the first page: sub-page 1 starts at notice 5 and
    // sub-page 2 at 11. Capping sub keeps the product small, and hasLine rejects anything past the
    // end.
    const int32_t first = kSubPageLines * std::min(sub, kNoticeMagicCount) - 1;
    for (int32_t k = 0; k < kSubPageLines && hasLine(first + k); ++k) drawLine(first + k, y + 20 * k + 4, y + 20 * k);
  }
  DrawPagePrompt();
}

void CMenuIcDXBtl::DrawVictoryPage() {
  const int32_t y = sys_->FieldViewSize[1] - 136;
  // The sums are 64 bits wide and are cut to the 32-bit range only for printing, so large rewards
  // cannot wrap around.
  int64_t exp = 0, gold = 0;
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    const MonsterRecord* monster = MonsterOf(world_, j);
    if (!monster || !Defeated(battle_->EnemyBattlers[j])) continue;
    exp += monster->ExpReward;
    gold += monster->GoldReward;
  }
  char text[kNumberTextSize];
  FormatNumber(text, SaturatedInt32(exp), 9);
  DrawAsciiText(text, 9, 466, y);
  DrawSystemText(kTextExpAfter, 566, y);
  DrawSystemText(kTextTotalsAfter, 746, y);
  FormatNumber(text, SaturatedInt32(gold), 9);
  DrawAsciiText(text, 9, 466, y + 20);
  DrawSystemText(kTextGoldAfter, 566, y + 20);
  DrawSystemText(kTextTotalsAfter, 626, y + 20);
  DrawPagePrompt();
}

// The prompt shows for 30 frames of every 48, bobbing down by up to 4 pixels.
void CMenuIcDXBtl::DrawPagePrompt() {
  int32_t& blink = world_.DataTables.MessageState.MessagePromptBlink;
  // The second remainder brings a negative counter into range too: -1 becomes 47.
  const int32_t old = ((blink % kPromptCycle) + kPromptCycle) % kPromptCycle;
  // The offset climbs from 0 to 4 over counts 0 to 29, then falls back from 3 to 1 by count 47.
  const int32_t d = old < kPromptShown ? old / 6 : 8 - old / 6;
  blink = (old + 1) % kPromptCycle;
  // The counter has already advanced here, so it keeps running through the hidden frames. Count 47
  // becomes 0 and shows the prompt; 29 becomes 30 and hides it.
  if (blink >= kPromptShown) return;
  const auto& table = world_.DataTables.SystemTextTable;
  const int32_t length = ClampedNameLength(table.Length[kPromptEntry], 18);
  const int32_t x = sys_->FieldViewSize[0] / 2 + 240, py = sys_->FieldViewSize[1] - 14 + d;
  for (int32_t i = 0; i < length; ++i) {
    CMenuIcDX::GlyphCell cell{table.Text[kPromptEntry][i], 0, 0, 0};
    CMenuIcDX::GetGlyphCell(cell);
    gr_->DrawSprite(PlainSprite(x, py, kGlyphSize, 12, cell.X, cell.Y, kGlyphSize, kGlyphSize, kTextWhite, cell.Slot));
  }
}
