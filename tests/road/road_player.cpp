/*
 * Plays the game the way a person would, one frame at a time, pressing scripted keys and reading
 * the live world state to decide the next press. Everything advances through Frame(), which may
 * first slip in ill-timed presses, and WaitFor() and Tap() build on it. Walking replans after each
 * step and hands battles, fades and stray menus to HandleInterruptions(), while the shop and menu
 * methods move real cursors and wait for windows to become active. Failures go through Fail(),
 * which lets go of the keys, records a test failure with the current state and returns false so
 * that callers can stop at once.
 */
#include "tests/road/road_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "battle/CBattleMenu.h"
#include "engine/System.h"
#include "field/event_catalogue.h"
#include "field/field_menu.h"
#include "platform/input.h"
#include "world/map_cells.h"

namespace road {

namespace {

// These three tables share one index, which PathStep() also casts to Direction and FaceObject()
// uses as a facing. Their order of up, down, left, right must therefore stay in step with that
// enum.
constexpr int kKeys[] = {plat::kKeyUp, plat::kKeyDown, plat::kKeyLeft, plat::kKeyRight};
constexpr int32_t kDx[] = {0, 0, -1, 1};
constexpr int32_t kDy[] = {-1, 1, 0, 0};

// Only the first page counts: an Interaction below 1 makes the object block the way, and anything
// else makes it a trigger that can be stepped on.
bool SolidPage(const FieldObject& o) { return o.Pages[0].Interaction < 1; }

}  // namespace

// The variable only has to be present; even an empty value turns the verbose mode on.
Player::Player(scenario::Game& game) : game_(game), verbose_(std::getenv("ZELK_ROAD_VERBOSE") != nullptr) {}

// --- frames and keys ---------------------------------------------------------

bool Player::Frame() {
  // The extra presses go in before the frame runs, so they are chosen from the state the previous
  // frame left behind and take effect in this one.
  BusyHands();
  ++frames_;
  return game_.Frames(1);
}

namespace {

// The last three moments are window animations, and BusyHands() counts them together in one tally.
enum Moment { kNoMoment, kEncounterStart, kDoorFade, kBattleEnd, kTalkOpening, kMenuClosing, kShopConfirmClosing };

// The keys of each awkward moment, by the frame of the moment they come in.
struct AwkwardPress {
  Moment moment;
  int frame;
  int key;
};
// Frames count from 0 at the first frame a moment is seen. A door fade gets Z on its frame 2, X on
// 8 and A on 14; a fade of ten frames would get only the first two.
constexpr AwkwardPress kAwkwardPresses[] = {
    {kEncounterStart, 0, plat::kKeyZ}, {kEncounterStart, 6, plat::kKeyX}, {kEncounterStart, 12, plat::kKeyA},
    {kDoorFade, 2, plat::kKeyZ},       {kDoorFade, 8, plat::kKeyX},       {kDoorFade, 14, plat::kKeyA},
    {kBattleEnd, 1, plat::kKeyX},      {kBattleEnd, 4, plat::kKeyA},      {kTalkOpening, 1, plat::kKeyZ},
    {kTalkOpening, 3, plat::kKeyX},    {kMenuClosing, 0, plat::kKeyA},    {kShopConfirmClosing, 0, plat::kKeyZ},
};

}  // namespace

// Finds out which awkward moment the game is in, keeps count of how long it has lasted and taps
// the keys the table has for that frame. It uses single taps, so the held_ list and the direction
// being walked are left as they are.
void Player::BusyHands() {
  if (!busy_hands_) return;
  const MapSceneEntity& w = world();
  const MenuState& m = w.MenuState;
  Moment now = kNoMoment;
  // The tests are in order of precedence: when several conditions hold at once, the first one
  // names the moment, so an encounter wins over a fade and a fade over a window.
  if (Scene() == kFieldScene) {
    if (w.FieldBattle.EncounterRequest == 1 || w.FieldBattle.ScriptedBattleRequest >= 1) {
      now = kEncounterStart;
    } else if (w.Map.ScreenFade.FadeOutSwitch == 1 && w.Map.ScreenFade.EndRequest == 0) {
      now = kDoorFade;  // a door's, or the inn's night
    } else if (m.TalkWindowState == kWindowOpening) {
      now = kTalkOpening;
    } else if (m.MainWindowState == kWindowClosing) {
      now = kMenuClosing;
    } else if (m.ShopConfirmWindowState == kWindowClosing) {
      now = kShopConfirmClosing;
    }
  } else if (Scene() == kBattleScene && battle().Control.BattleOverCounter > 0) {
    now = kBattleEnd;
  }
  // The count goes on while the moment stays the same and restarts at 0 when it changes. Three
  // frames of one fade give 0, 1, 2, and a battle starting next begins at 0 again.
  moment_frames_ = now == moment_ ? moment_frames_ + 1 : 0;
  moment_ = now;
  if (now == kNoMoment) return;
  // Only the first frame of a moment adds to the tallies, so a long fade counts once.
  if (moment_frames_ == 0) {
    switch (now) {
      case kEncounterStart: ++awkward_.encounter_starts; break;
      case kDoorFade: ++awkward_.door_fades; break;
      case kBattleEnd: ++awkward_.battle_ends; break;
      default: ++awkward_.windows; break;
    }
  }
  for (const AwkwardPress& a : kAwkwardPresses) {
    if (a.moment == now && a.frame == moment_frames_) plat::TapScriptedKey(a.key);
  }
}

// Stops at the first frame that reports the end of the program; with n of 0 it runs nothing and
// succeeds.
bool Player::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    if (!Frame()) return false;
  }
  return true;
}

// Keeps held_ free of duplicates, so holding the same key on every frame of a walk adds it once,
// and ReleaseAll() can undo whatever is still down.
void Player::Hold(int key, bool held) {
  auto it = std::find(held_.begin(), held_.end(), key);
  if (held && it == held_.end()) held_.push_back(key);
  if (!held && it != held_.end()) held_.erase(it);
  plat::SetScriptedKey(key, held);
}

void Player::ReleaseAll() {
  for (int key : held_) plat::SetScriptedKey(key, false);
  held_.clear();
}

