// The collision test of a field object's next step: against the solid
// objects (the rules below), the trigger objects and the walls of the map.
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CObjectIcDX.h"
#include "field/field_objects.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"

using namespace fieldobj;

namespace {

// Sets of the other object's step deltas a rule accepts: one bit per value.
constexpr uint8_t N = 1;  // -1
constexpr uint8_t Z = 2;  // 0
constexpr uint8_t P = 4;  // 1
constexpr uint8_t kAnyDelta = N | Z | P;

// Only the sign counts: a negative delta gives N and a positive one P, so rules can accept several
// directions by or-ing bits.
constexpr uint8_t DeltaBit(int32_t d) { return d < 0 ? N : d == 0 ? Z : P; }

// One rule against another solid object j: its cell row R and column C
// relative to the tester's, whether j must stand half-way between columns or
// rows, and the deltas (ox, oy) j must have. A found rule makes j the faced
// object; the others only block. Bodies are two cells wide, one tall,
// anchored at the left cell.
struct BodyRule {
  // Offsets are the other object minus the tester: r = -1 is the row above, and c = 2 is the first
  // column right of the tester's two cells.
  int8_t r;
  int8_t cLow, cHigh;
  // A set flag demands the half-way position; a clear one accepts both positions, it does not
  // demand alignment.
  bool xHalf, yHalf;
  uint8_t ox, oy;
  bool found;
};

// Accepts every delta, so an object standing in the way is found by position alone, whether it
// moves or not.
constexpr BodyRule F(int8_t r, int8_t lo, int8_t hi, bool xh = false, bool yh = false) {
  return {r, lo, hi, xh, yh, kAnyDelta, kAnyDelta, true};
}
// Needs matching deltas as well: it catches an object that is still outside the wanted cells but
// is stepping towards them.
constexpr BodyRule B(int8_t r, int8_t lo, int8_t hi, uint8_t ox, uint8_t oy, bool xh = false, bool yh = false) {
  return {r, lo, hi, xh, yh, ox, oy, false};
}
constexpr bool kXHalf = true;

// The order must match kCaseRules, which is indexed by these values; kCaseCount stays last because
// it sizes that table.
enum Case { kUp, kDown, kLeft, kRight, kUpLeft, kUpRight, kDownLeft, kDownRight, kCaseCount };

struct CaseRules {
  const BodyRule* rules;
  int count;
};

// The tester covers columns 0 and 1, so a body anchored at -1, 0 or 1 in the row above overlaps
// it. One anchored at -2 covers -2 and -1 and gets in the way only when it is half a cell further
// right.
constexpr BodyRule kUpRules[] = {
    F(-1, -1, 1), F(-1, -2, -2, kXHalf), F(-2, -1, 1, false, true), F(-2, -2, -2, kXHalf, true),
    B(0, -2, -2, P, N), B(0, 2, 2, N, N), B(-2, -2, -1, P, P), B(-2, 1, 2, N, P),
    B(-2, -1, 1, Z, P), B(-2, -2, -2, Z, P, kXHalf), B(-1, -2, -2, P, Z), B(-1, 2, 2, N, Z),
};
// A body half-way between rows 1 and 2 already reads as row 1, because the division drops the
// remainder; the row 2 entries therefore look for objects moving up.
constexpr BodyRule kDownRules[] = {
    F(1, -1, 1), F(1, -2, -2, kXHalf),
    B(0, -2, -2, P, P), B(0, 2, 2, N, P), B(2, -2, -1, P, N), B(2, 1, 2, N, N),
    B(2, -1, 1, Z, N), B(2, -2, -2, Z, N, kXHalf), B(1, -2, -2, N, Z), B(1, 2, 2, P, Z),
};
// A body to the left touches column -1 when anchored at -2, or at -3 when it is half a cell
// further right.
constexpr BodyRule kLeftRules[] = {
    F(0, -2, -2), F(1, -2, -2, false, true), F(0, -3, -3, kXHalf), F(1, -3, -3, kXHalf, true),
    B(1, -2, 3, N | P, N), B(-1, -2, 3, N | P, P), B(0, -3, -3, P, Z), B(0, -2, -2, Z | N, N | P),
    B(1, -2, -2, kAnyDelta, N, false, true), B(-1, -2, -2, kAnyDelta, P),
};
constexpr BodyRule kRightRules[] = {
    F(0, 2, 2), F(1, 2, 2, false, true),
    B(1, -2, 3, N | P, N), B(-1, -2, 3, N | P, P), B(0, 3, 3, N, Z), B(0, 2, 2, Z | P, N | P),
    B(1, 2, 2, kAnyDelta, N, false, true), B(-1, 2, 2, kAnyDelta, P),
};
// A diagonal step sweeps more than a straight one: the side column in the tester's own row, and
// three columns of the next row. For up-left these are columns -1 to 1, so anchors -2 to 1 overlap
// them.
constexpr BodyRule kUpLeftRules[] = {
    F(0, -2, -2), F(0, -3, -3, kXHalf), F(-1, -2, 1), F(-1, -3, -3, kXHalf), F(-2, -2, 1, false, true),
    F(-2, -3, -3, kXHalf, true),
    B(-2, -2, 1, Z, P), B(-2, -3, 0, P, P | N), B(-2, -3, -3, Z, P, kXHalf), B(-2, -1, 2, N, P | N),
    B(-1, -3, -3, P, Z | P), B(-1, 2, 2, N, Z | P), B(0, -3, -3, P, N | Z), B(0, 2, 2, N, N | Z),
};
constexpr BodyRule kUpRightRules[] = {
    F(0, 2, 2), F(-1, -1, 2), F(-1, -2, -2, kXHalf), F(-2, -1, 2, false, true), F(-2, -2, -2, kXHalf, true),
    B(-2, -1, 2, Z, P), B(-2, -2, 1, P, P | N), B(-2, -2, -2, Z, P, kXHalf), B(-2, 0, 3, N, P | N),
    B(-1, -2, -2, P, Z | P), B(-1, 3, 3, N, Z | P), B(0, 3, 3, N, N | Z), B(0, -2, -2, P, N | Z),
};
constexpr BodyRule kDownLeftRules[] = {
    F(0, -2, -2), F(0, -3, -3, kXHalf), F(1, -2, 1), F(1, -3, -3, kXHalf), F(2, -2, 1, false, true),
    F(2, -3, -3, kXHalf, true),
    B(2, -2, 1, Z, P), B(2, -3, 0, P, P | N), B(2, -3, -3, Z, P, kXHalf), B(2, -1, 2, N, P | N),
    B(1, -3, -3, P, N | Z), B(1, 2, 2, N, N | Z), B(0, -3, -3, P, Z | P), B(0, 2, 2, N, Z | P),
};
constexpr BodyRule kDownRightRules[] = {
    F(0, 2, 2), F(1, -1, 2), F(1, -2, -2, kXHalf), F(2, -1, 2, false, true), F(2, -2, -2, kXHalf, true),
    B(2, -1, 2, Z, P), B(2, -2, 1, P, P | N), B(2, -2, -2, Z, P, kXHalf), B(2, 0, 3, N, P | N),
    B(1, -2, -2, P, N | Z), B(1, 3, 3, N, N | Z), B(0, 3, 3, N, Z | P), B(0, -2, -2, P, Z | P),
};

// Takes the length from the array type, so a rule can be added to a table without updating a
// count.
template <int n>
constexpr CaseRules Rules(const BodyRule (&r)[n]) {
  return {r, n};
}
// Entries are in the order of the Case enum; swapping two would test a step against another
// direction's rules.
constexpr CaseRules kCaseRules[kCaseCount] = {
    Rules(kUpRules),     Rules(kDownRules),      Rules(kLeftRules),     Rules(kRightRules),
    Rules(kUpLeftRules), Rules(kUpRightRules), Rules(kDownLeftRules), Rules(kDownRightRules),
};

// The case of a step by its deltas, or of a standing object by its facing.
Case CaseOf(const FieldObject& o) {
  int32_t dx = o.DeltaX, dy = o.DeltaY;
  // Without a step the facing decides, so a player who merely stands in front of someone still
  // gets that object as the faced one.
  if (dx == 0 && dy == 0) {
    switch (KnownDirection(o.Direction)) {
      case kFaceUp: return kUp;
      case kFaceLeft: return kLeft;
      case kFaceRight: return kRight;
      case kFaceUpLeft: return kUpLeft;
      case kFaceUpRight: return kUpRight;
      case kFaceDownLeft: return kDownLeft;
      case kFaceDownRight: return kDownRight;
      default: return kDown;
    }
  }
  if (dy < 0) return dx < 0 ? kUpLeft : dx > 0 ? kUpRight : kUp;
  if (dy > 0) return dx < 0 ? kDownLeft : dx > 0 ? kDownRight : kDown;
  return dx < 0 ? kLeft : kRight;
}

bool Matches(const BodyRule& rule, int32_t r, int32_t c, bool xHalf, bool yHalf, int32_t ox, int32_t oy) {
  return r == rule.r && c >= rule.cLow && c <= rule.cHigh && (!rule.xHalf || xHalf) && (!rule.yHalf || yHalf) &&
         (rule.ox & DeltaBit(ox)) && (rule.oy & DeltaBit(oy));
}

bool WindowIdleOrClosed(int32_t state) { return state == kWindowIdle || state == kWindowClosed; }

}  // namespace

