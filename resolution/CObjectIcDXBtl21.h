// The damage step: turns the resolved action into the targets' new HP and
// statuses. It applies element weakness, resistance and immunity, rolls the
// statuses and instant death the action carries, halves for guard, back row
// and whole-side actions, keeps damage at 1 or more and costs a caster the
// damage its whole-side magic reflected. Built on the stack every frame.
#pragma once

#include <cstdint>

class Game;
class System;
class MapSceneEntity;
class BattleSceneEntity;

class CObjectIcDXBtl21 {
 public:
  explicit CObjectIcDXBtl21(Game* game);
  virtual ~CObjectIcDXBtl21() = default;

  // Once per battle frame, after the resolver and before the battle picture.
  int32_t ApplyDamage();

 private:
  [[maybe_unused]] System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
};
