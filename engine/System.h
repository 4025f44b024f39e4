// The settings record: window and frame-pacing settings, the option values,
// the input state of this frame, the sound state shared with the music
// thread, the program and data folders and the play-frame counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The first 24 bytes of "Game.ini" as last read (bytes 0-4, two floats, bytes 13-23).
struct SettingsBytes {
  uint8_t Head[5];    // bytes 0-4
  float InsetFloat;   // bytes 5-8: source-rectangle inset in texels
  float KeptFloat;    // bytes 9-12
  uint8_t Tail[11];   // bytes 13-23; Tail[i] is byte 13 + i

  uint8_t Byte(int index) const;  // 0-4 and 13-23
  void SetByte(int index, uint8_t value);
};

struct WindowRectangle {
  int32_t left, top, right, bottom;
};

struct DisplaySettings {
  int32_t CanvasSize[2];
  int32_t FieldViewSize[2];
  int32_t FramePattern;
  int32_t WaitMode;
  int32_t FullscreenSetting;
  int32_t VsyncSetting;
  int32_t OptionValues[11];
  int32_t* OptionValuesPtr;
  int32_t DeviceRecreateRequest;
  WindowRectangle WindowRect;
};

struct InputBlock {
  int32_t DirectionBits;
  int32_t DirectionLatch;
  int32_t ButtonBits;
  int32_t ButtonLatch;
  int32_t InputMode;
  int32_t InputModeSetting;
  uint8_t ButtonConfig[10];
  uint8_t* ButtonConfigPtr;
};

struct RuntimeBlock {
  uint8_t KeySnapshot[256];
  float TexelEpsilon;
  int32_t FontChoice;
  int32_t TextSmoothing;
  std::atomic<int32_t> WindowActive;  // read by the music thread
  int32_t FrameSkip;
  uint32_t PlayFrameCounter[2];  // low word, high word
  int32_t SoundDisabled;
  int32_t SoundMode;                // 0 none, 2 Ogg Vorbis; fixed before the music thread starts
  std::atomic<int32_t> MusicTrack;  // changed only through StartMusicTrack
  int32_t SavedMusicTrack;
  int32_t PreviousMusicTrack;
  int32_t BgmRestartRequest;
  int32_t BgmVolume;
  int32_t SeVolume;
  int32_t BgmFadeCounter;
  int32_t BgmFadeOutRequest;
  int32_t BgmFadeInRequest;
  int32_t DataFolderRelative;
  std::atomic<int32_t> StreamStopFlag;
  // Loop points per music track in sample frames; written by the data load
  // before the music thread starts, read-only afterwards.
  uint32_t LoopStart[64];
  uint32_t LoopLength[64];
  // Folders grow as needed (no fixed path buffers).
  std::u16string ProgramFolder;   // with a trailing separator
  std::u16string DirFileText;     // "dir.txt" as read
  std::u16string DataFolderPath;  // the prefix of every data path
};

class System : public DisplaySettings, public InputBlock, public RuntimeBlock {
 public:
  System();
  virtual ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  DisplaySettings* GetDisplaySettings() { return this; }
  InputBlock* GetInputBlock() { return this; }
  RuntimeBlock* GetRuntimeBlock() { return this; }

  SettingsBytes Settings;
  std::u16string DataFolderName;  // as read from "dir.txt"; at most 160 units are written back
};

// Default bytes of the settings record before any "Game.ini" is read.
SettingsBytes DefaultSettingsBytes();
