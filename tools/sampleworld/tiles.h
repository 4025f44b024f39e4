// The eight tile sheets every map uses and the names of their tiles.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "art.h"

namespace sampleworld {

// Which sheet a tile lives on, by its line in the map's picture list.
enum Sheet {
  kSheetGround = 0,   // slot 160: planes 0 and 4
  kSheetWater = 1,    // slot 161: planes 1 and 5, animated
  kSheetDecor = 2,    // slot 162: planes 3 and 7
  kSheetShadow = 3,   // slot 163: planes 2, 6, 8, 9, half transparent
  kSheetAbove = 4,    // slot 164: plane 10, above the people
  kSheetAboveAnimated = 5,  // slot 165: plane 11, animated, above the people (left empty)
  kSheetTop = 6,            // slot 166: plane 13
  kSheetAboveLight = 7,     // slot 167: planes 12, 14, 15, 16, half transparent, above the people (left empty)
};

// Tile values (256 x row + column) by name. Names with a neighbour mask end
// in its number 0..15: bit 1 north, 2 east, 4 south, 8 west set where the
// neighbour belongs to the same surface.
class TileCatalog {
 public:
  int Get(const std::string& name) const;
  int Get(const std::string& name, int index) const { return Get(name + std::to_string(index)); }
  bool Has(const std::string& name) const { return values_.count(name) > 0; }
  void Add(const std::string& name, int value);

 private:
  std::map<std::string, int> values_;
};

const TileCatalog& Tiles();

}  // namespace sampleworld
