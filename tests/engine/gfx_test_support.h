// Helpers of the sprite device, picture and text tests: a game with a started
// device on an offscreen window, PNG fixtures written with libpng, and the
// world tables the device reads.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/CFontDX.h"
#include "engine/GraphicsWorld.h"
#include "engine/Shell.h"
#include "engine/System.h"
#include "platform/utf.h"
#include "platform/window.h"
#include "tests/support/test_support.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace gfxtest {

// Sets up a whole Game for drawing tests and reads back what it drew. MakeGame builds the Game and
// fills its trigonometry tables; DeviceTest then moves the process into a temporary folder with
// the shaders, opens a window, starts the device and turns on frame capture. Tests fill slots with
// SolidTexture or a picture from EncodePng, draw commands such as those from Quad, and check the
// result with Pixel. The working directory and MainWindow belong to the whole process, so SetUp
// and TearDown must stay paired and two fixtures can't be live at once.
inline std::filesystem::path SourceDir() {
  const char* dir = std::getenv("ZELK_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(".");
}

inline std::u16string SystemFontPath() { return u"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"; }

// A full turn is 256 steps, so step j is j * pi / 128: entry 64 is a quarter turn, with cosine
// about 0 and sine 1.
inline void FillTrigTables(MapSceneEntity& w) {
  for (int j = 0; j < 256; ++j) {
    w.TrigTables.CosTable[j] = std::cos(j * M_PI / 128);
    w.TrigTables.SinTable[j] = std::sin(j * M_PI / 128);
  }
}

// The entry must have room for kTextureNameUnits units. All of them are zeroed first, so nothing
// of a longer earlier name stays behind; a name over 36 units is cut.
inline void SetName(char16_t* entry, const std::u16string& name) {
  std::fill(entry, entry + gworld::kTextureNameUnits, u'\0');
  std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), 36), entry);
}

// A Game whose parts are freed with it.
struct GameDeleter {
  void operator()(Game* g) const {
    g->ReleaseAll();
    delete g;
  }
};
using GamePtr = std::unique_ptr<Game, GameDeleter>;

inline GamePtr MakeGame() {
  GamePtr g(new Game());
  g->gr->SetPointers(g->sys, g->world);
  FillTrigTables(*g->world);
  return g;
}

// A picture for the PNG fixtures: palette indices (or RGB triples) by pixel.
struct PngSpec {
  int width = 8, height = 8;
  int colour_type = PNG_COLOR_TYPE_PALETTE;
  int bit_depth = 8;
  bool interlaced = false;
  // Diagonal stripes over the four default palette entries: pixel (3, 2) gives 5 % 4 = 1, red.
  // Below 8 bits an index must fit the bit depth, as EncodePng doesn't mask it and a larger one
  // spills into the neighbouring pixel.
  std::function<int(int x, int y)> index = [](int x, int y) { return (x + y) % 4; };
  std::vector<png_color> palette = {{9, 9, 9}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
};

// Writes the picture; each sample is the index (or, for RGB, the red, green
// and blue of the palette entry of the index).
inline std::vector<uint8_t> EncodePng(const PngSpec& spec) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The callback can't capture, so it finds the output vector through libpng's io pointer.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height),
               spec.bit_depth, spec.colour_type, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (spec.colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  }
  png_write_info(png, info);
  // Seven passes for Adam7, otherwise one. Each pass must be given all the full rows, since libpng
  // itself picks the pixels that belong to it.
  const int passes = png_set_interlace_handling(png);
  const int channels = spec.colour_type == PNG_COLOR_TYPE_RGB        ? 3
                       : spec.colour_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : spec.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
  const int bytes_per_sample = spec.bit_depth == 16 ? 2 : 1;
  std::vector<uint8_t> row(static_cast<size_t>(spec.width * channels * bytes_per_sample) + 8);
  for (int pass = 0; pass < passes; ++pass) {
  for (int y = 0; y < spec.height; ++y) {
    // The packed branch ORs its bits in, so what the previous row left must go first.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < spec.width; ++x) {
      const int index = spec.index(x, y);
      if (spec.bit_depth < 8) {
        const int per_byte = 8 / spec.bit_depth;
        // The leftmost pixel takes the highest bits. At 2 bits, x = 5 is in byte 1 with shift 8 -
        // 2 * 2 = 4, so index 3 becomes 0x30.
        const int shift = 8 - spec.bit_depth * (x % per_byte + 1);
        row[static_cast<size_t>(x / per_byte)] |= static_cast<uint8_t>(index << shift);
      } else if (spec.colour_type == PNG_COLOR_TYPE_RGB && spec.bit_depth == 8) {
        const png_color c = spec.palette[static_cast<size_t>(index) % spec.palette.size()];
        row[static_cast<size_t>(x * 3)] = c.red;
        row[static_cast<size_t>(x * 3 + 1)] = c.green;
        row[static_cast<size_t>(x * 3 + 2)] = c.blue;
      } else {
        // Every byte of the pixel gets the index, alpha included; at 16 bits index 3 is the sample
        // 0x0303. RGB at 16 bits comes here too and doesn't use the palette.
        for (int b = 0; b < channels * bytes_per_sample; ++b) {
          row[static_cast<size_t>((x * channels) * bytes_per_sample + b)] = static_cast<uint8_t>(index);
        }
      }
    }
    png_write_row(png, row.data());
  }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The 16-bit texel a palette entry becomes.
