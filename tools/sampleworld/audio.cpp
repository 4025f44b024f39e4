/*
 * Synthesises the music and sound effects of the sample world and encodes them as Ogg Vorbis.
 * Tunes are note texts that Part turns into numbers and RenderTune plays through Render into a
 * stereo buffer; effects call Render or NoiseSweep directly. Both add into the buffer, and Master
 * brings the sum to its final level at the end. SoundListLines and SoundFiles take their names
 * from the same Tunes and Effects tables, so the list and the files agree. Noise comes from fixed
 * seeds, which makes each rendering repeatable.
 */
#include "audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace sampleworld {

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- instruments ---------------------------------------------------------------

// One period of a waveform, built from a few harmonics so it sounds soft.
struct Wave {
  // The length is a power of two, so that masking an index with 2047 wraps it to the start of the
  // period.
  std::array<float, 2048> t{};
  float At(double phase) const {
    // Phase counts periods, not radians, and may grow without limit: 1.25 becomes 0.25 and then
    // table position 512.
    double p = (phase - std::floor(phase)) * 2048;
    int i = static_cast<int>(p);
    double f = p - i;
    // Blends the two neighbouring samples; after entry 2047 the mask leads back to entry 0, so the
    // period closes without a click.
    return static_cast<float>(t[i & 2047] * (1 - f) + t[(i + 1) & 2047] * f);
  }
};

// Entry h is the strength of harmonic h + 1, so {1, 0, 1.0 / 3} means the fundamental plus a third
// of the third harmonic. The sum is scaled to a peak of 1, which makes note gains comparable
// between waves. At least one harmonic must be non-zero, because the peak is a divisor.
Wave MakeWave(const std::vector<double>& harmonics) {
  Wave w;
  double peak = 0;
  for (int i = 0; i < 2048; ++i) {
    double v = 0;
    for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(2 * kPi * (h + 1) * i / 2048.0);
    w.t[i] = static_cast<float>(v);
    peak = std::max(peak, std::fabs(v));
  }
  for (float& v : w.t) v = static_cast<float>(v / peak);
  return w;
}

// This and the four functions below build their table on first use and keep it for the rest of the
// program, so the returned reference stays valid.
const Wave& Sine() {
  static const Wave w = MakeWave({1});
  return w;
}
// Odd harmonics at 1/n, cut off after the seventh; the missing upper ones keep the edges round.
const Wave& Square() {
  static const Wave w = MakeWave({1, 0, 1.0 / 3, 0, 1.0 / 5, 0, 1.0 / 7});
  return w;
}
const Wave& Saw() {
  static const Wave w = MakeWave({1, 1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 5, 1.0 / 6, 1.0 / 7, 1.0 / 8});
  return w;
}
// Odd harmonics at 1/n squared with alternating signs, the series of a triangle.
const Wave& Triangle() {
  static const Wave w = MakeWave({1, 0, -1.0 / 9, 0, 1.0 / 25, 0, -1.0 / 49});
  return w;
}
const Wave& Bell() {
  static const Wave w = MakeWave({1, 0.5, 0.1, 0.25, 0, 0.08});
  return w;
}

// A deterministic noise source.
struct Noise {
  uint32_t s = 0x12345678;
  float Next() {
    // The arithmetic wraps at 32 bits by design. With an odd increment and a multiplier one above
    // a multiple of 4, the state runs through all 2^32 values, so any seed works, zero included.
    s = s * 1664525u + 1013904223u;
    // Reading the state as signed and dividing by 2^31 gives values from -1 to 1.
    return static_cast<float>(static_cast<int32_t>(s) / 2147483648.0);
  }
};

// Note 69 is the A at 440 Hz and 12 steps make an octave, so 81 gives 880 Hz and 57 gives 220 Hz.
double NoteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Voice { Lead, Pluck, Bass, Pad, Bell, Kick, Snare, Hat };

// Factor to multiply by once per sample: after the given number of seconds the product has fallen
// to 1/e, about 0.37.
double Decay(double seconds) { return std::exp(-1.0 / (seconds * kRate)); }

