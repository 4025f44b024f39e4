// The field records the world state holds: the map's objects with their pages,
// the shared window and cursor record, and the talk typewriter's state.
#pragma once

#include <cstdint>

constexpr int32_t kFieldObjectCount = 255;  // object 0 is the player
constexpr int32_t kObjectPageCount = 8;
constexpr int32_t kRepeatCounterCount = 12;
constexpr int32_t kCellPixels = 48;

// The words of one object page, read from the map's object page files.
struct ObjectPage {
  int32_t SpriteId;          // texture slot 184 + SpriteId / 2, half SpriteId % 2
  int32_t Flat;              // 1: no shadow, body 15 pixels lower
  int32_t DefaultDirection;  // direction code when standing
  int32_t MoveMode;          // 0 stand, 1 random walk
  int32_t ReturnsToDefault;
  int32_t Present;
  int32_t TurnsToFace;
  int32_t Look;         // 0 walking frame, 1..4 fixed poses, 5 the animation clock
  int32_t Interaction;  // below 1 solid; 1 same-cell trigger; 2..5 keyed triggers
  int32_t Spare[2];     // cleared by every page load
};

struct FieldObject {
  int32_t ScreenX;
  int32_t ScreenY;
  int32_t MapX;  // map pixels; cell = value / 48
  int32_t MapY;
  int32_t CameraX;  // player only
  int32_t CameraY;
  int32_t ScreenStepX;
  int32_t ScreenStepY;
  int32_t ScrollX;  // player only: the camera follows in that axis
  int32_t ScrollY;
  int32_t DeltaX;  // -1, 0 or 1
  int32_t DeltaY;
  int32_t StepProgress;  // 0..48; 48 = at rest
  int32_t Direction;     // direction code
  int32_t AnimFrame;     // 0..47
  int32_t Speed;
  int32_t BaseSpeed;
  int32_t PaceIndex;  // 0..65 during a diagonal step
  int32_t PacedMode;
  int32_t DrawOrder;  // after the depth sort: the object drawn in this slot
  int32_t DepthKey;
  int32_t NotPlaced;
  ObjectPage Pages[kObjectPageCount];
};

// Window cycle values shared by every window.
enum WindowState : int32_t {
  kWindowBlocked = -1,
  kWindowIdle = 0,
  kWindowOpening = 1,
  kWindowOpen = 2,
  kWindowActive = 4,
  kWindowClosing = 8,
  kWindowClosed = 16,
};
constexpr int32_t kOpenLevelFull = 8;

// The window and cursor record shared by the talk window, field menu, shop,
// choice window, battle menu and title. Never saved; cleared as a whole.
struct MenuState {
  int32_t TalkWindowState;
  int32_t MainWindowState;
  int32_t PickWindowState;
  int32_t PageWindowState;
  int32_t TargetWindowState;
  int32_t ActionWindowState;
  int32_t DiscardWindowState;
  int32_t MainOpenLevel;
  int32_t PickOpenLevel;
  int32_t PageOpenLevel;
  int32_t TargetOpenLevel;
  int32_t ActionOpenLevel;
  int32_t DiscardOpenLevel;
  int32_t CommandCursor;
  int32_t PartyCursor;
  int32_t PageRow;
  int32_t ListRow;
  int32_t ModeCursor;
  int32_t AmountCursor;
  int32_t ColumnCursor;
  int32_t ListColumn;
  int32_t ItemActionCursor;
  int32_t ConfirmCursor;
  int32_t RepeatCounters[kRepeatCounterCount];
  int32_t ShopWindowState;
  int32_t ShopQuantityWindowState;
  int32_t ShopConfirmWindowState;
  int32_t ShopListWindowState;
};

// The talk and help typewriter. Never saved.
struct MessageState {
  int32_t PageFinished;
  int32_t MessagePromptBlink;  // 0..47
  int32_t VisibleCount;        // characters of the page typed so far
  int32_t FacedObject;         // the talk partner
  int32_t TalkActive;
  int32_t TalkEntry;
  int32_t HelpEntry;
  int32_t PreviousHelpEntry;
  int32_t MessageRerenderRequest;  // 1: render the whole page at once
  int32_t PagesLeft;
  int32_t GlyphAdvance;  // 25
  int32_t LineHeight;    // 25
  int32_t SpareCounters[2];  // cleared with the typewriter
};
static_assert(sizeof(MessageState) == 14 * 4);
