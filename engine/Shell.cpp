/*
 * Brings the game up, turns it frame by frame and takes it down again, with one Game object that
 * Start creates and Shutdown deletes. Run calls Start, then Frame until it gives false; a failing
 * step on either path goes through EndProgram, after which game_ is null and references into the
 * Game are dead, so callers return at once. Window events reach OnWindowEvent during Frame's
 * message step and change the settings record that the rest of the frame reads. FramePacer times
 * the frame from BeginFrame through SkipTest and Wait to Advance, in that order.
 */
#include "engine/Shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/CDx_Gr.h"
#include "engine/CFontDX.h"
#include "engine/CReSur.h"
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

// Points at the Shell's own window_ member from its creation in Start until EndProgram; it owns
// nothing.
plat::Window* MainWindow = nullptr;
uint32_t WindowProcessId = 0;
uint32_t WindowThreadId = 0;

// Eighteen of the 27 entries are 1, so a full cycle lasts 27 x 16 + 18 = 450 ms, or 16.67 ms per
// frame on average. The first three entries also serve as the short pattern: 16 + 17 + 17 = 50 ms.
const uint8_t FrameLengthPattern[27] = {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1,
                                        0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1};

namespace {

constexpr char16_t kFontFile[] = u"VLGothic\\VL-Gothic-Regular.ttf";

// Raised inside a scene step and read by Frame once that step has returned.
bool g_failed_load = false;

void Box(const char16_t* text, const char16_t* caption = u"Message") {
  plat::ShowMessageBox(text, caption);
}

}  // namespace

// ---- Frame pacing --------------------------------------------------------------

void FramePacer::Start() {
  // The division drops the remainder: a 10,000,000 Hz counter gives 166,666 ticks per frame.
  TicksPerFrame = static_cast<uint32_t>(plat::PerformanceFrequency()) / 60u;
  SkipFlag = false;
  PatternIndex = 0;
  FrameStartMs = 0;
  FrameStartCounter = 0;
}

// The fine counter is read in mode 1 alone, so the same wait_mode must go to SkipTest and Wait for
// this frame.
void FramePacer::BeginFrame(int32_t wait_mode) {
  FrameStartMs = plat::Milliseconds();
  if (wait_mode == 1) FrameStartCounter = static_cast<uint32_t>(plat::PerformanceCounter());
}

// Only raises the flag; Frame clears it when it leaves out one Present, so a slow frame costs a
// later frame its picture. The comparisons are strict: with a 17 ms frame length, 17 ms of work
// passes and 18 ms skips. Mode 3 has no test.
void FramePacer::SkipTest(const System& sys, int32_t wait_mode) {
  if (!sys.FrameSkip) return;
  if (wait_mode == 1) {
    // Unsigned subtraction survives a wrap: from 0xFFFFFFF0 to 0x00000010 is 0x20 ticks.
    const uint32_t ran = static_cast<uint32_t>(plat::PerformanceCounter()) - FrameStartCounter;
    if (ran > TicksPerFrame) SkipFlag = true;
  } else if (wait_mode == 0 || wait_mode == 2) {
    if (plat::Milliseconds() - FrameStartMs > FrameLength()) SkipFlag = true;
  }
}

void FramePacer::Wait(int32_t wait_mode, bool window_active) const {
  // Every comparison is a 32-bit difference from the frame start, so a wrap
  // of either clock cannot stall the loop.
  auto elapsed = [this] { return plat::Milliseconds() - FrameStartMs; };
  // Without focus the chosen mode gives way to 1 ms sleeps up to 16 ms, so a background window
  // does not spin. Mode 3 sleeps just once.
  if (!window_active) {
    if (wait_mode == 3) {
      plat::SleepOneMs();
    } else {
      while (elapsed() < 16u) plat::SleepOneMs();
    }
    return;
  }
  switch (wait_mode) {
    case 0:
      // To the frame length; the platform gives the core back meanwhile.
      plat::WaitMilliseconds(FrameStartMs, FrameLength());
      break;
    case 1:
      // One yield, then a spin without sleeping: this holds the core but ends close to the exact
      // tick.
      plat::YieldThread();
      while (static_cast<uint32_t>(plat::PerformanceCounter()) - FrameStartCounter < TicksPerFrame) {
      }
      break;
    case 2:
      while (elapsed() < 16u) plat::SleepOneMs();
      break;
    default:
      break;
  }
}