// Queues the press and then runs at least one frame to let the game see it. An after of 2 makes
// three frames in all, giving a cursor or window time to react.
bool Player::Tap(int key, int after) {
  plat::TapScriptedKey(key);
  return Frames(1 + after);
}

// Tests the condition before each frame and once more after the last, so a condition that already
// holds costs no frame and one that comes true on the final frame still counts. A limit of 60
// means at most 60 frames and 61 tests.
bool Player::WaitFor(const std::function<bool()>& done, int limit, const std::string& what) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    if (!Frame()) return Fail(what + ": the program ended");
  }
  if (done()) return true;
  return Fail(what + ": not within " + std::to_string(limit) + " frames");
}

// Builds the state line that Fail() attaches to its message. Battle details are added only in the
// battle scene.
std::string Player::Where() {
  const MapSceneEntity& w = world();
  const MenuState& m = w.MenuState;
  std::ostringstream s;
  s << "frame " << frames_ << ", scene " << Scene() << ", map " << Map() << " cell (" << Here().x << ", " << Here().y
    << "), fade " << w.Map.ScreenFade.FadeLevel << ", input " << w.BattleWords.PlayerInputEnabled << ", windows talk "
    << m.TalkWindowState << " main " << m.MainWindowState << " pick " << m.PickWindowState << " page "
    << m.PageWindowState << " target " << m.TargetWindowState << " action " << m.ActionWindowState << " shop "
    << m.ShopWindowState << "/" << m.ShopQuantityWindowState << "/" << m.ShopListWindowState << "/"
    << m.ShopConfirmWindowState << " focus " << w.Map.Scene.ShopFocus << " amount " << m.AmountCursor
    << ", faced " << w.DataTables.MessageState.FacedObject << ", talk entry "
    << w.DataTables.MessageState.TalkEntry;
  if (Scene() == kBattleScene) {
    const BattleControl& c = battle().Control;
    s << ", battle: troop " << w.BattleWords.TroopId << " member " << c.CommandMember << " round running "
      << w.Map.Scene.BattleRoundRunning << " over " << c.BattleOverCounter;
  }
  s << ", party";
  for (int32_t i = 0; i < kPartySlots; ++i) {
    const CharacterRecord& c = Member(i);
    s << " " << MemberId(i) << ":L" << c.Level << " " << c.Hp << "/" << c.MaxHp << (Present(i) ? "" : " absent");
  }
  s << ", gold " << w.Map.Scene.Gold;
  return s.str();
}

// The frame counter is raised by hand because the saving does not pass through Frame(); for the
// same reason BusyHands() gets no turn here. Held keys are let go, so a caller that was walking
// has to press them again.
bool Player::KeepFrame(const std::string& path) {
  ReleaseAll();
  ++frames_;
  if (!game_.SaveFrame(path)) return Fail("could not keep the frame " + path);
  return true;
}

// Each sight is kept at most once: its path is cleared before the frame is saved, so later calls
// return true at once. A sight with no path set is skipped the same way.
bool Player::KeepSight(Sight sight) {
  if (sights_[sight].empty()) return true;
  const std::string path = sights_[sight];
  sights_[sight].clear();
  return KeepFrame(path);
}

// Always returns false, so a caller can report and leave in one statement. The failure is
// non-fatal to the test framework, which means the test goes on unless the callers pass the false
// upward.
bool Player::Fail(const std::string& what) {
  ReleaseAll();
  ADD_FAILURE() << what << "\n  where: " << Where();
  return false;
}

// --- the field -----------------------------------------------------------------

Cell Player::Here() {
  const FieldObject& p = world().FieldObjects[0];
  return {p.MapX / kCellPixels, p.MapY / kCellPixels};
}

Cell Player::ObjectCell(int32_t object) {
  const FieldObject& o = world().FieldObjects[object];
  return {o.MapX / kCellPixels, o.MapY / kCellPixels};
}

// All of these must hold together before a key can be expected to act on the field: no fade, no
// door sequence, no step under way, input enabled, and no talk, menu or shop open.
bool Player::FieldReady() {
  const MapSceneEntity& w = world();
  return Scene() == kFieldScene && w.Map.ScreenFade.FadeLevel == 0 && AtRest() &&
         w.BattleWords.PlayerInputEnabled == 1 && w.BattleWords.DoorCounter == 0 &&
         w.Map.Scene.MapAmbienceRequest == 0 && w.MenuState.TalkWindowState == 0 &&
         w.MenuState.MainWindowState == 0 && w.Map.Scene.ShopOpen == 0;
}

// Keys are let go first, since a direction still held could start another step and keep the field
// from coming to rest.
bool Player::WaitFieldReady(const std::string& what, int limit) {
  ReleaseAll();
  return WaitFor([&] { return FieldReady(); }, limit, what);
}

// Whether the player may stand with its left cell on (x, y): the player's
// body covers two cells of a row, and so does every solid object's.
bool Player::Walkable(const std::vector<Cell>& goals, const std::vector<int32_t>& allow, int32_t x, int32_t y) {
  const MapGridBlock& g = world().Map.MapGrid;
  // The second test is for the right half of the body, which stands on x + 1.
  if (MapCollision(g, x, y) == 1 || MapCollision(g, x + 1, y) == 1) return false;
  const bool goal = std::find(goals.begin(), goals.end(), Cell{x, y}) != goals.end();
  // Starts at 1 because object 0 is the player, who must not block their own way.
  for (int32_t j = 1; j < kFieldObjectCount; ++j) {
    const FieldObject& o = world().FieldObjects[j];
    if (o.NotPlaced) continue;
    const int32_t cx = o.MapX / kCellPixels, cy = o.MapY / kCellPixels;
    // Two bodies of two cells overlap when their left cells are at most one apart. An object at
    // rest on (10, 5) blocks x from 9 to 11 on row 5. While it is mid-step its cell is rounded
    // down, so x 12 is blocked too, and row 6 as well if it is moving vertically.
    if (SolidPage(o)) {
      const bool between = o.MapX % kCellPixels != 0 || o.MapY % kCellPixels != 0;  // a person mid-step
      const int32_t rows = o.MapY % kCellPixels != 0 ? 1 : 0;
      if (y >= cy && y <= cy + rows && x >= cx - 1 && x <= cx + 1 + (between ? 1 : 0)) return false;
    } else if (!goal && x == cx && y == cy &&
               std::find(allow.begin(), allow.end(), j) == allow.end()) {
      return false;  // a trigger: a door that is not the goal
    }
  }
  return true;
}

