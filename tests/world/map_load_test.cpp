// Map loading on tiny maps: planes, object pages and start cells, formations,
// refused sizes, short files and cells read outside the map.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/System.h"
#include "tests/support/test_support.h"
#include "tests/world/data_fixture.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/world_life_cycle.h"

namespace {

using testing_support::BoxRecorder;
using testing_support::TempDir;

class MapLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_fixture::WriteDataFolder(dir);
    data_fixture::WriteMap(dir, 905);
    game.sys->SoundMode = 0;
    game.sys->DataFolderPath = dir.folder() + u"data\\";
    GameInstance = &game;
    // Every texture load ends with the leader picture, named by the picture list.
    ASSERT_TRUE(CLoadFile(&game).ReadGraphicsList());
  }
  void TearDown() override {
    GameInstance = nullptr;
    CLoadFile(&game).FreeMapCells();
    game.ReleaseAll();
  }
  MapSceneEntity& w() { return *game.world; }
  const MapGridBlock& grid() { return w().GetMapBlock()->MapGrid; }
  TempDir dir;
  Game game;
};

TEST_F(MapLoadTest, LoadsPlanesPagesStartCellsAndFormations) {
  BoxRecorder boxes;
  ASSERT_TRUE(LoadScenario(905));
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_NE(grid().Cells, nullptr);
  EXPECT_EQ(grid().Width, 6);
  EXPECT_EQ(grid().Height, 4);
  EXPECT_EQ(MapCell(grid(), 0, 0, 0), 100);
  EXPECT_EQ(MapCell(grid(), 0, 5, 3), 123);  // cell (x, y) is y * W + x of its plane
  EXPECT_EQ(MapCollision(grid(), 0, 0), 1);
  EXPECT_EQ(MapCollision(grid(), 1, 0), 0);

  const FieldObject* o = w().FieldObjects;
  EXPECT_EQ(o[1].NotPlaced, 0);
  EXPECT_EQ(o[1].MapX, 4 * 48);  // the first start cell in row order
  EXPECT_EQ(o[1].MapY, 1 * 48);
  EXPECT_EQ(o[2].MapX, 5 * 48);
  EXPECT_EQ(o[2].MapY, 3 * 48);
  EXPECT_EQ(o[3].NotPlaced, 1);
  EXPECT_EQ(o[3].MapX, 0);
  EXPECT_EQ(o[0].NotPlaced, 0);  // the player is never searched
  // Pages hold their records; every page sets the facing, so page 7's remains.
  EXPECT_EQ(o[9].Pages[0].SpriteId, 9);
  EXPECT_EQ(o[9].Pages[3].DefaultDirection, 30);
  EXPECT_EQ(o[9].Pages[6].Interaction, 7);
  EXPECT_EQ(o[9].Direction, 70);
  EXPECT_EQ(o[0].Direction, 10);  // not the player's

  EXPECT_EQ(w().FormationTable.MonsterKinds[0][0], 1);
  EXPECT_EQ(w().FormationTable.MonsterKinds[0][1], 0);  // -3: an empty slot
  EXPECT_EQ(w().FormationTable.MonsterKinds[0][2], 0);  // 353: outside the table
  EXPECT_EQ(w().FormationTable.MonsterKinds[0][3], 352);
  EXPECT_EQ(w().FormationTable.MonsterKinds[199][0], 1 + 199 % 85);
  const FormationDisplayTables& d = w().FormationDisplay;
  EXPECT_EQ(d.FormationGraphics[0][0], 301);
  EXPECT_EQ(d.FormationGraphics[0][1], 286);  // the code is added as read
  EXPECT_EQ(d.FormationSizeClass[0][0], 3);
  EXPECT_EQ(d.FormationFrameA[0][0], -2);  // sign-extended
  EXPECT_EQ(d.FormationFrameB[0][0], 7);
  EXPECT_EQ(d.TroopAttribute[5], 1);
  EXPECT_EQ(SlotName(w().ScenarioFileList[9]), u"scn\\fm905.dat");
  EXPECT_EQ(game.sys->BgmRestartRequest, 0);
}

TEST_F(MapLoadTest, RefusesMapSizesOutOfRange) {
  data_fixture::MapPlanes map;
  map.width = 2;
  map.height = 2;
  for (const auto& [w_, h_] : {std::pair{0, 4}, {6, -1}, {4097, 1}, {1, 5000}}) {
    dir.Write("data/scn/map905.dat", data_fixture::MapFileBytes(map, w_, h_));
    BoxRecorder boxes;
    EXPECT_FALSE(LoadScenario(905)) << w_ << " x " << h_;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(u"map905.dat"), std::u16string::npos);
    EXPECT_EQ(grid().Cells, nullptr);
  }
  dir.Write("data/scn/map905.dat", {1, 2, 3});  // shorter than its header
  BoxRecorder boxes;
  EXPECT_FALSE(LoadScenario(905));
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(MapLoadTest, ShortMapFileReadsZeros) {
  data_fixture::MapPlanes map;
  map.width = 6;
  map.height = 4;
  map.planes.assign(1, std::vector<uint16_t>(24, 7));
  std::vector<uint8_t> bytes = data_fixture::MapFileBytes(map, 6, 4);
  bytes.resize(20 + 24 * 2);  // only plane 0
  dir.Write("data/scn/map905.dat", bytes);
  ASSERT_TRUE(LoadScenario(905));
  EXPECT_EQ(MapCell(grid(), 0, 5, 3), 7);
  EXPECT_EQ(MapCell(grid(), 17, 5, 3), 0);
  EXPECT_EQ(w().FieldObjects[1].NotPlaced, 1);
}

