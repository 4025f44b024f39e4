// Field objects: the player's input, steps straight and paced, the walking
// animation, the camera shift, the collision test against people, triggers and
// walls, how people walk, and how an object is drawn.
#include <gtest/gtest.h>

#include "engine/CXi.h"
#include "engine/Dice.h"
#include "field/CObjectIcDX.h"
#include "tests/field/field_fixture.h"

namespace {

using field_testing::FieldFixture;
using menu_testing::QueuedSprite;

// Checks one object method at a time on a map held in memory, without running the field frame. A
// test writes the input bits, window states and object records, calls a method of CObjectIcDX and
// reads the same records back. For the player the order matters: HandlePlayerInput turns the held
// bits into a step, CheckCollision may cancel that step, and only then does ApplyMovement move the
// object. Positions are in map pixels, 48 to a cell, and StepProgress runs from 0 at the start of
// a step to 48 at rest.
class FieldObjectsTest : public FieldFixture {
 protected:
  // The player's test after taking the held directions, as on an input frame.
  int32_t Step(int32_t directions) {
    // The bits must be stored first and the input handled before the check, because CheckCollision
    // judges the step that HandlePlayerInput has just put into DeltaX and DeltaY.
    sys().DirectionBits = directions;
    objects.HandlePlayerInput();
    return objects.CheckCollision(0);
  }
  // Frames of the player's step as the field frame runs them, until at rest.
  int32_t WalkFrames() {
    int32_t frames = 0;
    FieldObject& p = player();
    do {
      objects.ApplyMovement(0);
      // ApplyMovement reads the pace table from PaceIndex but leaves the index alone, so the
      // caller advances it afterwards. The cap of 65 is the table's last index, and it is also the
      // value that ends the loop.
      if (p.PacedMode == 1) p.PaceIndex = std::min(65, p.PaceIndex + p.Speed);
      ++frames;
    } while ((p.StepProgress < 48 || (p.PacedMode == 1 && p.PaceIndex < 65)) && frames < 200);
    // A straight step is over at progress 48, while a paced one must also bring its index to 65.
    // The limit of 200 frames keeps a step that never finishes from hanging the test.
    return frames;
  }

