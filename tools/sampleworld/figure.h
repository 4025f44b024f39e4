// People drawn from a few parameters: a look (colours, hair, clothes) and a
// pose (where hands and feet are), in front, back or side view.
#pragma once

#include "paint.h"

namespace sampleworld {

enum class Hair { Short, Long, Ponytail, Bald, Spiky, Bun };
enum class Outfit { Tunic, Robe, Dress, Armour, Vest };
enum class Headwear { None, Hood, WizardHat, Helmet, Cap, Bandana, Crown, Horns };

struct Look {
  Rgb skin = RgbOf(0xF2C49B);
  Rgb hair = RgbOf(0x6B4226);
  Rgb top = RgbOf(0x3F6FB5);
  Rgb bottom = RgbOf(0x5B4A3A);
  Rgb shoes = RgbOf(0x4A3020);
  Rgb accent = RgbOf(0xD8B040);  // belts, trims, hat bands
  Rgb hat = RgbOf(0x8A5A9A);
  Rgb cape = RgbOf(0x000000);
  bool has_cape = false;
  bool beard = false;
  Hair hair_style = Hair::Short;
  Outfit outfit = Outfit::Tunic;
  Headwear headwear = Headwear::None;
  double height = 52;  // pixels from the soles to the top of the head
  double girth = 1.0;  // body width factor
  double head = 1.0;   // head size: 1 for the round-headed townsfolk, less for tall warriors
};

enum class View { Front, Back, Side };  // side faces left; mirror for right

struct Vec {
  double x = 0, y = 0;
};

// Joint targets in figure units: x from the body's centre line (negative is
// the way a side view faces), y up from the soles (negative is up).
struct Pose {
  Vec hand_front{-3, -22}, hand_back{3, -22};   // near and far hand
  Vec foot_front{-1.5, 0}, foot_back{1.5, 0};   // near and far foot
  double lean = 0;        // shoulders move this far forward (negative x)
  double drop = 0;        // the hips sink this far (knees bend)
  double head_tilt = 0;   // head moves this far forward and down
  bool eyes_closed = false;
  bool mouth_open = false;
  bool hold_flask = false;  // a small bottle in the front hand
};

// The standing pose scaled to the look's height.
Pose StandPose(const Look& look, View view);
// One of the five walking poses (0..4, 2 standing) of the field sheets.
Pose WalkPose(const Look& look, View view, int step);

// Draws the figure with its feet at (cx, base) on the canvas.
void DrawFigure(Canvas& canvas, const Look& look, View view, const Pose& pose, double cx, double base);

}  // namespace sampleworld
