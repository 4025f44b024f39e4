// Maps: sizes and borders, doors and where they lead, people and chests.
#include <gtest/gtest.h>

#include "catalogue.h"
#include "world_reader.h"

namespace swtest {
namespace {

// Collision answers 1 for cells outside the map, so callers may probe past an edge without a
// bounds check and get "not walkable".
bool Walkable(const MapFiles& m, int x, int y) { return m.Collision(x, y) != 1; }

// Solid objects (other than the player and `except`) cover their cell and the
// one to the right: bodies are two cells wide.
bool CoveredBySolid(const MapFiles& m, int x, int y, int except) {
  // Object 0 is the player and is left out, so the loop covers objects 1 to 254.
  for (int k = 1; k < 255; ++k) {
    // Word 8 of 1 or more marks an object that doesn't block. It is tested before Start because
    // Start scans the whole map for one object.
    if (k == except || m.Page(0, k, 8) >= 1) continue;
    auto [ox, oy] = m.Start(k);
    // Start gives (-1, -1) for an object that isn't placed, and the ox >= 0 test drops it. An
    // object at (10, 5) covers (10, 5) and (11, 5).
    if (ox >= 0 && oy == y && (x == ox || x == ox + 1)) return true;
  }
  return false;
}

// Whether the player's two-cell body fits with its anchor at (x, y).
bool BodyFits(const MapFiles& m, int x, int y, int except = -1) {
  // Both halves of the body are tested against both halves of each object. For an anchor at x =
  // 10, solid objects starting at 9, 10 or 11 in the same row block it. The default `except` of -1
  // matches no object number.
  return Walkable(m, x, y) && Walkable(m, x + 1, y) && !CoveredBySolid(m, x, y, except) &&
         !CoveredBySolid(m, x + 1, y, except);
}

// Anchors from which the player, standing still, faces the object at (x, y).
bool CanBeFaced(const MapFiles& m, int x, int y, int object) {
  // Above and below, the anchor may be one cell off, since the two-cell bodies still share a
  // column. An object at (10, 5) can be faced from anchors 9, 10 and 11 in rows 4 and 6.
  for (int dx = -1; dx <= 1; ++dx)
    if (BodyFits(m, x + dx, y + 1, object) || BodyFits(m, x + dx, y - 1, object)) return true;
  // At the sides the bodies must touch without overlapping. For an object at x = 10, anchor 8
  // covers 8 and 9, and anchor 12 starts just past the object's second cell, 11.
  return BodyFits(m, x - 2, y, object) || BodyFits(m, x + 2, y, object);
}

// Gives one cell for each object of a strip, not one for each door, so distance checks see the
// whole width of the opening.
std::vector<std::pair<int, int>> DoorCells(int map) {
  std::vector<std::pair<int, int>> cells;
  for (const Door& d : kDoors)
    if (d.map == map)
      for (int k = d.first; k <= d.last; ++k) cells.push_back(Map(map).Start(k));
  return cells;
}

TEST(SampleWorldMaps, SizesAndWallBorders) {
  for (const MinimumSize& s : kMinimumSizes) {
    const MapFiles& m = Map(s.map);
    ASSERT_GE(m.width, s.width) << s.map;
    ASSERT_GE(m.height, s.height) << s.map;
    // Page indexes the page files without a bounds check, so their number and size are settled
    // here.
    ASSERT_EQ(m.pages.size(), 8u);
    // 255 records of 256 bytes each, which keeps Page in range for objects 0 to 254.
    for (const Bytes& p : m.pages) EXPECT_GE(p.size(), 255u * 256) << s.map;
    EXPECT_GE(m.formations.size(), 200u * 256) << s.map;
    for (int x = 0; x < m.width; ++x) {
      EXPECT_EQ(m.Cell(17, x, 0), 1) << s.map << " top border at " << x;
      EXPECT_EQ(m.Cell(17, x, m.height - 1), 1) << s.map << " bottom border at " << x;
    }
    for (int y = 0; y < m.height; ++y) {
      EXPECT_EQ(m.Cell(17, 0, y), 1) << s.map << " left border at " << y;
      EXPECT_EQ(m.Cell(17, m.width - 1, y), 1) << s.map << " right border at " << y;
    }
  }
}

TEST(SampleWorldMaps, ThePlayerAndTheUnusedObjects) {
  for (int map : kMapNumbers) {
    const MapFiles& m = Map(map);
    for (int p = 0; p < 8; ++p) {
      EXPECT_EQ(m.Page(p, 0, 0), 0) << map << ": the player is sprite 0";
      EXPECT_EQ(m.Page(p, 0, 1), 0) << map;
      EXPECT_EQ(m.Page(p, 0, 8), 0) << map << ": the player is solid to the people";
    }
    // Plane 18 stores object numbers plus one, so this says that no cell of the map holds the
    // value 1.
    EXPECT_EQ(m.Start(0).first, -1) << map << ": the player is never placed from the map";
    // Comparing pages 1 to 7 with page 0 is what lets the other tests read page 0 alone.
    for (int k = 1; k < 255; ++k) {
      // Every page gives the same words, so page 7's facing is the start facing.
      for (int p = 1; p < 8; ++p)
        for (int w = 0; w < 9; ++w) ASSERT_EQ(m.Page(p, k, w), m.Page(0, k, w)) << map << " object " << k;
      if (m.Start(k).first < 0) {
        EXPECT_EQ(m.Page(0, k, 0), 1) << map << " object " << k << " is not placed, so it is absent";
        EXPECT_EQ(m.Page(0, k, 1), 1) << map << " object " << k;
      }
    }
  }
}

TEST(SampleWorldMaps, DoorsLeadToClearArrivalCells) {
  for (const Door& d : kDoors) {
    const MapFiles& m = Map(d.map);
    std::string where = std::to_string(d.map) + " objects " + std::to_string(d.first) + ".." + std::to_string(d.last);
    auto [x0, y0] = m.Start(d.first);
    // Fatal, because the expected cells of the rest of the strip are counted from this one.
    ASSERT_GE(x0, 0) << where;
    for (int k = d.first; k <= d.last; ++k) {
      auto [x, y] = m.Start(k);
      ASSERT_EQ(y, y0) << where << ": a strip lies in one row";
      // With the first object at x = 10, the third must start at x = 12.
      ASSERT_EQ(x, x0 + (k - d.first)) << where << ": a strip is one object a cell";
      if (d.kind == DoorKind::Touch) {
        EXPECT_EQ(m.Page(0, k, 0), 1) << where << ": invisible";
        EXPECT_EQ(m.Page(0, k, 1), 1) << where << ": flat";
        EXPECT_EQ(m.Page(0, k, 5), 1) << where << ": present";
        EXPECT_EQ(m.Page(0, k, 8), 1) << where << ": fires on its own cell";
        EXPECT_TRUE(Walkable(m, x, y)) << where;
      } else {
        EXPECT_NE(m.Page(0, k, 0), 1) << where << ": a town door is seen";
        EXPECT_EQ(m.Page(0, k, 8), 2) << where << ": fires when pressing up from below";
        EXPECT_EQ(m.Collision(x, y), 1) << where << ": the door stands in the wall";
        // The door is two cells wide like other bodies, so the cell to its right must be wall as
        // well.
        EXPECT_EQ(m.Collision(x + 1, y), 1) << where;
        EXPECT_TRUE(BodyFits(m, x, y + 1)) << where << ": the player can stand below it";
      }
    }
    if (d.kind == DoorKind::Touch) {
      // Walls close the strip at both ends; the last anchor's body fits.
      int x1 = x0 + (d.last - d.first);
      // Take a strip of three objects at cells 10, 11 and 12, so x1 is 12. Cell 9 must be wall, 13
      // open and 14 wall. A body anchored at 12 needs 13 for its right half, while the wall at 14
      // rules out anchor 13, from which the player could pass beside the strip without standing on
      // a door cell.
      EXPECT_EQ(m.Collision(x0 - 1, y0), 1) << where;
      EXPECT_TRUE(Walkable(m, x1 + 1, y0)) << where;
      EXPECT_EQ(m.Collision(x1 + 2, y0), 1) << where;
    }
    // The arrival cell on the other map.
    const MapFiles& to = Map(d.to_map);
    // Arrival positions are in pixels, 48 to a cell. They must fall on whole cells, or the
    // division below would test a different place from the one named.
    ASSERT_EQ(d.arrival_x % 48, 0);
    ASSERT_EQ(d.arrival_y % 48, 0);
    int ax = d.arrival_x / 48, ay = d.arrival_y / 48;
    // The body also covers ax + 1, so that column has to be on the map too.
    ASSERT_LT(ax + 1, to.width) << where;
    ASSERT_LT(ay, to.height) << where;
    EXPECT_TRUE(BodyFits(to, ax, ay)) << where << ": arrival (" << ax << ", " << ay << ") on " << d.to_map;
    // Three cells apart on one axis is enough. From arrival (10, 10), a door cell at (12, 13)
    // passes and one at (12, 12) fails. Every door on the arrival map counts, not just the one
    // leading back.
    for (auto [dx, dy] : DoorCells(d.to_map))
      EXPECT_TRUE(std::abs(dx - ax) >= 3 || std::abs(dy - ay) >= 3)
          << where << ": arrival on " << d.to_map << " too close to a door at (" << dx << ", " << dy << ")";
  }
}

TEST(SampleWorldMaps, TheNewGameStartsOnAClearCell) {
  const MapFiles& m = Map(kNewGameMap);
  // Whole-number division turns the start pixel into its cell, so 480 gives 10.
  int x = kNewGameX / 48, y = kNewGameY / 48;
  EXPECT_TRUE(BodyFits(m, x, y));
  for (auto [dx, dy] : DoorCells(kNewGameMap)) EXPECT_TRUE(std::abs(dx - x) >= 3 || std::abs(dy - y) >= 3);
}

TEST(SampleWorldMaps, PeopleAndChestsStandWhereThePlayerCanFaceThem) {
  for (const Person& p : kPeople) {
    const MapFiles& m = Map(p.map);
    std::string who = std::to_string(p.map) + " object " + std::to_string(p.object);
    auto [x, y] = m.Start(p.object);
    ASSERT_GE(x, 0) << who << " is placed";
    // People who aren't always present need only a start cell and a place to face them from; their
    // page words may differ.
    if (p.always_present) {
      EXPECT_EQ(m.Page(0, p.object, 8), 0) << who << " is solid";
      EXPECT_EQ(m.Page(0, p.object, 5), 1) << who << " is present";
      EXPECT_NE(m.Page(0, p.object, 0), 1) << who << " is seen";
    }
    EXPECT_TRUE(CanBeFaced(m, x, y, p.object)) << who;
  }
  for (const Chest& c : kChests) {
    const MapFiles& m = Map(c.map);
    std::string what = std::to_string(c.map) + " chest " + std::to_string(c.object);
    auto [x, y] = m.Start(c.object);
    ASSERT_GE(x, 0) << what;
    EXPECT_EQ(m.Page(0, c.object, 8), 0) << what << " is solid";
    EXPECT_EQ(m.Page(0, c.object, 5), 1) << what << " is present";
    EXPECT_NE(m.Page(0, c.object, 0), 1) << what << " is seen";
    EXPECT_TRUE(CanBeFaced(m, x, y, c.object)) << what;
  }
  // Zelkar waits: it must still face the party after the battle.
  EXPECT_EQ(Map(913).Page(0, 1, 3), 0);
}

TEST(SampleWorldMaps, MapsDrawTheirTiles) {
  // Every walkable cell shows something below the people.
  for (int map : kMapNumbers) {
    const MapFiles& m = Map(map);
    // The outermost cells are left out, since SizesAndWallBorders expects wall there.
    for (int y = 1; y < m.height - 1; ++y)
      for (int x = 1; x < m.width - 1; ++x)
        if (m.Collision(x, y) != 1) {
          // A tile in either of the two lowest planes is enough; 0 in both means nothing is drawn
          // under the people.
          ASSERT_TRUE(m.Cell(0, x, y) || m.Cell(1, x, y)) << map << " (" << x << ", " << y << ")";
        }
  }
}

}  // namespace
}  // namespace swtest
