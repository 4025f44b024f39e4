// The audio engine. (Stand-in until the sound engine lands: it keeps the
// interface the shell and the fades use and makes no sound.)
#pragma once

#include <cstdint>

class System;

enum class AudioStart { Ok, MasteringVoiceFailed };

class CXa2 {
 public:
  CXa2() = default;
  virtual ~CXa2() = default;

  void SetSystem(System* system) { sys_ = system; }
  AudioStart Init() { return AudioStart::Ok; }
  void RearmSoundEffects() {}
  void SetBgmVolume(const int32_t* volume) { (void)volume; }
  void Shutdown() {}  // stop the music thread, free voices and buffers

 private:
  System* sys_ = nullptr;
};

// Music track slots (stand-ins).
inline void MarkAllOggSlotsClosed() {}
inline void CloseAllOggSlots() {}
