#include "field/CDungeon.h"

#include "engine/COggVStm.h"
#include "engine/System.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

struct MapKind {
  int32_t first, last;  // map numbers
  int32_t encounters;
  int32_t background;  // the battle draws texture slot 280 + this
  int32_t track;
};

constexpr MapKind kMapKinds[] = {
    {900, 900, 1, 1, 5},  // the fields
    {906, 906, 1, 1, 5},
    {901, 905, 0, 0, 6},  // the town and its houses
    {907, 907, 0, 0, 6},
    {910, 913, 1, 2, 11},  // the dungeon
};

}  // namespace

CDungeon::CDungeon(Game* game) : sys_(game->sys), world_(game->world) {}

int32_t CDungeon::SelectMapAmbience(int32_t mapNumber) {
  for (const MapKind& k : kMapKinds) {
    if (mapNumber < k.first || mapNumber > k.last) continue;
    world_->Map.Scene.EncountersEnabled = k.encounters;
    world_->FieldBattle.BattleBackgroundKind = k.background;
    sys_->PreviousMusicTrack = sys_->MusicTrack.load();
    RestartBgm(k.track);
    world_->Map.Scene.MapAmbienceRequest = 0;
    return 1;
  }
  return 1;
}

int32_t CDungeon::RestartBgm(int32_t track) {
  System& s = *sys_;
  // The track goes to the music thread through the one hand-over; the same
  // track on the next map goes on playing where it was.
  StartMusicTrack(s, track, track != s.PreviousMusicTrack || s.BgmRestartRequest == 1);
  s.BgmRestartRequest = 0;
  ScreenFadeState& f = world_->Map.ScreenFade;
  f.FadeOutSwitch = 0;
  f.FadeInSwitch = 1;
  world_->BattleWords.PlayerInputEnabled = 1;
  return 1;
}