// Searches breadth first from the player's cell and gives back only the first step of a shortest
// route. WalkTo() asks again for every step, because people move and the route may change. The
// start is never tested as a goal, so the caller must check beforehand whether it has already
// arrived.
bool Player::PathStep(const std::vector<Cell>& goals, const std::vector<int32_t>& allow, Direction& step) {
  const MapGridBlock& g = world().Map.MapGrid;
  const int32_t w = g.Width, h = g.Height;
  if (!g.Cells || w <= 0 || h <= 0) return false;
  // For each cell reached, first holds the direction of the opening step that led there, so no
  // path has to be traced back from the goal.
  std::vector<int8_t> first(static_cast<size_t>(w) * h, -1);
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::deque<Cell> open;
  const Cell start = Here();
  // The start is marked without asking Walkable(), so a person brushing against the player does
  // not prevent a search.
  seen[static_cast<size_t>(start.y) * w + start.x] = 1;
  open.push_back(start);
  while (!open.empty()) {
    const Cell c = open.front();
    open.pop_front();
    for (int d = 0; d < 4; ++d) {
      const Cell n{c.x + kDx[d], c.y + kDy[d]};
      if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h) continue;
      const size_t i = static_cast<size_t>(n.y) * w + n.x;
      if (seen[i] || !Walkable(goals, allow, n.x, n.y)) continue;
      seen[i] = 1;
      // Neighbours of the start record their own direction, and later cells inherit it. If the
      // route goes right, up, up, all three cells carry right, and right is what the caller gets.
      first[i] = c == start ? static_cast<int8_t>(d) : first[static_cast<size_t>(c.y) * w + c.x];
      if (std::find(goals.begin(), goals.end(), n) != goals.end()) {
        step = static_cast<Direction>(first[i]);
        return true;
      }
      open.push_back(n);
    }
  }
  return false;
}

// A battle that began on the way is fought (and the party mended after it);
// a fade or a door sequence is waited out.
bool Player::HandleInterruptions(bool& interrupted) {
  // The result tells whether all went well, and interrupted tells whether anything was handled.
  // After an interruption frames have passed and the scene may differ, so the callers start their
  // loop over instead of going on with old values.
  interrupted = false;
  const MapSceneEntity& w = world();
  if (Scene() == kBattleScene) {
    interrupted = true;
    ReleaseAll();
    if (!FightBattle(plan_)) return false;
    if (Scene() != kFieldScene) return Fail("the battle did not return to the field");
    if (!WaitFieldReady("the field after a battle")) return false;
    return MendParty();
  }
  if (Scene() != kFieldScene) return Fail("left the field while walking");
  // The menu is closed only once the fade is over; until then the branch below waits the fade out.
  if (w.MenuState.MainWindowState != 0 && w.Map.ScreenFade.FadeLevel == 0) {
    interrupted = true;  // a menu key pressed in a fade opened the menu: closed again
    ++awkward_.menus_opened;
    ReleaseAll();
    return CloseMenu();
  }
  // Runs a single frame and returns, leaving it to the caller's loop to look again, so a battle
  // that begins after the fade is noticed at once.
  if (w.Map.ScreenFade.FadeLevel != 0 || w.BattleWords.PlayerInputEnabled != 1 ||
      w.FieldBattle.EncounterRequest == 1) {
    interrupted = true;
    ReleaseAll();
    return Frame();
  }
  return true;
}

// Lets a finished walk come fully to rest, including a battle that its last step sets off. It
// succeeds only on a pass in which nothing was interrupted and the field is ready.
bool Player::SettleAfterStep() {
  // The cell counts down the encounter in the first frame at rest.
  ReleaseAll();
  if (!Frame()) return Fail("the program ended");
  for (int guard = 0; guard < 2000; ++guard) {
    bool interrupted = false;
    if (!HandleInterruptions(interrupted)) return false;
    if (!interrupted && FieldReady()) return true;
    if (!interrupted && !Frame()) return Fail("the program ended");
  }
  return Fail("the field did not settle");
}

// Walks to whichever goal is nearest by steps, and succeeds on arriving there or on finding itself
// on another map. The second case is not checked against any expected map, so the door methods
// follow up with ArriveOn().
bool Player::WalkTo(const std::vector<Cell>& goals, const std::string& what, const std::vector<int32_t>& allow) {
  const int32_t map = Map();
  int32_t stuck = 0;
  Cell last = Here();
  for (int guard = 0; guard < 40000; ++guard) {
    if (Map() != map && Scene() == kFieldScene) {
      ReleaseAll();
      return true;  // a door took the player
    }
    // Comes before any look at the player's position, since a fight or a fade makes that position
    // meaningless for the moment.
    bool interrupted = false;
    if (!HandleInterruptions(interrupted)) return false;
    if (interrupted) continue;
    // Decisions are made only between steps. During a step the keys stay as they were and frames
    // simply pass.
    if (!AtRest()) {
      if (!Frame()) return Fail(what + ": the program ended");
      continue;
    }
    const Cell here = Here();
    if (std::find(goals.begin(), goals.end(), here) != goals.end()) {
      ReleaseAll();
      return SettleAfterStep();
    }
    // Being at rest on the same cell again means the last press did not move the player. The count
    // restarts on each new cell, so a brief obstacle is waited out but a lasting one ends the
    // walk.
    if (here == last) {
      if (++stuck > 120) return Fail(what + ": no step for 120 frames");
    } else {
      stuck = 0;
      last = here;
    }
    Direction d;
    if (!PathStep(goals, allow, d)) {
      // People may stand in the way for a moment.
      ReleaseAll();
      if (++stuck > 120) return Fail(what + ": no path");
      if (!Frame()) return Fail(what + ": the program ended");
      continue;
    }
    // Sets all four directions, so the key of the previous step is let go when the route turns.
    for (int k = 0; k < 4; ++k) Hold(kKeys[k], k == d);
    Hold(plat::kKeyX, true);  // running
    if (!Frame()) return Fail(what + ": the program ended");
  }
  return Fail(what + ": too long on the way");
}

