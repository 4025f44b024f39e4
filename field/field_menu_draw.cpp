// How the field menu looks: its windows and cursors at their open levels,
// and, once the main window is fully open, the command names, the party
// window with its HP, EN and MP lines and the contents of every page.
#include <cstdarg>
#include <cstdio>

#include "battle/battle_menu_rules.h"
#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "field/field_menu_internal.h"
#include "world/Game.h"

namespace field_menu {
namespace {

constexpr int32_t kIconSize = 16;
constexpr int32_t kMarkSize = 32;
constexpr int32_t kStatusMarks = 6;
// The label entries follow one another in the system texts: 45..55 name the eleven statistics, and
// the equipment slots begin at 56.
constexpr int32_t kStatLabels = 11;
constexpr int32_t kFirstStatLabel = 45;
constexpr int32_t kFirstSlotLabel = 56;
constexpr int32_t kVolumeCells = 20;
// The width of "HP %5d/%5d": 3 + 5 + 1 + 5 characters.
constexpr int32_t kPartyLineChars = 14;
// Each format in StatLines fills exactly this width while its numbers fit their fields: "Exp %12d"
// is 4 + 12, "HP   %5d/%5d" is 5 + 5 + 1 + 5.
constexpr int32_t kStatLineChars = 16;
constexpr int32_t kValueChars = 8;
constexpr int32_t kOptionStringChars = 29;
constexpr int32_t kFormatBuffer = 64;

void DrawSprite(const SpriteDrawCmd& cmd) { CSetVerTex(GameInstance).Draw(cmd); }

void Icon(int32_t x, int32_t y, int32_t sx, int32_t sy, uint32_t colour) {
  DrawSprite(PlainSprite(x, y, kIconSize, kIconSize, sx, sy, kIconSize, kIconSize, colour, kItemIconSlot));
}
void ItemIcon(int32_t x, int32_t y, const ItemRecord& item, uint32_t colour) {
  Icon(x, y, battle::ItemIconX(item), 16, colour);
}
void SkillIcon(int32_t x, int32_t y, const MagicRecord& magic, uint32_t colour) {
  // Skill icons start one cell in from the left of their row, so icon number 0 is read at x 16 and
  // number 3 at x 64.
  Icon(x, y, (battle::MagicIconNumber(magic) + 1) * kIconSize, 64, colour);
}

// A formatted number line, bounded, drawn at most max_chars characters.
__attribute__((format(printf, 6, 7))) void Print(CMenuIcDX& menu, int32_t max_chars, int32_t x, int32_t y,
                                                 uint32_t colour, const char* format, ...) {
  char text[kFormatBuffer];
  va_list args;
  va_start(args, format);
  // Cuts the text to the buffer and always ends it with a zero; max_chars then limits what is
  // drawn.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  menu.DrawAsciiText(text, max_chars, x, y, colour);
}

// A two-character count, or two blanks.
void Quantity(CMenuIcDX& menu, int32_t x, int32_t y, uint32_t colour, bool blank, int32_t value) {
  if (blank) {
    menu.DrawAsciiText("  ", 2, x, y, colour);
  } else {
    Print(menu, 2, x, y, colour, "%2d", value);
  }
}

// Item rows of the lists start at their cell; three cells a row, 288 pixels apart.
int32_t CellX(int32_t j) { return 288 * (j % kRowsOfCells); }
// Together with CellX this fills the list row by row: cell 7 is column 1 of row 2, at offset (288,
// 40).
int32_t CellY(int32_t j) { return 20 * (j / kRowsOfCells); }

// With 10 entries and top at 6, four cells are shown. A top past the end gives 0 instead of a
// negative count, so the callers' loops do not run.
int32_t ShownCells(int32_t count, int32_t top, int32_t limit) { return std::clamp(count - top, 0, limit); }

// Draws one cursor at ListRow, or one on each present member when the whole party is the target.
// Party slots lie 96 pixels apart, so slot 2 has its cursor at y 410. All cursors share
// TargetOpenLevel and so open and close together.
void TargetCursors(CMenuIcDX& menu, const MapSceneEntity& w, bool whole_party) {
  const MenuState& m = w.MenuState;
  if (!whole_party) {
    menu.DrawTargetCursorOpening(0, 218 + 96 * m.ListRow, 0, 88, &m.TargetOpenLevel);
    return;
  }
  for (int32_t k = 0; k < kPartySlots; ++k) {
    if (PartySlotPresent(w, k)) menu.DrawTargetCursorOpening(0, 218 + 96 * k, 0, 88, &m.TargetOpenLevel);
  }
}

// Only the frame and the cursor, which stands at x 347, 497 or 647 for actions 0 to 2. The
// captions come from DrawTexts, once the window is fully open.
void ActionWindow(CMenuIcDX& menu, const MenuState& m) {
  menu.DrawWindowOpening(304, 680, 527, 40, &m.ActionOpenLevel);
  menu.DrawCursorOpening(347 + 150 * m.ItemActionCursor, 690, 120, 20, &m.ActionOpenLevel);
}

// The six statistic lines of a member: level, experience, next level, HP, EN, MP.
void StatLines(CMenuIcDX& menu, const CharacterRecord& c, int32_t x, const int32_t (&y)[6]) {
  Print(menu, kStatLineChars, x, y[0], kTextWhite, "Level   %8d", c.Level);
  Print(menu, kStatLineChars, x, y[1], kTextWhite, "Exp %12d", c.Exp);
  Print(menu, kStatLineChars, x, y[2], kTextWhite, "ExpNext %8d", c.ExpToNext);
  Print(menu, kStatLineChars, x, y[3], kTextWhite, "HP   %5d/%5d", c.Hp, c.MaxHp);
  Print(menu, kStatLineChars, x, y[4], kTextWhite, "EN   %5d/%5d", c.En, c.MaxEn);
  Print(menu, kStatLineChars, x, y[5], kTextWhite, "MP   %5d/%5d", c.Mp, c.MaxMp);
}

// The eleven values beside the statistics labels.
void StatValues(CMenuIcDX& menu, const CharacterRecord& c, int32_t x, int32_t y) {
  // The order has to match the label entries 45..55, since label and value meet only by their row.
  // The percentages continue below the six whole numbers: CriticalRate is row 10, at y + 200.
  const int32_t whole[6] = {c.PowerGrowth, c.SpeedGrowth, c.VitalityGrowth, c.MagicGrowth, c.Attack, c.Defence};
  const int32_t percent[5] = {c.HitRate, c.Evasion, c.MagicHitRate, c.MagicEvasion, c.CriticalRate};
  for (int32_t i = 0; i < 6; ++i) Print(menu, kValueChars, x, y + 20 * i, kTextWhite, "%8d", whole[i]);
  for (int32_t i = 0; i < 5; ++i) Print(menu, kValueChars, x, y + 20 * (6 + i), kTextWhite, "%7d%%", percent[i]);
}

void StatusMarks(const CharacterRecord& c, int32_t x, int32_t y) {
  const int32_t words[kStatusMarks] = {c.Poison, c.Paralysis, c.Sleep, c.Confusion, c.Stone, c.Silence};
  for (int32_t s = 0; s < kStatusMarks; ++s) {
    // Only the value 1 shows a mark. A mark keeps its own place whether or not the others are
    // shown: Sleep is always at x + 56, read from x 128 of the sheet.
    if (words[s] != 1) continue;
    DrawSprite(PlainSprite(x + 28 * s, y, kMarkSize, kMarkSize, 96 + 16 * s, 0, kIconSize, kIconSize, kTextWhite,
                           kItemIconSlot));
  }
}

void ItemPage(CMenuIcDX& menu, const MapSceneEntity& w) {
  const int32_t top = w.Map.Scene.ItemListTop;
  // ItemNumbers works out the same range from the same top, so names and counts, drawn in separate
  // passes, stay on the same rows.
  const int32_t n = ShownCells(EntryCount(w.DataTables.Inventory), top, kListCells);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t item = InventoryItemAt(w, top + j);
    const uint32_t colour = InventoryQuantityAt(w, top + j) == 0 ? kTextHidden : kTextWhite;
    ItemIcon(318 + CellX(j), 87 + CellY(j), Item(w, item), colour);
    menu.DrawNameEntry(w.DataTables.ItemNames, item, 338 + CellX(j), 84 + CellY(j), colour);
  }
  menu.DrawHelpText(0, 0, kHelpKindMenu);
}

void ItemNumbers(CMenuIcDX& menu, const MapSceneEntity& w) {
  const int32_t top = w.Map.Scene.ItemListTop;
  const int32_t n = ShownCells(EntryCount(w.DataTables.Inventory), top, kListCells);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t item = InventoryItemAt(w, top + j), quantity = InventoryQuantityAt(w, top + j);
    // Two reasons leave the count blank: ids from kFirstItemWithoutQuantity on carry no count, and
    // an entry with quantity 0 has its name in the hidden colour as well.
    const bool blank = item >= kFirstItemWithoutQuantity || quantity == 0;
    Quantity(menu, 554 + CellX(j), 83 + CellY(j), kTextWhite, blank, quantity);
  }
}

