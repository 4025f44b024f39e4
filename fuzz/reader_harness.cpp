/*
 * Keeps one Game per process, built on first use over a private temporary folder, and puts each
 * input on disk there for the game's own readers to open. A run calls StartInput, writes its
 * bytes, links them to fixed file names where a reader needs one, then reads. Only the recorded
 * message boxes are cleared between inputs, so a reader resets whatever other game state it
 * depends on. Reader kinds join a registry during static initialization, before main looks them
 * up.
 */
#include "fuzz/reader_harness.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Dice.h"
#include "engine/System.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/utf.h"
#include "world/Game.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderPrefix = "zelk-fuzz-";

// A non-empty TMPDIR wins, then a writable /dev/shm, then the system default.
fs::path TemporaryBase() {
  if (const char* t = std::getenv("TMPDIR"); t && *t) return t;
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

// A run that ended by a crash could not remove its folder; the next run does.
void RemoveFoldersOfEndedRuns(const fs::path& base) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kFolderPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(kFolderPrefix), nullptr, 10);
    // Signal 0 only asks whether the process exists. ESRCH alone means it ended; EPERM means a
    // live process of another user, whose folder must stay. A suffix without digits parses to 0
    // and is skipped.
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
}

struct Workplace {
  fs::path folder;
  std::vector<plat::RecordedBox> boxes;
  Game* game = nullptr;

  Workplace() {
    const fs::path base = TemporaryBase();
    RemoveFoldersOfEndedRuns(base);
    folder = base / (kFolderPrefix + std::to_string(getpid()));
    std::error_code ec;
    // A folder left under this same process id survives the sweep above, because that id is alive
    // again.
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "data");
    plat::RecordMessageBoxesForTest(&boxes);
    Dice::SetSeedSourceForTest([]() -> uint32_t { return 20261219u; });
    game = new Game();
    GameInstance = game;
    // The trailing slash matters: the data folder path is made by plain appending.
    game->sys->ProgramFolder = plat::ToUtf16(folder.string() + "/");
    game->sys->DataFolderPath = game->sys->ProgramFolder + u"data/";
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Instance().folder, ignored);
    });
  }

  static Workplace& Instance() {
    static Workplace* w = new Workplace();  // never destroyed: readers may run from exit handlers
    return *w;
  }
};

}  // namespace

Game& StartInput() {
  Workplace& w = Workplace::Instance();
  w.boxes.clear();
  return *w.game;
}

std::u16string GamePath(const std::string& name) {
  return plat::ToUtf16((Workplace::Instance().folder / name).string());
}

std::u16string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const fs::path p = Workplace::Instance().folder / name;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    f = std::fopen(p.c_str(), "wb");
  }
  // Aborting keeps a reader from being tested on stale or partial bytes. fclose is checked too,
  // since buffered bytes may fail only when flushed. Size 0 skips fwrite and leaves an empty file.
  if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", p.c_str());
    std::abort();
  }
  return plat::ToUtf16(p.string());
}

void LinkInput(const std::string& alias, const std::string& name) {
  const fs::path folder = Workplace::Instance().folder;
  const fs::path link = folder / alias;
  std::error_code ec;
  // Links last across inputs, and rewriting the target in place keeps them valid. An existing link
  // is not retargeted, so an alias must keep the same name throughout a process.
  if (fs::is_symlink(link, ec)) return;
  fs::create_directories(link.parent_path(), ec);
  fs::create_symlink(folder / name, link, ec);
}

Bytes ReadBack(const std::u16string& path) {
  Bytes out;
  plat::ReadWholeFile(path, out);
  return out;
}

void CheckRoundTrip(const char* what, const std::string& name, const uint8_t* data, size_t size,
                    ReadAndWrite read_and_write) {
  Game& game = StartInput();
  const std::u16string path = WriteInput(name, data, size);
  const std::u16string first = GamePath(name + ".1"), second = GamePath(name + ".2");
  const Bytes written = read_and_write(game, path, first);
  // The raw input is not compared, as a reader may normalize it; only the game's own output must
  // be stable. For "Game.ini" the outputs are "Game.ini.1" and "Game.ini.2".
  if (read_and_write(game, first, second) != written) {
    std::fprintf(stderr, "%s: the written file does not read back as written\n", what);
    std::abort();
  }
}

Bytes Utf16File(const std::u16string& text) {
  Bytes b = {0xFF, 0xFE};
  for (char16_t u : text) {
    b.push_back(static_cast<uint8_t>(u & 0xFF));
    b.push_back(static_cast<uint8_t>(u >> 8));
  }
  return b;
}

uint64_t InputHash(const uint8_t* data, size_t size) {
  // FNV-1a of the size and of at most 64 bytes at each end: any change of
  // the input's length or ends changes it, and it costs the same for any input.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t byte) { h = (h ^ byte) * 1099511628211ull; };
  for (int shift = 0; shift < 64; shift += 8) mix((size >> shift) & 0xFF);
  // Below 128 bytes the first loop takes everything and the second starts at size, so no byte is
  // mixed twice. At 200 bytes they take 0 to 63 and 136 to 199.
  const size_t head = size < 128 ? size : 64;
  for (size_t i = 0; i < head; ++i) mix(data[i]);
  for (size_t i = size < 128 ? size : size - 64; i < size; ++i) mix(data[i]);
  return h;
}

// A function-local static is built on first call, so registration works whatever order the source
// files' static initializers run in.
static std::vector<Reader>& Registry() {
  static std::vector<Reader> readers;
  return readers;
}

bool RegisterReader(const Reader& reader) {
  Registry().push_back(reader);
  return true;
}

const std::vector<Reader>& Readers() { return Registry(); }

}  // namespace fuzz
