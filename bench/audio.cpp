// Sound: decoding one music buffer, and the music thread's share of a core
// while it streams a track to OpenAL Soft (null back-end unless
// ALSOFT_DRIVERS says otherwise).
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/COggVStm.h"
#include "engine/CLoadSnd.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "platform/utf.h"
#include "tests/support/sound_support.h"

namespace {

constexpr int32_t kTrack = 1;

// A ten-second track of a chord over soft noise, written once per run.
const std::u16string& TrackPath() {
  static const std::u16string path = [] {
    const uint32_t frames = 10 * 44100;
    sound_test::Samples s = sound_test::Tone(frames, 220.0, 5000);
    const sound_test::Samples third = sound_test::Tone(frames, 277.2, 4000);
    const sound_test::Samples fifth = sound_test::Tone(frames, 329.6, 4000);
    const sound_test::Samples noise = sound_test::Noise(frames, 7);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(s[i] + third[i] + fifth[i] + noise[i] / 12);
    const std::vector<uint8_t> bytes = sound_test::EncodeOgg(s);
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("zelk-bench-" + std::to_string(getpid()) + ".ogg");
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove(std::filesystem::temp_directory_path() /
                                  ("zelk-bench-" + std::to_string(getpid()) + ".ogg"),
                              ec);
    });
    return plat::ToUtf16(p.string());
  }();
  return path;
}

// Opens the track as the data load does; loop points 0/0: it loops at its end.
bool OpenTrack(System& sys) {
  MarkAllOggSlotsClosed();
  COggVStm stream(&sys);
  if (!stream.OpenTrack(TrackPath(), kTrack)) return false;
  sys.LoopStart[kTrack] = 0;
  sys.LoopLength[kTrack] = 0;
  stream.RewindTrack(kTrack);
  return true;
}

void BM_DecodeOneStreamBuffer(benchmark::State& state) {
  System sys;
  if (!OpenTrack(sys)) {
    state.SkipWithError("the track does not open");
    return;
  }
  std::vector<uint8_t> buffer(CXa2::kStreamBufferBytes);
  COggVStm stream(&sys);
  for (auto _ : state) {
    stream.ReadLooped(static_cast<int32_t>(buffer.size()), kTrack, buffer.data());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
  // A buffer holds about 186 ms of sound.
  state.counters["sound_ms_per_buffer"] = 1000.0 * CXa2::kStreamBufferBytes / CXa2::kOneSecondBytes;
  CloseAllOggSlots();
}
BENCHMARK(BM_DecodeOneStreamBuffer)->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_MusicThreadCpuShare(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  System sys;
  sys.SoundMode = 2;
  sys.BgmVolume = 5000;
  CXa2 xa2;
  xa2.SetSystem(&sys);
  if (xa2.Init() != AudioStart::Ok || sys.SoundDisabled || !OpenTrack(sys) ||
      !CLoadSnd(&xa2, &sys).CreateStreamVoice()) {
    state.SkipWithError("no sound output");
    return;
  }
  StartMusicTrack(sys, kTrack, true);
  for (auto _ : state) {
    sys.StreamStopFlag.store(0);
    // The thread's own loop on a thread of ours, so that its CPU clock can be read.
    std::thread music([&xa2] { xa2.StreamThreadLoop(); });
    clockid_t clock{};
    pthread_getcpuclockid(music.native_handle(), &clock);
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = ThreadCpuSeconds(clock);
    std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
    const double cpu = ThreadCpuSeconds(clock) - cpu_start;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sys.StreamStopFlag.store(1);
    music.join();
    state.SetIterationTime(wall);
    state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
  }
  xa2.Shutdown();
  CloseAllOggSlots();
}
BENCHMARK(BM_MusicThreadCpuShare)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
