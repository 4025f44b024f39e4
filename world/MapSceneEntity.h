// The world state: one large record that holds all lasting game state and
// every table, loaded or built in. The game creates exactly one, on the heap,
// at start-up; nothing in it grows. Its areas keep a fixed order because the
// resets clear whole spans of it: every area is plain data, and the only heap
// block hanging off it is the current map's cells, freed by their owners.
#pragma once

#include <cstdint>

#include "world/records.h"
#include "world/records_field.h"
#include "world/records_save.h"
#include "world/text_tables.h"

constexpr int32_t kNameListSlots = 960;  // slots of kFixedLineUnits units
constexpr int32_t kMessagePageUnits = 800;
constexpr int32_t kGlyphListUnits = 50000;
constexpr int32_t kTrigTableSize = 256;
constexpr int32_t kSystemTextCount = 120;
constexpr int32_t kTalkTextCount = 2048;
constexpr int32_t kObjectFrameSteps = 48;
constexpr int32_t kPoseRows = 48;
constexpr int32_t kPosePhases = 8;
constexpr int32_t kPoseTablesPerSet = 6;
constexpr int32_t kFormationCount = 200;
constexpr int32_t kPaceTableSize = 66;
constexpr int32_t kShopGoodsCapacity = 15;
constexpr int32_t kDrawnCellCounters = 18;
constexpr int32_t kBattleReportFlagCount = 12;
constexpr int32_t kCharacterBaseWords = 32;
constexpr int32_t kActionRowWords = 64;
constexpr int32_t kRouteStepCount = 256;
constexpr int32_t kStatusTextRowCount = 256;
constexpr int32_t kStatusTextRowUnits = 128;
constexpr int32_t kMapPlaneCount = 19;

// A table of short names: fixed-width entries without terminator; Length gives
// the units in use (0 for an entry never filled).
template <int32_t Entries, int32_t Width>
struct NameTable {
  char16_t Text[Entries][Width];
  int32_t Length[Entries];
};

// Pages of text of up to 800 units each, as read with their CR LF pairs.
template <int32_t Blocks>
struct TextBlockTable {
  char16_t Block[Blocks][kTextBlockUnits];
};

// The data-table block.
struct DataTableBlock {
  char16_t MessagePageBuffer[kMessagePageUnits];  // the talk page being typed
  char16_t GlyphList[kGlyphListUnits];
  NameTable<kSystemTextCount, 18> SystemTextTable;  // entries 1..119
  NameTable<kCharacterCount, 10> CharacterNames;   // ids 0..47
  NameTable<kItemCount, 12> ItemNames;             // entries 1..303
  ::Inventory Inventory;
  ItemRecord ItemRecords[kItemCount];
  NameTable<kMagicCount, 12> MagicNames;  // entries 1..120
  LearnedMagicList LearnedMagicLists[kCharacterCount];
  int32_t LearnedCount[kCharacterCount];
  MagicRecord MagicRecords[kMagicCount];
  NameTable<kMonsterKindCount, 12> MonsterNames;  // entries 1..351
  ::ExpTable ExpTable;
  TextBlockTable<kTalkTextCount> TalkTexts;        // block = message number
  TextBlockTable<kItemCount + 1> ItemDescriptions;  // block = item id + 1
  TextBlockTable<kMagicCount + 1> MagicDescriptions;  // block = magic id + 1
  ::MessageState MessageState;
};

struct TrigTables {
  double CosTable[kTrigTableSize];  // cos(j pi / 128)
  double SinTable[kTrigTableSize];
};

// Battle pose offsets of one side. A row is read by character id (party) or
// enemy slot, a column by action phase; the angles are the screen-plane
// rotation of a swung weapon by action phase, 256 steps per turn.
enum PoseTableIndex : int32_t {
  kPoseSwungX = 0,
  kPoseSwungY = 1,
  kPoseHeldX = 2,
  kPoseHeldY = 3,
  kPoseFramedX = 4,
  kPoseFramedY = 5,
};
struct PoseOffsetSet {
  int32_t Offsets[kPoseTablesPerSet][kPoseRows][kPosePhases];
  int32_t Angles[kPosePhases];
};
struct PoseOffsetTables {
  PoseOffsetSet Party;
  PoseOffsetSet Enemy;
};

