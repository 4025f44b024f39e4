/*
 * Draws the tile map around the player and works out where the camera and the field objects stand.
 * UpdateCamera decides per axis whether a step scrolls the map or moves the player on screen, and
 * DrawMapLayers turns that choice into a pixel shift. The map is drawn in two passes, planes 0 to
 * 9 and then 10 to 16, so other things can be drawn between them. Pass 0 has to come first,
 * because it finds the first cell and steps the animation clocks that both passes share.
 */
#include "field/CBGIcDX.h"

#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"

namespace {

constexpr int32_t kCell = kCellPixels;
constexpr int32_t kTilePlanes = 17;
constexpr int32_t kFirstUpperPlane = 10;
constexpr int32_t kDrawnRows = 17;     // the view's 15 rows and one more on each side
constexpr int32_t kDrawnColumns = 28;  // the view's 26 columns and one more on each side
constexpr int32_t kTileSource = 16;
constexpr int32_t kFastClockFrom = 2048;  // tile values of sheet rows 8 and below
constexpr int32_t kAnimSteps = 48;

constexpr uint32_t kOpaque = 0xFFFFFFFFu;
// Alpha 127 of 255 over white, so the sheet's own colours show at about half strength.
constexpr uint32_t kHalf = 0x7FFFFFFFu;

struct PlaneSheet {
  int32_t slot;
  uint32_t colour;
  bool animated;
};

// Indexed by plane; the entries from kFirstUpperPlane on belong to pass 1.
constexpr PlaneSheet kPlaneSheets[kTilePlanes] = {
    {160, kOpaque, false}, {161, kOpaque, true},  {163, kHalf, false},   {162, kOpaque, false},
    {160, kOpaque, false}, {161, kOpaque, true},  {163, kHalf, false},   {162, kOpaque, false},
    {163, kHalf, false},   {163, kHalf, false},   {164, kOpaque, false}, {165, kOpaque, true},
    {167, kHalf, false},   {166, kOpaque, false}, {167, kHalf, false},   {167, kHalf, false},
    {167, kHalf, false},
};

// The frame offset of an animated tile by clock value: four frames of twelve.
constexpr int32_t AnimOffset(int32_t clock) { return (clock % kAnimSteps) / 12; }

// Private state of the drawer, never saved.
struct MapDrawState {
  int32_t TileAnimClockA = 0;  // tile values below 2048
  int32_t TileAnimClockB = 0;  // tile values from 2048
  int32_t FirstColumn = 0;     // the first drawn cell, found by pass 0 for both passes
  int32_t FirstRow = 0;
};
MapDrawState g_draw;

}  // namespace

void ResetMapDrawState() { g_draw = {}; }

CBGIcDX::CBGIcDX(Game* game) : sys_(game->sys), world_(game->world), gr_(game->gr) {}

int32_t CBGIcDX::DrawMapLayers(int32_t pass) {
  const MapGridBlock& grid = world_->GetMapBlock()->MapGrid;
  const FieldObject& p = world_->FieldObjects[0];
  if (pass == 0) {
    g_draw.FirstColumn = p.CameraX / kCell;
    g_draw.FirstRow = p.CameraY / kCell;
  }
  // The shift within the current step. On an axis where UpdateCamera set the scroll factor to 0
  // the product is 0 and the map stands still.
  const int32_t ox = p.DeltaX * p.ScrollX * p.StepProgress;
  const int32_t oy = p.DeltaY * p.ScrollY * p.StepProgress;
  const int32_t first = pass == 0 ? 0 : kFirstUpperPlane;
  const int32_t last = pass == 0 ? kFirstUpperPlane : kTilePlanes;

  SpriteDrawCmd cmd;
  cmd.DstWidth = cmd.DstHeight = kCell;
  cmd.SrcWidth = cmd.SrcHeight = kTileSource;
  // Without cells nothing is drawn, but pass 0 still steps the clocks.
  for (int32_t plane = first; plane < last && grid.Cells; ++plane) {
    const PlaneSheet& sheet = kPlaneSheets[plane];
    cmd.Slot = sheet.slot;
    cmd.ArgbColour = sheet.colour;
    for (int32_t r = 0; r < kDrawnRows; ++r) {
      for (int32_t c = 0; c < kDrawnColumns; ++c) {
        int32_t v = MapCell(grid, plane, g_draw.FirstColumn + c, g_draw.FirstRow + r);
        if (v == 0) continue;
        if (sheet.animated) {
          // Adds 0 to 3, so the four frames lie side by side in the sheet. Clock A moves by 1 and
          // changes the frame every 12 draws; clock B moves by 4 and changes it every 3. At clock
          // 24 the value 2048 becomes 2050.
          v += AnimOffset(v < kFastClockFrom ? g_draw.TileAnimClockA : g_draw.TileAnimClockB);
        }
        // The first column and row start outside the view, so a partial step uncovers no gap. With
        // 48-pixel cells, column 1 lands at x = 16 and row 1 at y = 0.
        cmd.DstX = -32 - ox + kCell * c;
        cmd.DstY = -48 - oy + kCell * r;
        // A sheet row holds 256 tiles: 2050 is column 2 of row 8, so the source starts at (32,
        // 128).
        cmd.SrcX = kTileSource * (v % 256);
        cmd.SrcY = kTileSource * (v / 256);
        gr_->DrawSprite(cmd);
      }
    }
  }
  // Only pass 0 steps the clocks, so a frame drawn in two passes advances them once.
  if (pass == 0) {
    g_draw.TileAnimClockA = (g_draw.TileAnimClockA + 1) % kAnimSteps;
    g_draw.TileAnimClockB = (g_draw.TileAnimClockB + 4) % kAnimSteps;
  }
  return 1;
}

