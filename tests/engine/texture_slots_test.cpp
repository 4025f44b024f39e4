// Texture slots: the progressive load's 43 picture steps and 96 glyph pages,
// the finishing call, retries after a failed picture, the per-map reloads by
// name, how far decoding runs ahead of the placing, and the leader picture.
#include "engine/CReSur.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "platform/workers.h"
#include "tests/engine/gfx_test_support.h"

using gfxtest::EncodePng;
using gfxtest::PngSpec;
using gfxtest::SetName;
using gfxtest::Texel;
using testing_support::BoxRecorder;
using testing_support::TempDir;

namespace {

// Each picture is an 8 x 8 block of index 1 in its own colour, so the slot's
// bottom-left texel tells which picture it holds.
std::vector<uint8_t> Picture(uint8_t red) {
  PngSpec spec;
  spec.palette = {{0, 0, 0}, {red, 100, 200}};
  spec.index = [](int, int) { return 1; };
  return EncodePng(spec);
}
uint16_t Mark(uint8_t red) { return Texel({red, 100, 200}); }

class TextureSlotsTest : public gfxtest::DeviceTest {
 protected:
  void SetUp() override {
    gfxtest::DeviceTest::SetUp();
    ASSERT_TRUE(AddGameFont(gfxtest::SystemFontPath()));
    sys().DataFolderPath = data_.folder();
    for (int32_t slot = 0; slot < 544; ++slot) Name(slot, u"null0000.png");
    for (int32_t slot = 424; slot < 544; ++slot) Name(slot, u"");  // the common list stops at 239
    for (int32_t slot : kRealSlots) Real(slot, static_cast<uint8_t>(slot % 200 + 8));
    Real(64, 40);  // leader sheets of characters 40 and 41
    Real(65, 41);
    // The new-game party: 40, 41, 42, 44, 43 with 43 and 44 absent.
    PartyList& p = world().Map.Scene.PartyList;
    p.PartySize = 5;
    const int32_t ids[5] = {40, 41, 42, 44, 43};
    std::copy(ids, ids + 5, p.MemberIds);
    p.Absent[43] = p.Absent[44] = 1;
    for (int i = 0; i < 21728; ++i) world().DataTables.GlyphList[i] = static_cast<char16_t>(0x4E00 + i % 500);
    TextureLoadStep = 0;
    world().Map.Scene.TextureLoadPending = 1;
  }
  void TearDown() override {
    RemoveGameFont();
    gfxtest::DeviceTest::TearDown();
  }

  void Name(int32_t slot, const std::u16string& name) { SetName(world().TextureNameTable[slot], name); }
  // A slot whose list line names a real picture of its own.
  void Real(int32_t slot, uint8_t red) {
    const std::string file = "grp/p" + std::to_string(slot) + "_" + std::to_string(red) + ".png";
    data_.Write(file, Picture(red));
    Name(slot, plat::ToUtf16("grp\\p" + std::to_string(slot) + "_" + std::to_string(red) + ".png"));
  }
  uint16_t Bottom(int32_t slot) {
    std::vector<uint16_t> t;
    int32_t w = 0, h = 0;
    if (!gr().ReadTexture(slot, t, w, h)) return 0;
    return t[511 * 512];
  }
  std::u16string Loaded(int32_t slot) { return world().LoadedTextureNames[slot]; }
  CReSur loader() { return CReSur(game_.get()); }

