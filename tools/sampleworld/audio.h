// Sound effects and looping tunes, synthesized and encoded as Ogg Vorbis
// (44,100 Hz, stereo) with fixed encoder settings, so every run gives the
// same bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files.h"

namespace sampleworld {

constexpr int kRate = 44100;

struct Stereo {
  std::vector<float> left, right;
  size_t frames() const { return left.size(); }
};

struct SoundFile {
  std::string name;             // as the sound list spells it, e.g. "ogg\\bgm_006.ogg"
  std::function<Stereo()> make;  // synthesizes the sound (files can be made in parallel)
  bool music = false;            // music tracks get a loop file
};

// Every sound file of the world, and the sound list's 96 lines.
std::vector<SoundFile> SoundFiles();
std::vector<std::string> SoundListLines();

// Encodes with libvorbisenc; `serial` numbers the Ogg stream.
Bytes EncodeVorbis(const Stereo& audio, int serial);

// "LoopStart=N" and "LoopLength=M" lines, UTF-16 with a byte-order mark.
Bytes LoopFile(size_t start, size_t length);

}  // namespace sampleworld
