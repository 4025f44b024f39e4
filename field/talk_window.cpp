// The talk window with its typewriter and page prompt, the yes/no choice
// window of a choice talk, the help text of the field menu and the shop, and
// the facing of the player and the talk partner.
#include "field/talk_window.h"

#include "engine/CDx_Gr.h"
#include "engine/CFontDX.h"
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "world/MapSceneEntity.h"

namespace {

constexpr int32_t kTextStart = 6;  // a block's first line (4 units and CR LF) is not shown
// Units of a block that can be typed: a page ends at the end of its block.
constexpr int32_t kTypeableUnits = kTextBlockUnits - kTextStart;
static_assert(kTypeableUnits <= kMessagePageUnits, "the page buffer holds every typed unit");
constexpr int32_t kLastPageLine = 4;  // the fifth CR LF finishes a page
constexpr int32_t kTalkWindowHeight = 144;
constexpr int32_t kCharTextureHeight = 28;
constexpr int32_t kCharTextureWidth = 11;
constexpr int32_t kFontFace = 1;
constexpr uint32_t kSpeakerColour = 0xFF00FFFFu;
constexpr int32_t kPromptText = 12;
constexpr int32_t kChoiceYesText = 15;  // the first option, answer 0
constexpr int32_t kChoiceNoText = 16;   // the second option, answer 1
constexpr int32_t kMenuSound = 0;
constexpr int32_t kChoiceRepeatCounter = 1;
constexpr int32_t kFieldMenuSaveCommand = 7;  // the choice cursor stands still while CommandCursor is 7

// Program-wide state of these windows; never saved.
struct TalkStatics {
  int32_t TalkPageCounter = 0;  // even: a page is showing; odd: waiting for the buttons to come up
  int32_t ChoicePulseFalling = 0;
  int32_t ChoiceRepeating = 0;
};
TalkStatics g_talk;

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The y of the talk window: at the top while the player stands in the lower part of the view.
int32_t TalkWindowY(const MapSceneEntity& world, const System& sys) {
  const int32_t view_h = sys.FieldViewSize[1];
  return world.FieldObjects[0].ScreenY > view_h - kTalkWindowHeight ? 0 : view_h - kTalkWindowHeight;
}

// The text the typewriter reads: a talk page or a description; null for an entry outside its table.
const char16_t* MessageSource(const MapSceneEntity& world, int32_t source, int32_t helpKind) {
  const DataTableBlock& t = world.DataTables;
  const MessageState& m = t.MessageState;
  if (source == kMessageSourceTalk) {
    return InRange(m.TalkEntry, 0, kTalkTextCount - 1) ? t.TalkTexts.Block[m.TalkEntry] : nullptr;
  }
  if (helpKind == 1) {
    return InRange(m.HelpEntry, 0, kMagicCount) ? t.MagicDescriptions.Block[m.HelpEntry] : nullptr;
  }
  return InRange(m.HelpEntry, 0, kItemCount) ? t.ItemDescriptions.Block[m.HelpEntry] : nullptr;
}

// The description entry of an item or magic id: its record's Id + 1 (entry 1 for none).
int32_t ItemHelpEntry(const MapSceneEntity& world, int32_t item) {
  const int32_t id = world.DataTables.ItemRecords[item].Id;
  return (InRange(id, 0, kItemCount - 1) ? id : 0) + 1;
}
int32_t MagicHelpEntry(const MapSceneEntity& world, int32_t magic) {
  const int32_t id = world.DataTables.MagicRecords[magic].Id;
  return (InRange(id, 0, kMagicCount - 1) ? id : 0) + 1;
}

}  // namespace

void ResetTalkWindowStatics() { g_talk = TalkStatics{}; }

int32_t CMenuIcDX::ResetMessageText() {
  MessageState& m = mapScene_->DataTables.MessageState;
  m.PageFinished = 0;
  m.VisibleCount = 0;
  m.SpareCounters[0] = 0;
  m.SpareCounters[1] = 0;
  return 1;
}

