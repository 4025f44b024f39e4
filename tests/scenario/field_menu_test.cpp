// The field menu and the shop played on the sample world through the shell:
// the menu opened on the field, a save, the return to the title, and a
// purchase at the item shop from the greeting to the farewell.
#include <gtest/gtest.h>

#include <functional>

#include "engine/CReSur.h"
#include "engine/System.h"
#include "field/field_menu.h"
#include "field/field_scene.h"
#include "field/save_slot_list.h"
#include "field/shop.h"
#include "field/talk_window.h"
#include "platform/input.h"
#include "tests/scenario/harness.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/world_life_cycle.h"

namespace {

constexpr int32_t kItemShop = 907;
constexpr int32_t kShopkeeper = 32;
constexpr int32_t kFarewell = 4;

class FieldMenuScenario : public ::testing::Test {
 protected:
  // A new game on map `map` with the player on cell (x, y), faded in and at rest.
  void StartOn(int32_t map, int32_t x, int32_t y) {
    ASSERT_TRUE(game_.StartOn(map, x, y));
  }

  MapSceneEntity& world() { return game_.world(); }
  SceneWords& scene() { return world().Map.Scene; }
  MenuState& menu() { return world().MenuState; }
  FieldObject& player() { return world().FieldObjects[0]; }
  const MessageState& msg() { return world().DataTables.MessageState; }
  bool AtRest() { return game_.PlayerAtRest(); }

  // A press of one frame, then frames until the condition holds.
  void TapUntil(int key, const std::function<bool()>& done, int limit = 60) {
    ASSERT_TRUE(game_.Tap(key));
    ASSERT_TRUE(game_.RunUntil(done, limit));
  }
  void TapTimes(int key, int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(game_.Tap(key, 2));
  }
  // Confirms each page of the talk until `done`.
  bool PlayTalk(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (msg().PageFinished == 1 && menu().TalkWindowState == 4) {
        if (!game_.Tap(plat::kKeyZ)) return false;
      } else if (!game_.Frames(1)) {
        return false;
      }
    }
    return done();
  }

  scenario::Game game_;
};

TEST_F(FieldMenuScenario, TheMenuOpensOnTheFieldSavesAndGivesTheFieldBack) {
  StartOn(901, 46, 57);
  if (HasFatalFailure()) return;
  TapUntil(plat::kKeyA, [&] { return menu().MainWindowState == kWindowActive; });
  EXPECT_EQ(menu().TalkWindowState, kWindowBlocked);

  // The status page, then the save page: slot 1 is the first cell.
  TapTimes(plat::kKeyDown, kCommandStatus);
  TapUntil(plat::kKeyZ, [&] { return menu().PageWindowState == kWindowActive; });
  ASSERT_TRUE(game_.SaveFrame(game_.folder() / "status.png"));
  TapUntil(plat::kKeyX, [&] { return menu().PageWindowState == 0; });
  TapTimes(plat::kKeyDown, kCommandSave - kCommandStatus);
  TapUntil(plat::kKeyZ, [&] { return menu().PageWindowState == kWindowActive; });
  ASSERT_TRUE(game_.Tap(plat::kKeyZ, 2));
  ASSERT_TRUE(CLoadFile::FileExists(SaveSlotPath(game_.sys(), 0)));
  ASSERT_TRUE(CLoadFile(GameInstance).ReadSaveSlot(SaveSlotPath(game_.sys(), 0), 1));
  EXPECT_EQ(world().SaveSlotImages[1].MapNumber, 901);
  EXPECT_EQ(world().SaveSlotImages[1].CellX, 46);
  EXPECT_EQ(world().SaveSlotImages[1].Gold, 1000);

  TapUntil(plat::kKeyX, [&] { return menu().PageWindowState == 0; });
  TapUntil(plat::kKeyX, [&] { return menu().MainWindowState == 0; });
  EXPECT_EQ(menu().TalkWindowState, 0);
  ASSERT_TRUE(game_.Hold(plat::kKeyLeft, 16));
  ASSERT_TRUE(game_.RunUntil([&] { return AtRest(); }, 60));
  EXPECT_EQ(player().MapX / 48, 45);  // the player walks again
  EXPECT_TRUE(game_.boxes().empty());
}

