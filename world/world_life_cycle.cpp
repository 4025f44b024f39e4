// The world state's life cycle: built once with the game, reset for a new
// game and for the title, and loaded map by map.
#include "world/world_life_cycle.h"

#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/monster_tables.h"

namespace {

// Six repetitions of 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0: 66 entries adding up to 48.
constexpr int32_t kPaceCycle[11] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0};

constexpr int32_t kNewGameMembers[kPartySlots] = {40, 41, 42, 44, 43};
constexpr int32_t kNewGameAbsent[] = {43, 44};
constexpr int32_t kNewGameGold = 1000;

constexpr int32_t kObjectStartDirection = 10;  // facing down
constexpr int32_t kObjectStartPaceIndex = 67;
constexpr int32_t kGlyphStep = 25;

char16_t DigitOrZero(int32_t value) {
  return (value >= 0 && value <= 9) ? static_cast<char16_t>(u'0' + value) : u'0';
}

}  // namespace

MapSceneEntity::MapSceneEntity() { Initialize(); }

// The map cells belong to their owners, who free them before the world goes;
// whatever is still held is released so nothing leaks.
MapSceneEntity::~MapSceneEntity() { ReleaseMapCells(); }

void MapSceneEntity::Initialize() {
  ZeroArea(SaveSlotImages);
  ResetFieldObjects();
  ZeroArea(CharacterRecords);
  ZeroArea(MonsterRecords);
  WriteLearningTables(CharacterRecords);
  ZeroArea(MenuState);
  ZeroArea(DataTables);
  DataTables.MessageState.HelpEntry = 1;
  DataTables.MessageState.GlyphAdvance = kGlyphStep;
  DataTables.MessageState.LineHeight = kGlyphStep;
  // The cell pointer is not read here: nothing owns cells yet.
  ClearFromTrigTables();
  WriteObjectFrameTable(ObjectFrameTable);
  WritePoseOffsetTables(PoseOffsetTables);
  SetSceneDefaults();
  BuildMonsterTables();
}

void MapSceneEntity::ResetForNewGame() {
  ResetLastingState();
  SetSceneDefaults();
  PartyList& party = Map.Scene.PartyList;
  for (int32_t slot = 0; slot < kPartySlots; ++slot) party.MemberIds[slot] = kNewGameMembers[slot];
  for (int32_t id = kFirstPartyCharacter; id < kFirstPartyCharacter + kPartySlots; ++id) party.Absent[id] = 0;
  for (int32_t id : kNewGameAbsent) party.Absent[id] = 1;
  Map.Scene.Gold = kNewGameGold;
  BuildMonsterTables();
}

void MapSceneEntity::ResetToTitle() {
  ResetLastingState();
  SetSceneDefaults();
  BuildMonsterTables();
}

void MapSceneEntity::ClearMenuState() { ZeroArea(MenuState); }

void MapSceneEntity::BuildMonsterTables() { WriteMonsterTables(MonsterBaseTable, MonsterActionTable); }

void MapSceneEntity::ResetFieldObjects() {
  ZeroArea(FieldObjects);
  for (int32_t i = 0; i < kFieldObjectCount; ++i) {
    FieldObject& o = FieldObjects[i];
    o.ScrollX = 1;
    o.ScrollY = 1;
    o.Direction = kObjectStartDirection;
    o.Speed = 1;
    o.BaseSpeed = 1;
    o.PaceIndex = kObjectStartPaceIndex;
    o.DrawOrder = i;
  }
}

// Everything from the trigonometric tables to the end of the record, in order.
void MapSceneEntity::ClearFromTrigTables() {
  ZeroArea(TrigTables);
  ZeroArea(SoundNameList);
  ZeroArea(ScenarioFileList);
  ZeroArea(LoadedTextureNames);
  ZeroArea(TextureNameTable);
  ZeroArea(ObjectFrameTable);
  ZeroArea(PoseOffsetTables);
  ClearFromMapBlock();
}

// Everything from the map block to the end of the record, in order.
void MapSceneEntity::ClearFromMapBlock() {
  ZeroArea(Map);
  ZeroArea(FormationTable);
  ZeroArea(BattleWords);
  ZeroArea(CharacterBaseTable);
  ZeroArea(MonsterBaseTable);
  ZeroArea(MonsterActionTable);
  ZeroArea(FormationDisplay);
  ZeroArea(LearnNotices);
  ZeroArea(FieldBattle);
  ZeroArea(StatusTextRows);
}

// The steps both resets share: the lasting game state goes, the loaded tables,
// the learning tables and the pose tables stay.
void MapSceneEntity::ResetLastingState() {
  ZeroArea(SaveSlotImages);  // the save-slot list reads the files again
  ResetFieldObjects();
  for (CharacterRecord& c : CharacterRecords) {
    c.NextLearnEntry = 0;
    c.LearnedBase = 0;
  }
  ZeroArea(MenuState);
  ZeroArea(DataTables.Inventory);
  ZeroArea(DataTables.LearnedMagicLists);
  ZeroArea(DataTables.LearnedCount);
  DataTables.MessageState.FacedObject = 0;
  DataTables.MessageState.HelpEntry = 1;
  DataTables.MessageState.TalkActive = 0;  // a talk cut off by the reset does not hold the next game's player
  ReleaseMapCells();
  ClearFromMapBlock();
}

// The scene words every start of the world has.
void MapSceneEntity::SetSceneDefaults() {
  SceneWords& scene = Map.Scene;
  for (int32_t i = 0; i < kPaceTableSize; ++i) scene.PaceTable[i] = kPaceCycle[i % 11];
  scene.SceneId = 1;
  scene.PartyList.PartySize = kPartySlots;
  scene.PartyList.EnemySlotCount = kEnemySlots;
  scene.TextureLoadPending = 1;
  BattleWords.DoorSequenceLength = 30;
  BattleWords.InnSequenceLength = 51;
  BattleWords.PlayerInputEnabled = 1;
}

void MapSceneEntity::ReleaseMapCells() { FreeMapCells(Map.MapGrid); }

ScenarioLists ScenarioListNames(int32_t mapNumber) {
  const char16_t digits[] = {DigitOrZero(mapNumber / 100), DigitOrZero((mapNumber % 100) / 10),
                             DigitOrZero(mapNumber % 10), u'\0'};
  const std::u16string stem = std::u16string(u"scn\\scn") + digits;
  return {stem + u"_0.txt", stem + u"_1.txt", u"scn\\scn000_2.txt"};
}

bool LoadScenario(int32_t mapNumber) {
  if (GameInstance == nullptr) return false;
  const ScenarioLists lists = ScenarioListNames(mapNumber);
  return GameInstance->LoadMapFiles(lists.List0, lists.List1, lists.List2);
}
