// The window toolkit: nine-slice windows, selection boxes, their opening
// wrappers, glyph and ASCII text, key repeat and the menu pulse.
#include "field/Menu.h"

#include "engine/CDx_Gr.h"
#include "engine/CFontDX.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "world/Game.h"

namespace {

constexpr uint32_t kFillColour = 0x7FFFFFFFu;   // half transparent centre
constexpr uint32_t kFrameColour = 0xBFFFFFFFu;  // window frames
// The box columns follow the ten window styles in the skin: 10 * 16 = 160, and one column further
// is 176.
constexpr int32_t kCursorColumn = 160;
constexpr int32_t kTargetCursorColumn = 176;
constexpr int32_t kTargetCursorX = 28;
constexpr int32_t kTargetCursorWidth = 158;
// Eight opening levels of 11 pixels each.
constexpr int32_t kTargetCursorBoxHeight = 88;
constexpr int32_t kWindowStyles = 10;
constexpr int32_t kPulseTop = 128;
constexpr int32_t kPulseStep = 4;

// The frame colours of the two selection boxes: each follows MenuPulse one call late.
struct DrawerStatics {
  uint32_t CursorFrame = kFrameColour;
  uint32_t TargetCursorFrame = kFrameColour;
};
// Shared by all views, because a view built for a single call could not carry the colour over to
// the next one.
DrawerStatics g_drawer;

SpriteDrawCmd SkinSprite(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, uint32_t colour,
                         int32_t sw, int32_t sh) {
  return PlainSprite(x, y, w, h, sx, sy, sw, sh, colour, kWindowSkinSlot);
}

void Draw(const SpriteDrawCmd& c) { GameInstance->gr->DrawSprite(c); }

// The nine sprites of a window or box from skin column `column`: the centre,
// the four corners, then the top, left, bottom and right edges.
void DrawNineSlice(int32_t x, int32_t y, int32_t w, int32_t h, int32_t column, uint32_t frame) {
  // A skin column is 16 wide: the 16 x 16 centre on top, and below it a 16 x 16 frame cut into
  // 4-pixel pieces. Corners keep their size while the centre and edges stretch: a 100 x 60 window
  // has a 92 x 52 centre. Only the frame takes the given colour.
  const int32_t s = column;
  Draw(SkinSprite(x + 4, y + 4, w - 8, h - 8, s, 0, kFillColour, 16, 16));
  Draw(SkinSprite(x, y, 4, 4, s, 16, frame, 4, 4));
  Draw(SkinSprite(x + w - 4, y, 4, 4, s + 12, 16, frame, 4, 4));
  Draw(SkinSprite(x, y + h - 4, 4, 4, s, 28, frame, 4, 4));
  Draw(SkinSprite(x + w - 4, y + h - 4, 4, 4, s + 12, 28, frame, 4, 4));
  Draw(SkinSprite(x + 4, y, w - 8, 4, s + 4, 16, frame, 4, 4));
  Draw(SkinSprite(x, y + 4, 4, h - 8, s, 20, frame, 4, 4));
  Draw(SkinSprite(x + 4, y + h - 4, w - 8, 4, s + 4, 28, frame, 4, 4));
  Draw(SkinSprite(x + w - 4, y + 4, 4, h - 8, s + 12, 20, frame, 4, 4));
}

uint32_t PulseFrameColour(const MapSceneEntity& world) {
  // The pulse of 0..128 becomes an alpha of 64..192, so the frame never vanishes; at 128 the
  // colour is 0xC0FFFFFF.
  const uint32_t alpha = static_cast<uint32_t>(world.Map.ScreenFade.MenuPulse + 64) & 0xFFu;
  return (alpha << 24) | 0xFFFFFFu;
}

}  // namespace

SpriteDrawCmd PlainSprite(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                          uint32_t colour, int32_t slot) {
  // Scale, flip, rotation and blend are not written here, so they keep the initial values of
  // SpriteDrawCmd.
  SpriteDrawCmd c;
  c.DstX = x;
  c.DstY = y;
  c.DstWidth = w;
  c.DstHeight = h;
  c.SrcX = sx;
  c.SrcY = sy;
  c.SrcWidth = sw;
  c.SrcHeight = sh;
  c.ArgbColour = colour;
  c.Slot = slot;
  return c;
}

