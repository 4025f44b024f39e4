// The start-up load: every table, list, text and sound of the data folder, in
// a fixed order; the first failing step ends it.
#include <cmath>

#include "engine/CLoadSnd.h"
#include "engine/COggVStm.h"
#include "engine/CReSur.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "platform/msgbox.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/data_load.h"
#include "world/map_cells.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Both ends of a range are included, and the order of the ranges fixes each character's index in
// the list: the first range has 96 entries, so 0x2160 lands at index 96. Adding or moving a range
// shifts the indexes after it, and the total must stay within kGlyphListUnits.
constexpr struct {
  char16_t first, last;
} kGlyphRanges[] = {
    {0x0020, 0x007F}, {0x2160, 0x217F}, {0x25A0, 0x25FF}, {0x3000, 0x30FF},
    {0x31F0, 0x31FF}, {0x4E00, 0x9FFF}, {0xFF00, 0xFFEF},
};

void ErrorBox(const char16_t* text) { plat::ShowMessageBox(text, u"Error"); }

}  // namespace

void BuildTrigTables(TrigTables& t) {
  for (int32_t j = 0; j < kTrigTableSize; ++j) {
    // 128 steps make half a turn, so step 64 is a quarter turn: cosine about 0, sine 1.
    t.CosTable[j] = std::cos(j * kPi / 128.0);
    t.SinTable[j] = std::sin(j * kPi / 128.0);
  }
}

int32_t BuildGlyphList(char16_t (&list)[kGlyphListUnits]) {
  int32_t n = 0;
  for (const auto& r : kGlyphRanges) {
    for (uint32_t c = r.first; c <= r.last; ++c) list[n++] = static_cast<char16_t>(c);
  }
  return n;
}

// Reads the built-in base table, which must be filled first. The index is the record number, so
// monster kind 1 is at index 0.
void DeriveMonsterRecords(MapSceneEntity& w) {
  for (int32_t k = 0; k < kMonsterKindCount; ++k) {
    const MonsterBaseRecord& b = w.MonsterBaseTable[k];
    MonsterRecord& m = w.MonsterRecords[k];
    const int32_t l = b.Level;
    m.Level = l;
    m.MaxHp = m.Hp = b.MaxHp;
    // Multiplies before halving, and the integer division drops the remainder: level 5 with growth
    // 3 gives 15 / 2 = 7.
    m.MaxEn = m.En = l * b.VitalityGrowth / 2;
    m.MaxMp = m.Mp = l * b.MagicGrowth;
    m.PowerGrowth = b.PowerGrowth;
    m.SpeedGrowth = b.SpeedGrowth;
    m.VitalityGrowth = b.VitalityGrowth;
    m.MagicGrowth = b.MagicGrowth;
    m.Power = l * b.PowerGrowth;
    m.Speed = l * b.SpeedGrowth;
    m.Vitality = l * b.VitalityGrowth;
    m.Magic = l * b.MagicGrowth;
    m.Attack = m.Power;
    m.Defence = m.Vitality;
    m.Evasion = b.Evasion;
    m.HitRate = b.HitRate;
    m.MagicAttack = m.MagicDefence = m.Magic;
    m.MagicEvasion = b.MagicEvasion;
    m.MagicHitRate = b.MagicHitRate;
    m.CriticalRate = b.CriticalRate;
    m.AttackElement = b.AttackElement;
    m.WeakCode = b.WeakCode;
    m.ResistCode = b.ResistCode;
    m.ImmuneCode = b.ImmuneCode;
    m.ExpReward = b.ExpReward;
    m.GoldReward = b.GoldReward;
    m.DropItem = b.DropItem;
    m.DropRate = b.DropRate;
  }
}

// The sound effects, the music tracks with their loop points, the music voice and thread.
static bool LoadSound(Game& game, CLoadFile& files) {
  MapSceneEntity& w = *game.world;
  System& s = *game.sys;
  // Must come first, since the effect and track names below are taken from this list.
  if (!files.ReadSoundList()) return false;
  for (int32_t n = 0; n < CXa2::kEffectCount; ++n) {
    // Effect n takes its name from slot 64 + n, while the music tracks are named from slot 0
    // upwards.
    if (!game.xa2->LoadOggSe(files.DataPath(SlotName(w.SoundNameList[64 + n])), n)) return false;
  }
  CLoadSnd loader(game.xa2, &s);
  COggVStm tracks(&s);
  for (int32_t t = 0; t < CXa2::kTrackCount; ++t) {
    const std::u16string path = files.DataPath(SlotName(w.SoundNameList[t]));
    // Each track needs a companion file with the same full name plus ".sli"; if either part fails,
    // the whole sound load fails.
    if (!tracks.OpenTrack(path, t) || !loader.ReadLoopInfo(path + u".sli", t)) return false;
    tracks.RewindTrack(t);
  }
  // A thread that cannot start shows its own box.
  return loader.CreateStreamVoice() && loader.StartAudioThread();
}

// Stops at the first failure and undoes nothing, so tables read before it stay filled.
bool Game::LoadAllData() {
  MapSceneEntity& w = *world;
  System& s = *sys;
  CLoadFile files(this);

  BuildTrigTables(w.TrigTables);
  if (!files.ReadItemRecords() || !files.ReadMagicRecords()) return false;
  FillExpTable(w.DataTables.ExpTable);
  if (!files.ReadItemDescriptions() || !files.ReadMagicDescriptions()) return false;
  DeriveMonsterRecords(w);

  // With sound disabled, or in a mode other than 2, the sound files are skipped and the load goes
  // on; that is not a failure.
  if (s.SoundDisabled == 0 && s.SoundMode == 2 && !LoadSound(*this, files)) return false;

  // Deleting a null pointer does nothing, so this works whether or not a map is held. Both map
  // numbers then go to 0.
  files.FreeMapCells();
  w.Map.Scene.MapNumber = 0;
  w.Map.Scene.PreviousMapNumber = 0;
  StartMusicTrack(s, 0, false);

  if (!files.ReadTalkTexts()) return false;
  // When a list file cannot be opened, LoadFile has already shown its path; the numbered box that
  // follows tells which step stopped the load.
  if (!files.ReadGraphicsList()) {
    ErrorBox(u"失敗しました。1");
    return false;
  }
  if (!files.ReadMapTextureList(files.DataPath(u"scn\\scn000_1.txt"))) {
    ErrorBox(u"失敗しました。2");
    return false;
  }
  if (!files.ReadCommonTextureList(files.DataPath(u"scn\\scn000_2.txt"))) {
    ErrorBox(u"失敗しました。3");
    return false;
  }
  // The chain stops at the first reader that fails, so the later name tables are then left unread.
  if (!files.ReadItemNames() || !files.ReadMagicNames() || !files.ReadMonsterNames() ||
      !files.ReadSystemTexts() || !files.ReadCharacterNames()) {
    return false;
  }
  BuildGlyphList(w.DataTables.GlyphList);
  if (!CReSur(this).LoadTextures(0)) {
    ErrorBox(u"失敗しました。4");
    return false;
  }
  return true;
}
