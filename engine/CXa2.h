// The audio engine: the output device, 32 sound-effect voices (one per effect
// number, each with its whole sound decoded in memory) and the music voice
// that the music thread keeps fed (engine/COggVStm.h).
//
// Every operation except Init and the loaders does nothing unless SoundMode
// is 2 and SoundDisabled is 0; effect numbers outside 0..31 do nothing.
//
// The data load uses, in this order (only with sound on):
//   xa2->LoadOggSe(path, n) for the effects 0..31;
//   for the tracks 0..63: COggVStm(sys).OpenTrack(path, t),
//     CLoadSnd(xa2, sys).ReadLoopInfo(path + u".sli", t), COggVStm(sys).RewindTrack(t);
//   CLoadSnd(xa2, sys).CreateStreamVoice(), CLoadSnd(xa2, sys).StartAudioThread();
//   StartMusicTrack(0, false).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio.h"

class System;
class CLoadSnd;

enum class AudioStart { Ok, MasteringVoiceFailed };

// One buffer as it is handed to a voice.
struct VoiceBuffer {
  uint32_t Flags;  // kEndOfStream: nothing follows this buffer
  uint32_t AudioBytes;
  const uint8_t* AudioData;
  uint32_t PlayBegin;   // sample frames
  uint32_t PlayLength;  // sample frames
};
constexpr uint32_t kEndOfStream = 1;

// An effect file decoded, at most its first three seconds. Decoding touches
// no voice, so several threads may decode at once.
struct DecodedEffect {
  std::unique_ptr<uint8_t[]> Pcm;  // kSeBufferBytes, of which Bytes hold sound
  int32_t Bytes = 0;               // 0: the file cannot be used
  std::string Report;              // the decode's lines, when they were captured (CaptureSoundReports)
};
DecodedEffect DecodeOggSe(const std::u16string& path);

class CXa2 {
 public:
  static constexpr int kEffectCount = 32;
  static constexpr int kTrackCount = 64;
  static constexpr uint32_t kSeBufferBytes = 529200;         // three seconds
  static constexpr uint32_t kOneSecondBytes = 176400;
  static constexpr uint32_t kStreamBufferBytes = 32768;      // one music buffer
  static constexpr uint32_t kMusicBufferBytes = 3 * kStreamBufferBytes;
  static constexpr uint32_t kStreamPassMs = 100;

  CXa2();
  virtual ~CXa2();
  CXa2(const CXa2&) = delete;
  CXa2& operator=(const CXa2&) = delete;

  void SetSystem(System* system) { sys_ = system; }

  // Opens the output. No device: SoundDisabled = 1 and Ok (the game runs
  // silent); a device without a mixing context: MasteringVoiceFailed.
  AudioStart Init();

  // Decodes an effect file (at most three seconds) onto voice n, not started.
  bool LoadOggSe(const std::u16string& path, int32_t n);
  // The same with a file decoded beforehand: voice n gets a copy of its
  // sound; a decode that failed prints its captured lines and fails.
  bool LoadOggSe(const DecodedEffect& effect, int32_t n);

  void PlaySe(int32_t n);   // from the start, cutting off a play still running
  void StopSe(int32_t n);   // pauses
  void RestartSe0();        // pause and start effect 0: the option page's preview
  void RearmSoundEffects(); // once a frame: finished effects get their buffer back, not started

  void ApplyBgmVolume();                   // BgmVolume to the music voice
  void ApplySeVolume();                    // SeVolume to the 32 effect voices
  void SetBgmVolume(const int32_t* volume);  // the music fade

  // The audio shutdown: stops and joins the music thread, frees voices and buffers, closes the output.
  void Shutdown();
  // Sets StreamStopFlag, wakes the music thread from its wait and joins it.
  void StopMusicThread();

  // The music thread's body: one pass every 100 ms until StreamStopFlag is
  // set; StopMusicThread ends its wait at once.
  void StreamThreadLoop();
  // Tests: the length of the music thread's pass.
  void SetStreamPassForTest(uint32_t ms) { stream_pass_ms_ = ms; }
  // The work of one pass: keeps two buffers of the current track queued.
  // Only the music thread runs it, or a caller while no music thread exists.
  void StreamThreadPass();

  // The buffer description of effect n as submitted (null outside 0..31).
  const VoiceBuffer* SeBufferDescription(int32_t n) const;

 private:
  friend class CLoadSnd;

  bool SoundOn() const;
  void ReleaseEffect(int32_t n);
  bool CreateEffectVoice(int32_t n);
  bool SubmitEffect(int32_t n, int32_t decoded);

  System* sys_ = nullptr;
  bool engine_open_ = false;

  plat::VoiceId SeVoice[kEffectCount] = {};
  plat::VoiceId MusicVoice = plat::kNoVoice;

  std::thread MusicThread;
  uint32_t stream_pass_ms_ = kStreamPassMs;
  // The music thread waits on this between passes; the stop wakes it.
  std::mutex stop_mutex_;
  std::condition_variable stop_wake_;
  uint32_t StreamBufferSize = kStreamBufferBytes;

  std::unique_ptr<uint8_t[]> SeBuffer[kEffectCount];
  VoiceBuffer SeBufferDesc[kEffectCount] = {};
  std::unique_ptr<uint8_t[]> MusicBuffer[kTrackCount];
  VoiceBuffer MusicBufferDesc[kTrackCount] = {};

  // Private to the music thread.
  int32_t StreamBufferIndex[kTrackCount] = {};
  int32_t StreamLastTrack = 0;
  int32_t StreamVoicePlaying = 0;
};

// Music track slots (engine/COggVStm.cpp).
void MarkAllOggSlotsClosed();
void CloseAllOggSlots();
