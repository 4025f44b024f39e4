// The generated sample world read through the game's own loaders: start-up
// with and without sound, every map with its arrival cells, the sounds and
// their loops, and every picture.
#include <gtest/gtest.h>
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/CDx_Gr.h"
#include "engine/CReSur.h"
#include "engine/System.h"
#include "world/Game.h"
#include "platform/files.h"
#include "tests/scenario/harness.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/world_life_cycle.h"

namespace {

namespace fs = std::filesystem;

// An arrival is kept in pixels, and the walkability test divides by 48 to get its cell.
struct Arrival {
  int32_t map, x, y;  // map pixels
};

// Where the doors of the maps put the player, and the new game's start.
const Arrival kArrivals[] = {
    {901, 2208, 2928}, {906, 1056, 2160}, {900, 1056, 96},   {900, 3744, 96},   {910, 1488, 3120},
    {906, 1056, 240},  {911, 384, 576},   {910, 384, 864},   {912, 2880, 2544}, {911, 2640, 2160},
    {913, 2880, 2544}, {912, 912, 1344},  {902, 1296, 1536}, {905, 1632, 1248}, {904, 912, 1248},
    {907, 528, 1248},  {901, 1440, 1536}, {903, 1728, 720},  {902, 1728, 864},  {901, 2976, 1872},
    {901, 3408, 1104}, {901, 960, 2352},  {901, 2208, 2736},
};

// Both games run one after the other in this process, so the second start also shows that the
// first left nothing in its way. SoundDisabled must stay 0 in both cases: sound that is off by
// setting is not the same as sound that was disabled.
TEST(SampleWorld, StartsWithSoundOffAndOn) {
  for (bool sound : {false, true}) {
    scenario::Options o;
    o.sound = sound;
    scenario::Game game(o);
    ASSERT_TRUE(game.started()) << "sound " << sound;
    EXPECT_TRUE(game.boxes().empty()) << "sound " << sound;
    EXPECT_EQ(game.sys().SoundMode, sound ? 2 : 0);
    EXPECT_EQ(game.sys().SoundDisabled, 0);
    ASSERT_TRUE(game.Frames(120));
    EXPECT_EQ(game.Quit(), 0);
  }
}

TEST(SampleWorld, EveryMapLoadsAndEveryArrivalIsWalkable) {
  scenario::Game game;
  ASSERT_TRUE(game.started());
  std::set<int32_t> maps;
  // Several arrivals share a map; the set makes each map load once.
  for (const Arrival& a : kArrivals) maps.insert(a.map);
  for (int32_t map : maps) {
    // Replaces the world's current map, so the grid has to be read after this call and before the
    // next load.
    ASSERT_TRUE(LoadScenario(map)) << map;
    EXPECT_TRUE(game.boxes().empty()) << map;
    const MapGridBlock& g = game.world().GetMapBlock()->MapGrid;
    for (const Arrival& a : kArrivals) {
      if (a.map != map) continue;
      // For example, pixels (2208, 2928) on map 901 give cell (46, 61).
      const int32_t cx = a.x / 48, cy = a.y / 48;
      EXPECT_TRUE(MapCellInside(g, cx, cy)) << map << " (" << cx << ", " << cy << ")";
      // 2 stops only the other people: the player walks there.
      EXPECT_NE(MapCollision(g, cx, cy), 1) << map << " (" << cx << ", " << cy << ")";
    }
  }
}

// Every picture the progressive load and the map loads reach names a file that loads.
TEST(SampleWorld, EveryPictureTheListsReachLoads) {
  scenario::Game game;
  ASSERT_TRUE(game.started());
  // Finishes in one call the load that otherwise advances with the frames, so the checks below
  // need no waiting.
  ASSERT_TRUE(RunFullTextureLoad(*GameInstance));
  EXPECT_TRUE(game.boxes().empty());
  EXPECT_EQ(game.world().GetMapBlock()->Scene.TextureLoadPending, 0);
  for (int32_t map : {900, 901, 902, 903, 904, 905, 906, 907, 910, 911, 912, 913}) {
    ASSERT_TRUE(LoadScenario(map)) << map;
  }
  EXPECT_TRUE(game.boxes().empty());
  // A sample of slots, checked after all the map loads, so a picture dropped by a later map would
  // show up here.
  for (int32_t slot : {0, 2, 5, 6, 7, 120, 160, 167, 184, 280, 301}) {
    EXPECT_TRUE(GameInstance->gr->HasTexture(slot)) << "slot " << slot;
  }
  ASSERT_TRUE(game.Frames(2));
  // Proves that a frame is really presented and can be read back; the picture goes into the game's
  // own temporary folder.
  EXPECT_TRUE(game.SaveFrame(game.folder() / "frame.png"));
  EXPECT_TRUE(fs::exists(game.folder() / "frame.png"));
}

// Points at the built folder itself, not at a game's copy, so the picture test can run without
// starting a game.
fs::path DataFolder() { return fs::path(std::getenv("ZELK_PROGRAM_DIR")) / "data"; }

TEST(SampleWorld, SoundsOpenAndLoopsLieInsideTheirTracks) {
  scenario::Options o;
  o.sound = true;
  scenario::Game game(o);
  ASSERT_TRUE(game.started());
  const MapSceneEntity& w = game.world();
  for (int32_t t = 0; t < 64; ++t) {
    // Built from the game's own data folder and name list, so a wrong entry in the list fails here
    // as a file that does not open.
    const std::string path = plat::NativePath(game.sys().DataFolderPath + SlotName(w.SoundNameList[t]));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    OggVorbis_File vf;
    // On success vorbisfile takes over the FILE, and ov_clear closes it; an fclose here would
    // close it twice.
    ASSERT_EQ(ov_open(f, &vf, nullptr, 0), 0) << path;
    // Counts samples per channel, the unit the loop points are compared in; -1 asks for the whole
    // file.
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    const vorbis_info* info = ov_info(&vf, -1);
    EXPECT_EQ(info->rate, 44100) << path;
    EXPECT_EQ(info->channels, 2) << path;
    ov_clear(&vf);
    // Widened to 64 bits so that the sum below cannot wrap. In a track of 1000 frames, a loop
    // starting at 400 may be at most 600 long.
    const uint64_t start = game.sys().LoopStart[t], length = game.sys().LoopLength[t];
    EXPECT_LT(start, static_cast<uint64_t>(frames)) << "track " << t;
    EXPECT_LE(start + length, static_cast<uint64_t>(frames)) << "track " << t;
  }
}

TEST(SampleWorld, EveryPictureIsA512PalettePng) {
  int pictures = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(DataFolder())) {
    if (e.path().extension() != ".png") continue;
    ++pictures;
    FILE* f = std::fopen(e.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a nonzero value, so this must precede the
    // reading calls. A damaged file is then recorded as a failure, and the clean-up below still
    // runs.
    if (setjmp(png_jmpbuf(png))) {
      ADD_FAILURE() << e.path();
    } else {
      png_init_io(png, f);
      // Reads only the chunks ahead of the image data, enough for size and colour type; the pixels
      // are not decoded.
      png_read_info(png, info);
      EXPECT_EQ(png_get_image_width(png, info), 512u) << e.path();
      EXPECT_EQ(png_get_image_height(png, info), 512u) << e.path();
      EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE) << e.path();
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
  }
  // Without this, an empty or misplaced data folder would pass, as the loop would have nothing to
  // check.
  EXPECT_GT(pictures, 20);
}

}  // namespace
