// Turns the text layouts of map_data.cpp into planes and writes the map files.
//
// Layout characters (every map; the legend of a map adds its objects):
//   .  open ground (grass outside, planks indoors, flagstones in the caverns)
//   ,  ground with flowers, tufts or pebbles     !  ground that stops people, not the player
//   :  dirt path      =  cobbled road            r  carpet
//   ~  water          L  lava                    H V  bridges (across, along)
//   #  wall (town wall, room wall, cavern wall)  ^  cliff
//   T  tree   o  bush   *  rock   x  fence   s  signpost   O  well
//   R B G  red, blue, green roof   c  chimney    W  house wall   w  window
//   D  door (two cells, the lower row)   d  door (the rows above it)
//   C  counter   t  table   h  stool   b  bed (two cells tall)   k  bookshelf
//   p  potted plant   f  fireplace (set into a wall)   u  barrel   X  crate   U  pot
//   S  stairs up   Z  stairs down   m  doormat
//   I  pillar (three cells tall)   i  torch (set into a wall)   q  rubble   y  bones   K  crystals   A  stalagmite   E  cave mouth
#include "maps.h"

#include <map>
#include <set>
#include <stdexcept>

#include "paint.h"
#include "tiles.h"

namespace sampleworld {

namespace {

// Planes 0 to 9 lie below the people, 10 to 16 above them.
constexpr int kPlaneBase = 0, kPlaneWater = 1, kPlaneShadow = 2, kPlaneDecor = 3, kPlaneFlame = 5, kPlaneGlow = 6,
              kPlaneAbove = 10, kPlaneTop = 13, kPlaneCollision = 17, kPlaneStart = 18;

// Serves two checks in Builder: a row may hold just these characters and the legend's marks, and a
// mark may not be one of these. A new terrain character needs an entry here, a case in Cell and,
// if it blocks, a place in Collision.
const std::string kTerrain = ".,!:=r~LHV#^To*sxOcRBGWwDdCthbkpfuXUSZmIiqyKAE";

// Torches and fireplaces are set into walls.
bool IsWall(char c) { return c == '#' || c == 'i' || c == 'f'; }
// A chimney counts as roof, so the roof tiles around it do not draw an edge against it.
bool IsRoof(char c) { return c == 'R' || c == 'B' || c == 'G' || c == 'c'; }
// Bridges count as water, so the water runs on beneath them without a shoreline.
bool IsWater(char c) { return c == '~' || c == 'H' || c == 'V'; }

// Gives 0 for free cells, 1 for solid ones and 2 for '!'. Bridges, stairs, doormats and the cave
// mouth are left out of the solid list and can be walked on.
int Collision(char c) {
  static const std::string solid = "~L#^To*sxOcRBGWwDdCthbkpfuXUIiKA";
  if (c == '!') return 2;
  return solid.find(c) != std::string::npos ? 1 : 0;
}

// Keeps a reference to the source and pointers into its legend, so the source must outlive the
// builder. Tiles are chosen from terrain_, where marks are already replaced; the raw rows are read
// again just to find where objects start.
class Builder {
 public:
  Builder(const MapSource& src) : src_(src) {
    h_ = int(src.rows.size());
    // The first row sets the width that the others must match. A map without rows becomes 0 by 0,
    // and the cell loops then do nothing.
    w_ = h_ ? int(src.rows[0].size()) : 0;
    for (const std::string& row : src.rows)
      if (int(row.size()) != w_) throw std::logic_error("map " + std::to_string(src.number) + ": ragged rows");
    for (const Placement& p : src.legend) {
      // A mark that was also terrain would turn every such terrain cell into the object's ground.
      if (kTerrain.find(p.mark) != std::string::npos)
        throw std::logic_error("map " + std::to_string(src.number) + ": legend mark is a terrain character");
      marks_[p.mark] = &p;
    }
    // The terrain of every cell, with object marks replaced by their ground.
    terrain_.assign(size_t(w_) * h_, '#');
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        char c = src.rows[y][x];
        auto it = marks_.find(c);
        // With a mark '1' whose ground is '=', the cell becomes '=', so the road tiles on both
        // sides still join across it.
        if (it != marks_.end()) c = it->second->ground;
        else if (kTerrain.find(c) == std::string::npos)
          throw std::logic_error("map " + std::to_string(src.number) + ": unknown character '" + std::string(1, c) + "'");
        terrain_[size_t(y) * w_ + x] = c;
      }
  }

