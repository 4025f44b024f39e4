/*
 * Writes the sample world to disk once and turns its files back into values that the tests can
 * check. A game file name goes through World to a path and then to raw bytes, from which the
 * number and UTF-16 helpers build numbers and lists. Map follows a scenario's file list to its
 * map, page and formation files and keeps the result for later calls. Pictures and sounds are read
 * through libpng and libvorbisfile instead. Missing or short data mostly comes back as empty or
 * zero values, not as an exception, so tests need to check flags and sizes before they use the
 * contents.
 */
#include "world_reader.h"

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "sampleworld.h"

namespace swtest {

// 908 and 909 are not in the table, so loops must walk it and not count from 900 to 913.
const int kMapNumbers[12] = {900, 901, 902, 903, 904, 905, 906, 907, 910, 911, 912, 913};

namespace {

std::string Native(const std::string& game_name) {
  std::string s = game_name;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

}  // namespace

const World& World::Get() {
  // `dir` is declared before `world` because the world is written into it. Both last until the
  // program ends, so paths handed out stay usable throughout the tests.
  static testing_support::TempDir dir;
  static const World world = [] {
    sampleworld::WriteSampleWorld(dir.path());
    return World(dir.path());
  }();
  return world;
}

World::World(const std::filesystem::path& folder) : folder_(folder) {}

std::filesystem::path World::Data(const std::string& game_name) const { return folder_ / "data" / Native(game_name); }

bool World::Exists(const std::string& game_name) const { return std::filesystem::is_regular_file(Data(game_name)); }

Bytes World::Read(const std::string& game_name) const { return ReadFile(Data(game_name)); }

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened looks the same as an empty one; Exists tells them apart.
  if (!in) return {};
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t I32(const Bytes& b, size_t at) {
  // Reading past the end gives 0, which callers can't tell from a stored 0.
  if (at + 4 > b.size()) return 0;
  // Little-endian. The bytes are widened to unsigned first, so that shifting by 24 can't overflow
  // a signed int. FE FF FF FF gives -2.
  return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                              uint32_t(b[at + 3]) << 24);
}

int I16(const Bytes& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }

unsigned U16(const Bytes& b, size_t at) { return at + 2 > b.size() ? 0 : unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

std::u16string Units(const Bytes& b, size_t from) {
  std::u16string s;
  // An odd last byte is dropped. The byte-order mark is skipped by position and not checked here.
  for (size_t i = from; i + 1 < b.size(); i += 2) s.push_back(static_cast<char16_t>(b[i] | b[i + 1] << 8));
  return s;
}

std::string Ascii(const std::u16string& s) {
  std::string out;
  // A character stored as a surrogate pair becomes two question marks, so the length in units
  // stays the same.
  for (char16_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

std::vector<std::u16string> FixedLines(const Bytes& b, bool& ok) {
  // A line is 16 name units plus CR LF, 18 units or 36 bytes, so a list of ten lines has 2 + 360 =
  // 362 bytes. From here on `ok` is only ever cleared, and the lines are returned even when it is
  // false.
  ok = b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE && (b.size() - 2) % 36 == 0;
  std::u16string u = Units(b);
  std::vector<std::u16string> lines;
  for (size_t i = 0; i + 18 <= u.size(); i += 18) {
    if (u[i + 16] != u'\r' || u[i + 17] != u'\n') ok = false;
    std::u16string name = u.substr(i, 16);
    size_t end = name.find(u'\0');
    // A name that fills all 16 units has no terminator and is kept whole.
    if (end != std::u16string::npos) {
      // Padding must be all zero once the name has ended.
      for (size_t k = end; k < 16; ++k)
        if (name[k] != u'\0') ok = false;
      name.resize(end);
    }
    lines.push_back(name);
  }
  return lines;
}

std::vector<std::u16string> NameLines(const Bytes& b) {
  std::u16string u = Units(b);
  std::vector<std::u16string> lines;
  size_t start = 0;
  // Text after the last CR LF is not returned, while an empty line between two breaks is kept as
  // an empty string.
  for (size_t i = 0; i + 1 < u.size(); ++i)
    if (u[i] == u'\r' && u[i + 1] == u'\n') {
      lines.push_back(u.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  return lines;
}

std::vector<std::vector<std::u16string>> Blocks(const Bytes& b) {
  // Four bytes are cut here and NameLines skips two more, which makes the six. The min keeps the
  // start inside a file shorter than four bytes.
  std::vector<std::u16string> lines = NameLines(Bytes(b.begin() + std::min<size_t>(4, b.size()), b.end()));
  std::vector<std::vector<std::u16string>> blocks;
  // Left-over lines that don't fill a block of six are dropped.
  for (size_t i = 0; i + 6 <= lines.size(); i += 6) blocks.emplace_back(lines.begin() + i, lines.begin() + i + 6);
  return blocks;
}

bool ReadPng(const std::filesystem::path& path, Png& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "missing";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    error = "libpng";
    return false;
  }
  std::vector<uint8_t> data;
  // libpng reports an error by jumping back to this point, so it must be set before the first
  // read. `out` may already hold the size and type when this returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    error = "damaged";
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.colour_type = png_get_color_type(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  // Other kinds of picture still return true, but with only the header fields set, so callers must
  // check colour_type and bit_depth before reading pixels. The 4096 limit bounds the buffer
  // allocated below.
  if (out.colour_type == PNG_COLOR_TYPE_PALETTE && out.bit_depth == 8 && out.width > 0 && out.width <= 4096 &&
      out.height > 0 && out.height <= 4096) {
    png_colorp pal = nullptr;
    int n = 0;
    // Entries are appended, so `out` must start with an empty palette.
    if (png_get_PLTE(png, info, &pal, &n))
      for (int i = 0; i < n; ++i) out.palette.push_back({pal[i].red, pal[i].green, pal[i].blue});
    // The buffer gets its full size before the row pointers are taken, since growing it later
    // would leave them dangling.
    out.index.assign(size_t(out.width) * out.height, 0);
    std::vector<png_bytep> rows;
    for (int y = 0; y < out.height; ++y) rows.push_back(&out.index[size_t(y) * out.width]);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

bool ReadOgg(const std::filesystem::path& path, OggInfo& out) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  bool ok = vi != nullptr;
  if (ok) {
    out.channels = vi->channels;
    out.rate = vi->rate;
    // Counts samples for each channel over the whole file, so three seconds at 44100 Hz is 132300
    // in stereo too. ov_clear below also closes the file.
    out.frames = ov_pcm_total(&vf, -1);
  }
  ov_clear(&vf);
  return ok;
}

std::pair<int, int> MapFiles::Start(int k) const {
  // Scans row by row, so if an object number appears twice the topmost cell wins, then the
  // leftmost.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (Cell(18, x, y) == k + 1) return {x, y};
  return {-1, -1};
}

const MapFiles& Map(int number) {
  // Holding each map by pointer keeps earlier references valid as the cache grows, so a test can
  // use two maps at once. A map that couldn't be read is cached too, with size 0 and no pages.
  static std::map<int, std::unique_ptr<MapFiles>> cache;
  auto it = cache.find(number);
  if (it != cache.end()) return *it->second;
  auto m = std::make_unique<MapFiles>();
  m->number = number;
  const World& w = World::Get();
  bool ok = false;
  std::vector<std::u16string> list = FixedLines(w.Read("scn\\scn" + std::to_string(number) + "_0.txt"), ok);
  if (ok && list.size() >= 10) {
    Bytes map = w.Read(Ascii(list[0]));
    m->width = I32(map, 8);
    m->height = I32(map, 12);
    if (m->width > 0 && m->height > 0 && m->width < 1000 && m->height < 1000) {
      m->cells.assign(size_t(19) * m->width * m->height, 0);
      // Cells start at byte 20, two bytes each, plane after plane. On a 20 x 15 map, plane 17
      // starts at cell 5100, byte 10220. A file that ends early leaves the remaining cells at 0.
      for (size_t i = 0; i < m->cells.size(); ++i) m->cells[i] = static_cast<uint16_t>(U16(map, 20 + 2 * i));
    }
    for (int p = 0; p < 8; ++p) m->pages.push_back(w.Read(Ascii(list[1 + p])));
    m->formations = w.Read(Ascii(list[9]));
  }
  return *(cache[number] = std::move(m));
}

}  // namespace swtest
