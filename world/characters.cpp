// The characters of a new game and of a continued one.
#include <algorithm>
#include <cstring>

#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/progression.h"

namespace {

constexpr size_t kCharacterFileBytes = 12288;  // 48 records of 256 bytes
constexpr size_t kCharacterRecordBytes = 256;
// Sixteen 4-byte words, so the first 64 bytes of each 256-byte record are used and the rest is
// ignored.
constexpr int32_t kCharacterFileFields = 16;

// The party members whose ids name a character.
template <typename F>
void ForEachPartyMember(MapSceneEntity& w, F f) {
  const PartyList& party = w.GetMapBlock()->Scene.PartyList;
  // The stored size is clamped before it bounds the loop, so a bad count cannot index past
  // MemberIds.
  const int32_t size = std::clamp(party.PartySize, 0, kPartySlots);
  for (int32_t slot = 0; slot < size; ++slot) {
    const int32_t id = party.MemberIds[slot];
    if (id >= 0 && id < kCharacterCount) f(id);
  }
}

}  // namespace

bool Game::InitCharacters() {
  uint8_t file[kCharacterFileBytes] = {};
  CLoadFile files(this);
  // A file shorter than 12288 bytes still loads; the characters it does not reach get zeros from
  // the cleared buffer.
  if (!files.ReadRawFile(files.DataPath(u"sys\\stat0002.dat"), file, sizeof file)) return false;
  MapSceneEntity& w = *world;
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    int32_t f[kCharacterFileFields];
    std::memcpy(f, file + c * kCharacterRecordBytes, sizeof f);
    std::copy(f, f + kCharacterFileFields, w.CharacterBaseTable[c]);

    CharacterRecord& r = w.CharacterRecords[c];
    r.Level = f[0];
    r.Exp = f[1];
    r.PowerGrowth = f[2];
    r.SpeedGrowth = f[3];
    r.VitalityGrowth = f[4];
    r.MagicGrowth = f[5];
    std::copy(f + 6, f + 11, r.Equipment);
    // Comes after level, growths and equipment are stored and before the current values are copied
    // from the maxima; moved later, the copies would take the previous maxima.
    DeriveCharacterStats(w, c);
    r.Hp = r.MaxHp;
    r.En = r.MaxEn;
    r.Mp = r.MaxMp;
    // Written after the derivation, so the file's own rates are what remains in the record.
    r.Evasion = f[11];
    r.HitRate = f[12];
    r.MagicEvasion = f[13];
    r.MagicHitRate = f[14];
    r.CriticalRate = f[15];
    r.Poison = r.Paralysis = r.Sleep = r.Confusion = r.Stone = r.Silence = r.Down = 0;
  }
  // Reads the party list, so the members must be in place before this function is called.
  ForEachPartyMember(w, [&w](int32_t id) {
    w.CharacterRecords[id].ExpToNext = ExpToNext(w, id);
    LearnMagicPass(w, id);
  });
  return true;
}

// Unlike InitCharacters, this neither copies the maxima into the current Hp, En and Mp nor sets
// ExpToNext here.
bool Game::RecalculateCharacterStats() {
  MapSceneEntity& w = *world;
  for (int32_t c = 0; c < kCharacterCount; ++c) DeriveCharacterStats(w, c);
  ForEachPartyMember(w, [&w](int32_t id) { LearnMagicPass(w, id); });
  return true;
}
