// The monsters of the battles. Each picture code is one sheet; a monster's
// size class puts it in a quadrant (0 at the top left, 1 top right, 2 bottom
// left, 3 bottom right) and its second frame, shown while it acts, lies one
// cell to the right. Monsters face right, toward the party.
#include <cmath>
#include <functional>

#include "art.h"

namespace sampleworld {

namespace {

using Painter = std::function<void(Canvas&, bool acting)>;

// Places the two frames of a monster of size class `size` at place `b`.
void Place(Picture& sheet, int size, int b, const Painter& paint) {
  // Odd classes are 128 wide instead of 64, and classes 2 and 3 are 160 tall instead of 80. A
  // painter must draw for the size of the class it is placed in.
  const int w = (size == 1 || size == 3) ? 128 : 64, h = size >= 2 ? 160 : 80;
  int qx = (size == 1 || size == 3) ? 256 : 0, qy = size >= 2 ? 256 : 0;
  int ox = 0, oy = 0;
  if (size == 0) {
    // Small monsters have four places, each 128 wide for its two frames of 64. The index is not
    // checked, so b must be 0 to 3.
    const int bx[4] = {0, 128, 0, 128}, by[4] = {0, 0, 80, 160};
    ox = bx[b];
    oy = by[b];
  } else if (size == 1) {
    // Places are stacked, since two frames of 128 fill the quadrant's width. Places 0 to 2 end at
    // 240, above the lower quadrants.
    oy = 80 * b;
  } else if (size == 2) {
    // Two frames of 64 take 128, so places 0 and 1 fit beside each other. Class 3 has no branch:
    // its two frames fill the width and b is ignored.
    ox = 128 * b;
  }
  // Each frame gets a fresh canvas, so nothing of the resting pose shows in the acting one. The
  // outline follows the painting because it needs the finished shape. For class 1 at place 0 the
  // frames land at x 256 and 384.
  for (int frame = 0; frame < 2; ++frame) {
    Canvas c(w, h);
    paint(c, frame == 1);
    c.Outline(0.3);
    c.Stamp(sheet, qx + ox + frame * w, qy + oy);
  }
}

// The iris sits right of the centre, so the monster looks the way it faces. With r = 4 it is
// shifted by 1.2 to the right. The white dot is painted last to stay on top.
void Eye(Canvas& c, double x, double y, double r, Rgb iris = RgbOf(0x201828)) {
  c.FlatEllipse(x, y, r, r * 1.1, RgbOf(0xF8F8F0));
  c.FlatEllipse(x + r * 0.3, y + r * 0.1, r * 0.55, r * 0.65, iris);
  c.Put(static_cast<int>(x + r * 0.1), static_cast<int>(y - r * 0.4), RgbOf(0xFFFFFF));
}

// --- small creatures ----------------------------------------------------------

Painter Slime(uint32_t body) {
  // The colour is captured by value because Place calls the painter after this function has
  // returned; a reference to the parameter would dangle.
  return [body](Canvas& c, bool acting) {
    Ramp r = MakeRamp(body);
    double squash = acting ? 1.25 : 1.0;
    // Acting flattens and widens the body: ry goes from 19 to 19 / 1.25 * 0.8 = 12.16 and rx from
    // 23 to 28.75. Centring at 76 - ry keeps the underside on y 76 in both frames, and the face
    // follows through ry.
    double ry = 19 / squash * (acting ? 0.8 : 1.0), rx = 23 * squash;
    c.Ellipse(32, 76 - ry, rx, ry, r);
    c.Ellipse(32, 76 - ry * 2 + 5, 9 / squash, 6, r);
    c.Ellipse(24, 76 - ry * 1.45, 5, 3.5, r, true, 2);
    Eye(c, 25, 76 - ry + 1, 4);
    Eye(c, 39, 76 - ry + 1, 4);
    c.Rect(29, static_cast<int>(76 - ry + 9), 7, 1, r[0]);
  };
}

Painter Hornet(uint32_t body) {
  return [body](Canvas& c, bool acting) {
    Ramp r = MakeRamp(body), dark = MakeRamp(0x302820), wing = MakeRamp(0xC8E0F0);
    // Y grows downward, so a negative lift raises the hornet. Every part must add it, or that part
    // stays behind.
    double lift = acting ? -4 : 0;
    c.Ellipse(24, 52 + lift, 11, 7, wing, false, 1);
    // This wing drops 6 more while acting, against the lift of 4, which gives the beat.
    c.Ellipse(34, 44 + lift + (acting ? 6 : 0), 9, 12, wing, true, 1);
    // The abdomen runs left and down in three shrinking segments, the middle one dark. The last is
    // centred at x 10 and y 64 before the lift.
    for (int i = 0; i < 3; ++i) c.Ellipse(20 - i * 5.0, 60 + lift + i * 2, 6.5 - i, 6 - i * 0.8, i % 2 ? dark : r);
    c.Polygon({{6, 64 + lift}, {10, 62 + lift}, {2, 70 + lift}}, dark);
    c.Ellipse(33, 56 + lift, 7, 6, r);
    c.Ellipse(42, 52 + lift, 6, 5.5, dark);
    Eye(c, 44, 51 + lift, 2.4, RgbOf(0xC83020));
    c.Line(44, 47 + lift, 48, 40 + lift, dark[1]);
    for (int i = 0; i < 3; ++i) c.Line(30 + i * 4, 61 + lift, 28 + i * 4, 70 + lift, dark[1]);
  };
}

Painter Mandrake() {
  return [](Canvas& c, bool acting) {
    Ramp root = MakeRamp(0xC8A070), leaf = MakeRamp(0x4AA040);
    // One value moves leaves, legs and arms outward. The arms also rise by twice as much, from y
    // 60 to 52.
    double sway = acting ? 4 : 0;
    c.Polygon({{32, 40}, {18 - sway, 20}, {26, 40}}, leaf);
    c.Polygon({{32, 40}, {46 + sway, 18}, {38, 40}}, leaf, 1);
    c.Polygon({{32, 42}, {30, 14}, {35, 42}}, leaf, 1);
    c.Capsule(26, 66, 22 - sway, 76, 2.5, root);
    c.Capsule(38, 66, 42 + sway, 76, 2.5, root);
    // Painted after leaves, legs and the first ends of the limbs, so the body covers where they
    // join.
    c.Ellipse(32, 56, 12, 14, root);
    c.Capsule(22, 54, 14 - sway, 60 - sway * 2, 2.2, root);
    c.Capsule(42, 54, 50 + sway, 60 - sway * 2, 2.2, root);
    c.FlatEllipse(28, 52, 1.6, 2.2, RgbOf(0x302018));
    c.FlatEllipse(37, 52, 1.6, 2.2, RgbOf(0x302018));
    c.FlatEllipse(32.5, 60, 3, acting ? 3.5 : 1.5, RgbOf(0x502828));
  };
}

// A four-legged beast seen from the side, for wolves and chimeras.
Painter Beast(uint32_t fur, uint32_t mane, bool wings) {
  return [=](Canvas& c, bool acting) {
    Ramp r = MakeRamp(fur), m = MakeRamp(mane), wing = MakeRamp(0x6A5A8A);
    double l = acting ? 8 : 0;  // the lunge
    // Wings come first, so the body painted later hides their roots.
    if (wings) c.Polygon({{60, 42}, {34, 6 - l}, {44, 28}, {26, 20}, {46, 46}}, wing);
    // Far legs, tail, body, near legs, the head.
    c.Capsule(44, 56, 40 - l * 0.3, 75, 4, r, -1);
    c.Capsule(80, 56, 86 + l * 0.4, 75, 4, r, -1);
    c.Capsule(36, 46, 20, 34, 4.5, r);
    c.Capsule(20, 34, 10, 38, 3.5, r, 1);
    c.Ellipse(60, 50, 27, 14, r);
    c.Ellipse(80 + l * 0.5, 48, 14, 15, m);
    c.Capsule(50, 56, 48 - l * 0.3, 75, 4.5, r);
    c.Capsule(76, 58, 80 + l * 0.4, 75, 4.5, r);
    c.Ellipse(48 - l * 0.3, 76, 4.5, 2, r, true, -1);
    c.Ellipse(81 + l * 0.4, 76, 4.5, 2, r, true, -1);
    // The head moves 8 forward and 4 down in the lunge, and its parts are placed from hx and hy.
    // The snout then reaches 104 + 22 = 126, so a longer lunge would leave the frame of 128.
    double hx = 96 + l, hy = 38 + (acting ? 4 : 0);
    c.Polygon({{hx - 4, hy - 6}, {hx - 1, hy - 18}, {hx + 4, hy - 6}}, r, 1);
    c.Polygon({{hx + 2, hy - 6}, {hx + 7, hy - 16}, {hx + 9, hy - 5}}, r);
    c.Ellipse(hx, hy, 11, 10, r);
    c.Polygon({{hx + 6, hy - 3}, {hx + 22, hy + 1}, {hx + 21, hy + 7}, {hx + 4, hy + 8}}, r);
    c.FlatEllipse(hx + 21, hy + 2, 2, 1.6, RgbOf(0x201818));
    // The mouth opens in the acting frame alone. The teeth come after the jaw, which would cover
    // them otherwise.
    if (acting) {
      c.Polygon({{hx + 6, hy + 7}, {hx + 21, hy + 8}, {hx + 8, hy + 13}}, MakeRamp(0x802030));
      for (int i = 0; i < 3; ++i) c.Put(static_cast<int>(hx + 9 + i * 4), static_cast<int>(hy + 8), RgbOf(0xF8F8F0));
    }
    Eye(c, hx + 3, hy - 2, 2.4, RgbOf(0xE0A020));
  };
}

Painter Toad(uint32_t skin) {
  return [skin](Canvas& c, bool acting) {
    Ramp r = MakeRamp(skin), belly = MakeRamp(0xE0D890);
    // The body rises by 8, but the feet keep y 76, so the legs stretch in the jump.
    double jump = acting ? -8 : 0;
    c.Capsule(36, 66 + jump, 24, 76, 6, r, -1);
    c.Ellipse(62, 58 + jump, 34, 18, r);
    c.Ellipse(70, 64 + jump, 22, 10, belly);
    c.Capsule(88, 64 + jump, 98, 76, 5, r);
    c.Ellipse(80, 40 + jump, 7, 7, r);
    c.Ellipse(96, 42 + jump, 7, 7, r);
    Eye(c, 81, 39 + jump, 4, RgbOf(0xC89020));
    Eye(c, 97, 41 + jump, 4, RgbOf(0xC89020));
    c.Line(76, 54 + jump, 104, 52 + jump, r[0]);
    // The tongue starts where the mouth line ends, at x 104, and its end at 124 plus the radius of
    // 2 just fits the frame of 128.
    if (acting) c.Capsule(104, 52 + jump, 124, 48 + jump, 2, MakeRamp(0xE06070));
    // The spots come from Hash with fixed arguments, so both frames have them in the same places
    // and they move with the jump.
    for (int i = 0; i < 8; ++i)
      c.FlatEllipse(40 + Hash(i, 1, 3) % 40, 50 + Hash(i, 2, 3) % 10 + jump, 2, 1.5, r[1]);
  };
}

Painter Serpent(uint32_t scales) {
  return [scales](Canvas& c, bool acting) {
    Ramp r = MakeRamp(scales), belly = MakeRamp(0xE8D8A0);
    // Lifts neck, head and tongue while the coils stay put. The first neck piece keeps its lower
    // end at y 62 and so stretches.
    double rise = acting ? 10 : 0;
    c.Ellipse(50, 68, 34, 9, r);
    c.Ellipse(58, 66, 22, 5, belly, false);
    c.Ellipse(44, 60, 22, 8, r, true, 1);
    c.Capsule(70, 62, 86, 40 - rise, 6.5, r);
    // Starts a little before the end of the piece below, so the two overlap and the bend shows no
    // gap.
    c.Capsule(84, 44 - rise, 90, 30 - rise, 7, r);
    c.Ellipse(96, 28 - rise, 11, 7, r);
    Eye(c, 100, 25 - rise, 2.6, RgbOf(0xE04020));
    // The tongue also grows by half the rise: its tip goes from x 119 to 124.
    c.Line(106, 31 - rise, 116 + rise * 0.5, 33 - rise, RgbOf(0xC82030));
    c.Line(116 + rise * 0.5, 33 - rise, 119 + rise * 0.5, 30 - rise, RgbOf(0xC82030));
    for (int i = 0; i < 10; ++i) c.Put(24 + i * 6, 62 + (i % 2), r[3]);
  };
}

Painter Ghost(uint32_t body, uint32_t glow, bool hooded) {
  return [=](Canvas& c, bool acting) {
    Ramp r = MakeRamp(body), g = MakeRamp(glow);
    double bob = acting ? -6 : 0;
    // The shadow on the floor does not take the bob, so the ghost appears to lift away from it.
    c.FlatEllipse(32, 74, 14, 3, Shade(RgbOf(body), 0.4));
    c.Polygon({{18, 44 + bob}, {46, 44 + bob}, {50, 70 + bob}, {42, 64 + bob}, {36, 72 + bob}, {28, 64 + bob},
               {22, 72 + bob}, {14, 66 + bob}},
              r);
    c.Ellipse(32, 40 + bob, 15, 15, r);
    // The glow colour has two uses: a hooded ghost has it in the eyes over a dark face, the other
    // kind over the whole face. The hooded one also has arms, whose ends rise from y 44 to 28
    // while acting.
    if (hooded) {
      c.Ellipse(33, 40 + bob, 10, 10, MakeRamp(0x100818), false);
      c.FlatEllipse(29, 40 + bob, 2, 2.5, g[4]);
      c.FlatEllipse(37, 40 + bob, 2, 2.5, g[4]);
      c.Capsule(18, 52 + bob, 8, 44 + bob - (acting ? 10 : 0), 3, r);
      c.Capsule(46, 52 + bob, 56, 44 + bob - (acting ? 10 : 0), 3, r);
    } else {
      c.Ellipse(32, 40 + bob, 9, 9, g, true, 1);
      c.FlatEllipse(28, 38 + bob, 2, 3, RgbOf(0x302848));
      c.FlatEllipse(36, 38 + bob, 2, 3, RgbOf(0x302848));
      c.FlatEllipse(32, 46 + bob, 3, acting ? 3 : 1.5, RgbOf(0x302848));
    }
  };
}

Painter SkeletonPainter() {
  return [](Canvas& c, bool acting) {
    Ramp bone = MakeRamp(0xE8E0C8), blade = MakeRamp(0xB8C0C8);
    // Used as a factor of 0 or 1, so at rest the blade's sideways reach is just the 2 added after
    // it.
    double raise = acting ? 1 : 0;
    c.Capsule(30, 58, 26, 76, 2, bone);
    c.Capsule(36, 58, 40, 76, 2, bone);
    c.Ellipse(33, 56, 6, 3, bone);
    c.Capsule(33, 54, 33, 36, 1.6, bone);
    for (int i = 0; i < 4; ++i) c.Ellipse(33, 39 + i * 4, 7 - i * 0.5, 1.4, bone);
    c.Capsule(27, 37, 22, 50, 1.6, bone);
    // The hand is shared by the arm and the blade, so they stay joined. At rest the blade runs
    // from (42, 46) to (44, 28), and while acting from (46, 26) to (60, 16).
    double hx = acting ? 46 : 42, hy = acting ? 26 : 46;
    c.Capsule(39, 37, hx, hy, 1.6, bone);
    c.Capsule(hx, hy, hx + (acting ? 12 : 4) * raise + 2, hy - 18 + (acting ? 8 : 0), 1.4, blade);
    c.Ellipse(34, 27, 8, 8, bone);
    c.Rect(30, 32, 8, 3, bone[2]);
    c.FlatEllipse(32, 27, 2, 2.4, RgbOf(0x201818));
    c.FlatEllipse(38, 27, 2, 2.4, RgbOf(0x201818));
    // Must follow the eye socket at the same spot, or the socket would cover this red glint.
    c.Put(38, 27, RgbOf(0xE04030));
  };
}

// A humanoid monster drawn with the people's figure, facing right.
Painter Humanoid(const Look& look, double base, bool club, Rgb weapon) {
  // Copies the look, so the painter does not depend on the caller's variable.
  return [=](Canvas& c, bool acting) {
    // The figure is drawn facing left on a canvas of the same size, then flipped: column 0 goes to
    // column 63 in a frame of 64. Coordinates up to the flip are therefore for a monster facing
    // left.
    Canvas left(c.w(), c.h());
    Pose p = StandPose(look, View::Side);
    // The scale for hand and weapon, where a height of 52 gives 1. The ogre's 130 gives 2.5 and a
    // weapon length value of 18 * 2.5 = 45.
    double s = look.height / 52;
    p.foot_front = {-5, 0};
    p.foot_back = {5, 0};
    if (acting) {
      // Raises the hand from -28 to -48, measured upward from the feet; the weapon follows because
      // it starts at the hand.
      p.hand_front = {-6, -48};
      p.lean = -2;
      p.mouth_open = true;
    } else {
      p.hand_front = {-12, -28};
    }
    // The figure comes before the weapon, which lies over it, and both come before the flip, so
    // the weapon stays in the hand.
    DrawFigure(left, look, View::Side, p, c.w() / 2.0, base);
    if (club) {
      // The weapon: a blade with a guard for metal, a club for wood.
      double hx = c.w() / 2.0 + p.hand_front.x * s, hy = base + p.hand_front.y * s * 0.95;
      // Resting, the weapon leans forward, and raised it leans back over the hand. The direction
      // is not of unit length, so the resting weapon comes out about 1.14 times len.
      double dx = acting ? 0.25 : -0.55, dy = -1.0, len = 18 * s;
      double ex = hx + dx * len, ey = hy + dy * len;
      // The colour decides the form: more blue than red makes a thin blade with a guard, anything
      // else a thick club. Recolouring a weapon can thus change its shape.
      bool metal = weapon.b > weapon.r;
      left.Capsule(hx, hy, ex, ey, (metal ? 1.0 : 2.0) * s, MakeRamp(weapon));
      if (metal) left.Capsule(hx - 3 * s, hy - 1.5 * s, hx + 3 * s, hy - 1.5 * s, 0.9 * s, MakeRamp(0xC8A040));
    }
    // Mirror: the people face left, the monsters right.
    for (int y = 0; y < c.h(); ++y)
      for (int x = 0; x < c.w(); ++x)
        if (left.On(x, y)) c.Put(c.w() - 1 - x, y, left.At(x, y));
  };
}

Painter Golem(uint32_t stone, uint32_t moss) {
  return [=](Canvas& c, bool acting) {
    Ramp r = MakeRamp(stone), m = MakeRamp(moss);
    // Lifts the right arm's lower end and the fist by 30, and the left arm by a fifth of that, 6.
    // The feet stay at y 154.
    double up = acting ? -30 : 0;
    c.Capsule(22, 120, 18, 154, 8, r, -1);
    c.Capsule(42, 120, 46, 154, 8, r, -1);
    c.Ellipse(32, 96, 24, 30, r);
    c.Ellipse(28, 80, 14, 8, m, true, -1);
    c.Capsule(12, 80, 6, 124 + up * 0.2, 7, r);
    c.Capsule(52, 80, 58 + (acting ? 2 : 0), 120 + up, 8, r, 1);
    // The fist sits at the arm's end and must move by the same amount, or it comes off.
    c.Ellipse(58, 124 + up, 8, 7, r, true, 1);
    c.Ellipse(34, 58, 13, 11, r);
    c.FlatEllipse(30, 58, 2.5, 2, RgbOf(0xF0C040));
    c.FlatEllipse(40, 58, 2.5, 2, RgbOf(0xF0C040));
    // The cracks come from fixed Hash arguments, so they do not jump between the frames. They are
    // drawn last to show over the body.
    for (int i = 0; i < 6; ++i)
      c.Line(20 + Hash(i, 0, 9) % 24, 84 + Hash(i, 1, 9) % 30, 24 + Hash(i, 2, 9) % 20, 90 + Hash(i, 3, 9) % 30, r[0]);
  };
}

Painter Imp() {
  return [](Canvas& c, bool acting) {
    Ramp skin = MakeRamp(0xC83A3A), wing = MakeRamp(0x4A2040), horn = MakeRamp(0xE8E0C8);
    // Raises the wing tips by 8 while the points at the body stay, so the wings beat instead of
    // moving as a whole.
    double flap = acting ? -8 : 0;
    c.Polygon({{30, 44}, {8, 24 + flap}, {12, 40}, {4, 44 + flap * 0.5}, {24, 52}}, wing);
    c.Polygon({{36, 44}, {58, 24 + flap}, {54, 40}, {62, 44 + flap * 0.5}, {42, 52}}, wing, 1);
    c.Capsule(28, 60, 24, 74, 2.5, skin);
    c.Capsule(38, 60, 42, 74, 2.5, skin);
    c.Ellipse(33, 54, 9, 10, skin);
    c.Capsule(40, 58, 52, 48 + flap, 1.4, skin);
    // Begins at the end of the line above, at y 48 + flap, so tip and line stay joined.
    c.Polygon({{52, 48 + flap}, {56, 44 + flap}, {55, 50 + flap}}, skin, 1);
    c.Ellipse(34, 38, 9, 8, skin);
    c.Polygon({{27, 33}, {25, 24}, {30, 31}}, horn);
    c.Polygon({{40, 33}, {43, 24}, {38, 31}}, horn);
    c.FlatEllipse(31, 37, 1.5, 2, RgbOf(0xF8E040));
    c.FlatEllipse(38, 37, 1.5, 2, RgbOf(0xF8E040));
    c.Rect(32, 42, 5, 1, RgbOf(0x401010));
  };
}

// A winged dragon; the boss, the wyvern and the drake differ in colour and horns.
Painter Dragon(uint32_t scales, uint32_t belly_colour, uint32_t wing_colour, bool crowned) {
  return [=](Canvas& c, bool acting) {
    Ramp r = MakeRamp(scales), belly = MakeRamp(belly_colour), wing = MakeRamp(wing_colour),
         horn = MakeRamp(0xE8E0C8);
    // A factor of 0 or 1 on the offsets below, so the plain numbers are the resting pose. The near
    // wing's highest point goes from y 16 to 6.
    double open = acting ? 1 : 0;
    // The far wing, the tail, the body, the near wing, the neck and head.
    c.Polygon({{56, 64}, {24, 14 - 8 * open}, {36, 46}, {10, 40 - 6 * open}, {44, 76}}, wing, -1);
    c.Capsule(40, 128, 8, 146, 7, r, -1);
    c.Capsule(8, 146, 2, 128, 4, r, -1);
    c.Polygon({{0, 126}, {6, 116}, {8, 130}}, horn);
    c.Ellipse(60, 110, 34, 32, r);
    c.Ellipse(70, 118, 20, 22, belly);
    c.Capsule(48, 132, 40, 154, 8, r);
    c.Capsule(80, 132, 88, 154, 8, r);
    c.Ellipse(40, 155, 9, 3, r, true, -1);
    c.Ellipse(90, 155, 9, 3, r, true, -1);
    c.Polygon({{64, 82}, {40, 16 - 10 * open}, {56, 50}, {20, 52 - 10 * open}, {58, 96}}, wing);
    // The ribs use the near wing's offset of 10 and meet near its root. If the wing's movement
    // changes, this must change with it.
    for (int i = 0; i < 4; ++i) c.Line(44 - i * 6, 30 + i * 6 - 10 * open, 60, 86, wing[0]);
    c.Capsule(80, 94, 92, 64, 10, r);
    c.Ellipse(98, 54, 16, 13, r);
    // The muzzle's front edge drops by 6 above and 10 below, so it tilts down and opens while
    // acting.
    c.Polygon({{104, 50}, {124, 56 + 6 * open}, {122, 64 + 10 * open}, {102, 64}}, r);
    if (acting) {
      c.Polygon({{106, 62}, {124, 66}, {108, 72}}, MakeRamp(0x802020));
      c.Ellipse(126, 62, 5, 5, MakeRamp(0xF0A030), true, 1);
    }
    c.Polygon({{92, 44}, {84, 24}, {98, 42}}, horn);
    c.Polygon({{102, 43}, {104, 22}, {108, 44}}, horn, 1);
    // Adds two more horns to the pair that all dragons have.
    if (crowned) {
      c.Polygon({{88, 50}, {70, 36}, {90, 46}}, horn);
      c.Polygon({{96, 40}, {94, 14}, {100, 38}}, horn, 1);
    }
    // Five spikes run down the back, each 6 further left and 2 lower. The literals are written as
    // 80.0 because an int computed from i would narrow inside the braces, which C++ rejects.
    for (int i = 0; i < 5; ++i) c.Polygon({{80.0 - i * 6, 80.0 + i * 2}, {84.0 - i * 6, 70.0 + i * 2}, {88.0 - i * 6, 80.0 + i * 2}}, r, 1);
    Eye(c, 104, 50, 3.2, RgbOf(0xE0C020));
  };
}

// Fills what the monsters share and fixes hair and shoes. Callers set headwear, cape or beard
// afterwards, before the look goes to Humanoid, which copies it.
Look MonsterLook(uint32_t skin, uint32_t top, uint32_t bottom, Outfit outfit, double height) {
  Look l;
  l.skin = RgbOf(skin);
  l.hair = RgbOf(0x202020);
  l.top = RgbOf(top);
  l.bottom = RgbOf(bottom);
  l.shoes = RgbOf(0x2A2020);
  l.outfit = outfit;
  l.height = height;
  return l;
}

// No two monsters of a sheet may share size and place, or the second is stamped over the first.
// Here the three small ones start at (0, 0), (128, 0) and (0, 80), and the beast at (256, 0).
Picture FieldSheet() {
  Picture p;
  Place(p, 0, 0, Slime(0x4AB8E8));
  Place(p, 0, 1, Hornet(0xE8C030));
  Place(p, 0, 2, Mandrake());
  Place(p, 1, 0, Beast(0x8A8A9A, 0x6A6A7A, false));
  return p;
}

Picture CaveSheet1() {
  Picture p;
  Look goblin = MonsterLook(0x7AB04A, 0x8A5A30, 0x5A4A30, Outfit::Vest, 44);
  goblin.hair_style = Hair::Bald;
  goblin.headwear = Headwear::Horns;
  // The same colour as the skin, so the headwear matches the head.
  goblin.hat = RgbOf(0x7AB04A);
  // Feet at y 76 suit the small frame of 80 rows; the tall frames below use 156 of 160.
  Place(p, 0, 0, Humanoid(goblin, 76, true, RgbOf(0x8A6030)));
  Place(p, 0, 1, SkeletonPainter());
  Place(p, 1, 0, Toad(0x5A9A5A));
  Place(p, 2, 0, Golem(0x8A7A6A, 0x5A8A3A));
  return p;
}

Picture CaveSheet2() {
  Picture p;
  Place(p, 0, 0, Ghost(0x8AD8F0, 0xE8F8FF, false));
  Place(p, 1, 0, Serpent(0x3A9A6A));
  // A height of 130 with feet at 156 leaves about 26 rows above for the head's extras and the
  // raised club.
  Look ogre = MonsterLook(0xB8A070, 0x6A4A2A, 0x4A3A2A, Outfit::Tunic, 130);
  ogre.hair_style = Hair::Bald;
  ogre.girth = 1.3;
  ogre.beard = true;
  ogre.head = 0.6;
  ogre.hair = RgbOf(0x5A3A1A);
  Place(p, 2, 0, Humanoid(ogre, 156, true, RgbOf(0x7A5A3A)));
  return p;
}

// Uses all four size classes, one in each quadrant, so place 0 serves for every one.
Picture CaveSheet3() {
  Picture p;
  Place(p, 0, 0, Imp());
  Place(p, 1, 0, Beast(0x7A7A82, 0x5A5A62, true));
  Look knight = MonsterLook(0x9A8A8A, 0x3A3A48, 0x2A2A38, Outfit::Armour, 132);
  knight.headwear = Headwear::Helmet;
  knight.has_cape = true;
  knight.cape = RgbOf(0x6A1A2A);
  knight.accent = RgbOf(0xB03030);
  knight.head = 0.55;
  // The colour has more blue than red, so Humanoid gives the knight a blade with a guard.
  Place(p, 2, 0, Humanoid(knight, 156, true, RgbOf(0xB8C0D0)));
  Place(p, 3, 0, Dragon(0x4A8A5A, 0xD8C890, 0x3A6A4A, false));
  return p;
}

Picture CaveSheet4() {
  Picture p;
  Place(p, 0, 0, Ghost(0x4A3A5A, 0xC040E0, true));
  Place(p, 1, 0, Beast(0xC89040, 0x8A4A20, true));
  Look lich = MonsterLook(0xD8D8C0, 0x3A2A5A, 0x2A1A3A, Outfit::Robe, 130);
  lich.hair_style = Hair::Bald;
  lich.headwear = Headwear::Crown;
  lich.accent = RgbOf(0xC8A030);
  lich.head = 0.6;
  // This violet also counts as metal, so the lich holds the thin form with a guard, not a club.
  Place(p, 2, 0, Humanoid(lich, 156, true, RgbOf(0x8A6AC8)));
  Place(p, 3, 0, Dragon(0x3A4A8A, 0xB8C8E0, 0x2A3A6A, false));
  return p;
}

// Just the lower right quadrant is painted. The boss is the one dragon with the extra horns.
Picture BossSheet() {
  Picture p;
  Place(p, 3, 0, Dragon(0x8A2A3A, 0xE0A860, 0x5A2040, true));
  return p;
}

// This look goes to BattleSheet and not through Humanoid and Place, so the flip and the weapon
// drawn there do not apply to it.
Look BanditLook() {
  Look l;
  l.skin = RgbOf(0xD8A880);
  l.hair = RgbOf(0x3A2A1A);
  l.top = RgbOf(0x5A4A3A);
  l.bottom = RgbOf(0x3A3A3A);
  l.shoes = RgbOf(0x2A2020);
  l.headwear = Headwear::Bandana;
  l.hat = RgbOf(0xA83030);
  l.outfit = Outfit::Vest;
  l.accent = RgbOf(0x8A8A70);
  l.height = 52;
  return l;
}

}  // namespace

// Paints every sheet anew on each call and keeps nothing, so callers should hold on to the result.
std::vector<NamedPicture> MonsterPictures() {
  return {
      {"grp\\enemy000.png", FieldSheet()}, {"grp\\enemy001.png", CaveSheet1()},
      {"grp\\enemy002.png", CaveSheet2()}, {"grp\\enemy003.png", CaveSheet3()},
      {"grp\\enemy004.png", CaveSheet4()}, {"grp\\enemy005.png", BattleSheet(BanditLook())},
      {"grp\\enemy006.png", BossSheet()},
  };
}

}  // namespace sampleworld
