// Sound effects, volumes and the sound-off paths, on a recording audio device.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/COggVStm.h"
#include "engine/CLoadSnd.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "platform/utf.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

using sound_test::FakeAudio;
using sound_test::Samples;
using testing_support::TempDir;

namespace {

constexpr uint32_t kSecond = 44100;  // sample frames

// Fixture for the effect tests: a CXa2 started against the recording device, with a temporary
// folder for the sound files. xa2 is declared last and so destroyed first, while the System it was
// given a pointer to still exists.
class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before Init: with sound mode 0, Init returns Ok without opening a device, and
    // there would be no voices to look at.
    sys.SoundMode = 2;
    xa2.SetSystem(&sys);
    ASSERT_EQ(xa2.Init(), AudioStart::Ok);
  }

  std::u16string WriteOgg(const std::string& name, const Samples& samples) {
    dir.Write(name, sound_test::EncodeOgg(samples));
    return dir.folder() + plat::ToUtf16(name);
  }

  // Loads effects 0 and 1 (voices 1 and 2 of the device).
  void LoadTwo() {
    // The loading order fixes the voice numbers: effect n sits on voice n + 1, which the tests
    // below rely on. A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(xa2.LoadOggSe(WriteOgg("a.ogg", sound_test::Tone(kSecond / 4, 440)), 0));
    ASSERT_TRUE(xa2.LoadOggSe(WriteOgg("b.ogg", sound_test::Tone(kSecond / 4, 660)), 1));
    // Drops the calls made by starting and loading, so a test compares only what it triggers
    // itself.
    fake.ClearCalls();
  }

  FakeAudio fake;
  TempDir dir;
  System sys;
  CXa2 xa2;
};

TEST_F(SoundEffects, DecodingKeepsAtMostThreeSecondsAndMarksShortSounds) {
  // A sample frame takes 4 bytes, so half a second is 22050 * 4 = 88200 bytes and the three-second
  // limit is 3 * 44100 * 4 = 529200. The end-of-stream flag is expected strictly below one second:
  // 44099 frames have it, 44100 do not.
  struct Case {
    uint32_t frames;
    uint32_t bytes;
    bool end_of_stream;
  } cases[] = {
      {kSecond / 2, 88200, true},        // half a second
      {kSecond - 1, 176396, true},       // just under one second
      {kSecond, 176400, false},          // one second
      {4 * kSecond, 529200, false},      // four seconds: the first three are kept
  };
  // Volumes are in ten-thousandths, so loading must set the new voice to 2500 * 0.0001 = 0.25,
  // exactly once.
  sys.SeVolume = 2500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const std::u16string path = WriteOgg("e.ogg", sound_test::Noise(c.frames, c.frames));
    ASSERT_TRUE(xa2.LoadOggSe(path, 3));
    const VoiceBuffer* d = xa2.SeBufferDescription(3);
    EXPECT_EQ(d->AudioBytes, c.bytes);
    EXPECT_EQ(d->PlayLength, c.bytes / 4);
    EXPECT_EQ(d->Flags == kEndOfStream, c.end_of_stream);

    // Voice ids count from 1, so the number of voices is also the id of the newest one.
    const plat::VoiceId v = static_cast<plat::VoiceId>(fake.VoiceCount());
    const FakeAudio::Voice voice = fake.Get(v);
    ASSERT_EQ(voice.queue.size(), 1u);
    std::vector<uint8_t> expected = sound_test::DecodeOgg(path);
    // Only the four-second case is shortened here, to its first 529200 bytes; the others already
    // have this length.
    expected.resize(c.bytes);
    EXPECT_EQ(voice.queue.front(), expected);
    EXPECT_FALSE(voice.started);  // loaded, not played
    EXPECT_EQ(voice.volumes, std::vector<float>{0.25f});
  }
}

