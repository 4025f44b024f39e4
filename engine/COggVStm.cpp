#include "engine/COggVStm.h"

#include "engine/System.h"
#include "engine/ogg_guard.h"
#include "platform/files.h"
#include "platform/utf.h"
#include "world/Game.h"

OggSlot OggSlots[kOggSlotCount];

namespace {

bool ValidTrack(int32_t track) { return track >= 0 && track < kOggSlotCount; }

// Position and adjustment have to be cleared together, since ReadLooped measures the loop end from
// both.
void ClearReadWords(OggSlot& s) {
  s.got = 0;
  s.wanted = 0;
  s.last_result = 0;
  s.loop_end_reached = 0;
  s.position = 0;
  s.adjustment = 0;
}

// One ov_read of exactly the free space into the first free byte.
int32_t ReadOnce(OggVorbis_File* decoder, int* section, uint8_t* destination, int32_t free_bytes) {
  return static_cast<int32_t>(
      ov_read(decoder, reinterpret_cast<char*>(destination), free_bytes, 0, 2, 1, section));
}

// vorbisfile's stdio access, with seeks kept inside the file: on a link that
// lasts no samples, or whose granule positions span the 64-bit range, its page
// seek computes a position far past the end and, where the file system lets
// it seek there, steps back 64 KB at a time for practically ever.
size_t ReadFile(void* to, size_t size, size_t count, void* file) {
  return std::fread(to, size, count, static_cast<std::FILE*>(file));
}
int SeekFile(void* file, ogg_int64_t offset, int whence) {
  return plat::SeekInsideFile(static_cast<std::FILE*>(file), offset, whence);
}
int CloseFile(void* file) { return std::fclose(static_cast<std::FILE*>(file)); }
long TellFile(void* file) { return std::ftell(static_cast<std::FILE*>(file)); }
constexpr ov_callbacks kFileAccess = {ReadFile, SeekFile, CloseFile, TellFile};

}  // namespace

int OpenOggDecoder(std::FILE* file, OggVorbis_File* decoder) {
  const OggHazard hazard = FindOggHazard(file);
  if (hazard != OggHazard::kNone) return kRefusedOggFile - static_cast<int>(hazard);
  return ov_open_callbacks(file, decoder, nullptr, 0, kFileAccess);
}

const char* DecoderReason(int result) {
  if (result < kRefusedOggFile + 1 && result > kRefusedOggFile - 16)
    return OggHazardText(static_cast<OggHazard>(kRefusedOggFile - result));
  switch (result) {
    case 0: return "no sound in the stream";
    case OV_EREAD: return "the file could not be read";
    case OV_ENOTVORBIS: return "no Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EFAULT: return "decoder fault";
    case OV_HOLE: return "data missing or damaged";
    case OV_EBADLINK: return "damaged stream link";
    case OV_EINVAL: return "invalid stream";
    case OV_ENOSEEK: return "stream not seekable";
    case OV_EIMPL: return "stream feature not supported";
    default: return "decoder error";
  }
}

namespace {

thread_local std::string* g_report_sink = nullptr;

void ReportLine(const std::string& line) {
  if (g_report_sink) {
    *g_report_sink += line;
  } else {
    std::fputs(line.c_str(), stderr);
  }
}

}  // namespace

void CaptureSoundReports(std::string* sink) { g_report_sink = sink; }

void ReportSoundFileMissing(const std::u16string& path) {
  ReportLine("Open Error : " + plat::NativePath(path) + "\n");
}

void ReportSoundFile(const std::u16string& path, const char* what, const char* why) {
  std::string line = plat::NativePath(path) + ": " + what;
  if (why) line += std::string(" (") + why + ")";
  ReportLine(line + "\n");
}

// Only resets the fields and closes nothing, so it is meant for slots that hold no open decoder.
void MarkAllOggSlotsClosed() {
  for (OggSlot& s : OggSlots) {
    s.open = 0;
    s.file = nullptr;
    s.info = nullptr;
    s.RewindRequest.store(0, std::memory_order_relaxed);
  }
}

void CloseAllOggSlots() {
  // CloseTrack never uses the System, so none is needed here.
  COggVStm stm(nullptr);
  for (int32_t t = 0; t < kOggSlotCount; ++t) stm.CloseTrack(t);
}

void StartMusicTrack(System& sys, int32_t track, bool rewind) {
  if (!ValidTrack(track)) track = 0;
  // A rewind is requested only while sound is on; the track itself is published either way.
  if (sys.SoundMode == 2 && sys.SoundDisabled == 0 && rewind) {
    OggSlots[track].RewindRequest.store(1, std::memory_order_relaxed);
  }
  // Release: a rewind request set above is seen together with the new track.
  sys.MusicTrack.store(track, std::memory_order_release);
}

