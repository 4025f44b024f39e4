// Music streaming: the looped reads of a track, and the music thread's passes
// over a recording audio device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <thread>

#include "engine/CLoadSnd.h"
#include "engine/COggVStm.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "platform/utf.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

using sound_test::FakeAudio;
using sound_test::FindJump;
using sound_test::Slice;
using Bytes = std::vector<uint8_t>;

namespace {

// Bytes in one read and in one queued buffer: 8,192 frames of 4 bytes, about 186 ms at 44,100
// frames a second.
constexpr int32_t kBuffer = 32768;
// Counted in frames, as the loop points are; sample data is counted in bytes, so the tests
// multiply by 4 to go from one to the other.
constexpr uint32_t kSecond = 44100;

// Encoded once for the whole program: encoding is the slow part.
const Bytes& EncodedNoise(uint32_t frames, uint32_t seed) {
  // References to the elements of a std::map stay valid when others are added, so a test can hold
  // two encoded files at once.
  static std::map<std::pair<uint32_t, uint32_t>, Bytes> cache;
  Bytes& b = cache[{frames, seed}];
  if (b.empty()) b = sound_test::EncodeOgg(sound_test::Noise(frames, seed));
  return b;
}

class MusicStream : public sound_test::SoundOn {
 protected:
  // Opens track t from a noise file as the data load does; returns its samples.
  Bytes Open(int32_t t, uint32_t frames, uint32_t loop_start, uint32_t loop_length) {
    const std::string name = "bgm_" + std::to_string(t) + ".ogg";
    // The track number seeds the noise, so each track has samples of its own and a comparison
    // tells which track a buffer came from.
    dir.Write(name, EncodedNoise(frames, static_cast<uint32_t>(t)));
    const std::u16string path = dir.folder() + plat::ToUtf16(name);
    // This object ends with the function while the track stays open: what belongs to the track
    // lives in its slot, and any other COggVStm can read on from there.
    COggVStm stream(&sys);
    EXPECT_TRUE(stream.OpenTrack(path, t));
    // The loop points go in before the rewind, so both are in place when the first read is made.
    sys.LoopStart[t] = loop_start;
    sys.LoopLength[t] = loop_length;
    stream.RewindTrack(t);
    return sound_test::DecodeOgg(path);
  }

