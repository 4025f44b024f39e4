#include "platform/files.h"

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

bool WriteFileReplacing(std::u16string_view path, const void* data, size_t size) {
  const std::string target = NativePath(path);
  if (target.empty()) return false;
  std::string temp = target + ".tmp" + std::to_string(getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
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
