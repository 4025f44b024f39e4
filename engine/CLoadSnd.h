// The sound steps of the data load: the loop-point files, the music voice and
// the music thread. A view built on the stack for the load.
#pragma once

#include <cstdint>
#include <string>

class CXa2;
class System;

class CLoadSnd {
 public:
  CLoadSnd(CXa2* xa2, System* sys) : xa2_(xa2), sys_(sys) {}
  virtual ~CLoadSnd() = default;

  // Reads the loop points of a track, in sample frames, into LoopStart[track]
  // and LoopLength[track]. The file is read line by line (a line is at most
  // 79 units; a longer one continues as the next line):
  //   any number of lines starting with ';'; "LoopStart=" and the number;
  //   one line skipped whatever it holds; any number of ';' lines;
  //   "LoopLength=" and the number; one further line, ignored.
  // At the end of the file the line last read stays the current one, so a
  // file of just the two value lines gives both; a value whose line does not
  // match is 0. The text is UTF-16 little-endian or UTF-8 after a byte-order
  // mark, else 8-bit.
  bool ReadLoopInfo(const std::u16string& path, int32_t track);
  // The music voice and the 64 zeroed music buffers.
  bool CreateStreamVoice();
  bool StartAudioThread();

 private:
  CXa2* xa2_;
  System* sys_;
};

// The music thread's entry.
void AudioThreadProc(CXa2* xa2);
