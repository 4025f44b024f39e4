// The map events run through the field frame with the real talk and choice
// windows: chests, talks, the inn, the choice that completes the party, the
// scripted battle and its outcome, the ending, a shop's hand-over, the page
// rewrites, and what a failed door and a world reset leave behind.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/CXi.h"
#include "field/CEvent001.h"
#include "field/talk_window.h"
#include "tests/engine/gfx_test_support.h"
#include "tests/field/field_fixture.h"
#include "tests/field/field_probe.h"
#include "tests/support/test_support.h"
#include "world/Game.h"

namespace {

using field_testing::FieldFixture;

class MapEventsTest : public FieldFixture {
 protected:
  MapEventsTest() {
    ResetTalkWindowStatics();
    // Every character's field sheet is one small picture, so the frame's leader load succeeds.
    gfxtest::PngSpec spec;
    spec.width = spec.height = 512;
    spec.bit_depth = 8;
    spec.palette = {{0, 0, 0}, {255, 255, 255}};
    spec.index = [](int, int) { return 0; };
    dir_.Write("sheet.png", gfxtest::EncodePng(spec));
    sys().DataFolderPath = dir_.folder();
    for (int32_t c = 0; c < kCharacterCount; ++c) gfxtest::SetName(world().TextureNameTable[24 + c], u"sheet.png");
    // Short talks: a label, the speaker, one line.
    for (int32_t n = 1; n < 100; ++n) {
      const std::u16string digit(1, static_cast<char16_t>(u'0' + n % 10));
      const std::u16string text = u"L001\r\nSam\r\nline " + digit + u"\r\n\r\n\r\n\r\n";
      char16_t* block = world().DataTables.TalkTexts.Block[n];
      for (size_t i = 0; i < text.size(); ++i) block[i] = text[i];
    }
    world().Map.Scene.SceneId = 4;
    player().BaseSpeed = 3;
    player().ScreenY = 300;
  }

  SceneWords& scene() { return world().Map.Scene; }
  int32_t& word(int32_t n) { return world().Map.EventWords[n]; }

  // Map `map` with object k present and solid above the player, who faces it.
  FieldObject& Facing(int32_t map, int32_t k) {
    scene().MapNumber = scene().PreviousMapNumber = map;
    Place(0, 10, 10);
    FieldObject& o = Person(k, 10, 9);
    Frame(kDirUp);
    EXPECT_EQ(msg().FacedObject, k);
    EXPECT_EQ(scene().PlayerBlocked, 1);
    return o;
  }

  void Frame(int32_t directions = 0, int32_t buttons = 0) {
    sys().DirectionBits = directions;
    sys().ButtonBits = buttons;
    ASSERT_EQ(game_.FieldSceneFrame(), 1);
  }

  // Plays the windows as a player would until `done` holds: confirm once a
  // page has been typed, the given answer in a choice, cancel in a shop.
  bool PlayUntil(const std::function<bool()>& done, int32_t answer = 0, int limit = 3000) {
    bool pressed = false;
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      int32_t directions = 0, buttons = 0;
      const bool page_ready = msg().PageFinished == 1 && menu().TalkWindowState == 4;
      const bool choosing = menu().PickWindowState == 4 && scene().ChoiceRequested;
      if (choosing && menu().PartyCursor != answer) {
        directions = kDirDown;
      } else if (menu().ShopWindowState == 4) {
        buttons = pressed ? 0 : kButtonCancel;
      } else if (page_ready && (!scene().ChoiceRequested || choosing || msg().PagesLeft > 1)) {
        buttons = pressed ? 0 : kButtonConfirm;
      }
      pressed = buttons != 0;
      Frame(directions, buttons);
    }
    return done();
  }
  // A press, then the talks it opens played out until the field is idle again.
  bool Talk(int32_t answer = 0) {
    Frame(0, kButtonConfirm);
    Frame();
    return PlayUntil(
        [&] {
          return menu().TalkWindowState == 0 && !scene().ChoiceRequested && !scene().ShopOpen && msg().TalkActive == 0;
        },
        answer);
  }
  // What the talk window shows now (-1: none).
  int32_t Shown() { return menu().TalkWindowState >= 1 && menu().TalkWindowState <= 16 ? msg().TalkEntry : -1; }
  int32_t Quantity(int32_t item) { return field_testing::ItemQuantity(world().DataTables.Inventory, item); }

  testing_support::TempDir dir_;
};

