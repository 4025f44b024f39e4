#include "tests/scenario/harness.h"

#include <chrono>
#include <cstdlib>

#include "battle/CBattleMenu.h"
#include "battle/CBattlePicture.h"
#include "battle/CObjectIcDXBtl40.h"
#include "battle/action_effects.h"
#include "battle/battle_menu_rules.h"
#include "engine/CDx_Gr.h"
#include "engine/CReSur.h"
#include "field/CBGIcDX.h"
#include "field/CEvent001.h"
#include "field/CObjectIcDX.h"
#include "field/CTitleIcDX.h"
#include "field/Menu.h"
#include "field/ending_scene.h"
#include "field/field_menu.h"
#include "field/field_scene.h"
#include "field/shop.h"
#include "field/talk_window.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "platform/input.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/world_life_cycle.h"

namespace scenario {

namespace fs = std::filesystem;

namespace {

// Every scenario starts as a fresh run of the program would: the private
// counters and latches of every part go back to their start.
void ResetProgramStatics() {
  TextureLoadStep = 0;
  ResetBgmFadeLatch();
  ResetMapDrawState();
  ResetMapEventLatches();
  ResetNpcWalkState();
  ResetTitleStatics();
  ResetMenuDrawerStatics();
  ResetEndingStatics();
  ResetFieldMenuStatics();
  ResetFieldSceneState();
  ResetShopStatics();
  ResetTalkWindowStatics();
  ResetBattleMenuState();
  ResetBattlePictureStatics();
  CObjectIcDXBtl40::ResetPopupColours();
  battle::ResetActionEffectStatics();
  battle::ResetBattleDisplayStatics();
}

// The game seeds its dice with the time in seconds (plus ids fixed for the
// run); here the start value takes the ids' and the start time's place and
// the seconds come from the frames run, the running one counted.
uint32_t g_seed_start = 0;
const int64_t* g_frames_run = nullptr;
constexpr int64_t kFramesPerSecond = 60;
uint32_t SeedOfThisSecond() {
  const int64_t seconds = g_frames_run ? (*g_frames_run + 1) / kFramesPerSecond : 0;
  return g_seed_start + static_cast<uint32_t>(seconds);
}

// A frame that is never waited for keeps its drawing queued on llvmpipe, and
// with it the memory of every texture it read: the harness shows no window
// whose swap would wait, so it waits for the GPU itself every so many frames.
constexpr int64_t kFramesPerGpuWait = 64;

}  // namespace

std::vector<uint8_t> DefaultSettings(bool sound) {
  std::vector<uint8_t> b = {0x00, 0x01, 0x00, 0x01, 0x01, 0xBD, 0x37, 0x86, 0x35, 0x00,
                            0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01,
                            0x00, 0x01, 0x01, 0x01};
  // The list above holds 24 bytes; the growth to 40 has to come before indexes 34 and 35 are
  // written.
  b.resize(40, 0);
  // Replaces the 1 from the list in both cases; the game then reports SoundMode 2 or 0.
  b[21] = sound ? 2 : 0;
  if (sound) b[34] = b[35] = 10;
  return b;
}

namespace {

}  // namespace

Game::Game(Options options) {
  const char* built = std::getenv("ZELK_PROGRAM_DIR");
  for (const fs::directory_entry& e : fs::directory_iterator(built)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("save", 0) == 0 || name == "zelkarine") continue;
    if (name == "Game.ini" && !options.copy_settings) continue;
    fs::copy(e.path(), dir_.path() / name, fs::copy_options::recursive);
  }
  if (!dir_.Exists("dir.txt")) {
    dir_.Write("dir.txt", {0xFF, 0xFE, 'd', 0, 'a', 0, 't', 0, 'a', 0, '\\', 0});
  }
  if (!options.settings.empty()) {
    dir_.Write("Game.ini", options.settings);
  } else if (!options.copy_settings) {
    dir_.Write("Game.ini", DefaultSettings(options.sound));
  }
  if (options.prepare) options.prepare(dir_.path());
  around_frame_ = std::move(options.around_frame);
  setenv("ALSOFT_DRIVERS", "null", 1);

  ResetProgramStatics();
  g_seed_start = options.dice_seed;
  g_frames_run = &frames_run_;
  Dice::SetSeedSourceForTest(&SeedOfThisSecond);
  plat::ScriptInputForTest(true);

  // The device reads its shader files from the current directory.
  previous_cwd_ = fs::current_path();
  fs::current_path(dir_.path());