struct MapGridBlock {
  int32_t Width;  // cells
  int32_t Height;
  uint16_t* Cells;  // 19 planes of Width x Height values (new[]); freed by its owners
};

struct ScreenFadeState {
  int32_t FadeLevel;  // 0 clear .. 255 black; only the low byte is used
  int32_t MenuPulse;  // 0..128
  int32_t FadeOutSwitch;
  int32_t FadeInSwitch;
  int32_t EndRequest;  // 1 ending, 2 title
  int32_t Spare;
};

// The scene-state words.
struct SceneWords {
  int32_t SceneId;  // 1 title, 3 battle, 4 field, 5 ending
  int32_t RandomEncounterBattle;
  int32_t PaceTable[kPaceTableSize];
  int32_t DrawnCellCounters[kDrawnCellCounters];
  int32_t ShopGoods[kShopGoodsCapacity];
  int32_t ShopGoodsCount;
  int32_t ItemListTop;
  int32_t BattleItemListTop;
  int32_t SkillListTop[kCharacterCount];
  int32_t MagicListTop[kCharacterCount];
  int32_t TargetCursorActive;
  int32_t SpriteSheet[kBattlerCount];
  int32_t ReadyPose[kBattlerCount];
  int32_t PlayerBlocked;
  int32_t BattleRoundRunning;
  int32_t MapNumber;
  int32_t PreviousMapNumber;
  int32_t Gold;
  int32_t TextureLoadPending;
  int32_t ObjectResetRequest;
  int32_t EncountersEnabled;
  int32_t BattleSideCounts[4];
  int32_t PartyCommands[kPartySlots];  // a BattleCommand per party slot
  int32_t MagicListOpen;
  int32_t ItemListOpen;
  ::PartyList PartyList;
  int32_t MapAmbienceRequest;
  int32_t ObjectPageIndex;  // always 0
  int32_t ShopOpen;
  int32_t ShopFocus;
  int32_t ChoiceRequested;
};

// The map block.
struct MapBlock {
  MapGridBlock MapGrid;
  ScreenFadeState ScreenFade;
  int32_t EventWords[kEventWordCount];  // saved story, chest and event flags
  SceneWords Scene;
};

// The monster kinds of the current map's troops (kind 0 = empty slot).
struct FormationTable {
  int32_t MonsterKinds[kFormationCount][kEnemySlots];
};

// The words beside the formations.
struct BattleWords {
  int32_t TroopId;
  int32_t DoorCounter;
  int32_t Spare;
  int32_t ChoiceAnswer;
  int32_t TitleHighlight;
  int32_t DoorSequenceLength;  // 30
  int32_t InnSequenceLength;   // 51
  int32_t PlayerInputEnabled;
  int32_t WindowStyle;  // 0..9
  int32_t BattleReportFlags[kBattleReportFlagCount];  // +0 escape, +1..5 level-ups, +6..11 drops
};
static_assert(sizeof(BattleWords) == 21 * 4);

// Built-in enemy action choices of one monster kind.
struct MonsterActionRow {
  EnemyAiOption Options[kAiOptionCount];
  int32_t Unused[kActionRowWords - 4 * kAiOptionCount];
};
static_assert(sizeof(MonsterActionRow) == kActionRowWords * 4);

// Picture, size and frame data of the current map's troops.
struct FormationDisplayTables {
  int32_t FormationGraphics[kFormationCount][kEnemySlots];  // texture slots
  int32_t FormationSizeClass[kFormationCount][kEnemySlots];
  int32_t FormationFrameA[kFormationCount][kEnemySlots];
  int32_t FormationFrameB[kFormationCount][kEnemySlots];
  int32_t TroopAttribute[kFormationCount];  // 0 ordinary, 1 humanoid troop, 2 no Down mark
};