TEST_F(MapEventsTest, AChestOpensOnceAndStaysOpen) {
  Facing(910, 36);
  Frame(0, kButtonConfirm);
  EXPECT_EQ(menu().TalkWindowState, 1);
  ASSERT_TRUE(PlayUntil([&] { return menu().TalkWindowState == 0; }));
  EXPECT_EQ(Quantity(23), 1);
  EXPECT_EQ(word(94), 1);
  EXPECT_EQ(world().FieldObjects[36].Pages[0].Look, 1);
  // No longer an event: a new press opens nothing.
  Frame(0, kButtonConfirm);
  Frame();
  EXPECT_EQ(menu().TalkWindowState, 0);
  EXPECT_EQ(Quantity(23), 1);
  // A reloaded page shows it open again from the event word.
  world().FieldObjects[36].Pages[0].Look = 0;
  Frame();
  EXPECT_EQ(world().FieldObjects[36].Pages[0].Look, 1);
}

// Confirm in the frames in which a battle starts opens nothing: the battle
// goes first, and the hand-over leaves no talk holding the player.
TEST_F(MapEventsTest, APressWhileABattleIsAskedForStartsNothing) {
  const struct {
    int32_t map, object;
  } pressed[] = {{910, 36}, {905, 3}, {904, 32}, {902, 32}};  // a chest, a person, a shop, the inn
  for (bool scripted : {false, true}) {
    for (const auto& p : pressed) {
      SCOPED_TRACE(testing::Message() << "map " << p.map << " object " << p.object << (scripted ? " boss" : ""));
      Facing(p.map, p.object);
      world().Map.ScreenFade.FadeLevel = 0;
      (scripted ? world().FieldBattle.ScriptedBattleRequest : world().FieldBattle.EncounterRequest) = 1;
      Frame(kDirUp, kButtonConfirm);
      EXPECT_EQ(menu().TalkWindowState, 0);
      EXPECT_EQ(msg().TalkActive, 0);
      EXPECT_EQ(scene().ShopOpen, 0);
      // At full black the battle takes over, and no talk outlives it.
      msg().TalkActive = 1;
      world().Map.ScreenFade.FadeLevel = 255;
      Frame(kDirUp, kButtonConfirm);
      EXPECT_EQ(scene().SceneId, 3);
      EXPECT_EQ(msg().TalkActive, 0);
      scene().SceneId = 4;
      world().Map.ScreenFade.FadeLevel = 0;
      world().Map.ScreenFade.FadeInSwitch = 0;
      world().BattleWords.PlayerInputEnabled = 1;
      Place(p.object, 30, 30);  // out of the next case's way
      ResetMapEventLatches();
    }
  }
}

// A confirm still held when the field comes back from a battle or the title
// has done its work there: the chest in front opens on the next press only.
TEST_F(MapEventsTest, AConfirmHeldFromAnotherSceneWaitsForItsRelease) {
  Facing(910, 36);
  HoldPressesUntilConfirmUp();
  Frame(kDirUp, kButtonConfirm);
  Frame(kDirUp, kButtonConfirm);
  EXPECT_EQ(menu().TalkWindowState, 0);
  Frame(kDirUp);
  Frame(kDirUp, kButtonConfirm);
  EXPECT_EQ(menu().TalkWindowState, 1);
  EXPECT_EQ(msg().TalkEntry, 70);
}

TEST_F(MapEventsTest, ChestContentsStayWithinTheirBounds) {
  Inventory& inv = world().DataTables.Inventory;
  inv.EntryCount = 1;
  inv.Entries[0].ItemId = 33;
  inv.Quantity[0] = 99;
  Facing(911, 34);
  ASSERT_TRUE(Talk());
  EXPECT_EQ(Quantity(33), 99);
  EXPECT_EQ(word(96), 1);

  scene().Gold = INT32_MAX - 100;
  world().FieldObjects[34].Pages[0].Interaction = 9;
  Facing(910, 37);
  ASSERT_TRUE(Talk());
  EXPECT_EQ(scene().Gold, INT32_MAX);  // 3000 gold saturate
  EXPECT_EQ(word(95), 1);
}

