/*
 * Plays short effects from fully decoded memory and streams looping music through one voice. The
 * loaders replace an effect's voice, decode its file and queue the result without starting it; the
 * play calls then only stop, refill or start that voice. Music is pulled by a separate thread,
 * which repeatedly tops up the voice's queue from the track number, rewind request and window
 * state it reads as atomics. Shutdown joins that thread before freeing anything, because a pass
 * uses the music voice and buffers without a lock.
 */
#include "engine/CXa2.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/COggVStm.h"
#include "engine/System.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace {

// A volume of 0..10,000 as a voice gain; values outside are clamped.
float Gain(int32_t volume) {
  // Example: 2500 gives 0.25, while 12000 is cut to 10000 and gives 1.0.
  if (volume < 0) volume = 0;
  if (volume > 10000) volume = 10000;
  return static_cast<float>(volume) * 0.0001f;
}

bool ValidEffect(int32_t n) { return n >= 0 && n < CXa2::kEffectCount; }

void ApplyVolume(plat::VoiceId voice, int32_t volume) {
  if (voice == plat::kNoVoice) return;
  const float gain = Gain(volume);
  plat::SetVoiceVolume(voice, gain);
  if (gain == 0.0f) plat::SetVoiceVolume(voice, 0.0f);
}

void Submit(plat::VoiceId voice, const VoiceBuffer& b) {
  plat::SubmitVoiceBuffer(voice, b.AudioData, b.AudioBytes);
}

}  // namespace

CXa2::CXa2() = default;

CXa2::~CXa2() {
  // The join matters even with the output closed: destroying a std::thread that is still joinable
  // terminates the program.
  if (engine_open_ || MusicThread.joinable()) Shutdown();
}

// The loaders do not ask this, so an effect can be loaded while the play and volume calls are
// still doing nothing.
bool CXa2::SoundOn() const {
  return sys_ && sys_->SoundMode == 2 && sys_->SoundDisabled == 0 && engine_open_;
}

AudioStart CXa2::Init() {
  if (!sys_ || sys_->SoundMode != 2 || engine_open_) return AudioStart::Ok;
  switch (plat::OpenAudio()) {
    case plat::AudioOpen::Ok:
      engine_open_ = true;
      return AudioStart::Ok;
    case plat::AudioOpen::NoDevice:
      sys_->SoundDisabled = 1;  // no sound for the rest of the run
      return AudioStart::Ok;
    case plat::AudioOpen::NoContext:
      break;
  }
  return AudioStart::MasteringVoiceFailed;
}

DecodedEffect DecodeOggSe(const std::u16string& path) {
  DecodedEffect e;
  std::FILE* file = plat::OpenForReading(path);
  if (!file) {
    ReportSoundFileMissing(path);
    return e;
  }
  OggVorbis_File decoder;
  if (const int result = OpenOggDecoder(file, &decoder); result != 0) {
    ReportSoundFile(path, kNotOggBitstream, DecoderReason(result));
    std::fclose(file);  // a failed open leaves the file to us
    return e;
  }
  if (!ov_info(&decoder, -1)) {
    ReportSoundFile(path, kNoStreamInfo);
    ov_clear(&decoder);  // closes the file as well
    return e;
  }
  // Bytes stays 0 until decoding has succeeded, so callers must test Bytes; Pcm alone can be set
  // after a failed decode.
  e.Pcm.reset(new uint8_t[CXa2::kSeBufferBytes]);
  int section = 0;
  int32_t last_result = 0;
  // Sounds longer than three seconds are cut there.
  const int32_t decoded =
      DecodePcm(&decoder, &section, e.Pcm.get(), static_cast<int32_t>(CXa2::kSeBufferBytes), &last_result);
  ov_clear(&decoder);
  if (decoded <= 0) {
    ReportSoundFile(path, "no sound could be decoded", DecoderReason(last_result));
    return e;
  }
  e.Bytes = decoded;
  return e;
}

bool CXa2::CreateEffectVoice(int32_t n) {
  // The old voice and sound of n go before the new file is known to be usable, so after a failed
  // load the previous effect is gone too.
  ReleaseEffect(n);
  SeVoice[n] = plat::CreateVoice();
  return SeVoice[n] != plat::kNoVoice;
}

bool CXa2::LoadOggSe(const std::u16string& path, int32_t n) {
  if (!sys_ || !ValidEffect(n) || !CreateEffectVoice(n)) return false;
  DecodedEffect e = DecodeOggSe(path);
  if (e.Bytes <= 0) return false;
  SeBuffer[n] = std::move(e.Pcm);
  return SubmitEffect(n, e.Bytes);
}

