#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/utf.h"

namespace plat {

std::string NativePath(std::u16string_view path) {
  std::string p = ToUtf8(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

std::FILE* OpenForReading(std::u16string_view path) {
  const std::string p = NativePath(path);
  if (p.empty()) return nullptr;
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return nullptr;
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

int SeekInsideFile(std::FILE* file, int64_t offset, int whence) {
  if (!file) return -1;
  struct stat st {};
  if (fstat(fileno(file), &st) != 0) return -1;
  int64_t from = 0;
  if (whence == SEEK_CUR) {
    from = ftello(file);
    if (from < 0) return -1;
  } else if (whence == SEEK_END) {
    from = st.st_size;
  } else if (whence != SEEK_SET) {
    return -1;
  }
  // Both operands are file positions or a decoder's offset; keep the sum defined.
  if ((offset > 0 && from > INT64_MAX - offset) || (offset < 0 && from < INT64_MIN - offset)) return -1;
  const int64_t to = from + offset;
  if (to < 0 || to > st.st_size) return -1;
  return fseeko(file, static_cast<off_t>(to), SEEK_SET);
}

FileHandle OpenRead(std::u16string_view path) { return FileHandle(OpenForReading(path)); }

bool FileExists(std::u16string_view path) { return OpenRead(path) != nullptr; }

bool ReadWholeFile(std::u16string_view path, std::vector<uint8_t>& out) {
  out.clear();
  FileHandle f = OpenRead(path);
  if (!f) return false;
  uint8_t buf[65536];
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof buf, f.get());
    out.insert(out.end(), buf, buf + n);
    if (n < sizeof buf) break;
  }
  return std::ferror(f.get()) == 0;
}

namespace {

// Writes every byte, going on after short writes; false on the first error.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a rename in the folder survive a power cut. Some file systems cannot
// sync a folder; the file itself is in place by then, so that is not a failure.
void SyncFolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileReplacing(std::u16string_view path, const void* data, size_t size) {
  const std::string target = NativePath(path);
  if (target.empty()) return false;
  // One temporary name per file: a write cut short by a crash leaves at most
  // this one file, and the next write starts it afresh. A leftover is removed
  // first, so the write never goes through a link left under that name.
  const std::string temp = target + ".tmp";
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = size == 0 || WriteAll(fd, data, size);
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

std::u16string ExecutableFolder() {
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return u"./";
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      break;
    }
    buf.resize(buf.size() * 2);
  }
  const size_t slash = buf.rfind('/');
  buf.resize(slash == std::string::npos ? 0 : slash + 1);
  if (buf.empty()) buf = "./";
  return ToUtf16(buf);
}

}  // namespace plat