// Adds one note into the buffer at `at` seconds lasting `dur` seconds.
// Envelopes run by multiplication per sample rather than by exp() calls.
void Render(Stereo& out, Voice v, double at, double dur, int midi, double gain, double pan) {
  // The start time must not be negative, since it is converted to an unsigned sample index.
  size_t start = static_cast<size_t>(at * kRate);
  double freq = NoteFrequency(midi);
  // Time rendered after the note's own duration, so that plucks and bells can ring on and the
  // others fade instead of being cut.
  double tail = v == Voice::Pad ? 0.35 : v == Voice::Pluck || v == Voice::Bell ? 0.9 : 0.08;
  size_t n = static_cast<size_t>((dur + tail) * kRate);
  size_t hold = static_cast<size_t>(dur * kRate);
  // Shortens the note to what fits in the buffer; one that starts at or behind the end gets no
  // samples at all. The writes at the bottom of the loop rely on this.
  if (start + n > out.frames()) n = out.frames() > start ? out.frames() - start : 0;
  // Equal-power panning: -1 is fully left, 1 fully right, and 0 gives both sides about 0.707 of
  // the gain, so the loudness stays level across the field.
  double lg = gain * std::cos((pan + 1) * kPi / 4), rg = gain * std::sin((pan + 1) * kPi / 4);
  Noise noise;
  // Pitch and start position enter the seed, so repeated drum hits differ from one another and yet
  // come out the same on every run.
  noise.s ^= static_cast<uint32_t>(midi * 7919 + start);
  // Attack time, body decay and how far it falls, release after the note.
  double attack = 0.005, tau = 1.0, floor = 1.0, rel = tail * 0.3 + 1e-3;
  // Here `floor` is the level the body decays to: 0 lets the note die away by itself, while 0.65
  // keeps a held Lead at 65 percent. A release of 100 seconds is practically none, which leaves
  // bells and drums to fade by tau alone.
  switch (v) {
    case Voice::Lead: attack = 0.01, tau = 0.12, floor = 0.65; break;
    case Voice::Pluck: attack = 0.004, tau = 0.28, floor = 0.0, rel = 0.25; break;
    case Voice::Bass: attack = 0.006, tau = 0.08, floor = 0.7; break;
    case Voice::Pad: attack = 0.12, tau = 1.0, floor = 1.0; break;
    case Voice::Bell: attack = 0.002, tau = 0.6, floor = 0.0, rel = 100; break;
    case Voice::Kick: attack = 0.0005, tau = 0.14, floor = 0.0, rel = 100; break;
    case Voice::Snare: attack = 0.0005, tau = 0.07, floor = 0.0, rel = 100; break;
    case Voice::Hat: attack = 0.0005, tau = 0.02, floor = 0.0, rel = 100; break;
  }
  // The attack is a straight ramp that reaches 1 after `attack` seconds, whereas body and release
  // shrink by a constant factor.
  const double up = 1.0 / (attack * kRate), dk = Decay(tau), rk = Decay(rel);
  const double sweep_k = Decay(0.04), tone_k = Decay(0.03), filt_k = Decay(0.15);
  double a = 0, d = 1, r = 1, sweep = 1, tone = 1, filt = 1;
  double phase = 0, phase2 = 0, lp = 0, hp_prev = 0, hp_out = 0;
  const Wave &sine = Sine(), &square = Square(), &saw = Saw(), &triangle = Triangle(), &bell = Bell();
  for (size_t i = 0; i < n; ++i) {
    a = std::min(1.0, a + up);
    d *= dk;
    if (i >= hold) r *= rk;
    // For a Lead held long, d approaches 0 and the level settles at 0.65 until the release sets
    // in. The early exit below waits for the full attack, as the first samples are just as quiet
    // as a finished note, and voices with a floor above 0 may only stop after their hold time.
    double env = a * (floor + (1 - floor) * d) * r, s = 0;
    // Stop once the note has died away.
    if (a >= 1 && env < 1e-4 && (floor == 0 || i > hold)) break;
    switch (v) {
      case Voice::Lead: {
        // Vibrato of 0.4 percent at 5.5 Hz, on longer notes only. Its phase runs from the start,
        // so at 0.18 seconds it has made 0.99 of a turn and enters almost at zero, without a jump
        // in pitch.
        double vib = i > size_t(0.18 * kRate) ? 0.004 * sine.At(phase2) : 0;
        phase2 += 5.5 / kRate;
        // The phase is summed up sample by sample, so a changing frequency bends the tone without
        // breaking the waveform.
        phase += freq * (1 + vib) / kRate;
        s = 0.6 * triangle.At(phase) + 0.24 * square.At(phase);
        break;
      }
      case Voice::Pluck:
        phase += freq / kRate;
        filt *= filt_k;
        s = saw.At(phase) * 0.5 + sine.At(phase) * 0.5;
        // A low-pass that closes while the note sounds: the coefficient falls from about 0.5 to
        // its minimum of 0.05, reached after some 0.35 seconds, so the pluck starts bright and
        // turns dull.
        lp += (s - lp) * std::max(0.05, 0.5 * filt);
        s = lp;
        break;
      case Voice::Bass:
        phase += freq / kRate;
        // Half the phase sounds an octave lower. This works because phase is not wrapped at 1; a
        // wrap would make the halved phase jump.
        s = triangle.At(phase) * 0.8 + sine.At(phase * 0.5) * 0.3;
        break;
      case Voice::Pad:
        phase += freq / kRate;
        // Three copies slightly out of tune beat against each other for a wide sound, and the
        // offsets 0.3 and 0.6 keep them from starting in step. Here too phase must stay unwrapped.
        s = (saw.At(phase) + saw.At(phase * 1.004 + 0.3) + saw.At(phase * 0.997 + 0.6)) / 3;
        lp += (s - lp) * 0.08;
        s = lp;
        break;
      case Voice::Bell:
        phase += freq / kRate;
        filt *= filt_k;
        // The extra partial at 2.76 times the pitch is no whole multiple, which gives the strike
        // its metallic edge; it fades faster than the body.
        s = bell.At(phase) + 0.3 * sine.At(phase * 2.76) * filt;
        break;
      case Voice::Kick:
        sweep *= sweep_k;
        // The pitch drops from about 135 Hz towards 45 Hz. The note number has no influence on a
        // kick.
        phase += (45 + 90 * sweep) / kRate;
        s = sine.At(phase);
        break;
      case Voice::Snare: {
        phase += 190.0 / kRate;
        tone *= tone_k;
        double nz = noise.Next();
        // A simple high-pass: it follows the changes of the noise and lets steady levels leak
        // away, which removes the rumble. The note number only enters the noise seed, and the tone
        // below stays at 190 Hz.
        hp_out = 0.7 * (hp_out + nz - hp_prev);
        hp_prev = nz;
        s = 0.6 * hp_out + 0.4 * sine.At(phase) * tone;
        break;
      }
      case Voice::Hat: {
        double nz = noise.Next();
        // The same filter with a smaller factor forgets faster, so only the sharpest part of the
        // noise remains.
        hp_out = 0.5 * (hp_out + nz - hp_prev);
        hp_prev = nz;
        s = hp_out;
        break;
      }
    }
    // Adds to what is already there, so overlapping notes mix. The sum may exceed 1 until Master
    // scales it.
    out.left[start + i] += static_cast<float>(s * env * lg);
    out.right[start + i] += static_cast<float>(s * env * rg);
  }
}