TEST_F(MapEventsTest, APlainTalkShowsItsPagesAndCanBeRepeated) {
  Facing(905, 3);
  Frame(0, kButtonConfirm);
  EXPECT_EQ(Shown(), 24);
  ASSERT_TRUE(PlayUntil([&] { return Shown() == 25; }));  // the second page
  ASSERT_TRUE(PlayUntil([&] { return menu().TalkWindowState == 0; }));
  EXPECT_EQ(msg().TalkActive, 0);
  ASSERT_TRUE(Talk());
  // A person who is not there says nothing.
  Facing(905, 4);
  world().FieldObjects[4].Pages[0].Present = 0;
  Frame(0, kButtonConfirm);
  EXPECT_EQ(menu().TalkWindowState, 0);
}

TEST_F(MapEventsTest, TheInnTakesFifteenGoldHealsAndRunsTheNight) {
  PartyList& party = scene().PartyList;
  const int32_t ids[kPartySlots] = {40, 41, 42, 44, 200};  // an id past the characters is skipped
  for (int32_t s = 0; s < kPartySlots; ++s) party.MemberIds[s] = ids[s];
  for (int32_t id : {40, 41, 42, 44}) {
    CharacterRecord& c = world().CharacterRecords[id];
    c.MaxHp = 90, c.Hp = 5, c.MaxMp = 30, c.Mp = 0, c.MaxEn = 20, c.En = 1, c.Poison = 1, c.Down = 1;
  }

  // Fourteen gold: message 9 and nothing changes.
  scene().Gold = 14;
  Facing(902, 32);
  ASSERT_TRUE(Talk(1));
  EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 0);
  Frame();  // the input comes back once confirm is up
  EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 1);
  EXPECT_EQ(scene().Gold, 14);
  EXPECT_EQ(world().CharacterRecords[40].Hp, 5);

  // Declined: message 8.
  scene().Gold = 100;
  Frame(0, kButtonConfirm);
  Frame();
  ASSERT_TRUE(PlayUntil([&] { return menu().TalkWindowState == 16 || Shown() == 8; }));
  ASSERT_TRUE(PlayUntil([&] { return menu().TalkWindowState == 0; }));
  Frame();
  EXPECT_EQ(scene().Gold, 100);

  // A stay: message 7, the gold, the party, then three counts in the dark.
  Frame(0, kButtonConfirm);
  Frame();
  ASSERT_TRUE(PlayUntil([&] { return Shown() == 7; }, 1));
  EXPECT_EQ(scene().Gold, 85);
  for (int32_t id : {40, 41, 42, 44}) {
    const CharacterRecord& c = world().CharacterRecords[id];
    EXPECT_EQ(c.Hp, 90);
    EXPECT_EQ(c.Mp, 30);
    EXPECT_EQ(c.En, 20);
    EXPECT_EQ(c.Poison + c.Down, 0);
  }
  ASSERT_TRUE(PlayUntil([&] { return world().BattleWords.DoorCounter != 0; }));
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 1);
  EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 0);
  int frames = 0;
  while (world().BattleWords.PlayerInputEnabled == 0 && frames < 400) Frame(), ++frames;
  EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 0);
  EXPECT_GT(frames, 3 * 50);
  EXPECT_EQ(world().BattleWords.DoorCounter, 0);
  EXPECT_EQ(menu().TalkWindowState, 0);
}

TEST_F(MapEventsTest, TheChoiceOfMap911CompletesTheParty) {
  PartyList& party = scene().PartyList;
  const int32_t ids[kPartySlots] = {40, 41, 42, 44, 43};
  for (int32_t s = 0; s < kPartySlots; ++s) party.MemberIds[s] = ids[s];
  party.Absent[43] = party.Absent[44] = 1;
  Facing(911, 1);
  ASSERT_TRUE(Talk(0));  // declined: message 95, and it can be asked again
  EXPECT_EQ(word(22), 0);
  EXPECT_EQ(party.Absent[43], 1);

  Frame(0, kButtonConfirm);
  EXPECT_EQ(Shown(), 92);
  ASSERT_TRUE(PlayUntil([&] { return Shown() == 94; }, 1));
  EXPECT_EQ(party.Absent[43] + party.Absent[44], 0);
  ASSERT_TRUE(PlayUntil([&] { return word(22) == 1; }));
  EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 1);
  EXPECT_EQ(scene().ChoiceRequested, 0);
  Frame();
  EXPECT_EQ(world().FieldObjects[1].Pages[0].Present, 0);  // the two leave
  EXPECT_EQ(world().FieldObjects[2].Pages[0].SpriteId, 1);
}

