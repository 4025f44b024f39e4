// Window sizing, the keyboard shortcuts, frame pacing and the play-time count of the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/Shell.h"
#include "engine/System.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::DrivenClock;

// One drag: the window edge or corner being moved, the rectangle it proposes and the one that must
// come out, frame included.
struct AspectCase {
  int32_t edge;
  plat::Rect in;
  plat::Rect out;
};

TEST(KeepClientAspect, EveryEdgeKeepsSixteenByNine) {
  // What the window frame adds to the client area in width and height: 816 x 639 outside is 800 x
  // 600 inside.
  constexpr int32_t fw = 16, fh = 39;
  const plat::Rect narrow{100, 50, 916, 689};   // client 800 x 600
  const plat::Rect wide{100, 50, 1716, 689};    // client 1600 x 600
  // A side edge keeps the width: 800 gives 450 rows, and 50 + 450 + 39 = 539. Top and bottom keep
  // the height: 600 gives 1066 columns, rounded down, and 100 + 1066 + 16 = 1182. A corner moves
  // only sides that belong to it, so the left one goes to 916 - 1082 = -166. Values that name no
  // edge change nothing.
  const AspectCase cases[] = {
      {plat::kEdgeLeft, narrow, {100, 50, 916, 539}},
      {plat::kEdgeRight, narrow, {100, 50, 916, 539}},
      {plat::kEdgeTop, narrow, {100, 50, 1182, 689}},
      {plat::kEdgeBottom, narrow, {100, 50, 1182, 689}},
      // A too-narrow window dragged by a corner gets wider, not shorter.
      {plat::kEdgeTopLeft, narrow, {-166, 50, 916, 689}},
      {plat::kEdgeTopRight, narrow, {100, 50, 1182, 689}},
      {plat::kEdgeBottomLeft, narrow, {-166, 50, 916, 689}},
      {plat::kEdgeBottomRight, narrow, {100, 50, 1182, 689}},
      {plat::kEdgeTopLeft, wide, {100, -250, 1716, 689}},
      {plat::kEdgeTopRight, wide, {100, -250, 1716, 689}},
      {plat::kEdgeBottomLeft, wide, {100, 50, 1716, 989}},
      {plat::kEdgeBottomRight, wide, {100, 50, 1716, 989}},
      {0, narrow, narrow},
      {9, narrow, narrow},
      // Smaller than the frame itself: first raised to a 160 x 90 client area.
      {plat::kEdgeRight, {100, 50, 110, 55}, {100, 50, 276, 179}},
      {plat::kEdgeTopLeft, {100, 50, 110, 55}, {-66, -74, 110, 55}},
  };
  for (const AspectCase& c : cases) {
    // The rectangle is changed in place, so each case works on a copy.
    plat::Rect r = c.in;
    KeepClientAspect(c.edge, r, fw, fh);
    EXPECT_EQ(r.left, c.out.left) << "edge " << c.edge;
    EXPECT_EQ(r.top, c.out.top) << "edge " << c.edge;
    EXPECT_EQ(r.right, c.out.right) << "edge " << c.edge;
    EXPECT_EQ(r.bottom, c.out.bottom) << "edge " << c.edge;
  }
}

// Keeps the commands in the order they arrive and drops the other events that a key press can
// bring with it.
struct CommandLog : plat::WindowEventHandler {
  std::vector<int32_t> commands;
  void OnWindowEvent(plat::WindowEvent& ev) override {
    if (ev.kind == plat::WindowEvent::kCommand) commands.push_back(ev.value);
  }
};

