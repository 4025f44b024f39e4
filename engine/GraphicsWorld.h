// What the sprite device, the texture loaders, the text renderer and the
// screen overlays read and write of the world state. Every such access goes
// through here, so the world record's own layout is known in this one place.
#pragma once

#include <cstdint>

#include "world/MapSceneEntity.h"

namespace gworld {

constexpr int32_t kTextureNameSlots = kNameListSlots;
constexpr int32_t kTextureNameUnits = kFixedLineUnits;
constexpr int32_t kGlyphListUnits = ::kGlyphListUnits;
constexpr int32_t kCharacterCount = ::kCharacterCount;

// One entry of TextureNameTable or LoadedTextureNames (36 units); null outside 0..959.
inline char16_t* TextureName(MapSceneEntity& w, int32_t slot) {
  return slot >= 0 && slot < kTextureNameSlots ? w.TextureNameTable[slot] : nullptr;
}
inline char16_t* LoadedTextureName(MapSceneEntity& w, int32_t slot) {
  return slot >= 0 && slot < kTextureNameSlots ? w.LoadedTextureNames[slot] : nullptr;
}

// The glyph list (kGlyphListUnits units).
inline const char16_t* GlyphList(const MapSceneEntity& w) { return w.DataTables.GlyphList; }

// cos and sin of j x pi / 128, j = 0..255.
inline const double* CosTable(const MapSceneEntity& w) { return w.TrigTables.CosTable; }
inline const double* SinTable(const MapSceneEntity& w) { return w.TrigTables.SinTable; }

inline int32_t& TextureLoadPending(MapSceneEntity& w) { return w.Map.Scene.TextureLoadPending; }

// The party list: size, member ids by position, absent flags by character id.
inline int32_t PartySize(const MapSceneEntity& w) { return w.Map.Scene.PartyList.PartySize; }
inline int32_t PartyMember(const MapSceneEntity& w, int32_t position) {
  return position >= 0 && position < kPartySlots ? w.Map.Scene.PartyList.MemberIds[position] : -1;
}
inline bool MemberAbsent(const MapSceneEntity& w, int32_t id) {
  return id >= 0 && id < kCharacterCount && w.Map.Scene.PartyList.Absent[id] != 0;
}

// Words of the diagnostic line.
inline int32_t FadeLevel(const MapSceneEntity& w) { return w.Map.ScreenFade.FadeLevel; }
inline int32_t SceneId(const MapSceneEntity& w) { return w.Map.Scene.SceneId; }
inline int32_t TargetWindowState(const MapSceneEntity& w) { return w.MenuState.TargetWindowState; }
inline int32_t NoticeCharacter(const MapSceneEntity& w) { return w.FieldBattle.NoticeCharacter; }
inline int32_t LevelUpFlagOfSlot0(const MapSceneEntity& w) { return w.BattleWords.BattleReportFlags[1]; }
inline int32_t NoticeCount(const MapSceneEntity& w, int32_t id) {
  return id >= 0 && id < kCharacterCount ? w.LearnNotices[id].NoticeCount : 0;
}

}  // namespace gworld
