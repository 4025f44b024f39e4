// The field objects' steps, walking animation, scrolling, people's walks and
// drawing. (The collision test is in field_objects_collision.cpp.)
#include <algorithm>

#include "engine/CDx_Gr.h"
#include "engine/CXi.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "field/CObjectIcDX.h"
#include "field/field_objects.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

using namespace fieldobj;

namespace {

constexpr int32_t kWalkClasses = 8;     // classes 0..7 walk or turn, class 8 waits
constexpr int32_t kMostWalkSteps = 11;  // a walk is 0..11 cells
constexpr int32_t kAnimFrames = 48;

// Private walking state of each person, never saved; it survives map changes,
// so a person whose walk was running goes on under the same index.
struct NpcWalkState {
  int32_t NpcWalkClass[kFieldObjectCount] = {};
  // Cells left of the current walk. At 0 the next mode 1 call of UpdateNpcMovement draws a new
  // class and length, which is also what follows a reset.
  int32_t NpcStepsLeft[kFieldObjectCount] = {};
};
NpcWalkState g_walk;

// The deltas are signs of -1, 0 or 1, with y growing downwards; ApplyMovement multiplies them by
// the distance of the frame.
struct Step {
  int32_t dx, dy, direction;
  bool diagonal;
};

// By walk class c: direction code 10c.
constexpr Step kClassSteps[kWalkClasses] = {
    {0, -1, kFaceUp, false},     {0, 1, kFaceDown, false},      {-1, 0, kFaceLeft, false},
    {-1, -1, kFaceUpLeft, true}, {-1, 1, kFaceDownLeft, true},  {1, 0, kFaceRight, false},
    {1, -1, kFaceUpRight, true}, {1, 1, kFaceDownRight, true},
};

// The player's steps by held directions, diagonals first.
struct HeldStep {
  int32_t bits;
  Step step;
};
constexpr HeldStep kHeldSteps[] = {
    {kDirUp | kDirLeft, {-1, -1, kFaceUpLeft, true}},
    {kDirUp | kDirRight, {1, -1, kFaceUpRight, true}},
    {kDirDown | kDirLeft, {-1, 1, kFaceDownLeft, true}},
    {kDirDown | kDirRight, {1, 1, kFaceDownRight, true}},
    {kDirUp, {0, -1, kFaceUp, false}},
    {kDirDown, {0, 1, kFaceDown, false}},
    {kDirLeft, {-1, 0, kFaceLeft, false}},
    {kDirRight, {1, 0, kFaceRight, false}},
};

void StartStep(FieldObject& o, const Step& s) {
  o.DeltaX = s.dx;
  o.DeltaY = s.dy;
  o.Direction = s.direction;
  o.PacedMode = s.diagonal ? 1 : 0;
  // Each diagonal cell begins the pace again from its start; a straight step leaves PaceIndex as
  // it was.
  if (s.diagonal) o.PaceIndex = 0;
  o.StepProgress = 0;
}

// The ObjectFrameTable entry a fixed Look shows (0: the walking frame).
constexpr int32_t kLookEntries[] = {-1, 18, 15, 3, 6};
constexpr int32_t kLookClock = 5;

constexpr int32_t kInterfaceSlot = 120;
constexpr int32_t kFieldSheetSlot = 184;

}  // namespace

void ResetNpcWalkState() { g_walk = {}; }

int32_t CObjectIcDX::HandlePlayerInput() {
  FieldObject& p = world_->FieldObjects[0];
  // Cleared on every call, before the early returns, so the player stands unless a held direction
  // below starts a step.
  p.DeltaX = p.DeltaY = 0;
  p.Speed = (sys_->ButtonBits & kButtonCancel) ? 2 * p.BaseSpeed : p.BaseSpeed;

  const MenuState& m = world_->MenuState;
  const auto holds = [](int32_t state) { return state != kWindowIdle && state != kWindowClosed; };
  if (holds(m.TalkWindowState) && holds(m.MainWindowState) && holds(m.ShopWindowState)) return 1;
  if (world_->BattleWords.PlayerInputEnabled != 1) return 1;

  for (const HeldStep& h : kHeldSteps) {
    // An entry needs all its bits held, and the first match wins. Up with left matches the first
    // entry; if the straight entries came first, up would win and no diagonal could ever start. Up
    // and down held alone give up.
    if ((sys_->DirectionBits & h.bits) == h.bits) {
      StartStep(p, h.step);
      break;
    }
  }
  return 1;
}