TEST(Shortcuts, MatchOnlyTheirExactModifierState) {
  using plat::KeyForTest;
  struct Case {
    KeyForTest key;
    uint32_t mods;
    int32_t command;  // 0: none
  };
  const uint32_t alt = plat::kModLeftAlt;
  // AltGr is neither of the two Alt keys here: it stops Escape like them, but with Enter it does
  // not switch the screen.
  const Case cases[] = {
      // Escape closes with no Shift, Ctrl or Alt held; the lock keys and the system key do not count.
      {KeyForTest::kEscape, 0, plat::kCommandClose},
      {KeyForTest::kEscape, plat::kModCapsLock | plat::kModNumLock, plat::kCommandClose},
      {KeyForTest::kEscape, plat::kModSystemKey, plat::kCommandClose},
      {KeyForTest::kEscape, plat::kModLeftShift, 0},
      {KeyForTest::kEscape, plat::kModRightShift, 0},
      {KeyForTest::kEscape, plat::kModLeftCtrl, 0},
      {KeyForTest::kEscape, plat::kModRightCtrl, 0},
      {KeyForTest::kEscape, plat::kModLeftAlt, 0},
      {KeyForTest::kEscape, plat::kModRightAlt, 0},
      {KeyForTest::kEscape, plat::kModAltGr, 0},
      // Either Enter key with Alt alone switches the screen mode.
      {KeyForTest::kEnter, 0, 0},
      {KeyForTest::kEnter, alt, plat::kCommandFullscreen},
      {KeyForTest::kEnter, plat::kModRightAlt, plat::kCommandFullscreen},
      {KeyForTest::kEnter, alt | plat::kModCapsLock | plat::kModNumLock, plat::kCommandFullscreen},
      {KeyForTest::kKeypadEnter, alt, plat::kCommandFullscreen},
      {KeyForTest::kKeypadEnter, plat::kModNumLock, 0},
      {KeyForTest::kEnter, alt | plat::kModLeftShift, 0},
      {KeyForTest::kEnter, alt | plat::kModRightShift, 0},
      {KeyForTest::kEnter, alt | plat::kModLeftCtrl, 0},
      {KeyForTest::kKeypadEnter, plat::kModRightAlt | plat::kModRightCtrl, 0},
      {KeyForTest::kEnter, plat::kModAltGr, 0},
      {KeyForTest::kEnter, plat::kModLeftCtrl, 0},
      {KeyForTest::kEnter, plat::kModLeftShift, 0},
      {KeyForTest::kZ, alt, 0},
  };
  // The key presses go through the real event queue, which needs the video part to be started
  // first.
  ASSERT_TRUE(plat::InitVideo());
  plat::Window window;  // the events only; no window is needed for them
  for (const Case& c : cases) {
    CommandLog log;
    ASSERT_TRUE(plat::PushKeyPressForTest(c.key, c.mods));
    // Pumping has to return true for the close command too; it reaches the handler as a command
    // like any other.
    ASSERT_TRUE(window.PumpEvents(log));
    // The whole list is compared, so a command sent twice fails as well as one that was not
    // wanted.
    const std::vector<int32_t> expected = c.command ? std::vector<int32_t>{c.command} : std::vector<int32_t>{};
    EXPECT_EQ(log.commands, expected) << "key " << static_cast<int>(c.key) << " modifiers " << c.mods;
  }
  plat::QuitVideo();
}

// Runs n frames of the loop's timing steps with nothing else taking time.
uint32_t TimeFrames(FramePacer& pacer, int frames, int32_t wait_mode, int32_t pattern, bool active = true) {
  // The difference is unsigned and stays right over a wrap of the clock: from 0xFFFFFFF8 to 40 it
  // is 48.
  const uint32_t start = plat::Milliseconds();
  for (int i = 0; i < frames; ++i) {
    // The order matters: the frame's start is taken first, the wait uses the present step of the
    // pattern, and only then does the pattern move to its next step.
    pacer.BeginFrame(wait_mode);
    pacer.Wait(wait_mode, active);
    pacer.Advance(pattern);
  }
  return plat::Milliseconds() - start;
}

TEST(FramePacer, PatternsGiveTheirFrameLengths) {
  // Time is under the test's control, so the totals can be compared exactly.
  DrivenClock clock;
  FramePacer pacer;
  pacer.Start();
  // 27 frames at 60 a second last 450 ms, while 16 ms each would give 432; the pattern has to
  // spread the missing 18 ms.
  EXPECT_EQ(TimeFrames(pacer, 27, 0, 2), 450u);
  pacer.Start();
  EXPECT_EQ(TimeFrames(pacer, 3, 0, 1), 50u);
  // Run again without a new start: after three frames, 50 ms, the pattern is back at its
  // beginning.
  EXPECT_EQ(TimeFrames(pacer, 3, 0, 1), 50u);
  pacer.Start();
  EXPECT_EQ(TimeFrames(pacer, 5, 0, 0), 80u);
  // Wait mode 2 sleeps to 16 ms whatever the pattern; mode 3 does not wait.
  pacer.Start();
  EXPECT_EQ(TimeFrames(pacer, 27, 2, 2), 27u * 16u);
  EXPECT_EQ(TimeFrames(pacer, 10, 3, 2), 0u);
}