TEST_F(SoundEffects, FilesThatCannotBeLoadedFailAndCloseTheirFile) {
  dir.Write("text.ogg", std::vector<uint8_t>(5000, 'x'));
  dir.Write("empty.ogg", {});
  // Half of a two-second file still holds the headers and some sound, unlike silent.ogg, which has
  // headers only.
  std::vector<uint8_t> cut = sound_test::EncodeOgg(sound_test::Noise(2 * kSecond, 1));
  cut.resize(cut.size() / 2);
  dir.Write("cut.ogg", cut);
  const std::u16string good = WriteOgg("good.ogg", sound_test::Tone(kSecond / 10, 440));

  dir.Write("silent.ogg", sound_test::EncodeOgg({}));  // headers, no sound

  // Taken after all the test files are written and compared after the last load, so failed and
  // successful loads alike must close what they open.
  const int files_before = sound_test::OpenFileCount();
  // Each failure says on stderr which file failed and why.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(xa2.LoadOggSe(dir.folder() + u"missing.ogg", 0));
  EXPECT_FALSE(xa2.LoadOggSe(dir.folder(), 0));  // a folder
  EXPECT_FALSE(xa2.LoadOggSe(dir.folder() + u"text.ogg", 0));
  EXPECT_FALSE(xa2.LoadOggSe(dir.folder() + u"empty.ogg", 0));
  EXPECT_FALSE(xa2.LoadOggSe(dir.folder() + u"silent.ogg", 0));
  const std::string folder = dir.path().string() + "/";
  // Reading the captured text also ends the capture, so only the five loads above count towards
  // it. The messages must come in load order.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Open Error : " + folder + "missing.ogg\n"
            "Open Error : " + folder + "\n" +
            folder + "text.ogg: Input does not appear to be an Ogg bitstream. (no Vorbis data)\n" +
            folder + "empty.ogg: Input does not appear to be an Ogg bitstream. (no Vorbis data)\n" +
            folder + "silent.ogg: no sound could be decoded (no sound in the stream)\n");
  EXPECT_TRUE(xa2.LoadOggSe(dir.folder() + u"cut.ogg", 1));  // what decodes before the cut plays
  EXPECT_GT(xa2.SeBufferDescription(1)->AudioBytes, 0u);
  EXPECT_TRUE(xa2.LoadOggSe(good, 2));
  // Effect numbers run from 0 to 31, so 32 and -1 are the nearest invalid ones; the file itself is
  // good.
  EXPECT_FALSE(xa2.LoadOggSe(good, 32));
  EXPECT_FALSE(xa2.LoadOggSe(good, -1));
  EXPECT_EQ(sound_test::OpenFileCount(), files_before);
}

TEST_F(SoundEffects, PlayRestartsFromTheStartAndEffectsSoundTogether) {
  LoadTwo();
  xa2.PlaySe(0);
  xa2.PlaySe(1);
  xa2.PlaySe(0);  // still playing: cut off and started again
  // Two full rounds for effect 0. The flush before each submit keeps one buffer in the queue;
  // without it the second play would wait behind the first.
  EXPECT_EQ(fake.CallsOf(1), (std::vector<std::string>{"stop", "flush", "submit", "start", "stop",
                                                        "flush", "submit", "start"}));
  EXPECT_EQ(fake.CallsOf(2), (std::vector<std::string>{"stop", "flush", "submit", "start"}));
  for (plat::VoiceId v : {1u, 2u}) {
    const FakeAudio::Voice voice = fake.Get(v);
    EXPECT_TRUE(voice.started);
    ASSERT_EQ(voice.queue.size(), 1u);
    EXPECT_EQ(voice.queue.front().size(), xa2.SeBufferDescription(v - 1)->AudioBytes);
  }
}

TEST_F(SoundEffects, StopPausesAndTheRearmedEffectZeroRepeats) {
  LoadTwo();
  xa2.PlaySe(1);
  xa2.StopSe(1);
  EXPECT_FALSE(fake.Get(2).started);
  EXPECT_EQ(fake.Get(2).queue.size(), 1u);  // paused, its sound kept

  // The option page's preview: every frame RestartSe0, then the frame loop's re-arm.
  const uint32_t bytes = xa2.SeBufferDescription(0)->AudioBytes;
  // Frame 3 finds the second play finished and only re-arms, so four frames give two plays. A
  // re-armed voice is filled but not started, which is why frame 1 adds nothing to the played
  // bytes.
  for (int frame = 0; frame < 4; ++frame) {
    xa2.RestartSe0();
    xa2.RearmSoundEffects();
    fake.Play(1, 1);  // whatever is started plays to its end
  }
  // Frame 0 plays, frame 1 finds it finished and re-arms, frame 2 plays again.
  EXPECT_EQ(fake.Get(1).played.size(), 2u * bytes);
  // The paused effect 1 still holds its buffer and is left alone by the re-arm.
  EXPECT_EQ(fake.Get(2).queue.size(), 1u);
  EXPECT_FALSE(fake.Get(2).started);
  const std::vector<std::string> rearm = {"stop", "flush", "submit"};
  const std::vector<std::string> calls = fake.CallsOf(1);
  EXPECT_NE(std::search(calls.begin(), calls.end(), rearm.begin(), rearm.end()), calls.end());
}

