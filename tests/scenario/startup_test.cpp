// The program's own start-up and quit path on the built program folder.
#include <gtest/gtest.h>

#include "engine/System.h"
#include "tests/scenario/harness.h"
#include "world/MapSceneEntity.h"

namespace {

TEST(Scenario, StartsRunsAndQuits) {
  scenario::Game game;
  ASSERT_TRUE(game.started());
  EXPECT_TRUE(game.boxes().empty());
  ASSERT_TRUE(game.Frames(30));
  EXPECT_EQ(game.world().GetMapBlock()->Scene.SceneId, 1);
  EXPECT_EQ(game.sys().PlayFrameCounter[0], 0u);  // the title does not count
  EXPECT_EQ(game.Quit(), 0);
  EXPECT_TRUE(std::filesystem::exists(game.folder() / "Game.ini"));
}

}  // namespace