bool StepKeyRepeat(int32_t& counter, int32_t& repeating, bool held, int32_t ready) {
  if (!held) {
    // Letting go makes the counter ready at once, so the next press moves without delay.
    counter = ready;
    repeating = 0;
    return false;
  }
  bool move = false;
  if (counter == ready) {
    move = true;
    counter = 0;
  }
  if (counter < ready) {
    // The first wait counts by 1. Once it has run out the steps are 16: a ready count of 48 takes
    // three calls (16, 32, 48), and 56 takes four, the last one cut from 64 to 56.
    counter += repeating ? 16 : 1;
    if (counter >= ready) {
      counter = ready;
      repeating = 1;
    }
  }
  return move;
}

bool CursorRepeat(int32_t& counter, int32_t& repeating, bool held, bool confirm) {
  // Only a due move is held back. Below the ready count the call goes through, so the wait
  // continues while confirm is down.
  if (held && confirm && counter == kKeyRepeatReady) return false;
  return StepKeyRepeat(counter, repeating, held);
}

void StepMenuPulse(MapSceneEntity& world, int32_t& falling) {
  int32_t& pulse = world.Map.ScreenFade.MenuPulse;
  // The ends are tested before the step, so at 128 the pulse turns to 124 and at 0 to 4. The pulse
  // is shared but the flag belongs to the caller, so another window may carry it on in a different
  // direction until the next end.
  if (pulse >= kPulseTop) falling = 1;
  if (pulse <= 0) falling = 0;
  pulse += falling ? -kPulseStep : kPulseStep;
}

bool ConfirmHeld(const System& sys) { return (sys.ButtonBits & kButtonConfirm) != 0; }
bool CancelHeld(const System& sys) { return (sys.ButtonBits & kButtonCancel) != 0; }
bool ConfirmOrCancelHeld(const System& sys) { return (sys.ButtonBits & (kButtonConfirm | kButtonCancel)) != 0; }
bool AnyButtonHeld(const System& sys) { return sys.ButtonBits != 0; }
bool ConfirmLatched(const System& sys) { return (sys.ButtonLatch & 1) != 0; }
void SetConfirmLatch(System& sys) { sys.ButtonLatch |= 1; }
void ReleaseConfirmLatchIfUp(System& sys) {
  if (!ConfirmHeld(sys)) sys.ButtonLatch &= ~1;
}

int32_t InventoryItemAt(const MapSceneEntity& world, int32_t entry) {
  const Inventory& inv = world.DataTables.Inventory;
  // The count comes from the game state, so it is checked together with the array's capacity
  // before the entry is read.
  if (entry < 0 || entry >= inv.EntryCount || entry >= kInventoryCapacity) return 0;
  const int32_t id = inv.Entries[entry].ItemId;
  return id >= 0 && id < kItemCount ? id : 0;
}

int32_t InventoryQuantityAt(const MapSceneEntity& world, int32_t entry) {
  const Inventory& inv = world.DataTables.Inventory;
  if (entry < 0 || entry >= inv.EntryCount || entry >= kInventoryCapacity) return 0;
  return inv.Quantity[entry];
}

int32_t LearnedMagicAt(const MapSceneEntity& world, int32_t character, int32_t position) {
  if (character < 0 || character >= kCharacterCount) return 0;
  const int32_t count = world.DataTables.LearnedCount[character];
  if (position < 0 || position >= count || position >= kLearnedCapacity) return 0;
  const int32_t id = world.DataTables.LearnedMagicLists[character].Entries[position].MagicId;
  return id >= 0 && id < kMagicCount ? id : 0;
}

int32_t PartyMemberAt(const MapSceneEntity& world, int32_t position) {
  if (position < 0 || position >= kPartySlots) return -1;
  const int32_t id = world.Map.Scene.PartyList.MemberIds[position];
  // The failure value is -1 because 0 is a valid character id.
  return id >= 0 && id < kCharacterCount ? id : -1;
}

bool PartySlotPresent(const MapSceneEntity& world, int32_t slot) {
  const int32_t id = PartyMemberAt(world, slot);
  // Absent is indexed by the character's id, not by the party slot.
  return id >= 0 && world.Map.Scene.PartyList.Absent[id] == 0;
}

int32_t FirstPresentSlot(const MapSceneEntity& world) {
  for (int32_t slot = 0; slot < kPartySlots; ++slot)
    if (PartySlotPresent(world, slot)) return slot;
  return -1;
}

int32_t StepPresentSlot(const MapSceneEntity& world, int32_t slot, int32_t step) {
  const int32_t dir = step < 0 ? -1 : 1;
  int32_t at = slot;
  for (int32_t tries = 0; tries < kPartySlots; ++tries) {
    // The remainder of a negative number is negative in C++, so 5 is added before the second one:
    // from slot 0 backwards, -1 becomes 4. The fifth try comes back to the starting slot.
    at = ((at + dir) % kPartySlots + kPartySlots) % kPartySlots;
    if (PartySlotPresent(world, at)) return at;
  }
  return slot;
}