// Two comb delays a side give a small room.
void Room(Stereo& a, double mix) {
  // The first delay serves the left side and the second the right; the unequal lengths make the
  // echoes alternate between them.
  const size_t dl[2] = {static_cast<size_t>(0.113 * kRate), static_cast<size_t>(0.167 * kRate)};
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& ch = side ? a.right : a.left;
    std::vector<float> wet(ch.size(), 0);
    size_t d = dl[side];
    // Each echo has 0.55 * 0.6 = 0.33 of the strength of the one before: 0.33, then 0.11, and so
    // on. Starting at d keeps i - d from wrapping below zero, and a buffer shorter than the delay
    // gets no echo.
    for (size_t i = d; i < ch.size(); ++i) wet[i] = 0.55f * (ch[i - d] + wet[i - d]) * 0.6f;
    // Mixed in a separate pass, because the loop above must read the dry signal.
    for (size_t i = 0; i < ch.size(); ++i) ch[i] += static_cast<float>(wet[i] * mix);
  }
}

void Master(Stereo& a, double peak) {
  // The tiny start value keeps the division below valid for a silent buffer.
  double m = 1e-9;
  // One peak for both sides, so that scaling keeps the stereo balance.
  for (size_t i = 0; i < a.frames(); ++i) m = std::max({m, double(std::fabs(a.left[i])), double(std::fabs(a.right[i]))});
  double g = peak / m;
  for (size_t i = 0; i < a.frames(); ++i) {
    // Rounds off the loud parts instead of clipping them. The curve maps 1 to 1 and lifts what
    // lies below: with a peak of 0.7 the loudest sample ends near 0.81.
    a.left[i] = static_cast<float>(std::tanh(a.left[i] * g * 1.1) / std::tanh(1.1));
    a.right[i] = static_cast<float>(std::tanh(a.right[i] * g * 1.1) / std::tanh(1.1));
  }
}

Stereo Silence(double seconds) {
  Stereo s;
  size_t n = static_cast<size_t>(seconds * kRate);
  s.left.assign(n, 0);
  s.right.assign(n, 0);
  return s;
}

