#include "platform/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <deque>
#include <mutex>
#include <vector>

namespace plat {

namespace {

// OpenAL Soft: a voice is one source with a queue of buffers taken from a
// small pool of its own. An OpenAL source differs from our voice in three
// ways that this layer hides:
// - a source that ran dry is AL_STOPPED, and then every buffer on its queue,
//   even one queued afterwards, counts as processed; so a stopped source is
//   always emptied and rewound to AL_INITIAL before it is used again;
// - playing an already playing source restarts it; Start only resumes;
// - a source does not stay "started" without buffers; the voice keeps that
//   state itself and plays the next buffer submitted.
class OpenAlAudio final : public AudioBackend {
 public:
  AudioOpen Open() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_) return AudioOpen::Ok;
    device_ = alcOpenDevice(nullptr);
    if (!device_) return AudioOpen::NoDevice;
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(kVoiceRate), 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || alcMakeContextCurrent(context_) != ALC_TRUE) {
      if (context_) alcDestroyContext(context_);
      context_ = nullptr;
      alcCloseDevice(device_);
      device_ = nullptr;
      return AudioOpen::NoContext;
    }
    direct_channels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    return AudioOpen::Ok;
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!device_) return;
    for (Voice& v : voices_) Release(v);
    voices_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
  }

  VoiceId CreateVoice() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!context_) return kNoVoice;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return kNoVoice;
    // Stereo sound goes to the left and right outputs as it is, unpanned.
    if (direct_channels_) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    Voice v;
    v.source = source;
    v.live = true;
    voices_.push_back(v);
    return static_cast<VoiceId>(voices_.size());
  }

  void DestroyVoice(VoiceId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) Release(*v);
  }

  bool Submit(VoiceId id, const void* pcm, uint32_t bytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = Find(id);
    if (!v || (!pcm && bytes != 0)) return false;
    Settle(*v);
    ALuint buffer = 0;
    if (!v->free_buffers.empty()) {
      buffer = v->free_buffers.back();
      v->free_buffers.pop_back();
    } else {
      alGetError();
      alGenBuffers(1, &buffer);
      if (alGetError() != AL_NO_ERROR) return false;
      v->all_buffers.push_back(buffer);
    }
    alGetError();
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm, static_cast<ALsizei>(bytes - bytes % kVoiceFrameBytes),
                 static_cast<ALsizei>(kVoiceRate));
    alSourceQueueBuffers(v->source, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
      v->free_buffers.push_back(buffer);
      return false;
    }
    v->queued.push_back(buffer);
    const ALint state = State(*v);
    if (state == AL_STOPPED) {
      // The source ran out between the check above and the queueing: keep
      // only the new buffer.
      ALint queued = 0;
      alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
      Unqueue(*v, queued - 1);
      if (v->started) {
        alSourcePlay(v->source);
      } else {
        alSourceRewind(v->source);
      }
    } else if (state == AL_INITIAL && v->started) {
      alSourcePlay(v->source);
    }
    return true;
  }

  void Start(VoiceId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    Settle(*v);
    v->started = true;
    const ALint state = State(*v);
    if (state == AL_PAUSED) {
      alSourcePlay(v->source);
    } else if (state == AL_INITIAL) {
      ALint queued = 0;
      alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
      if (queued > 0) alSourcePlay(v->source);
    }
  }

  void Stop(VoiceId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    v->started = false;
    if (State(*v) == AL_PLAYING) alSourcePause(v->source);
  }

  void Flush(VoiceId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    // Stopping a source that never played leaves it AL_INITIAL with nothing
    // processed, so the queue is detached as a whole.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    v->free_buffers.insert(v->free_buffers.end(), v->queued.begin(), v->queued.end());
    v->queued.clear();
    Settle(*v);
  }

  uint32_t BuffersQueued(VoiceId id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* v = Find(id);
    if (!v) return 0;
    Settle(*v);
    ALint queued = 0;
    alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
    return queued > 0 ? static_cast<uint32_t>(queued) : 0u;
  }

  void SetVolume(VoiceId id, float volume) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = Find(id)) alSourcef(v->source, AL_GAIN, volume);
  }

 private:
  struct Voice {
    ALuint source = 0;
    bool live = false;
    bool started = false;
    std::vector<ALuint> free_buffers;
    std::deque<ALuint> queued;  // in queue order
    std::vector<ALuint> all_buffers;
  };

  Voice* Find(VoiceId id) {
    if (id == kNoVoice || id > voices_.size()) return nullptr;
    Voice& v = voices_[id - 1];
    return v.live ? &v : nullptr;
  }

  static ALint State(const Voice& v) {
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state;
  }

  // Takes up to count processed buffers off the front of the queue back into the pool.
  static void Unqueue(Voice& v, ALint count) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    if (count > processed) count = processed;
    for (ALint i = 0; i < count && !v.queued.empty(); ++i) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(v.source, 1, &buffer);
      v.free_buffers.push_back(v.queued.front());
      v.queued.pop_front();
    }
  }

  // Played buffers go back to the pool; a source that ran dry or was stopped
  // is left empty and ready (AL_INITIAL).
  static void Settle(Voice& v) {
    const bool stopped = State(v) == AL_STOPPED;
    Unqueue(v, 0x7FFFFFFF);
    if (stopped) alSourceRewind(v.source);
  }

  static void Release(Voice& v) {
    if (!v.live) return;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
    if (!v.all_buffers.empty()) {
      alDeleteBuffers(static_cast<ALsizei>(v.all_buffers.size()), v.all_buffers.data());
    }
    v = Voice{};
  }

  std::mutex mutex_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool direct_channels_ = false;
  std::vector<Voice> voices_;
};

OpenAlAudio g_openal;
AudioBackend* g_backend = &g_openal;

}  // namespace

AudioOpen OpenAudio() { return g_backend->Open(); }
void CloseAudio() { g_backend->Close(); }
VoiceId CreateVoice() { return g_backend->CreateVoice(); }
void DestroyVoice(VoiceId voice) { g_backend->DestroyVoice(voice); }
bool SubmitVoiceBuffer(VoiceId voice, const void* pcm, uint32_t bytes) {
  return g_backend->Submit(voice, pcm, bytes);
}
void StartVoice(VoiceId voice) { g_backend->Start(voice); }
void StopVoice(VoiceId voice) { g_backend->Stop(voice); }
void FlushVoice(VoiceId voice) { g_backend->Flush(voice); }
uint32_t VoiceBuffersQueued(VoiceId voice) { return g_backend->BuffersQueued(voice); }
void SetVoiceVolume(VoiceId voice, float volume) { g_backend->SetVolume(voice, volume); }

void SetAudioBackendForTest(AudioBackend* backend) { g_backend = backend ? backend : &g_openal; }

}  // namespace plat