  // The planes must have their full size before Cell runs, because Set writes by index and checks
  // the map's bounds, not the vector's.
  BuiltMap Build() {
    BuiltMap m;
    m.number = src_.number;
    m.width = w_;
    m.height = h_;
    for (auto& p : m.planes) p.assign(size_t(w_) * h_, 0);
    // Rows go from the top down and cells from left to right. The order shows, because walls,
    // trees and pillars also write to neighbouring cells: where two crowns meet, the lower or more
    // rightward tree wins.
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) Cell(m, x, y);
    PlaceObjects(m);
    return m;
  }

 private:
  // Beyond the edge everything is wall. A '#' in the bottom row therefore has wall below it and
  // shows its top, not a face, while water or a path at the border gets an edge.
  char At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return '#';
    return terrain_[size_t(y) * w_ + x];
  }
  // Adds 1 for a matching neighbour above, 2 right, 4 below and 8 left, giving a tile index of 0
  // to 15. A path cell with path above and to the right gets 1 + 2 = 3.
  template <class F>
  int Mask(int x, int y, F same) const {
    return (same(At(x, y - 1)) ? 1 : 0) | (same(At(x + 1, y)) ? 2 : 0) | (same(At(x, y + 1)) ? 4 : 0) |
           (same(At(x - 1, y)) ? 8 : 0);
  }
  // Depends on the cell and the map number alone, so the choice does not change with the order of
  // drawing. Two calls for one cell with the same n agree.
  int Variant(int x, int y, int n) const { return int(Hash(x, y, 1000 + src_.number) % n); }
  void Set(BuiltMap& m, int plane, int x, int y, int value) const {
    // Callers rely on this to drop what falls off the map, such as the glow of a torch in a
    // corner.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    m.planes[plane][size_t(y) * w_ + x] = static_cast<uint16_t>(value);
  }

  // Crowns of neighbouring trees overlap: the one placed last wins the cell,
  // except that a crown never hides a trunk standing below it.
  void SetAbove(BuiltMap& m, int x, int y, int value) const {
    // A tree in row 2 has crown rows -2 to 2; the first two are dropped here.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    m.planes[kPlaneAbove][size_t(y) * w_ + x] = static_cast<uint16_t>(value);
  }

  int Ground(int x, int y) const {
    const TileCatalog& t = Tiles();
    switch (src_.theme) {
      case Theme::Indoor: return t.Get("wood", Variant(x, y, 4));
      // The map number picks the cave floor, so renumbering a map across 912 changes its look.
      case Theme::Cave: return t.Get(src_.number >= 912 ? "cave" : "flag", Variant(x, y, 4));
      default: {
        // Weights the four grasses: 0 to 5 give tile 0, 6 and 7 tile 1, 8 tile 2 and 9 tile 3.
        int v = Variant(x, y, 10);
        return t.Get("grass", v < 6 ? 0 : v < 8 ? 1 : v < 9 ? 2 : 3);
      }
    }
  }

  // Draws a wall in up to three bands. With wall in rows 4 to 6 and floor in row 7, row 6 is the
  // face, row 5 the upper part and row 4 the top. A wall one cell deep is all face.
  void Wall(BuiltMap& m, int x, int y, char c) const {
    const TileCatalog& t = Tiles();
    bool cliff = c == '^';
    // Cliffs join with cliffs alone, and the other walls with '#', torches and fireplaces, so a
    // cliff beside a town wall ends there.
    auto same = [cliff](char n) { return cliff ? n == '^' : IsWall(n); };
    std::string kind = cliff ? "cliff" : src_.theme == Theme::Indoor ? "roomwall"
                                        : src_.theme == Theme::Cave  ? "cavewall"
                                                                     : "townwall";
    // True for the cell that shows a face: the lowest of its wall, or one with a torch or
    // fireplace, which needs a face to hang on even when more wall lies below.
    auto lower = [&](int cx, int cy) {
      return same(At(cx, cy)) && (!same(At(cx, cy + 1)) || At(cx, cy) == 'i' || At(cx, cy) == 'f');
    };
    // The shadow goes into the row below, which Cell visits later. It survives because Cell does
    // not clear the shadow plane. Solid cells get none.
    if (lower(x, y)) {
      Set(m, kPlaneBase, x, y, t.Get(kind + "_face", Variant(x, y, 4)));
      // The ground below a wall face lies in its shadow.
      if (!same(At(x, y + 1)) && Collision(At(x, y + 1)) != 1) Set(m, kPlaneShadow, x, y + 1, t.Get("shadow_wall"));
    } else if (lower(x, y + 1)) {
      Set(m, kPlaneBase, x, y, t.Get(kind + "_upper", Variant(x, y, 4)));
    } else {
      Set(m, kPlaneBase, x, y, t.Get(kind + "_top", Mask(x, y, same)));
    }
    // The glow is a square of 3 by 3 tiles centred on the torch, with part 4 on the torch itself.
    // Where glows overlap, the torch drawn later wins.
    if (c == 'i') {
      Set(m, kPlaneDecor, x, y, t.Get("torch"));
      Set(m, kPlaneFlame, x, y, t.Get("flame"));
      for (int gy = 0; gy < 3; ++gy)
        for (int gx = 0; gx < 3; ++gx)
          Set(m, kPlaneGlow, x - 1 + gx, y - 1 + gy, t.Get("glow", gy * 3 + gx));
    }
  }

  void Roof(BuiltMap& m, int x, int y, char c) const {
    char colour = c;
    // A chimney has no colour of its own, so it takes that of the nearest coloured roof cell in
    // its row, the left one at equal distance. Cells that are not roof are stepped over; with no
    // roof in the row it turns red.
    for (int dx = 1; colour == 'c' && dx < w_; ++dx) {
      if (IsRoof(At(x - dx, y)) && At(x - dx, y) != 'c') colour = At(x - dx, y);
      else if (IsRoof(At(x + dx, y)) && At(x + dx, y) != 'c') colour = At(x + dx, y);
    }
    std::string name = colour == 'B' ? "roofblue" : colour == 'G' ? "roofgreen" : "roofred";
    // Picks one of nine tiles by row and column: the top right corner is 0 * 3 + 2 = 2. A roof one
    // row high counts as top, since that test comes first. Colour is not compared, so touching
    // roofs join.
    int vert = !IsRoof(At(x, y - 1)) ? 0 : !IsRoof(At(x, y + 1)) ? 2 : 1;
    int horz = !IsRoof(At(x - 1, y)) ? 0 : !IsRoof(At(x + 1, y)) ? 2 : 1;
    Set(m, kPlaneBase, x, y, Tiles().Get(name, vert * 3 + horz));
    if (c == 'c') Set(m, kPlaneTop, x, y, Tiles().Get("chimney"));
  }

  void Cell(BuiltMap& m, int x, int y) {
    const TileCatalog& t = Tiles();
    char c = At(x, y);
    // Taken from the ground under a mark, not from the object, so an object on '.' leaves its cell
    // free in this plane.
    Set(m, kPlaneCollision, x, y, Collision(c));
    // Every cell starts as open ground; features go over it.
    Set(m, kPlaneBase, x, y, Ground(x, y));
    switch (c) {
      case ',': {
        // Indoors the character adds nothing and the plain floor stays.
        if (src_.theme == Theme::Cave) Set(m, kPlaneDecor, x, y, t.Get("pebbles"));
        else if (src_.theme == Theme::Indoor) break;
        else Set(m, kPlaneDecor, x, y, Variant(x, y, 4) == 0 ? t.Get("tuft") : t.Get("flowers", Variant(x, y, 3)));
        break;
      }
      // Bridges and doormats count as path, so a path runs up to them without an edge.
      case ':': Set(m, kPlaneBase, x, y, t.Get("path", Mask(x, y, [](char n) { return n == ':' || n == 'H' || n == 'V' || n == 'm'; }))); break;
      case '=': Set(m, kPlaneBase, x, y, t.Get("road", Mask(x, y, [](char n) { return n == '='; }))); break;
      case 'r': Set(m, kPlaneBase, x, y, t.Get("carpet", Mask(x, y, [](char n) { return n == 'r'; }))); break;
      case '~':
      case 'H':
      case 'V': {
        // Water has its own plane, so the ground laid above is cleared again.
        Set(m, kPlaneBase, x, y, 0);
        std::string kind = src_.theme == Theme::Cave ? "cavewater" : "water";
        Set(m, kPlaneWater, x, y, t.Get(kind, Mask(x, y, IsWater)));
        if (c == 'H') Set(m, kPlaneDecor, x, y, t.Get("bridge_h"));
        if (c == 'V') Set(m, kPlaneDecor, x, y, t.Get("bridge_v"));
        break;
      }
      case 'L':
        Set(m, kPlaneBase, x, y, 0);
        Set(m, kPlaneWater, x, y, t.Get("lava", Mask(x, y, [](char n) { return n == 'L'; })));
        break;
      case '#':
      case '^':
      case 'i': Wall(m, x, y, c); break;
      case 'T': {
        // The trunk's foot here; the crown reaches over the cells around.
        std::string tree = "tree" + std::to_string(Variant(x, y, 2)) + "_";
        // The tree is 3 cells wide and 5 tall, with parts numbered by row. Part 4 goes to (x, y -
        // 3). Part 13 is the trunk on this very cell; it is skipped here and goes to the decor
        // plane below.
        for (int part = 0; part < 15; ++part) {
          std::string name = tree + std::to_string(part);
          if (part == 13) continue;
          if (t.Has(name)) SetAbove(m, x - 1 + part % 3, y - 4 + part / 3, t.Get(name));
        }
        Set(m, kPlaneDecor, x, y, t.Get(tree + "13"));
        Set(m, kPlaneShadow, x, y, t.Get("shadow_tree"));
        break;
      }
      case 'o': Set(m, kPlaneDecor, x, y, t.Get("bush")); break;
      case '*': Set(m, kPlaneDecor, x, y, t.Get("rock")); break;
      case 'x': Set(m, kPlaneDecor, x, y, t.Get("fence_h")); break;
      case 's': Set(m, kPlaneDecor, x, y, t.Get("sign")); break;
      case 'O': Set(m, kPlaneDecor, x, y, t.Get("well")); break;
      case 'R':
      case 'B':
      case 'G':
      case 'c': Roof(m, x, y, c); break;
      case 'W': Set(m, kPlaneBase, x, y, t.Get("house_wall")); break;
      case 'w': Set(m, kPlaneBase, x, y, t.Get("house_window")); break;
      case 'D':
      case 'd': {
        // A cell is the right half if its left neighbour is the same character. Two doors in a row
        // need a gap, or the second has no left half.
        bool right = At(x - 1, y) == c;
        std::string name = std::string(c == 'D' ? "house_door" : "house_door_top") + (right ? "_r" : "_l");
        Set(m, kPlaneBase, x, y, t.Get(name));
        break;
      }
      case 'C': {
        // Part 0 is the left end, 1 the middle and 2 the right end. A counter of one cell gets
        // part 0.
        int part = At(x - 1, y) != 'C' ? 0 : At(x + 1, y) != 'C' ? 2 : 1;
        Set(m, kPlaneDecor, x, y, t.Get("counter", part));
        break;
      }
      case 't': Set(m, kPlaneDecor, x, y, t.Get("table")); break;
      case 'h': Set(m, kPlaneDecor, x, y, t.Get("stool")); break;
      // The cell above decides the half, so two beds in one column need a gap between them.
      case 'b': Set(m, kPlaneDecor, x, y, t.Get(At(x, y - 1) == 'b' ? "bed_bottom" : "bed_top")); break;
      case 'k': Set(m, kPlaneDecor, x, y, t.Get("shelf")); break;
      case 'p': Set(m, kPlaneDecor, x, y, t.Get("plant")); break;
      case 'f':
        // Wall comes first for the face behind; the fireplace then goes over it in the decor
        // plane.
        Wall(m, x, y, c);
        Set(m, kPlaneDecor, x, y, t.Get("fireplace"));
        break;
      case 'u': Set(m, kPlaneDecor, x, y, t.Get("barrel")); break;
      case 'X': Set(m, kPlaneDecor, x, y, t.Get("crate")); break;
      case 'U': Set(m, kPlaneDecor, x, y, t.Get("pot")); break;
      case 'S': Set(m, kPlaneDecor, x, y, t.Get("stairs_up")); break;
      case 'Z': Set(m, kPlaneDecor, x, y, t.Get("stairs_down")); break;
      case 'm': Set(m, kPlaneBase, x, y, t.Get("doormat")); break;
      // Just the foot blocks. The two cells above keep their own collision and carry the upper
      // parts in the above plane.
      case 'I':
        Set(m, kPlaneDecor, x, y, t.Get("pillar"));
        SetAbove(m, x, y - 1, t.Get("pillar_mid"));
        SetAbove(m, x, y - 2, t.Get("pillar_top"));
        break;
      case 'q': Set(m, kPlaneDecor, x, y, t.Get("rubble")); break;
      case 'y': Set(m, kPlaneDecor, x, y, t.Get("bones")); break;
      case 'K': Set(m, kPlaneDecor, x, y, t.Get("crystal")); break;
      case 'A': Set(m, kPlaneDecor, x, y, t.Get("stalagmite")); break;
      case 'E': Set(m, kPlaneDecor, x, y, t.Get("cave_exit")); break;
      // '.' and '!' end here with plain ground; they differ in collision alone.
      default: break;
    }
  }

  void PlaceObjects(BuiltMap& m) {
    m.objects.assign(255, MapObject{});
    // Unused slots need their number too: PageFileBytes places a page by it, and slots left at 0
    // would overwrite the player's page.
    for (int k = 0; k < 255; ++k) m.objects[k].number = k;
    MapObject player;
    player.role = MapObject::Player;
    player.page = ObjectPage{kSpritePlayer, 0, kDown, 0, 0, 1, 0, 0, 0};
    m.objects[0] = player;
    for (const Placement& p : src_.legend) {
      int k = p.object.number;
      // Number 0 is the player's, and 255 would lie past the end of the list.
      if (k < 1 || k > 254) throw std::logic_error("object numbers are 1..254");
      // Tells a taken slot by its role, so a legend object needs a role other than Unused for this
      // to work.
      if (m.objects[k].role != MapObject::Unused) throw std::logic_error("object placed twice");
      MapObject o = p.object;
      // The loader starts an object on the first cell that carries its number.
      for (int y = 0; y < h_ && o.x < 0; ++y) {
        // Searches the raw rows, since terrain_ no longer holds the marks. The topmost row wins,
        // then the leftmost cell; further cells with the mark just get its ground.
        size_t x = src_.rows[y].find(p.mark);
        if (x != std::string::npos) {
          o.x = int(x);
          o.y = y;
        }
      }
      if (o.x < 0) throw std::logic_error("map " + std::to_string(m.number) + ": mark of object " + std::to_string(k) + " missing");
      m.objects[k] = o;
      // Stored one higher, because 0 means no object: object 1 is written as 2.
      Set(m, kPlaneStart, o.x, o.y, k + 1);
    }
  }

  const MapSource& src_;
  int w_ = 0, h_ = 0;
  std::vector<char> terrain_;
  std::map<char, const Placement*> marks_;
};

