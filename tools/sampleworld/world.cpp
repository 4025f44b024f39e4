// Puts the world together: the program folder files, the lists and every
// file they name.
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <map>
#include <stdexcept>

#include "art.h"
#include "content.h"
#include "font.h"
#include "audio.h"
#include "maps.h"
#include "tiles.h"
#include "sampleworld.h"

namespace sampleworld {

namespace {

// Runs fn(0) .. fn(n - 1) on a few threads; the first exception is rethrown.
template <class F>
void ParallelFor(size_t n, F fn) {
  // hardware_concurrency may return 0 when the count is unknown, so the result is held between 1
  // and 8: 0 gives 1, 4 gives 4, 32 gives 8.
  unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::atomic<size_t> next{0};
  std::exception_ptr error;
  std::mutex error_mutex;
  auto work = [&] {
    // The atomic counter hands each index to one thread only, in no fixed order, so fn must bear
    // being called at the same time for different indexes. A failed index does not stop the rest.
    for (size_t i = next++; i < n; i = next++) {
      try {
        fn(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(error_mutex);
        // An exception leaving a thread's function would end the program, so it is kept here under
        // the lock and later ones are dropped.
        if (!error) error = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  // Counting starts at 1 because the calling thread does a worker's share itself.
  for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  // Joining first makes it right to read error without the lock, and keeps the locals that work
  // refers to alive until no thread uses them.
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
}

// Pads with leading zeros to at least three digits: 7 becomes "007", 40 becomes "040", and longer
// numbers stay as they are.
std::string Three(int n) {
  std::string s = std::to_string(n);
  while (s.size() < 3) s = "0" + s;
  return s;
}

// The list files and AllPictures both take their names from these helpers, so a listed name
// matches the picture written under it.
std::string HeroFieldName(int c) { return "grp\\chr_f" + Three(c) + ".png"; }
std::string HeroBattleName(int c) { return "grp\\chr_b" + Three(c) + ".png"; }
std::string CommonFieldName(int line) { return "grp\\field" + Three(line) + ".png"; }

// Lines of "grp\grp_0003.txt", slots 0..159.
std::vector<std::string> GraphicsListLines() {
  // The index is the slot number itself; slots not set below keep the placeholder name.
  std::vector<std::string> lines(160, "null0000.png");
  lines[0] = "grp\\title000.png";
  lines[2] = "grp\\title002.png";
  lines[3] = "grp\\ending00.png";
  lines[5] = "grp\\window00.png";
  // Character 0's sheet is the leader picture the title loads; Aren's will do.
  lines[24] = HeroFieldName(40);
  for (int c = 40; c <= 44; ++c) {
    // Characters 40..44 land in slots 64..68 here and 112..116 for battle, just short of the fixed
    // entries from 120.
    lines[24 + c] = HeroFieldName(c);
    lines[72 + c] = HeroBattleName(c);
  }
  lines[120] = "grp\\system00.png";
  lines[121] = "grp\\weapon00.png";
  lines[125] = "grp\\hiteff00.png";
  lines[129] = "grp\\effect00.png";
  lines[131] = "grp\\savelist.png";
  return lines;
}

// Lines of "scn\scn000_2.txt", slots 184..543; lines 240 on stay empty.
std::vector<std::string> CommonListLines() {
  // Index 0 stands for slot 184, so an entry's slot is its index plus 184.
  std::vector<std::string> lines(360, "");
  for (int line = 0; line < 240; ++line) lines[line] = "null0000.png";
  lines[0] = HeroFieldName(40);
  for (int line = 1; line < 96; ++line)
    if (HasCommonFieldSheet(line)) lines[line] = CommonFieldName(line);
  lines[96] = "grp\\back_000.png";
  lines[97] = "grp\\back_001.png";
  lines[98] = "grp\\back_002.png";
  for (int code = 0; code <= 6; ++code) lines[112 + code] = "grp\\enemy" + Three(code) + ".png";
  return lines;
}

}  // namespace

std::vector<NamedPicture> AllPictures() {
  std::vector<NamedPicture> all = InterfacePictures();
  for (int c = 40; c <= 44; ++c) all.push_back({HeroFieldName(c), HeroFieldSheet(c)});
  for (int c = 40; c <= 44; ++c) all.push_back({HeroBattleName(c), BattleSheet(HeroLook(c))});
  for (int line = 1; line < 96; ++line) {
    Picture p;
    // A false return means the line has no sheet, and p is dropped.
    if (CommonFieldSheet(line, p)) all.push_back({CommonFieldName(line), std::move(p)});
  }
  for (NamedPicture& p : MonsterPictures()) all.push_back(std::move(p));
  for (NamedPicture& p : TilePictures()) all.push_back(std::move(p));
  return all;
}

namespace {

// Builds the whole picture set for one lookup. The match is moved out into the return value before
// that set is destroyed; an unknown name throws.
Picture FindPicture(const std::string& name) {
  for (NamedPicture& p : AllPictures())
    if (p.name == name) return std::move(p.picture);
  throw std::runtime_error("no picture named " + name);
}

// Squares of 8 pixels, lighter where the two square numbers add up to an odd value: (8, 0) gives 1
// and is light, (8, 8) gives 2 and is dark.
Rgb Checker(int x, int y) { return ((x >> 3) + (y >> 3)) & 1 ? RgbOf(0x9A9AA8) : RgbOf(0x7A7A88); }

}  // namespace

void WriteOnePicture(const std::string& name, const std::filesystem::path& output) {
  WriteFileOrThrow(output, EncodePalettePng(FindPicture(name)));
}

void WriteZoomedPicture(const std::string& name, int x0, int y0, int w, int h, int scale,
                        const std::filesystem::path& output) {
  Picture pic = FindPicture(name);
  if (w <= 0 || h <= 0 || scale <= 0 || scale > 16) throw std::runtime_error("bad zoom rectangle");
  RgbImage img(w * scale, h * scale, RgbOf(0));
  for (int y = 0; y < h * scale; ++y)
    for (int x = 0; x < w * scale; ++x) {
      // Integer division repeats each source pixel scale times both ways: at scale 4, x 0..3 all
      // read column x0.
      int index = pic.At(x0 + x / scale, y0 + y / scale);
      // Index 0 is transparent. Halving the output position makes the squares 16 pixels wide at
      // every scale.
      img.Put(x, y, index ? pic.palette()[index] : Checker(x / 2, y / 2));
    }
  WriteFileOrThrow(output, EncodeRgbPng(img));
}

void WriteContactSheet(const std::filesystem::path& output) {
  std::vector<NamedPicture> all = AllPictures();
  const int columns = 6, label = 14, gap = 8;
  // Rounds up so that a part-filled last row counts: 13 pictures give (13 + 5) / 6 = 3 rows.
  int rows = (int(all.size()) + columns - 1) / columns;
  int cell_w = Picture::kSize + gap, cell_h = Picture::kSize + label + gap;
  RgbImage sheet(columns * cell_w + gap, rows * cell_h + gap, RgbOf(0x202028));
  for (size_t i = 0; i < all.size(); ++i) {
    // Fills row by row: picture 7 goes to column 1, row 1. The leading gap is the sheet's margin.
    int ox = gap + int(i % columns) * cell_w, oy = gap + int(i / columns) * cell_h;
    DrawText(all[i].name, ox, oy, 1, Advance(1), [&](int x, int y) { sheet.Put(x, y, RgbOf(0xF0F0F0)); });
    const Picture& pic = all[i].picture;
    for (int y = 0; y < Picture::kSize; ++y)
      for (int x = 0; x < Picture::kSize; ++x) {
        int index = pic.At(x, y);
        // Transparent pixels show as a checkerboard.
        Rgb c = index ? pic.palette()[index] : Checker(x, y);
        sheet.Put(ox + x, oy + label + y, c);
      }
  }
  WriteFileOrThrow(output, EncodeRgbPng(sheet));
}

namespace {

// People, chests and doors at their start cells, standing still.
void DrawObjectsForPreview(const BuiltMap& map, RgbImage& img) {
  // Sheets are kept by line, so people sharing one have it drawn only once.
  std::map<int, Picture> sheets;
  for (const MapObject& o : map.objects) {
    if (o.x < 0 || o.page.sprite == kSpriteAbsent) continue;
    int line = o.page.sprite / 2;
    if (!sheets.count(line)) {
      Picture p;
      if (!CommonFieldSheet(line, p)) continue;
      sheets[line] = std::move(p);
    }
    const Picture& sheet = sheets[line];
    // Each direction has five frames and the middle one is taken. Frames run eight to a row across
    // both directions: direction 2 gives n = 12, so column 4 of row 1.
    int n = 5 * o.page.direction + 2;
    int sx = 256 * (o.page.sprite % 2) + 32 * (n % 8), sy = 80 * (n / 8);
    // The row just below the feet. For y = 3 a flat object ends at 64, the cell's lower edge, and
    // others at 59.
    int bottom = o.page.flat ? (o.y + 1) * 16 : o.y * 16 + 11;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 32; ++x) {
        int index = sheet.At(sx + x, sy + y);
        if (index) img.Put(o.x * 16 + x, bottom - 80 + y, sheet.palette()[index]);
      }
  }
}

}  // namespace

void WriteMapPreview(int number, const std::filesystem::path& output) {
  const BuiltMap* map = nullptr;
  for (const BuiltMap& m : Maps())
    if (m.number == number) map = &m;
  if (!map) throw std::runtime_error("no map " + std::to_string(number));
  std::vector<NamedPicture> sheets = TilePictures();
  RgbImage img(map->width * 16, map->height * 16, RgbOf(0x101010));
  // Planes in drawing order: below the people, then above them.
  const int sheet_of_plane[17] = {0, 1, 3, 2, 0, 1, 3, 3, 3, 3, 4, 5, 7, 6, 7, 7, 7};
  auto draw_plane = [&](int plane) {
    // The table's values index TilePictures(), so that list must keep the order of enum Sheet.
    // Plane 2 takes sheet 3, for example.
    const Picture& pic = sheets[sheet_of_plane[plane]].picture;
    bool half = sheet_of_plane[plane] == 3 || sheet_of_plane[plane] == 7;
    for (int cy = 0; cy < map->height; ++cy)
      for (int cx = 0; cx < map->width; ++cx) {
        int v = map->Cell(plane, cx, cy);
        // 0 marks an empty cell, so the sheet's top left tile cannot be placed.
        if (!v) continue;
        // Splits the value into column and row: 259 is column 3, row 1, which starts at pixel (48,
        // 16).
        int sx = 16 * (v % 256), sy = 16 * (v / 256);
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) {
            int index = pic.At(sx + x, sy + y);
            if (!index) continue;
            Rgb c = pic.palette()[index];
            size_t at = size_t(cy * 16 + y) * img.width + cx * 16 + x;
            // Half transparent sheets blend with what is already in the image, so the order of the
            // planes changes the result.
            img.pixels[at] = half ? Mix(img.pixels[at], c, 0.5) : c;
          }
      }
  };
  for (int plane = 0; plane <= 9; ++plane) draw_plane(plane);
  DrawObjectsForPreview(*map, img);
  for (int plane = 10; plane <= 16; ++plane) draw_plane(plane);
  WriteFileOrThrow(output, EncodeRgbPng(img));
}

void WriteSampleWorld(const std::filesystem::path& program_folder) {
  Output out(program_folder);
  // "dir.txt": the byte-order mark and "data\\", no line end.
  TextFile dir;
  dir.Text("data\\");
  out.Program("dir.txt", dir.bytes());
  // "Game.ini" keeps the player's settings once there is one; a new one has
  // the game's defaults with sound on and both volumes at half.
  if (!std::filesystem::exists(program_folder / "Game.ini")) {
    Bytes ini = {0x00, 0x01, 0x00, 0x01, 0x01, 0xBD, 0x37, 0x86, 0x35, 0x00, 0x00, 0x00, 0x00, 0x01,
                 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00};
    out.Program("Game.ini", ini);
  }
  out.Data("VLGothic\\VL-Gothic-Regular.ttf", ReadFileOrThrow(ZELK_SAMPLEWORLD_FONT));

  WriteTablesAndTexts(out);
  WriteMaps(out);

  // Pictures and sounds are independent of each other: make them in parallel.
  std::vector<NamedPicture> pictures = AllPictures();
  // out.Data is called from several threads at once and must allow that; each call reads only its
  // own picture.
  ParallelFor(pictures.size(), [&](size_t i) { out.Data(pictures[i].name, EncodePalettePng(pictures[i].picture)); });
  out.Data("grp\\grp_0003.txt", FixedLineList(GraphicsListLines()));
  out.Data("scn\\scn000_2.txt", FixedLineList(CommonListLines()));

  std::vector<SoundFile> sounds = SoundFiles();
  ParallelFor(sounds.size(), [&](size_t i) {
    // Made inside the worker and freed at the end of the call, so at most eight sounds are held
    // uncompressed at a time.
    Stereo audio = sounds[i].make();
    // Fixed stream serial numbers keep the files the same from run to run.
    out.Data(sounds[i].name, EncodeVorbis(audio, 0x5A4B0000 + static_cast<int>(i)));
    // Only music gets a loop file, covering the whole length from frame 0. Its suffix follows the
    // full sound name.
    if (sounds[i].music) out.Data(sounds[i].name + ".sli", LoopFile(0, audio.frames()));
  });
  out.Data("ogg\\ogg_0000.txt", FixedLineList(SoundListLines()));
}

}  // namespace sampleworld