// Wait mode 0 as the loop runs it: the frame's own work, the skip test, the
// wait. The wait sleeps to 2 ms before the frame's end and yields from there, so
// a wake-up up to 2 ms late still ends every frame at its pattern length: 16 ms
// plus the pattern entry, 27 frames of pattern 2 in 450 ms. A frame whose work
// overruns its length does not wait and marks the next frame for skipping.
TEST(FramePacer, WaitModeZeroSleepsAndKeepsEveryFrameLength) {
  struct Case {
    int32_t pattern;
    uint32_t work_ms;
    uint32_t oversleep_ms;
  };
  const Case cases[] = {
      {2, 0, 0}, {2, 5, 1}, {2, 9, 2}, {2, 13, 0}, {2, 14, 0}, {2, 15, 1},
      {2, 16, 0}, {2, 17, 0}, {2, 20, 0}, {1, 3, 1}, {1, 16, 0}, {0, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << ", work " << c.work_ms << " ms, late by "
                                    << c.oversleep_ms << " ms");
    DrivenClock clock(0xFFFFFF00u);  // the clock wraps on the way
    clock.oversleep_ms = c.oversleep_ms;
    System sys;
    sys.FrameSkip = 1;
    FramePacer pacer;
    pacer.Start();
    const int period = c.pattern == 2 ? 27 : c.pattern == 1 ? 3 : 1;
    uint32_t pattern_ms = 0;
    for (int i = 0; i < 54; ++i) {
      const uint32_t length = 16u + FrameLengthPattern[i % period];
      const uint32_t start = clock.ms;
      const int yields = clock.yields;
      clock.long_sleeps.clear();
      pacer.BeginFrame(0);
      clock.ms += c.work_ms;
      pacer.SkipTest(sys, 0);
      pacer.Wait(0, true);
      pacer.Advance(c.pattern);
      EXPECT_EQ(clock.ms - start, std::max(length, c.work_ms)) << "frame " << i;
      EXPECT_EQ(pacer.SkipFlag, c.work_ms > length) << "frame " << i;
      pacer.SkipFlag = false;
      if (c.work_ms + 2 < length) {
        EXPECT_EQ(clock.long_sleeps, std::vector<uint32_t>{length - c.work_ms - 2}) << "frame " << i;
      } else {
        EXPECT_TRUE(clock.long_sleeps.empty()) << "frame " << i;
      }
      EXPECT_LE(clock.yields - yields, 2) << "frame " << i;
      if (i < 27) pattern_ms += std::max(length, c.work_ms);
    }
    if (c.pattern == 2 && c.work_ms <= 16) {
      EXPECT_EQ(pattern_ms, 450u);
    }
  }
}

TEST(FramePacer, InactiveWindowWaitsSixteenMsInEveryTimedMode) {
  DrivenClock clock;
  FramePacer pacer;
  pacer.Start();
  for (int32_t mode : {0, 1, 2}) {
    // Cleared for each mode, so the count belongs to one frame; 16 for 16 ms means that the whole
    // wait was slept.
    clock.sleeps = 0;
    EXPECT_EQ(TimeFrames(pacer, 1, mode, 2, false), 16u) << "mode " << mode;
    EXPECT_EQ(clock.sleeps, 16) << "mode " << mode;
  }
  clock.sleeps = 0;
  // Mode 3 has no timed wait, but an inactive window still gives up 1 ms a frame.
  EXPECT_EQ(TimeFrames(pacer, 1, 3, 2, false), 1u);
  EXPECT_EQ(clock.sleeps, 1);
}