inline uint16_t Texel(const png_color& c) {
  // The top bit marks the texel opaque, and each colour keeps its upper five bits: (255, 0, 0)
  // gives 0xFC00 and (9, 9, 9) gives 0x8421.
  return static_cast<uint16_t>(0x8000 | ((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3));
}
// Full red and blue with the top bit clear, so no result of Texel can equal it.
constexpr uint16_t kTransparentTexel = 0x7C1F;

// A started device on an offscreen 1280 x 720 window, run from a folder that
// holds the two shader files.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    for (const char* name : {"SampleVS.cso", "SamplePS.cso"}) {
      std::filesystem::copy_file(SourceDir() / "shaders" / name, run_dir_.path() / name);
    }
    // Comes after the copies, because without ZELK_SOURCE_DIR the shader folder is found relative
    // to the old directory.
    std::filesystem::current_path(run_dir_.path());
    ASSERT_TRUE(plat::InitVideo());
    ASSERT_TRUE(window_.Create("Zelkarine", 1280, 720));
    MainWindow = &window_;
    game_ = MakeGame();
    // A derived fixture that wants the device left unstarted must clear the flag before this SetUp
    // runs.
    if (start_device_) {
      ASSERT_EQ(game_->gr->Init(), 1);
    }
    gr().Device().CaptureFrames(true);
  }
  // Undoes SetUp backwards: the game goes while its window still exists, and MainWindow is cleared
  // before the window it points to is destroyed. The old directory is restored before run_dir_ is
  // destructed.
  void TearDown() override {
    game_.reset();
    MainWindow = nullptr;
    window_.Destroy();
    plat::QuitVideo();
    std::filesystem::current_path(old_cwd_);
  }

  CDx_Gr& gr() { return *game_->gr; }
  System& sys() { return *game_->sys; }
  MapSceneEntity& world() { return *game_->world; }

  // Puts a texture of solid texels into a slot.
  void SolidTexture(int32_t slot, uint16_t texel, int size = 512) {
    TextDib dib;
    dib.Width = dib.Height = size;
    // The top bit is dropped, so a value from Texel can be passed as it is: 0xFC00 is stored as
    // 0x7C00.
    dib.Pixels.assign(static_cast<size_t>(size * size), static_cast<uint16_t>(texel & 0x7FFF));
    ASSERT_EQ(gr().CreateTextureFromDib16(slot, dib, size, size), 1);
  }

  // The presented canvas's pixel (red, green, blue).
  std::array<int, 3> Pixel(int x, int y) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    // With no frame, or outside it, the result is -1 in each channel, which no real pixel can
    // match.
    if (!gr().Device().LastFrame(rgb, w, h) || x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1};
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }

  testing_support::TempDir run_dir_;
  std::filesystem::path old_cwd_;
  plat::Window window_;
  GamePtr game_;
  bool start_device_ = true;
};

// Source and destination sizes are equal, so the picture is drawn unscaled; the source origin
// keeps the command's default.
inline SpriteDrawCmd Quad(int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, uint32_t colour = 0xFFFFFFFF,
                          int32_t mode = 0) {
  SpriteDrawCmd c;
  c.DstX = x;
  c.DstY = y;
  c.DstWidth = w;
  c.DstHeight = h;
  c.SrcWidth = w;
  c.SrcHeight = h;
  c.Slot = slot;
  c.ArgbColour = colour;
  c.BlendMode = mode;
  return c;
}

}  // namespace gfxtest