TEST_F(MapEventsTest, TheScriptedBattleAsksLeadsToTroop80AndTellsItsOutcome) {
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost);
    scene().PartyList.PartySize = 0;
    Facing(913, 1);
    ASSERT_TRUE(Talk(0));  // not now: the question can be asked again
    EXPECT_EQ(world().FieldBattle.ScriptedBattleRequest, 0);

    Frame(0, kButtonConfirm);
    Frame();
    ASSERT_TRUE(PlayUntil([&] { return scene().SceneId == 3; }, 1));
    EXPECT_EQ(world().BattleWords.TroopId, 80);

    // The battle's way back to the field; the player holds a direction in its first frame.
    world().ClearMenuState();
    world().FieldBattle.ReturnedFromBattle = 1;
    world().FieldBattle.ScriptedBattleLost = lost ? 1 : 0;
    scene().SceneId = 4;
    Frame(kDirLeft);
    EXPECT_EQ(Shown(), lost ? 82 : 77);
    ASSERT_TRUE(PlayUntil([&] { return menu().TalkWindowState == 0; }));
    if (lost) {
      EXPECT_EQ(world().FieldBattle.ScriptedBattleLost, 0);
      ASSERT_TRUE(PlayUntil([&] { return scene().SceneId == 1; }));
    } else {
      EXPECT_EQ(Quantity(147), 1);
      EXPECT_EQ(word(19), 1);
      EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 1);
      EXPECT_EQ(world().Map.ScreenFade.EndRequest, 0);
      word(19) = 0;
    }
  }
}

TEST_F(MapEventsTest, TheEndingStartsWhenItsTalkClosesAtOnce) {
  word(19) = 1;
  Facing(901, 9);
  EXPECT_EQ(world().FieldObjects[9].Pages[0].SpriteId, 15);  // the rewrite put the ending person there
  Frame(0, kButtonConfirm);
  Frame();
  ASSERT_TRUE(PlayUntil([&] { return world().Map.ScreenFade.EndRequest == 1; }));
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 1);
  ASSERT_TRUE(PlayUntil([&] { return scene().SceneId == 5; }, 0, 60));
}

TEST_F(MapEventsTest, AShopGreetsHandsOverItsGoodsAndSaysFarewell) {
  Facing(907, 32);
  Frame(0, kButtonConfirm);
  EXPECT_EQ(Shown(), 5);
  ASSERT_TRUE(PlayUntil([&] { return scene().ShopOpen == 1; }));
  ASSERT_EQ(scene().ShopGoodsCount, 10);
  const int32_t goods[] = {1, 2, 3, 6, 7, 8, 9, 15, 17, 19};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(scene().ShopGoods[i], goods[i]);
  ASSERT_TRUE(PlayUntil([&] { return Shown() == 4; }));
  EXPECT_EQ(scene().ShopOpen, 0);
  ASSERT_TRUE(PlayUntil([&] { return menu().TalkWindowState == 0; }));
}

TEST_F(MapEventsTest, AConfirmHeldThroughTheLastCloseStartsNothingAgain) {
  struct Case {
    int32_t map, object, last;
  };
  for (const Case& c : {Case{907, 32, 4}, Case{911, 1, 95}}) {
    SCOPED_TRACE(c.map);
    Facing(c.map, c.object);
    Frame(0, kButtonConfirm);
    Frame();
    ASSERT_TRUE(PlayUntil([&] { return Shown() == c.last && msg().PageFinished == 1 && menu().TalkWindowState == 4; }));
    for (int i = 0; i < 30; ++i) Frame(0, kButtonConfirm);
    EXPECT_NE(Shown(), c.map == 907 ? 5 : 92);  // neither the greeting nor the question again
    EXPECT_TRUE(menu().TalkWindowState == 0 || menu().TalkWindowState == 16);
    Frame();
    Frame();
    EXPECT_EQ(menu().TalkWindowState, 0);
    // A fresh press starts it again.
    Frame(0, kButtonConfirm);
    EXPECT_EQ(Shown(), c.map == 907 ? 5 : 92);
    ASSERT_TRUE(Talk());
    Frame();
    world().FieldObjects[c.object].Pages[0].Interaction = 9;  // out of the next one's way
  }
}