// --- tunes -------------------------------------------------------------------

// A part written as tokens a step each: a note name ("C4", "F#5", "Bb3"),
// "-" holding the note before, "." a rest.
std::vector<int> Part(const std::string& text) {
  // Notes become MIDI numbers, a rest -1 and a hold -2, so any negative step means that no new
  // note starts there.
  std::vector<int> steps;
  std::istringstream in(text);
  std::string tok;
  static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  while (in >> tok) {
    if (tok == ".") steps.push_back(-1);
    else if (tok == "-") steps.push_back(-2);
    else {
      // An unknown letter makes at() throw, and a missing octave makes stoi throw further down, so
      // a mistyped part stops the run instead of playing wrongly.
      int n = base.at(tok[0]);
      size_t i = 1;
      if (tok[i] == '#') ++n, ++i;
      else if (tok[i] == 'b') --n, ++i;
      // C4 gives 0 + 12 * 5 = 60 and Bb3 gives 11 - 1 + 12 * 4 = 58.
      n += 12 * (std::stoi(tok.substr(i)) + 1);
      steps.push_back(n);
    }
  }
  return steps;
}

// Plays one note at a time, so a chord needs a track for each of its notes. Transpose counts
// semitones and pan runs from -1, left, to 1, right.
struct Track {
  Voice voice;
  std::string notes;
  double gain, pan;
  int transpose = 0;
};

// The step count alone sets the length: shorter parts repeat until it is filled, and whatever a
// part has beyond it is not played.
struct Tune {
  double bpm;          // quarter notes a minute; a step is a sixteenth
  int steps;           // length of the loop in steps
  std::vector<Track> tracks;
};

// Renders the loop twice and keeps the second pass, so that the notes and
// echoes ringing over the loop's end are heard again at its start.
Stereo RenderTune(const Tune& tune) {
  double step = 60.0 / tune.bpm / 4;
  // Rounded once to whole samples and used for the offset of the second pass as well as for the
  // cut, so the two cannot drift apart.
  size_t loop = static_cast<size_t>(std::lround(tune.steps * step * kRate));
  Stereo two;
  // Room for two passes and a second more, so that late notes can ring out; what falls behind the
  // second pass is dropped at the cut.
  two.left.assign(2 * loop + kRate, 0);
  two.right.assign(2 * loop + kRate, 0);
  for (int pass = 0; pass < 2; ++pass)
    for (const Track& tr : tune.tracks) {
      std::vector<int> p = Part(tr.notes);
      if (p.empty()) continue;
      for (int s = 0; s < tune.steps; ++s) {
        // The modulo repeats a short part: a hat pattern of 8 steps sounds eight times in a loop
        // of 64.
        int n = p[s % p.size()];
        if (n < 0) continue;
        // Counts the holds that follow: "C5 - - ." gives a length of 3. A hold stops at the end of
        // the loop, though the sound itself may ring past it.
        int len = 1;
        while (s + len < tune.steps && p[(s + len) % p.size()] == -2) ++len;
        double at = double(pass * loop) / kRate + s * step;
        Render(two, tr.voice, at, len * step, n + tr.transpose, tr.gain, tr.pan);
      }
    }
  // The echo has to be added before the cut, so that echoes of the first pass reach the start of
  // the kept one. Master comes after it and measures only the samples that remain.
  Room(two, 0.25);
  Stereo out;
  out.left.assign(two.left.begin() + loop, two.left.begin() + 2 * loop);
  out.right.assign(two.right.begin() + loop, two.right.begin() + 2 * loop);
  Master(out, 0.7);
  return out;
}

// Ashvale: a bright walking tune in C major.
Tune TownTune() {
  // At 108 quarters a minute a step lasts 60 / 108 / 4 = 0.139 seconds, so the loop takes about
  // 8.9 seconds.
  return {108, 64,
          {{Voice::Lead,
            "E5 - G5 - C6 - B5 A5 G5 - E5 - F5 - D5 - E5 - C5 - D5 E5 F5 - A5 - G5 - - - . . . . "
            "E5 - G5 - C6 - D6 C6 B5 - G5 - A5 - F5 - G5 - E5 - D5 - B4 - C5 - - - - - . . ",
            0.30, 0.0},
           {Voice::Pluck,
            "C4 G4 C5 G4 C4 G4 C5 G4 A3 E4 A4 E4 A3 E4 A4 E4 F3 C4 F4 C4 F3 C4 F4 C4 G3 D4 G4 D4 G3 D4 B4 D4 "
            "C4 G4 C5 G4 C4 G4 C5 G4 A3 E4 A4 E4 A3 E4 A4 E4 F3 C4 F4 C4 G3 D4 G4 D4 C4 G4 C5 G4 C4 - - - ",
            0.16, -0.3},
           {Voice::Bass,
            "C3 - . . G2 - . . A2 - . . E2 - . . F2 - . . C3 - . . G2 - . . G2 - B2 - "
            "C3 - . . G2 - . . A2 - . . E2 - . . F2 - . . G2 - . . C3 - . . C3 - . . ",
            0.32, 0.1},
           {Voice::Hat, ". . C6 . . . C6 . ", 0.05, 0.4}}};
}