  static constexpr int32_t kRealSlots[] = {0, 9, 10, 120, 183, 419, 420, 423, 160, 170, 171, 300};
  TempDir data_;
};

TEST_F(TextureSlotsTest, ProgressiveLoadRunsFortyThreePictureStepsAndNinetySixGlyphPages) {
  auto is_real = [](int32_t slot) {
    return std::find(std::begin(kRealSlots), std::end(kRealSlots), slot) != std::end(kRealSlots) || slot == 64 ||
           slot == 65;
  };
  for (int32_t s = 0; s < 96; ++s) {
    SCOPED_TRACE(testing::Message() << "step " << s);
    ASSERT_TRUE(loader().LoadTextures(0));
    ASSERT_EQ(TextureLoadStep, s + 1);
    ASSERT_EQ(world().Map.Scene.TextureLoadPending, 1);
    EXPECT_TRUE(gr().HasTexture(424 + s));
    if (s + 1 < 96) {
      EXPECT_FALSE(gr().HasTexture(425 + s));
    }
    // Every list slot up to this step holds its picture; "null0000.png" stays empty.
    const int32_t loaded_to = std::min(10 * (s + 1), 424);
    for (int32_t slot : {10 * s - 1, 10 * s, 10 * s + 9, 10 * s + 10, 423, 424 - 1}) {
      if (slot < 0 || slot > 423 || slot == 6 || slot == 7 || slot == kLeaderSlot) continue;
      const bool want = slot < loaded_to && is_real(slot);
      EXPECT_EQ(gr().HasTexture(slot), want) << "slot " << slot;
      if (slot < loaded_to && !is_real(slot)) {
        EXPECT_EQ(Loaded(slot), u"null0000.png") << "slot " << slot;
      }
    }
    // Every call but the finishing one ends with the leader picture.
    EXPECT_EQ(Bottom(kLeaderSlot), Mark(40));
  }
  EXPECT_EQ(Bottom(0), Mark(8));
  EXPECT_EQ(Bottom(423), Mark(31));
  EXPECT_EQ(Bottom(64), Mark(40));
  // Slots 6 and 7 hold the ASCII sheets, not their list pictures.
  std::vector<uint16_t> t;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(gr().ReadTexture(7, t, w, h));
  EXPECT_NE(std::count(t.begin(), t.end(), uint16_t{0x801F}), 0);

  // The 97th call finishes without touching slot 184.
  gr().ReleaseTexture(kLeaderSlot);
  EXPECT_TRUE(loader().LoadTextures(0));
  EXPECT_EQ(TextureLoadStep, 96);
  EXPECT_EQ(world().Map.Scene.TextureLoadPending, 0);
  EXPECT_FALSE(gr().HasTexture(kLeaderSlot));
  // From then on each call only reloads the leader picture.
  gr().ReleaseTexture(0);
  EXPECT_TRUE(loader().LoadTextures(0));
  EXPECT_FALSE(gr().HasTexture(0));
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(40));
  // A reset that sets the load pending again is finished by the next call.
  world().Map.Scene.TextureLoadPending = 1;
  gr().ReleaseTexture(kLeaderSlot);
  EXPECT_TRUE(loader().LoadTextures(0));
  EXPECT_EQ(world().Map.Scene.TextureLoadPending, 0);
  EXPECT_FALSE(gr().HasTexture(kLeaderSlot));
}

TEST_F(TextureSlotsTest, FailedPictureIsRetriedAtTheNextCall) {
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(loader().LoadTextures(0));
  Name(73, u"grp\\late.png");
  BoxRecorder boxes;
  EXPECT_FALSE(loader().LoadTextures(0));
  EXPECT_FALSE(loader().LoadTextures(0));
  EXPECT_EQ(TextureLoadStep, 7);
  ASSERT_EQ(boxes.boxes.size(), 2u);  // one box per try
  EXPECT_EQ(boxes.boxes[0].text, data_.folder() + u"grp\\late.png ファイルが見つかりません");
  EXPECT_FALSE(gr().HasTexture(73));
  EXPECT_EQ(Loaded(73), u"");  // a failed picture does not count as loaded
  EXPECT_FALSE(gr().HasTexture(424 + 7));

  data_.Write("grp/late.png", Picture(77));
  EXPECT_TRUE(loader().LoadTextures(0));
  EXPECT_EQ(TextureLoadStep, 8);
  EXPECT_EQ(Bottom(73), Mark(77));
  EXPECT_EQ(Loaded(73), u"grp\\late.png");
  EXPECT_TRUE(gr().HasTexture(424 + 7));
}

