// Every picture of the world, by the name the picture lists give it.
#pragma once

#include <string>
#include <vector>

#include "figure.h"
#include "picture.h"

namespace sampleworld {

struct NamedPicture {
  std::string name;  // as the lists spell it, e.g. "grp\\title000.png"
  Picture picture;
};

// People of the world.
Look HeroLook(int character);

// A field sheet half (256 x 400 at x0): the eight directions, five steps each.
void DrawWalkingHalf(Picture& sheet, int x0, const Look& look);
// A half whose every cell shows the same still figure facing the viewer,
// drawn for flat objects (five pixels higher).
void DrawStillHalf(Picture& sheet, int x0, const Look& look, bool flat);
// The battle sheet of a person: every pose cell of the battle picture.
Picture BattleSheet(const Look& look);
// The five heroes' small pictures for the save list.
Picture SaveListSheet();
// The field sheet of a hero: the left half walks, the right half is empty.
Picture HeroFieldSheet(int character);
// Field sheets of the common picture list by line (0..239); null when the
// line holds no sheet.
bool CommonFieldSheet(int line, Picture& out);
bool HasCommonFieldSheet(int line);

// Tile sheets (slots 160..167), monsters, interface pictures.
std::vector<NamedPicture> TilePictures();
std::vector<NamedPicture> MonsterPictures();  // by picture code: "grp\\enemy0NN.png"
std::vector<NamedPicture> InterfacePictures();

// Every picture in the order the contact sheet shows them.
std::vector<NamedPicture> AllPictures();

}  // namespace sampleworld