namespace {

// One typewriter step; the typed characters are drawn only when `draw` is set
// (a whole-page render draws once, at its last step, so it cannot flood the sprite queue).
void TypewriterStep(MapSceneEntity& world, System& sys, CDx_Gr& gr, int32_t source, int32_t xOff, int32_t yOff,
                    int32_t helpKind, bool draw) {
  MessageState& m = world.DataTables.MessageState;
  char16_t* page = world.DataTables.MessagePageBuffer;
  const char16_t* text = MessageSource(world, source, helpKind);
  const int32_t base_y = source == kMessageSourceTalk ? TalkWindowY(world, sys) : 0;
  if (m.VisibleCount < 0) m.VisibleCount = 0;

  if (m.PageFinished == 0 && m.VisibleCount < kTypeableUnits) {
    page[m.VisibleCount] = text ? text[kTextStart + m.VisibleCount] : u'\0';
    CFontDX(&gr, &sys, &world)
        .MakeCharTexture(kFirstCharTextureSlot + m.VisibleCount, &page[m.VisibleCount], kCharTextureHeight,
                         kCharTextureWidth, kFontFace);
  }

  const int32_t shown = m.VisibleCount < kTypeableUnits ? m.VisibleCount : kTypeableUnits;
  int32_t line = 0, column = 0;
  for (int32_t j = 0; j < shown; ++j) {
    if (draw) {
      const uint32_t colour = source == kMessageSourceTalk && line == 0 ? kSpeakerColour : kTextWhite;
      gr.DrawSprite(PlainSprite(36 + xOff + m.GlyphAdvance * column, 6 + yOff + base_y + m.LineHeight * line,
                                kGlyphSize, kGlyphSize, 0, 0, kGlyphSize, kGlyphSize, colour,
                                kFirstCharTextureSlot + j));
    }
    ++column;
    if (page[j] == u'\n' && j > 0 && page[j - 1] == u'\r') {
      ++line;
      column = 0;
      if (line > kLastPageLine) m.PageFinished = 1;
    }
  }
  // A page with fewer than five line ends finishes at the end of its block.
  if (shown >= kTypeableUnits) m.PageFinished = 1;

  if (m.PageFinished == 0) {
    ++m.VisibleCount;
  } else {
    m.MessageRerenderRequest = 0;
  }
}

// The step as the windows run it: after a device re-creation the whole page at once.
void TypewriterFrame(CMenuIcDX& view, MapSceneEntity& world, System& sys, CDx_Gr& gr, int32_t source, int32_t xOff,
                     int32_t yOff, int32_t helpKind) {
  MessageState& m = world.DataTables.MessageState;
  if (m.MessageRerenderRequest == 1) {
    view.ResetMessageText();
    // Each step types one unit, and a page holds at most kTypeableUnits.
    for (int32_t n = 0; n <= kTypeableUnits && m.PageFinished == 0; ++n)
      TypewriterStep(world, sys, gr, source, xOff, yOff, helpKind, false);
  }
  TypewriterStep(world, sys, gr, source, xOff, yOff, helpKind, true);
}

}  // namespace

int32_t CMenuIcDX::RenderMessageText(int32_t source, int32_t xOff, int32_t yOff, int32_t helpKind) {
  TypewriterStep(*mapScene_, *sys_, *gr_, source, xOff, yOff, helpKind, true);
  return 1;
}

int32_t CMenuIcDX::DrawPagePrompt(int32_t place) {
  MessageState& m = mapScene_->DataTables.MessageState;
  const int32_t b = m.MessagePromptBlink;
  m.MessagePromptBlink = (b + 1) % 48;
  if (m.MessagePromptBlink >= 30) return 1;
  const int32_t bob = b < 30 ? b / 6 : 8 - b / 6;
  int32_t x = 0, y = 0;
  switch (place) {
    case 0: {
      const int32_t view_h = sys_->FieldViewSize[1];
      x = sys_->FieldViewSize[0] / 2 + 16;
      y = bob + (mapScene_->FieldObjects[0].ScreenY > view_h - kTalkWindowHeight ? 130 : view_h - 14);
      break;
    }
    case 1: x = 1150, y = bob + 50; break;
    case 2: x = 1039, y = bob + 90; break;
    default: x = 1150, y = bob + 290; break;
  }
  const auto& texts = mapScene_->DataTables.SystemTextTable;
  const int32_t length = ClampedNameLength(texts.Length[kPromptText], 18);
  for (int32_t i = 0; i < length; ++i) {
    GlyphCell cell{texts.Text[kPromptText][i], 0, 0, 0};
    GetGlyphCell(cell);
    gr_->DrawSprite(PlainSprite(x, y, kGlyphSize, 12, cell.X, cell.Y, kGlyphSize, kGlyphSize, kTextWhite, cell.Slot));
  }
  return 1;
}

int32_t CMenuIcDX::DrawMessageWindow() {
  MenuState& menu = mapScene_->MenuState;
  DrawWindowZoom(16, TalkWindowY(*mapScene_, *sys_), 1248, kTalkWindowHeight, &menu.MainOpenLevel);
  if (menu.MainOpenLevel != kOpenLevelFull) return 1;
  TypewriterFrame(*this, *mapScene_, *sys_, *gr_, kMessageSourceTalk, 0, 0, 0);
  if (mapScene_->DataTables.MessageState.PageFinished == 1) DrawPagePrompt(0);
  return 1;
}