// Ends a door passage: waits until the player stands on the expected map with the fade and the
// door sequence over, and then for the field to take input.
bool Player::ArriveOn(int32_t map, const std::string& what) {
  const MapSceneEntity& w = world();
  ReleaseAll();
  // Open windows are left out of this condition on purpose to be dealt with below: a menu opened
  // by a stray key in the fade would never close by itself, and waiting for FieldReady() here
  // would run out.
  if (!WaitFor(
          [&] {
            return Map() == map && Scene() == kFieldScene && w.Map.ScreenFade.FadeLevel == 0 && AtRest() &&
                   w.BattleWords.DoorCounter == 0 && w.Map.Scene.MapAmbienceRequest == 0;
          },
          600, what)) {
    return false;
  }
  if (w.MenuState.MainWindowState != 0) {
    ++awkward_.menus_opened;
    if (!CloseMenu()) return false;
  }
  return WaitFieldReady(what);
}

// For doors that act when stepped on: the door's own cell is the goal, which exempts it from the
// rule that triggers block the way.
bool Player::TakeTouchDoor(int32_t object, int32_t next_map) {
  const std::string what = "the door " + std::to_string(object) + " to map " + std::to_string(next_map);
  if (!WalkTo({ObjectCell(object)}, what, {object})) return false;
  return ArriveOn(next_map, what);
}

// For doors that open when pushed from below. With the door on (12, 7) the player goes to (12, 8)
// and holds up until the door counter starts; the key is let go in either case before the result
// is looked at.
bool Player::TakeTownDoor(int32_t object, int32_t next_map) {
  const Cell door = ObjectCell(object);
  const std::string what = "the town door " + std::to_string(object);
  if (!WalkTo({Cell{door.x, door.y + 1}}, what)) return false;
  Hold(plat::kKeyUp, true);
  const bool opened = WaitFor([&] { return world().BattleWords.DoorCounter >= 1; }, 20, what + " opening");
  ReleaseAll();
  if (!opened) return false;
  return ArriveOn(next_map, what);
}

bool Player::FaceObject(int32_t object) {
  const Cell o = ObjectCell(object);
  struct Stand {
    Cell cell;
    Direction facing;
  };
  // Bodies are two cells wide, so above and below the object three offsets still touch it, while
  // at the sides the player must stand two cells away. For an object on (10, 5) these are x 9 to
  // 11 on rows 6 and 4, and the cells (8, 5) and (12, 5).
  std::vector<Stand> stands;
  for (int32_t dx = -1; dx <= 1; ++dx) stands.push_back({{o.x + dx, o.y + 1}, kUp});
  for (int32_t dx = -1; dx <= 1; ++dx) stands.push_back({{o.x + dx, o.y - 1}, kDown});
  stands.push_back({{o.x - 2, o.y}, kRight});
  stands.push_back({{o.x + 2, o.y}, kLeft});
  std::vector<Cell> goals;
  for (const Stand& s : stands) {
    // No goals are passed, so a stand on a door's trigger is dropped as well as one in a wall.
    if (Walkable({}, {}, s.cell.x, s.cell.y)) goals.push_back(s.cell);
  }
  const std::string what = "next to object " + std::to_string(object);
  for (int attempt = 0; attempt < 3 && !goals.empty(); ++attempt) {
    if (!WalkTo(goals, what)) return false;
    const Cell here = Here();
    Direction facing = kUp;
    for (const Stand& s : stands) {
      if (s.cell == here) facing = s.facing;
    }
    // Pushing towards the object turns the player, and the object's body prevents a step.
    Hold(kKeys[facing], true);
    if (!Frames(2)) return Fail(what);
    ReleaseAll();
    if (!Frame()) return Fail(what);
    const MessageState& msg = world().DataTables.MessageState;
    // The game's own words must confirm the facing. A person may have walked off meanwhile, and
    // then the player is not blocked or has moved.
    if (msg.FacedObject == object && world().Map.Scene.PlayerBlocked == 1 && Here() == here) return true;
    // A stand that did not work is not tried again, so the next attempt goes to a different one.
    goals.erase(std::remove(goals.begin(), goals.end(), here), goals.end());
  }
  return Fail("could not face object " + std::to_string(object));
}

// Reads a talk to its end, choosing answer wherever a choice comes up. The end is tested before
// each press, so no key is sent once done() holds. The limit counts passes of the loop, and a pass
// that taps can take more than one frame.
bool Player::PlayTalk(const std::function<bool()>& done, int32_t answer, int limit) {
  const MapSceneEntity& w = world();
  const MessageState& msg = w.DataTables.MessageState;
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    const MenuState& m = w.MenuState;
    // The pick window also serves the field menu, so the request flag is needed to tell a choice
    // in a talk.
    const bool choosing = m.PickWindowState == kWindowActive && w.Map.Scene.ChoiceRequested;
    bool ok = true;
    if (choosing && m.PartyCursor != answer) {
      ok = Tap(plat::kKeyDown);
    } else if (msg.PageFinished == 1 && m.TalkWindowState == kWindowActive) {
      ok = Tap(plat::kKeyZ);
    } else {
      ok = Frame();
    }
    if (!ok) return Fail("the program ended in a talk");
  }
  if (done()) return true;
  return Fail("a talk did not come to its end");
}

// Presses Z once to begin, so the player should already face the person, as after FaceObject().
bool Player::Talk(const std::function<bool()>& done, int32_t answer, int limit) {
  if (!Tap(plat::kKeyZ)) return Fail("the program ended");
  return PlayTalk(done, answer, limit);
}