Bytes MapFileBytes(const BuiltMap& m) {
  // The header takes 20 bytes: signature 8, width 4, height 4 and 4 more. Each cell then takes 19
  // planes of 2 bytes, which is 38. A new plane changes this factor.
  Bytes b(20 + size_t(38) * m.width * m.height, 0);
  const char sig[8] = {'Z', 'E', 'L', 'K', 'M', 'A', 'P', '1'};
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(sig[i]);
  PutI32(b, 8, m.width);
  PutI32(b, 12, m.height);
  size_t at = 20;
  for (const auto& plane : m.planes)
    for (uint16_t v : plane) {
      PutU16(b, at, v);
      at += 2;
    }
  return b;
}

// Each object has a record of 256 bytes at its number times 256, so object 3 starts at byte 768.
// The nine page words take one byte each and the rest stays 0.
Bytes PageFileBytes(const BuiltMap& m) {
  Bytes b(255 * 256, 0);
  for (const MapObject& o : m.objects) {
    const ObjectPage& p = o.page;
    const int v[9] = {p.sprite, p.flat, p.direction, p.move, p.returns, p.present, p.turns, p.look, p.interaction};
    for (int i = 0; i < 9; ++i) PutU8(b, size_t(o.number) * 256 + i, v[i]);
  }
  return b;
}