// Both moduli keep the index inside the 27-entry table. Going from pattern 2 at index 20 to
// pattern 1 gives 21 % 3 = 0. Other pattern values leave the index, and so the frame length, where
// it was.
void FramePacer::Advance(int32_t frame_pattern) {
  if (frame_pattern == 1) PatternIndex = (PatternIndex + 1) % 3;
  if (frame_pattern == 2) PatternIndex = (PatternIndex + 1) % 27;
}

// Just leaves a request: ending here would delete the Game while one of its scene methods is still
// running.
void EndProgramAfterFailedLoad() { g_failed_load = true; }

void CountPlayFrame(System& sys, int32_t scene_id) {
  if (scene_id == 1) return;
  uint32_t& low = sys.PlayFrameCounter[0];
  uint32_t& high = sys.PlayFrameCounter[1];
  // The low word wraps to 0 and carries into the high word, which stops at its maximum. At 60
  // frames a second a carry comes about every 828 days.
  if (++low == 0 && high != 0xFFFFFFFFu) ++high;
}

// ---- Window sizing -------------------------------------------------------------

void KeepClientAspect(int32_t edge, plat::Rect& r, int32_t fw, int32_t fh) {
  if (edge < plat::kEdgeLeft || edge > plat::kEdgeBottomRight) return;
  constexpr double kWide = 1.7777777777777777;
  constexpr double kTall = 0.5625;
  const bool moves_left =
      edge == plat::kEdgeLeft || edge == plat::kEdgeTopLeft || edge == plat::kEdgeBottomLeft;
  const bool moves_top =
      edge == plat::kEdgeTop || edge == plat::kEdgeTopLeft || edge == plat::kEdgeTopRight;
  // A rectangle smaller than the frame itself is first grown to a small client area.
  if (r.right - r.left - fw < 160) {
    // Growth goes to the dragged side, so the opposite edge stays put.
    if (moves_left) {
      r.left = r.right - (160 + fw);
    } else {
      r.right = r.left + 160 + fw;
    }
  }
  if (r.bottom - r.top - fh < 90) {
    if (moves_top) {
      r.top = r.bottom - (90 + fh);
    } else {
      r.bottom = r.top + 90 + fh;
    }
  }
  // After the growth above ch is at least 90, so the ratio below has no zero divisor.
  const double cw = r.right - r.left - fw;
  const double ch = r.bottom - r.top - fh;
  // Both results are outer sizes, frame included: a client width of 800 with fh = 39 gives 800 x
  // 0.5625 + 39 = 489.
  const int32_t height_for_width = static_cast<int32_t>(cw * kTall + fh);
  const int32_t width_for_height = static_cast<int32_t>(ch * kWide + fw);
  // Decides which side a corner drag enlarges, so the rectangle is not shrunk: a 320 x 240 client
  // (1.33) gets wider, an 800 x 300 one (2.67) gets taller.
  const bool too_narrow = cw / ch < kWide;
  switch (edge) {
    case plat::kEdgeLeft:
    case plat::kEdgeRight:
      r.bottom = r.top + height_for_width;
      break;
    case plat::kEdgeTop:
    case plat::kEdgeBottom:
      r.right = r.left + width_for_height;
      break;
    // In the corner cases the corner opposite the dragged one is the anchor; here right and bottom
    // stay fixed.
    case plat::kEdgeTopLeft:
      if (too_narrow) {
        r.left = r.right - width_for_height;
      } else {
        r.top = r.bottom - height_for_width;
      }
      break;
    case plat::kEdgeTopRight:
      if (too_narrow) {
        r.right = r.left + width_for_height;
      } else {
        r.top = r.bottom - height_for_width;
      }
      break;
    case plat::kEdgeBottomLeft:
      if (too_narrow) {
        r.left = r.right - width_for_height;
      } else {
        r.bottom = r.top + height_for_width;
      }
      break;
    case plat::kEdgeBottomRight:
      if (too_narrow) {
        r.right = r.left + width_for_height;
      } else {
        r.bottom = r.top + height_for_width;
      }
      break;
    default:
      break;
  }
}

