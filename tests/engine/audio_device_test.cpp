// The voices on OpenAL Soft itself: its null back-end for the voice
// behaviour, its wave back-end for what reaches the output.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/CLoadSnd.h"
#include "engine/COggVStm.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "platform/audio.h"
#include "platform/utf.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> PcmBytes(const sound_test::Samples& s) {
  std::vector<uint8_t> b(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    b[2 * i] = static_cast<uint8_t>(s[i] & 0xFF);
    b[2 * i + 1] = static_cast<uint8_t>((s[i] >> 8) & 0xFF);
  }
  return b;
}

// Waits until the voice has played everything queued.
bool PlaysOut(plat::VoiceId v) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (plat::VoiceBuffersQueued(v) != 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(AudioDevice, VoicesQueueStartPauseAndFlush) {
  ASSERT_EQ(plat::OpenAudio(), plat::AudioOpen::Ok);
  const plat::VoiceId v = plat::CreateVoice();
  ASSERT_NE(v, plat::kNoVoice);
  const std::vector<uint8_t> tenth = PcmBytes(sound_test::Tone(4410, 440));
  const std::vector<uint8_t> long_sound = PcmBytes(sound_test::Tone(3 * 44100, 440));

  // Flushing a voice that never played empties it.
  ASSERT_TRUE(plat::SubmitVoiceBuffer(v, tenth.data(), static_cast<uint32_t>(tenth.size())));
  plat::StopVoice(v);
  plat::FlushVoice(v);
  EXPECT_EQ(plat::VoiceBuffersQueued(v), 0u);

  // Queued and not started: nothing plays.
  ASSERT_TRUE(plat::SubmitVoiceBuffer(v, tenth.data(), static_cast<uint32_t>(tenth.size())));
  ASSERT_TRUE(plat::SubmitVoiceBuffer(v, tenth.data(), static_cast<uint32_t>(tenth.size())));
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(plat::VoiceBuffersQueued(v), 2u);
  plat::StartVoice(v);
  EXPECT_TRUE(PlaysOut(v));

  // Still started after running dry: the next buffer plays as it comes.
  ASSERT_TRUE(plat::SubmitVoiceBuffer(v, tenth.data(), static_cast<uint32_t>(tenth.size())));
  EXPECT_TRUE(PlaysOut(v));

  // Stop pauses; Start resumes; Flush drops the queue.
  ASSERT_TRUE(plat::SubmitVoiceBuffer(v, long_sound.data(), static_cast<uint32_t>(long_sound.size())));
  std::this_thread::sleep_for(50ms);
  plat::StopVoice(v);
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(plat::VoiceBuffersQueued(v), 1u);
  plat::StartVoice(v);
  plat::StartVoice(v);  // starting a playing voice changes nothing
  plat::StopVoice(v);
  plat::FlushVoice(v);
  EXPECT_EQ(plat::VoiceBuffersQueued(v), 0u);

  // A flushed, stopped voice holds what is submitted until it is started.
  ASSERT_TRUE(plat::SubmitVoiceBuffer(v, tenth.data(), static_cast<uint32_t>(tenth.size())));
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(plat::VoiceBuffersQueued(v), 1u);
  plat::StartVoice(v);
  EXPECT_TRUE(PlaysOut(v));

  plat::SetVoiceVolume(v, 0.5f);
  EXPECT_FALSE(plat::SubmitVoiceBuffer(v + 100, tenth.data(), 16));  // no such voice
  plat::DestroyVoice(v);
  EXPECT_EQ(plat::VoiceBuffersQueued(v), 0u);
  plat::CloseAudio();
}

// Power of one frequency in a stretch of the left channel, relative to the stretch's energy.
double ToneShare(const std::vector<int16_t>& stereo, size_t first_frame, size_t frames, double hz) {
  const double w = 2.0 * M_PI * hz / 44100.0;
  double s1 = 0, s2 = 0, energy = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double x = stereo[2 * (first_frame + i)];
    const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
    energy += x * x;
  }
  if (energy < 1e6) return 0.0;
  const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
  return 2.0 * power / (static_cast<double>(frames) * energy);
}

constexpr double kEffectHz = 440.0;
constexpr double kTrackHz = 1000.0;