// The fields: a striding tune in D.
Tune FieldTune() {
  // The two Pad tracks form chords together: D4 with F#4, G3 with B3, A3 with C#4. Keep their
  // rhythm equal when editing one of them.
  return {132, 64,
          {{Voice::Lead,
            "D5 - - A4 D5 - E5 - F#5 - E5 - D5 - A4 - B4 - - G4 B4 - C#5 - D5 - E5 - A4 - - - "
            "D5 - - A4 D5 - E5 - F#5 - A5 - G5 - F#5 - E5 - - C#5 D5 - E5 - D5 - - - - - . . ",
            0.30, 0.0},
           {Voice::Pad, "D4 - - - - - - - - - - - - - - - G3 - - - - - - - A3 - - - - - - - ", 0.09, 0.0},
           {Voice::Pad, "F#4 - - - - - - - - - - - - - - - B3 - - - - - - - C#4 - - - - - - - ", 0.07, 0.5},
           {Voice::Bass,
            "D3 . D3 . A2 . D3 . D3 . D3 . A2 . D3 . G2 . G2 . D3 . G2 . A2 . A2 . E3 . A2 . ", 0.30, -0.1},
           {Voice::Kick, "C2 . . . . . . . C2 . . . . . . . ", 0.30, 0.0},
           {Voice::Hat, ". . C6 . . . C6 . . . C6 . . . C6 C6 ", 0.05, 0.3}}};
}

// The caverns: slow and hollow, in A minor.
Tune CaveTune() {
  // The bell notes are one step long, 0.1875 seconds, and fill the gaps with the 0.9 seconds of
  // tail that Render adds. The loop takes 48 * 0.1875 = 9 seconds.
  return {80, 48,
          {{Voice::Bell, "A4 . . . . . E5 . . . . . C5 . . . . . B4 . . . . . A4 . . . . . G4 . . . . . E4 . . . "
                         ". . . . . . ",
            0.20, 0.2},
           {Voice::Pad, "A3 - - - - - - - - - - - - - - - - - - - - - - - F3 - - - - - - - - - - - E3 - - - - - - - - - - - ",
            0.12, -0.2},
           {Voice::Bass, "A2 - - - - - - - . . . . A2 - - - - - . . . . . . F2 - - - - - - - . . . . E2 - - - - - - - . . . . ",
            0.25, 0.0}}};
}

// Battle: fast and driving, in E minor.
Tune BattleTune() {
  // In the Kick, Snare and Hat parts the note names only mark where a hit falls, since Render
  // gives these voices no pitch from them. A step lasts 0.1 seconds here.
  return {150, 64,
          {{Voice::Lead,
            "E5 - E5 G5 - E5 B5 - A5 G5 F#5 - E5 - D5 - E5 - E5 G5 - B5 D6 - C6 B5 A5 - B5 - - - "
            "E5 - E5 G5 - E5 B5 - A5 G5 F#5 - G5 - A5 - B5 - A5 G5 F#5 - D5 - E5 - - - - - . . ",
            0.26, 0.0},
           {Voice::Bass,
            "E2 E2 E3 E2 E2 E3 E2 E3 C2 C2 C3 C2 D2 D2 D3 D2 E2 E2 E3 E2 E2 E3 E2 E3 C2 C2 C3 C2 B1 B1 B2 B1 ", 0.30,
            0.0},
           {Voice::Pluck, "E4 B4 E4 B4 E4 B4 E4 B4 C4 G4 C4 G4 D4 A4 D4 A4 ", 0.10, -0.4},
           {Voice::Kick, "C2 . . . C2 . . . C2 . . . C2 . C2 . ", 0.34, 0.0},
           {Voice::Snare, ". . . . C4 . . . . . . . C4 . . C4 ", 0.20, 0.1},
           {Voice::Hat, "C6 . C6 C6 C6 . C6 C6 ", 0.05, 0.4}}};
}