// Runs twice a frame from DrawTexts: first for icons, names and help text, then with numbers set
// for the MP costs. Both passes walk the same cells, so a change to the range or the cell
// positions must serve both.
void SkillPage(CMenuIcDX& menu, const MapSceneEntity& w, bool numbers) {
  // A negative id means no character is picked; it must not reach the record arrays below, which
  // are indexed by it.
  const int32_t id = PickedId(w);
  if (id < 0) return;
  const CharacterRecord& c = w.CharacterRecords[id];
  const int32_t top = w.Map.Scene.SkillListTop[id];
  const int32_t n = ShownCells(LearnedCount(w, id), top, kListCells);
  for (int32_t j = 0; j < n; ++j) {
    const MagicRecord& magic = Magic(w, LearnedMagicAt(w, id, top + j));
    if (numbers) {
      if (!PickedPresent(w)) continue;
      const bool short_of = c.Mp < magic.MpCost || c.En < magic.EnCost;
      // A skill that costs no MP shows blanks rather than a 0.
      Quantity(menu, 554 + CellX(j), 83 + CellY(j), short_of ? kTextGrey : kTextWhite, magic.MpCost == 0,
               magic.MpCost);
      continue;
    }
    const uint32_t colour = c.Mp < magic.MpCost ? kTextGrey : kTextWhite;
    SkillIcon(318 + CellX(j), 88 + CellY(j), magic, colour);
    menu.DrawNameEntry(w.DataTables.MagicNames, LearnedMagicAt(w, id, top + j), 338 + CellX(j), 84 + CellY(j),
                       colour);
  }
  if (!numbers) menu.DrawHelpText(0, 1, kHelpKindMenu);
}