  // `calls` reads of one buffer each, one after the other.
  Bytes ReadBuffers(int32_t t, int calls) {
    // Starts as zeros, so bytes that a read did not fill would show up as silence in the
    // comparison.
    Bytes out(static_cast<size_t>(calls) * kBuffer);
    COggVStm stream(&sys);
    for (int i = 0; i < calls; ++i) EXPECT_TRUE(stream.ReadLooped(kBuffer, t, out.data() + i * kBuffer));
    return out;
  }
};

TEST_F(MusicStream, TheFirstPassPlaysToTheLoopEndThenEveryPassFromTheLoopStart) {
  const uint32_t loop_start = 8000, loop_length = 20000;
  const Bytes ref = Open(3, 2 * kSecond, loop_start, loop_length);
  const Bytes out = ReadBuffers(3, 8);
  // 28,000 frames, so the loop end is at byte 112,000.
  const size_t loop_end = (loop_start + loop_length) * 4;
  const size_t overshoot = 8192;  // at most the rest of the read that crossed the loop end

  // The search begins at the loop end and cannot see an earlier jump. The comparison of everything
  // before j1 with the plain track catches that one.
  const size_t j1 = FindJump(out, loop_end, ref, loop_start * 4);
  ASSERT_LT(j1, loop_end + overshoot);
  EXPECT_EQ(Slice(out, 0, j1), Slice(ref, 0, j1));
  const size_t j2 = FindJump(out, j1 + loop_length * 4, ref, loop_start * 4);
  ASSERT_LT(j2, j1 + loop_length * 4 + overshoot);
  EXPECT_EQ(Slice(out, j1, j2 - j1), Slice(ref, loop_start * 4, j2 - j1));
  // This search starts at byte 272,000 or later, past the 262,144 bytes of the eight buffers. So
  // j3 is the end of the output, and the last comparison covers all that follows the second jump.
  const size_t j3 = FindJump(out, j2 + loop_length * 4, ref, loop_start * 4);
  ASSERT_LT(j3, j2 + loop_length * 4 + overshoot);
  EXPECT_EQ(Slice(out, j2, j3 - j2), Slice(ref, loop_start * 4, j3 - j2));
}

TEST_F(MusicStream, ALoopEndBeyondTheTrackKeepsWhatTheBuffersHold) {
  const Bytes ref = Open(3, kSecond / 2, 0, 100000000);  // 88,200 bytes
  // Two buffers filled in turn, so the third read lands on the data of the first.
  Bytes halves[2] = {Bytes(kBuffer), Bytes(kBuffer)};
  COggVStm stream(&sys);
  for (int i = 0; i < 3; ++i) stream.ReadLooped(kBuffer, 3, halves[i % 2].data());
  // The third read reached the end of the stream: its buffer keeps the rest of what it held.
  const size_t tail = ref.size() - 2 * kBuffer;
  // The track has 88,200 - 65,536 = 22,664 bytes left for the third read. The other 10,104 bytes
  // of that buffer still come from the first read, at the same offsets.
  EXPECT_EQ(Slice(halves[0], 0, tail), Slice(ref, 2 * kBuffer, tail));
  EXPECT_EQ(Slice(halves[0], tail, kBuffer), Slice(ref, tail, kBuffer - tail));
  const Bytes held[2] = {halves[0], halves[1]};
  // The index goes on from 3 to keep the turns in order; four more reads offer each buffer twice,
  // and neither may change.
  for (int i = 3; i < 7; ++i) stream.ReadLooped(kBuffer, 3, halves[i % 2].data());
  EXPECT_EQ(halves[0], held[0]);
  EXPECT_EQ(halves[1], held[1]);
  EXPECT_EQ(OggSlots[3].last_result, 0);
}

TEST_F(MusicStream, ALoopLengthOfZeroLoopsAtTheEndOfTheStream) {
  const uint32_t loop_start = 5000;
  const Bytes ref = Open(3, kSecond / 2, loop_start, 0);
  const Bytes out = ReadBuffers(3, 4);
  EXPECT_EQ(Slice(out, 0, ref.size()), ref);  // no early jump
  // Four buffers are 131,072 bytes, so 42,872 follow the first pass. From byte 20,000 the track
  // still has 68,200, so the second pass does not reach the end again.
  const size_t rest = out.size() - ref.size();
  EXPECT_EQ(Slice(out, ref.size(), rest), Slice(ref, loop_start * 4, rest));

  // A loop start past the end: the reads end, the buffer keeps what it held.
  sys.LoopStart[3] = 10 * kSecond;
  COggVStm(&sys).RewindTrack(3);
  Bytes buffer(kBuffer);
  COggVStm stream(&sys);
  // Three reads ask for 98,304 bytes of a track of 88,200, so the third one meets the end and the
  // fourth has nothing left to give.
  for (int i = 0; i < 3; ++i) stream.ReadLooped(kBuffer, 3, buffer.data());
  const Bytes held = buffer;
  stream.ReadLooped(kBuffer, 3, buffer.data());
  EXPECT_EQ(buffer, held);
}

TEST_F(MusicStream, OpeningFailsForMissingAndBrokenFilesAndClosesThem) {
  dir.Write("text.ogg", Bytes(3000, 'x'));
  const int files_before = sound_test::OpenFileCount();
  COggVStm stream(&sys);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(stream.OpenTrack(dir.folder() + u"missing.ogg", 1));
  EXPECT_FALSE(stream.OpenTrack(dir.folder() + u"text.ogg", 2));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Open Error : " + dir.path().string() + "/missing.ogg\n" + dir.path().string() +
                     "/text.ogg: Input does not appear to be an Ogg bitstream. (no Vorbis data)\n");
  EXPECT_EQ(OggSlots[1].open, 0);
  EXPECT_EQ(OggSlots[2].open, 0);
  EXPECT_EQ(sound_test::OpenFileCount(), files_before);
  EXPECT_FALSE(stream.OpenTrack(dir.folder() + u"text.ogg", 64));

  Open(4, kSecond / 4, 0, 0);
  EXPECT_EQ(sound_test::OpenFileCount(), files_before + 1);
  CloseAllOggSlots();
  EXPECT_EQ(sound_test::OpenFileCount(), files_before);
}