bool CXa2::LoadOggSe(const DecodedEffect& effect, int32_t n) {
  if (!sys_ || !ValidEffect(n) || !CreateEffectVoice(n)) return false;
  if (effect.Bytes <= 0 || !effect.Pcm) {
    std::fputs(effect.Report.c_str(), stderr);
    return false;
  }
  SeBuffer[n].reset(new uint8_t[kSeBufferBytes]);
  // Bytes must not exceed kSeBufferBytes, the size of both buffers; DecodeOggSe keeps to this by
  // passing that size as its limit.
  std::memcpy(SeBuffer[n].get(), effect.Pcm.get(), static_cast<size_t>(effect.Bytes));
  return SubmitEffect(n, effect.Bytes);
}

// Effect n's sound, decoded into its buffer, goes onto its voice, not started.
bool CXa2::SubmitEffect(int32_t n, int32_t decoded) {
  VoiceBuffer& d = SeBufferDesc[n];
  d.Flags = static_cast<uint32_t>(decoded) < kOneSecondBytes ? kEndOfStream : 0;
  d.AudioBytes = static_cast<uint32_t>(decoded);
  d.AudioData = SeBuffer[n].get();
  d.PlayBegin = 0;
  d.PlayLength = d.AudioBytes / plat::kVoiceFrameBytes;
  if (!plat::SubmitVoiceBuffer(SeVoice[n], d.AudioData, d.AudioBytes)) return false;
  plat::SetVoiceVolume(SeVoice[n], Gain(sys_->SeVolume));
  return true;
}

void CXa2::ReleaseEffect(int32_t n) {
  // The voice was handed the address of this buffer, so it is destroyed before the buffer is
  // freed.
  if (SeVoice[n] != plat::kNoVoice) plat::DestroyVoice(SeVoice[n]);
  SeVoice[n] = plat::kNoVoice;
  SeBuffer[n].reset();
  SeBufferDesc[n] = {};
}

const VoiceBuffer* CXa2::SeBufferDescription(int32_t n) const {
  return ValidEffect(n) ? &SeBufferDesc[n] : nullptr;
}

void CXa2::PlaySe(int32_t n) {
  if (!SoundOn() || !ValidEffect(n) || SeVoice[n] == plat::kNoVoice) return;
  plat::StopVoice(SeVoice[n]);
  // Without the flush, the rest of a play that was cut off would still be queued ahead of the new
  // one.
  plat::FlushVoice(SeVoice[n]);
  Submit(SeVoice[n], SeBufferDesc[n]);
  plat::StartVoice(SeVoice[n]);
}

void CXa2::StopSe(int32_t n) {
  if (!SoundOn() || !ValidEffect(n) || SeVoice[n] == plat::kNoVoice) return;
  plat::StopVoice(SeVoice[n]);
}

// Nothing is submitted here: an effect that has played out sounds again only once
// RearmSoundEffects has queued its buffer.
void CXa2::RestartSe0() {
  if (!SoundOn() || SeVoice[0] == plat::kNoVoice) return;
  plat::StopVoice(SeVoice[0]);
  plat::StartVoice(SeVoice[0]);
}

void CXa2::RearmSoundEffects() {
  if (!SoundOn()) return;
  for (int32_t n = 0; n < kEffectCount; ++n) {
    const plat::VoiceId v = SeVoice[n];
    if (v == plat::kNoVoice || plat::VoiceBuffersQueued(v) != 0) continue;
    // A voice that ran dry is still started, so it is stopped first; otherwise the buffer queued
    // below would sound at once.
    plat::StopVoice(v);
    plat::FlushVoice(v);
    Submit(v, SeBufferDesc[n]);
  }
}

void CXa2::ApplyBgmVolume() {
  if (SoundOn()) ApplyVolume(MusicVoice, sys_->BgmVolume);
}

void CXa2::ApplySeVolume() {
  if (!SoundOn()) return;
  for (plat::VoiceId v : SeVoice) ApplyVolume(v, sys_->SeVolume);
}

// BgmVolume is left untouched, so ApplyBgmVolume brings back the configured level after a fade.
void CXa2::SetBgmVolume(const int32_t* volume) {
  if (!SoundOn() || !volume || MusicVoice == plat::kNoVoice) return;
  plat::SetVoiceVolume(MusicVoice, Gain(*volume));
}