// Has 200 records of 256 bytes, so troop ids must lie in 0 to 199. Ids without a troop stay all
// zero.
Bytes FormationBytes() {
  Bytes b(200 * 256, 0);
  for (const Troop& t : Troops()) {
    size_t r = size_t(t.id) * 256;
    // The five values lie in separate groups 16 bytes apart, two bytes a slot: the code of slot 2
    // is at r + 16 + 4. Slots past the sixth are dropped.
    for (size_t s = 0; s < t.slots.size() && s < 6; ++s) {
      const Troop::Slot& slot = t.slots[s];
      PutU16(b, r + 2 * s, slot.kind);
      PutU16(b, r + 16 + 2 * s, slot.code);
      PutU16(b, r + 32 + 2 * s, slot.size);
      PutU16(b, r + 48 + 2 * s, slot.frame_a);
      PutU16(b, r + 64 + 2 * s, slot.frame_b);
    }
    PutU16(b, r + 80, t.attribute);
  }
  return b;
}

}  // namespace

MapObject PersonObject(int number, int sprite, Facing facing, bool walks) {
  MapObject o;
  o.number = number;
  o.role = MapObject::Person;
  // The values fill ObjectPage by position, so reordering its fields would change every helper
  // here. A walking person has move 1 and returns 0, a standing one the reverse.
  o.page = ObjectPage{sprite, 0, facing, walks ? 1 : 0, walks ? 0 : 1, 1, 1, 0, 0};
  return o;
}