void EquipmentPage(CMenuIcDX& menu, const MapSceneEntity& w) {
  const int32_t id = PickedId(w);
  if (id < 0) return;
  const CharacterRecord& c = w.CharacterRecords[id];
  for (int32_t k = 0; k < kStatLabels; ++k) menu.DrawSystemText(kFirstStatLabel + k, 586, 6 + 20 * k);
  for (int32_t k = 0; k < kEquipmentSlots; ++k) {
    menu.DrawSystemText(kFirstSlotLabel + k, 850, 16 + 40 * k);
    // An equipment word outside the item table is read as item 0, for the icon and the name alike.
    const int32_t item = ValidItemId(c.Equipment[k]);
    ItemIcon(894, 39 + 40 * k, Item(w, item), kTextWhite);
    menu.DrawNameEntry(w.DataTables.ItemNames, item, 914, 36 + 40 * k);
  }
  const int32_t top = w.Map.Scene.ItemListTop;
  const int32_t n = ShownCells(EntryCount(w.DataTables.Inventory), top, kCandidateCellsShown);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t item = InventoryItemAt(w, top + j);
    const ItemRecord& record = Item(w, item);
    // The quantity is tested first, so an entry with none left is hidden even if the character
    // could not wear it. Grey marks items whose EquipBan for this character is 1.
    const uint32_t colour = InventoryQuantityAt(w, top + j) == 0 ? kTextHidden
                            : record.EquipBan[id] == 1          ? kTextGrey
                                                                : kTextWhite;
    ItemIcon(318 + CellX(j), 325 + CellY(j), record, colour);
    menu.DrawNameEntry(w.DataTables.ItemNames, item, 338 + CellX(j), 322 + CellY(j), colour);
  }
  menu.DrawHelpText(1, 0, kHelpKindMenu);
}

