// A test with sound on: a recording audio device, the engine started on it,
// every music slot closed before and after, and a folder for sound files.
#pragma once

#include <gtest/gtest.h>

#include "engine/COggVStm.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

namespace sound_test {

class SoundOn : public ::testing::Test {
 protected:
  void SetUp() override {
    MarkAllOggSlotsClosed();
    sys.SoundMode = 2;
    xa2.SetSystem(&sys);
    ASSERT_EQ(xa2.Init(), AudioStart::Ok);
  }
  void TearDown() override {
    xa2.Shutdown();
    CloseAllOggSlots();
  }

  FakeAudio fake;
  testing_support::TempDir dir;
  System sys;
  CXa2 xa2;
};

}  // namespace sound_test