// ---- The shell -----------------------------------------------------------------

Shell::Shell(ShellOptions options) : options_(std::move(options)) {}

// Covers a Shell destroyed while its Game still exists. After EndProgram game_ is null and
// video_started_ false, so neither is taken down twice.
Shell::~Shell() {
  if (game_) Shutdown();
  window_.Destroy();
  if (video_started_) plat::QuitVideo();
}

void Shell::OnWindowEvent(plat::WindowEvent& ev) {
  switch (ev.kind) {
    case plat::WindowEvent::kClose:
      window_.DestroyForQuit();
      break;
    case plat::WindowEvent::kActivate:
      // The release store pairs with the acquire load in Frame; the music thread reads this value
      // too.
      game_->sys->WindowActive.store(ev.value ? 1 : 0, std::memory_order_release);
      break;
    case plat::WindowEvent::kCommand:
      if (ev.value == plat::kCommandClose) window_.PostClose();
      if (ev.value == plat::kCommandFullscreen) {
        System& s = *game_->sys;
        s.FullscreenSetting = s.FullscreenSetting == 0 ? 1 : 0;
      }
      break;
    case plat::WindowEvent::kSizing: {
      int32_t fw = 0, fh = 0;
      window_.FrameMetrics(fw, fh);
      // The rectangle is corrected in place, so the event itself carries the result back.
      KeepClientAspect(ev.value, ev.rect, fw, fh);
      break;
    }
  }
}

