// The start-up load. (Stand-in until the data readers land: nothing to load yet.)
#include "world/Game.h"

bool Game::LoadAllData() { return true; }