int32_t CMenuIcDX::ShowTalk(int32_t firstEntry, int32_t pageCount, int32_t choiceMode, int32_t instantClose) {
  MenuState& menu = mapScene_->MenuState;
  MessageState& m = mapScene_->DataTables.MessageState;
  int32_t& s = menu.TalkWindowState;
  int32_t& k = g_talk.TalkPageCounter;
  int32_t result = 1;

  // What a closing talk leaves behind; an instant close applies it at once.
  auto closing_effects = [&] {
    m.TalkActive = 0;
    menu.MainOpenLevel = 0;
    menu.MainWindowState = 0;
    menu.ShopWindowState = 0;
    menu.CommandCursor = 0;
    m.HelpEntry = 1;
    m.PreviousHelpEntry = 0;
    k = 0;
    ResetMessageText();
  };

  if (s == kWindowOpening) {
    m.TalkActive = 1;
    menu.MainWindowState = kWindowBlocked;
    menu.ShopWindowState = kWindowBlocked;
    ResetMessageText();
    m.TalkEntry = firstEntry;
    m.PagesLeft = pageCount;
    k = 0;
    if (menu.MainOpenLevel < kOpenLevelFull) {
      ++menu.MainOpenLevel;
    } else {
      menu.MainOpenLevel = kOpenLevelFull;
      s = kWindowOpen;
    }
    FaceTalkPartner();
  }
  if (s == kWindowOpen && !ConfirmHeld(*sys_)) s = kWindowActive;

  if (s == kWindowActive) {
    const bool last_page = k >= 2 * pageCount - 2;
    if (ConfirmOrCancelHeld(*sys_)) {
      if (k % 2 == 0 && !last_page && m.PageFinished == 1) {
        ++m.TalkEntry;
        --m.PagesLeft;
        ++k;
        ResetMessageText();
      } else if (last_page && m.PageFinished == 1) {
        if (choiceMode == 1) {
          if (instantClose == 0 && InRange(menu.PickWindowState, kWindowActive, kWindowClosed)) s = kWindowClosing;
        } else if (instantClose == 0) {
          s = kWindowClosing;
        } else {
          // The window vanishes at once. The state stays at "closing" for this
          // frame so that the event waiting for it sees the close; the next
          // call finds the level at 0 and finishes.
          closing_effects();
          s = kWindowClosing;
          result = kTalkClosedAtOnce;
        }
      }
    } else if (!AnyButtonHeld(*sys_) && k % 2 == 1 && m.PageFinished == 1) {
      ++k;
    }
  }

  if (s == kWindowClosing && result != kTalkClosedAtOnce) {
    --menu.MainOpenLevel;
    if (menu.MainOpenLevel <= 0) {
      closing_effects();
      s = kWindowClosed;
    }
  } else if (s == kWindowClosed && !AnyButtonHeld(*sys_) && instantClose == 0) {
    s = kWindowIdle;
    for (int32_t slot = kFirstCharTextureSlot; slot < kFirstCharTextureSlot + kMessagePageUnits; ++slot)
      gr_->ReleaseTexture(slot);
  }
  return result;
}

int32_t CMenuIcDX::UpdateChoiceWindow() {
  MenuState& menu = mapScene_->MenuState;
  MessageState& m = mapScene_->DataTables.MessageState;
  int32_t& c = menu.PickWindowState;
  int32_t& level = menu.PickOpenLevel;
  int32_t& answer = mapScene_->BattleWords.ChoiceAnswer;
  const int32_t view_h = sys_->FieldViewSize[1];

  StepMenuPulse(*mapScene_, g_talk.ChoicePulseFalling);

  if (InRange(menu.TalkWindowState, kWindowOpening, kWindowClosed)) {
    if (c == kWindowOpening && m.PageFinished == 1) {
      if (level == 0) xa2_->PlaySe(kMenuSound);
      if (level > 7) {
        level = kOpenLevelFull;
        c = kWindowOpen;
      } else {
        ++level;
      }
    }
    if (c == kWindowOpen && !ConfirmHeld(*sys_) && m.PageFinished == 1) c = kWindowActive;
    if (c == kWindowActive && ConfirmOrCancelHeld(*sys_)) {
      xa2_->PlaySe(kMenuSound);
      // The answer is taken at the press and kept while the windows close.
      answer = menu.PartyCursor;
      c = kWindowClosing;
    }
    if (c == kWindowClosing) {
      --level;
      if (level <= 0) {
        level = 0;
        c = kWindowClosed;
        menu.MainWindowState = 0;
        menu.PartyCursor = 0;
        menu.AmountCursor = 0;
        m.HelpEntry = 1;
        m.PreviousHelpEntry = 0;
        ResetMessageText();
      }
    } else if (c == kWindowClosed && !AnyButtonHeld(*sys_)) {
      c = kWindowIdle;
    }
  }

  if (c == kWindowActive && menu.CommandCursor != kFieldMenuSaveCommand) {
    const bool held = (sys_->DirectionBits & (kDirUp | kDirDown)) != 0;
    if (StepKeyRepeat(menu.RepeatCounters[kChoiceRepeatCounter], g_talk.ChoiceRepeating, held))
      menu.PartyCursor = menu.PartyCursor == 0 ? 1 : 0;
  }

  if (level > 0) {
    DrawWindowZoom(851, view_h - 224, 200, 50, &level);
    DrawCursorOpening(855, view_h - 220 + 20 * menu.PartyCursor, 190, 20, &level);
  }

  if (c == kWindowOpening || c == kWindowOpen || c == kWindowActive) answer = menu.PartyCursor;

  if (InRange(menu.TalkWindowState, kWindowOpening, kWindowClosed) && (c == kWindowOpen || c == kWindowActive) &&
      m.PageFinished == 1) {
    DrawSystemText(kChoiceYesText, 855, view_h - 220);
    DrawSystemText(kChoiceNoText, 855, view_h - 200);
  }
  return 1;
}

