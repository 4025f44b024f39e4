// Helpers of the sound tests: a recording audio device, Ogg Vorbis files made
// with libvorbisenc, and their decoded samples for comparison.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace sound_test {

// An audio device that records every call and plays only when told to.
class FakeAudio : public plat::AudioBackend {
 public:
  explicit FakeAudio(plat::AudioOpen open_result = plat::AudioOpen::Ok);  // installs itself
  ~FakeAudio() override;                                                  // and uninstalls

  struct Voice {
    bool live = false;
    bool started = false;
    std::deque<std::vector<uint8_t>> queue;
    std::vector<uint8_t> played;  // the buffers played to their end, in order
    std::vector<float> volumes;   // every volume set, in order
    int queue_queries = 0;
  };

  plat::AudioOpen Open() override;
  void Close() override;
  plat::VoiceId CreateVoice() override;
  void DestroyVoice(plat::VoiceId voice) override;
  bool Submit(plat::VoiceId voice, const void* pcm, uint32_t bytes) override;
  void Start(plat::VoiceId voice) override;
  void Stop(plat::VoiceId voice) override;
  void Flush(plat::VoiceId voice) override;
  uint32_t BuffersQueued(plat::VoiceId voice) override;
  void SetVolume(plat::VoiceId voice, float volume) override;

  // A started voice plays its first `buffers` buffers to their end.
  void Play(plat::VoiceId voice, int buffers);
  Voice Get(plat::VoiceId voice);  // also after it was destroyed
  // Calls as "open", "create 3", "submit 3", "start 3", "stop 3", "flush 3",
  // "queued 3", "volume 3", "destroy 3", "close".
  std::vector<std::string> Calls();
  std::vector<std::string> CallsOf(plat::VoiceId voice);  // only those naming the voice
  void ClearCalls();
  // Voices in the order they were made: the first effect loaded is voice 1.
  size_t VoiceCount();

 private:
  void Log(const char* what, plat::VoiceId voice);
  Voice* Find(plat::VoiceId voice);

  std::mutex mutex_;
  plat::AudioOpen open_result_;
  std::vector<Voice> voices_;
  std::vector<std::string> calls_;
};

// Interleaved stereo samples.
using Samples = std::vector<int16_t>;

// A tone of the given frequency on both channels.
Samples Tone(uint32_t frames, double hz, int16_t amplitude = 12000);
// Noise that differs from frame to frame, so that every stretch of a track is its own.
Samples Noise(uint32_t frames, uint32_t seed);

// The bytes of an Ogg Vorbis file of 2 channels at 44,100 Hz.
std::vector<uint8_t> EncodeOgg(const Samples& samples);
// Every sample of an Ogg Vorbis file as the game decodes it (16-bit little-endian).
std::vector<uint8_t> DecodeOgg(const std::u16string& path);

// n bytes of b from `from` on (fewer at its end).
std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t from, size_t n);
// Where, from `from` on in 4-byte frames, `out` holds the 256 bytes of `ref`
// at `target`: where a looped read jumped back to them; out.size() if nowhere.
size_t FindJump(const std::vector<uint8_t>& out, size_t from, const std::vector<uint8_t>& ref, size_t target);

// Open file descriptors of this process.
int OpenFileCount();

}  // namespace sound_test