// Zelkar: heavy and urgent, in C minor.
Tune BossTune() {
  // The single hat group puts a hit on every step, and the pads, bass and drums repeat under the
  // longer melody. The loop takes about 6.7 seconds.
  return {144, 64,
          {{Voice::Lead,
            "C5 - - - Eb5 - - - D5 - C5 - G4 - - - Ab4 - - - G4 - F4 - G4 - - - - - . . "
            "C5 - - - Eb5 - - - G5 - F5 - Eb5 - - - D5 - - - Eb5 - F5 - G5 - - - - - . . ",
            0.24, 0.0},
           {Voice::Pad, "C4 - - - - - - - - - - - - - - - Ab3 - - - - - - - G3 - - - - - - - ", 0.10, -0.3},
           {Voice::Pad, "Eb4 - - - - - - - - - - - - - - - C4 - - - - - - - B3 - - - - - - - ", 0.08, 0.3},
           {Voice::Bass,
            "C2 C2 C3 C2 C2 C3 C2 Bb1 C2 C2 C3 C2 G1 G1 G2 G1 Ab1 Ab1 Ab2 Ab1 Ab1 Ab2 Ab1 G1 G1 G1 G2 G1 B1 B1 B2 B1 ",
            0.32, 0.0},
           {Voice::Kick, "C2 . . C2 C2 . . . C2 . . C2 C2 . C2 . ", 0.34, 0.0},
           {Voice::Snare, ". . . . C4 . . . . . . . C4 . C4 C4 ", 0.20, -0.1},
           {Voice::Hat, "C6 C6 C6 C6 ", 0.04, 0.4}}};
}

// --- effects -------------------------------------------------------------------

Stereo Effect(double seconds, const std::function<void(Stereo&)>& fill, double peak = 0.75) {
  // Sounds reaching past `seconds` are cut by Render. As Master scales the result to `peak`, gains
  // inside an effect only weigh its parts against each other; to make the whole louder or softer,
  // change the peak.
  Stereo s = Silence(seconds);
  fill(s);
  Master(s, peak);
  return s;
}

// A noise sweep through a moving band, for fire and wind.
void NoiseSweep(Stereo& s, double f0, double f1, double attack, double decay, uint32_t seed) {
  Noise n;
  n.s = seed;
  double bp = 0, lp = 0, d = 1, dk = Decay(decay), lfo = 0;
  for (size_t i = 0; i < s.frames(); ++i) {
    double t = double(i) / kRate, dur = double(s.frames()) / kRate;
    double f = f0 + (f1 - f0) * (t / dur);
    // Filter coefficient for the current frequency, which moves in a straight line from f0 to f1;
    // the limit of 1 keeps the filter stable at high values.
    double a = std::min(1.0, 2 * kPi * f / kRate);
    lp += (n.Next() - lp) * a;
    bp = lp - bp * 0.2;
    d *= dk;
    double env = std::min(1.0, t / attack) * d;
    float v = static_cast<float>(bp * env);
    lfo += 7.0 / (2 * kPi) / kRate;
    // Lets the sound sway slowly, a little over once a second: each side moves between 0.6 and
    // 1.0, one rising while the other falls.
    double pan = 0.2 * Sine().At(lfo);
    s.left[i] += v * static_cast<float>(0.8 + pan);
    s.right[i] += v * static_cast<float>(0.8 - pan);
  }
}

using Maker = std::function<Stereo()>;

