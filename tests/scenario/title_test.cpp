// The title screen played through the shell on the sample world: the loading
// picture, a new game, and continuing a saved game from the save-slot grid.
#include <gtest/gtest.h>

#include "engine/System.h"
#include "field/save_slot_list.h"
#include "platform/input.h"
#include "tests/scenario/harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

class TitleScenario : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.started()); }

  bool MenuReady() { return game_.RunUntil([&] { return w_.MenuState.PickWindowState == 4; }, 400); }
  bool InField() { return game_.RunUntil([&] { return w_.Map.Scene.SceneId == 4; }, 200); }
  // A saved game in a slot's file, written from the live world.
  void SaveGame(int32_t slot, int32_t map, int32_t gold) {
    w_.Map.Scene.PartyList.MemberIds[0] = 40;
    w_.Map.Scene.MapNumber = map;
    w_.Map.Scene.Gold = gold;
    ASSERT_TRUE(CLoadFile(GameInstance).WriteSaveSlot(SaveSlotPath(game_.sys(), slot), slot));
  }
  // Down to the load item, and the grid opens.
  void OpenGrid() {
    ASSERT_TRUE(game_.Tap(plat::kKeyDown));
    EXPECT_EQ(w_.MenuState.PartyCursor, 1);
    ASSERT_TRUE(game_.Tap(plat::kKeyZ, 12));
    EXPECT_EQ(w_.MenuState.PageWindowState, 4);
    EXPECT_EQ(w_.MenuState.PageOpenLevel, 8);
  }

  scenario::Game game_;
  MapSceneEntity& w_ = game_.world();
};