// Draws the numbers of the equipment page, but also writes Attack and Defence back into the
// character's record, which is why the scene is not const here. The writes must come before
// StatLines and StatValues, or the page would show the values from before the last change of
// equipment.
void EquipmentNumbers(CMenuIcDX& menu, MapSceneEntity& w) {
  const int32_t id = PickedId(w);
  if (id < 0) return;
  CharacterRecord& c = w.CharacterRecords[id];
  // Attack and Defence follow the equipment shown.
  int64_t defence = c.Vitality;
  // Slot 0 is left out because its Amount goes to Attack. The sum is kept in 64 bits and saturated
  // once at the end: Vitality 20 with Amounts 5 and 3 gives Defence 28.
  for (int32_t k = 1; k < kEquipmentSlots; ++k) defence += Item(w, c.Equipment[k]).Amount;
  c.Attack = SatAdd(c.Power, Item(w, c.Equipment[0]).Amount);
  c.Defence = Saturate(defence);
  StatLines(menu, c, 362, {44, 64, 84, 124, 144, 164});
  StatValues(menu, c, 706, 6);
  const int32_t top = w.Map.Scene.ItemListTop;
  const int32_t n = ShownCells(EntryCount(w.DataTables.Inventory), top, kCandidateCellsShown);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t item = InventoryItemAt(w, top + j);
    const uint32_t colour = Item(w, item).EquipBan[id] == 1 ? kTextGrey : kTextWhite;
    Quantity(menu, 554 + CellX(j), 322 + CellY(j), colour, item >= kFirstItemWithoutQuantity,
             InventoryQuantityAt(w, top + j));
  }
}

// Like SkillPage, it serves both passes: labels and pictures first, numbers later. Each party slot
// has a column 176 pixels wide, and a slot without a present member leaves its column empty.
void StatusPage(CMenuIcDX& menu, const MapSceneEntity& w, bool numbers) {
  for (int32_t k = 0; k < kPartySlots; ++k) {
    if (!PartySlotPresent(w, k)) continue;
    const int32_t id = PartyMemberAt(w, k);
    const CharacterRecord& c = w.CharacterRecords[id];
    if (numbers) {
      const int32_t x = 312 + 176 * k;
      StatLines(menu, c, x, {64, 84, 104, 144, 164, 184});
      StatValues(menu, c, 388 + 176 * k, 468);
      continue;
    }
    for (int32_t i = 0; i < kStatLabels; ++i) menu.DrawSystemText(kFirstStatLabel + i, 320 + 176 * k, 468 + 20 * i);
    // The picture sheet holds eight characters a row in cells of 32x80, drawn three times
    // enlarged. Character 3 is read at (96, 0); ids from 8 on would start the next row.
    DrawSprite(PlainSprite(348 + 174 * k, 228, 96, 240, 32 * (id % 8), 80 * (id / 8), 32, 80, kTextWhite,
                           kPartyPictureSlot));
  }
}

// A volume bar: twenty cells, full below the volume's step.
void VolumeBar(CMenuIcDX& menu, const MapSceneEntity& w, int32_t volume, int32_t y) {
  const auto& texts = w.DataTables.SystemTextTable;
  // The division drops the remainder, so a cell counts as full only once the volume has reached
  // its whole step.
  const int32_t steps = volume / kVolumePerStep;
  for (int32_t i = 0; i < kVolumeCells; ++i) {
    const int32_t entry = i < steps ? 68 : 69;
    const int32_t length = ClampedNameLength(texts.Length[entry], 18);
    // Every unit of the entry at the one position of the cell.
    for (int32_t u = 0; u < length; ++u) menu.DrawGlyphText(&texts.Text[entry][u], 1, 398 + 20 * i, y);
  }
}