void ResetMenuDrawerStatics() { g_drawer = DrawerStatics{}; }

// Bound once by reference, so the global Game and its world must exist before a view is built and
// outlive it.
Menu::Menu() : world_(*GameInstance->world) {}

Menu::~Menu() = default;

void Menu::DrawWindow(int32_t x, int32_t y, int32_t w, int32_t h) {
  int32_t style = world_.BattleWords.WindowStyle;
  // A style outside the skin's ten columns would read another picture's cells.
  if (style < 0 || style >= kWindowStyles) style = 0;
  // Each style is one 16-pixel column of the skin; style 3 starts at 48.
  DrawNineSlice(x, y, w, h, 16 * style, kFrameColour);
}

void Menu::DrawCursor(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Draws with the colour left by the previous call and then stores the next one. A second box in
  // the same frame therefore already shows the colour stored by the first.
  DrawNineSlice(x, y, w, h, kCursorColumn, g_drawer.CursorFrame);
  g_drawer.CursorFrame = PulseFrameColour(world_);
}

void Menu::DrawTargetCursor(int32_t x, int32_t y, int32_t w, int32_t h) {
  (void)x;
  (void)w;
  // Keeps its own colour, so drawing the other box does not advance this one.
  DrawNineSlice(kTargetCursorX, y, kTargetCursorWidth, h, kTargetCursorColumn, g_drawer.TargetCursorFrame);
  g_drawer.TargetCursorFrame = PulseFrameColour(world_);
}

void Menu::DrawWindowZoom(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level) {
  const int32_t k = level ? *level : 0;
  if (k <= 0) return;
  // The origin moves in by half of what the size lacks: at level 4 a 160-wide window starts 40
  // further right and is 80 wide. A null level counts as 0 and draws nothing.
  DrawWindow(x + (8 - k) * w / 16, y + (8 - k) * h / 16, k * w / 8, k * h / 8);
}

void Menu::DrawWindowOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level) {
  const int32_t k = level ? *level : 0;
  if (k <= 0) return;
  DrawWindow(x, y, w * k / 8, h * k / 8);
}

void Menu::DrawCursorOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level) {
  const int32_t k = level ? *level : 0;
  if (k <= 0) return;
  // Only the height grows: at level 4 a 40-high box starts 10 lower and is 20 high, at full width.
  DrawCursor(x, y + (8 - k) * h / 16, w, h * k / 8);
}

void Menu::DrawTargetCursorOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level) {
  const int32_t k = level ? *level : 0;
  if (k <= 0) return;
  (void)h;  // the box is always 88 pixels high when open
  // At level 4 the box starts 22 lower and is 44 high.
  DrawTargetCursor(x, y + (8 - k) * kTargetCursorBoxHeight / 16, w, 11 * k);
}

void Menu::DrawGlyphText(const char16_t* text, int32_t length, int32_t x, int32_t y, uint32_t colour) {
  if (!text) return;
  // The length alone ends the loop, not a zero unit, so the text must hold that many units. Cells
  // are 25 wide but 20 apart, so neighbours overlap by 5 pixels.
  for (int32_t i = 0; i < length; ++i) {
    CMenuIcDX::GlyphCell cell{text[i], 0, 0, 0};
    CMenuIcDX::GetGlyphCell(cell);
    Draw(PlainSprite(x + kGlyphStep * i, y, kGlyphSize, kGlyphSize, cell.X, cell.Y, kGlyphSize, kGlyphSize, colour,
                     cell.Slot));
  }
}

void Menu::DrawSystemText(int32_t entry, int32_t x, int32_t y, uint32_t colour) {
  DrawNameEntry(world_.DataTables.SystemTextTable, entry, x, y, colour);
}

void Menu::DrawAsciiText(const char* text, int32_t max_chars, int32_t x, int32_t y, uint32_t colour) {
  if (!text) return;
  for (int32_t j = 0; j < max_chars && text[j] != '\0'; ++j) {
    // The cast keeps characters above 127 from becoming negative where char is signed.
    const GlyphCell cell = AsciiCell(static_cast<unsigned char>(text[j]));
    Draw(PlainSprite(x + kAsciiStep * j, y, kAsciiWidth, kAsciiHeight, cell.X, cell.Y, kAsciiWidth, kAsciiHeight,
                     colour, kPlainAsciiSlot));
  }
}
