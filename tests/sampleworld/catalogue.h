// What the game's built-in events, scenes and tables expect of the world:
// maps, doors and their arrival cells, people, chests, messages, items and
// troops. Written down here from the game's rules, apart from the generator.
#pragma once

#include <set>
#include <vector>

namespace swtest {

struct MinimumSize {
  int map, width, height;
};
const std::vector<MinimumSize> kMinimumSizes = {
    {900, 81, 17}, {901, 74, 63}, {902, 39, 34}, {903, 39, 17}, {904, 28, 28}, {905, 37, 28},
    {906, 28, 47}, {907, 28, 28}, {910, 34, 67}, {911, 58, 47}, {912, 63, 55}, {913, 63, 55},
};

enum class DoorKind { Touch, Town };
struct Door {
  int map;
  int first, last;  // object numbers
  DoorKind kind;
  int to_map, arrival_x, arrival_y;  // pixels
};
const std::vector<Door> kDoors = {
    {900, 38, 42, DoorKind::Touch, 901, 2208, 2928}, {900, 32, 34, DoorKind::Touch, 906, 1056, 2160},
    {901, 40, 44, DoorKind::Touch, 900, 1056, 96},   {906, 32, 34, DoorKind::Touch, 900, 3744, 96},
    {906, 35, 37, DoorKind::Touch, 910, 1488, 3120}, {910, 32, 34, DoorKind::Touch, 906, 1056, 240},
    {910, 35, 35, DoorKind::Touch, 911, 384, 576},   {911, 32, 32, DoorKind::Touch, 910, 384, 864},
    {911, 33, 33, DoorKind::Touch, 912, 2880, 2544}, {912, 32, 32, DoorKind::Touch, 911, 2640, 2160},
    {912, 33, 33, DoorKind::Touch, 913, 2880, 2544}, {913, 32, 32, DoorKind::Touch, 912, 912, 1344},
    {901, 37, 37, DoorKind::Town, 902, 1296, 1536},  {901, 38, 38, DoorKind::Town, 905, 1632, 1248},
    {901, 39, 39, DoorKind::Town, 904, 912, 1248},   {901, 50, 50, DoorKind::Town, 907, 528, 1248},
    {902, 37, 37, DoorKind::Touch, 901, 1440, 1536}, {902, 38, 38, DoorKind::Touch, 903, 1728, 720},
    {903, 46, 46, DoorKind::Touch, 902, 1728, 864},  {904, 34, 34, DoorKind::Touch, 901, 2976, 1872},
    {905, 43, 43, DoorKind::Touch, 901, 3408, 1104}, {907, 33, 33, DoorKind::Touch, 901, 960, 2352},
};

// The new game starts on map 901 at this pixel position.
constexpr int kNewGameMap = 901, kNewGameX = 2208, kNewGameY = 2736;

// Objects the events talk to or open: solid, present (unless the events make
// them appear later) and standing where the player can face them.
struct Person {
  int map, object;
  bool always_present;
};
const std::vector<Person> kPeople = {
    {901, 1, true},   {901, 2, true},   {901, 3, true},   {901, 4, true},   {901, 5, true},  {901, 6, true},
    {901, 7, false},  {901, 8, false},  {901, 9, false},  {902, 32, true},  {904, 32, true}, {904, 33, true},
    {904, 35, false}, {904, 36, false}, {904, 5, false},  {905, 2, true},   {905, 3, true},  {905, 4, true},
    {905, 32, true},  {907, 32, true},  {911, 1, true},   {911, 2, true},   {913, 1, true},
};
struct Chest {
  int map, object;
};
const std::vector<Chest> kChests = {{910, 36}, {910, 37}, {911, 34}, {911, 35},
                                    {912, 34}, {912, 35}, {913, 33}, {913, 34}};
// Objects whose pictures the page rewrites set, by map, and the sprite ids.
const std::set<int> kEventSpriteIds = {15, 64, 67, 74, 86, 128};

const std::vector<int> kMessages = {1,  2,  3,  4,  5,  7,  8,  9,  18, 19, 22, 23, 24, 25, 26, 27, 29, 57, 58, 70,
                                    71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 91, 92, 93, 94, 95, 97};

const std::vector<int> kGoods[5] = {
    {21, 22, 23, 31, 32, 33, 41, 42, 43, 51, 52, 53, 61, 62, 63},
    {24, 25, 26, 34, 35, 36, 44, 45, 46, 54, 55, 56, 64, 65, 66},
    {71, 72, 73, 81, 82, 83, 91, 92, 93, 101, 102, 103},
    {74, 75, 76, 84, 85, 86, 94, 95, 96, 104, 105, 106},
    {1, 2, 3, 6, 7, 8, 9, 15, 17, 19},
};
const std::vector<int> kChestItems = {23, 29, 33, 69, 75, 87};
const std::vector<int> kOtherItems = {147, 21, 1, 2, 4, 24, 28, 68, 78};  // reward, humanoid weapon, drops

// Magic the party learns, and the enemies' magic.
const std::vector<int> kLearned[5] = {
    {1, 11, 2, 7, 3, 17},
    {47, 43, 59, 11, 35, 12, 48, 44, 60, 13, 34, 14, 33, 15, 16, 24, 17, 31, 49, 61, 45, 39, 32, 40},
    {19, 27, 20, 21, 28, 22, 36, 37, 38, 29, 23, 41, 42, 25, 18},
    {1, 51, 89, 2, 35, 52, 34, 33, 3, 80, 53},
    {17, 30},
};
const std::vector<int> kEnemyMagic = {43, 47, 51, 55};

// Monster kinds with hit points; formations may use only these.
const std::set<int> kLivingKinds = {1, 2, 3, 4, 17, 18, 19, 20, 33, 34, 35, 36, 49, 50, 51, 52, 65, 66, 67, 68, 81};

struct MapTroops {
  int map;
  std::vector<int> troops;
};
const std::vector<MapTroops> kMapTroops = {
    {900, {0}},          {906, {0, 1, 2}},        {910, {16, 17, 18}},
    {911, {32, 33, 34}}, {912, {48, 49, 50}},     {913, {64, 65, 66, 80}},
};
// Troops whose layout puts enemy slots 3 and 4 off the screen.
const std::set<int> kShortTroops = {1, 2, 18, 34, 50, 65};

// Interface texts the windows show; 12, 68 and 69 are single glyphs.
inline bool SystemTextUsed(int n) { return n >= 1 && n <= 91 && n != 10 && n != 38 && n != 44 && n != 75; }

}  // namespace swtest