// Entries 68 and 69 are missing from the labels because they are the full and the empty cell of
// the volume bars. The y positions must agree with the cursor rows in OptionCursors.
void OptionsPage(CMenuIcDX& menu, const MapSceneEntity& w, const System& sys) {
  for (int32_t k = 0; k < 7; ++k) menu.DrawSystemText(61 + k, 358, 54 + 52 * k);
  for (int32_t k = 0; k < 4; ++k) menu.DrawSystemText(70 + k, 398, 388 + 52 * k);
  menu.DrawSystemText(74, 358, 574);
  VolumeBar(menu, w, sys.BgmVolume, 284);
  VolumeBar(menu, w, sys.SeVolume, 336);
}

void OptionStrings(CMenuIcDX& menu) {
  struct Placed {
    const char* text;
    int32_t x, y;
  };
  // Choices start 188 pixels apart from x 398, the step the option cursors use. In the digit
  // strings each digit takes three characters, matching a cursor step of 30 pixels.
  static constexpr Placed kStrings[] = {
      {"      Window                 ", 398, 76}, {"    FullScreen               ", 586, 76},
      {"       OFF                   ", 398, 128}, {"       ON                    ", 586, 128},
      {"    timeGetTime              ", 398, 180}, {"PerformanceCounter           ", 586, 180},
      {"      Sleep                  ", 774, 180}, {"     No Wait                 ", 962, 180},
      {"       OFF                   ", 398, 232}, {"       ON                    ", 586, 232},
      {"0  1  2  3  4  5  6  7  8  9 ", 586, 388}, {"0  1  2  3  4  5  6  7  8  9 ", 586, 440},
      {"0  1  2  3  4  5  6  7  8  9 ", 586, 492}, {"0  1  2  3  4  5  6  7  8  9 ", 586, 544},
      {"0  1  2  3  4  5  6  7  8  9 ", 586, 596},
  };
  for (const Placed& p : kStrings) menu.DrawAsciiText(p.text, kOptionStringChars, p.x, p.y);
}

void OptionCursors(CMenuIcDX& menu, const MapSceneEntity& w) {
  const MenuState& m = w.MenuState;
  const int32_t* level = &m.PageOpenLevel;
  const int32_t r = m.PageRow;
  // The pad rows sit 24 pixels lower than the others, below their heading: row 6 as a pad row
  // gives y 390, next to its label at 388. Row 10 is back on the common grid at 574, the height of
  // the last label.
  const int32_t row_y = r >= kFirstPadRow && r <= kLastPadRow ? 78 + 52 * r : 54 + 52 * r;
  menu.DrawCursorOpening(356, row_y, 188, 20, level);
  // The cursors mark the option values held for display. Only the window style is read straight
  // from BattleWords.
  const OptionShown& shown = OptionShownValues();
  menu.DrawCursorOpening(394 + 188 * shown.Fullscreen, 78, 188, 20, level);
  menu.DrawCursorOpening(394 + 188 * shown.Vsync, 130, 188, 20, level);
  menu.DrawCursorOpening(394 + 188 * shown.Wait, 182, 188, 20, level);
  menu.DrawCursorOpening(394 + 188 * shown.Skip, 234, 188, 20, level);
  for (int32_t k = 0; k < 4; ++k) menu.DrawCursorOpening(576 + 30 * shown.Pad[k], 390 + 52 * k, 30, 20, level);
  menu.DrawCursorOpening(576 + 30 * w.BattleWords.WindowStyle, 598, 30, 20, level);
}

// "HP %5d/%5d" and its two companions of each party member into StatusTextRows.
void BuildStatusRows(MapSceneEntity& w) {
  for (int32_t k = 0; k < kPartySlots; ++k) {
    const int32_t id = PartyMemberAt(w, k);
    if (id < 0) continue;
    const CharacterRecord& c = w.CharacterRecords[id];
    char lines[3][kFormatBuffer];
    if (PartySlotPresent(w, k)) {
      std::snprintf(lines[0], sizeof lines[0], "HP %5d/%5d", c.Hp, c.MaxHp);
      std::snprintf(lines[1], sizeof lines[1], "EN %5d/%5d", c.En, c.MaxEn);
      std::snprintf(lines[2], sizeof lines[2], "MP %5d/%5d", c.Mp, c.MaxMp);
    } else {
      // A slot that has a character who is not present gets blanks, so the text of an earlier
      // frame does not stay in the rows.
      for (auto& line : lines) std::snprintf(line, sizeof line, "%14s", "");
    }
    for (int32_t r = 0; r < 3; ++r) {
      char16_t* row = w.StatusTextRows[3 * id + r + 1];
      int32_t u = 0;
      // Stops one unit short of the row's end to leave space for the closing zero. The characters
      // are widened one by one from 8 to 16 bits.
      for (; lines[r][u] != '\0' && u < kStatusTextRowUnits - 1; ++u) row[u] = static_cast<unsigned char>(lines[r][u]);
      row[u] = 0;
    }
  }
}

