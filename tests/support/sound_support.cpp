/*
 * Simulates an audio device and makes test sounds together with the bytes to expect from them.
 * Constructing a FakeAudio registers it as the backend; device calls then append to one log and
 * change per-voice state, while queued buffers become played bytes when a test calls Play. One
 * mutex guards log and voices, so calls may come from different threads. Tone and Noise make
 * samples that EncodeOgg turns into file bytes; once those are on disk, DecodeOgg gives the
 * reference PCM that Slice and FindJump work on.
 */
#include "tests/support/sound_support.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "engine/COggVStm.h"
#include "platform/files.h"

namespace sound_test {

FakeAudio::FakeAudio(plat::AudioOpen open_result) : open_result_(open_result) {
  plat::SetAudioBackendForTest(this);
}

// Passes null rather than an earlier backend, so the lifetimes of two fakes must not overlap.
FakeAudio::~FakeAudio() { plat::SetAudioBackendForTest(nullptr); }

// The caller must already hold mutex_: std::mutex is not recursive, so locking here again would
// hang.
void FakeAudio::Log(const char* what, plat::VoiceId voice) {
  calls_.push_back(std::string(what) + " " + std::to_string(voice));
}

// Ids are index + 1, so 0 names no voice. Destroyed voices give null as well. The pointer is good
// only while the caller holds mutex_, since CreateVoice may move the vector's elements.
FakeAudio::Voice* FakeAudio::Find(plat::VoiceId voice) {
  if (voice == 0 || voice > voices_.size() || !voices_[voice - 1].live) return nullptr;
  return &voices_[voice - 1];
}

plat::AudioOpen FakeAudio::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("open");
  return open_result_;
}

void FakeAudio::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("close");
}

plat::VoiceId FakeAudio::CreateVoice() {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.emplace_back();
  voices_.back().live = true;
  const auto id = static_cast<plat::VoiceId>(voices_.size());
  Log("create", id);
  return id;
}

void FakeAudio::DestroyVoice(plat::VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  Log("destroy", voice);
  // Only the flag changes: the slot stays, so ids are never reused and Get can still read what the
  // voice played.
  if (Voice* v = Find(voice)) v->live = false;
}

bool FakeAudio::Submit(plat::VoiceId voice, const void* pcm, uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Logged before the lookup, so a call on an unknown or destroyed voice still shows in the log.
  Log("submit", voice);
  Voice* v = Find(voice);
  if (!v) return false;
  const auto* p = static_cast<const uint8_t*>(pcm);
  // The bytes are copied, so the caller may reuse its buffer at once.
  v->queue.emplace_back(p, p + bytes);
  return true;
}

void FakeAudio::Start(plat::VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  Log("start", voice);
  if (Voice* v = Find(voice)) v->started = true;
}

void FakeAudio::Stop(plat::VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  Log("stop", voice);
  if (Voice* v = Find(voice)) v->started = false;
}

void FakeAudio::Flush(plat::VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  Log("flush", voice);
  if (Voice* v = Find(voice)) v->queue.clear();
}

uint32_t FakeAudio::BuffersQueued(plat::VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  Log("queued", voice);
  Voice* v = Find(voice);
  if (!v) return 0;
  // Counts the polls apart from the log, so ClearCalls does not reset them.
  ++v->queue_queries;
  return static_cast<uint32_t>(v->queue.size());
}

void FakeAudio::SetVolume(plat::VoiceId voice, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  Log("volume", voice);
  if (Voice* v = Find(voice)) v->volumes.push_back(volume);
}

// Leaves no entry in the log, being the test's own action. A stopped voice keeps its queue, and
// asking for more buffers than are queued plays just those there are.
void FakeAudio::Play(plat::VoiceId voice, int buffers) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->started) return;
  for (; buffers > 0 && !v->queue.empty(); --buffers) {
    v->played.insert(v->played.end(), v->queue.front().begin(), v->queue.front().end());
    v->queue.pop_front();
  }
}

FakeAudio::Voice FakeAudio::Get(plat::VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Indexes directly instead of using Find, which would hide destroyed voices. An id never given
  // out yields a default Voice.
  return voice != 0 && voice <= voices_.size() ? voices_[voice - 1] : Voice{};
}

