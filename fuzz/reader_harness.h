// The shared frame of the readers' fuzz targets and of their replay test.
// Each reader kind is one source file with one function that feeds an input
// through the game's own reader and applies what it read as the game does.
// Built with ZELK_FUZZ_ENTRY that function is a libFuzzer target; without, it
// registers itself with the replay program, which feeds it the seed and
// regression files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Game;

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// The one Game that every input is read into. Its program folder and data
// folder lie in a private temporary folder of this process (in a memory file
// system where there is one); it is removed at exit. Message boxes are
// recorded, not shown, and the dice have a fixed seed.
Game& StartInput();

// Writes the input to `name` (relative to the program folder, sub-folders
// made as needed) and returns the path the game uses for it.
std::u16string WriteInput(const std::string& name, const uint8_t* data, size_t size);
// Makes `alias` (relative to the program folder) name the same file as
// `name`, so that one write feeds every reader with a fixed file name.
void LinkInput(const std::string& alias, const std::string& name);
// The game path of a name relative to the program folder.
std::u16string GamePath(const std::string& name);
// The bytes of a file the game wrote (empty when there is none).
Bytes ReadBack(const std::u16string& path);

// For a file the game reads and writes back: writes the input to `name`,
// reads it and writes what was read to a second file with `read_and_write`
// (which returns the bytes written), then does the same from that file. The
// second write must give the same bytes as the first; otherwise the run ends
// with a message naming `what`.
using ReadAndWrite = Bytes (*)(Game& game, const std::u16string& in, const std::u16string& out);
void CheckRoundTrip(const char* what, const std::string& name, const uint8_t* data, size_t size,
                    ReadAndWrite read_and_write);

// A text file as the data folder holds them: a byte-order mark, then UTF-16LE.
Bytes Utf16File(const std::u16string& text);

// A hash of the input (its size and its ends), for choices that must be the
// same on every replay.
uint64_t InputHash(const uint8_t* data, size_t size);

// One reader kind, as the replay program and the seed gathering see it.
struct Reader {
  const char* name;
  void (*run)(const uint8_t* data, size_t size);
  // Files of the sample world's program folder that this reader reads, as
  // shell patterns relative to it, separated by ';'.
  const char* seed_patterns;
  // A few small hand-made inputs: empty, one byte, a header alone, sizes at
  // the reader's limits. The program folder is given for inputs the game makes.
  std::vector<Bytes> (*edge_inputs)(const std::string& program_folder);
};
bool RegisterReader(const Reader& reader);
const std::vector<Reader>& Readers();

}  // namespace fuzz

#ifdef ZELK_FUZZ_ENTRY
#define ZELK_FUZZ_READER(kind, run, patterns, edges)                                 \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {          \
    run(data, size);                                                                 \
    return 0;                                                                        \
  }                                                                                  \
  [[maybe_unused]] static const fuzz::Reader zelk_fuzz_reader_##kind{#kind, run, patterns, edges};
#else
#define ZELK_FUZZ_READER(kind, run, patterns, edges) \
  [[maybe_unused]] static const bool zelk_fuzz_reader_##kind = fuzz::RegisterReader({#kind, run, patterns, edges});
#endif