int32_t CMenuIcDX::DrawHelpText(int32_t list, int32_t isSkill, int32_t kind) {
  MapSceneEntity& w = *mapScene_;
  MenuState& menu = w.MenuState;
  MessageState& m = w.DataTables.MessageState;
  const SceneWords& scene = w.Map.Scene;

  if (m.HelpEntry != m.PreviousHelpEntry) {
    ResetMessageText();
    m.PreviousHelpEntry = m.HelpEntry;
  }

  int32_t x_off = 288, y_off = 0, place = 1;
  if (kind == kHelpKindShopBuy || kind == kHelpKindShopSell) {
    x_off = 176, y_off = 26, place = 2;
    int32_t item = 0;
    if (kind == kHelpKindShopBuy) {
      // A good exists only within the goods list.
      const int32_t count = scene.ShopGoodsCount < kShopGoodsCapacity ? scene.ShopGoodsCount : kShopGoodsCapacity;
      if (menu.ModeCursor == 0 && InRange(menu.ListRow, 0, count - 1)) {
        const int32_t good = scene.ShopGoods[menu.ListRow];
        item = InRange(good, 0, kItemCount - 1) ? good : 0;
      }
    } else {
      item = InventoryItemAt(w, menu.ListRow * 3 + menu.ListColumn + scene.ItemListTop);
    }
    m.HelpEntry = ItemHelpEntry(w, item);
  } else if (isSkill == 1) {
    const int32_t member = PartyMemberAt(w, menu.PartyCursor);
    const int32_t top = member >= 0 ? scene.SkillListTop[member] : 0;
    m.HelpEntry = MagicHelpEntry(w, LearnedMagicAt(w, member, menu.PageRow * 3 + menu.ColumnCursor + top));
  } else if (list == 0) {
    m.HelpEntry = ItemHelpEntry(w, InventoryItemAt(w, menu.PageRow * 3 + menu.ColumnCursor + scene.ItemListTop));
  } else {
    m.HelpEntry = ItemHelpEntry(w, InventoryItemAt(w, menu.ListRow * 3 + menu.ListColumn + scene.ItemListTop));
    y_off = 240, place = 3;
  }

  if (menu.MainOpenLevel > 7) {
    TypewriterFrame(*this, w, *sys_, *gr_, kMessageSourceHelp, x_off, y_off, isSkill);
    if (m.PageFinished == 1) DrawPagePrompt(place);
  }
  return 1;
}

int32_t CMenuIcDX::FaceTalkPartner() {
  const int32_t partner = mapScene_->DataTables.MessageState.FacedObject;
  if (!InRange(partner, 0, kFieldObjectCount - 1)) return 1;
  FieldObject& player = mapScene_->FieldObjects[0];
  FieldObject& other = mapScene_->FieldObjects[partner];
  const int32_t dx = other.MapX - player.MapX, dy = other.MapY - player.MapY;
  if (dx == 0 && dy == 0) return 1;
  // Directions: 0 up, 10 down, 20 left, 30 up-left, 40 down-left, 50 right, 60 up-right, 70 down-right.
  int32_t toward = 0;
  if (dx > 0 && dy > 0) toward = 70;
  else if (dx < 0 && dy < 0) toward = 30;
  else if (dx > 0 && dy < 0) toward = 60;
  else if (dx < 0 && dy > 0) toward = 40;
  else if (dy > 0) toward = 10;
  else if (dy < 0) toward = 0;
  else if (dx > 0) toward = 50;
  else toward = 20;
  static constexpr int32_t kOpposite[8] = {10, 0, 50, 70, 60, 20, 40, 30};
  player.Direction = toward;
  int32_t page = mapScene_->Map.Scene.ObjectPageIndex;
  if (!InRange(page, 0, kObjectPageCount - 1)) page = 0;
  if (other.Pages[page].TurnsToFace == 1) other.Direction = kOpposite[toward / 10];
  return 1;
}
