// The field scene is not built yet: it runs empty frames.
#include "world/Game.h"

int32_t Game::FieldSceneFrame() { return 1; }
