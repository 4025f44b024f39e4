// The frame loop itself on the sample world: what an inactive window still
// does, which frame a frame skip drops, and a device lost while a frame is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>

#include "engine/CDx_Gr.h"
#include "engine/CReSur.h"
#include "engine/System.h"
#include "platform/gl_device.h"
#include "platform/input.h"
#include "tests/scenario/harness.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

constexpr int32_t kDirectionLeft = 4;

class FrameLoop : public ::testing::Test {
 protected:
  System& sys() { return game_.sys(); }
  MapSceneEntity& world() { return game_.world(); }
  int32_t PlayerX() { return world().FieldObjects[0].MapX; }
  uint32_t Played() { return sys().PlayFrameCounter[0]; }
  uint64_t Shown() { return GameInstance->gr->Device().frames_shown(); }
  void SetActive(bool active) { sys().WindowActive.store(active ? 1 : 0); }

  // The loop's clocks move only with its own sleeps, yields and reads.
  testing_support::DrivenClock clock_;
  scenario::Game game_;
};

TEST_F(FrameLoop, InactiveWindowRunsNoSceneShowsNothingAndStillCountsPlayTime) {
  ASSERT_TRUE(game_.started());
  // On the title: the load does not go on, and title frames never count.
  const int32_t step = TextureLoadStep;
  const uint64_t shown_on_title = Shown();
  SetActive(false);
  ASSERT_TRUE(game_.Frames(5));
  EXPECT_EQ(TextureLoadStep, step);
  EXPECT_EQ(Shown(), shown_on_title);
  EXPECT_EQ(Played(), 0u);
  SetActive(true);

  ASSERT_TRUE(game_.StartOn(901, 46, 57));
  const int32_t x = PlayerX();
  const uint32_t played = Played();
  const uint64_t shown = Shown();
  SetActive(false);
  clock_.sleeps = 0;
  ASSERT_TRUE(game_.Hold(plat::kKeyLeft, 10));
  EXPECT_EQ(PlayerX(), x);  // the field did not run
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Played(), played + 10);
  EXPECT_EQ(sys().DirectionBits & kDirectionLeft, kDirectionLeft);  // the input is still polled
  EXPECT_EQ(clock_.sleeps, 10);  // wait mode 3: one 1 ms sleep a frame
  // The timed modes sleep 1 ms at a time to 16 ms, whatever their pattern.
  sys().WaitMode = 0;
  sys().FramePattern = 2;
  clock_.sleeps = 0;
  ASSERT_TRUE(game_.Frames(3));
  EXPECT_EQ(clock_.sleeps, 48);
  EXPECT_EQ(Played(), played + 13);
  sys().WaitMode = 3;

  // Active again: the field runs and every frame is shown.
  SetActive(true);
  ASSERT_TRUE(game_.Hold(plat::kKeyLeft, 4));
  EXPECT_LT(PlayerX(), x);
  EXPECT_EQ(Shown(), shown + 4);
  EXPECT_EQ(Played(), played + 17);
}

TEST_F(FrameLoop, OverrunDropsTheNextActiveFrameOnlyAndItsSceneStillRuns) {
  ASSERT_TRUE(game_.StartOn(901, 46, 57));
  // The counter's wait: a frame lasts 10,000 counts; each reading moves the counter on.
  sys().WaitMode = 1;
  sys().FrameSkip = 1;
  clock_.counter_per_read = 100;
  const uint64_t shown = Shown();
  ASSERT_TRUE(game_.Frames(2));
  EXPECT_EQ(Shown(), shown + 2);  // within their length: shown

  clock_.counter_per_read = 20000;  // this frame overruns; it is still shown itself
  ASSERT_TRUE(game_.Frames(1));
  clock_.counter_per_read = 100;
  EXPECT_EQ(Shown(), shown + 3);

  // Inactive frames leave the skip for the next active one.
  SetActive(false);
  ASSERT_TRUE(game_.Frames(2));
  SetActive(true);
  EXPECT_EQ(Shown(), shown + 3);

  plat::SetScriptedKey(plat::kKeyLeft, true);
  const int32_t x = PlayerX();
  ASSERT_TRUE(game_.Frames(1));
  EXPECT_LT(PlayerX(), x);          // the field ran
  EXPECT_EQ(Shown(), shown + 3);    // but the frame was dropped
  ASSERT_TRUE(game_.Frames(2));
  plat::SetScriptedKey(plat::kKeyLeft, false);
  EXPECT_EQ(Shown(), shown + 5);    // and only that one
}

TEST_F(FrameLoop, DeviceLostWhileAFrameIsShownIsRecreatedWithinThatFrame) {
  ASSERT_TRUE(game_.StartOn(901, 46, 57));
  CDx_Gr& gr = *GameInstance->gr;
  std::bitset<kFirstSmallSlot> before;
  for (int32_t slot = 0; slot < kFirstSmallSlot; ++slot) before[slot] = gr.HasTexture(slot);
  ASSERT_GT(before.count(), 100u);
  const uint32_t played = Played();
  const uint64_t shown = Shown();

  // The next look at the device finds it lost: when this frame is shown.
  plat::SimulateDeviceLossForTest();
  ASSERT_TRUE(game_.Frames(1));
  ASSERT_EQ(game_.boxes().size(), 1u);
  EXPECT_EQ(game_.boxes()[0].text, u"失敗しました。");
  EXPECT_EQ(game_.boxes()[0].caption, u"Message");
  EXPECT_EQ(Shown(), shown + 1);
  EXPECT_EQ(sys().DeviceRecreateRequest, 0);
  EXPECT_EQ(world().Map.Scene.TextureLoadPending, 0);
  EXPECT_EQ(TextureLoadStep, 96);
  EXPECT_EQ(world().DataTables.MessageState.MessageRerenderRequest, 1);
  EXPECT_EQ(Played(), played + 1);  // the rest of the frame ran
  EXPECT_EQ(gr.CheckDevice(), DeviceStatus::Ok);
  std::bitset<kFirstSmallSlot> after;
  for (int32_t slot = 0; slot < kFirstSmallSlot; ++slot) after[slot] = gr.HasTexture(slot);
  EXPECT_EQ(after, before);  // every picture came back

  // The game goes on, drawn on the new device, with no further box.
  const int32_t x = PlayerX();
  gr.Device().CaptureFrames(true);
  ASSERT_TRUE(game_.Hold(plat::kKeyLeft, 3));
  gr.Device().CaptureFrames(false);
  EXPECT_LT(PlayerX(), x);
  EXPECT_EQ(Shown(), shown + 4);
  EXPECT_EQ(game_.boxes().size(), 1u);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(gr.Device().LastFrame(rgb, w, h));
  const size_t lit = static_cast<size_t>(std::count_if(rgb.begin(), rgb.end(), [](uint8_t b) { return b > 16; }));
  EXPECT_GT(lit, rgb.size() / 2);  // a picture, not a blank screen
}

}  // namespace
