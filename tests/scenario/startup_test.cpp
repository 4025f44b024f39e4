// The program's own start-up and quit path on the built program folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include <chrono>
#include <thread>

#include "engine/COggVStm.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "tests/scenario/harness.h"
#include "world/MapSceneEntity.h"

namespace {

namespace fs = std::filesystem;

TEST(Scenario, StartsRunsAndQuits) {
  scenario::Game game;
  ASSERT_TRUE(game.started());
  EXPECT_TRUE(game.boxes().empty());
  ASSERT_TRUE(game.Frames(30));
  EXPECT_EQ(game.world().GetMapBlock()->Scene.SceneId, 1);
  EXPECT_EQ(game.sys().PlayFrameCounter[0], 0u);  // the title does not count
  EXPECT_EQ(game.Quit(), 0);
  EXPECT_TRUE(std::filesystem::exists(game.folder() / "Game.ini"));
}

// The dice are seeded as the game seeds them: a seed for each second of
// play (60 frames), counted on from the start value the test chose. Between
// frames the seed is the one the next frame rolls with.
TEST(Scenario, DiceSeedChangesWithEverySecondOfTheHarnessClock) {
  scenario::Options options;
  options.dice_seed = 4000000000u;
  scenario::Game game(options);
  ASSERT_TRUE(game.started());
  EXPECT_EQ(Dice::CurrentSeed(), 4000000000u);
  ASSERT_TRUE(game.Frames(58));
  EXPECT_EQ(Dice::CurrentSeed(), 4000000000u);  // frame 59 is still in the first second
  ASSERT_TRUE(game.Frames(1));
  EXPECT_EQ(Dice::CurrentSeed(), 4000000001u);  // frame 60 begins the second one
  ASSERT_TRUE(game.Frames(120));
  EXPECT_EQ(Dice::CurrentSeed(), 4000000003u);
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[fs::relative(e.path(), folder).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

TEST(Scenario, PictureThatFailsWhileTheTitleLoadsEndsTheProgramAfterItsBoxes) {
  struct Damage {
    const char* picture;
    const char16_t* name;  // as the loader's box names it
    bool remove;           // else its bytes are not a picture
  };
  const Damage cases[] = {
      {"savelist.png", u"grp\\savelist.png", true},
      {"system00.png", u"grp\\system00.png", false},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.picture);
    std::map<std::string, std::string> before;
    scenario::Options options;
    options.prepare = [&](const fs::path& folder) {
      const fs::path picture = folder / "data" / "grp" / d.picture;
      if (d.remove) {
        fs::remove(picture);
      } else {
        std::ofstream(picture, std::ios::binary | std::ios::trunc) << "not a picture";
      }
      before = FolderContents(folder);
    };
    scenario::Game game(options);
    // The first step of the load comes through; a later one fails.
    ASSERT_TRUE(game.started());
    EXPECT_TRUE(game.boxes().empty());
    EXPECT_FALSE(game.Frames(300)) << "the program did not end";
    EXPECT_EQ(game.exit_code(), 0);

    // The loader's box naming the picture, then the title's, each once.
    ASSERT_EQ(game.boxes().size(), 2u);
    EXPECT_NE(game.boxes()[0].text.find(d.name), std::u16string::npos);
    if (d.remove) {
      EXPECT_NE(game.boxes()[0].text.find(u"ファイルが見つかりません"), std::u16string::npos);
    }
    EXPECT_EQ(game.boxes()[1].text, u"失敗しました。4");
    EXPECT_EQ(game.boxes()[1].caption, u"Error");
    // Ended as a failed start-up load ends: nothing written.
    EXPECT_EQ(FolderContents(game.folder()), before);
  }
}

TEST(Scenario, DamagedSoundFileEndsTheStartNamingTheFile) {
  struct Damage {
    const char* file;
    size_t keep;  // bytes of the file kept; none: text instead
    const char* why;
  };
  const Damage cases[] = {
      {"se_001.ogg", 0, "Input does not appear to be an Ogg bitstream. (no Vorbis data)"},
      {"bgm_003.ogg", 200, "Input does not appear to be an Ogg bitstream. ("},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.file);
    scenario::Options options;
    options.sound = true;
    options.prepare = [&](const fs::path& folder) {
      const fs::path sound = folder / "data" / "ogg" / d.file;
      if (d.keep) {
        fs::resize_file(sound, d.keep);
      } else {
        std::ofstream(sound, std::ios::binary | std::ios::trunc) << "not a sound";
      }
    };
    testing::internal::CaptureStderr();
    std::string err;
    {
      scenario::Game game(options);
      err = testing::internal::GetCapturedStderr();
      EXPECT_FALSE(game.started());
      ASSERT_EQ(game.boxes().size(), 1u);
      EXPECT_EQ(game.boxes()[0].text, u"ゲームの初期化に失敗しました。");
      EXPECT_EQ(game.exit_code(), 0);
      EXPECT_NE(err.find((game.folder() / "data" / "ogg" / d.file).string() + ": " + d.why), std::string::npos)
          << err;
    }
  }
}

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The start town's track (track 6) replaced: by a file whose setup header
// makes libvorbis divide by zero, it is refused at start-up; tagged or
// chained to another track, the game starts and the track plays.
TEST(Scenario, TheStartTownsTrackIsRefusedOnlyWhenItWouldFaultTheDecoder) {
  const fs::path built = fs::path(std::getenv("ZELK_PROGRAM_DIR")) / "data" / "ogg";
  const fs::path regressions = fs::path(std::getenv("ZELK_SOURCE_DIR")) / "fuzz" / "regressions" / "tracks";
  const std::string track = FileBytes(built / "bgm_006.ogg");
  const std::string tag = "TAG" + std::string(125, ' ');
  const struct {
    const char* what;
    std::string bytes;
    bool plays;
  } cases[] = {
      {"residue-divide.ogg", FileBytes(regressions / "residue-divide.ogg"), false},
      {"tagged", track + tag, true},
      {"chained", track + FileBytes(built / "bgm_003.ogg"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scenario::Options options;
    options.sound = true;
    options.prepare = [&](const fs::path& folder) {
      std::ofstream(folder / "data" / "ogg" / "bgm_006.ogg", std::ios::binary | std::ios::trunc) << c.bytes;
    };
    testing::internal::CaptureStderr();
    scenario::Game game(options);
    const std::string err = testing::internal::GetCapturedStderr();
    if (!c.plays) {
      EXPECT_FALSE(game.started());
      ASSERT_EQ(game.boxes().size(), 1u);
      EXPECT_EQ(game.boxes()[0].text, u"ゲームの初期化に失敗しました。");
      EXPECT_NE(err.find((game.folder() / "data" / "ogg" / "bgm_006.ogg").string() +
                         ": Input does not appear to be an Ogg bitstream. (a damaged codebook)"),
                std::string::npos)
          << err;
      continue;
    }
    ASSERT_TRUE(game.started()) << err;
    EXPECT_TRUE(game.boxes().empty());
    ASSERT_TRUE(game.StartOn(901, 46, 57));
    EXPECT_EQ(game.sys().MusicTrack.load(), 6);
    // The music thread reads in passes of 100 ms of its own clock.
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(game.Frames(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(game.Quit(), 0);
    // The thread has ended: its reads of the track can be looked at.
    EXPECT_GT(OggSlots[6].position + OggSlots[6].adjustment, 0);
    EXPECT_GT(OggSlots[6].last_result, 0);
  }
}

}  // namespace
