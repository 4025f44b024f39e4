// The world state's areas and its life cycle: what the initialisation and the
// two resets clear, set and leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>

#include "tests/world/all_zero.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/world_life_cycle.h"

namespace {

using World = std::unique_ptr<MapSceneEntity>;

// Builds worlds on the heap, dirties them with recognisable values and checks what initialisation
// and the two resets overwrite or keep. Constructing a world already initialises it, so a new one
// also serves as the reference in comparisons. Marks in the loaded tables must survive a reset and
// the state of a played game must not; each set of marks has a matching check that has to change
// with it. Whether whole areas are written is tested separately, by comparing the raw bytes of two
// worlds. The scenario file names come from a plain function that needs no world.
World NewWorld() { return std::make_unique<MapSceneEntity>(); }

// A byte span of the record, from an area to the end of the last area.
struct Span {
  unsigned char* begin;
  size_t size;
};
// The end is fixed at the last byte of StatusTextRows, so that area must stay last in the record
// and the given one must not lie behind it; otherwise the span would miss areas or its size would
// wrap to a huge value. Padding between areas is part of the span.
template <typename Area>
Span From(MapSceneEntity& w, Area& first) {
  auto* begin = reinterpret_cast<unsigned char*>(&first);
  auto* end = reinterpret_cast<unsigned char*>(&w.StatusTextRows) + sizeof w.StatusTextRows;
  return {begin, static_cast<size_t>(end - begin)};
}
Span WholeRecord(MapSceneEntity& w) { return From(w, w.SaveSlotImages); }
Span FromMapBlock(MapSceneEntity& w) { return From(w, w.Map); }

// The world must hold no allocated cells on entry, since the fill overwrites the pointer without
// releasing them. The null is stored after the fill because an address made of 0xFF bytes would be
// invalid for whatever releases the cells later.
void Fill(Span s, unsigned char byte, MapSceneEntity& w) {
  std::memset(s.begin, byte, s.size);
  w.Map.MapGrid.Cells = nullptr;  // the filled pointer owns nothing
}

// The first offset at which two spans differ, or -1.
long FirstDifference(Span a, Span b) {
  // Both spans must be equally long, as the loop uses the size of the first. The offset counts
  // from the start of the span, so for the part from the map block on it is not an offset into the
  // whole record.
  for (size_t i = 0; i < a.size; ++i) {
    if (a.begin[i] != b.begin[i]) return static_cast<long>(i);
  }
  return -1;
}

// Marks in every table that is loaded once at start-up.
void MarkLoadedTables(MapSceneEntity& w) {
  DataTableBlock& t = w.DataTables;
  t.GlyphList[0] = u' ';
  t.SystemTextTable.Text[12][0] = u'A';
  t.SystemTextTable.Length[12] = 1;
  t.CharacterNames.Length[40] = 3;
  t.ItemNames.Length[23] = 4;
  t.ItemRecords[23].Price = 77;
  t.MagicNames.Length[5] = 2;
  t.MagicRecords[5].MpCost = 9;
  t.MonsterNames.Length[1] = 5;
  FillExpTable(t.ExpTable);
  t.TalkTexts.Block[81][6] = u'x';
  t.ItemDescriptions.Block[24][6] = u'y';
  t.MagicDescriptions.Block[6][6] = u'z';
  w.TrigTables.CosTable[0] = 1.0;
  w.SoundNameList[64][0] = u'o';
  w.ScenarioFileList[0][0] = u's';
  w.LoadedTextureNames[5][0] = u'g';
  w.TextureNameTable[200][0] = u'g';
  w.MonsterRecords[0].Hp = 15;  // derived once at the load
  w.CharacterRecords[40].Level = 7;
}

void ExpectLoadedTablesKept(const MapSceneEntity& w) {
  const DataTableBlock& t = w.DataTables;
  EXPECT_EQ(t.GlyphList[0], u' ');
  EXPECT_EQ(t.SystemTextTable.Text[12][0], u'A');
  EXPECT_EQ(t.SystemTextTable.Length[12], 1);
  EXPECT_EQ(t.CharacterNames.Length[40], 3);
  EXPECT_EQ(t.ItemNames.Length[23], 4);
  EXPECT_EQ(t.ItemRecords[23].Price, 77);
  EXPECT_EQ(t.MagicNames.Length[5], 2);
  EXPECT_EQ(t.MagicRecords[5].MpCost, 9);
  EXPECT_EQ(t.MonsterNames.Length[1], 5);
  EXPECT_EQ(t.ExpTable.TotalExp[99], 637098);
  EXPECT_EQ(t.TalkTexts.Block[81][6], u'x');
  EXPECT_EQ(t.ItemDescriptions.Block[24][6], u'y');
  EXPECT_EQ(t.MagicDescriptions.Block[6][6], u'z');
  // The two message metrics are not marked beforehand. Initialisation sets them to 25, and they
  // must still be 25 after a reset that clears the talk state in the same record.
  EXPECT_EQ(t.MessageState.GlyphAdvance, 25);
  EXPECT_EQ(t.MessageState.LineHeight, 25);
  EXPECT_EQ(w.TrigTables.CosTable[0], 1.0);
  EXPECT_EQ(w.SoundNameList[64][0], u'o');
  EXPECT_EQ(w.ScenarioFileList[0][0], u's');
  EXPECT_EQ(w.LoadedTextureNames[5][0], u'g');
  EXPECT_EQ(w.TextureNameTable[200][0], u'g');
  EXPECT_EQ(w.MonsterRecords[0].Hp, 15);
  EXPECT_EQ(w.CharacterRecords[40].Level, 7);
}

// Lasting game state a running game leaves behind.
void PlayABit(MapSceneEntity& w) {
  DataTableBlock& t = w.DataTables;
  w.SaveSlotImages[3].Gold = 500;
  w.FieldObjects[0].MapX = 2208;
  w.FieldObjects[9].Direction = 50;
  w.CharacterRecords[41].NextLearnEntry = 5;
  w.CharacterRecords[41].LearnedBase = 2;
  w.MenuState.TalkWindowState = 4;
  t.Inventory.EntryCount = 1;
  t.Inventory.Entries[0].ItemId = 23;
  t.Inventory.Quantity[0] = 3;
  t.LearnedMagicLists[41].Entries[0].MagicId = 47;
  t.LearnedCount[41] = 1;
  t.MessageState.FacedObject = 9;
  t.MessageState.HelpEntry = 24;
  t.MessageState.TalkActive = 1;  // a talk cut off by the reset
  MapBlock& m = *w.GetMapBlock();
  // This is a real allocation, so a reset has valid cells to release; ExpectLastingStateCleared
  // then requires a null pointer.
  m.MapGrid = {3, 2, AllocateMapCells(3, 2)};
  m.ScreenFade.FadeLevel = 255;
  m.EventWords[19] = 1;
  m.Scene.Gold = 1234;
  m.Scene.MapNumber = 901;
  m.Scene.SceneId = 4;
  m.Scene.PartyList.MemberIds[0] = 40;
  m.Scene.PartyList.Absent[43] = 1;
  w.FormationTable.MonsterKinds[80][0] = 81;
  w.BattleWords.TroopId = 80;
  w.CharacterBaseTable[40][0] = 1;
  w.MonsterBaseTable[0].MaxHp = 1;
  w.MonsterActionTable[0].Options[0].Weight = 1;
  w.FormationDisplay.TroopAttribute[80] = 1;
  w.LearnNotices[40].NoticeFlag = 1;
  w.FieldBattle.EncounterCountdown = 12;
  w.StatusTextRows[4][0] = u'L';
}

void ExpectLastingStateCleared(MapSceneEntity& w) {
  const DataTableBlock& t = w.DataTables;
  EXPECT_TRUE(IsZero(w.SaveSlotImages));
  EXPECT_EQ(w.FieldObjects[0].MapX, 0);
  // Cleared does not always mean zero: the direction returns to 10 and the help entry below to 1,
  // their initial values. Party and gold are not checked here because the two resets differ in
  // them.
  EXPECT_EQ(w.FieldObjects[9].Direction, 10);
  EXPECT_EQ(w.CharacterRecords[41].NextLearnEntry, 0);
  EXPECT_EQ(w.CharacterRecords[41].LearnedBase, 0);
  EXPECT_TRUE(IsZero(w.MenuState));
  EXPECT_TRUE(IsZero(t.Inventory));
  EXPECT_TRUE(IsZero(t.LearnedMagicLists));
  EXPECT_TRUE(IsZero(t.LearnedCount));
  EXPECT_EQ(t.MessageState.FacedObject, 0);
  EXPECT_EQ(t.MessageState.HelpEntry, 1);
  EXPECT_EQ(t.MessageState.TalkActive, 0);  // the next game's player can walk
  EXPECT_EQ(w.Map.MapGrid.Cells, nullptr);
  EXPECT_EQ(w.Map.MapGrid.Width, 0);
  EXPECT_TRUE(IsZero(w.FormationTable));
  EXPECT_EQ(w.StatusTextRows[4][0], u'\0');
}

// The scene words every start of the world sets.
void ExpectSceneDefaults(const MapSceneEntity& w) {
  const SceneWords& s = w.Map.Scene;
  EXPECT_EQ(s.SceneId, 1);
  // The size is 5 even on the title screen, where the member ids are all 0, so it does not tell
  // whether a party exists.
  EXPECT_EQ(s.PartyList.PartySize, 5);
  EXPECT_EQ(s.PartyList.EnemySlotCount, 6);
  EXPECT_EQ(s.TextureLoadPending, 1);
  EXPECT_EQ(w.BattleWords.DoorSequenceLength, 30);
  EXPECT_EQ(w.BattleWords.InnSequenceLength, 51);
  EXPECT_EQ(w.BattleWords.PlayerInputEnabled, 1);
}

TEST(WorldRecord, IsOneHeapRecordOfAboutSevenMegabytes) {
  EXPECT_GT(sizeof(MapSceneEntity), 6u << 20);
  EXPECT_LT(sizeof(MapSceneEntity), 8u << 20);
}

// Every byte of every area is written by the initialisation, and every byte
// from the map block on by both resets: no area is forgotten and no gap lies
// between areas.
TEST(WorldRecord, InitialisationAndResetsWriteEveryByteOfTheirSpans) {
  World a = NewWorld();
  World b = NewWorld();
  // Apart from the cell pointer, the two fills differ in every byte. A byte that initialisation
  // skips therefore stays 0xFF in one world and 0x00 in the other, and shows up as a difference.
  Fill(WholeRecord(*a), 0xFF, *a);
  Fill(WholeRecord(*b), 0x00, *b);
  a->Initialize();
  b->Initialize();
  EXPECT_EQ(FirstDifference(WholeRecord(*a), WholeRecord(*b)), -1);

  for (auto reset : {&MapSceneEntity::ResetToTitle, &MapSceneEntity::ResetForNewGame}) {
    // Only the part from the map block on is refilled, because the loaded tables lie before it and
    // a reset keeps them. The refill is repeated for each reset, so the second cannot pass on what
    // the first one wrote.
    Fill(FromMapBlock(*a), 0xFF, *a);
    Fill(FromMapBlock(*b), 0x00, *b);
    ((*a).*reset)();
    ((*b).*reset)();
    EXPECT_EQ(FirstDifference(FromMapBlock(*a), FromMapBlock(*b)), -1);
  }
}

TEST(WorldRecord, AccessorsReachTheBlocks) {
  World w = NewWorld();
  EXPECT_EQ(w->GetMapBlock(), &w->Map);
  EXPECT_EQ(w->GetDataTables(), &w->DataTables);
  EXPECT_EQ(w->GetMenuState(), &w->MenuState);
  EXPECT_EQ(w->GetCharacterRecords(), &w->CharacterRecords[0]);
  EXPECT_EQ(w->GetMonsterRecords(), &w->MonsterRecords[0]);
  EXPECT_EQ(static_cast<void*>(w->GetTrigTables()), static_cast<void*>(&w->TrigTables.CosTable[0]));
}

TEST(WorldLifeCycle, InitialisationShowsTheTitleWithNoPartyAndEmptyTables) {
  World w = NewWorld();
  const MapBlock& m = *w->GetMapBlock();
  const SceneWords& s = m.Scene;
  ExpectSceneDefaults(*w);
  EXPECT_EQ(s.Gold, 0);
  EXPECT_TRUE(IsZero(s.PartyList.MemberIds));
  EXPECT_TRUE(IsZero(s.PartyList.Absent));
  EXPECT_EQ(m.MapGrid.Cells, nullptr);
  EXPECT_TRUE(IsZero(m.ScreenFade));
  EXPECT_TRUE(IsZero(m.EventWords));
  EXPECT_TRUE(IsZero(w->SaveSlotImages));
  EXPECT_TRUE(IsZero(w->MonsterRecords));
  EXPECT_TRUE(IsZero(w->MenuState));
  EXPECT_TRUE(IsZero(w->DataTables.Inventory));
  EXPECT_TRUE(IsZero(w->DataTables.ItemRecords));
  EXPECT_TRUE(IsZero(w->TextureNameTable));

  const MessageState& msg = w->DataTables.MessageState;
  EXPECT_EQ(msg.HelpEntry, 1);
  EXPECT_EQ(msg.GlyphAdvance, 25);
  EXPECT_EQ(msg.LineHeight, 25);
  EXPECT_EQ(msg.FacedObject, 0);
}

TEST(WorldLifeCycle, PaceTableIsSixCyclesAddingUpTo48) {
  World w = NewWorld();
  const int32_t* pace = w->Map.Scene.PaceTable;
  const int32_t cycle[11] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};
  // One cycle of 11 entries adds up to 8, so six cycles give 66 entries and 48. The total also
  // notices an extra entry: a 67th would repeat the leading 1 and make 49.
  for (int32_t i = 0; i < kPaceTableSize; ++i) EXPECT_EQ(pace[i], cycle[i % 11]) << "entry " << i;
  EXPECT_EQ(std::accumulate(pace, pace + kPaceTableSize, 0), 48);
}