// The pictures of a step are decoded together; they still take their slots
// in order, and the first that cannot be read ends the step there: the slots
// before it hold their pictures, the ones after it stay as they were.
TEST_F(TextureSlotsTest, TheFirstFailedPictureInSlotOrderEndsTheStep) {
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(loader().LoadTextures(0));
  Real(72, 72);
  Name(73, u"grp\\missing.png");
  data_.Write("grp/damaged.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'});
  Name(75, u"grp\\damaged.png");
  Real(76, 76);
  Name(78, u"grp\\missing.png");
  SolidTexture(76, 0x7C00);
  SolidTexture(79, 0x03E0);
  const uint64_t kept = gr().TextureStamp(76);
  BoxRecorder boxes;
  EXPECT_FALSE(loader().LoadTextures(0));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, data_.folder() + u"grp\\missing.png ファイルが見つかりません");
  EXPECT_EQ(Bottom(72), Mark(72));
  EXPECT_EQ(Loaded(72), std::u16string(world().TextureNameTable[72]));
  EXPECT_FALSE(gr().HasTexture(73));
  EXPECT_EQ(Loaded(73), u"");
  EXPECT_EQ(gr().TextureStamp(76), kept);  // not reached
  EXPECT_EQ(Loaded(76), u"");
  EXPECT_TRUE(gr().HasTexture(79));
  EXPECT_EQ(TextureLoadStep, 7);

  // Each call goes one failure further.
  Real(73, 73);
  EXPECT_FALSE(loader().LoadTextures(0));
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text.rfind(data_.folder() + u"grp\\damaged.png ", 0), 0u);
  EXPECT_EQ(Bottom(73), Mark(73));
  EXPECT_FALSE(gr().HasTexture(75));
  EXPECT_EQ(gr().TextureStamp(76), kept);
  Real(75, 75);
  EXPECT_FALSE(loader().LoadTextures(0));
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[2].text, data_.folder() + u"grp\\missing.png ファイルが見つかりません");
  EXPECT_EQ(Bottom(76), Mark(76));
  EXPECT_EQ(Loaded(76), std::u16string(world().TextureNameTable[76]));
  EXPECT_FALSE(gr().HasTexture(78));
  EXPECT_TRUE(gr().HasTexture(79));
  Real(78, 78);
  EXPECT_TRUE(loader().LoadTextures(0));
  EXPECT_EQ(TextureLoadStep, 8);
  EXPECT_EQ(Bottom(78), Mark(78));
  EXPECT_FALSE(gr().HasTexture(79));  // "null0000.png": released, left empty
  EXPECT_EQ(boxes.boxes.size(), 3u);
}

TEST_F(TextureSlotsTest, MapReloadsLoadOnlyChangedNames) {
  // Type 2 and 3 do nothing while the progressive load runs.
  EXPECT_TRUE(loader().LoadTextures(2));
  EXPECT_FALSE(gr().HasTexture(160));
  for (int i = 0; i < 97; ++i) ASSERT_TRUE(loader().LoadTextures(0));
  ASSERT_EQ(world().Map.Scene.TextureLoadPending, 0);

  // Same names: nothing is reloaded, even a slot whose texture went away.
  gr().ReleaseTexture(170);
  EXPECT_TRUE(loader().LoadTextures(2));
  EXPECT_FALSE(gr().HasTexture(170));
  // A changed name is loaded.
  Real(171, 99);
  EXPECT_TRUE(loader().LoadTextures(2));
  EXPECT_EQ(Bottom(171), Mark(99));
  EXPECT_FALSE(gr().HasTexture(170));

  // A failed reload is tried again by the next one; the changed slots before
  // it are loaded, the ones after it wait for that one.
  Real(161, 61);
  Name(172, u"grp\\later.png");
  Real(175, 75);
  BoxRecorder boxes;
  EXPECT_FALSE(loader().LoadTextures(2));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, data_.folder() + u"grp\\later.png ファイルが見つかりません");
  EXPECT_EQ(Bottom(161), Mark(61));
  EXPECT_FALSE(gr().HasTexture(172));
  EXPECT_FALSE(gr().HasTexture(175));
  data_.Write("grp/later.png", Picture(55));
  EXPECT_TRUE(loader().LoadTextures(2));
  EXPECT_EQ(Bottom(172), Mark(55));
  EXPECT_EQ(Bottom(175), Mark(75));
  EXPECT_EQ(boxes.boxes.size(), 1u);

  // Type 3: the glyph pages and message slots keep their empty names and are left alone.
  Real(300, 123);
  EXPECT_TRUE(loader().LoadTextures(3));
  EXPECT_EQ(Bottom(300), Mark(123));
  for (int32_t slot : {424, 470, 519}) EXPECT_TRUE(gr().HasTexture(slot)) << slot;
  EXPECT_EQ(Bottom(171), Mark(99));  // type 3 does not reach below 184
}

