// The map list names of a map number and the map change through them.
#pragma once

#include <cstdint>
#include <string>

// The three list files of a map, relative to the data folder: the map's file
// list, its picture list and the common picture list.
struct ScenarioLists {
  std::u16string List0;
  std::u16string List1;
  std::u16string List2;
};

// Map n gives "scn\scnNNN_0.txt" and "scn\scnNNN_1.txt" with the digits
// n / 100, (n % 100) / 10 and n % 10; a digit value outside 0..9 is written as 0.
ScenarioLists ScenarioListNames(int32_t mapNumber);

// Loads map n through the game's map load; true when the whole map loaded.
bool LoadScenario(int32_t mapNumber);