TEST(WorldLifeCycle, EveryObjectStartsAtItsInitialValues) {
  World w = NewWorld();
  // The draw order is the one value here that depends on the index, so the sample spreads over
  // low, middle and high objects.
  for (int32_t i : {0, 1, 128, 254}) {
    const FieldObject& o = w->FieldObjects[i];
    EXPECT_EQ(o.ScrollX, 1);
    EXPECT_EQ(o.ScrollY, 1);
    EXPECT_EQ(o.Direction, 10);
    EXPECT_EQ(o.Speed, 1);
    EXPECT_EQ(o.BaseSpeed, 1);
    EXPECT_EQ(o.PaceIndex, 67);
    EXPECT_EQ(o.DrawOrder, i);
    EXPECT_EQ(o.StepProgress, 0);
    EXPECT_EQ(o.MapX, 0);
    EXPECT_TRUE(IsZero(o.Pages));
  }
}

TEST(WorldLifeCycle, NewGamePlacesTheStartingParty) {
  World w = NewWorld();
  MarkLoadedTables(*w);
  PlayABit(*w);
  w->ResetForNewGame();

  const SceneWords& s = w->Map.Scene;
  const int32_t members[5] = {40, 41, 42, 44, 43};
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(s.PartyList.MemberIds[slot], members[slot]);
  for (int32_t id = 0; id < kCharacterCount; ++id) {
    // The flags are indexed by character id, not by party slot. Characters 44 and 43 hold slots 3
    // and 4 from the start but are marked absent.
    EXPECT_EQ(s.PartyList.Absent[id], (id == 43 || id == 44) ? 1 : 0) << "character " << id;
  }
  EXPECT_EQ(s.Gold, 1000);
  ExpectSceneDefaults(*w);
  ExpectLastingStateCleared(*w);
  ExpectLoadedTablesKept(*w);
}