// Walks to and fro between two cells, letting WalkTo() fight whatever comes up, and returns to the
// starting cell when done. The condition is tested only between legs, so a leg under way is always
// finished first.
bool Player::Roam(const std::function<bool()>& done, const std::string& what, int max_battles) {
  const size_t start = battles_.size();
  const Cell home = Here();
  // Two cells a few steps apart on the row or the column of the start.
  std::vector<Cell> ends;
  // Takes the farthest free cells first. From (10, 10) with room on both sides the ends are (6,
  // 10) and (14, 10); where that is blocked, shorter distances or the column fill in.
  for (int32_t d = 4; d >= 1 && ends.size() < 2; --d) {
    for (const Cell c : {Cell{home.x - d, home.y}, Cell{home.x + d, home.y}, Cell{home.x, home.y - d},
                         Cell{home.x, home.y + d}}) {
      if (ends.size() < 2 && Walkable({}, {}, c.x, c.y)) ends.push_back(c);
    }
  }
  if (ends.size() < 2) return Fail(what + ": no room to walk around");
  for (int leg = 0; !done(); ++leg) {
    // Only battles since the call count, thanks to the size noted at the start.
    if (static_cast<int>(battles_.size() - start) >= max_battles) return Fail(what + ": not done after the battles");
    if (!WalkTo({ends[leg % 2]}, what)) return false;
  }
  return WalkTo({home}, what);
}

// --- shops ---------------------------------------------------------------------------

bool Player::Buy(int32_t item, int32_t times, bool ten) {
  const MapSceneEntity& w = world();
  const MenuState& m = w.MenuState;
  const SceneWords& s = w.Map.Scene;
  int32_t row = -1;
  for (int32_t i = 0; i < s.ShopGoodsCount; ++i) {
    if (s.ShopGoods[i] == item) row = i;
  }
  if (row < 0) return Fail("the shop does not sell item " + std::to_string(item));
  const std::string what = "buying item " + std::to_string(item);
  // The main window takes a press only while it is active (not just after one).
  auto press = [&](int key) {
    return WaitFor([&] { return m.ShopWindowState == kWindowActive; }, 60, what) && Tap(key);
  };
  auto wait = [&](const std::function<bool()>& done) { return WaitFor(done, 60, what); };
  for (int32_t n = 0; n < times; ++n) {
    // The amount belongs to the quantity window, so a list opened for the wrong amount must be
    // backed out of first.
    if (m.ShopListWindowState == kWindowActive && m.AmountCursor != (ten ? 1 : 0)) {
      // Back to the quantity window for the other amount.
      if (!press(plat::kKeyX) ||
          !wait([&] { return m.ShopListWindowState == 0 && m.ShopQuantityWindowState == kWindowActive; })) {
        return false;
      }
    }
    if (m.ShopQuantityWindowState != kWindowActive && m.ShopListWindowState != kWindowActive) {
      if (!press(plat::kKeyZ) || !wait([&] { return m.ShopQuantityWindowState == kWindowActive; })) return false;
    }
    if (m.ShopQuantityWindowState == kWindowActive && m.ShopListWindowState != kWindowActive) {
      while (m.AmountCursor != (ten ? 1 : 0)) {
        if (!Tap(plat::kKeyRight, 2)) return false;
      }
      if (!press(plat::kKeyZ) || !wait([&] { return m.ShopListWindowState == kWindowActive; })) return false;
    }
    if (!MoveFieldCursor(m.ListRow, row, plat::kKeyUp, plat::kKeyDown)) return Fail(what);
    // Remembered as a copy, because the drop in gold is what proves the purchase below; the price
    // must therefore be above zero.
    const int32_t gold = s.Gold;
    if (!press(plat::kKeyZ) || !wait([&] { return m.ShopConfirmWindowState == kWindowActive; })) return false;
    if (!KeepSight(kShopConfirm)) return false;
    if (!Tap(plat::kKeyRight, 2)) return false;
    // The cursor reaches column 1 only if the shop allows the purchase, so this catches a refusal
    // before Z is pressed.
    if (m.ColumnCursor != 1) return Fail(what + ": the purchase is refused");
    if (!Tap(plat::kKeyZ)) return false;
    if (!wait([&] { return m.ShopConfirmWindowState == 0 && s.Gold < gold; })) return false;
    // Waiting for the list here leaves the windows in the state the next round expects.
    if (!wait([&] { return m.ShopListWindowState == kWindowActive; })) return false;
  }
  return true;
}

// Closes the windows from the innermost outwards, list, quantity and then main, and reads the
// farewell to its end.
bool Player::LeaveShop() {
  const MapSceneEntity& w = world();
  const MenuState& m = w.MenuState;
  // Takes the window's state by reference so that the waits follow it. A window that is already
  // closed is skipped; otherwise the main window must be active as well, or the press would be
  // lost.
  auto close = [&](const int32_t& state, const std::string& what) {
    if (state == 0) return true;
    if (!WaitFor([&] { return state == kWindowActive && m.ShopWindowState == kWindowActive; }, 60, what)) return false;
    if (!Tap(plat::kKeyX)) return false;
    return WaitFor([&] { return state == 0 && m.ShopWindowState == kWindowActive; }, 60, what);
  };
  if (!close(m.ShopListWindowState, "closing the shop's list")) return false;
  if (!close(m.ShopQuantityWindowState, "closing the shop's quantity window")) return false;
  if (!WaitFor([&] { return m.ShopWindowState == kWindowActive; }, 60, "the shop's main window")) return false;
  if (!Tap(plat::kKeyX)) return false;
  const MessageState& msg = w.DataTables.MessageState;
  return PlayTalk([&] {
    return msg.TalkEntry == events::kShopFarewell && m.TalkWindowState == 0 && w.Map.Scene.ShopOpen == 0;
  });
}

// --- the field menu ----------------------------------------------------------------

bool Player::MoveFieldCursor(const int32_t& cursor, int32_t target, int key_less, int key_more, int limit) {
  for (int i = 0; i < limit && cursor != target; ++i) {
    if (!Tap(cursor > target ? key_less : key_more, 1)) return false;
  }
  return cursor == target;
}

