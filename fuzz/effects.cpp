// A sound effect: loaded as the start-up load loads each of the 32, its
// whole sound decoded into its buffer (cut at three seconds), then played,
// re-armed as each frame does, and stopped.
#include <vector>

#include "engine/CXa2.h"
#include "engine/System.h"
#include "fuzz/ogg_pages.h"
#include "fuzz/reader_harness.h"
#include "platform/audio.h"
#include "world/Game.h"

namespace {

// Voices that take every buffer and play nothing.
class SilentAudio : public plat::AudioBackend {
 public:
  plat::AudioOpen Open() override { return plat::AudioOpen::Ok; }
  void Close() override {}
  plat::VoiceId CreateVoice() override { return ++voices_; }
  void DestroyVoice(plat::VoiceId) override {}
  bool Submit(plat::VoiceId, const void*, uint32_t) override { return true; }
  void Start(plat::VoiceId) override {}
  void Stop(plat::VoiceId) override {}
  void Flush(plat::VoiceId) override {}
  uint32_t BuffersQueued(plat::VoiceId) override { return 0; }
  void SetVolume(plat::VoiceId, float) override {}

 private:
  plat::VoiceId voices_ = 0;
};

constexpr int32_t kEffect = 7;

void Run(const uint8_t* data, size_t size) {
  static SilentAudio audio;
  static CXa2* xa2 = [] {
    plat::SetAudioBackendForTest(&audio);
    return new CXa2();  // kept for the whole run, as the game keeps its engine
  }();
  Game& game = fuzz::StartInput();
  System& s = *game.sys;
  s.SoundMode = 2;
  xa2->SetSystem(&s);
  xa2->Init();
  const std::u16string path = fuzz::WriteInput("data/ogg/effect.ogg", data, size);
  fuzz::CheckDecoderSetUp(path);
  if (xa2->LoadOggSe(path, kEffect)) {
    xa2->PlaySe(kEffect);
    xa2->RearmSoundEffects();
    xa2->StopSe(kEffect);
  }
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  return {{}, {'O'}, {'O', 'g', 'g', 'S'}};
}

}  // namespace

ZELK_FUZZ_OGG_MUTATOR
ZELK_FUZZ_READER(effects, Run, "data/ogg/*.ogg", EdgeInputs)
