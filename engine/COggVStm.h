// Music tracks: all 64 tracks of the sound list stay open as Ogg Vorbis
// decoders for the whole run, and the music thread reads them in buffers,
// looping each between its loop points (LoopStart, LoopLength of System, in
// sample frames of 4 bytes).
#pragma once

#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS
#endif
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

class System;

struct OggSlot {
  OggVorbis_File decoder;
  vorbis_info* info;
  int section;             // current logical bitstream, for ov_read
  std::FILE* file;         // owned by the decoder once it is open
  int32_t got;             // bytes delivered by the current read call
  int32_t wanted;          // bytes asked for by the current read call
  int32_t last_result;     // the last ov_read result
  int32_t loop_end_reached;
  int64_t position;        // bytes since the stream start, or since the last jump to the loop start
  int64_t adjustment;      // 0 until the first loop jump, then LoopStart x 4
  uint8_t open;
  std::atomic<int32_t> RewindRequest;  // set by StartMusicTrack, served by the music thread
};

constexpr int kOggSlotCount = 64;
extern OggSlot OggSlots[kOggSlotCount];

// The one way to change the music: publishes the track to the music thread
// and, when asked, has the thread rewind it before it next reads it. A track
// outside 0..63 is taken as 0 (silence).
void StartMusicTrack(System& sys, int32_t track, bool rewind);
void StartMusicTrack(int32_t track, bool rewind);  // the Game's System

// Reads up to bytes of 16-bit little-endian signed samples until the buffer is
// full or a read returns 0 or less; each read asks for exactly the free space.
// Returns the bytes read; the last read's result goes to last_result.
int32_t DecodePcm(OggVorbis_File* decoder, int* section, uint8_t* destination, int32_t bytes,
                  int32_t* last_result);

// ov_open of a file that the sound-file check lets through (see
// engine/ogg_guard.h), with seeks kept inside the file; for a file it refuses, without opening,
// kRefusedOggFile minus the hazard found, which DecoderReason names.
constexpr int kRefusedOggFile = -1000;
int OpenOggDecoder(std::FILE* file, OggVorbis_File* decoder);

// Lines on stderr for a sound file that cannot be used, each naming the file:
// it cannot be opened; or what went wrong and, when known, why.
void ReportSoundFileMissing(const std::u16string& path);
void ReportSoundFile(const std::u16string& path, const char* what, const char* why = nullptr);
// While a sink is set, the calling thread's sound-file lines go into it
// instead of stderr (null: stderr again). The start-up load opens its files on
// several threads and prints only the first failure's lines, in list order.
void CaptureSoundReports(std::string* sink);
constexpr char kNotOggBitstream[] = "Input does not appear to be an Ogg bitstream.";
constexpr char kNoStreamInfo[] = "Get Info Error";
// The meaning of a decoder result of 0 (nothing decoded) or below (an error).
const char* DecoderReason(int result);

class COggVStm {
 public:
  explicit COggVStm(System* sys) : sys_(sys) {}
  virtual ~COggVStm() = default;

  bool OpenTrack(const std::u16string& path, int32_t track);
  // Fills bytes of destination from the track, jumping back to LoopStart at
  // the loop end. Music thread only, once the tracks are open.
  bool ReadLooped(int32_t bytes, int32_t track, uint8_t* destination);
  // Back to sample 0 with the loop counters cleared.
  void RewindTrack(int32_t track);
  void CloseTrack(int32_t track);

 private:
  System* sys_;
};
