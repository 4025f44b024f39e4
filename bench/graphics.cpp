// The sprite device's costs: one DrawSprite, the Present of a field-sized
// frame of 9,000 sprites, one glyph page, one 512 x 512 PNG load.
// Runs on the offscreen video driver from a folder holding the shader files.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/CFontDX.h"
#include "engine/CLoadTex.h"
#include "engine/Shell.h"
#include "engine/System.h"
#include "platform/utf.h"
#include "platform/window.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

// One game with a started device for the whole run.
struct Rig {
  plat::Window window;
  Game* game = nullptr;
  bool ok = false;
  std::u16string png_path;

  Rig() {
    if (!plat::InitVideo() || !window.Create("Zelkarine", 1280, 720)) return;
    MainWindow = &window;
    game = new Game();
    game->gr->SetPointers(game->sys, game->world);
    game->sys->VsyncSetting = 0;
    for (int j = 0; j < 256; ++j) {
      game->world->TrigTables.CosTable[j] = std::cos(j * M_PI / 128);
      game->world->TrigTables.SinTable[j] = std::sin(j * M_PI / 128);
    }
    FillGlyphList(*game->world);
    AddGameFont(u"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf");
    ok = game->gr->Init() == 1;
    if (!ok) std::fprintf(stderr, "run the benchmarks from the folder that holds SampleVS.cso and SamplePS.cso\n");
    png_path = WritePicture();
  }
  ~Rig() {
    if (game) {
      game->gr->Release();
      game->ReleaseAll();
      delete game;
    }
    RemoveGameFont();
    window.Destroy();
    plat::QuitVideo();
  }

  // The glyph list's ranges, in order.
  static void FillGlyphList(MapSceneEntity& w) {
    const std::pair<char16_t, char16_t> ranges[] = {{0x0020, 0x007F}, {0x2160, 0x217F}, {0x25A0, 0x25FF},
                                                    {0x3000, 0x30FF}, {0x31F0, 0x31FF}, {0x4E00, 0x9FFF},
                                                    {0xFF00, 0xFFEF}};
    int i = 0;
    for (const auto& [first, last] : ranges) {
      for (char32_t c = first; c <= last; ++c) w.DataTables.GlyphList[i++] = static_cast<char16_t>(c);
    }
  }

  // A 512 x 512 palette picture of map-like noise.
  static std::u16string WritePicture() {
    const std::string path = (std::filesystem::temp_directory_path() / "zelk-bench-512.png").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 512, 512, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i) {
      palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                         static_cast<png_byte>(i * 7)};
    }
    png_set_PLTE(png, info, palette.data(), 256);
    png_write_info(png, info);
    std::mt19937 dice(7);
    std::vector<png_byte> row(512);
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 512; ++x) {
        row[static_cast<size_t>(x)] = static_cast<png_byte>((x / 16 + y / 16) % 24 + (dice() % 8));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return plat::ToUtf16(path);
  }
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

SpriteDrawCmd Tile(int i, int32_t slot) {
  SpriteDrawCmd c;
  c.DstX = (i % 26) * 48;
  c.DstY = (i / 26 % 15) * 48;
  c.DstWidth = c.DstHeight = 48;
  c.SrcX = (i * 48) % 480;
  c.SrcY = (i / 10 * 48) % 480;
  c.SrcWidth = c.SrcHeight = 48;
  c.Slot = slot;
  return c;
}

void BM_DrawSprite(benchmark::State& state) {
  Rig& rig = TheRig();
  CDx_Gr& gr = *rig.game->gr;
  gr.ClearSpriteQueue();
  SpriteDrawCmd c = Tile(100, 160);
  if (state.range(0)) {  // the rotated path
    c.AngleZ = 40;
    c.AngleY = 10;
  }
  for (auto _ : state) {
    c.DstX = (c.DstX + 1) & 1023;
    benchmark::DoNotOptimize(gr.DrawSprite(c));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawSprite)->ArgName("rotated")->Arg(0)->Arg(1);

// Sprites of 48 x 48 over the canvas, from eight tile sheets. Args: the
// sprite count, and how the sprites change: 0 the sheets come in runs (as map
// planes draw them) in one blend state; 1 the sheet changes with every sprite
// together with the blend state (the worst case for batching); 2 the sheet
// changes with every sprite, in one blend state. 9,000 sprites cover the
// canvas about 23 times.
void BM_Present(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) {
    state.SkipWithError("no device");
    return;
  }
  CDx_Gr& gr = *rig.game->gr;
  CLoadTex loader(rig.game);
  for (int32_t slot = 160; slot < 168; ++slot) loader.LoadPng(slot, rig.png_path);
  const int sprites = static_cast<int>(state.range(0));
  const int64_t changes = state.range(1);
  gr.ClearSpriteQueue();
  for (int i = 0; i < sprites; ++i) {
    SpriteDrawCmd c = Tile(i, 160 + (changes != 0 ? i % 8 : i * 8 / sprites));
    if (changes == 1) c.ArgbColour = i % 2 ? 0xFFFFFFFF : 0xC0FFFFFF;
    gr.DrawSprite(c);
  }
  for (auto _ : state) {
    gr.Present();
    gr.Device().WaitIdle();
  }
  state.counters["draw_calls"] = gr.Device().draw_calls();
}
BENCHMARK(BM_Present)
    ->ArgNames({"sprites", "changes"})
    ->Args({0, 0})
    ->Args({3000, 0})
    ->Args({9000, 0})
    ->Args({9000, 1})
    ->Args({9000, 2})
    ->Unit(benchmark::kMillisecond);

void BM_GlyphPage(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) {
    state.SkipWithError("no device");
    return;
  }
  rig.game->sys->TextSmoothing = static_cast<int32_t>(state.range(0));
  CFontDX font(rig.game);
  int32_t page = 0;
  for (auto _ : state) {
    font.MakeGlyphPage(26, 9, 1, 424 + page);
    rig.game->gr->Device().WaitIdle();
    page = (page + 1) % 55;  // the pages that hold glyphs
  }
}
BENCHMARK(BM_GlyphPage)->ArgName("smooth")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadPng512(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok || rig.png_path.empty()) {
    state.SkipWithError("no device or no picture");
    return;
  }
  CLoadTex loader(rig.game);
  for (auto _ : state) {
    benchmark::DoNotOptimize(loader.LoadPng(10, rig.png_path));
    rig.game->gr->Device().WaitIdle();
  }
}
BENCHMARK(BM_LoadPng512)->Unit(benchmark::kMillisecond);

void BM_DecodePng512(benchmark::State& state) {
  const std::u16string path = TheRig().png_path;
  PictureDib dib;
  std::u16string reason;
  for (auto _ : state) benchmark::DoNotOptimize(DecodePngPicture(path, dib, reason));
}
BENCHMARK(BM_DecodePng512)->Unit(benchmark::kMillisecond);

}  // namespace