// Moves the cursor of a list of rows of three cells until cell() is
// `wanted`: up and down change the row (scrolling the list at its edges),
// left and right the column.
bool Player::MoveToCell(int32_t wanted, const std::function<int32_t()>& cell) {
  constexpr int32_t per_row = 3;
  for (int i = 0; i < 200; ++i) {
    const int32_t now = cell();
    if (now == wanted) return true;
    // The row is put right first, then the column. From cell 7 to cell 2 the cursor goes up to 4,
    // up to 1 and then right to 2.
    int key = plat::kKeyDown;
    if (now / per_row > wanted / per_row) key = plat::kKeyUp;
    if (now / per_row == wanted / per_row) key = now > wanted ? plat::kKeyLeft : plat::kKeyRight;
    if (!Tap(key, 1)) return false;
  }
  return cell() == wanted;
}

bool Player::OpenMenu() {
  if (!WaitFieldReady("the field before the menu")) return false;
  const MenuState& m = world().MenuState;
  if (!Tap(plat::kKeyA)) return false;
  return WaitFor([&] { return m.MainWindowState == kWindowActive; }, 60, "opening the field menu");
}

// Backs out one level per pass with X until the main window is gone, so it can be called from any
// depth of the menu.
bool Player::CloseMenu() {
  const MenuState& m = world().MenuState;
  for (int i = 0; i < 8 && m.MainWindowState != 0; ++i) {
    if (m.TargetWindowState == kWindowActive || m.ActionWindowState == kWindowActive ||
        m.PageWindowState == kWindowActive || m.PickWindowState == kWindowActive ||
        m.MainWindowState == kWindowActive) {
      if (!Tap(plat::kKeyX)) return false;
    }
    if (!WaitFor([&] {
          // Settled means fully closed or fully open. Waiting for this between presses keeps an X
          // from falling into a window's animation.
          auto settled = [](int32_t s) { return s == 0 || s == kWindowActive; };
          return settled(m.TargetWindowState) && settled(m.ActionWindowState) && settled(m.PageWindowState) &&
                 settled(m.PickWindowState) && settled(m.MainWindowState);
        },
                 60, "closing the field menu")) {
      return false;
    }
  }
  if (m.MainWindowState != 0) return Fail("the field menu stays open");
  return WaitFieldReady("the field after the menu");
}

bool Player::ChooseCommand(int32_t command) {
  const MenuState& m = world().MenuState;
  if (!MoveFieldCursor(m.CommandCursor, command, plat::kKeyUp, plat::kKeyDown)) {
    return Fail("the menu cursor does not reach command " + std::to_string(command));
  }
  if (!Tap(plat::kKeyZ)) return false;
  // These commands ask for a member before anything else, while the others open their page
  // directly, so the window to wait for differs.
  const bool pick = command == kCommandSkills || command == kCommandEquipment || command == kCommandOrder ||
                    command == kCommandRow || command == kCommandReturnToTitle;
  if (pick) return WaitFor([&] { return m.PickWindowState == kWindowActive; }, 60, "the member pick");
  return WaitFor([&] { return m.PageWindowState == kWindowActive; }, 60, "the command page");
}

// With confirm false the cursor is only placed on the slot and nothing is chosen.
bool Player::PickMember(int32_t slot, bool confirm) {
  const MenuState& m = world().MenuState;
  if (!MoveFieldCursor(m.PartyCursor, slot, plat::kKeyUp, plat::kKeyDown)) {
    return Fail("the member pick does not reach slot " + std::to_string(slot));
  }
  if (!confirm) return true;
  return Tap(plat::kKeyZ, 2);
}

// Here slot_word is both the row on the equipment page and the index into the member's Equipment.
bool Player::Equip(int32_t member, int32_t slot_word, int32_t item) {
  const MenuState& m = world().MenuState;
  const std::string what = "equipping item " + std::to_string(item);
  if (!OpenMenu() || !ChooseCommand(kCommandEquipment) || !PickMember(member)) return false;
  if (!WaitFor([&] { return m.PageWindowState == kWindowActive; }, 60, what + ": the page")) return false;
  if (!MoveFieldCursor(m.PageRow, slot_word, plat::kKeyUp, plat::kKeyDown)) return Fail(what + ": the slot");
  if (!Tap(plat::kKeyZ)) return false;
  if (!WaitFor([&] { return m.TargetWindowState == kWindowActive; }, 60, what + ": the candidates")) return false;
  const int32_t entry = InventoryIndex(item);
  if (entry < 0) return Fail(what + ": not carried");
  const MapSceneEntity& w = world();
  // The cursor's entry is the list's scroll position plus its place in the visible rows: with a
  // top of 6, row 1 and column 2 it is on entry 11.
  if (!MoveToCell(entry, [&] { return w.Map.Scene.ItemListTop + 3 * m.ListRow + m.ListColumn; })) {
    return Fail(what + ": the candidate cursor");
  }
  if (!Tap(plat::kKeyZ, 2)) return false;
  // Checks the member's record and not the windows, so a refused item is noticed.
  if (Member(member).Equipment[slot_word] != item) return Fail(what + ": not equipped");
  return CloseMenu();
}