// The music thread's passes, run one at a time.
class MusicPasses : public MusicStream {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it starts the device the voice is created on.
    MusicStream::SetUp();
    // One second is 176,400 bytes, more than five buffers, so the tests that read these tracks up
    // to their fourth buffer stay clear of the track end.
    for (int32_t t : {5, 6, 7}) ref[t] = Open(t, kSecond, 0, 0);
    ASSERT_TRUE(CLoadSnd(&xa2, &sys).CreateStreamVoice());
    // The voice just created is the newest one, so its id is taken to be the number of voices so
    // far.
    voice = static_cast<plat::VoiceId>(fake.VoiceCount());
  }

  // The queued buffers as (track, byte offset) of what they hold.
  void ExpectQueue(std::vector<std::pair<int32_t, size_t>> expected) {
    const FakeAudio::Voice v = fake.Get(voice);
    ASSERT_EQ(v.queue.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      // Each track has its own noise, so equal bytes prove both the track and the position.
      EXPECT_EQ(v.queue[i], Slice(ref[expected[i].first], expected[i].second, kBuffer));
    }
  }
  size_t Submits() {
    const auto calls = fake.CallsOf(voice);
    // Counts the calls recorded since the last ClearCalls, so tests clear the record before the
    // passes they want to measure.
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), "submit"));
  }

  std::map<int32_t, Bytes> ref;
  plat::VoiceId voice = 0;
};

TEST_F(MusicPasses, ANewTrackReplacesTheQueueAtOnceAndAnOldOneContinues) {
  StartMusicTrack(sys, 6, true);
  // One pass fills an empty voice up to two buffers.
  xa2.StreamThreadPass();
  ExpectQueue({{6, 0}, {6, kBuffer}});
  EXPECT_TRUE(fake.Get(voice).started);

  fake.Play(voice, 1);
  StartMusicTrack(sys, 7, true);
  fake.ClearCalls();
  xa2.StreamThreadPass();
  ExpectQueue({{7, 0}});
  // The flush throws away the first submit together with the old queue. What is left is the buffer
  // submitted after it, the start of track 7, and the next pass goes on with the second buffer
  // without a gap.
  EXPECT_EQ(fake.CallsOf(voice), (std::vector<std::string>{"queued", "submit", "stop", "flush", "submit",
                                                             "start"}));
  xa2.StreamThreadPass();
  ExpectQueue({{7, 0}, {7, kBuffer}});

  // Back to 6 without a rewind: on from the last buffer read of it.
  fake.Play(voice, 1);
  StartMusicTrack(sys, 6, false);
  xa2.StreamThreadPass();
  // Track 6 had two buffers read before the change, so it goes on at byte 65,536, although the
  // second of them may never have been heard.
  ExpectQueue({{6, 2 * kBuffer}});
}

TEST_F(MusicPasses, ARewindIsServedBeforeTheNextReadOfTheTrack) {
  StartMusicTrack(sys, 5, true);
  xa2.StreamThreadPass();
  StartMusicTrack(sys, 5, true);
  // Starting a track only leaves a request in its slot; the rewind itself waits until a pass
  // really reads the track.
  EXPECT_EQ(OggSlots[5].RewindRequest.load(), 1);
  xa2.StreamThreadPass();  // two buffers queued: nothing read
  EXPECT_EQ(OggSlots[5].RewindRequest.load(), 1);
  fake.Play(voice, 1);
  xa2.StreamThreadPass();
  ExpectQueue({{5, kBuffer}, {5, 0}});  // from the start after what was queued
  EXPECT_EQ(OggSlots[5].RewindRequest.load(), 0);
}

TEST_F(MusicPasses, AnInactiveWindowLetsTheQueuePlayOutThenResumes) {
  StartMusicTrack(sys, 5, true);
  xa2.StreamThreadPass();
  fake.ClearCalls();
  sys.WindowActive.store(0);
  // Two buffers are queued, so the third round finds the voice already empty and must still submit
  // nothing.
  for (int i = 0; i < 3; ++i) {
    fake.Play(voice, 1);
    xa2.StreamThreadPass();
  }
  EXPECT_EQ(Submits(), 0u);
  ExpectQueue({});
  sys.WindowActive.store(1);
  fake.ClearCalls();
  xa2.StreamThreadPass();
  // The read position stood still while the window was inactive, so the music goes on with the
  // third buffer.
  ExpectQueue({{5, 2 * kBuffer}, {5, 3 * kBuffer}});
  // A voice that ran empty has to be started again, and that happens right after the first submit,
  // before the second buffer is added.
  EXPECT_EQ(fake.CallsOf(voice), (std::vector<std::string>{"queued", "submit", "start", "submit"}));
  fake.Play(voice, 2);
  // All four buffers were played in order, so the pause lost or repeated no sample.
  EXPECT_EQ(fake.Get(voice).played, Slice(ref[5], 0, 4 * kBuffer));
}