TEST(WorldLifeCycle, ResetToTitleLeavesNoPartyNoGoldAndNoFormations) {
  World w = NewWorld();
  MarkLoadedTables(*w);
  // Starting a new game first gives the title reset a party and gold to remove. PlayABit has to
  // follow it, since this reset would clear its values, while the table marks must survive both
  // resets.
  w->ResetForNewGame();
  PlayABit(*w);
  w->ResetToTitle();

  const SceneWords& s = w->Map.Scene;
  EXPECT_TRUE(IsZero(s.PartyList.MemberIds));
  EXPECT_TRUE(IsZero(s.PartyList.Absent));
  EXPECT_EQ(s.Gold, 0);
  ExpectSceneDefaults(*w);
  ExpectLastingStateCleared(*w);
  ExpectLoadedTablesKept(*w);
}

// From the map block on, a reset leaves the record exactly as the
// initialisation does, but for the new game's party and gold.
TEST(WorldLifeCycle, ResetsRebuildTheTailAsInitialised) {
  World fresh = NewWorld();
  // The order matters: both rounds share fresh, and the new-game round edits it to hold the
  // expected party and gold. If that round ran first, the title comparison would fail.
  for (bool newGame : {false, true}) {
    World w = NewWorld();
    PlayABit(*w);
    if (newGame) {
      w->ResetForNewGame();
      PartyList& p = fresh->Map.Scene.PartyList;
      const int32_t members[5] = {40, 41, 42, 44, 43};
      std::memcpy(p.MemberIds, members, sizeof members);
      p.Absent[43] = p.Absent[44] = 1;
      fresh->Map.Scene.Gold = 1000;
    } else {
      w->ResetToTitle();
    }
    EXPECT_EQ(FirstDifference(FromMapBlock(*w), FromMapBlock(*fresh)), -1) << "new game " << newGame;
  }
}

