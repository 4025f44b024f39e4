// A whole frame of the field on the sample world's first town, as the shell
// runs it (scene, present, upkeep), with no frame wait: llvmpipe under the
// offscreen video driver unless SDL_VIDEODRIVER says otherwise.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/CDx_Gr.h"
#include "engine/Shell.h"
#include "engine/System.h"
#include "platform/input.h"
#include "platform/utf.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

void FieldFrame(benchmark::State& state) {
  ShellOptions options;
  options.program_folder = plat::ToUtf16(std::filesystem::current_path().string() + "/");
  options.single_instance = false;
  Shell shell(options);
  if (!shell.Start()) return state.SkipWithError("the game did not start; run from the program folder");
  Game& game = *shell.game();
  game.sys->WaitMode = 3;
  plat::ScriptInputForTest(true);
  MapSceneEntity& w = *game.world;
  // Through the title into a new game.
  for (int i = 0; i < 2000 && w.Map.Scene.SceneId != 4; ++i) {
    if (w.MenuState.PickWindowState == 4) plat::TapScriptedKey(plat::kKeyZ);
    shell.Frame();
  }
  for (int i = 0; i < 120; ++i) shell.Frame();
  if (w.Map.Scene.SceneId != 4) state.SkipWithError("the field was not reached");
  for (auto _ : state) shell.Frame();
  state.counters["sprites"] = game.gr->Queue().Count;
  plat::ScriptInputForTest(false);
}
BENCHMARK(FieldFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