// Runs in a process of its own (started by the test below), since OpenAL Soft
// reads its configuration once per process.
TEST(DISABLED_AudioOutputChild, PlayEffectThenTrack) {
  const char* folder = std::getenv("ZELK_SOUND_TEST_DIR");
  if (!folder) GTEST_SKIP() << "started by AudioOutput only";
  const std::u16string dir = plat::ToUtf16(folder);
  MarkAllOggSlotsClosed();
  System sys;
  sys.SoundMode = 2;
  sys.SeVolume = sys.BgmVolume = 10000;
  CXa2 xa2;
  xa2.SetSystem(&sys);
  ASSERT_EQ(xa2.Init(), AudioStart::Ok);
  ASSERT_EQ(sys.SoundDisabled, 0);
  // As the data load does it.
  ASSERT_TRUE(xa2.LoadOggSe(dir + u"se.ogg", 0));
  COggVStm stream(&sys);
  CLoadSnd load(&xa2, &sys);
  ASSERT_TRUE(stream.OpenTrack(dir + u"bgm.ogg", 1));
  ASSERT_TRUE(load.ReadLoopInfo(dir + u"bgm.ogg.sli", 1));
  stream.RewindTrack(1);
  ASSERT_TRUE(load.CreateStreamVoice());
  ASSERT_TRUE(load.StartAudioThread());
  StartMusicTrack(sys, 0, false);

  xa2.PlaySe(0);
  std::this_thread::sleep_for(600ms);
  StartMusicTrack(sys, 1, true);
  std::this_thread::sleep_for(900ms);
  xa2.Shutdown();
  CloseAllOggSlots();
}

TEST(AudioOutput, APlayedEffectAndAStreamedTrackReachTheOutput) {
  testing_support::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  const std::string wave = folder + "out.wav";
  const std::string conf = "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                           "sample-type = int16\ndither = false\noutput-limiter = false\n"
                           "[wave]\nfile = " + wave + "\n";
  dir.Write("alsoft.conf", std::vector<uint8_t>(conf.begin(), conf.end()));
  dir.Write("se.ogg", sound_test::EncodeOgg(sound_test::Tone(44100 * 3 / 10, kEffectHz)));
  dir.Write("bgm.ogg", sound_test::EncodeOgg(sound_test::Tone(44100 / 2, kTrackHz)));
  const std::string sli = "LoopStart=0\nLoopLength=0\n";
  dir.Write("bgm.ogg.sli", std::vector<uint8_t>(sli.begin(), sli.end()));

  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    if (s.rfind("ALSOFT_", 0) != 0 && s.rfind("ZELK_SOUND_TEST_DIR=", 0) != 0) env_text.push_back(s);
  }
  env_text.push_back("ALSOFT_CONF=" + folder + "alsoft.conf");
  env_text.push_back("ALSOFT_DRIVERS=wave");
  env_text.push_back("ZELK_SOUND_TEST_DIR=" + folder);
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string exe = "/proc/self/exe", filter = "--gtest_filter=DISABLED_AudioOutputChild.*",
              disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the playing process failed";

  // The samples of the wave file's data chunk.
  const std::vector<uint8_t> file = dir.Read("out.wav");
  size_t at = 12;
  while (at + 8 <= file.size() && std::string(file.begin() + static_cast<long>(at),
                                              file.begin() + static_cast<long>(at) + 4) != "data") {
    at += 8 + (file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | static_cast<size_t>(file[at + 7]) << 24);
  }
  ASSERT_LE(at + 8, file.size()) << "no data in " << wave;
  std::vector<int16_t> out((file.size() - at - 8) / 2);
  std::memcpy(out.data(), file.data() + at + 8, out.size() * 2);

  // The effect sounds once, then the track, looping. A window's share of a
  // tone is the part of the window the tone fills, so the shares add up to
  // how long each sounded.
  constexpr size_t kWindow = 4410;  // 0.1 s
  double effect_seconds = 0, track_seconds = 0;
  size_t first_effect = SIZE_MAX, first_track = SIZE_MAX;
  for (size_t w = 0; (w + 1) * kWindow * 2 <= out.size(); ++w) {
    const double effect = ToneShare(out, w * kWindow, kWindow, kEffectHz);
    const double track = ToneShare(out, w * kWindow, kWindow, kTrackHz);
    effect_seconds += 0.1 * effect;
    track_seconds += 0.1 * track;
    if (effect > 0.5) first_effect = std::min(first_effect, w);
    if (track > 0.5) first_track = std::min(first_track, w);
  }
  EXPECT_NEAR(effect_seconds, 0.3, 0.05);
  EXPECT_GT(track_seconds, 0.6);  // longer than the 0.5 s track: it loops
  EXPECT_LT(first_effect, first_track);
}

}  // namespace