TEST(WorldLifeCycle, LearningFrameAndPoseTablesSurviveBothResets) {
  World fresh = NewWorld();
  World w = NewWorld();
  for (auto reset : {&MapSceneEntity::ResetForNewGame, &MapSceneEntity::ResetToTitle}) {
    ((*w).*reset)();
    for (int32_t id = 0; id < kCharacterCount; ++id) {
      EXPECT_EQ(std::memcmp(w->CharacterRecords[id].LearnLevel, fresh->CharacterRecords[id].LearnLevel,
                            sizeof fresh->CharacterRecords[id].LearnLevel), 0);
      EXPECT_EQ(std::memcmp(w->CharacterRecords[id].LearnMagic, fresh->CharacterRecords[id].LearnMagic,
                            sizeof fresh->CharacterRecords[id].LearnMagic), 0);
    }
    EXPECT_EQ(std::memcmp(w->ObjectFrameTable, fresh->ObjectFrameTable, sizeof w->ObjectFrameTable), 0);
    EXPECT_EQ(std::memcmp(&w->PoseOffsetTables, &fresh->PoseOffsetTables, sizeof w->PoseOffsetTables), 0);
    EXPECT_EQ(std::memcmp(w->MonsterBaseTable, fresh->MonsterBaseTable, sizeof w->MonsterBaseTable), 0);
    EXPECT_EQ(std::memcmp(w->MonsterActionTable, fresh->MonsterActionTable, sizeof w->MonsterActionTable), 0);
  }
  // A known non-zero entry shows that the comparisons above did not merely match two empty
  // learning tables.
  EXPECT_EQ(w->CharacterRecords[44].LearnMagic[1], 30);
}