void PartyLines(CMenuIcDX& menu, const MapSceneEntity& w) {
  for (int32_t k = 0; k < kPartySlots; ++k) {
    const int32_t id = PartyMemberAt(w, k);
    if (id < 0) continue;
    for (int32_t r = 0; r < 3; ++r) {
      const char16_t* row = w.StatusTextRows[3 * id + r + 1];
      // One character longer than the line and zeroed, so the text is terminated even when all 14
      // characters are copied.
      char text[kPartyLineChars + 1] = {};
      for (int32_t u = 0; u < kPartyLineChars && row[u] != 0; ++u) text[u] = static_cast<char>(row[u] & 0xFF);
      menu.DrawAsciiText(text, kPartyLineChars, 34, 236 + 96 * k + 20 * r);
    }
  }
}

}  // namespace

void DrawMainAndPick(CMenuIcDX& menu, const MapSceneEntity& w, const System& sys) {
  const MenuState& m = w.MenuState;
  menu.DrawWindowOpening(16, 0, 176, 204, &m.MainOpenLevel);
  // The cursor is drawn only while the state is between opening and closed; the two windows depend
  // on their open level alone.
  if (InCycle(m.MainWindowState)) menu.DrawCursorOpening(24, 10 + 20 * m.CommandCursor, 158, 20, &m.MainOpenLevel);
  menu.DrawWindowOpening(16, 204, 176, 516, &m.MainOpenLevel);
  if (!InCycle(m.PickWindowState)) return;
  // PartyCursor has two meanings. For the return to the title it is the row of a two-line choice,
  // placed from the bottom of the view: with a height of 720, row 1 is at y 520. For the other
  // commands it is the party slot being picked.
  if (m.CommandCursor == kCommandReturnToTitle) {
    const int32_t h = sys.FieldViewSize[1];
    menu.DrawWindowZoom(851, h - 224, 200, 50, &m.PickOpenLevel);
    menu.DrawCursorOpening(855, h - 220 + 20 * m.PartyCursor, 190, 20, &m.PickOpenLevel);
  } else {
    menu.DrawCursorOpening(24, 214 + 96 * m.PartyCursor, 158, 88, &m.PickOpenLevel);
  }
}

void DrawPage(CMenuIcDX& menu, const MapSceneEntity& w) {
  const MenuState& m = w.MenuState;
  if (!InCycle(m.PageWindowState)) return;
  const int32_t* level = &m.PageOpenLevel;
  switch (m.CommandCursor) {
    case kCommandSkills:
      if (!PickedPresent(w)) break;
      // Skills share the windows and cursor of the item page, but only when the picked member is
      // present; otherwise nothing is drawn.
      [[fallthrough]];
    case kCommandItems:
      menu.DrawWindowOpening(304, 0, 879, 76, level);
      menu.DrawWindowOpening(304, 76, 879, 604, level);
      menu.DrawCursorOpening(312 + 288 * m.ColumnCursor, 86 + 20 * m.PageRow, 272, 20, level);
      break;
    case kCommandEquipment:
      if (!PickedPresent(w)) break;
      menu.DrawWindowOpening(304, 0, 879, 240, level);
      menu.DrawWindowOpening(304, 240, 879, 76, level);
      menu.DrawWindowOpening(304, 316, 879, 404, level);
      menu.DrawCursorOpening(888, 38 + 40 * m.PageRow, 272, 20, level);
      // The candidate cursor follows TargetOpenLevel, not the page's level, so it can open and
      // close while the page stays open.
      menu.DrawCursorOpening(312 + 288 * m.ListColumn, 324 + 20 * m.ListRow, 272, 20, &m.TargetOpenLevel);
      break;
    case kCommandStatus:
      for (int32_t k = 0; k < kPartySlots; ++k) menu.DrawWindowOpening(304 + 176 * k, 0, 176, 720, level);
      break;
    case kCommandOrder:
      menu.DrawTargetCursorOpening(0, 218 + 96 * m.PageRow, 0, 88, level);
      break;
    case kCommandOptions:
      menu.DrawWindowOpening(304, 0, 879, 720, level);
      OptionCursors(menu, w);
      break;
    case kCommandSave:
      for (int32_t r = 0; r < kSaveRows; ++r) {
        for (int32_t c = 0; c < 2; ++c) menu.DrawWindowOpening(304 + 440 * c, 90 * r, 440, 90, level);
      }
      menu.DrawCursorOpening(308 + 440 * m.ColumnCursor, 5 + 90 * m.PageRow, 430, 80, level);
      break;
    // The row and return-to-title commands have no page windows of their own.
    default:
      break;
  }
}