int32_t CObjectIcDX::ApplyMovement(int32_t object) {
  if (!ValidObject(object)) return 0;
  FieldObject& o = world_->FieldObjects[object];
  // The screen steps are kept apart from Speed, so the map position can advance by a different
  // amount than the screen position.
  const int32_t screenX = StepDistance(*world_, o, o.ScreenStepX);
  const int32_t screenY = StepDistance(*world_, o, o.ScreenStepY);
  const int32_t distance = StepDistance(*world_, o, o.Speed);
  o.ScreenX += screenX * o.DeltaX;
  o.ScreenY += screenY * o.DeltaY;
  o.MapX += distance * o.DeltaX;
  o.MapY += distance * o.DeltaY;
  // A paced step counts the distance covered, so it ends on the cell grid
  // together with the pace table. Standing, the progress stops at rest.
  if (o.DeltaX == 0 && o.DeltaY == 0) {
    // A standing object's progress climbs to kRestProgress and is clamped there; a value already
    // at or past it is left alone. A waiting person, put at 0 by UpdateNpcMovement, comes back to
    // rest this way.
    if (o.StepProgress < kRestProgress) o.StepProgress = std::min(kRestProgress, o.StepProgress + distance);
  } else {
    o.StepProgress += distance;
  }
  return 1;
}

int32_t CObjectIcDX::AdvanceAnimation(int32_t object) {
  if (!ValidObject(object)) return 0;
  FieldObject& o = world_->FieldObjects[object];
  if (o.DeltaX == 0 && o.DeltaY == 0) return 1;
  const int32_t s = o.StepProgress;
  bool rise = false;
  // The frame rises when the progress is on a multiple: at speed 1 on 0, 6, 12; at speed 3 on
  // every 9, or every 3 when paced. Speed 6 rises on each call, and other speeds keep the frame.
  switch (o.Speed) {
    case 1: rise = s % 6 == 0; break;
    case 3: rise = o.PacedMode == 1 ? s % 3 == 0 : s % 9 == 0; break;
    case 6: rise = true; break;
    default: break;
  }
  if (rise) ++o.AnimFrame;
  if (o.AnimFrame >= kAnimFrames) o.AnimFrame = 0;
  return 1;
}

int32_t CObjectIcDX::ScrollWithPlayer(int32_t object) {
  if (object < 1 || object >= kFieldObjectCount) return 0;
  const FieldObject& p = world_->FieldObjects[0];
  FieldObject& o = world_->FieldObjects[object];
  const int32_t d = StepDistance(*world_, p, p.Speed);
  // With the player stepping right by 3, the object shifts 3 left on the screen while its MapX
  // stays the same.
  if (p.ScrollX == 1) o.ScreenX -= p.DeltaX * d;
  if (p.ScrollY == 1) o.ScreenY -= p.DeltaY * d;
  return 1;
}

int32_t CObjectIcDX::UpdateNpcMovement(const NpcMoveParams& params) {
  const int32_t k = params.Object;
  if (!ValidObject(k)) return 0;
  FieldObject& o = world_->FieldObjects[k];
  const int32_t talk = world_->MenuState.TalkWindowState;

  if (params.MoveMode == 0) {
    o.DeltaX = o.DeltaY = 0;
    // During talk states 1 to 16 the person keeps the direction it has; outside them it turns back
    // if its page asks for it.
    if (ActivePage(*world_, k).ReturnsToDefault == 1 && !(talk >= 1 && talk <= 16)) {
      o.Direction = params.DefaultDirection;
    }
    o.StepProgress = kRestProgress;
    return 1;
  }
  if (params.MoveMode != 1) {
    o.Direction = params.DefaultDirection;
    o.StepProgress = kRestProgress;
    return 1;
  }

  // Each call from here begins a new cell, turn or wait, so a call in mid-step would cut that step
  // short.
  o.DeltaX = o.DeltaY = 0;
  int32_t& walkClass = g_walk.NpcWalkClass[k];
  int32_t& stepsLeft = g_walk.NpcStepsLeft[k];
  // The class holds until its steps run out. Class 5 with 3 steps walks right on three calls,
  // leaving 2, 1 and 0, and the fourth call draws again.
  if (stepsLeft == 0) {
    Dice dice;
    walkClass = dice.Range(0, kWalkClasses);
    stepsLeft = dice.Range(0, kMostWalkSteps);
  }
  // Class 8 has no entry in kClassSteps, so it must not reach the lookup.
  if (walkClass >= 0 && walkClass < kWalkClasses) {
    const Step& s = kClassSteps[walkClass];
    if (stepsLeft > 0) {
      StartStep(o, s);
    } else {
      // No steps: it only turns, and draws again next frame.
      o.Direction = s.direction;
      o.StepProgress = params.RestProgress;
      if (s.diagonal) o.PaceIndex = params.RestPaceIndex;
    }
  } else {
    // Waits one cell's time in place.
    o.PacedMode = 0;
    o.StepProgress = 0;
  }
  if (stepsLeft > 0) --stepsLeft;
  return 1;
}

