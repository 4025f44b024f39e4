// An Ogg Vorbis music track: opened, rewound as the start-up load leaves it,
// read through its loop several times as the music thread reads it, rewound
// as a new map's music is, read again and closed. The loop points are chosen
// from the input: none, short, beyond the track or at the largest values.
#include "engine/COggVStm.h"
#include "engine/System.h"
#include "fuzz/ogg_pages.h"
#include "fuzz/reader_harness.h"
#include "world/Game.h"

namespace {

constexpr int32_t kTrack = 5;
// Smaller than the music thread's 32 KB buffers, so that loops come round
// sooner; the loop arithmetic is the same for any size.
constexpr int32_t kReadBytes = 4096;

uint32_t LoopValue(uint32_t bits) {
  switch (bits & 3) {
    case 0: return 0;
    case 1: return (bits >> 2) % 4096;
    case 2: return (bits >> 2) % 400000;
    default: return 0xFFFFFFFFu - (bits >> 2) % 16;
  }
}

void Run(const uint8_t* data, size_t size) {
  Game& game = fuzz::StartInput();
  const std::u16string path = fuzz::WriteInput("data/ogg/track.ogg", data, size);
  const uint64_t h = fuzz::InputHash(data, size);
  System& s = *game.sys;
  s.LoopStart[kTrack] = LoopValue(static_cast<uint32_t>(h));
  s.LoopLength[kTrack] = LoopValue(static_cast<uint32_t>(h >> 32));
  fuzz::CheckDecoderSetUp(path);
  COggVStm tracks(&s);
  if (tracks.OpenTrack(path, kTrack)) {
    tracks.RewindTrack(kTrack);
    uint8_t buffer[kReadBytes];
    for (int i = 0; i < 8; ++i) tracks.ReadLooped(kReadBytes, kTrack, buffer);
    tracks.RewindTrack(kTrack);
    for (int i = 0; i < 2; ++i) tracks.ReadLooped(kReadBytes, kTrack, buffer);
  }
  tracks.CloseTrack(kTrack);
}

std::vector<fuzz::Bytes> EdgeInputs(const std::string&) {
  const fuzz::Bytes capture = {'O', 'g', 'g', 'S'};
  fuzz::Bytes page_header = capture;  // a first page's header, cut after its segment count
  page_header.insert(page_header.end(), {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  return {{}, {'O'}, capture, page_header};
}

}  // namespace

ZELK_FUZZ_OGG_MUTATOR
ZELK_FUZZ_READER(tracks, Run, "data/ogg/*.ogg", EdgeInputs)
