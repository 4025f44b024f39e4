// The title scene is not built yet: it runs empty frames.
#include "world/Game.h"

int32_t TitleSceneStep() { return 1; }
