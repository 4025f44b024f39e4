// The program's entry point and its only loop: single instance, start-up,
// one frame per turn (message step, input, scene, present, sound upkeep,
// device checks, wait, play-time count) and the ordered shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

class Game;
class System;

extern plat::Window* MainWindow;
// Process and thread of the window; part of every dice seed.
extern uint32_t WindowProcessId;
extern uint32_t WindowThreadId;

// Extra milliseconds of the 27 frames of the 16/17 ms pattern (450 ms in all).
extern const uint8_t FrameLengthPattern[27];

// Frame pacing: the frame start, the frame-skip test, the wait and the pattern index.
struct FramePacer {
  uint32_t TicksPerFrame = 0;
  uint32_t FrameStartMs = 0;
  uint32_t FrameStartCounter = 0;
  int32_t PatternIndex = 0;
  bool SkipFlag = false;

  void Start();  // once before the loop
  void BeginFrame(int32_t wait_mode);
  uint32_t FrameLength() const { return 16u + FrameLengthPattern[PatternIndex]; }
  void SkipTest(const System& sys, int32_t wait_mode);
  void Wait(int32_t wait_mode, bool window_active) const;
  void Advance(int32_t frame_pattern);
};

// Counts one frame of play time unless the frame showed the title.
void CountPlayFrame(System& sys, int32_t scene_id);

// Asked by a scene whose picture load failed after start-up, once its boxes
// are shown: the shell ends the program after this frame, as a failed
// start-up load does, instead of trying again (and boxing again) every frame.
void EndProgramAfterFailedLoad();

// Keeps the client area at 16:9 while an edge or corner is dragged.
// frame_width and frame_height are the window frame around the client area.
void KeepClientAspect(int32_t edge, plat::Rect& rect, int32_t frame_width, int32_t frame_height);

struct ShellOptions {
  std::u16string program_folder;   // empty: the executable's folder
  bool single_instance = true;     // take the instance lock
};

class Shell final : public plat::WindowEventHandler {
 public:
  explicit Shell(ShellOptions options);
  ~Shell() override;

  // Start-up. True when the frame loop should run; false when the program has
  // already ended (exit_code() tells with what).
  bool Start();
  // One frame. False once the program has ended.
  bool Frame();
  // Start-up and frames until the end; returns the exit code.
  int Run();

  int exit_code() const { return exit_code_; }
  Game* game() const { return game_; }
  FramePacer& pacer() { return pacer_; }

  void OnWindowEvent(plat::WindowEvent& event) override;

 private:
  enum class Exit { Silent, Window, Full };
  void EndProgram(Exit kind);
  void QuitPath();
  bool Shutdown();
  bool RecreateDevice();
  void DeviceCheck();

  ShellOptions options_;
  Game* game_ = nullptr;
  plat::Window window_;
  FramePacer pacer_;
  bool video_started_ = false;
  bool running_ = false;
  bool loss_reported_ = false;
  int exit_code_ = 0;
};