// Gives each present member the strongest carried item for each of the five equipment words.
// Members are served in slot order, so an earlier one gets the first pick of a single good item.
bool Player::EquipBest() {
  const MapSceneEntity& w = world();
  for (int32_t slot = 0; slot < kPartySlots; ++slot) {
    if (!Present(slot)) continue;
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t current = Member(slot).Equipment[k];
      // An empty or out-of-range word counts as amount 0, so any fitting item with a higher amount
      // replaces it.
      int32_t best = 0, best_amount = current > 0 && current < kItemCount ? w.DataTables.ItemRecords[current].Amount : 0;
      const Inventory& inv = w.DataTables.Inventory;
      for (int32_t e = 0; e < inv.EntryCount && e < kSavedInventoryEntries; ++e) {
        const int32_t id = inv.Entries[e].ItemId;
        if (inv.Quantity[e] <= 0 || id <= 0 || id >= kItemCount) continue;
        const ItemRecord& r = w.DataTables.ItemRecords[id];
        // The item kinds follow the order of the equipment words, starting at the weapon. The ban
        // is looked up by member id, not by party slot. The amount must be strictly greater, so an
        // equal item causes no trip to the menu.
        if (r.Kind == kItemWeapon + k && r.EquipBan[MemberId(slot)] == 0 && r.Amount > best_amount) {
          best = id;
          best_amount = r.Amount;
        }
      }
      if (best && !Equip(slot, k, best)) return false;
    }
  }
  // A look at every member's equipment page: the page shows (and keeps) the
  // attack and defence of the member's level and gear.
  const MenuState& m = w.MenuState;
  if (!OpenMenu() || !ChooseCommand(kCommandEquipment)) return false;
  for (int32_t slot = 0; slot < kPartySlots; ++slot) {
    if (!Present(slot)) continue;
    if (!PickMember(slot)) return false;
    // The page must be fully open as well as active, so that a kept frame shows all of it.
    if (!WaitFor([&] { return m.PageWindowState == kWindowActive && m.PageOpenLevel == kOpenLevelFull; }, 60,
                 "an equipment page")) {
      return false;
    }
    const int32_t* worn = Member(slot).Equipment;
    // A zero among the five words is an empty slot, which is the sight wanted here.
    if (std::find(worn, worn + 5, 0) != worn + 5 && !KeepSight(kEmptySlot)) return false;
    if (!Frame() || !Tap(plat::kKeyX)) return false;
    if (!WaitFor([&] { return m.PageWindowState == 0 && m.PickWindowState == kWindowActive; }, 60,
                 "back to the member pick")) {
      return false;
    }
  }
  return CloseMenu();
}

// Gives ethers to living members who can heal or attack with magic and whose MP is below the given
// share. Running out of ethers is not a failure.
bool Player::RestoreMagic(double share) {
  const MapSceneEntity& w = world();
  // At least 1, because it is a divisor below.
  const int32_t amount = std::max(1, w.DataTables.ItemRecords[kEther].Amount);
  for (int32_t slot = 0; slot < kPartySlots; ++slot) {
    const CharacterRecord& c = Member(slot);
    const bool casts = KnowsAttackMagic(slot) || Knows(slot, 1) || Knows(slot, 2) || Knows(slot, 3);
    if (!Present(slot) || c.Hp <= 0 || !casts || c.Mp >= share * c.MaxMp) continue;
    // Rounds the units up. With a share of 0.5, 100 MaxMp, 20 Mp and an ether worth 20, 30 are
    // missing and 2 units are used. The outer minimum matters with 25 MaxMp and 12 Mp: that is
    // below 12.5, but the cut-off difference is 0.
    const int32_t units = std::max(1, (static_cast<int32_t>(share * c.MaxMp) - c.Mp + amount - 1) / amount);
    if (Quantity(kEther) > 0 && !UseItemInField(kEther, slot, std::min(units, Quantity(kEther)))) return false;
  }
  return true;
}

bool Player::ToggleRow(int32_t member) {
  const int32_t before = Member(member).BackRow;
  // Confirming the member is what changes the row; there is no further window to wait for.
  if (!OpenMenu() || !ChooseCommand(kCommandRow) || !PickMember(member)) return false;
  if (Member(member).BackRow == before) return Fail("the row did not change");
  return CloseMenu();
}

// Here caster and target are party slots, while the learned list and its scroll position go by
// member id.
bool Player::CastInField(int32_t caster, int32_t magic, int32_t target) {
  const MapSceneEntity& w = world();
  const MenuState& m = w.MenuState;
  const std::string what = "casting magic " + std::to_string(magic) + " in the field";
  const int32_t id = MemberId(caster);
  int32_t entry = -1;
  for (int32_t i = 0; i < w.DataTables.LearnedCount[id]; ++i) {
    if (w.DataTables.LearnedMagicLists[id].Entries[i].MagicId == magic) entry = i;
  }
  if (entry < 0) return Fail(what + ": not learned");
  if (!OpenMenu() || !ChooseCommand(kCommandSkills) || !PickMember(caster)) return false;
  if (!WaitFor([&] { return m.PageWindowState == kWindowActive; }, 60, what + ": the page")) return false;
  if (!MoveToCell(entry, [&] { return w.Map.Scene.SkillListTop[id] + 3 * m.PageRow + m.ColumnCursor; })) {
    return Fail(what + ": the skill cursor");
  }
  if (!Tap(plat::kKeyZ)) return false;
  if (!WaitFor([&] { return m.TargetWindowState == kWindowActive; }, 60, what + ": the target window")) return false;
  if (!MoveFieldCursor(m.ListRow, target, plat::kKeyUp, plat::kKeyDown)) return Fail(what + ": the target");
  // A fall in MP is the sign that the cast went through, so this suits only magic that costs MP.
  const int32_t mp = Member(caster).Mp;
  if (!Tap(plat::kKeyZ, 2)) return false;
  if (Member(caster).Mp >= mp) return Fail(what + ": nothing was cast");
  return CloseMenu();
}

// Uses up to the given number of units on one member in a single visit to the menu.
bool Player::UseItemInField(int32_t item, int32_t target, int32_t units) {
  const MapSceneEntity& w = world();
  const MenuState& m = w.MenuState;
  const std::string what = "using item " + std::to_string(item) + " in the field";
  if (InventoryIndex(item) < 0) return Fail(what + ": not carried");
  const int32_t count = Quantity(item);
  if (!OpenMenu() || !ChooseCommand(kCommandItems)) return false;
  if (!MoveToCell(InventoryIndex(item),
                  [&] { return w.Map.Scene.ItemListTop + 3 * m.PageRow + m.ColumnCursor; })) {
    return Fail(what + ": the item cursor");
  }
  if (!Tap(plat::kKeyZ)) return false;
  if (!WaitFor([&] { return m.ActionWindowState == kWindowActive && m.ActionOpenLevel == kOpenLevelFull; }, 60,
               what + ": the action window")) {
    return false;
  }
  // The action window is left on the choice it opens with, and Z confirms it.
  if (!KeepSight(kItemAction) || !Tap(plat::kKeyZ)) return false;
  if (!WaitFor([&] { return m.TargetWindowState == kWindowActive; }, 60, what + ": the target window")) return false;
  if (!MoveFieldCursor(m.ListRow, target, plat::kKeyUp, plat::kKeyDown)) return Fail(what + ": the target");
  // The windows stay open for the next unit.
  for (int32_t n = 0; n < units && Quantity(item) > 0; ++n) {
    const int32_t before = Quantity(item);
    if (!Tap(plat::kKeyZ, 2)) return false;
    // An unchanged quantity means the item had no effect, for instance on a member already full,
    // so the remaining units are left.
    if (Quantity(item) >= before) break;  // it did nothing more
  }
  // One unit used is enough to succeed, even if more were asked for.
  if (Quantity(item) >= count) return Fail(what + ": nothing was used");
  return CloseMenu();
}

