// Texture slots and their loading: the progressive load while the title is
// shown (96 steps and a finishing call), the reloads of the per-map ranges
// and the leader picture in slot 184.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Game;
class CDx_Gr;
class System;
class MapSceneEntity;
struct DecodedPicture;

// The progressive load's step: 0 at start, 96 once it is done.
extern int32_t TextureLoadStep;

constexpr int32_t kLeaderSlot = 184;

class CReSur {
 public:
  explicit CReSur(Game* game);
  CReSur(CDx_Gr* gr, System* sys, MapSceneEntity* world) : gr_(gr), sys_(sys), world_(world) {}
  virtual ~CReSur() = default;

  // Type 0: one step of the progressive load; type 2: reload the map's
  // pictures 160..183; type 3: reload the common pictures 184..543. False
  // after a picture failed (its message was shown).
  bool LoadTextures(int32_t type);
  // The field sprite sheet of the first present party member into slot 184.
  bool LoadLeaderPicture();

 private:
  // Slots of the lists in order, then the glyph page of glyph_page_slot
  // unless it is -1; allow_empty honours "null0000.png" (left empty).
  bool LoadSlots(const std::vector<int32_t>& slots, bool allow_empty, int32_t glyph_page_slot);
  // The picture named by TextureNameTable[entry] into the slot.
  bool LoadPicture(int32_t slot, int32_t entry);
  // The slot released and given the picture of that entry, decoded beforehand.
  bool PlacePicture(int32_t slot, int32_t entry, const std::u16string& path, const DecodedPicture& picture);

  CDx_Gr* gr_;
  System* sys_;
  MapSceneEntity* world_;
};

// After a device re-creation: the progressive load from its first step, all
// steps at once. False when a picture failed.
bool RunFullTextureLoad(Game& game);
