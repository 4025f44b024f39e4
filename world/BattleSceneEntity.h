// The battle state record. (Stand-in until the battle record lands.)
#pragma once

class BattleSceneEntity {
 public:
  BattleSceneEntity() = default;
  virtual ~BattleSceneEntity() = default;
};