  ShellOptions so;
  so.program_folder = dir_.folder();
  so.single_instance = false;
  const auto start = std::chrono::steady_clock::now();
  shell_ = std::make_unique<Shell>(so);
  started_ = shell_->Start();
  start_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (started_) {
    System& s = *shell_->game()->sys;
    s.WaitMode = 3;  // no frame waits: frames run as fast as they can
  }
}

Game::~Game() {
  shell_.reset();
  plat::ScriptInputForTest(false);
  Dice::SetSeedSourceForTest(nullptr);
  g_frames_run = nullptr;
  std::error_code ec;
  fs::current_path(previous_cwd_, ec);
}

bool Game::Step() {
  if (around_frame_) around_frame_(false);
  const bool running = shell_->Frame();
  if (around_frame_) around_frame_(true);
  if (running && ++frames_run_ % kFramesPerGpuWait == 0) shell_->game()->gr->Device().WaitIdle();
  return running;
}

bool Game::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    if (!Step()) return false;
  }
  return true;
}

bool Game::Hold(int key, int n) {
  plat::SetScriptedKey(key, true);
  const bool ok = Frames(n);
  // Released even when the program ended early, so the key does not stay down.
  plat::SetScriptedKey(key, false);
  return ok;
}

bool Game::Tap(int key, int after) {
  plat::TapScriptedKey(key);
  // The extra frame is the one that sees the tap; the default `after` of 1 therefore runs two
  // frames.
  return Frames(1 + after);
}

bool Game::RunUntil(const std::function<bool()>& condition, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (condition()) return true;
    if (!Step()) return false;
  }
  return condition();
}

bool Game::StartOn(int32_t map, int32_t cell_x, int32_t cell_y) {
  if (!started_ || !RunFullTextureLoad(*shell_->game())) return false;
  // Clears what start-up and earlier frames left behind. TextureLoadStep returns to 0 too, though
  // the pictures are already loaded, which is why TextureLoadPending is cleared below.
  ResetProgramStatics();
  MapSceneEntity& w = world();
  w.ResetForNewGame();
  w.Map.Scene.ObjectResetRequest = 1;
  w.Map.Scene.MapAmbienceRequest = 1;
  FreeMapCells(w.Map.MapGrid);
  // Positions are in pixels, 48 to a cell: cell (46, 57) becomes (2208, 2736). Set after
  // ResetForNewGame, so that the reset does not replace it.
  w.FieldObjects[0].MapX = 48 * cell_x;
  w.FieldObjects[0].MapY = 48 * cell_y;
  sys().BgmRestartRequest = 0;
  w.Map.Scene.TextureLoadPending = 0;
  w.Map.Scene.MapNumber = w.Map.Scene.PreviousMapNumber = map;
  if (!LoadScenario(map)) return false;
  w.ClearMenuState();
  w.Map.Scene.SceneId = 4;
  if (!shell_->game()->InitCharacters()) return false;
  // Starts fully faded with the fade-in switched on, so the wait below can see the level fall to
  // 0.
  w.Map.ScreenFade.FadeLevel = 255;
  w.Map.ScreenFade.FadeOutSwitch = 0;
  w.Map.ScreenFade.FadeInSwitch = 1;
  // A new game's player comes to rest (48 frames at the first speed) before the map's music and input.
  return RunUntil(
      [&] { return w.Map.ScreenFade.FadeLevel == 0 && PlayerAtRest() && w.Map.Scene.MapAmbienceRequest == 0; },
      100);
}

bool Game::PlayerAtRest() {
  const FieldObject& p = world().FieldObjects[0];
  // A step is 48 pixels long. With PacedMode 1 that is not enough: StepProgress 48 with PaceIndex
  // 64 still counts as moving.
  return p.StepProgress >= 48 && (p.PacedMode != 1 || p.PaceIndex >= 65);
}

bool Game::SaveFrame(const fs::path& path) {
  // Frames are kept only on demand: keeping one makes the GPU finish drawing
  // it, which costs several times the game's own frame.
  plat::SpriteDevice& device = shell_->game()->gr->Device();
  device.CaptureFrames(true);
  const bool presented = Step();
  device.CaptureFrames(false);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!presented || !device.LastFrame(rgb, w, h)) return false;
  return testing_support::WriteRgbPng(path, rgb, w, h);
}

int Game::Quit() {
  MainWindow->PostClose();
  while (Step()) {
  }
  return shell_->exit_code();
}

System& Game::sys() { return *shell_->game()->sys; }
MapSceneEntity& Game::world() { return *shell_->game()->world; }
BattleSceneEntity& Game::battle() { return *shell_->game()->battle; }

}  // namespace scenario
