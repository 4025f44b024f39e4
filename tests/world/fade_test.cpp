// The screen fade and the music fade-in steps.
#include <gtest/gtest.h>

#include "engine/CLoadSnd.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "tests/support/sound_support.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

// The music fade keeps a latch outside Game, so a new Game does not clear it. One test ends in the
// middle of a fade; without the reset in SetUp, that state would reach the next test.
class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetBgmFadeLatch(); }
  void TearDown() override { game.ReleaseAll(); }
  ScreenFadeState& fade() { return game.world->GetMapBlock()->ScreenFade; }
  Game game;
};

// Each step adds 5, so 255 / 5 = 51 steps reach black. One more step must neither pass 255 nor
// clear the switch: the screen stays black until a fade-in is requested.
TEST_F(FadeTest, FadeOutTakesFiftyOneStepsAndStaysBlack) {
  fade().FadeLevel = 0;
  fade().FadeOutSwitch = 1;
  for (int i = 1; i <= 51; ++i) {
    game.UpdateScreenFade();
    ASSERT_EQ(fade().FadeLevel, 5 * i);
  }
  game.UpdateScreenFade();
  EXPECT_EQ(fade().FadeLevel, 255);
  EXPECT_EQ(fade().FadeOutSwitch, 1);
}

// The level is 0 after 51 steps, but the switch is still on. Only the following call sees the zero
// and clears both switches, so code waiting on the switch waits 52 calls.
TEST_F(FadeTest, FadeInTakesFiftyOneStepsThenClearsBothSwitches) {
  fade().FadeLevel = 255;
  fade().FadeInSwitch = 1;
  for (int i = 1; i <= 51; ++i) {
    game.UpdateScreenFade();
    ASSERT_EQ(fade().FadeLevel, 255 - 5 * i);
    ASSERT_EQ(fade().FadeInSwitch, 1);
  }
  game.UpdateScreenFade();
  EXPECT_EQ(fade().FadeInSwitch, 0);
  EXPECT_EQ(fade().FadeOutSwitch, 0);
}

// With both on, the level does not move. Since 100 is not 0, the step that clears the switches is
// never reached and the state would last for good.
TEST_F(FadeTest, BothSwitchesHoldTheLevelUntilZero) {
  fade().FadeLevel = 100;
  fade().FadeOutSwitch = fade().FadeInSwitch = 1;
  for (int i = 0; i < 10; ++i) game.UpdateScreenFade();
  EXPECT_EQ(fade().FadeLevel, 100);
  EXPECT_EQ(fade().FadeOutSwitch, 1);
  EXPECT_EQ(fade().FadeInSwitch, 1);
}

// 253 + 5 = 258 is held at 255 and 3 - 5 = -2 at 0. The fade-out switch is turned off in between,
// because both together would hold the level.
TEST_F(FadeTest, LevelsOffTheStepsSaturate) {
  fade().FadeLevel = 253;
  fade().FadeOutSwitch = 1;
  game.UpdateScreenFade();
  EXPECT_EQ(fade().FadeLevel, 255);
  fade().FadeOutSwitch = 0;
  fade().FadeLevel = 3;
  fade().FadeInSwitch = 1;
  game.UpdateScreenFade();
  EXPECT_EQ(fade().FadeLevel, 0);
}

// The counter rises by 1 per call up to 100 with the request still set. The call after that ends
// the fade and returns the counter to 0, so the next request does not start at the old value.
TEST_F(FadeTest, MusicFadeInCountsToTheSetVolume) {
  System& s = *game.sys;
  s.BgmVolume = 5000;
  s.BgmFadeInRequest = 1;
  for (int i = 1; i <= 100; ++i) {
    game.UpdateBgmFade();
    ASSERT_EQ(s.BgmFadeCounter, i);
    ASSERT_EQ(s.BgmFadeInRequest, 1);
  }
  game.UpdateBgmFade();  // the 101st step sets the full volume and ends
  EXPECT_EQ(s.BgmFadeInRequest, 0);
  EXPECT_EQ(s.BgmFadeCounter, 0);
  // A new request starts again from 0.
  s.BgmFadeInRequest = 1;
  game.UpdateBgmFade();
  EXPECT_EQ(s.BgmFadeCounter, 1);
}

TEST_F(FadeTest, MusicFadeSetsRisingVolumesOnTheMusicVoice) {
  // Created before Init, so the voices and their volume changes are recorded by it. It is local to
  // the test, which is why Shutdown is called before the body ends and not left to TearDown.
  sound_test::FakeAudio audio;
  System& s = *game.sys;
  s.SoundMode = 2;
  s.BgmVolume = 5000;
  game.xa2->SetSystem(&s);
  ASSERT_EQ(game.xa2->Init(), AudioStart::Ok);
  ASSERT_TRUE(CLoadSnd(game.xa2, &s).CreateStreamVoice());
  const plat::VoiceId voice = 1;
  // The voice may have volumes recorded from its creation, so the fade is measured from this
  // offset.
  const size_t before = audio.Get(voice).volumes.size();
  s.BgmFadeInRequest = 1;
  for (int i = 0; i < 101; ++i) game.UpdateBgmFade();
  const std::vector<float> v = audio.Get(voice).volumes;
  // One volume is set for each count from 0 to 100, hence 101. A volume of 5000 is 0.5 at full
  // level, and count n gives 0.5 * n / 100: silence first, 0.005 next, 0.495 at 99.
  ASSERT_EQ(v.size() - before, 101u);
  EXPECT_FLOAT_EQ(v[before + 0], 0.0f);
  EXPECT_FLOAT_EQ(v[before + 1], 0.005f);
  EXPECT_FLOAT_EQ(v[before + 99], 0.495f);
  EXPECT_FLOAT_EQ(v[before + 100], 0.5f);
  game.xa2->Shutdown();
}

// With a target of 0, the first call already ends the fade, instead of counting through 101 silent
// steps.
TEST_F(FadeTest, MusicFadeAtVolumeZeroEndsAtOnce) {
  System& s = *game.sys;
  s.BgmVolume = 0;
  s.BgmFadeInRequest = 1;
  game.UpdateBgmFade();
  EXPECT_EQ(s.BgmFadeInRequest, 0);
  game.UpdateBgmFade();  // nothing requested: nothing moves
  EXPECT_EQ(s.BgmFadeCounter, 0);
}

}  // namespace