TEST(FramePacer, CounterModeWaitsOneSixtiethOfASecond) {
  DrivenClock clock;
  clock.frequency = 600000;  // 10,000 counts a frame
  // The low half wraps after 4,001 counts, well within the 10,000 of the wait.
  clock.counter = 0xFFFFFFFFull - 4000;  // the low 32 bits wrap during the wait
  // Each reading moves the counter on, which is what lets the spin come to an end.
  clock.counter_per_read = 100;
  FramePacer pacer;
  pacer.Start();
  EXPECT_EQ(pacer.TicksPerFrame, 10000u);
  pacer.BeginFrame(1);
  const uint64_t before = clock.counter;
  pacer.Wait(1, true);
  EXPECT_EQ(clock.yields, 1);  // one yield, then a spin on the counter
  // The limits leave room for the readings themselves: up to one step of 100 too few, or less than
  // ten steps too many.
  EXPECT_GE(clock.counter - before, 10000u - 100u);
  EXPECT_LT(clock.counter - before, 10000u + 1000u);
}

class CountingClock : public DrivenClock {
 public:
  using DrivenClock::DrivenClock;
  void YieldThread() override {
    // A wait that is stuck would hang the whole test run; after this many yields it fails with an
    // exception instead.
    if (yields > 100000) throw std::runtime_error("the wait does not end");
    DrivenClock::YieldThread();
  }
};

TEST(FramePacer, MillisecondClockWrapDoesNotStallTheWait) {
  // The clock stands 8 ms before its wrap to 0, so the wrap falls in the middle of the first 16 ms
  // wait.
  CountingClock clock(0xFFFFFFF8u);
  FramePacer pacer;
  pacer.Start();
  EXPECT_EQ(TimeFrames(pacer, 3, 0, 0), 48u);
  // A small value proves that the clock did wrap; it should end at 48 - 8 = 40.
  EXPECT_LT(clock.ms, 100u);
}

TEST(FramePacer, OverrunMarksOnlyTheNextFrame) {
  DrivenClock clock;
  System sys;
  sys.FrameSkip = 1;
  FramePacer pacer;
  pacer.Start();
  pacer.BeginFrame(0);
  clock.ms += 16;  // exactly the frame length: no overrun
  pacer.SkipTest(sys, 0);
  EXPECT_FALSE(pacer.SkipFlag);
  pacer.BeginFrame(0);
  // 17 ms is one more than the 16 of the pattern's first step, the smallest overrun there is.
  clock.ms += 17;
  pacer.SkipTest(sys, 0);
  EXPECT_TRUE(pacer.SkipFlag);

  sys.FrameSkip = 0;
  // Cleared by hand, so that a set flag below could only come from the call being tested.
  pacer.SkipFlag = false;
  pacer.BeginFrame(2);
  clock.ms += 100;
  pacer.SkipTest(sys, 2);
  EXPECT_FALSE(pacer.SkipFlag);  // only tested while frame skip is on

  sys.FrameSkip = 1;
  pacer.BeginFrame(3);
  clock.ms += 100;
  pacer.SkipTest(sys, 3);
  EXPECT_FALSE(pacer.SkipFlag);  // wait mode 3 has no test
}

TEST(PlayFrameCounter, CountsOutsideTheTitleAndSaturates) {
  System sys;
  CountPlayFrame(sys, 1);
  EXPECT_EQ(sys.PlayFrameCounter[0], 0u);
  // Four scenes other than 1 add one each, and scene 0 counts as well.
  for (int32_t scene : {3, 4, 5, 0}) CountPlayFrame(sys, scene);
  EXPECT_EQ(sys.PlayFrameCounter[0], 4u);

  // The two fields form one long count, the low half first: a full low half goes to 0 and carries
  // one over, from 7 to 8.
  sys.PlayFrameCounter[0] = 0xFFFFFFFFu;
  sys.PlayFrameCounter[1] = 7;
  CountPlayFrame(sys, 4);
  EXPECT_EQ(sys.PlayFrameCounter[0], 0u);
  EXPECT_EQ(sys.PlayFrameCounter[1], 8u);

  // With both halves full there is nothing left to carry into; the high half has to stay at its
  // limit and not start again from 0.
  sys.PlayFrameCounter[0] = 0xFFFFFFFFu;
  sys.PlayFrameCounter[1] = 0xFFFFFFFFu;
  CountPlayFrame(sys, 4);
  EXPECT_EQ(sys.PlayFrameCounter[1], 0xFFFFFFFFu);
}

}  // namespace
