// The map drawer, the camera and the placement of objects on the view, and
// the map kinds with their music restart.
#include <gtest/gtest.h>

#include <set>

#include "engine/COggVStm.h"
#include "field/CBGIcDX.h"
#include "field/CDungeon.h"
#include "tests/field/field_fixture.h"

namespace {

using field_testing::FieldFixture;
using menu_testing::QueuedSprite;

class MapViewTest : public FieldFixture {
 protected:
  CBGIcDX map{&game_};
};

TEST_F(MapViewTest, TheCameraFollowsThePlayerAndStopsAtTheEdges) {
  // The map is 40 x 30 cells: 1920 x 1440 pixels.
  struct Case {
    int32_t x, y, dx, dy;
    int32_t cameraX, cameraY;  // -1: unchanged
    int32_t stepX, stepY, scrollX, scrollY;
  };
  const Case cases[] = {
      {960, 720, 1, 0, 336, 360, 0, 0, 1, 1},     // the middle: the camera follows
      {576, 720, 1, 0, -1, 360, 3, 0, 0, 1},      // near the left edge: the player walks on screen
      {624, 720, -1, 0, 0, 360, 3, 0, 0, 1},      // stepping into the left edge zone
      {624, 720, 1, 0, 0, 360, 0, 0, 1, 1},       // stepping out of it
      {1200, 720, 1, 0, 576, 360, 3, 0, 0, 1},    // into the right edge zone (48W - 720)
      {1248, 720, 0, 0, -1, 360, 3, 0, 0, 1},     // in it (48W - 672)
      {960, 336, 0, 1, 336, -1, 0, 3, 1, 0},      // near the top
      {960, 384, 0, -1, 336, 24, 0, 3, 1, 0},     // into the top zone
      {960, 1008, 0, 1, 336, 648, 0, 3, 1, 0},    // into the bottom zone (48H - 432)
      {960, 1056, 0, 0, 336, -1, 0, 3, 1, 0},     // in it (48H - 384)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.dx << "," << c.dy);
    FieldObject& p = player();
    p.MapX = c.x, p.MapY = c.y, p.DeltaX = c.dx, p.DeltaY = c.dy, p.Speed = 3;
    p.CameraX = p.CameraY = -1;
    map.UpdateCamera();
    EXPECT_EQ(p.CameraX, c.cameraX);
    EXPECT_EQ(p.CameraY, c.cameraY);
    EXPECT_EQ(p.ScreenStepX, c.stepX);
    EXPECT_EQ(p.ScreenStepY, c.stepY);
    EXPECT_EQ(p.ScrollX, c.scrollX);
    EXPECT_EQ(p.ScrollY, c.scrollY);
  }
}

TEST_F(MapViewTest, ObjectsArePlacedOnTheViewInThreeZonesPerAxis) {
  struct Case {
    int32_t px, py, cameraX, cameraY;
  };
  const Case cases[] = {
      {600, 300, 0, 24}, {960, 720, 336, 336}, {1296, 1080, 576, 648}, {624, 360, 0, 24}, {648, 384, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    FieldObject& p = player();
    p.MapX = c.px, p.MapY = c.py;
    FieldObject& o = Place(12, 15, 14);
    map.PlaceObjectOnView(0);
    map.PlaceObjectOnView(12);
    EXPECT_EQ(p.CameraX, c.cameraX);
    EXPECT_EQ(p.CameraY, c.cameraY);
    EXPECT_EQ(o.ScreenX, o.MapX - c.cameraX);
    // The picture is drawn 24 below ScreenY: the row lines up with the drawn map.
    const int32_t shift = c.py <= 360 || c.py >= 1440 - 360 ? 0 : 24;
    EXPECT_EQ(o.ScreenY, o.MapY - c.cameraY - shift);
  }
  EXPECT_EQ(map.PlaceObjectOnView(255), 0);
}

TEST_F(MapViewTest, LayersDrawTheirPlanesTripledWithAnimationOnTwoClocks) {
  FieldObject& p = player();
  p.CameraX = 48 * 5, p.CameraY = 48 * 3, p.DeltaX = 0, p.DeltaY = 0;
  SetTile(0, 5, 3, 0x0102);   // the first drawn cell: sheet row 1, column 2
  SetTile(5, 6, 3, 2047);     // animated, slow clock
  SetTile(5, 7, 3, 2048);     // animated, fast clock
  SetTile(2, 8, 4, 7);        // half transparent
  SetTile(12, 9, 4, 9);       // above the people
  SetTile(0, 4, 3, 99);       // left of the drawn cells
  ClearQueue();
  map.DrawMapLayers(0);
  std::vector<QueuedSprite> s = Sprites();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].slot, 160);
  EXPECT_EQ(s[0].x, -32);
  EXPECT_EQ(s[0].y, -48);
  EXPECT_EQ(s[0].w, 48);
  EXPECT_EQ(s[0].sx, 32);
  EXPECT_EQ(s[0].sy, 16);
  EXPECT_EQ(s[0].sw, 16);
  EXPECT_EQ(s[1].slot, 163);  // plane 2 is drawn before plane 5
  EXPECT_EQ(s[1].colour, 0x7FFFFFFFu);
  EXPECT_EQ(s[2].slot, 161);
  EXPECT_EQ(s[2].sx, 16 * (2047 % 256));  // both clocks at 0: offset 0
  EXPECT_EQ(s[3].sx, 0);