TEST_F(MusicPasses, TrackZeroAndTracksOutsideTheRangeAreSilence) {
  StartMusicTrack(sys, 5, false);
  xa2.StreamThreadPass();
  fake.ClearCalls();
  for (int32_t track : {0, 64, -1, 1000}) {
    SCOPED_TRACE(track);
    StartMusicTrack(sys, track, true);
    EXPECT_EQ(sys.MusicTrack.load(), 0);
    // Empties the queue first; with two buffers still waiting, a pass would submit nothing for any
    // track and the check would prove little.
    fake.Play(voice, 2);
    xa2.StreamThreadPass();
    EXPECT_EQ(Submits(), 0u);
  }
  // The pass has to check the range for itself, since the track number can be set by other code.
  sys.MusicTrack.store(99);  // written around StartMusicTrack
  xa2.StreamThreadPass();
  EXPECT_EQ(Submits(), 0u);
  // Only track 0's own request may be set, and track 0 is never read.
  for (int32_t t = 1; t < kOggSlotCount; ++t) EXPECT_EQ(OggSlots[t].RewindRequest.load(), 0);
}

TEST_F(MusicPasses, AVoiceThatRanDryIsRefilledAndStartedAgain) {
  StartMusicTrack(sys, 5, true);
  xa2.StreamThreadPass();
  fake.Play(voice, 2);  // the thread was held up: nothing left queued
  fake.ClearCalls();
  xa2.StreamThreadPass();
  ExpectQueue({{5, 2 * kBuffer}, {5, 3 * kBuffer}});
  EXPECT_EQ(fake.CallsOf(voice), (std::vector<std::string>{"queued", "submit", "start", "submit"}));
  xa2.StreamThreadPass();  // and the thread goes on as before
  EXPECT_EQ(fake.Get(voice).queue.size(), 2u);
}

TEST_F(MusicPasses, ATrackEndingBeforeItsLoopEndRepeatsItsZeroedBuffers) {
  // The loop end lies far beyond the track, so the reads never jump back and simply run out of
  // data.
  ref[8] = Open(8, kSecond / 4, 0, 100000000);  // 44,100 bytes: a buffer and a third
  StartMusicTrack(sys, 8, true);
  xa2.StreamThreadPass();
  const FakeAudio::Voice first = fake.Get(voice);
  ASSERT_EQ(first.queue.size(), 2u);
  EXPECT_EQ(first.queue[0], Slice(ref[8], 0, kBuffer));
  Bytes second = Slice(ref[8], kBuffer, kBuffer);
  // The second read gets 11,332 bytes; the other 21,436 are the zeros the buffer held before.
  second.resize(kBuffer, 0);
  EXPECT_EQ(first.queue[1], second);
  // Each round plays one buffer and hands it back unchanged. After four rounds, an even number,
  // the two stand in their first order again.
  for (int i = 0; i < 4; ++i) {
    fake.Play(voice, 1);
    xa2.StreamThreadPass();
  }
  const FakeAudio::Voice later = fake.Get(voice);
  EXPECT_EQ(later.queue[0], first.queue[0]);
  EXPECT_EQ(later.queue[1], first.queue[1]);
}

TEST_F(MusicPasses, TheStopFlagEndsTheThreadWithinOnePass) {
  // From here a real thread makes the passes, so the test can only wait for their number and not
  // call them itself.
  ASSERT_TRUE(CLoadSnd(&xa2, &sys).StartAudioThread());
  StartMusicTrack(sys, 5, true);
  // The time limit turns a thread that does not run into a failed check instead of a test that
  // hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fake.Get(voice).queue_queries < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(fake.Get(voice).queue_queries, 3);
  EXPECT_EQ(fake.Get(voice).queue.size(), 2u);
  const int passes = fake.Get(voice).queue_queries;
  sys.StreamStopFlag.store(1);
  xa2.Shutdown();  // joins the thread
  // The count was taken before the flag was set, so one pass may still have been under way.
  // TearDown calls Shutdown again, which therefore has to bear a second call.
  EXPECT_LE(fake.Get(voice).queue_queries, passes + 1);
}

// The stop does not wait for the thread's pass to run out: with a pass of an
// hour, the stop still ends the thread as soon as it is asked.
TEST_F(MusicPasses, TheStopWakesTheThreadOutOfItsWait) {
  xa2.SetStreamPassForTest(3600 * 1000);
  ASSERT_TRUE(CLoadSnd(&xa2, &sys).StartAudioThread());
  StartMusicTrack(sys, 5, true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fake.Get(voice).queue_queries < 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(fake.Get(voice).queue_queries, 1);  // the first pass ran; the thread now waits
  auto stop = std::async(std::launch::async, [this] { xa2.StopMusicThread(); });
  ASSERT_EQ(stop.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the stop waits out the pass";
  EXPECT_EQ(fake.Get(voice).queue_queries, 1);
  xa2.Shutdown();
}

}  // namespace
