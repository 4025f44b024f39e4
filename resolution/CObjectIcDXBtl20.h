// The action resolver: decides once per battle frame what the acting
// battler's action does. Normal attacks roll critical, hit and evasion and
// leave their raw damage; magic and items check and charge their costs, use
// up items, meet barriers and reflection and run the effect functions below.
// The results stay in the battle record for the damage step, the picture and
// the pop-ups. Built on the stack every frame; it keeps no state.
#pragma once

#include <cstdint>

class Game;
class CXa2;
class System;
class MapSceneEntity;
class BattleSceneEntity;

class CObjectIcDXBtl20 {
 public:
  explicit CObjectIcDXBtl20(Game* game);
  virtual ~CObjectIcDXBtl20() = default;

  // Once per battle frame, after the round engine and before the damage step.
  int32_t ResolveAction();

  // What one magic does to one target, by the casting side, the target side
  // and whether the result goes to record 0 of that side (one target) or to
  // the target's own record (each target of a whole-side cast). The argument
  // is the target's slot on its side; 1 when the magic's kind was handled.
  int32_t CastMagicPartyOnEnemy(int32_t target);
  int32_t CastMagicPartyOnEnemyEach(int32_t target);
  int32_t CastMagicPartyOnParty(int32_t target);
  int32_t CastMagicPartyOnPartyEach(int32_t target);
  int32_t CastMagicEnemyOnParty(int32_t target);
  int32_t CastMagicEnemyOnPartyEach(int32_t target);
  int32_t CastMagicEnemyOnEnemy(int32_t target);
  int32_t CastMagicEnemyOnEnemyEach(int32_t target);
  // What one item does to one target; the result goes to record 0 of the
  // target side. Always 1 for a valid target.
  int32_t UseItemPartyOnEnemy(int32_t target);
  int32_t UseItemPartyOnParty(int32_t target);
  int32_t UseItemEnemyOnParty(int32_t target);
  int32_t UseItemEnemyOnEnemy(int32_t target);

  int32_t PlayHitSound();      // sound effect 4
  int32_t PlayActionSound();   // sound effect 15
  int32_t PlaySound(int32_t effect);

 private:
  CXa2* xa2_;
  [[maybe_unused]] System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
};