void DrawItemActionAndTargets(CMenuIcDX& menu, const MapSceneEntity& w) {
  const MenuState& m = w.MenuState;
  const int32_t cmd = m.CommandCursor;
  const bool page_active = m.PageWindowState == kWindowActive;
  // Worked out once, because the branches below split on it: the normal item windows need a filled
  // cell, the closing ones an empty cell.
  const bool holds = CellHoldsItem(w, ItemCellEntry(w));
  if (cmd == kCommandItems && page_active && holds && InCycle(m.ActionWindowState)) {
    ActionWindow(menu, m);
    if (m.ActionWindowState == kWindowActive && m.TargetWindowState == 0 && InCycle(m.DiscardWindowState)) {
      menu.DrawWindowOpening(831, 680, 351, 40, &m.DiscardOpenLevel);
      menu.DrawCursorOpening(881 + 150 * m.ConfirmCursor, 690, 80, 20, &m.DiscardOpenLevel);
    }
  }
  // The item's targets while it is used, and while both windows close after its last unit.
  if (cmd == kCommandItems && page_active && m.ActionWindowState == kWindowActive && m.ItemActionCursor == 0 &&
      InCycle(m.TargetWindowState) && UsableItemKind(CellRecord(w, ItemCellEntry(w)).Kind)) {
    TargetCursors(menu, w, ItemTargetsAll() == 1);
  }
  // When the last unit is used up the cell holds nothing and the branches above no longer apply.
  // This one keeps the target cursors and the action window on screen until they have closed.
  if (cmd == kCommandItems && page_active && m.DiscardWindowState == 0 && !holds && InCycle(m.TargetWindowState) &&
      InCycle(m.ActionWindowState)) {
    TargetCursors(menu, w, ItemTargetsAll() == 1);
    ActionWindow(menu, m);
  }
  if (cmd == kCommandSkills && page_active && InCycle(m.TargetWindowState) &&
      UsableMagicKind(SkillCellRecord(w).Kind)) {
    // On the skill page ListColumn 1 stands for the whole party, where items ask ItemTargetsAll.
    TargetCursors(menu, w, m.ListColumn == 1);
  }
}

