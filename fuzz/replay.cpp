// Feeds files through a reader kind's fuzz function, the way a fuzz target
// would, for the replay test of every seed and regression file:
//   fuzz_replay KIND PATH...            every file of each folder (or the file)
//   fuzz_replay --gather PROGRAM SEEDS  writes the seed folders SEEDS/KIND from
//                                       the sample world's program folder
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/reader_harness.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives the same empty vector as an empty file.
fuzz::Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return fuzz::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& p, const fuzz::Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The pointer goes into the registry's vector, so it holds only while no further reader is
// registered.
const fuzz::Reader* FindReader(const std::string& name) {
  for (const fuzz::Reader& r : fuzz::Readers()) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= patterns.size()) {
    const size_t end = std::min(patterns.find(';', start), patterns.size());
    if (end > start) out.push_back(patterns.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

int Replay(const fuzz::Reader& reader, int argc, char** argv) {
  size_t fed = 0;
  for (int i = 0; i < argc; ++i) {
    const fs::path p = argv[i];
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::directory_iterator(p, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
      // Directory order is unspecified, and inputs share one Game, so sorting keeps a replay
      // repeatable.
      std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    }
    for (const fs::path& f : files) {
      const fuzz::Bytes bytes = ReadFile(f);
      reader.run(bytes.data(), bytes.size());
      ++fed;
    }
  }
  std::printf("%s: %zu inputs read without fault\n", reader.name, fed);
  // Finding nothing counts as failure, so a mistyped path or an empty folder cannot pass as a
  // successful replay.
  if (fed == 0) {
    std::fprintf(stderr, "%s: no input found\n", reader.name);
    return 1;
  }
  return 0;
}

// Rebuilds each kind's seed folder from matching world files plus the hand-made edge inputs. A
// problem with one kind sets the status but does not stop the others, so one run reports them all.
int Gather(const fs::path& program, const fs::path& seeds) {
  std::error_code ec;
  std::vector<fs::path> world_files;
  for (const auto& e : fs::recursive_directory_iterator(program, ec)) {
    if (e.is_regular_file()) world_files.push_back(fs::relative(e.path(), program));
  }
  std::sort(world_files.begin(), world_files.end());
  int status = 0;
  for (const fuzz::Reader& r : fuzz::Readers()) {
    const fs::path folder = seeds / r.name;
    // Seeds of an earlier gathering go first; otherwise files no longer in the world would linger.
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    size_t from_world = 0;
    for (const fs::path& rel : world_files) {
      for (const std::string& pattern : SplitPatterns(r.seed_patterns)) {
        if (fnmatch(pattern.c_str(), rel.c_str(), FNM_PATHNAME) != 0) continue;
        std::string name = rel.string();
        // Flattening the path, "data/grp/a.png" to "data_grp_a.png", keeps files of equal name
        // from different folders apart.
        std::replace(name.begin(), name.end(), '/', '_');
        fs::copy_file(program / rel, folder / name, fs::copy_options::overwrite_existing, ec);
        ++from_world;
        // One match is enough: "data/sys/name0000.txt" would fit both patterns of the names kind
        // but is counted once.
        break;
      }
    }
    const std::vector<fuzz::Bytes> edges = r.edge_inputs(program.string());
    for (size_t k = 0; k < edges.size(); ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "edge-%02zu", k);
      if (!WriteFile(folder / name, edges[k])) status = 1;
    }
    // An empty pattern string declares that the world has no such files, so only kinds with
    // patterns can fail here.
    if (from_world == 0 && *r.seed_patterns != 0) {
      std::fprintf(stderr, "%s: the sample world holds no file of this kind\n", r.name);
      status = 1;
    }
  }
  return status;
}

}  // namespace

// Exit status 2 means a bad command line or unknown kind, and 1 a failed replay or gathering. A
// kind without paths still reaches Replay, which then finds no input and returns 1.
int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--gather") == 0) return Gather(argv[2], argv[3]);
  const fuzz::Reader* reader = argc >= 2 ? FindReader(argv[1]) : nullptr;
  if (!reader) {
    std::fprintf(stderr, "usage: fuzz_replay KIND PATH... | fuzz_replay --gather PROGRAM_FOLDER SEED_FOLDER\n");
    return 2;
  }
  return Replay(*reader, argc - 2, argv + 2);
}