void CXa2::StopMusicThread() {
  if (sys_) {
    // Set under the lock: the thread either sees the flag before it waits or is woken.
    std::lock_guard<std::mutex> lock(stop_mutex_);
    sys_->StreamStopFlag.store(1, std::memory_order_release);
  }
  stop_wake_.notify_all();
  if (MusicThread.joinable()) MusicThread.join();
}

void CXa2::Shutdown() {
  StopMusicThread();
  for (int32_t n = kEffectCount - 1; n >= 0; --n) ReleaseEffect(n);
  if (MusicVoice != plat::kNoVoice) plat::DestroyVoice(MusicVoice);
  MusicVoice = plat::kNoVoice;
  for (auto& buffer : MusicBuffer) buffer.reset();
  for (VoiceBuffer& d : MusicBufferDesc) d = {};
  if (engine_open_) plat::CloseAudio();
  engine_open_ = false;
}

void CXa2::StreamThreadLoop() {
  auto stopping = [this] { return sys_->StreamStopFlag.load(std::memory_order_acquire) != 0; };
  for (;;) {
    const uint32_t pass_start = plat::Milliseconds();
    StreamThreadPass();
    // Sleep out the rest of the pass. The clock is compared by differences,
    // so its wrap cannot stall the thread; the stop ends the wait at once,
    // even when the clock stands still.
    {
      std::unique_lock<std::mutex> lock(stop_mutex_);
      for (;;) {
        // Unsigned subtraction survives the wrap: from 4294967290 to 50 it gives 56, leaving 44 ms
        // of a 100 ms pass. An early wake-up just goes round again and waits for the remainder.
        const uint32_t elapsed = plat::Milliseconds() - pass_start;
        if (elapsed >= stream_pass_ms_ || stopping()) break;
        stop_wake_.wait_for(lock, std::chrono::milliseconds(stream_pass_ms_ - elapsed));
      }
    }
    plat::YieldThread();
    if (stopping()) return;
  }
}

void CXa2::StreamThreadPass() {
  if (!sys_ || MusicVoice == plat::kNoVoice) return;
  int32_t t = sys_->MusicTrack.load(std::memory_order_acquire);
  if (t < 0 || t >= kTrackCount) t = 0;
  uint32_t queued = plat::VoiceBuffersQueued(MusicVoice);
  // One buffer of 32768 bytes lasts about 0.19 s at 176400 bytes a second, so two outlast a 100 ms
  // pass. With both queued, a track change also waits until one has played out.
  if (queued >= 2) return;
  // A voice that ran dry is refilled and started again.
  if (queued == 0) StreamVoicePlaying = 0;
  if (t == 0) {
    StreamVoicePlaying = 0;  // what is queued plays out, then silence
    return;
  }
  COggVStm stream(sys_);
  while (queued < 2) {
    if (sys_->WindowActive.load(std::memory_order_acquire) == 0) {
      StreamVoicePlaying = 0;
      return;
    }
    // Exchange reads and clears in one step, so a request arriving later is kept for the next
    // buffer. A request for another track stays pending until that track is current.
    if (OggSlots[t].RewindRequest.exchange(0, std::memory_order_acq_rel) != 0) stream.RewindTrack(t);
    // The halves alternate, so with one buffer still queued the new data goes into the other half,
    // not the one being played.
    StreamBufferIndex[t] ^= 1;
    uint8_t* half = MusicBuffer[t].get() + StreamBufferIndex[t] * StreamBufferSize;
    stream.ReadLooped(static_cast<int32_t>(StreamBufferSize), t, half);
    MusicBufferDesc[t] = {0, StreamBufferSize, half, 0, StreamBufferSize / plat::kVoiceFrameBytes};
    Submit(MusicVoice, MusicBufferDesc[t]);
    ++queued;
    // StreamLastTrack starts at 0 and track 0 never gets this far, so the first track played takes
    // this path too. Silence leaves it unchanged, so returning to the same track simply queues on.
    if (t != StreamLastTrack) {
      // The new track replaces whatever was queued, at once.
      plat::StopVoice(MusicVoice);
      plat::FlushVoice(MusicVoice);
      Submit(MusicVoice, MusicBufferDesc[t]);
      plat::StartVoice(MusicVoice);
    }
    if (!StreamVoicePlaying) {
      plat::StartVoice(MusicVoice);
      StreamVoicePlaying = 1;
    }
    StreamLastTrack = t;
  }
}
