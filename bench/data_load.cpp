// The data: the start-up load of the sample world (sound off, and sound on
// the null output, before any texture exists) and one map load, from the
// build's program folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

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

void StartupLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Game game;
    game.sys->SoundMode = 0;
    game.sys->DataFolderPath = DataFolder();
    state.ResumeTiming();
    if (!game.LoadAllData()) state.SkipWithError("the start-up load failed; run from the program folder");
    state.PauseTiming();
    game.ReleaseAll();
    state.ResumeTiming();
  }
}
BENCHMARK(StartupLoad)->Unit(benchmark::kMillisecond);

// With sound: the 32 effects decoded, the 64 tracks opened, the music thread started.
void StartupLoadWithSound(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  for (auto _ : state) {
    state.PauseTiming();
    Game game;
    System& s = *game.sys;
    s.SoundMode = 2;
    s.DataFolderPath = DataFolder();
    game.xa2->SetSystem(&s);
    if (game.xa2->Init() != AudioStart::Ok || s.SoundDisabled) {
      state.SkipWithError("no sound output");
      break;
    }
    MarkAllOggSlotsClosed();
    state.ResumeTiming();
    if (!game.LoadAllData()) state.SkipWithError("the start-up load failed; run from the program folder");
    state.PauseTiming();
    game.xa2->Shutdown();
    CloseAllOggSlots();
    game.ReleaseAll();
    state.ResumeTiming();
  }
}
BENCHMARK(StartupLoadWithSound)->Unit(benchmark::kMillisecond);

void MapLoad(benchmark::State& state) {
  Game game;
  GameInstance = &game;
  game.sys->SoundMode = 0;
  game.sys->DataFolderPath = DataFolder();
  if (!game.LoadAllData()) state.SkipWithError("the start-up load failed; run from the program folder");
  const int32_t maps[] = {901, 913};
  int i = 0;
  for (auto _ : state) {
    CLoadFile(&game).FreeMapCells();
    if (!LoadScenario(maps[i++ & 1])) state.SkipWithError("the map load failed");
  }
  CLoadFile(&game).FreeMapCells();
  GameInstance = nullptr;
  game.ReleaseAll();
}
BENCHMARK(MapLoad)->Unit(benchmark::kMillisecond);

// A map change as the player sees it: the device runs, every texture of the
// progressive load exists, and the new map's pictures replace the old ones.
void MapChangeWithTextures(benchmark::State& state) {
  if (!plat::InitVideo()) return state.SkipWithError("no video");
  plat::Window window;
  if (!window.Create("Zelkarine", 1280, 720)) return state.SkipWithError("no window");
  MainWindow = &window;
  {
    Game game;
    GameInstance = &game;
    game.sys->SoundMode = 0;
    game.sys->DataFolderPath = DataFolder();
    game.gr->SetPointers(game.sys, game.world);
    if (game.gr->Init() < 0) state.SkipWithError("no device; run from the program folder");
    if (!game.LoadAllData() || !RunFullTextureLoad(game)) state.SkipWithError("the load failed");
    const int32_t maps[] = {901, 913};
    int i = 0;
    for (auto _ : state) {
      CLoadFile(&game).FreeMapCells();
      if (!LoadScenario(maps[i++ & 1])) state.SkipWithError("the map load failed");
    }
    CLoadFile(&game).FreeMapCells();
    game.gr->Release();
    GameInstance = nullptr;
    game.ReleaseAll();
  }
  MainWindow = nullptr;
  window.Destroy();
  plat::QuitVideo();
}
BENCHMARK(MapChangeWithTextures)->Unit(benchmark::kMillisecond);

}  // namespace