std::vector<std::string> FakeAudio::Calls() {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<std::string> FakeAudio::CallsOf(plat::VoiceId voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The leading space keeps ids apart: for voice 2 the suffix " 2" matches "submit 2" but not
  // "submit 12". "open" and "close" hold no space and so never match.
  const std::string suffix = " " + std::to_string(voice);
  std::vector<std::string> out;
  for (const std::string& c : calls_) {
    if (c.size() > suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(c.substr(0, c.size() - suffix.size()));
    }
  }
  return out;
}

void FakeAudio::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

size_t FakeAudio::VoiceCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

Samples Tone(uint32_t frames, double hz, int16_t amplitude) {
  Samples s(static_cast<size_t>(frames) * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    // At 441 Hz a period is 100 frames, so frame 25 holds the peak, the amplitude itself.
    const auto v = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * hz * i / 44100.0));
    s[2 * i] = v;
    s[2 * i + 1] = v;
  }
  return s;
}

Samples Noise(uint32_t frames, uint32_t seed) {
  // The generator is seeded by the caller alone, so a test can make the same noise again.
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> d(-12000, 12000);
  Samples s(static_cast<size_t>(frames) * 2);
  for (int16_t& v : s) v = static_cast<int16_t>(d(gen));
  return s;
}

std::vector<uint8_t> EncodeOgg(const Samples& samples) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, 2, 44100, 0.0f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number is fixed; a random one would make the bytes differ from run to run.
  ogg_stream_init(&os, 1);
  auto write_page = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) write_page(page);

  const size_t frames = samples.size() / 2;
  size_t done = 0;
  bool end = false;
  while (!end) {
    // 10,000 frames go in as 4096, 4096 and 1808; the next chunk is 0, which tells the encoder
    // that the input is over. It then marks its last packet, and the loop ends once the page
    // carrying that mark is written.
    const size_t chunk = std::min<size_t>(4096, frames - done);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i) {
        // libvorbis takes one float array per channel, scaled to -1 up to 1.
        buffer[0][i] = samples[2 * (done + i)] / 32768.0f;
        buffer[1][i] = samples[2 * (done + i) + 1] / 32768.0f;
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          write_page(page);
          if (ogg_page_eos(&page)) end = true;
        }
      }
    }
  }
  // The block and the analysis state refer to the structures set up before them, so clearing runs
  // from the dependent ones back to vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> DecodeOgg(const std::u16string& path) {
  std::vector<uint8_t> out;
  std::FILE* f = plat::OpenForReading(path);
  if (!f) return out;
  OggVorbis_File vf;
  // On failure the file still belongs to the caller; after success ov_clear closes it.
  if (ov_open(f, &vf, nullptr, 0) != 0) {
    std::fclose(f);
    return out;
  }
  char buf[4096];
  int section = 0;
  long n;
  while ((n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) out.insert(out.end(), buf, buf + n);
  ov_clear(&vf);
  return out;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t from, size_t n) {
  // Clamping `from` first keeps the subtraction below from wrapping. Of 10 bytes, from 8 with n 5
  // gives 2 bytes, and from 12 gives none.
  if (from > b.size()) from = b.size();
  n = std::min(n, b.size() - from);
  return std::vector<uint8_t>(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
}

size_t FindJump(const std::vector<uint8_t>& out, size_t from, const std::vector<uint8_t>& ref, size_t target) {
  const std::vector<uint8_t> mark = Slice(ref, target, 256);
  // Steps by one 16-bit stereo frame, so `from` must itself lie on a frame boundary. The mark is
  // shorter than 256 bytes when `target` is close to the end of `ref`.
  for (size_t j = from; j + mark.size() <= out.size(); j += 4) {
    if (std::equal(mark.begin(), mark.end(), out.begin() + static_cast<long>(j))) return j;
  }
  return out.size();
}

int OpenFileCount() {
  int n = 0;
  // The iterator's own descriptor is counted too, so compare one count with another rather than
  // with a fixed number.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace sound_test