TEST_F(TitleScenario, NewGameStartsOnTheFirstTownFadingIn) {
  // The menu neither opens nor answers while the textures load.
  ASSERT_TRUE(game_.Hold(plat::kKeyZ, 20));
  EXPECT_EQ(w_.Map.Scene.TextureLoadPending, 1);
  EXPECT_EQ(w_.MenuState.PickOpenLevel, 0);
  // Confirm held while the window opens chooses nothing.
  ASSERT_TRUE(game_.RunUntil([&] { return w_.Map.Scene.TextureLoadPending == 0; }, 200));
  ASSERT_TRUE(game_.Hold(plat::kKeyZ, 12));
  EXPECT_EQ(w_.MenuState.PickWindowState, 2);
  ASSERT_TRUE(MenuReady());
  EXPECT_EQ(w_.MenuState.PartyCursor, 0);

  ASSERT_TRUE(game_.Tap(plat::kKeyZ));
  EXPECT_EQ(w_.MenuState.PickWindowState, 8);
  ASSERT_TRUE(InField());
  EXPECT_TRUE(game_.boxes().empty());
  EXPECT_EQ(w_.Map.Scene.MapNumber, 901);
  EXPECT_EQ(w_.Map.Scene.PreviousMapNumber, 901);
  EXPECT_EQ(w_.FieldObjects[0].MapX, 2208);
  EXPECT_EQ(w_.FieldObjects[0].MapY, 2736);
  EXPECT_EQ(w_.Map.Scene.Gold, 1000);
  EXPECT_NE(w_.Map.MapGrid.Cells, nullptr);
  // Black and fading in (the title's own fade step already ran once).
  EXPECT_GE(w_.Map.ScreenFade.FadeLevel, 245);
  EXPECT_EQ(w_.Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_EQ(game_.sys().PlayFrameCounter[0], 0u);
  EXPECT_GE(w_.CharacterRecords[40].Level, 1);  // the characters of the character file
  EXPECT_EQ(w_.MenuState.PickWindowState, 0);
}

TEST_F(TitleScenario, ContinueLoadsTheChosenSlotAndAnEmptySlotKeepsTheGridOpen) {
  ASSERT_TRUE(MenuReady());
  // Slot 5 is row 2, column 1: map 902 at cell (27, 32), 4321 gold.
  w_.FieldObjects[0].MapX = 27 * 48;
  w_.FieldObjects[0].MapY = 32 * 48;
  ASSERT_TRUE(GameInstance->InitCharacters());
  SaveGame(5, 902, 4321);
  w_.Map.Scene.Gold = 0;
  w_.Map.Scene.MapNumber = 0;
  w_.CharacterRecords[40].MaxHp = 0;
  OpenGrid();

  // Slot 0 has no file: the grid stays open and nothing changes.
  ASSERT_TRUE(game_.Hold(plat::kKeyZ, 3));
  ASSERT_TRUE(game_.Frames(2));
  EXPECT_EQ(w_.FieldBattle.SaveSlotChosenExists, 0);
  EXPECT_EQ(w_.MenuState.PageWindowState, 4);
  EXPECT_EQ(w_.Map.Scene.Gold, 0);

  ASSERT_TRUE(game_.Tap(plat::kKeyDown));
  ASSERT_TRUE(game_.Tap(plat::kKeyDown));
  ASSERT_TRUE(game_.Tap(plat::kKeyRight));
  EXPECT_EQ(w_.MenuState.PageRow, 2);
  EXPECT_EQ(w_.MenuState.ColumnCursor, 1);
  // A one-frame tap applies the save at once, before any fade.
  ASSERT_TRUE(game_.Tap(plat::kKeyZ, 0));
  EXPECT_EQ(w_.FieldBattle.SaveSlotChosenExists, 1);
  EXPECT_EQ(w_.Map.Scene.Gold, 4321);
  EXPECT_EQ(w_.Map.ScreenFade.FadeOutSwitch, 0);
  // The next press on it closes the windows and fades out.
  ASSERT_TRUE(game_.Hold(plat::kKeyZ, 2));
  EXPECT_EQ(w_.MenuState.PickWindowState, 8);
  ASSERT_TRUE(InField());
  EXPECT_TRUE(game_.boxes().empty());
  EXPECT_EQ(w_.Map.Scene.MapNumber, 902);
  EXPECT_EQ(w_.Map.Scene.PreviousMapNumber, 902);
  EXPECT_EQ(w_.FieldObjects[0].MapX, 27 * 48);
  EXPECT_EQ(w_.Map.Scene.Gold, 4321);
  EXPECT_GE(w_.Map.ScreenFade.FadeLevel, 245);
  EXPECT_EQ(w_.Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_GT(w_.CharacterRecords[40].MaxHp, 0);  // statistics derived after the load
}

TEST_F(TitleScenario, ATapOnOneSlotDoesNotLaterContinueAnother) {
  ASSERT_TRUE(MenuReady());
  SaveGame(0, 902, 111);
  SaveGame(1, 904, 222);
  OpenGrid();
  ASSERT_TRUE(game_.Tap(plat::kKeyZ, 2));  // slot 0 applied, the grid stays open
  EXPECT_EQ(w_.Map.Scene.Gold, 111);
  ASSERT_TRUE(game_.Tap(plat::kKeyRight));
  EXPECT_EQ(w_.FieldBattle.SaveSlotChosenExists, 0);
  ASSERT_TRUE(game_.Hold(plat::kKeyZ, 3));  // slot 1, held: chosen and continued
  ASSERT_TRUE(InField());
  EXPECT_EQ(w_.Map.Scene.MapNumber, 904);
  EXPECT_EQ(w_.Map.Scene.Gold, 222);
}

TEST_F(TitleScenario, CancelClosesTheGridAndAFailedLoadGoesBackToTheMenu) {
  ASSERT_TRUE(MenuReady());
  SaveGame(0, 999, 5);  // a map the data folder lacks
  OpenGrid();
  ASSERT_TRUE(game_.Tap(plat::kKeyX, 10));
  EXPECT_EQ(w_.MenuState.PageWindowState, 0);
  EXPECT_EQ(w_.MenuState.PageOpenLevel, 0);
  ASSERT_TRUE(game_.Tap(plat::kKeyZ, 12));
  ASSERT_TRUE(game_.Hold(plat::kKeyZ, 3));
  ASSERT_TRUE(game_.RunUntil([&] { return !game_.boxes().empty(); }, 200));
  // One box for the missing map, no retry at full black: the menu comes back.
  ASSERT_TRUE(game_.RunUntil([&] { return w_.Map.ScreenFade.FadeLevel == 0; }, 200));
  ASSERT_TRUE(MenuReady());
  EXPECT_EQ(game_.boxes().size(), 1u);
  EXPECT_EQ(w_.Map.Scene.SceneId, 1);
}

TEST_F(TitleScenario, NewGameWithoutItsCharacterFileGoesBackToTheMenu) {
  ASSERT_TRUE(MenuReady());
  std::filesystem::remove(game_.folder() / "data" / "sys" / "stat0002.dat");
  ASSERT_TRUE(game_.Tap(plat::kKeyZ));
  ASSERT_TRUE(game_.RunUntil([&] { return !game_.boxes().empty(); }, 200));
  ASSERT_TRUE(game_.RunUntil([&] { return w_.Map.ScreenFade.FadeLevel == 0; }, 200));
  ASSERT_TRUE(MenuReady());
  EXPECT_EQ(game_.boxes().size(), 1u);
  EXPECT_EQ(w_.Map.Scene.SceneId, 1);
}

}  // namespace
