// The data: the start-up load of the sample world (sound off, and sound on
// the null output, before any texture exists), one map load, and a reload of
// every common picture, from the build's program folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/COggVStm.h"
#include "engine/CReSur.h"
#include "engine/CXa2.h"
#include "engine/Shell.h"
#include "engine/System.h"
#include "platform/window.h"
#include "platform/utf.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/world_life_cycle.h"

namespace {

// The sample world the build generated next to the program.
std::u16string DataFolder() {
  return plat::ToUtf16((std::filesystem::current_path() / "data").string() + "/");
}

// The start-up load, sound off; or with sound on the null output: the 32
// effects decoded, the 64 tracks opened, the music thread started.
void TimeStartupLoads(benchmark::State& state, bool sound) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  for (auto _ : state) {
    state.PauseTiming();
    Game game;
    System& s = *game.sys;
    s.SoundMode = sound ? 2 : 0;
    s.DataFolderPath = DataFolder();
    game.xa2->SetSystem(&s);
    if (sound && (game.xa2->Init() != AudioStart::Ok || s.SoundDisabled)) {
      state.SkipWithError("no sound output");
      break;
    }
    if (sound) MarkAllOggSlotsClosed();
    state.ResumeTiming();
    if (!game.LoadAllData()) state.SkipWithError("the start-up load failed; run from the program folder");
    state.PauseTiming();
    if (sound) {
      game.xa2->Shutdown();
      CloseAllOggSlots();
    }
    game.ReleaseAll();
    state.ResumeTiming();
  }
}

void StartupLoad(benchmark::State& state) { TimeStartupLoads(state, false); }
BENCHMARK(StartupLoad)->Unit(benchmark::kMillisecond);

void StartupLoadWithSound(benchmark::State& state) { TimeStartupLoads(state, true); }
BENCHMARK(StartupLoadWithSound)->Unit(benchmark::kMillisecond);

// The game on the sample world, sound off.
void UseSampleWorld(Game& game) {
  GameInstance = &game;
  game.sys->SoundMode = 0;
  game.sys->DataFolderPath = DataFolder();
}

// One map load a run, two maps in turn.
void LoadMapsInTurn(benchmark::State& state, Game& game) {
  const int32_t maps[] = {901, 913};
  int i = 0;
  for (auto _ : state) {
    CLoadFile(&game).FreeMapCells();
    if (!LoadScenario(maps[i++ & 1])) state.SkipWithError("the map load failed");
  }
  CLoadFile(&game).FreeMapCells();
}

void MapLoad(benchmark::State& state) {
  Game game;
  UseSampleWorld(game);
  if (!game.LoadAllData()) state.SkipWithError("the start-up load failed; run from the program folder");
  LoadMapsInTurn(state, game);
  GameInstance = nullptr;
  game.ReleaseAll();
}
BENCHMARK(MapLoad)->Unit(benchmark::kMillisecond);

// Runs the benchmark's body as the player's field has it: the device runs on
// a window and every texture of the progressive load exists.
void WithTexturesLoaded(benchmark::State& state, const std::function<void(Game&)>& body) {
  if (!plat::InitVideo()) return state.SkipWithError("no video");
  plat::Window window;
  if (!window.Create("Zelkarine", 1280, 720)) return state.SkipWithError("no window");
  MainWindow = &window;
  {
    Game game;
    UseSampleWorld(game);
    game.gr->SetPointers(game.sys, game.world);
    if (game.gr->Init() < 0) state.SkipWithError("no device; run from the program folder");
    if (!game.LoadAllData() || !RunFullTextureLoad(game)) state.SkipWithError("the load failed");
    body(game);
    game.gr->Release();
    GameInstance = nullptr;
    game.ReleaseAll();
  }
  MainWindow = nullptr;
  window.Destroy();
  plat::QuitVideo();
}

// A map change as the player sees it: the new map's pictures replace the old ones.
void MapChangeWithTextures(benchmark::State& state) {
  WithTexturesLoaded(state, [&](Game& game) { LoadMapsInTurn(state, game); });
}
BENCHMARK(MapChangeWithTextures)->Unit(benchmark::kMillisecond);

// The process's peak resident memory in MB since the last reset (which
// starts it at the memory resident then), or -1.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The largest reload a map change can ask for: all 240 common pictures
// changed at once (the sample world's pictures in turn), decoded and
// uploaded. growth_mb is how far the resident memory rose above where it
// stood before the reload, at the reload's peak (the median of all runs).
void CommonPicturesReload(benchmark::State& state) {
  WithTexturesLoaded(state, [&](Game& game) {
    MapSceneEntity& w = *game.world;
    std::vector<std::u16string> pictures;
    for (int32_t slot = 0; slot < 424; ++slot) {
      const std::u16string name = w.TextureNameTable[slot];
      if (!name.empty() && name != u"null0000.png") pictures.push_back(name);
    }
    if (pictures.empty()) return state.SkipWithError("the lists name no picture");
    std::vector<double> growth;
    for (auto _ : state) {
      state.PauseTiming();
      for (int32_t slot = 184; slot < 424; ++slot) {
        const std::u16string& name = pictures[static_cast<size_t>(slot) % pictures.size()];
        std::fill(std::begin(w.TextureNameTable[slot]), std::end(w.TextureNameTable[slot]), u'\0');
        std::copy(name.begin(), name.end(), w.TextureNameTable[slot]);
        w.LoadedTextureNames[slot][0] = u'\0';
      }
      ResetPeak();
      const double before = PeakMegabytes();
      state.ResumeTiming();
      if (!CReSur(&game).LoadTextures(3)) state.SkipWithError("the reload failed");
      state.PauseTiming();
      growth.push_back(PeakMegabytes() - before);
      state.ResumeTiming();
    }
    if (!growth.empty()) {
      std::nth_element(growth.begin(), growth.begin() + growth.size() / 2, growth.end());
      state.counters["growth_mb"] = growth[growth.size() / 2];
    }
  });
}
BENCHMARK(CommonPicturesReload)->Unit(benchmark::kMillisecond);

}  // namespace