  // Works on the fixture's game_, so whatever a test writes through sys(), player(), world(),
  // menu() or msg() is what these methods see.
  CObjectIcDX objects{&game_};
};

TEST_F(FieldObjectsTest, HeldDirectionsChooseTheStepDiagonalsFirst) {
  struct Case {
    int32_t bits, dx, dy, direction, paced;
  };
  // Opposite keys are settled by rank: up beats down and left beats right, so down, right and left
  // together give down-left (-1, 1), code 40. Straight steps have codes 0, 10, 20 and 50 and are
  // not paced; diagonals have 30, 40 and 60 here and are.
  const Case cases[] = {
      {kDirUp | kDirDown | kDirLeft, -1, -1, 30, 1}, {kDirUp | kDirRight, 1, -1, 60, 1},
      {kDirDown | kDirLeft, -1, 1, 40, 1},           {kDirDown | kDirRight | kDirLeft, -1, 1, 40, 1},
      {kDirUp | kDirDown, 0, -1, 0, 0},              {kDirLeft | kDirRight, -1, 0, 20, 0},
      {kDirRight, 1, 0, 50, 0},                      {kDirDown, 0, 1, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Place(0, 10, 10);
    sys().DirectionBits = c.bits;
    objects.HandlePlayerInput();
    EXPECT_EQ(player().DeltaX, c.dx);
    EXPECT_EQ(player().DeltaY, c.dy);
    EXPECT_EQ(player().Direction, c.direction);
    EXPECT_EQ(player().PacedMode, c.paced);
    // Zero marks a step that has just begun; the collision check puts it back to 48 when it
    // refuses the step.
    EXPECT_EQ(player().StepProgress, 0);
    if (c.paced) {
      EXPECT_EQ(player().PaceIndex, 0);
    }
  }
}

TEST_F(FieldObjectsTest, InputWaitsForWindowsAndTheInputSwitchAndCancelRuns) {
  player().BaseSpeed = 3;
  sys().ButtonBits = kButtonCancel;
  sys().DirectionBits = kDirUp;
  objects.HandlePlayerInput();
  // Cancel is held, so the base speed of 3 becomes 6.
  EXPECT_EQ(player().Speed, 6);
  EXPECT_EQ(player().DeltaY, -1);

  // All three windows holding the input: no step (one of them closed lets it through).
  MenuState& m = menu();
  Place(0, 10, 10);
  // Both -1 and 4 count as a window holding the input, whereas 16, set on the shop window below,
  // does not.
  m.TalkWindowState = -1, m.MainWindowState = 4, m.ShopWindowState = -1;
  objects.HandlePlayerInput();
  EXPECT_EQ(player().DeltaY, 0);
  m.ShopWindowState = 16;
  objects.HandlePlayerInput();
  EXPECT_EQ(player().DeltaY, -1);

  // Clears the window states so that only PlayerInputEnabled can be what stops the next step.
  m = MenuState{};
  Place(0, 10, 10);
  world().BattleWords.PlayerInputEnabled = 0;
  objects.HandlePlayerInput();
  EXPECT_EQ(player().DeltaY, 0);
  EXPECT_EQ(player().Speed, 6);  // the speed is still taken
}

// One solid object j placed relative to the player on (10, 10), with the
// player stepping (or facing) one way; what the test finds.
TEST_F(FieldObjectsTest, SolidObjectRules) {
  struct Case {
    const char* what;
    int32_t directions;  // the player's step; 0: standing, facing `facing`
    int32_t facing;
    int32_t x, y;  // the other's map pixels
    int32_t ox, oy;
    // h is the expected result of CheckCollision, 1 for stopped and 0 for free; found is the
    // object expected in FacedObject.
    int32_t h, found;
  };
  const int32_t X = 480, Y = 480, j = 7;
  // Bodies are two cells wide, so going up an object in the next row is hit when its column is
  // less than 96 pixels away: 72 to the left hits, 96 does not. Going left, the distance counts
  // from the column the player would reach: at X - 120 it is 72 from X - 48 and hits, at X - 144
  // it is 96 and does not. In the three rows with h 1 and found 0 the other is itself moving: the
  // player is stopped but faces nobody.
  const Case cases[] = {
      {"up, the row above, same column", kDirUp, 0, X, Y - 48, 0, 0, 1, j},
      {"up, one column right", kDirUp, 0, X + 48, Y - 48, 0, 0, 1, j},
      {"up, one column left", kDirUp, 0, X - 48, Y - 48, 0, 0, 1, j},
      {"up, two columns right", kDirUp, 0, X + 96, Y - 48, 0, 0, 0, 0},
      {"up, two columns left, aligned", kDirUp, 0, X - 96, Y - 48, 0, 0, 0, 0},
      {"up, between two and one left", kDirUp, 0, X - 72, Y - 48, 1, 0, 1, j},
      {"up, beside and stepping up-right into the path", kDirUp, 0, X - 96, Y, 1, -1, 1, 0},
      {"up, beside and stepping up", kDirUp, 0, X - 96, Y, 0, -1, 0, 0},
      {"up, half a row above coming down", kDirUp, 0, X, Y - 72, 0, 1, 1, j},
      {"standing, facing up", 0, 0, X, Y - 48, 0, 0, 1, j},
      {"standing, facing down", 0, 10, X, Y + 48, 0, 0, 1, j},
      {"down, the row below", kDirDown, 0, X + 48, Y + 48, 0, 0, 1, j},
      {"left, two columns left", kDirLeft, 0, X - 96, Y, 0, 0, 1, j},
      {"left, three columns left, aligned", kDirLeft, 0, X - 144, Y, 0, 0, 0, 0},
      {"left, three columns left, half", kDirLeft, 0, X - 120, Y, 1, 0, 1, j},
      {"left, the row below crossing up", kDirLeft, 0, X + 48, Y + 48, 1, -1, 1, 0},
      {"right, two columns right", kDirRight, 0, X + 96, Y, 0, 0, 1, j},
      {"right, one column right (inside the body)", kDirRight, 0, X + 48, Y, 0, 0, 0, 0},
      {"up-left, the row above", kDirUp | kDirLeft, 0, X - 96, Y - 48, 0, 0, 1, j},
      {"down-right, the row below", kDirDown | kDirRight, 0, X + 96, Y + 48, 0, 0, 1, j},
      {"down-right, two rows below moving left", kDirDown | kDirRight, 0, X + 144, Y + 96, -1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the standing rows depend on this facing, since a held direction replaces it when the
    // input is handled.
    Place(0, 10, 10).Direction = c.facing;
    // Person takes whole cells, but some rows need positions between them, such as Y - 72, so the
    // pixels are written directly afterwards.
    FieldObject& o = Person(j, 0, 0);
    o.MapX = c.x, o.MapY = c.y, o.DeltaX = c.ox, o.DeltaY = c.oy;
    EXPECT_EQ(Step(c.directions), c.h);
    EXPECT_EQ(msg().FacedObject, c.found);
    EXPECT_EQ(world().Map.Scene.PlayerBlocked, c.h == 1 ? 1 : 0);
    if (c.h == 1) {
      EXPECT_EQ(player().DeltaX, 0);
      EXPECT_EQ(player().DeltaY, 0);
      // A refused step must end at rest and not stay at the 0 the input gave it, or the player
      // would count as still walking.
      EXPECT_EQ(player().StepProgress, 48);
      EXPECT_EQ(player().AnimFrame, 0);
    }
  }
}

TEST_F(FieldObjectsTest, SolidObjectsBlockPresentOrNotPlacedOrNot) {
  // Not present, in front of the player.
  FieldObject& o = Person(5, 10, 9);
  // The Present flag is cleared after Person has set the object up; it still blocks the way and is
  // still the one faced.
  world().FieldObjects[5].Pages[0].Present = 0;
  EXPECT_EQ(Step(kDirUp), 1);
  EXPECT_EQ(msg().FacedObject, 5);
  // Not placed: it stands at (0, 0), in front of a player on (1, 1).
  o.NotPlaced = 1, o.MapX = 0, o.MapY = 0;
  // The player is at pixel (48, 48) and steps up into row 0. The object's column is 48 pixels to
  // the left, under the 96 of a two-cell body, so it blocks.
  Place(0, 1, 1);
  EXPECT_EQ(Step(kDirUp), 1);
  EXPECT_EQ(msg().FacedObject, 5);
}

TEST_F(FieldObjectsTest, TriggersFireOnTheirCellOrWithTheirKey) {
  struct Case {
    int32_t interaction, x, y, directions, doorCounter;
    bool fires;
  };
  // Interaction 1 fires on the player's own cell without a key. Kinds 2 to 5 fire from the next
  // cell up, down, left or right while that same direction is held. A DoorCounter of 3 stands in
  // for the key of kind 2, and kind 6 does not fire even on the player's own cell.
  const Case cases[] = {
      {1, 10, 10, 0, 0, true},         {1, 10, 9, kDirUp, 0, false},  {2, 10, 9, kDirUp, 0, true},
      {2, 10, 9, 0, 0, false},         {2, 10, 9, 0, 3, true},        {2, 10, 11, kDirUp, 0, false},
      {3, 10, 11, kDirDown, 0, true},  {4, 9, 10, kDirLeft, 0, true}, {5, 11, 10, kDirRight, 0, true},
      {5, 11, 10, kDirLeft, 0, false}, {6, 10, 10, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interaction << " at " << c.x << "," << c.y);
    Place(0, 10, 10);
    Place(40, c.x, c.y);
    world().FieldObjects[40].Pages[0].Interaction = c.interaction;
    world().BattleWords.DoorCounter = c.doorCounter;
    msg().FacedObject = 0;
    sys().DirectionBits = c.directions;
    // HandlePlayerInput is left out on purpose: the held bits alone must set off a trigger,
    // without a step having been started.
    const int32_t h = objects.CheckCollision(0);
    // 2 means a trigger fired, as opposed to 1 for a step that was stopped.
    EXPECT_EQ(h, c.fires ? 2 : 0);
    EXPECT_EQ(msg().FacedObject, c.fires ? 40 : 0);
    EXPECT_EQ(world().Map.Scene.PlayerBlocked, c.fires ? 1 : 0);
    // Takes object 40 out of play until the next row places it and gives it a new interaction.
    world().FieldObjects[40].NotPlaced = 1;
    world().FieldObjects[40].Pages[0].Interaction = 9;
  }
}

TEST_F(FieldObjectsTest, ATriggerLetsTheStepGoOnButAWallStillStopsIt) {
  Place(40, 10, 10).Pages[0].Interaction = 1;
  EXPECT_EQ(Step(kDirRight), 2);
  EXPECT_EQ(player().DeltaX, 1);  // the step goes on
  EXPECT_EQ(msg().FacedObject, 40);

  // A town door: a wall cell, triggered by holding up below it.
  world().FieldObjects[40].NotPlaced = 1, world().FieldObjects[40].Pages[0].Interaction = 9;
  // The trigger lies on the very cell that is made a wall. The wall decides the result, 1 and not
  // 2, yet the trigger is still recorded in FacedObject, and that is how a door the player cannot
  // walk into still opens.
  Place(41, 10, 9).Pages[0].Interaction = 2;
  SetWall(10, 9);
  EXPECT_EQ(Step(kDirUp), 1);
  EXPECT_EQ(player().DeltaY, 0);
  EXPECT_EQ(msg().FacedObject, 41);
  EXPECT_EQ(world().Map.Scene.PlayerBlocked, 1);

  // Triggers wait while the field menu or a talk holds the field.
  menu().MainWindowState = 4;
  msg().FacedObject = 0;
  // The result is ignored because only FacedObject matters here. The main window alone is enough
  // to hold back triggers, whereas the input is held only when all three windows hold it.
  Step(kDirUp);
  EXPECT_EQ(msg().FacedObject, 0);
}

TEST_F(FieldObjectsTest, WallsStopEveryoneAndPeopleOnlyCellsOnlyPeople) {
  // Cell values: 0 is free, 1 stops everyone, and 2 stops people but lets the player through.
  SetWall(10, 9, 2);
  SetWall(11, 9, 0);
  EXPECT_EQ(Step(kDirUp), 0);  // the player passes a 2
  Place(3, 10, 10).Speed = 1;
  FieldObject& npc = world().FieldObjects[3];
  // Input handling serves only the player, so a person's step is written by hand;
  // CheckCollision(3) then judges object 3 by its own deltas.
  npc.DeltaY = -1;
  EXPECT_EQ(objects.CheckCollision(3), 1);  // a person does not
  EXPECT_EQ(npc.DeltaY, 0);
  // The body is two cells wide: the cell right of the column counts too.
  SetWall(10, 9, 0);
  SetWall(11, 9, 1);
  Place(0, 10, 10);
  EXPECT_EQ(Step(kDirUp), 1);
}

TEST_F(FieldObjectsTest, DiagonalStepsTestThreeCellsAheadAndOneBeside) {
  struct Case {
    int32_t directions, wallX, wallY;
    int32_t h;
  };
  // Going up-left from (10, 10), the body sweeps columns 9 to 11 of row 9, and column 9 beside it
  // is tested too; (12, 9) and (11, 10) stay out of the way. Down-right mirrors this with columns
  // 10 to 12 of row 11, plus (12, 10).
  const Case cases[] = {
      {kDirUp | kDirLeft, 9, 9, 1},     {kDirUp | kDirLeft, 11, 9, 1},    {kDirUp | kDirLeft, 9, 10, 1},
      {kDirUp | kDirLeft, 12, 9, 0},    {kDirUp | kDirLeft, 11, 10, 0},   {kDirDown | kDirRight, 12, 11, 1},
      {kDirDown | kDirRight, 10, 11, 1}, {kDirDown | kDirRight, 12, 10, 1}, {kDirDown | kDirRight, 9, 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.directions << " wall " << c.wallX << "," << c.wallY);
    Place(0, 10, 10);
    SetWall(c.wallX, c.wallY);
    EXPECT_EQ(Step(c.directions), c.h);
    // Removes this row's wall so that the next row is tested against its own wall alone.
    SetWall(c.wallX, c.wallY, 0);
  }
}

TEST_F(FieldObjectsTest, OutsideTheMapAndWithoutCellsEveryCellIsAWall) {
  // A map without a wall border: the step off its edge is stopped.
  for (int32_t y = 0; y < kHeight; ++y) SetWall(0, y, 0);
  Place(0, 0, 10);
  // The step leads to column -1, which has no cell to look up and must therefore count as a wall.
  EXPECT_EQ(Step(kDirLeft), 1);
  FreeMapCells(world().Map.MapGrid);
  Place(0, 10, 10);
  // The same step to the right is free while the map is loaded; without cells it must be refused
  // before anything is read from the grid.
  EXPECT_EQ(Step(kDirRight), 1);
}

TEST_F(FieldObjectsTest, DuringATalkThePlayerStandsAndKeepsThePartner) {
  Person(6, 10, 9);
  msg().FacedObject = 6;
  msg().TalkActive = 1;
  // Starts at 1 so that the 0 expected below proves the check clears it.
  world().Map.Scene.PlayerBlocked = 1;
  // Down leads away from the partner above. The result -1 says that no collision test was made,
  // and object 6 must stay the faced one.
  EXPECT_EQ(Step(kDirDown), -1);
  EXPECT_EQ(player().DeltaY, 0);
  EXPECT_EQ(player().StepProgress, 48);
  EXPECT_EQ(world().Map.Scene.PlayerBlocked, 0);
  EXPECT_EQ(msg().FacedObject, 6);
}

TEST_F(FieldObjectsTest, StraightAndPacedStepsEndOnTheGrid) {
  struct Case {
    int32_t directions, speed, frames;
  };
  // Straight steps take 48 / speed frames: 16 at speed 3 and 8 at speed 6. Paced steps take 65 /
  // speed rounded up: 22 at 3, 11 at 6 and 65 at 1. At speed 1 only entries 0 to 64 are read, so
  // these must already add up to the full 48 pixels.
  for (const Case& c : {Case{kDirRight, 3, 16}, Case{kDirRight, 6, 8}, Case{kDirUp | kDirRight, 3, 22},
                        Case{kDirUp | kDirRight, 6, 11}, Case{kDirDown | kDirLeft, 1, 65}}) {
    SCOPED_TRACE(testing::Message() << c.directions << " at " << c.speed);
    Place(0, 10, 10);
    player().BaseSpeed = c.speed;
    player().ScreenStepX = player().ScreenStepY = 0;
    sys().DirectionBits = c.directions;
    objects.HandlePlayerInput();
    EXPECT_EQ(WalkFrames(), c.frames);
    EXPECT_EQ(player().MapX % 48, 0);
    EXPECT_EQ(player().MapY % 48, 0);
    EXPECT_EQ(player().StepProgress, 48);
    // A straight step covers 48 pixels and a diagonal 48 on each axis, 96 in all. The mask 3 picks
    // out the diagonals only because the straight cases here go right; a straight up case would
    // need a different test.
    EXPECT_EQ(std::abs(player().MapX - 480) + std::abs(player().MapY - 480), (c.directions & 3 ? 48 : 0) + 48);
  }
}

TEST_F(FieldObjectsTest, StandingStopsAtRestAndPacedStepsReadOnlyThePaceTable) {
  // Standing still: the progress reaches rest and stays there.
  FieldObject& p = Place(0, 10, 10);
  p.StepProgress = 40;
  p.Speed = 6;
  // 48 has to be a ceiling and not just a value passed on the way: from 40, steps of 6 would give
  // 46 and then 52.
  for (int i = 0; i < 1000; ++i) objects.ApplyMovement(0);
  EXPECT_EQ(p.StepProgress, 48);

  // Past the table's 66 entries nothing is added, whatever lies beyond it.
  for (int32_t& w : world().Map.Scene.DrawnCellCounters) w = 1;
  // Speed is still 6, so starting at entry 64 the step asks for six entries, of which only 64 and
  // 65 exist. Progress 40 leaves room below 48 for what they add.
  p.DeltaX = 1, p.PacedMode = 1, p.PaceIndex = 64, p.StepProgress = 40;
  objects.ApplyMovement(0);
  const int32_t* pace = world().Map.Scene.PaceTable;
  EXPECT_EQ(p.MapX, 480 + pace[64] + pace[65]);
  EXPECT_EQ(p.StepProgress, 40 + pace[64] + pace[65]);
  // Here even the first entry asked for is outside the table, so the position must not change at
  // all.
  p.PaceIndex = 67;
  objects.ApplyMovement(0);
  EXPECT_EQ(p.MapX, 480 + pace[64] + pace[65]);
}

TEST_F(FieldObjectsTest, WalkingFramesFollowTheSpeed) {
  struct Case {
    int32_t speed, paced, progress;
    bool rises;
  };
  // Whether the frame rises depends on speed, pacing and progress together. At progress 12 it
  // rises for speed 1 straight and speed 3 paced, but not for speed 3 or 2 straight.
  const Case cases[] = {{1, 0, 12, true}, {1, 1, 13, false}, {3, 0, 18, true}, {3, 0, 12, false},
                        {3, 1, 12, true}, {3, 1, 13, false}, {6, 0, 7, true},  {2, 0, 12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << c.paced << " " << c.progress);
    FieldObject& p = Place(0, 10, 10);
    p.DeltaX = 1, p.Speed = c.speed, p.PacedMode = c.paced, p.StepProgress = c.progress, p.AnimFrame = 5;
    objects.AdvanceAnimation(0);
    EXPECT_EQ(p.AnimFrame, c.rises ? 6 : 5);
  }
  FieldObject& p = Place(0, 10, 10);
  // The walking cycle has 48 frames, 0 to 47, so the one after 47 is 0 again.
  p.DeltaX = 1, p.Speed = 6, p.AnimFrame = 47;
  objects.AdvanceAnimation(0);
  EXPECT_EQ(p.AnimFrame, 0);
  p.DeltaX = 0, p.AnimFrame = 20;
  objects.AdvanceAnimation(0);
  EXPECT_EQ(p.AnimFrame, 20);  // standing: unchanged
}

TEST_F(FieldObjectsTest, PeopleShiftAgainstTheScrollingCamera) {
  FieldObject& p = player();
  FieldObject& o = Place(8, 12, 12);
  o.ScreenX = 500, o.ScreenY = 300;
  // The shift is against the player's step and only on an axis whose Scroll flag is set: x goes
  // from 500 to 497 at speed 3, while y stays at 300 although DeltaY is -1.
  p.DeltaX = 1, p.DeltaY = -1, p.Speed = 3, p.ScrollX = 1, p.ScrollY = 0, p.PacedMode = 0;
  objects.ScrollWithPlayer(8);
  EXPECT_EQ(o.ScreenX, 497);
  EXPECT_EQ(o.ScreenY, 300);
  // A paced step shifts by the sum of the table entries of this frame, here 2, instead of by the
  // speed: x goes from 497 to 495, and y from 300 to 302 because the player moves up.
  p.ScrollY = 1, p.PacedMode = 1, p.PaceIndex = 2;  // entries 2, 3, 4: 1 + 0 + 1
  objects.ScrollWithPlayer(8);
  EXPECT_EQ(o.ScreenX, 495);
  EXPECT_EQ(o.ScreenY, 302);
  EXPECT_EQ(objects.ScrollWithPlayer(0), 0);  // the player itself is not shifted
}

TEST_F(FieldObjectsTest, StandingPeopleFaceTheirWayUnlessATalkRuns) {
  FieldObject& o = Person(4, 12, 12);
  world().FieldObjects[4].Pages[0].ReturnsToDefault = 1;
  o.Direction = 50;
  o.StepProgress = 30;
  menu().TalkWindowState = 4;
  // The arguments are the object, its default direction, its move mode, the progress at rest and
  // the last pace index. During the talk the direction is kept, but the progress is still brought
  // to rest.
  objects.UpdateNpcMovement({4, 20, 0, 48, 65});
  EXPECT_EQ(o.Direction, 50);
  EXPECT_EQ(o.StepProgress, 48);
  menu().TalkWindowState = 0;
  objects.UpdateNpcMovement({4, 20, 0, 48, 65});
  EXPECT_EQ(o.Direction, 20);
  // Any other mode stands facing the default.
  objects.UpdateNpcMovement({4, 70, 9, 48, 65});
  EXPECT_EQ(o.Direction, 70);
}

TEST_F(FieldObjectsTest, WalkersDrawAClassAndACountAndWalkThemOut) {
  Dice dice;  // the same seed: the walker's first draw
  // The draws must come in the walker's own order, the class first and then the count, or the
  // expected values would not match. Nothing may draw from the game's dice before the update
  // below.
  const int32_t walkClass = dice.Range(0, 8), steps = dice.Range(0, 11);
  FieldObject& o = Person(4, 12, 12);
  objects.UpdateNpcMovement({4, 10, 1, 48, 65});
  // Classes 0 to 7 index these three arrays together, giving a direction code and its step; class
  // 8 has no entry and means waiting.
  const int32_t codes[] = {0, 10, 20, 30, 40, 50, 60, 70};
  const int32_t dxs[] = {0, 0, -1, -1, -1, 1, 1, 1}, dys[] = {-1, 1, 0, -1, 1, 0, -1, 1};
  // The seed decides which branch runs, so all three outcomes are described and the test holds for
  // any seed.
  if (walkClass == 8) {
    EXPECT_EQ(o.StepProgress, 0);  // waits one cell's time
    EXPECT_EQ(o.DeltaX, 0);
    EXPECT_EQ(o.Direction, 10);
  } else if (steps == 0) {
    EXPECT_EQ(o.Direction, codes[walkClass]);  // only turns
    EXPECT_EQ(o.StepProgress, 48);
  } else {
    EXPECT_EQ(o.Direction, codes[walkClass]);
    EXPECT_EQ(o.DeltaX, dxs[walkClass]);
    EXPECT_EQ(o.DeltaY, dys[walkClass]);
    EXPECT_EQ(o.StepProgress, 0);
    EXPECT_EQ(o.PacedMode, dxs[walkClass] != 0 && dys[walkClass] != 0 ? 1 : 0);
    // The following cells go the same way without a new draw.
    for (int i = 1; i < steps; ++i) {
      // Puts the walker back at rest on a free cell, as if it had finished one. The first call
      // already used up one cell of the count, so the loop starts at 1: a count of 4 leaves three
      // more.
      Place(4, 12, 12);
      objects.UpdateNpcMovement({4, 10, 1, 48, 65});
      EXPECT_EQ(o.DeltaX, dxs[walkClass]) << i;
      EXPECT_EQ(o.DeltaY, dys[walkClass]) << i;
    }
  }
}

TEST_F(FieldObjectsTest, AnObjectIsDrawnWithItsShadowFromItsSheet) {
  FieldObject& o = Place(9, 12, 12);
  ObjectPage& page = world().FieldObjects[9].Pages[0];
  page.SpriteId = 15, page.Look = 2, page.Flat = 0;
  o.Direction = 10, o.ScreenX = 400, o.ScreenY = 300;
  // DrawObject is given a slot in the depth order, not an object number, and finds the object
  // through DrawOrder.
  o.DrawOrder = 9;  // slot 9 holds object 9
  // The sheet frame is the table entry for this Look plus the direction code, laid out 16 to a
  // row: the remainder gives the column and the quotient the row.
  const int32_t m = world().ObjectFrameTable[15] + 10;
  struct Case {
    int32_t direction, flat, screenX, screenY;
    int sprites;
  };
  // A flat object has no shadow, one far above the view loses only its shadow, and one at x 1297
  // is not drawn at all, while -48 still is.
  for (const Case& c : {Case{10, 0, 400, 300, 2}, Case{250, 0, 400, 300, 2}, Case{10, 1, 400, 300, 1},
                        Case{10, 0, 400, -200, 1}, Case{10, 0, 1297, 300, 0}, Case{10, 0, -48, 300, 2}}) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << c.flat << " " << c.screenX << "," << c.screenY);
    ClearQueue();
    o.Direction = c.direction, page.Flat = c.flat, o.ScreenX = c.screenX, o.ScreenY = c.screenY;
    objects.DrawObject(9, 0);
    const auto s = Sprites();
    ASSERT_EQ(static_cast<int>(s.size()), c.sprites);
    if (c.sprites == 0) continue;
    // The shadow is queued first so that it lies under the body, which makes the body the last
    // sprite whether or not there is a shadow.
    const QueuedSprite& body = s.back();
    // Integer division puts two sprite ids on one slot: 15 / 2 is 7, so id 15 uses slot 191, as id
    // 14 would.
    EXPECT_EQ(body.slot, 184 + 15 / 2);
    EXPECT_EQ(body.sx, 256 + 16 * (m % 16));  // an unknown direction reads as down
    EXPECT_EQ(body.sy, 80 * (m / 16));
    EXPECT_EQ(body.x, c.screenX - 32);
    // At screen y 300 an upright body starts at 69 and a flat one at 84, so the upright one stands
    // 15 pixels higher.
    EXPECT_EQ(body.y, c.screenY + 24 - (c.flat ? 240 : 255));
    EXPECT_EQ(body.w, 96);
    EXPECT_EQ(body.h, 240);
    if (c.sprites == 2 && !c.flat) {
      EXPECT_EQ(s[0].slot, 120);
      EXPECT_EQ(s[0].colour, 0x7FFFFFFFu);
      EXPECT_EQ(s[0].y, c.screenY + 24 - 45);
    }
  }
  // Look 5 follows the clock; an unknown Look shows the walking frame.
  o.Direction = 0, o.ScreenX = 400, o.ScreenY = 300, o.AnimFrame = 4, page.Look = 5;
  ClearQueue();
  // The clock is 7 and AnimFrame is 4, so the table entry that is drawn tells which of the two the
  // Look followed.
  objects.DrawObject(9, 7);
  EXPECT_EQ(Sprites().back().sx, 256 + 16 * world().ObjectFrameTable[7]);
  page.Look = 9;
  ClearQueue();
  objects.DrawObject(9, 7);
  EXPECT_EQ(Sprites().back().sx, 256 + 16 * world().ObjectFrameTable[4]);
}

}  // namespace