struct LevelUpPageList {
  int32_t Count;
  int32_t Ids[kPartySlots];
};

// The field and battle words after the notices.
struct FieldBattleWords {
  int32_t NoticeCharacter;
  int32_t BattleReportState;
  int32_t SaveSlotChosenExists;
  int32_t BattleSetUpDone;
  int32_t EffectFading;
  int32_t RouteStepIndex;
  int32_t TouchedObject;
  int32_t ObjectRoute[kFieldObjectCount];
  int32_t ObjectEventActive[kFieldObjectCount];
  int32_t EncounterArmed;
  int32_t EncounterStepCounted;
  int32_t EncounterRequest;
  int32_t ReturnedFromBattle;
  int32_t BattleBackgroundKind;
  int32_t ScriptedBattleRequest;
  LevelUpPageList LevelUpPages;
  int32_t EncounterCountdown;
  int32_t ScriptedBattleLost;
  int32_t RouteSteps[kRouteStepCount];
};

class MapSceneEntity {
 public:
  MapSceneEntity();
  virtual ~MapSceneEntity();
  MapSceneEntity(const MapSceneEntity&) = delete;
  MapSceneEntity& operator=(const MapSceneEntity&) = delete;

  // Clears every area and fills the built-in tables; the constructor's body.
  void Initialize();
  // Clear the lasting game state for a new game or the title; the loaded
  // tables, the learning tables and the pose tables stay.
  void ResetForNewGame();
  void ResetToTitle();
  void ClearMenuState();
  // Writes the monster base and action tables in full.
  void BuildMonsterTables();

  MapBlock* GetMapBlock() { return &Map; }
  DataTableBlock* GetDataTables() { return &DataTables; }
  ::MenuState* GetMenuState() { return &MenuState; }
  CharacterRecord* GetCharacterRecords() { return CharacterRecords; }
  MonsterRecord* GetMonsterRecords() { return MonsterRecords; }
  ::TrigTables* GetTrigTables() { return &TrigTables; }

  // The areas, in record order.
  SaveSlotImage SaveSlotImages[kSaveSlotCount];
  FieldObject FieldObjects[kFieldObjectCount];
  CharacterRecord CharacterRecords[kCharacterCount];
  MonsterRecord MonsterRecords[kMonsterKindCount];  // kind k uses record k-1
  ::MenuState MenuState;
  DataTableBlock DataTables;
  ::TrigTables TrigTables;
  char16_t SoundNameList[kNameListSlots][kFixedLineUnits];
  char16_t ScenarioFileList[kNameListSlots][kFixedLineUnits];
  char16_t LoadedTextureNames[kNameListSlots][kFixedLineUnits];
  char16_t TextureNameTable[kNameListSlots][kFixedLineUnits];
  int32_t ObjectFrameTable[kObjectFrameSteps];
  ::PoseOffsetTables PoseOffsetTables;
  MapBlock Map;
  ::FormationTable FormationTable;
  ::BattleWords BattleWords;
  int32_t CharacterBaseTable[kCharacterCount][kCharacterBaseWords];
  MonsterBaseRecord MonsterBaseTable[kMonsterKindCount];
  MonsterActionRow MonsterActionTable[kMonsterKindCount];
  FormationDisplayTables FormationDisplay;
  ::LearnNotices LearnNotices[kCharacterCount];
  FieldBattleWords FieldBattle;
  char16_t StatusTextRows[kStatusTextRowCount][kStatusTextRowUnits];

 private:
  void ResetFieldObjects();
  void ClearFromTrigTables();
  void ClearFromMapBlock();
  void ResetLastingState();
  void SetSceneDefaults();
  void ReleaseMapCells();
};