  // Clock A moves 1 a frame, clock B 4: after three frames B is at 12 (offset 1), A at 3 (offset 0).
  map.DrawMapLayers(0);
  map.DrawMapLayers(0);
  ClearQueue();
  map.DrawMapLayers(0);
  s = Sprites();
  EXPECT_EQ(s[2].sx, 16 * (2047 % 256));
  EXPECT_EQ(s[3].sx, 16);
  for (int i = 0; i < 9; ++i) map.DrawMapLayers(0);  // A reaches 12 after 12 frames
  ClearQueue();
  map.DrawMapLayers(0);
  EXPECT_EQ(Sprites()[2].sx, 16 * (2048 % 256));  // now 2047 shows 2047 + 1

  ClearQueue();
  map.DrawMapLayers(1);
  s = Sprites();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].slot, 167);
  EXPECT_EQ(s[0].x, -32 + 4 * 48);
  EXPECT_EQ(s[0].y, -48 + 48);
}

TEST_F(MapViewTest, TheScrollOffsetMovesEveryCell) {
  FieldObject& p = player();
  p.CameraX = 48 * 5, p.CameraY = 48 * 3;
  p.DeltaX = 1, p.DeltaY = -1, p.ScrollX = 1, p.ScrollY = 0, p.StepProgress = 12;
  SetTile(0, 5, 3, 1);
  ClearQueue();
  map.DrawMapLayers(0);
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Sprites()[0].x, -32 - 12);
  EXPECT_EQ(Sprites()[0].y, -48);
}

TEST_F(MapViewTest, CellsOutsideTheMapAndAMapWithoutCellsDrawNothing) {
  // A camera that runs past the map's right and bottom edges (a small map): only cells inside are drawn.
  for (int32_t x = 0; x < kWidth; ++x) SetTile(0, x, kHeight - 1, 1);
  FieldObject& p = player();
  p.CameraX = 48 * (kWidth - 10), p.CameraY = 48 * (kHeight - 5);
  ClearQueue();
  map.DrawMapLayers(0);
  EXPECT_EQ(Sprites().size(), 10u);  // columns W-10 .. W-1 of the last row
  // A camera left of the map: the columns before it are empty, not the row above's last cells.
  for (int32_t x = kWidth - 3; x < kWidth; ++x) SetTile(0, x, 1, 1);
  p.CameraX = -48 * 3, p.CameraY = 0;
  ClearQueue();
  map.DrawMapLayers(0);
  EXPECT_EQ(Sprites().size(), 0u);
  FreeMapCells(world().Map.MapGrid);
  ClearQueue();
  map.DrawMapLayers(0);
  map.DrawMapLayers(1);
  EXPECT_EQ(Sprites().size(), 0u);
}

TEST_F(MapViewTest, MapKindsSetEncountersBackgroundAndMusic) {
  struct Case {
    int32_t map, encounters, background, track;
  };
  const Case cases[] = {{900, 1, 1, 5}, {906, 1, 1, 5}, {901, 0, 0, 6}, {903, 0, 0, 6}, {905, 0, 0, 6},
                        {907, 0, 0, 6}, {910, 1, 2, 11}, {913, 1, 2, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    world().Map.Scene.EncountersEnabled = 7;
    world().Map.Scene.MapAmbienceRequest = 1;
    world().BattleWords.PlayerInputEnabled = 0;
    EXPECT_EQ(CDungeon(&game_).SelectMapAmbience(c.map), 1);
    EXPECT_EQ(world().Map.Scene.EncountersEnabled, c.encounters);
    EXPECT_EQ(world().FieldBattle.BattleBackgroundKind, c.background);
    EXPECT_EQ(sys().MusicTrack.load(), c.track);
    EXPECT_EQ(world().Map.Scene.MapAmbienceRequest, 0);
    EXPECT_EQ(world().Map.ScreenFade.FadeInSwitch, 1);
    EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 1);
  }
  // A map without a kind changes nothing and keeps asking.
  for (int32_t map : {908, 914, 0}) {
    SCOPED_TRACE(map);
    world().Map.ScreenFade.FadeInSwitch = 0;
    world().Map.Scene.MapAmbienceRequest = 1;
    CDungeon(&game_).SelectMapAmbience(map);
    EXPECT_EQ(world().Map.Scene.MapAmbienceRequest, 1);
    EXPECT_EQ(world().Map.Scene.EncountersEnabled, 1);
    EXPECT_EQ(sys().MusicTrack.load(), 11);
    EXPECT_EQ(world().Map.ScreenFade.FadeInSwitch, 0);
  }
}

TEST_F(MapViewTest, TheMusicRewindsOnlyWhenTheTrackChangesOrARestartIsAsked) {
  sys().SoundMode = 2;  // the rewind request is kept only with sound on
  auto rewound = [](int32_t track) { return OggSlots[track].RewindRequest.exchange(0) == 1; };
  for (int32_t t : {5, 6, 11}) OggSlots[t].RewindRequest.store(0);
  StartMusicTrack(sys(), 6, false);
  sys().BgmRestartRequest = 0;
  CDungeon dungeon(&game_);
  dungeon.SelectMapAmbience(902);  // town to town: the tune goes on
  EXPECT_FALSE(rewound(6));
  dungeon.SelectMapAmbience(900);  // to the fields: a new tune from its start
  EXPECT_TRUE(rewound(5));
  EXPECT_EQ(sys().MusicTrack.load(), 5);
  sys().BgmRestartRequest = 1;
  dungeon.SelectMapAmbience(906);
  EXPECT_TRUE(rewound(5));
  EXPECT_EQ(sys().BgmRestartRequest, 0);
  sys().SoundMode = 0;
}

}  // namespace
