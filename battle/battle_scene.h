// The battle scene's frame routine is Game::BattleSceneFrame (world/Game.h);
// this is the background it draws under everything else.
#pragma once

#include <cstdint>

class CDx_Gr;

// One sprite of texture 280, 281 or 282 for kinds 0, 1 and 2 (280 for any
// other kind), three times enlarged over the whole canvas.
int32_t DrawBattleBackground(CDx_Gr& gr, int32_t kind);