// Sets ScrollX or ScrollY to 1 where the map moves, or to 0 with the player's speed as screen step
// where the player moves. With 48-pixel cells, a view 1248 wide and a map of 40 columns (1920),
// the camera rests for MapX up to 576 and from 1248, and follows in between.
int32_t CBGIcDX::UpdateCamera() {
  FieldObject& p = world_->FieldObjects[0];
  const MapGridBlock& grid = world_->GetMapBlock()->MapGrid;
  const int32_t mapW = kCell * grid.Width, mapH = kCell * grid.Height;
  const int32_t halfW = sys_->FieldViewSize[0] / 2, halfH = sys_->FieldViewSize[1] / 2;
  p.ScreenStepX = p.ScreenStepY = 0;
  p.ScrollX = p.ScrollY = 1;

  // Near an edge the camera stays and the player walks on screen.
  if (p.MapX <= halfW - kCell || p.MapX >= mapW - halfW - kCell) {
    p.ScreenStepX = p.Speed;
    p.ScrollX = 0;
  } else if ((p.MapX == halfW && p.DeltaX == -1) || (p.MapX == mapW - halfW - 2 * kCell && p.DeltaX == 1)) {
    // The player is still in the middle, but this step leads into the edge band, so the camera
    // already stops: moving left from 624 or right from 1200 in that example. CameraX is still
    // set, as it then keeps this value inside the band.
    p.ScreenStepX = p.Speed;
    p.ScrollX = 0;
    p.CameraX = p.MapX - halfW;
  } else {
    p.CameraX = p.MapX - halfW;
  }

  // The view has an odd number of rows, so the vertical bands sit half a cell lower.
  if (p.MapY <= halfH - kCell / 2 || p.MapY >= mapH - halfH - kCell / 2) {
    p.ScreenStepY = p.Speed;
    p.ScrollY = 0;
  } else if ((p.MapY == halfH + kCell / 2 && p.DeltaY == -1) ||
             (p.MapY == mapH - halfH - kCell - kCell / 2 && p.DeltaY == 1)) {
    // With a view 720 high, half of it is 7.5 cells; the half cell brings the limits back to whole
    // cells, such as 336 and 384.
    p.ScreenStepY = p.Speed;
    p.ScrollY = 0;
    p.CameraY = p.MapY - halfH;
  } else {
    p.CameraY = p.MapY - halfH;
  }
  return 1;
}

// The band is chosen by the player's position, not the object's, so objects placed for the same
// player position share one view. Object 0 places the player. An index out of range writes nothing
// and returns 0.
int32_t CBGIcDX::PlaceObjectOnView(int32_t object) {
  if (object < 0 || object >= kFieldObjectCount) return 0;
  const FieldObject& p = world_->FieldObjects[0];
  FieldObject& o = world_->FieldObjects[object];
  const MapGridBlock& grid = world_->GetMapBlock()->MapGrid;
  const int32_t mapW = kCell * grid.Width, mapH = kCell * grid.Height;
  const int32_t halfW = sys_->FieldViewSize[0] / 2, halfH = sys_->FieldViewSize[1] / 2;
  const int32_t pX = p.MapX, pY = p.MapY, oX = o.MapX, oY = o.MapY;

  if (pX <= halfW) {
    o.CameraX = 0;
    o.ScreenX = oX;
  } else if (pX >= mapW - halfW) {
    o.CameraX = mapW - 2 * halfW - 2 * kCell;
    o.ScreenX = oX - o.CameraX;
  } else {
    // The player itself lands on halfW here, and other objects keep their distance from it.
    o.CameraX = pX - halfW;
    o.ScreenX = oX - o.CameraX;
  }

  if (pY <= halfH) {
    o.CameraY = kCell / 2;
    o.ScreenY = oY - kCell / 2;
  } else if (pY >= mapH - halfH) {
    o.CameraY = mapH - 2 * halfH - 72;
    o.ScreenY = oY - o.CameraY;
  } else {
    // The half cell taken off the camera is taken off again on screen, so the two cancel and the
    // player stands at halfH.
    o.CameraY = pY - halfH - kCell / 2;
    o.ScreenY = oY - o.CameraY - kCell / 2;
  }
  return 1;
}