// Keys are effect numbers, and numbers without an entry fall back to the shared tick in
// SoundListLines. Building the map renders nothing: each entry is a function that makes its sound
// when called, and it captures nothing, so copies may outlive the map.
std::map<int, Maker> Effects() {
  std::map<int, Maker> fx;
  fx[0] = [] { return Effect(0.09, [](Stereo& s) {  // the menu cursor and every window
    Render(s, Voice::Bell, 0, 0.04, 88, 0.5, 0);
    Render(s, Voice::Bell, 0.03, 0.04, 95, 0.35, 0);
  }, 0.5); };
  fx[1] = [] { return Effect(2.8, [](Stereo& s) {  // a night at the inn: a little lullaby
    const int notes[8] = {72, 76, 79, 84, 79, 76, 74, 72};
    for (int i = 0; i < 8; ++i) Render(s, Voice::Bell, i * 0.28, 0.25, notes[i], 0.4, i % 2 ? 0.3 : -0.3);
    Render(s, Voice::Pad, 0, 2.2, 60, 0.15, 0);
    Render(s, Voice::Pad, 0, 2.2, 64, 0.12, 0);
  }); };
  fx[4] = [] { return Effect(0.25, [](Stereo& s) {  // a blow lands
    Render(s, Voice::Kick, 0, 0.1, 36, 0.8, 0);
    Render(s, Voice::Snare, 0, 0.1, 60, 0.6, 0.1);
  }); };
  fx[5] = [] { return Effect(0.9, [](Stereo& s) {  // thunder
    Noise n;
    for (size_t i = 0; i < s.frames(); ++i) {
      double t = double(i) / kRate;
      // The threshold starts near 0.1 and climbs to 0.6 within a fraction of a second, so dense
      // crackling, on about 45 percent of the samples, thins out to about 20 percent.
      double crack = (n.Next() > 0.6 - 0.5 * std::exp(-t / 0.05)) ? 1 : 0;
      float v = static_cast<float>((crack * 0.6 + n.Next() * 0.4) * std::exp(-t / 0.25));
      s.left[i] += v;
      s.right[i] += v * 0.9f;
    }
    Render(s, Voice::Kick, 0, 0.3, 30, 0.6, 0);
  }); };
  fx[6] = [] { return Effect(0.8, [](Stereo& s) { NoiseSweep(s, 300, 2500, 0.05, 0.35, 11); }); };  // fire
  fx[7] = [] { return Effect(1.0, [](Stereo& s) {  // ice
    const int notes[5] = {96, 100, 103, 108, 105};
    for (int i = 0; i < 5; ++i) Render(s, Voice::Bell, i * 0.06, 0.1, notes[i], 0.3, i % 2 ? 0.5 : -0.5);
  }); };
  fx[8] = [] { return Effect(1.0, [](Stereo& s) {  // earth
    NoiseSweep(s, 120, 60, 0.02, 0.4, 13);
    Render(s, Voice::Kick, 0, 0.4, 28, 0.7, 0);
    Render(s, Voice::Kick, 0.18, 0.3, 26, 0.5, 0);
  }); };
  fx[9] = [] { return Effect(1.0, [](Stereo& s) { NoiseSweep(s, 800, 300, 0.2, 0.5, 17); }); };  // wind
  fx[10] = [] { return Effect(0.8, [](Stereo& s) {  // water
    // The pitches hop about instead of rising in order: 70, 75, 80, 73, 78, 71, 76.
    for (int i = 0; i < 7; ++i) Render(s, Voice::Pluck, i * 0.09, 0.06, 70 + (i * 5) % 12, 0.3, i % 2 ? 0.4 : -0.4);
  }); };
  fx[13] = [] { return Effect(1.4, [](Stereo& s) {  // holy light
    for (int n : {72, 76, 79, 84}) Render(s, Voice::Pad, 0, 0.9, n, 0.15, (n % 3 - 1) * 0.4);
    for (int i = 0; i < 6; ++i) Render(s, Voice::Bell, 0.1 + i * 0.1, 0.1, 96 + i * 2, 0.15, i % 2 ? 0.6 : -0.6);
  }); };
  fx[14] = [] { return Effect(1.0, [](Stereo& s) {  // healing
    const int notes[6] = {79, 83, 86, 91, 95, 98};
    // The pan goes left, centre, right and then round again.
    for (int i = 0; i < 6; ++i) Render(s, Voice::Bell, i * 0.07, 0.1, notes[i], 0.3, (i % 3 - 1) * 0.5);
  }); };
  fx[15] = [] { return Effect(1.2, [](Stereo& s) {  // an item, a chest, a friend joining
    // Each Lead note starts as the one before ends, and the last is held while a bell joins it.
    Render(s, Voice::Lead, 0, 0.12, 79, 0.4, 0);
    Render(s, Voice::Lead, 0.12, 0.12, 84, 0.4, 0);
    Render(s, Voice::Lead, 0.24, 0.5, 88, 0.45, 0);
    Render(s, Voice::Bell, 0.24, 0.5, 96, 0.2, 0.3);
  }); };
  fx[16] = [] { return Effect(0.9, [](Stereo& s) {  // a cure
    Render(s, Voice::Bell, 0, 0.1, 84, 0.35, -0.3);
    Render(s, Voice::Bell, 0.12, 0.1, 79, 0.35, 0.3);
    Render(s, Voice::Bell, 0.24, 0.3, 88, 0.35, 0);
  }); };
  return fx;
}

// Music tracks by number; the rest of the 64 tracks are silence.
const std::map<int, Tune>& Tunes() {
  // Lives until the program ends, which SoundFiles depends on when it keeps pointers to the tunes.
  static const std::map<int, Tune> tunes = {
      {3, BossTune()}, {4, BattleTune()}, {5, FieldTune()}, {6, TownTune()}, {11, CaveTune()}};
  return tunes;
}

