// The twelve maps: text layouts with a legend each, turned into the map
// files' planes, the object pages and the troops of each map.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files.h"

namespace sampleworld {

enum class Theme { Town, Field, Indoor, Cave };

// Direction codes of the object pages (stored divided by ten).
enum Facing { kUp = 0, kDown = 1, kLeft = 2, kRight = 5 };

// The nine page words the map loader reads from an object page file.
struct ObjectPage {
  int sprite = 1, flat = 1, direction = kDown, move = 0, returns = 0, present = 0, turns = 0, look = 0,
      interaction = 1;
};

// An object of a map: what it is, where it starts (x < 0: not placed).
struct MapObject {
  int number = 0;
  ObjectPage page;
  int x = -1, y = -1;
  enum Role { Unused, Player, Person, Chest, TownDoor, TouchDoor, Hidden } role = Unused;
};

// A legend entry: a character of the layout that marks an object's start
// cell, the ground under it, and the object.
struct Placement {
  char mark;
  char ground;
  MapObject object;
};

struct MapSource {
  int number;
  Theme theme;
  std::vector<std::string> rows;  // one character a cell
  std::vector<Placement> legend;
};

struct BuiltMap {
  int number = 0;
  int width = 0, height = 0;
  std::array<std::vector<uint16_t>, 19> planes;
  std::vector<MapObject> objects;  // 255, by number
  uint16_t Cell(int plane, int x, int y) const { return planes[plane][size_t(y) * width + x]; }
};

// Object helpers for the legends.
MapObject PersonObject(int number, int sprite, Facing facing, bool walks = false);
MapObject ChestObject(int number);
MapObject TownDoorObject(int number);
MapObject TouchDoorObject(int number);
MapObject HiddenObject(int number, const ObjectPage& page);

// Sprite ids of the world's field sheets.
enum SpriteId {
  kSpritePlayer = 0,
  kSpriteAbsent = 1,
  kSpriteChest = 2,
  kSpriteDoor = 3,
  kSpriteGuard = 4,
  kSpriteChild = 5,
  kSpriteWoman = 6,
  kSpriteOldMan = 7,
  kSpriteInnkeeper = 8,
  kSpriteSmith = 9,
  kSpriteArmourer = 10,
  kSpriteGrocer = 11,
  kSpriteMother = 12,
  kSpriteGrandpa = 13,
  kSpriteGirl = 14,
  kSpriteElder = 15,  // named by the events: the ending person
  kSpriteTova = 16,
  kSpriteKael = 17,
  kSpriteZelkar = 18,
  kSpriteCousin = 19,
  kSpriteFarmer = 20,
  kSpriteMerchant = 21,
  kSpriteCustomerA = 64,  // named by the events
  kSpriteCustomerB = 67,
  kSpriteTraveller = 74,
  kSpriteTownsfolk = 86,
  kSpriteClerk = 128,
};

const std::vector<MapSource>& MapSources();
BuiltMap BuildMap(const MapSource& source);
const std::vector<BuiltMap>& Maps();

// Writes every map's file list, picture list, map file, eight page files and
// formation file.
void WriteMaps(const Output& out);

// One troop of a formation file.
struct Troop {
  int id;
  int attribute;  // 0 ordinary, 1 humanoid troop
  struct Slot {
    int kind, code, size, frame_a, frame_b;
  };
  std::vector<Slot> slots;  // enemy slots 0..n-1
};
const std::vector<Troop>& Troops();

}  // namespace sampleworld
