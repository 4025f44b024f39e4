// The world state. (Stand-in until the world record lands: only the words the
// shell and the fades use.)
#pragma once

#include <cstdint>

struct ScreenFadeState {
  int32_t FadeLevel;  // 0 clear .. 255 black; only the low byte is used
  int32_t MenuPulse;
  int32_t FadeOutSwitch;
  int32_t FadeInSwitch;
  int32_t EndRequest;
  int32_t Spare;
};

// Graphics-side areas of the world (the trigonometric tables, the texture name
// tables, the glyph list, the party list and the words the diagnostic line
// shows), until the full record lands.
struct TrigTableBlock {
  double CosTable[256];
  double SinTable[256];
};
struct PartyListBlock {
  int32_t PartySize;
  int32_t EnemySlotCount;
  int32_t MemberIds[5];
  int32_t Absent[48];
};
struct LearnNoticeSet {
  int32_t NoticeFlag;
  int32_t NoticeCount;
  int32_t NoticeFirstEntry;
  int32_t NoticeMagic[121];
};
struct MenuStateBlock {
  int32_t TargetWindowState;
};

struct MapGridBlock {
  int32_t Width;
  int32_t Height;
  uint16_t* Cells;
};

class MapSceneEntity {
 public:
  MapSceneEntity() { Initialize(); }
  virtual ~MapSceneEntity() = default;
  void Initialize() {
    MapGrid = {};
    ScreenFade = {};
    SceneId = 1;
    TextureLoadPending = 1;
    MessageRerenderRequest = 0;
  }

  MapGridBlock MapGrid{};
  ScreenFadeState ScreenFade{};
  int32_t SceneId = 1;
  int32_t TextureLoadPending = 1;
  int32_t MessageRerenderRequest = 0;

  TrigTableBlock TrigTables{};
  char16_t LoadedTextureNames[960][36]{};
  char16_t TextureNameTable[960][36]{};
  char16_t GlyphList[50000]{};
  PartyListBlock PartyList{};
  MenuStateBlock MenuState{};
  LearnNoticeSet LearnNotices[48]{};
  int32_t NoticeCharacter = 0;
  int32_t BattleReportFlags[12]{};
};
