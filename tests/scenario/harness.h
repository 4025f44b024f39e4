// Drives the whole game frame by frame, as a player would: the built program
// folder copied into a temporary folder, the game started there through the
// shell's own start-up, no frame waits, scripted keys and fixed dice.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Shell.h"
#include "tests/support/test_support.h"

class System;
class MapSceneEntity;
class BattleSceneEntity;

namespace scenario {

// The default "Game.ini" with sound on (audible volumes) or off.
std::vector<uint8_t> DefaultSettings(bool sound);

struct Options {
  bool sound = false;            // OpenAL Soft's null back-end when true, sound off otherwise
  bool copy_settings = false;    // keep the program folder's "Game.ini"
  std::vector<uint8_t> settings; // a "Game.ini" to write before the start (else DefaultSettings)
  // The dice are seeded as the game seeds them, with a value that changes
  // with every second of play: this start value plus the seconds of the
  // harness's clock (60 frames a second), so a run is repeatable.
  uint32_t dice_seed = 12345;
  // Changes the copied program folder (damages it, say) just before the start.
  std::function<void(const std::filesystem::path& folder)> prepare;
  // Called just before (false) and just after (true) every frame the game
  // runs: benchmarks time frames with it.
  std::function<void(bool after)> around_frame;
};

class Game {
 public:
  explicit Game(Options options = {});
  ~Game();

  // False when the start-up ended the program (a failed load and its box).
  bool started() const { return started_; }
  // How long the shell's start-up took, in milliseconds (up to the frame loop).
  double start_ms() const { return start_ms_; }
  const std::vector<plat::RecordedBox>& boxes() const { return boxes_.boxes; }

  // The exit code once the program has ended.
  int exit_code() const { return shell_->exit_code(); }

  // Runs n frames; false if the program ended on the way.
  bool Frames(int n);
  // Holds a key (a virtual-key code) for n frames, then releases it.
  bool Hold(int key, int n);
  // Presses and releases a key within one frame, then runs `after` frames.
  bool Tap(int key, int after = 1);
  // Runs frames until the condition holds; false when `limit` frames pass first.
  bool RunUntil(const std::function<bool()>& condition, int limit);
  // A new game on map `map` with the player on cell (x, y), as the title's
  // hand-over leaves it, run until the field has faded in and the player
  // stands; false when the map or the characters do not load or that never comes.
  bool StartOn(int32_t map, int32_t cell_x, int32_t cell_y);
  // The player has finished its step (a diagonal one to its last pace).
  bool PlayerAtRest();

  // Runs one more frame and writes it, as presented, as an RGB PNG; false when
  // the program ended or no frame was presented.
  bool SaveFrame(const std::filesystem::path& png);
  // Closes the window as the player would and runs the quit path.
  int Quit();

  System& sys();
  MapSceneEntity& world();
  BattleSceneEntity& battle();
  const std::filesystem::path& folder() const { return dir_.path(); }

 private:
  // One frame of the shell, with the hook and the harness's waits for the GPU.
  bool Step();

  testing_support::TempDir dir_;
  testing_support::BoxRecorder boxes_;
  std::function<void(bool after)> around_frame_;
  int64_t frames_run_ = 0;  // the harness's clock: 60 frames a second
  std::filesystem::path previous_cwd_;
  std::unique_ptr<Shell> shell_;
  bool started_ = false;
  double start_ms_ = 0;
};

}  // namespace scenario