TEST(WorldLifeCycle, ClearMenuStateClearsTheWholeRecordOnly) {
  World w = NewWorld();
  w->MenuState.TalkWindowState = 16;
  w->MenuState.RepeatCounters[11] = 48;
  w->MenuState.ShopListWindowState = 4;
  // This flag belongs to the message state: the two resets clear it, but clearing the menu alone
  // must not.
  w->DataTables.MessageState.TalkActive = 1;
  w->ClearMenuState();
  EXPECT_TRUE(IsZero(w->MenuState));
  EXPECT_EQ(w->DataTables.MessageState.TalkActive, 1);
}

TEST(ScenarioListNames, DigitsOfTheMapNumber) {
  const struct {
    // Three digits are written, padded with zeros, so 7 gives 007. A hundreds value above 9
    // becomes 0, so 1234 gives 034. Negative numbers give 000, including INT32_MIN, which has no
    // positive counterpart in 32 bits.
    int32_t map;
    const char16_t* list0;
    const char16_t* list1;
  } cases[] = {
      {901, u"scn\\scn901_0.txt", u"scn\\scn901_1.txt"},
      {7, u"scn\\scn007_0.txt", u"scn\\scn007_1.txt"},
      {0, u"scn\\scn000_0.txt", u"scn\\scn000_1.txt"},
      {999, u"scn\\scn999_0.txt", u"scn\\scn999_1.txt"},
      {1234, u"scn\\scn034_0.txt", u"scn\\scn034_1.txt"},  // hundreds value 12
      {-5, u"scn\\scn000_0.txt", u"scn\\scn000_1.txt"},
      {-123, u"scn\\scn000_0.txt", u"scn\\scn000_1.txt"},
      {INT32_MIN, u"scn\\scn000_0.txt", u"scn\\scn000_1.txt"},
  };
  for (const auto& c : cases) {
    const ScenarioLists lists = ScenarioListNames(c.map);
    EXPECT_EQ(lists.List0, c.list0) << c.map;
    EXPECT_EQ(lists.List1, c.list1) << c.map;
    // The third list does not follow the map number: each case expects the same name with 000.
    EXPECT_EQ(lists.List2, u"scn\\scn000_2.txt") << c.map;
  }
}

}  // namespace
