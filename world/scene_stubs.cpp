// Scene routines not yet built: they run empty frames.
#include "world/Game.h"

int32_t Game::FieldSceneFrame() { return 1; }
int32_t Game::BattleSceneFrame() { return 1; }
int32_t Game::EndingSceneFrame() { return 1; }
int32_t TitleSceneStep() { return 1; }