// A map file cut inside its header or a cell reads the bytes it has, the
// missing ones as 0; the size checks then judge what was read.
TEST_F(MapLoadTest, AFileCutInsideAFieldKeepsTheBytesItHas) {
  data_fixture::MapPlanes map;
  map.width = 6;
  map.height = 4;
  map.planes.assign(1, std::vector<uint16_t>(24, 0x1234));
  // Height 0x0104 (260): its low byte alone is 4.
  const std::vector<uint8_t> whole = data_fixture::MapFileBytes(map, 6, 0x0104);
  struct Case {
    size_t length;
    bool loads;
    int32_t width, height;
    uint16_t first_cell;
  } const cases[] = {
      {9, false, 0, 0, 0},       {12, false, 0, 0, 0}, {13, true, 6, 4, 0},       {14, true, 6, 260, 0},
      {15, true, 6, 260, 0},     {16, true, 6, 260, 0}, {20, true, 6, 260, 0},    {21, true, 6, 260, 0x34},
      {22, true, 6, 260, 0x1234},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    CLoadFile(&game).FreeMapCells();
    dir.Write("data/scn/map905.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + k.length));
    BoxRecorder boxes;
    ASSERT_EQ(CLoadFile(&game).ReadMapFile(CLoadFile(&game).DataPath(u"scn\\map905.dat")), k.loads);
    EXPECT_EQ(boxes.boxes.size(), k.loads ? 0u : 1u);
    if (!k.loads) continue;
    EXPECT_EQ(grid().Width, k.width);
    EXPECT_EQ(grid().Height, k.height);
    EXPECT_EQ(MapCell(grid(), 0, 0, 0), k.first_cell);
    EXPECT_EQ(MapCell(grid(), 0, 1, 0), 0);
  }

  // A formation file cut inside a picture code keeps its low byte.
  std::vector<uint8_t> fm(3 * 256 + 16, 0);
  fm[3 * 256 + 0] = 2;  // formation 3, slot 0: kind 2 ...
  fm.push_back(0x05);   // ... picture code 0x??05, cut after its low byte
  dir.Write("data/scn/fm905.dat", fm);
  ASSERT_TRUE(CLoadFile(&game).ReadFormationFile(CLoadFile(&game).DataPath(u"scn\\fm905.dat")));
  EXPECT_EQ(w().FormationTable.MonsterKinds[3][0], 2);
  EXPECT_EQ(w().FormationDisplay.FormationGraphics[3][0], 5 + 296);
  EXPECT_EQ(w().FormationDisplay.FormationGraphics[3][1], 296);  // past the end: 0
  EXPECT_EQ(w().FormationDisplay.FormationSizeClass[3][0], 0);
}

TEST_F(MapLoadTest, CellsOutsideTheMapAreZeroOrWall) {
  ASSERT_TRUE(LoadScenario(905));
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {6, 0}, {0, 4}, {INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(MapCell(grid(), 0, x, y), 0);
    EXPECT_EQ(MapCollision(grid(), x, y), 1);
  }
  EXPECT_EQ(MapCell(grid(), 19, 0, 0), 0);
  EXPECT_EQ(MapCell(grid(), -1, 0, 0), 0);
  CLoadFile(&game).FreeMapCells();
  EXPECT_EQ(MapCell(grid(), 0, 1, 1), 0);  // no cells at all: nothing to draw, all walls
  EXPECT_EQ(MapCollision(grid(), 1, 1), 1);
}

TEST_F(MapLoadTest, MissingFilesFailAtTheirStep) {
  std::filesystem::remove(dir.path() / "data/scn/obj905_4.dat");
  BoxRecorder boxes;
  EXPECT_FALSE(LoadScenario(905));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"obj905_4.dat ファイルが見つかりません"), std::u16string::npos);
  EXPECT_EQ(w().FieldObjects[9].Pages[3].DefaultDirection, 30);  // the pages before stay loaded
  EXPECT_EQ(w().FieldObjects[9].Pages[4].SpriteId, 0);

  std::filesystem::remove(dir.path() / "data/scn/map905.dat");
  EXPECT_FALSE(LoadScenario(905));
  EXPECT_EQ(grid().Cells, nullptr);
  EXPECT_FALSE(LoadScenario(906));  // no lists at all
}

}  // namespace