TEST_F(SoundEffects, VolumesAreAppliedClampedAndZeroTwice) {
  LoadTwo();
  // The CLoadSnd is a temporary, but its voice must outlive it: the music volumes below are read
  // from voice 3.
  ASSERT_TRUE(CLoadSnd(&xa2, &sys).CreateStreamVoice());  // voice 3
  struct Case {
    int32_t volume;
    std::vector<float> applied;
  } cases[] = {
      {5000, {0.5f}}, {1, {0.0001f}}, {10000, {1.0f}}, {0, {0.0f, 0.0f}},
      {12000, {1.0f}},      // above the range
      {-20, {0.0f, 0.0f}},  // below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    // The recorded volumes pile up over the cases and include those set while loading, so only the
    // entries added after this point are compared.
    const size_t before1 = fake.Get(1).volumes.size();
    const size_t before3 = fake.Get(3).volumes.size();
    sys.SeVolume = c.volume;
    sys.BgmVolume = c.volume;
    xa2.ApplySeVolume();
    xa2.ApplyBgmVolume();
    const std::vector<float> v1 = fake.Get(1).volumes;
    const std::vector<float> v3 = fake.Get(3).volumes;
    const std::vector<float> se(v1.begin() + static_cast<long>(before1), v1.end());
    const std::vector<float> bgm(v3.begin() + static_cast<long>(before3), v3.end());
    EXPECT_EQ(se, c.applied);
    EXPECT_EQ(fake.Get(2).volumes.back(), c.applied.back());
    EXPECT_EQ(bgm, c.applied);
  }
  // The music fade sets one volume a step.
  const int32_t step = 4950;
  xa2.SetBgmVolume(&step);
  // A null pointer must change nothing. sys.BgmVolume is still -20 from the last case, so falling
  // back to it would show up as 0 instead of 0.495.
  xa2.SetBgmVolume(nullptr);
  EXPECT_EQ(fake.Get(3).volumes.back(), 4950.0f * 0.0001f);
  EXPECT_EQ(fake.CallsOf(3).back(), "volume");
}

TEST_F(SoundEffects, EffectNumbersOutsideTheRangeDoNothing) {
  LoadTwo();
  xa2.PlaySe(32);
  xa2.PlaySe(-1);
  xa2.StopSe(32);
  xa2.StopSe(-1);
  xa2.PlaySe(5);  // in range, never loaded
  EXPECT_TRUE(fake.Calls().empty());
  EXPECT_EQ(xa2.SeBufferDescription(32), nullptr);
}

// A missing device is not a start error: Init still returns Ok and sets SoundDisabled, after one
// attempt to open. Sound mode 0 makes no attempt and leaves the flag at 0.
TEST(SoundOff, NoAudioCallIsMadeAndEveryOperationReturns) {
  struct Case {
    const char* name;
    int32_t sound_mode;
    plat::AudioOpen device;
    std::vector<std::string> calls;
    int32_t sound_disabled;
  } cases[] = {
      {"sound mode 0", 0, plat::AudioOpen::Ok, {}, 0},
      {"no audio device", 2, plat::AudioOpen::NoDevice, {"open"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAudio fake(c.device);
    System sys;
    sys.SoundMode = c.sound_mode;
    sys.BgmVolume = sys.SeVolume = 5000;
    {
      // The inner block destroys xa2 before the calls are compared, so its destructor is covered
      // too.
      CXa2 xa2;
      xa2.SetSystem(&sys);
      EXPECT_EQ(xa2.Init(), AudioStart::Ok);
      EXPECT_EQ(sys.SoundDisabled, c.sound_disabled);
      xa2.PlaySe(0);
      xa2.StopSe(0);
      xa2.RestartSe0();
      xa2.RearmSoundEffects();
      xa2.ApplyBgmVolume();
      xa2.ApplySeVolume();
      xa2.SetBgmVolume(&sys.BgmVolume);
      xa2.StreamThreadPass();
      StartMusicTrack(sys, 5, true);
      // The track number is recorded even without sound, but slot 5 gets no rewind request.
      EXPECT_EQ(sys.MusicTrack.load(), 5);
      EXPECT_EQ(OggSlots[5].RewindRequest.load(), 0);
      xa2.Shutdown();
    }
    EXPECT_EQ(fake.Calls(), c.calls);
  }
}

TEST(SoundOff, ADeviceWithoutMixingFailsTheStart) {
  FakeAudio fake(plat::AudioOpen::NoContext);
  System sys;
  sys.SoundMode = 2;
  CXa2 xa2;
  xa2.SetSystem(&sys);
  // Unlike a missing device, this result is reported as a failure, and SoundDisabled stays 0.
  EXPECT_EQ(xa2.Init(), AudioStart::MasteringVoiceFailed);
  EXPECT_EQ(sys.SoundDisabled, 0);
  xa2.Shutdown();  // the shell's exit runs the audio shutdown: nothing to close
  EXPECT_EQ(fake.Calls(), std::vector<std::string>{"open"});
}

}  // namespace
