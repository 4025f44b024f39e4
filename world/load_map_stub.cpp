// The map load. (Stand-in until the map readers land: no map can be loaded yet.)
#include "world/Game.h"

bool Game::LoadMapFiles(const std::u16string& list0, const std::u16string& list1, const std::u16string& list2) {
  (void)list0;
  (void)list1;
  (void)list2;
  return false;
}