bool Shell::Start() {
  // 1. One instance at a time: a held lock means another instance runs.
  if (options_.single_instance &&
      plat::AcquireInstanceLock("Zelkarine") == plat::InstanceLock::HeldByAnother) {
    // Nothing has been created yet and the lock belongs to the other instance, so EndProgram is
    // not called.
    exit_code_ = 0;
    return false;
  }
  // The flag outlives a Shell, so a request left from an earlier run must not end this one.
  g_failed_load = false;
  // 2. The game object and its six parts.
  game_ = new Game();
  GameInstance = game_;
  System& s = *game_->sys;
  MapSceneEntity& world = *game_->world;

  // 4. The program folder.
  s.ProgramFolder = options_.program_folder.empty() ? plat::ExecutableFolder() : options_.program_folder;
  // File names are appended directly to the folder, so it needs a trailing separator; an empty
  // folder stays empty.
  if (!s.ProgramFolder.empty() && s.ProgramFolder.back() != u'/' && s.ProgramFolder.back() != u'\\') {
    s.ProgramFolder.push_back(u'/');
  }

  // 5.-7. Settings, the data folder's name and the save files.
  CLoadFile files(game_);
  if (!files.ReadSettings(s.ProgramFolder + u"Game.ini") ||
      !files.ReadDataDirFile(s.ProgramFolder + u"dir.txt")) {
    EndProgram(Exit::Silent);
    return false;
  }
  for (int n = 1; n <= 16; ++n) {
    char16_t name[] = u"save0000.dat";
    // Writes the last two of the four digits: n = 16 gives save0016.dat, which goes to slot 15. A
    // missing file is passed over, while one that exists but cannot be read ends the start-up.
    name[6] = static_cast<char16_t>(u'0' + n / 10);
    name[7] = static_cast<char16_t>(u'0' + n % 10);
    const std::u16string path = s.ProgramFolder + name;
    if (CLoadFile::FileExists(path) && !files.ReadSaveSlot(path, n - 1)) {
      EndProgram(Exit::Silent);
      return false;
    }
  }

  // 8.-9. The video system; the display stays awake while the game runs; the data path.
  if (!plat::InitVideo()) {
    Box(u"失敗");
    EndProgram(Exit::Window);
    return false;
  }
  video_started_ = true;
  plat::DisableScreenSaver();
  // Must be set before the font and the data load, which build their paths from it.
  s.DataFolderPath = s.DataFolderRelative ? s.ProgramFolder + s.DirFileText : s.DirFileText;

  // 10.-15. The window.
  if (!window_.Create("Zelkarine", s.CanvasSize[0], s.CanvasSize[1])) {
    Box(u"ウィンドウ作成に失敗しました。");
    EndProgram(Exit::Window);
    return false;
  }
  MainWindow = &window_;
  WindowProcessId = plat::ProcessId();
  WindowThreadId = plat::ThreadId();
  window_.Show();
  plat::Rect r{};
  if (window_.GetOuterRect(r)) {
    s.WindowRect = {r.left, r.top, r.right, r.bottom};
  } else {
    s.WindowRect.left = s.WindowRect.top = 0;
  }

  // 16.-18. The font, the pointers of the engine objects, the music slots.
  if (s.FontChoice == 1) AddGameFont(s.DataFolderPath + kFontFile);
  game_->gr->SetPointers(&s, &world);
  game_->xi->SetSystem(&s);
  game_->xa2->SetSystem(&s);
  if (s.SoundMode == 2) MarkAllOggSlotsClosed();

  // 20.-23. Graphics, input mode, audio, the data.
  if (game_->gr->Init() < 0) {
    Box(u"DirectGraphicsの初期化に失敗しました。");
    EndProgram(Exit::Full);
    return false;
  }
  s.InputMode = s.InputModeSetting;
  // Only a failed mastering voice stops the start-up; with another result the game goes on.
  if (s.SoundMode == 2 && game_->xa2->Init() == AudioStart::MasteringVoiceFailed) {
    Box(u"XAudio2の初期化に失敗しました。");
    EndProgram(Exit::Full);
    return false;
  }
  if (!game_->LoadAllData()) {
    Box(u"ゲームの初期化に失敗しました。");
    EndProgram(Exit::Full);
    return false;
  }

  // 24. Into the loop.
  pacer_.Start();
  // Set last, so Frame refuses to run until every start-up step has succeeded.
  running_ = true;
  return true;
}

bool Shell::Frame() {
  if (!running_) return false;
  System& s = *game_->sys;
  MapSceneEntity& world = *game_->world;

  // 1. The message step.
  if (!window_.PumpEvents(*this)) {
    QuitPath();
    return false;
  }
  // 2.-3. This frame's wait mode and scene; the input poll.
  const int32_t wait_mode = s.WaitMode;
  // Mode and scene are held for the whole frame, though the scene step may change them. A switch
  // to mode 1 halfway would otherwise be timed against a counter start that BeginFrame had not
  // taken.
  const int32_t scene = world.GetMapBlock()->Scene.SceneId;
  pacer_.BeginFrame(wait_mode);
  game_->xi->Poll();

  // 4. The scene and the presentation, only while the window is active.
  const bool active = s.WindowActive.load(std::memory_order_acquire) == 1;
  if (active) {
    switch (scene) {
      case 1: TitleSceneStep(); break;
      case 3: game_->BattleSceneFrame(); break;
      case 4: game_->FieldSceneFrame(); break;
      case 5: game_->EndingSceneFrame(); break;
      default: break;
    }
    // Tested after the scene step has returned and before presenting, so no picture from the
    // failed load is shown.
    if (g_failed_load) {
      g_failed_load = false;
      EndProgram(Exit::Full);
      return false;
    }
    // The scene step has already run, so a skipped frame loses its picture but not its game
    // progress.
    if (pacer_.SkipFlag) {
      pacer_.SkipFlag = false;
    } else {
      game_->gr->Present();
    }
  }

  // 5. Idle effect voices are made ready to play again.
  if (s.SoundMode == 2 && s.SoundDisabled == 0) game_->xa2->RearmSoundEffects();

  // 6.-7. Device loss: every loss goes through the full re-creation.
  DeviceCheck();
  // Tests the request field rather than the check's result, so a request raised elsewhere takes
  // the same path. On failure the Game is already deleted and s must not be touched.
  if (s.DeviceRecreateRequest && !RecreateDevice()) return false;

  // 8.-11. Frame skip, wait, pattern, play time.
  pacer_.SkipTest(s, wait_mode);
  // Comes after SkipTest, which would otherwise count the waiting as work, and before Advance, so
  // both see the same FrameLength.
  pacer_.Wait(wait_mode, active);
  pacer_.Advance(s.FramePattern);
  CountPlayFrame(s, scene);

  // 12. The display stays awake through the disabled screen saver; give up the slice.
  plat::YieldThread();
  return true;
}

