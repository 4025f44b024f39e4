// Sound output: one audio device with its mixing context and voices. A voice
// plays a queue of buffers of 16-bit stereo PCM at 44,100 Hz.
//
// Voice semantics (what the game relies on):
// - Submit queues a copy of the bytes (a trailing partial sample frame is dropped).
// - Start plays, or resumes where Stop left off. A started voice that has run
//   out of buffers stays started: a buffer submitted later plays at once.
// - Stop pauses and keeps the position inside the current buffer.
// - Flush drops every queued buffer; call it on a stopped voice.
// - BuffersQueued counts the buffers not yet played to their end.
// - The volume is a linear gain, 0 silent, 1 as recorded.
// Every call may come from any thread.
#pragma once

#include <cstdint>

namespace plat {

constexpr uint32_t kVoiceRate = 44100;
constexpr uint32_t kVoiceChannels = 2;
constexpr uint32_t kVoiceFrameBytes = 4;  // two 16-bit samples

enum class AudioOpen {
  Ok,
  NoDevice,   // no output device could be opened: the game runs silent
  NoContext,  // a device, but no mixing context on it
};

using VoiceId = uint32_t;  // 0 is no voice
constexpr VoiceId kNoVoice = 0;

AudioOpen OpenAudio();
void CloseAudio();  // destroys every remaining voice, then the context and the device

VoiceId CreateVoice();  // kNoVoice when it cannot be made (or no device is open)
void DestroyVoice(VoiceId voice);
bool SubmitVoiceBuffer(VoiceId voice, const void* pcm, uint32_t bytes);
void StartVoice(VoiceId voice);
void StopVoice(VoiceId voice);
void FlushVoice(VoiceId voice);
uint32_t VoiceBuffersQueued(VoiceId voice);
void SetVoiceVolume(VoiceId voice, float volume);

// Tests replace the device with one they inspect. Null restores the real one.
// Install it before any voice exists and while no other thread uses sound.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual AudioOpen Open() = 0;
  virtual void Close() = 0;
  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;
  virtual bool Submit(VoiceId voice, const void* pcm, uint32_t bytes) = 0;
  virtual void Start(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Flush(VoiceId voice) = 0;
  virtual uint32_t BuffersQueued(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
};
void SetAudioBackendForTest(AudioBackend* backend);

}  // namespace plat