MapObject ChestObject(int number) {
  MapObject o;
  o.number = number;
  o.role = MapObject::Chest;
  o.page = ObjectPage{kSpriteChest, 1, kDown, 0, 0, 1, 0, 0, 0};
  return o;
}

MapObject TownDoorObject(int number) {
  MapObject o;
  o.number = number;
  o.role = MapObject::TownDoor;
  // Triggered by a player standing below it and pressing up.
  o.page = ObjectPage{kSpriteDoor, 1, kUp, 0, 0, 1, 0, 0, 2};
  return o;
}

MapObject TouchDoorObject(int number) {
  MapObject o;
  o.number = number;
  o.role = MapObject::TouchDoor;
  o.page = ObjectPage{kSpriteAbsent, 1, kDown, 0, 0, 1, 0, 0, 1};
  return o;
}

MapObject HiddenObject(int number, const ObjectPage& page) {
  MapObject o;
  o.number = number;
  o.role = MapObject::Hidden;
  o.page = page;
  return o;
}

BuiltMap BuildMap(const MapSource& source) { return Builder(source).Build(); }

// Built on the first call and kept until the program ends. If a layout throws, nothing is kept and
// the next call tries again.
const std::vector<BuiltMap>& Maps() {
  static const std::vector<BuiltMap> maps = [] {
    std::vector<BuiltMap> out;
    for (const MapSource& s : MapSources()) out.push_back(BuildMap(s));
    return out;
  }();
  return maps;
}

