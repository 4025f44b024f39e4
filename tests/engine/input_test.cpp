// The input poll: keyboard mode, keyboard-and-pad mode, pad button choice,
// taps between polls and a pad that goes missing.
#include <gtest/gtest.h>

#include "engine/CXi.h"
#include "engine/System.h"
#include "platform/input.h"

namespace {

// Scripts key and pad states through the platform layer and checks the direction and button bits
// that CXi::Poll writes into System. Each test chooses sys.InputMode, sets the scripted state,
// polls, and compares the bits. SetUp must turn scripting on and hand sys to xi before the first
// poll; TearDown turns scripting off again so that it doesn't outlast the test.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ScriptInputForTest(true);
    xi.SetSystem(&sys);
  }
  void TearDown() override { plat::ScriptInputForTest(false); }
  System sys;
  CXi xi;
};

// Each key owns one bit, in the directions or in the buttons. Return sets neither, yet still shows
// in KeySnapshot.
TEST_F(InputTest, KeyboardModeReadsArrowsAndEightKeys) {
  struct Case {
    int key;
    int32_t dirs, buttons;
  } const cases[] = {
      {plat::kKeyUp, 1, 0},    {plat::kKeyDown, 2, 0}, {plat::kKeyLeft, 4, 0}, {plat::kKeyRight, 8, 0},
      {plat::kKeyZ, 0, 0x01},  {plat::kKeyX, 0, 0x02}, {plat::kKeyA, 0, 0x04}, {plat::kKeyS, 0, 0x08},
      {plat::kKeyC, 0, 0x10},  {plat::kKeyV, 0, 0x20}, {plat::kKeyD, 0, 0x40}, {plat::kKeyF, 0, 0x80},
      {plat::kKeyReturn, 0, 0},
  };
  sys.InputMode = 0;
  plat::SetScriptedPad(0, true, plat::kPadA | plat::kPadUp);  // never read in this mode
  for (const Case& c : cases) {
    plat::SetScriptedKey(c.key, true);
    xi.Poll();
    EXPECT_EQ(sys.DirectionBits, c.dirs) << "key " << c.key;
    EXPECT_EQ(sys.ButtonBits, c.buttons) << "key " << c.key;
    EXPECT_EQ(sys.KeySnapshot[c.key], 0x80);
    // Released before the next row, or its bit would add to that row's result.
    plat::SetScriptedKey(c.key, false);
  }
  plat::SetScriptedKey(plat::kKeyUp, true);
  plat::SetScriptedKey(plat::kKeyRight, true);
  xi.Poll();
  // Held keys combine: up 1 and right 8 make 9.
  EXPECT_EQ(sys.DirectionBits, 9);
}

TEST_F(InputTest, PadModeAddsThePadAndDropsTheExtraKeys) {
  sys.InputMode = 1;
  plat::SetScriptedPad(0, true, plat::kPadDown | plat::kPadA);
  plat::SetScriptedKey(plat::kKeyC, true);
  plat::SetScriptedKey(plat::kKeyLeft, true);
  xi.Poll();
  // Down comes from the pad and left from the keyboard; both sources are merged into one set of
  // bits.
  EXPECT_EQ(sys.DirectionBits, 2 | 4);
  EXPECT_EQ(sys.ButtonBits, 0x0F);  // all four buttons start on pad A; C sets nothing here
}

// ButtonConfig[0] picks the pad button behind bit 0x01. 33 acts as 1 does, while 7 and 255 match
// nothing, however many pad buttons are held.
TEST_F(InputTest, ButtonConfigChoosesThePadButton) {
  struct Case {
    uint8_t config;
    uint16_t pad;
    bool confirms;
  } const cases[] = {
      {0, plat::kPadA, true}, {1, plat::kPadB, true},  {1, plat::kPadA, false},
      {7, plat::kPadA | plat::kPadB | plat::kPadX | plat::kPadY | 0x0FFF, false},
      {33, plat::kPadB, true}, {3, plat::kPadY, true}, {255, 0xFFFF, false},
  };
  sys.InputMode = 1;
  for (const Case& c : cases) {
    sys.ButtonConfig[0] = c.config;
    plat::SetScriptedPad(0, true, c.pad);
    xi.Poll();
    // Only bit 0 is compared, since the other three buttons keep their starting choice of pad A
    // and may be set as well.
    EXPECT_EQ((sys.ButtonBits & 1) != 0, c.confirms) << "config " << int(c.config);
  }
  // With no pad button chosen, Z still confirms.
  sys.ButtonConfig[0] = 7;
  plat::SetScriptedKey(plat::kKeyZ, true);
  xi.Poll();
  EXPECT_EQ(sys.ButtonBits & 1, 1);
}

// The key is already up when the first poll runs, so that poll must report the remembered press
// and the second must not repeat it.
TEST_F(InputTest, TapBetweenPollsCountsOnce) {
  sys.InputMode = 0;
  plat::TapScriptedKey(plat::kKeyZ);
  xi.Poll();
  EXPECT_EQ(sys.ButtonBits, 0x01);
  xi.Poll();
  EXPECT_EQ(sys.ButtonBits, 0);
}

TEST_F(InputTest, UnpluggedPadStaysOffForTheRun) {
  sys.InputMode = 1;
  plat::SetScriptedPad(0, true, plat::kPadB);
  // Moves the second button to pad B; the others stay on pad A, so holding B gives exactly 0x02.
  sys.ButtonConfig[1] = 1;
  xi.Poll();
  EXPECT_EQ(sys.ButtonBits, 0x02);
  plat::SetScriptedPad(0, false, 0);
  xi.Poll();
  EXPECT_EQ(sys.ButtonBits, 0);
  // Once a poll finds the pad gone, Connected stays 0, and neither Poll nor a direct PollPads
  // brings it back.
  EXPECT_EQ(xi.Pad(0).Connected, 0);
  plat::SetScriptedPad(0, true, plat::kPadB);  // plugged in again: not read any more
  xi.Poll();
  xi.PollPads();
  EXPECT_EQ(sys.ButtonBits, 0);
  plat::SetScriptedKey(plat::kKeyX, true);  // the keyboard keeps working
  xi.Poll();
  EXPECT_EQ(sys.ButtonBits, 0x02);
}

// In mode 2 the poll writes neither field: the preset 5 and 3 survive although the down key is
// held.
TEST_F(InputTest, OtherModesLeaveTheBits) {
  sys.InputMode = 2;
  sys.DirectionBits = 5;
  sys.ButtonBits = 3;
  plat::SetScriptedKey(plat::kKeyDown, true);
  xi.Poll();
  EXPECT_EQ(sys.DirectionBits, 5);
  EXPECT_EQ(sys.ButtonBits, 3);
}

}  // namespace