void Shell::DeviceCheck() {
  const DeviceStatus status = game_->gr->CheckDevice();
  if (status == DeviceStatus::Ok) return;
  // The box appears once per loss; RecreateDevice rearms it after success.
  if (!loss_reported_) {
    Box(u"失敗しました。");
    loss_reported_ = true;
  }
  game_->sys->DeviceRecreateRequest = 1;
}

bool Shell::RecreateDevice() {
  System& s = *game_->sys;
  game_->world->GetMapBlock()->Scene.TextureLoadPending = 1;
  game_->gr->Release();
  game_->gr->ResetPointers();
  if (game_->gr->Init() < 0) {
    Box(u"DirectGraphicsの初期化に失敗しました。");
    EndProgram(Exit::Full);
    return false;
  }
  // The loader shows its own box when a step fails.
  if (!RunFullTextureLoad(*game_)) {
    EndProgram(Exit::Full);
    return false;
  }
  game_->world->GetDataTables()->MessageState.MessageRerenderRequest = 1;
  // Reached on success alone; the failures above end the program instead of retrying.
  s.DeviceRecreateRequest = 0;
  loss_reported_ = false;
  return true;
}

int Shell::Run() {
  if (!Start()) return exit_code_;
  while (Frame()) {
  }
  return exit_code_;
}

// Settings are written first because EndProgram deletes the Game that holds them. If the settings
// file fails, dir.txt is not written.
void Shell::QuitPath() {
  System& s = *game_->sys;
  CLoadFile files(game_);
  if (!files.WriteSettings(s.ProgramFolder + u"Game.ini")) {
    Box(u"ini書き込みに失敗しました。", u"Error");
    EndProgram(Exit::Full);
    return;
  }
  files.WriteDataDirFile(s.ProgramFolder + u"dir.txt");
  EndProgram(Exit::Full);
}

// The Game goes first, while window and video still exist, then the window, then video. The
// instance lock is released last, so another instance cannot start during the teardown.
void Shell::EndProgram(Exit kind) {
  (void)kind;  // the three exits differ only in what they had to undo on Windows
  running_ = false;
  Shutdown();
  window_.Destroy();
  MainWindow = nullptr;
  if (video_started_) {
    plat::QuitVideo();
    video_started_ = false;
  }
  if (options_.single_instance) plat::ReleaseInstanceLock();
  exit_code_ = 0;
}

// A second call finds game_ null and returns. The System is read throughout, so the Game is
// deleted only at the end.
bool Shell::Shutdown() {
  if (!game_) return true;
  System& s = *game_->sys;
  plat::EnableScreenSaver();
  if (s.FontChoice == 1) RemoveGameFont();
  CLoadFile(game_).FreeMapCells();
  if (s.SoundMode == 2) game_->xa2->Shutdown();
  // A failed release is reported, but the teardown continues.
  if (!game_->gr->Release()) Box(u"失敗しました。", u"Error");
  if (s.SoundMode == 2) CloseAllOggSlots();
  game_->ReleaseAll();
  delete game_;
  game_ = nullptr;
  GameInstance = nullptr;
  return true;
}
