// Files and paths. The game names files with UTF-16 paths that may use '\'
// as separator; here they become UTF-8 paths with '/'.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The UTF-8 path the system sees: '\' mapped to '/'.
std::string NativePath(std::u16string_view path);

// Opens a regular file for binary reading; a directory or a missing file gives null.
std::FILE* OpenForReading(std::u16string_view path);
FileHandle OpenRead(std::u16string_view path);

// fseeko, except that a position before the file's start or after its end is
// refused (-1, the position unchanged), as some file systems refuse it and
// others do not. Decoders that compute a far position from damaged data and
// then step back from it a block at a time then fail at once everywhere.
int SeekInsideFile(std::FILE* file, int64_t offset, int whence);

// True when the path names a regular file that can be opened for reading.
bool FileExists(std::u16string_view path);

// Reads the whole regular file; false when it cannot be opened or read.
bool ReadWholeFile(std::u16string_view path, std::vector<uint8_t>& out);

// Replaces the file with the given bytes: the temporary file "<name>.tmp" in
// the same folder (a leftover of an earlier run is replaced) is written,
// synced and closed with every step checked, then renamed over the old file,
// and the folder is synced so that the rename lasts. On any failure the old
// file stays as it was and the temporary file is removed.
bool WriteFileReplacing(std::u16string_view path, const void* data, size_t size);

// The folder of the running executable with a trailing '/'.
std::u16string ExecutableFolder();

}  // namespace plat