void StartMusicTrack(int32_t track, bool rewind) {
  if (GameInstance && GameInstance->sys) StartMusicTrack(*GameInstance->sys, track, rewind);
}

// ov_read may deliver less than asked, so it is called until the buffer is full. An error ends the
// loop like the stream end does, and the bytes read before it still count.
int32_t DecodePcm(OggVorbis_File* decoder, int* section, uint8_t* destination, int32_t bytes,
                  int32_t* last_result) {
  int32_t got = 0;
  while (got < bytes) {
    const int32_t result = ReadOnce(decoder, section, destination + got, bytes - got);
    if (last_result) *last_result = result;
    if (result <= 0) break;
    got += result;
  }
  return got;
}

bool COggVStm::OpenTrack(const std::u16string& path, int32_t track) {
  if (!ValidTrack(track)) return false;
  CloseTrack(track);
  OggSlot& s = OggSlots[track];
  s.file = plat::OpenForReading(path);
  if (!s.file) {
    ReportSoundFileMissing(path);
    return false;
  }
  // Set before the decoder is tried and taken back on failure, since CloseTrack would otherwise
  // run ov_clear on a decoder that never opened.
  s.open = 1;
  if (const int result = OpenOggDecoder(s.file, &s.decoder); result != 0) {
    ReportSoundFile(path, kNotOggBitstream, DecoderReason(result));
    std::fclose(s.file);  // a failed open leaves the file to us
    s.file = nullptr;
    s.open = 0;
    return false;
  }
  s.info = ov_info(&s.decoder, -1);
  if (!s.info) {
    ReportSoundFile(path, kNoStreamInfo);
    return false;  // stays open; closed with the others at shutdown
  }
  s.section = 0;
  ClearReadWords(s);
  return true;
}

// Clearing the adjustment too makes the next loop end count from the stream start again.
void COggVStm::RewindTrack(int32_t track) {
  if (!ValidTrack(track)) return;
  OggSlot& s = OggSlots[track];
  if (!s.open) return;
  ClearReadWords(s);
  ov_pcm_seek(&s.decoder, 0);
}

// A bad track, a closed slot or a missing System leaves the destination untouched and still
// returns true, so the result does not tell whether anything was written.
bool COggVStm::ReadLooped(int32_t bytes, int32_t track, uint8_t* destination) {
  if (!ValidTrack(track) || !sys_ || bytes <= 0) return true;
  OggSlot& s = OggSlots[track];
  if (!s.open) return true;
  const uint32_t loop_start = sys_->LoopStart[track];
  const uint32_t loop_length = sys_->LoopLength[track];
  // A loop length of 0 loops at the end of the stream instead.
  const bool loop_at_stream_end = loop_length == 0;
  // In bytes, on the same scale as position. With LoopStart 1000 and LoopLength 5000 the end is
  // 24000 from the stream start; after the first jump the adjustment is 4000, position counts from
  // the loop start, and the end becomes 20000. 64 bits keep the product from overflowing.
  const int64_t loop_end = (static_cast<int64_t>(loop_start) + loop_length) * 4 - s.adjustment;

  s.wanted = bytes;
  s.got = 0;
  while (s.got < bytes) {
    const int32_t result = ReadOnce(&s.decoder, &s.section, destination + s.got, bytes - s.got);
    s.last_result = result;
    if (result <= 0) {
      // Only a clean stream end jumps back. A decoder error, or a stream that ends before its loop
      // end, just stops the filling.
      if (result == 0 && loop_at_stream_end) s.loop_end_reached = 1;
      break;
    }
    s.got += result;
    if (!loop_at_stream_end && s.got + s.position >= loop_end) {
      s.loop_end_reached = 1;  // the read that crossed the loop end is kept whole
      break;
    }
  }
  s.position += s.got;
  if (!s.loop_end_reached) return true;  // at the stream end the rest keeps what it held

  // The loop jump: read on from LoopStart until the buffer is full.
  ov_pcm_seek(&s.decoder, loop_start);
  s.wanted = bytes - s.got;
  s.position = 0;
  s.loop_end_reached = 0;
  const int32_t after =
      DecodePcm(&s.decoder, &s.section, destination + s.got, bytes - s.got, &s.last_result);
  s.got += after;
  s.wanted = bytes;
  // The seek above takes sample frames while the counters hold bytes, hence the factor 4. Position
  // restarts at the bytes read since the jump.
  s.adjustment = static_cast<int64_t>(loop_start) * 4;
  s.position = after;
  return true;
}

// The open flag makes a second call harmless.
void COggVStm::CloseTrack(int32_t track) {
  if (!ValidTrack(track)) return;
  OggSlot& s = OggSlots[track];
  if (!s.open) return;
  ov_clear(&s.decoder);  // closes the file as well
  s.file = nullptr;
  s.info = nullptr;
  s.open = 0;
}