// Tests the step that the deltas already describe and cancels it in place if it is blocked, so it
// has to run after the deltas are chosen and before ApplyMovement. Returns 1 when blocked, 2 when
// a trigger fires, -1 when only a talk holds the field, and 0 when free or when the index is
// invalid.
int32_t CObjectIcDX::CheckCollision(int32_t object) {
  if (!ValidObject(object)) return 0;
  MapSceneEntity& w = *world_;
  FieldObject& o = w.FieldObjects[object];
  MessageState& msg = w.DataTables.MessageState;
  const MenuState& menu = w.MenuState;

  // Restored on every test, because stop() below zeroes them when a step is refused.
  o.ScreenStepX = o.ScreenStepY = o.Speed;
  const int32_t a = o.MapY / kCellPixels, b = o.MapX / kCellPixels;
  // The talk value is only a starting point: a solid object, a trigger or a wall found later
  // replaces it.
  int32_t h = msg.TalkActive == 1 ? -1 : 0;
  int32_t found = 0;

  // Solid objects (Interaction below 1), present or not, placed or not.
  const CaseRules& rules = kCaseRules[CaseOf(o)];
  for (int32_t j = 0; j < kFieldObjectCount; ++j) {
    // Objects with Interaction 1 or more never block here; kinds 1 to 5 are handled by the trigger
    // loop.
    if (j == object || ActivePage(w, j).Interaction >= 1) continue;
    const FieldObject& other = w.FieldObjects[j];
    const int32_t r = other.MapY / kCellPixels - a, c = other.MapX / kCellPixels - b;
    const bool xHalf = other.MapX % kCellPixels != 0, yHalf = other.MapY % kCellPixels != 0;
    // Neither loop stops at a match. A blocking rule leaves found alone, and among several found
    // objects the one with the highest index wins.
    for (int i = 0; i < rules.count; ++i) {
      if (!Matches(rules.rules[i], r, c, xHalf, yHalf, other.DeltaX, other.DeltaY)) continue;
      h = 1;
      if (rules.rules[i].found) found = j;
    }
  }

  // Triggers, while neither the menu nor a talk holds the field. A running
  // door or inn sequence counts as the key held.
  if (WindowIdleOrClosed(menu.MainWindowState) && WindowIdleOrClosed(menu.TalkWindowState)) {
    const int32_t held = sys_->DirectionBits;
    const bool sequence = w.BattleWords.DoorCounter >= 1;
    for (int32_t j = 0; j < kFieldObjectCount; ++j) {
      if (j == object) continue;
      const int32_t kind = ActivePage(w, j).Interaction;
      // Other kinds have no position rule here and are passed over.
      if (kind < 1 || kind > 5) continue;
      const FieldObject& other = w.FieldObjects[j];
      const int32_t ja = other.MapY / kCellPixels, jb = other.MapX / kCellPixels;
      bool fires = false;
      switch (kind) {
        // Kind 1 fires on the tester's own cell without a key. Kinds 2 to 5 need the neighbouring
        // cell and the key pointing to it, and compare only the anchor cells, not the two-cell
        // width.
        case 1: fires = ja == a && jb == b; break;
        case 2: fires = ja == a - 1 && jb == b && ((held & kDirUp) || sequence); break;
        case 3: fires = ja == a + 1 && jb == b && ((held & kDirDown) || sequence); break;
        case 4: fires = ja == a && jb == b - 1 && ((held & kDirLeft) || sequence); break;
        case 5: fires = ja == a && jb == b + 1 && ((held & kDirRight) || sequence); break;
      }
      if (fires) {
        // Replaces a 1 left by a solid object, so a firing trigger outranks a body in the way; the
        // wall test below can still turn it back into 1.
        h = 2;
        found = j;
      }
    }
  }

  // Walls: 1 stops everyone, 2 everyone but the player; outside the map is wall.
  const MapGridBlock& grid = w.GetMapBlock()->MapGrid;
  const auto wall = [&](int32_t x, int32_t y) {
    const int32_t v = MapCollision(grid, x, y);
    return v == 1 || (v == 2 && object != 0);
  };
  const int32_t dx = o.DeltaX, dy = o.DeltaY;
  bool walled;
  // With b = 10, a = 7 and a step up-left, this tests the side cell (9, 7) and then columns 9 to
  // 11 of row 6. Up-right tests (12, 7) and columns 10 to 12.
  if (dx != 0 && dy != 0) {
    const int32_t from = dx < 0 ? b - 1 : b, to = dx < 0 ? b + 1 : b + 2;
    walled = wall(dx < 0 ? b - 1 : b + 2, a);
    for (int32_t x = from; x <= to; ++x) walled = walled || wall(x, a + dy);
  } else {
    // Tests the two cells the body would cover after the step. With both deltas zero these are the
    // cells it stands on.
    walled = wall(b + dx, a + dy) || wall(b + dx + 1, a + dy);
  }
  // Only h changes: found keeps a trigger noted above, so the player can face it even when a wall
  // refuses the step.
  if (walled) h = 1;

  // Setting the progress to its rest value ends the step at once, so an object that is not paced
  // counts as at rest again.
  const auto stop = [&o] {
    o.DeltaX = o.DeltaY = 0;
    o.ScreenStepX = o.ScreenStepY = 0;
    o.StepProgress = kRestProgress;
  };
  if (h == 1) {
    stop();
    if (object == 0) w.Map.Scene.PlayerBlocked = 1;
  } else if (object == 0) {
    // A trigger marks the player blocked but leaves the deltas alone, unlike a wall or a body.
    if (h == 2) {
      w.Map.Scene.PlayerBlocked = 1;
    } else if (h == -1) {
      // A talk holds the player still without reporting an obstacle.
      stop();
      w.Map.Scene.PlayerBlocked = 0;
    } else {
      w.Map.Scene.PlayerBlocked = 0;
    }
  }
  // Frozen during a talk, so the partner cannot change under it. The player skips its own index,
  // so 0 means that nothing is faced.
  if (object == 0 && msg.TalkActive == 0) msg.FacedObject = found;
  if (o.DeltaX == 0 && o.DeltaY == 0) o.AnimFrame = 0;
  return h;
}