// Pads with zeros to three digits, 7 to "007"; longer numbers stay as they are.
std::string Three(int n) {
  std::string s = std::to_string(n);
  while (s.size() < 3) s = "0" + s;
  return s;
}

}  // namespace

// The position carries the meaning: 64 music lines come first, then 32 effect lines, so effect 15
// stands at index 64 + 15 = 79. Every number gets a line, with a stand-by file where there is no
// sound of its own.
std::vector<std::string> SoundListLines() {
  std::vector<std::string> lines;
  std::map<int, Maker> fx = Effects();
  for (int t = 0; t < 64; ++t) lines.push_back(Tunes().count(t) ? "ogg\\bgm_" + Three(t) + ".ogg" : "ogg\\bgm_000.ogg");
  for (int e = 0; e < 32; ++e) lines.push_back(fx.count(e) ? "ogg\\se_" + Three(e) + ".ogg" : "ogg\\se_tick.ogg");
  return lines;
}

// Returns names with functions that render on demand, so the list itself is cheap to build. The
// last value is true for music and false for effects.
std::vector<SoundFile> SoundFiles() {
  std::vector<SoundFile> files;
  // Track 0 is silence, and every track the game never plays shares it.
  files.push_back({"ogg\\bgm_000.ogg", [] { return Silence(1.0); }, true});
  for (const auto& [number, tune] : Tunes()) {
    // The lambda runs long after this loop, so it holds a pointer into the static table instead of
    // a reference to the loop's own names.
    const Tune* t = &tune;
    files.push_back({"ogg\\bgm_" + Three(number) + ".ogg", [t] { return RenderTune(*t); }, true});
  }
  // The map is a temporary that lasts only for this loop; each maker is copied into its entry.
  for (auto& [number, make] : Effects()) files.push_back({"ogg\\se_" + Three(number) + ".ogg", make, false});
  // The effects the game never plays share one soft tick.
  files.push_back({"ogg\\se_tick.ogg",
                   [] { return Effect(0.05, [](Stereo& s) { Render(s, Voice::Bell, 0, 0.02, 100, 0.2, 0); }, 0.2); },
                   false});
  return files;
}

// Encodes one complete stream in memory. The serial is the number the Ogg pages carry to identify
// their stream. Empty audio still yields the headers.
Bytes EncodeVorbis(const Stereo& audio, int serial) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Variable bit rate at quality 0.3. On failure only the info structure exists yet, so it is all
  // that has to be released before throwing.
  if (vorbis_encode_init_vbr(&vi, 2, kRate, 0.3f) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("vorbisenc: cannot set up the encoder");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "TITLE", "Zelkarine sample world");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  Bytes out;
  ogg_page og;
  // Copies the page at once, because its memory belongs to the stream and is reused by later
  // calls.
  auto put_page = [&]() {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  // Vorbis requires these three packets first and in this order. The flush after them closes the
  // page, so that audio begins on a new one.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  while (ogg_stream_flush(&os, &og)) put_page();
  // Takes out every block the encoder has ready. It must run after each vorbis_analysis_wrote, and
  // pages are written only once they are full.
  auto drain = [&]() {
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      // No packet is asked for here, since the bitrate calls that follow deliver the finished
      // ones.
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) put_page();
      }
    }
  };
  const size_t chunk = 4096;
  for (size_t at = 0; at < audio.frames(); at += chunk) {
    size_t n = std::min(chunk, audio.frames() - at);
    // The library owns this buffer and lends it until vorbis_analysis_wrote reports how much was
    // filled; the channels are separate arrays, left first.
    float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    std::copy(audio.left.begin() + at, audio.left.begin() + at + n, buf[0]);
    std::copy(audio.right.begin() + at, audio.right.begin() + at + n, buf[1]);
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    drain();
  }
  // Zero samples mark the end of the input. The drain after it fetches the last blocks, and the
  // flush writes the page that is still partly filled.
  vorbis_analysis_wrote(&vd, 0);
  drain();
  while (ogg_stream_flush(&os, &og)) put_page();
  // Cleared in reverse order of set-up: the block depends on the encoder state and that on the
  // info, which therefore goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Writes both values in decimal, one key and value a line, in whatever unit the caller passes.
Bytes LoopFile(size_t start, size_t length) {
  TextFile f;
  f.Line("LoopStart=" + std::to_string(start));
  f.Line("LoopLength=" + std::to_string(length));
  return f.bytes();
}

}  // namespace sampleworld