TEST_F(FieldMenuScenario, ReturningToTheTitleFadesOutAndResetsTheWorld) {
  StartOn(901, 46, 57);
  if (HasFatalFailure()) return;
  TapUntil(plat::kKeyA, [&] { return menu().MainWindowState == kWindowActive; });
  TapTimes(plat::kKeyUp, 2);  // from items up to the return to the title
  ASSERT_EQ(menu().CommandCursor, kCommandReturnToTitle);
  TapUntil(plat::kKeyZ, [&] { return menu().PickWindowState == kWindowActive; });
  EXPECT_EQ(menu().PartyCursor, 0);
  TapTimes(plat::kKeyDown, 1);
  ASSERT_TRUE(game_.Tap(plat::kKeyZ));
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 1);
  ASSERT_TRUE(game_.Tap(plat::kKeyX, 2));  // ignored while the screen fades out
  EXPECT_EQ(menu().MainWindowState, kWindowActive);
  ASSERT_TRUE(game_.RunUntil([&] { return scene().SceneId == 1; }, 60));
  EXPECT_GE(world().Map.ScreenFade.FadeLevel, 245);  // black; the field frame's last fade step began the fade-in
  EXPECT_EQ(world().Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_EQ(scene().MapNumber, 0);
  EXPECT_EQ(game_.sys().MusicTrack.load(), 0);
  EXPECT_EQ(world().Map.MapGrid.Cells, nullptr);
}

TEST_F(FieldMenuScenario, BuyingAtTheItemShopFromGreetingToFarewell) {
  StartOn(kItemShop, 12, 14);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(game_.Hold(plat::kKeyUp, 2));
  ASSERT_EQ(msg().FacedObject, kShopkeeper);
  ASSERT_TRUE(game_.Tap(plat::kKeyZ));
  ASSERT_TRUE(PlayTalk([&] { return menu().ShopWindowState == kWindowActive; }));
  ASSERT_EQ(scene().ShopOpen, 1);
  ASSERT_GT(scene().ShopGoodsCount, 0);
  const int32_t good = scene().ShopGoods[0];
  const int32_t price = world().DataTables.ItemRecords[good].Price;
  ASSERT_GT(price, 0);
  ASSERT_LE(price, 1000);

  TapUntil(plat::kKeyZ, [&] { return menu().ShopQuantityWindowState == kWindowActive; });
  TapUntil(plat::kKeyZ, [&] { return menu().ShopListWindowState == kWindowActive; });
  ASSERT_TRUE(game_.SaveFrame(game_.folder() / "goods.png"));
  TapUntil(plat::kKeyZ, [&] { return menu().ShopConfirmWindowState == kWindowActive; });
  ASSERT_TRUE(game_.Tap(plat::kKeyRight, 2));
  ASSERT_EQ(menu().ColumnCursor, 1);
  TapUntil(plat::kKeyZ, [&] { return menu().ShopConfirmWindowState == 0; });
  EXPECT_EQ(scene().Gold, 1000 - price);
  ASSERT_EQ(world().DataTables.Inventory.EntryCount, 1);
  EXPECT_EQ(world().DataTables.Inventory.Entries[0].ItemId, good);
  EXPECT_EQ(world().DataTables.Inventory.Quantity[0], 1);

  // Cancel backs out of the list, the quantity window and the shop; the farewell follows.
  TapUntil(plat::kKeyX, [&] { return menu().ShopListWindowState == 0; });
  TapUntil(plat::kKeyX, [&] { return menu().ShopQuantityWindowState == 0; });
  ASSERT_TRUE(game_.Tap(plat::kKeyX));
  ASSERT_TRUE(PlayTalk([&] { return msg().TalkEntry == kFarewell && menu().TalkWindowState == 0; }));
  EXPECT_EQ(scene().ShopOpen, 0);
  EXPECT_EQ(menu().ShopWindowState, 0);
  EXPECT_TRUE(game_.boxes().empty());
}

}  // namespace