int32_t CObjectIcDX::DrawObject(int32_t slot, int32_t animClock) {
  if (!ValidObject(slot)) return 0;
  // The slot is a place in the drawing order, not an object index, so the index found there is
  // checked as well.
  const int32_t k = world_->FieldObjects[slot].DrawOrder;
  if (!ValidObject(k)) return 0;
  const FieldObject& o = world_->FieldObjects[k];
  const ObjectPage& page = ActivePage(*world_, k);
  const int32_t vw = sys_->FieldViewSize[0], vh = sys_->FieldViewSize[1];
  // A view with an odd number of whole cells in its height, such as 15, moves the sprites down
  // half a cell; 14 gives no shift.
  const int32_t shift = (vh / kCellPixels) % 2 == 1 ? kCellPixels / 2 : 0;

  auto frame = [this](int32_t entry) {
    return entry >= 0 && entry < kObjectFrameSteps ? world_->ObjectFrameTable[entry] : 0;
  };
  int32_t pose;
  if (page.Look == kLookClock) {
    pose = frame(animClock);
  } else if (page.Look >= 1 && page.Look <= 4) {
    pose = frame(kLookEntries[page.Look]);
  } else {
    pose = frame(o.AnimFrame);
  }
  // The direction is added to the pose, and the sum picks a cell on the sheet, 16 columns to a
  // row.
  const int32_t m = pose + KnownDirection(o.Direction);

  if (o.ScreenX < -kCellPixels || o.ScreenX > vw + kCellPixels) return 1;
  SpriteDrawCmd cmd;
  const bool flat = page.Flat == 1;
  // This half-transparent sprite goes first so that the figure covers it; flat objects have none.
  if (!flat && o.ScreenY >= -24 && o.ScreenY <= vh + 24) {
    cmd.DstX = o.ScreenX - 32;
    cmd.DstY = o.ScreenY + shift - 45;
    cmd.DstWidth = 96;
    cmd.DstHeight = 48;
    cmd.SrcX = 0;
    cmd.SrcY = 0;
    cmd.SrcWidth = 32;
    cmd.SrcHeight = 16;
    cmd.ArgbColour = 0x7FFFFFFFu;
    cmd.Slot = kInterfaceSlot;
    gr_->DrawSprite(cmd);
  }
  // The figure is 240 high, so it needs a far wider vertical margin than the low sprite before it.
  if (o.ScreenY >= -288 && o.ScreenY <= vh + 288) {
    cmd.DstX = o.ScreenX - 32;
    cmd.DstY = o.ScreenY + shift - (flat ? 240 : 255);
    cmd.DstWidth = 96;
    cmd.DstHeight = 240;
    // Two sprites share a sheet side by side. SpriteId 5 with m 18 reads from x 256 + 32 = 288 and
    // y 80, in slot 184 + 2 = 186.
    cmd.SrcX = 256 * (page.SpriteId % 2) + 16 * (m % 16);
    cmd.SrcY = 80 * (m / 16);
    cmd.SrcWidth = 32;
    cmd.SrcHeight = 80;
    cmd.ArgbColour = 0xFFFFFFFFu;
    cmd.Slot = kFieldSheetSlot + page.SpriteId / 2;
    gr_->DrawSprite(cmd);
  }
  return 1;
}