TEST_F(MapEventsTest, PageRewritesFollowTheEventWordsOnTheirMapOnly) {
  struct Expect {
    int32_t map, word, value, object, sprite, present, interaction, flat, move;
  };
  const Expect cases[] = {
      {901, 19, 0, 5, 86, 1, 0, 0, 0},  {901, 19, 0, 9, 1, 0, 1, 1, 0},   {901, 19, 1, 6, 1, 0, 1, 0, 7},
      {901, 19, 1, 9, 15, 1, 0, 0, 0},  {904, 22, 1, 5, 74, 1, 0, 0, 1},  {904, 22, 1, 36, 128, 1, 0, 1, 0},
      {904, 22, 0, 3, 1, 0, 0, 1, 0},   {911, 22, 1, 2, 1, 0, 1, 1, 7},   {902, 19, 1, 9, 3, 1, 0, 0, 7},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(testing::Message() << c.map << " word " << c.word << "=" << c.value << " object " << c.object);
    ObjectPage& page = world().FieldObjects[c.object].Pages[0];
    page = ObjectPage{3, 0, 10, 7, 0, 1, 0, 0, 0, {}};
    scene().MapNumber = c.map;
    word(19) = word(22) = 0;
    word(c.word) = c.value;
    Frame();
    EXPECT_EQ(page.SpriteId, c.sprite);
    EXPECT_EQ(page.Present, c.present);
    EXPECT_EQ(page.Interaction, c.interaction);
    EXPECT_EQ(page.Flat, c.flat);
    EXPECT_EQ(page.MoveMode, c.move);
  }
  // The reversed chest words of map 912.
  scene().MapNumber = 912;
  word(99) = 1;
  Frame();
  EXPECT_EQ(world().FieldObjects[34].Pages[0].Look, 1);
  EXPECT_EQ(world().FieldObjects[35].Pages[0].Look, 0);
}

TEST_F(MapEventsTest, AFailedDoorShowsOneMessageAndGoesBackToTheTitle) {
  testing_support::BoxRecorder boxes;
  scene().MapNumber = scene().PreviousMapNumber = 900;
  Place(38, 10, 10).Pages[0].Interaction = 1;  // a touch door under the player
  Frame();
  EXPECT_EQ(msg().FacedObject, 38);
  int frames = 0;
  while (scene().SceneId == 4 && frames < 100) Frame(kDirRight), ++frames;
  EXPECT_EQ(scene().SceneId, 1);
  EXPECT_EQ(boxes.boxes.size(), 1u);  // the data folder has no map 901
  EXPECT_EQ(world().Map.MapGrid.Cells, nullptr);
}

TEST_F(MapEventsTest, LeavingAMapPutsThePlayerAtRestAndDropsWhatWasPending) {
  FieldObject& p = player();
  p.DeltaX = 1, p.DeltaY = 1, p.StepProgress = 20, p.PacedMode = 1;
  world().FieldBattle.EncounterRequest = 1;
  scene().ChoiceRequested = 1;
  EXPECT_TRUE(CEvent001(&game_).LeaveMap());
  EXPECT_EQ(p.DeltaX + p.DeltaY, 0);
  EXPECT_EQ(p.StepProgress, 48);
  EXPECT_EQ(p.PacedMode, 0);
  EXPECT_EQ(world().FieldBattle.EncounterRequest, 0);
  EXPECT_EQ(scene().ChoiceRequested, 0);
  EXPECT_EQ(scene().ObjectResetRequest, 1);
  EXPECT_EQ(scene().MapAmbienceRequest, 1);
  EXPECT_EQ(world().Map.MapGrid.Cells, nullptr);
}

TEST_F(MapEventsTest, AnEventWaitingOverAWorldResetIsDropped) {
  scene().PartyList.PartySize = 0;
  Facing(913, 1);
  Frame(0, kButtonConfirm);
  Frame();
  ASSERT_TRUE(PlayUntil([&] { return world().FieldBattle.ScriptedBattleRequest == 1; }, 1));
  // Back to the title and into a new game before the battle.
  world().ResetForNewGame();
  scene().PartyList.PartySize = 0;
  scene().SceneId = 4;
  FreeMapCells(world().Map.MapGrid);
  world().Map.MapGrid = {kWidth, kHeight, AllocateMapCells(kWidth, kHeight)};
  scene().MapNumber = scene().PreviousMapNumber = 913;
  Person(1, 10, 9);
  Place(0, 10, 10);
  world().FieldBattle.ReturnedFromBattle = 1;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(menu().TalkWindowState, 0);  // no outcome told without a battle
}

}  // namespace