// Draws in two passes around ReturnToTitleStep: captions, names and icons before it, numbers after
// it. Nothing is written until the main window is fully open, and page contents also wait for the
// page window, so text does not appear outside a window that is still growing.
void DrawTexts(CMenuIcDX& menu, MenuViews& v) {
  MapSceneEntity& w = v.w;
  const MenuState& m = w.MenuState;
  if (m.MainOpenLevel != kOpenLevelFull) {
    ReturnToTitleStep(menu, v);  // the reset at full black waits for nothing else
    return;
  }
  const int32_t cmd = m.CommandCursor;
  const bool page_full = m.PageOpenLevel == kOpenLevelFull;
  // System texts 1..9 are the commands in the order of FieldMenuCommand, so entry 1 + k belongs to
  // the CommandCursor value k.
  for (int32_t k = 0; k < kFieldMenuCommandCount; ++k) menu.DrawSystemText(1 + k, 52, 8 + 20 * k);
  menu.DrawSystemText(11, 144, 692);
  // These conditions repeat those of DrawItemActionAndTargets and add the full open level. If one
  // side changes, captions and windows no longer appear together.
  if (cmd == kCommandItems && CellHoldsItem(w, ItemCellEntry(w)) && m.PageWindowState == kWindowActive &&
      InCycle(m.ActionWindowState) && m.ActionOpenLevel == kOpenLevelFull) {
    if (m.ActionWindowState == kWindowActive && m.TargetWindowState == 0 && InCycle(m.DiscardWindowState) &&
        m.DiscardOpenLevel == kOpenLevelFull) {
      menu.DrawSystemText(15, 891, 688);
      menu.DrawSystemText(16, 1051, 688);
    }
    menu.DrawSystemText(21, 387, 688);
    menu.DrawSystemText(22, 507, 688);
    menu.DrawSystemText(23, 657, 688);
  }
  for (int32_t k = 0; k < kPartySlots; ++k) {
    if (!PartySlotPresent(w, k)) continue;
    const int32_t id = PartyMemberAt(w, k);
    // The name of a member in the back row is moved 20 pixels to the right.
    menu.DrawNameEntry(w.DataTables.CharacterNames, id, 34 + 20 * w.CharacterRecords[id].BackRow, 216 + 96 * k);
  }
  if (page_full && cmd == kCommandEquipment && PickedId(w) >= 0) {
    menu.DrawNameEntry(w.DataTables.CharacterNames, PickedId(w), 320, 8);
  }
  if (page_full && cmd == kCommandStatus) {
    for (int32_t k = 0; k < kPartySlots; ++k) {
      if (PartySlotPresent(w, k)) menu.DrawNameEntry(w.DataTables.CharacterNames, PartyMemberAt(w, k), 320 + 176 * k, 8);
    }
  }
  if (page_full) {
    switch (cmd) {
      case kCommandItems: ItemPage(menu, w); break;
      case kCommandSkills: SkillPage(menu, w, false); break;
      case kCommandEquipment: EquipmentPage(menu, w); break;
      case kCommandStatus: StatusPage(menu, w, false); break;
      case kCommandOptions: OptionsPage(menu, w, v.sys); break;
      case kCommandSave: menu.DrawSaveSlotList(); break;
      default: break;
    }
  }
  // A true result ends the frame's drawing here, so the status rows are not rebuilt and
  // EquipmentNumbers does not write to the character records.
  if (ReturnToTitleStep(menu, v)) return;
  if (cmd == kCommandReturnToTitle && (m.PickWindowState == kWindowOpen || m.PickWindowState == kWindowActive)) {
    const int32_t h = v.sys.FieldViewSize[1];
    menu.DrawSystemText(15, 855, h - 220);
    menu.DrawSystemText(16, 855, h - 200);
  }
  // The rows must be built before PartyLines, which draws only what it finds in them.
  BuildStatusRows(w);
  PartyLines(menu, w);
  // The second pass takes the same commands as the first. The order page is in neither switch,
  // since it consists of cursors alone.
  if (page_full) {
    switch (cmd) {
      case kCommandItems: ItemNumbers(menu, w); break;
      case kCommandSkills: SkillPage(menu, w, true); break;
      case kCommandEquipment: EquipmentNumbers(menu, w); break;
      case kCommandStatus: StatusPage(menu, w, true); break;
      case kCommandOptions: OptionStrings(menu); break;
      case kCommandSave: menu.DrawSaveSlotTimes(); break;
      default: break;
    }
  }
  Print(menu, kValueChars, 62, 692, kTextWhite, "%8d", w.Map.Scene.Gold);
  if (page_full && cmd == kCommandEquipment && PickedPresent(w)) {
    StatusMarks(w.CharacterRecords[PickedId(w)], 358, 198);
  }
  if (page_full && cmd == kCommandStatus) {
    // Marks follow the same 176-pixel columns as StatusPage, and absent members are skipped before
    // their id is used as an index.
    for (int32_t k = 0; k < kPartySlots; ++k) {
      if (PartySlotPresent(w, k)) StatusMarks(w.CharacterRecords[PartyMemberAt(w, k)], 306 + 176 * k, 262);
    }
  }
}

}  // namespace field_menu
