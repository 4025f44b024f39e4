/*
 * Gives tests control over their surroundings: scratch folders, time, message boxes and small
 * input or picture files. DrivenClock and BoxRecorder install themselves through the platform's
 * test hooks when constructed and pass null to those hooks when destroyed, so each must live as
 * long as the code under test uses it. TempDir likewise ties its folder to its own lifetime.
 */
#include "tests/support/test_support.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "platform/utf.h"

namespace testing_support {

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("zelk-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    // False means that the name was already taken, so another number is drawn; other errors throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload does not throw for file system errors, which would end the program
  // from a destructor.
  std::filesystem::remove_all(path_, ec);
}

std::u16string TempDir::folder() const { return plat::ToUtf16(path_.string() + "/"); }

void TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const auto p = path_ / name;
  // Lets the name hold subfolders, such as "a/b.txt".
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as empty; Exists tells the two apart.
std::vector<uint8_t> TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

DrivenClock::DrivenClock(uint32_t start_ms) : ms(start_ms) { plat::SetClockSourceForTest(this); }
DrivenClock::~DrivenClock() { plat::SetClockSourceForTest(nullptr); }

void DrivenClock::YieldThread() {
  ++yields;
  ms += yield_step_ms;
  // The counter has a step of its own, not derived from yield_step_ms.
  counter += counter_per_yield;
}

void DrivenClock::SleepOneMs() {
  ++sleeps;
  ms += 1;
  counter += frequency / 1000;
}

void DrivenClock::SleepMs(uint32_t n) {
  long_sleeps.push_back(n);
  ms += n + oversleep_ms;
  // With the default frequency a millisecond is 600 counts: n = 5 and oversleep_ms = 2 move the
  // clock by 7 ms and the counter by 4200.
  counter += frequency / 1000 * (n + oversleep_ms);
}

BoxRecorder::BoxRecorder() { plat::RecordMessageBoxesForTest(&boxes); }
BoxRecorder::~BoxRecorder() { plat::RecordMessageBoxesForTest(nullptr); }

std::vector<uint8_t> Utf16File(const std::u16string& text) {
  // The mark FF FE announces little-endian units, so the low byte goes first: "A" becomes 41 00.
  std::vector<uint8_t> out = {0xFF, 0xFE};
  for (char16_t u : text) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

bool WriteRgbPng(const std::filesystem::path& path, const std::vector<uint8_t>& rgb, int width, int height) {
  // A 2 x 2 picture needs 12 bytes; extra bytes are ignored. Widening before multiplying avoids
  // int overflow.
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  volatile bool ok = false;  // survives libpng's longjmp
  // An error in the libpng calls below jumps back here with a nonzero value, which skips to the
  // cleanup with ok still false.
  if (!setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first so that the file is closed even after a failed write; its result also
  // reveals buffered data that could not be written.
  return std::fclose(f) == 0 && ok;
}

}  // namespace testing_support