namespace {

// Every map shows the same eight tile sheets; the other lines of the list
// name the empty picture.
std::string MapPictureListLine(int line) {
  return line < 8 ? "grp\\tile_" + std::to_string(line) + ".png" : "null0000.png";
}

}  // namespace

void WriteMaps(const Output& out) {
  // Troops do not depend on the map, so one block of bytes serves all maps.
  Bytes formations = FormationBytes();
  std::vector<std::string> pictures;
  for (int line = 0; line < 24; ++line) pictures.push_back(MapPictureListLine(line));
  Bytes picture_list = FixedLineList(pictures);
  out.Data("scn\\scn000_1.txt", picture_list);
  for (const BuiltMap& m : Maps()) {
    std::string n = std::to_string(m.number);
    // The order matters twice: the list is written to the file as it stands, and the same entries
    // are the output paths below, with 0 the map, 1 to 8 the pages and 9 the formations.
    std::vector<std::string> files = {"scn\\map" + n + ".dat"};
    for (int p = 0; p < 8; ++p) files.push_back("scn\\obj" + n + "_" + std::to_string(p) + ".dat");
    files.push_back("scn\\frm" + n + ".dat");
    out.Data("scn\\scn" + n + "_0.txt", FixedLineList(files));
    out.Data("scn\\scn" + n + "_1.txt", picture_list);
    out.Data(files[0], MapFileBytes(m));
    // All eight page files get the same bytes, so an object is the same on every page.
    Bytes pages = PageFileBytes(m);
    for (int p = 0; p < 8; ++p) out.Data(files[1 + p], pages);
    out.Data(files[9], formations);
  }
}

}  // namespace sampleworld