bool Player::SaveGame(int32_t slot) {
  const MenuState& m = world().MenuState;
  if (!OpenMenu() || !ChooseCommand(kCommandSave)) return false;
  // Save slots lie two to a row, so slot 3 is row 1, column 1.
  if (!MoveFieldCursor(m.PageRow, slot / 2, plat::kKeyUp, plat::kKeyDown) ||
      !MoveFieldCursor(m.ColumnCursor, slot % 2, plat::kKeyLeft, plat::kKeyRight)) {
    return Fail("the save cursor");
  }
  return Tap(plat::kKeyZ, 2) && CloseMenu();
}

// Treats one member per round and then looks again, since each treatment may change who is worst
// off. True means that nothing went wrong, not that everyone reached the share: it also comes back
// when the means run out.
bool Player::MendParty(double hp_share) {
  const MapSceneEntity& w = world();
  for (int round = 0; round < 12; ++round) {
    // The one who needs it most: a fallen member first, then the lowest share.
    int32_t target = -1;
    bool down = false;
    // Starting from the threshold means members at or above it are never picked.
    double lowest = hp_share;
    for (int32_t i = 0; i < kPartySlots; ++i) {
      if (!Present(i)) continue;
      const CharacterRecord& c = Member(i);
      if (c.Hp <= 0) {
        target = i;
        down = true;
        break;
      }
      const double share = c.MaxHp > 0 ? static_cast<double>(c.Hp) / c.MaxHp : 1.0;
      if (share < lowest) {
        lowest = share;
        target = i;
      }
    }
    if (target < 0) return true;
    if (down) {
      if (Quantity(kLifeLeaf) > 0) {
        if (!UseItemInField(kLifeLeaf, target)) return false;
        // The next round looks at the revived member again and heals them further if they are
        // still below the share.
        continue;
      }
      return true;  // nothing to revive with; the inn will do
    }
    // Heal magic of a member who has nothing better to spend it on, then
    // potions (as many as it takes), then the magic of the spell-casters.
    bool used = false;
    // Tries the heals 3, 2, 1 in that order, each across the whole party, and stops after one
    // cast. The flag selects casters with or without attack magic. It returns false only when a
    // cast goes wrong; finding no caster leaves used unset.
    auto cast = [&](bool attackers) {
      for (int32_t magic : {3, 2, 1}) {
        for (int32_t i = 0; i < kPartySlots && !used; ++i) {
          if (!Present(i) || Member(i).Hp <= 0 || !Knows(i, magic) || KnowsAttackMagic(i) != attackers) continue;
          const MagicRecord& r = w.DataTables.MagicRecords[magic];
          if (Member(i).Mp < r.MpCost || Member(i).En < r.EnCost) continue;
          if (!CastInField(i, magic, target)) return false;
          used = true;
        }
      }
      return true;
    };
    if (!cast(false)) return false;
    for (int32_t item : {kHiPotion, kPotion}) {
      // Once the first kind has been used the second is skipped, and the next round decides
      // whether more is needed.
      if (used || Quantity(item) == 0) continue;
      const CharacterRecord& c = Member(target);
      const int32_t missing = static_cast<int32_t>(hp_share * c.MaxHp) - c.Hp;
      const int32_t amount = std::max(1, w.DataTables.ItemRecords[item].Amount);
      // Rounded up and limited to the stock. With a share of 0.5, 200 MaxHp, 10 Hp and a potion
      // worth 40, 90 are missing and 3 units are used.
      const int32_t units = std::min(Quantity(item), std::max(1, (missing + amount - 1) / amount));
      if (!UseItemInField(item, target, units)) return false;
      used = true;
    }
    if (!used && !cast(true)) return false;
    // Nothing left to heal with, so further rounds would change nothing.
    if (!used) return true;
  }
  return true;
}

// --- the party ----------------------------------------------------------------------

int32_t Player::Quantity(int32_t item) {
  const int32_t e = InventoryIndex(item);
  return e < 0 ? 0 : world().DataTables.Inventory.Quantity[e];
}

// The index found here doubles as the cell the cursor must reach in the item lists, which is why
// it is the plain entry number. Entries with no units left are passed over, and -1 means not
// carried.
int32_t Player::InventoryIndex(int32_t item) {
  const Inventory& inv = world().DataTables.Inventory;
  for (int32_t i = 0; i < inv.EntryCount && i < kInventoryCapacity; ++i) {
    if (inv.Entries[i].ItemId == item && inv.Quantity[i] > 0) return i;
  }
  return -1;
}

// Fallen members count as well; with nobody present the result is 1000.
int32_t Player::LowestLevel() {
  int32_t level = 1000;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    if (Present(i)) level = std::min(level, Member(i).Level);
  }
  return level;
}

bool Player::KnowsAttackMagic(int32_t slot) {
  const MapSceneEntity& w = world();
  const int32_t id = MemberId(slot);
  for (int32_t i = 0; i < w.DataTables.LearnedCount[id]; ++i) {
    const int32_t m = w.DataTables.LearnedMagicLists[id].Entries[i].MagicId;
    // The range is checked before the id is used as an index into the magic records.
    if (m > 0 && m < kMagicCount && w.DataTables.MagicRecords[m].Kind == kMagicAttack) return true;
  }
  return false;
}

bool Player::Knows(int32_t slot, int32_t magic) {
  const MapSceneEntity& w = world();
  const int32_t id = MemberId(slot);
  for (int32_t i = 0; i < w.DataTables.LearnedCount[id]; ++i) {
    if (w.DataTables.LearnedMagicLists[id].Entries[i].MagicId == magic) return true;
  }
  return false;
}

}  // namespace road