// A reload decodes only a few pictures ahead of the one it places (each
// decoded picture is 512 KB of texels until it is placed). The first of 240
// changed pictures is a pipe whose reader waits until the test lets it go:
// meanwhile the other threads read as many of the files after it as there
// are threads, and no more. Let go, the pipe is no picture and ends the
// reload; with a picture in its place the reload places them all in order.
TEST_F(TextureSlotsTest, AReloadDecodesOnlyAFewPicturesAheadOfTheOneItPlaces) {
  using namespace std::chrono_literals;
  const int threads = plat::ParallelThreads();
  if (threads < 2) GTEST_SKIP() << "one thread decodes one picture at a time";
  world().Map.Scene.TextureLoadPending = 0;  // the progressive load is done
  for (int32_t slot = 184; slot < 424; ++slot) Real(slot, static_cast<uint8_t>(slot % 200 + 8));
  const std::filesystem::path folder = data_.path() / "grp", gate = folder / "gate.png";
  ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
  Name(184, u"grp\\gate.png");
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);

  std::set<std::string> opened;  // the files opened while the gate held
  std::thread watcher([&] {
    auto take_events = [&] {
      alignas(inotify_event) char buffer[1 << 14];
      for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
          if (e->len > 0) opened.insert(e->name);
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      }
    };
    auto wait = [&](std::chrono::milliseconds limit, auto done) {
      for (const auto end = std::chrono::steady_clock::now() + limit;
           !done() && std::chrono::steady_clock::now() < end;) {
        pollfd p{watch, POLLIN, 0};
        poll(&p, 1, 10);
        take_events();
      }
    };
    wait(10s, [&] { return opened.size() >= static_cast<size_t>(threads); });
    wait(300ms, [] { return false; });  // time for one file too many to be opened
    // The gate's reader goes on once a writer has come and gone.
    for (const auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
      const int fd = open(gate.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        close(fd);
        break;
      }
      std::this_thread::sleep_for(1ms);
    }
  });
  BoxRecorder boxes;
  EXPECT_FALSE(loader().LoadTextures(3));
  watcher.join();
  close(watch);
  EXPECT_EQ(opened.size(), static_cast<size_t>(threads));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, data_.folder() + u"grp\\gate.png ファイルが見つかりません");
  EXPECT_FALSE(gr().HasTexture(185));

  std::filesystem::remove(gate);
  Real(184, 77);
  EXPECT_TRUE(loader().LoadTextures(3));
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(40));  // the leader picture comes last
  for (int32_t slot = 185; slot < 424; ++slot) {
    ASSERT_EQ(Bottom(slot), Mark(static_cast<uint8_t>(slot % 200 + 8))) << "slot " << slot;
  }
}

TEST_F(TextureSlotsTest, LeaderIsTheFirstPresentMember) {
  PartyList& p = world().Map.Scene.PartyList;
  ASSERT_TRUE(loader().LoadLeaderPicture());
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(40));
  EXPECT_EQ(Loaded(64), world().TextureNameTable[64]);

  p.Absent[40] = 1;
  ASSERT_TRUE(loader().LoadLeaderPicture());
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(41));

  // Nobody present, or no party: the picture stays as it was.
  for (int32_t id : {41, 42}) p.Absent[id] = 1;
  EXPECT_TRUE(loader().LoadLeaderPicture());
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(41));
  p.PartySize = 0;
  EXPECT_TRUE(loader().LoadLeaderPicture());
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(41));

  // Ids that are no character are passed over.
  p.PartySize = 5;
  p.MemberIds[0] = 200;
  p.MemberIds[1] = -3;
  p.MemberIds[2] = 41;
  p.Absent[41] = 0;
  gr().ReleaseTexture(kLeaderSlot);
  EXPECT_TRUE(loader().LoadLeaderPicture());
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(41));

  // A missing sheet fails with its box.
  Name(65, u"grp\\gone.png");
  BoxRecorder boxes;
  EXPECT_FALSE(loader().LoadLeaderPicture());
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(Loaded(65), u"");
}

// The leader is asked for every frame; its sheet is decoded again only when
// the slot was touched since or another file is wanted.
TEST_F(TextureSlotsTest, LeaderSheetInItsSlotIsNotDecodedAgain) {
  ASSERT_TRUE(loader().LoadLeaderPicture());
  std::filesystem::remove(data_.path() / "grp/p64_40.png");
  BoxRecorder boxes;
  EXPECT_TRUE(loader().LoadLeaderPicture());  // still in the slot: the file is not read
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(40));
  EXPECT_TRUE(boxes.boxes.empty());
  gr().ReleaseTexture(kLeaderSlot);  // the slot lost it: the file is read again
  EXPECT_FALSE(loader().LoadLeaderPicture());
  EXPECT_EQ(boxes.boxes.size(), 1u);

  Real(64, 40);
  ASSERT_TRUE(loader().LoadLeaderPicture());
  SolidTexture(kLeaderSlot, 0x7FFF);  // something else wrote the slot
  ASSERT_TRUE(loader().LoadLeaderPicture());
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(40));
  Real(64, 77);  // the list names another file
  ASSERT_TRUE(loader().LoadLeaderPicture());
  EXPECT_EQ(Bottom(kLeaderSlot), Mark(77));
}

}  // namespace
