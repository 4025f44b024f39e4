// The heroes and the townspeople: field sheets, battle sheets, the save list.
#include <cmath>
#include <set>

#include "art.h"
#include "maps.h"

namespace sampleworld {

namespace {

// A half sheet is 8 cells across and 5 down, so these sizes make it 256 by 400. Several loops
// below write 32 and 80 as plain numbers, so a change here has to be made there too.
constexpr int kCellW = 32, kCellH = 80, kFieldBase = 77;

// Sets only the basic fields; accent, hat, cape, beard and girth keep the defaults of Look until
// the caller changes them.
Look MakeLook(uint32_t skin, uint32_t hair, uint32_t top, uint32_t bottom, uint32_t shoes, Hair style,
              Outfit outfit, double height = 52) {
  Look l;
  l.skin = RgbOf(skin);
  l.hair = RgbOf(hair);
  l.top = RgbOf(top);
  l.bottom = RgbOf(bottom);
  l.shoes = RgbOf(shoes);
  l.hair_style = style;
  l.outfit = outfit;
  l.height = height;
  return l;
}

// Direction codes 0..7 of the field: up, down, left, up-left, down-left,
// right, up-right, down-right. Diagonals use the side views.
View ViewOf(int direction, bool& mirror) {
  // The side view is drawn facing left, so directions 2 to 4 use it as it is and 5 to 7 are
  // flipped when stamped. Up and down are never mirrored.
  mirror = direction >= 5;
  switch (direction) {
    case 0: return View::Back;
    case 1: return View::Front;
    default: return View::Side;
  }
}

void StampCell(Picture& sheet, int x, int y, const Canvas& c, bool mirror) { c.Stamp(sheet, x, y, mirror); }

}  // namespace

// An id without a case, 40 among them, gets the default look.
Look HeroLook(int character) {
  switch (character) {
    case 41: {  // Lysa, the mage
      Look l = MakeLook(0xF6D0B0, 0xF0D070, 0x4A5FC8, 0x3A3A70, 0x5A3A2A, Hair::Long, Outfit::Robe, 48);
      l.accent = RgbOf(0xE8C050);
      l.hat = RgbOf(0x3848A8);
      l.headwear = Headwear::WizardHat;
      return l;
    }
    case 42: {  // Bram, the fighter
      Look l = MakeLook(0xD89A70, 0x8A3A20, 0x5E8A3A, 0x6A5030, 0x3A2A1A, Hair::Bald, Outfit::Armour, 56);
      l.beard = true;
      l.girth = 1.15;
      l.accent = RgbOf(0x7A5A30);
      return l;
    }
    case 43: {  // Tova, the priestess
      Look l = MakeLook(0xF4C8A8, 0xE87898, 0xF0F0F0, 0xD0D0E0, 0xA08060, Hair::Ponytail, Outfit::Robe, 48);
      l.accent = RgbOf(0xD8A830);
      return l;
    }
    case 44: {  // Kael, the archer
      Look l = MakeLook(0xE0B088, 0x2A2438, 0x6A3A8A, 0x3A3048, 0x2A2030, Hair::Spiky, Outfit::Tunic, 54);
      l.has_cape = true;
      l.cape = RgbOf(0x2E5A4A);
      l.accent = RgbOf(0xB0B0C8);
      return l;
    }
    default: {  // Aren, the swordsman, and character 0
      Look l = MakeLook(0xF2C49B, 0x7A4A22, 0xC83A30, 0x4A4A6A, 0x4A3020, Hair::Short, Outfit::Tunic, 54);
      l.has_cape = true;
      l.cape = RgbOf(0x3A4A9A);
      l.accent = RgbOf(0xD8B040);
      return l;
    }
  }
}

void DrawWalkingHalf(Picture& sheet, int x0, const Look& look) {
  for (int d = 0; d < 8; ++d)
    for (int step = 0; step < 5; ++step) {
      bool mirror = false;
      View view = ViewOf(d, mirror);
      Canvas c(kCellW, kCellH);
      DrawFigure(c, look, view, WalkPose(look, view, step), kCellW / 2.0, kFieldBase);
      c.Outline();
      // The 40 cells are numbered straight through and wrapped after 8, so a direction need not
      // start on a new row: direction 2, step 1 is cell 11, in column 3 of row 1, at x0 + 96, 80.
      int n = 5 * d + step;
      StampCell(sheet, x0 + kCellW * (n % 8), kCellH * (n / 8), c, mirror);
    }
}

// One drawing is stamped into all 40 cells, so the figure is the same for every direction and
// step. With flat set the base moves from 77 to 72, which places the figure 5 pixels higher in its
// cell.
void DrawStillHalf(Picture& sheet, int x0, const Look& look, bool flat) {
  Canvas c(kCellW, kCellH);
  DrawFigure(c, look, View::Front, StandPose(look, View::Front), kCellW / 2.0, kFieldBase - (flat ? 5 : 0));
  c.Outline();
  for (int n = 0; n < 40; ++n) StampCell(sheet, x0 + kCellW * (n % 8), kCellH * (n / 8), c, false);
}

Picture HeroFieldSheet(int character) {
  Picture p;
  DrawWalkingHalf(p, 0, HeroLook(character));
  return p;
}

Picture SaveListSheet() {
  Picture p;
  for (int id = 40; id <= 44; ++id) {
    Look look = HeroLook(id);
    Canvas c(kCellW, kCellH);
    DrawFigure(c, look, View::Front, StandPose(look, View::Front), kCellW / 2.0, kFieldBase);
    c.Outline();
    // The id alone gives the cell: 40 to 44 fall in columns 0 to 4 of row 5, so the figures stand
    // side by side at y 400.
    c.Stamp(p, 32 * (id % 8), 80 * (id / 8));
  }
  return p;
}

}  // namespace sampleworld

namespace sampleworld {

namespace {

constexpr int kBattleBase = 76;

// Starts from the standing pose, so whatever is not passed in stays as StandPose set it. The
// figure faces left: hands reaching forward have a negative x, and raised hands a more negative y,
// such as -48 overhead against -10 after the swing.
Pose SidePose(const Look& look, Vec front_hand, Vec back_hand, double lean = 0, double drop = 0) {
  Pose p = StandPose(look, View::Side);
  p.hand_front = front_hand;
  p.hand_back = back_hand;
  p.lean = lean;
  p.drop = drop;
  return p;
}

// Works on a copy, so a pose kept in a variable does not change. Only x is replaced; the height of
// the feet stays with the pose.
Pose WithFeet(Pose p, double front, double back) {
  p.foot_front.x = front;
  p.foot_back.x = back;
  return p;
}

// A pose drawn into a cell of the battle sheet; w is 64 or 32 (figure centred).
void BattleCell(Picture& sheet, int x, int y, int w, const Look& look, const Pose& pose, double lift = 0,
                bool stone = false, View view = View::Side) {
  Canvas c(w, 80);
  DrawFigure(c, look, view, pose, w / 2.0, kBattleBase - lift);
  // Grey comes before the outline, which then takes a dark version of the grey pixels. The other
  // way round, Greyscale would tint the outline as well.
  if (stone) c.Greyscale(RgbOf(0xB0A898));
  c.Outline();
  c.Stamp(sheet, x, y);
}

// The fallen figure lies on its back across an 80-pixel cell, head to the left.
void DownCell(Picture& sheet, int x, int y, const Look& look) {
  Canvas up(64, 80);
  Pose p = StandPose(look, View::Side);
  p.eyes_closed = true;
  p.hand_front = {-2, -21};
  DrawFigure(up, look, View::Side, p, 32, kBattleBase);
  Canvas lying(80, 80);
  // Swaps the axes instead of rotating: the row becomes the column, so the head ends up on the
  // left, and the side the figure faces turns upwards. A plain quarter turn with the head to the
  // left would lay it face down. The middle column 32 lands on row 70, and sy + 1 leaves column 0
  // free for the outline. Pixels from column 42 on would land below row 79 and are clipped by Put.
  for (int sy = 0; sy < 80; ++sy)
    for (int sx = 0; sx < 64; ++sx)
      if (up.On(sx, sy)) lying.Put(sy + 1, 70 + (sx - 32), up.At(sx, sy));
  lying.Outline();
  lying.Stamp(sheet, x, y);
}

}  // namespace

Picture BattleSheet(const Look& field_look) {
  // Battle figures stand a little taller than on the field.
  Look look = field_look;
  // A height of 54 becomes 59.4. The poses below are built from this taller copy too, so pose and
  // body agree in size.
  look.height = field_look.height * 1.1;
  Picture p;
  Pose stand = WithFeet(StandPose(look, View::Side), -4, 4);
  // Idle, and the alternate idle of the victory.
  BattleCell(p, 0, 0, 64, look, stand);
  // This cell is 80 wide and reaches from x 128 to 207, so the top row has no 64-pixel cell at
  // 192.
  DownCell(p, 128, 0, look);
  // Sleep: slumped, eyes closed.
  Pose sleep = SidePose(look, {-4, -12}, {2, -12}, -2, 9);
  sleep.eyes_closed = true;
  sleep.head_tilt = -2;
  BattleCell(p, 0, 80, 64, look, WithFeet(sleep, -6, 4));
  // Weak: down on one knee.
  Pose weak = SidePose(look, {-7, -14}, {3, -16}, -3, 7);
  weak.head_tilt = -1.5;
  BattleCell(p, 64, 80, 64, look, WithFeet(weak, -8, 5));
  // Struck: thrown back.
  Pose hit = SidePose(look, {4, -38}, {9, -34}, 4, 1);
  hit.eyes_closed = true;
  hit.mouth_open = true;
  BattleCell(p, 128, 80, 64, look, WithFeet(hit, -2, 7));
  // Ready to strike, ready to cast, casting.
  BattleCell(p, 192, 80, 64, look, WithFeet(SidePose(look, {-13, -26}, {-4, -25}, -3, 3), -7, 6));
  BattleCell(p, 0, 160, 64, look, WithFeet(SidePose(look, {-13, -31}, {-9, -29}, -1), -4, 4));
  BattleCell(p, 64, 160, 64, look, WithFeet(SidePose(look, {-6, -49}, {2, -48}, 1), -4, 4));
  BattleCell(p, 128, 160, 64, look, stand, 0, true);
  // Swung weapons: wind-up, overhead, strike, follow-through.
  BattleCell(p, 448, 0, 64, look, WithFeet(SidePose(look, {8, -46}, {5, -41}, 2), -5, 5));
  // The four frames run from right to left on the sheet, from the wind-up at 448 to the
  // follow-through at 256; spears and bows keep this order in the two rows below. The front hand
  // travels from (8, -46), behind and high, to (-14, -10), low in front, while the feet spread
  // from 10 to 16 pixels apart.
  BattleCell(p, 384, 0, 64, look, WithFeet(SidePose(look, {-6, -48}, {-2, -44}, -1), -5, 5));
  BattleCell(p, 320, 0, 64, look, WithFeet(SidePose(look, {-18, -31}, {-12, -30}, -5, 2), -9, 6));
  BattleCell(p, 256, 0, 64, look, WithFeet(SidePose(look, {-14, -10}, {-10, -12}, -6, 3), -10, 6));
  // Held weapons (spears): both hands on a level shaft, then the thrust.
  BattleCell(p, 448, 80, 64, look, WithFeet(SidePose(look, {-9, -37}, {0, -36}), -5, 5));
  // In all four spear frames the hands stay 9 or 10 pixels apart and differ by 1 in height. This
  // keeps the shaft level, so move both hands together.
  BattleCell(p, 384, 80, 64, look, WithFeet(SidePose(look, {-12, -39}, {-3, -38}, 1), -5, 5));
  BattleCell(p, 320, 80, 64, look, WithFeet(SidePose(look, {-19, -27}, {-9, -28}, -5, 3), -10, 6));
  BattleCell(p, 256, 80, 64, look, WithFeet(SidePose(look, {-21, -26}, {-11, -27}, -6, 3), -11, 6));
  // Framed weapons (bows): aim, draw, release, lower.
  BattleCell(p, 448, 160, 64, look, WithFeet(SidePose(look, {-14, -33}, {-7, -33}), -5, 5));
  // The front hand holds its x of -14 through aim, draw and release, while the back hand moves
  // from -7 to 2 and then 5. Only the last frame lowers both.
  BattleCell(p, 384, 160, 64, look, WithFeet(SidePose(look, {-14, -33}, {2, -34}, 1), -5, 5));
  BattleCell(p, 320, 160, 64, look, WithFeet(SidePose(look, {-14, -34}, {5, -37}, 1), -5, 5));
  BattleCell(p, 256, 160, 64, look, WithFeet(SidePose(look, {-10, -24}, {3, -22}), -5, 5));
  // Bare hands: draw back, punch.
  BattleCell(p, 384, 336, 64, look, WithFeet(SidePose(look, {5, -30}, {-6, -31}, 1), -5, 5));
  // Unlike the weapon frames, these two run from left to right.
  BattleCell(p, 448, 336, 64, look, WithFeet(SidePose(look, {-19, -31}, {2, -28}, -4, 1), -9, 6));
  // Casting, using an item, cheering.
  Pose cast = SidePose(look, {-15, -39}, {-11, -37}, -2);
  cast.mouth_open = true;
  BattleCell(p, 448, 416, 64, look, WithFeet(cast, -4, 4));
  BattleCell(p, 384, 416, 64, look, WithFeet(SidePose(look, {-9, -22}, {-3, -21}, -1), -4, 4));
  // Walking cells, 32 wide: stand, half step, full step, and the other foot.
  const int walk_x[5] = {256, 288, 320, 352, 384};
  const int walk_step[5] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i)
    BattleCell(p, walk_x[i], 256, 32, look, WalkPose(look, View::Side, walk_step[i] == 2 ? 2 : walk_step[i]));
  // Victory, 32 wide: the arm rises, a jump, a cheer.
  BattleCell(p, 416, 256, 32, look, SidePose(look, {-4, -30}, {2, -20}));
  // A 32-pixel cell leaves only 16 pixels on each side of the centre, so the victory poses keep
  // their hands within 4 pixels of it; the wide strikes above reach out to 21.
  BattleCell(p, 448, 256, 32, look, SidePose(look, {-3, -42}, {2, -20}));
  BattleCell(p, 480, 256, 32, look, SidePose(look, {-2, -48}, {3, -22}, 0, 2));
  Pose jump = SidePose(look, {-2, -50}, {3, -24});
  jump.mouth_open = true;
  // One pose fills three cells and only the lift changes: 4, 6 and 3 put the base at 72, 70 and
  // 73, so the figure rises and then sinks.
  BattleCell(p, 256, 336, 32, look, jump, 4);
  BattleCell(p, 288, 336, 32, look, jump, 6);
  BattleCell(p, 320, 336, 32, look, jump, 3);
  Pose cheer = SidePose(look, {-3, -50}, {4, -46});
  cheer.mouth_open = true;
  BattleCell(p, 352, 336, 32, look, cheer);
  return p;
}

}  // namespace sampleworld

namespace sampleworld {

namespace {

// A sprite without a case gets the look at the end, and kSpriteTownsfolk relies on that. The two
// children are 40 tall, the adults 48 to 56.
Look Townsperson(int sprite) {
  switch (sprite) {
    case kSpriteGuard: {
      Look l = MakeLook(0xE8B890, 0x4A3020, 0x6A7A90, 0x3A3A4A, 0x2A2A30, Hair::Short, Outfit::Armour, 54);
      l.headwear = Headwear::Helmet;
      l.accent = RgbOf(0xA83030);
      return l;
    }
    case kSpriteChild: {
      Look l = MakeLook(0xF6D0B0, 0xC87830, 0x48A048, 0x6A5A3A, 0x5A3A2A, Hair::Spiky, Outfit::Vest, 40);
      l.accent = RgbOf(0xF0F0E0);
      return l;
    }
    case kSpriteWoman: {
      Look l = MakeLook(0xF0C8A0, 0x5A2A1A, 0xC86A9A, 0xE8E0D0, 0x6A4A30, Hair::Bun, Outfit::Dress, 50);
      return l;
    }
    case kSpriteOldMan: {
      Look l = MakeLook(0xE0B090, 0xD8D8D8, 0x7A6A50, 0x5A4A3A, 0x3A2A20, Hair::Bald, Outfit::Robe, 48);
      l.beard = true;
      l.accent = RgbOf(0x5A4A30);
      return l;
    }
    case kSpriteInnkeeper: {
      Look l = MakeLook(0xF0C098, 0x8A4A2A, 0xE0D8C8, 0x5A6A8A, 0x4A3020, Hair::Short, Outfit::Vest, 54);
      l.girth = 1.25;
      l.accent = RgbOf(0x8A3A3A);
      return l;
    }
    case kSpriteSmith: {
      Look l = MakeLook(0xC88A60, 0x2A2020, 0x5A4A3A, 0x3A3A3A, 0x2A2020, Hair::Short, Outfit::Vest, 56);
      l.beard = true;
      l.girth = 1.2;
      l.accent = RgbOf(0x8A7A6A);
      return l;
    }
    case kSpriteArmourer: {
      Look l = MakeLook(0xE0B890, 0xA8A8B0, 0x4A6A8A, 0x4A4A5A, 0x2A2A30, Hair::Short, Outfit::Armour, 54);
      l.headwear = Headwear::Bandana;
      l.hat = RgbOf(0x3A5A8A);
      return l;
    }
    case kSpriteGrocer: {
      Look l = MakeLook(0xF2C8A0, 0x7A3A20, 0x4A8A5A, 0xE8E0C8, 0x5A3A2A, Hair::Ponytail, Outfit::Dress, 50);
      l.headwear = Headwear::Bandana;
      l.hat = RgbOf(0xE8E0C8);
      return l;
    }
    case kSpriteMother: {
      Look l = MakeLook(0xF6D0B0, 0x7A4A22, 0x9A4A6A, 0xD8C8B0, 0x5A3A2A, Hair::Long, Outfit::Dress, 50);
      return l;
    }
    case kSpriteGrandpa: {
      Look l = MakeLook(0xE8B890, 0xC8C8C8, 0x4A5A7A, 0x4A4A4A, 0x3A2A20, Hair::Short, Outfit::Tunic, 50);
      l.beard = true;
      l.headwear = Headwear::Cap;
      l.hat = RgbOf(0x6A5A4A);
      return l;
    }
    case kSpriteGirl: {
      Look l = MakeLook(0xF6D0B0, 0xF0D070, 0x7A6AD8, 0x5A4A9A, 0x5A3A2A, Hair::Ponytail, Outfit::Dress, 40);
      l.accent = RgbOf(0xE84A6A);
      return l;
    }
    case kSpriteElder: {
      Look l = MakeLook(0xE8C0A0, 0xF0F0F0, 0x7A3A8A, 0xD8B048, 0x4A3020, Hair::Long, Outfit::Robe, 52);
      l.beard = true;
      l.headwear = Headwear::Crown;
      l.accent = RgbOf(0xF0C040);
      return l;
    }
    case kSpriteCousin: {
      Look l = MakeLook(0xD8A070, 0x2A1A10, 0xE0A030, 0x4A5A3A, 0x3A2A20, Hair::Short, Outfit::Tunic, 50);
      return l;
    }
    case kSpriteCustomerA: {
      Look l = MakeLook(0xF0C098, 0x3A2A1A, 0x8A6A4A, 0x4A3A2A, 0x3A2A20, Hair::Spiky, Outfit::Vest, 50);
      l.accent = RgbOf(0xC8B8A0);
      return l;
    }
    case kSpriteCustomerB: {
      Look l = MakeLook(0xE8B890, 0xB84A2A, 0x6A6A70, 0x4A3A2A, 0x3A2A20, Hair::Ponytail, Outfit::Vest, 48);
      l.accent = RgbOf(0xC8B8A0);
      return l;
    }
    case kSpriteTraveller: {
      Look l = MakeLook(0xE0B088, 0x5A3A2A, 0x8A7A5A, 0x5A4A3A, 0x3A2A20, Hair::Short, Outfit::Tunic, 54);
      l.headwear = Headwear::Hood;
      l.hat = RgbOf(0x5A6A4A);
      l.has_cape = true;
      l.cape = RgbOf(0x5A6A4A);
      return l;
    }
    case kSpriteClerk: {
      Look l = MakeLook(0xF0C8A0, 0x2A2A3A, 0x3A7A7A, 0x3A3A4A, 0x2A2A30, Hair::Short, Outfit::Vest, 52);
      l.accent = RgbOf(0xE8E0C8);
      return l;
    }
    default: {  // the townsfolk of Ashvale
      Look l = MakeLook(0xF0C098, 0x6A4A2A, 0xA8884A, 0x5A6A3A, 0x4A3020, Hair::Short, Outfit::Tunic, 52);
      l.headwear = Headwear::Cap;
      l.hat = RgbOf(0x7A5A3A);
      return l;
    }
  }
}

// The chest of the caverns: closed for pose 4, open for pose 0.
void DrawChestHalf(Picture& sheet, int x0) {
  const Ramp wood = MakeRamp(0x9A5A2A), band = MakeRamp(0xC8A040), inside = MakeRamp(0x3A2018);
  for (int n = 0; n < 40; ++n) {
    // Cells count five poses for each of eight directions, as in DrawWalkingHalf, so the remainder
    // is the pose and the direction makes no difference. Poses 1 to 3 are drawn closed, like 4.
    bool open = n % 5 == 0;
    Canvas c(32, 80);
    c.Polygon({{6, 66}, {26, 66}, {26, 79}, {6, 79}}, wood);
    c.Rect(6, 71, 20, 2, band[2]);
    c.Rect(15, 69, 2, 5, band[3]);
    if (open) {
      // The dark inside fills rows 62 to 66 and covers the top row of the body, so it has to be
      // painted after it. The raised lid then takes rows 55 to 61.
      c.Rect(7, 62, 18, 5, inside[2]);
      c.Ellipse(16, 65, 6, 2, MakeRamp(0xF0D050), true, 1);
      c.Polygon({{6, 55}, {26, 55}, {26, 62}, {6, 62}}, wood, 1);
      c.Rect(6, 61, 20, 1, band[2]);
    } else {
      c.Polygon({{6, 60}, {26, 60}, {27, 66}, {5, 66}}, wood, 1);
      c.Rect(5, 65, 22, 1, band[1]);
    }
    c.Outline();
    c.Stamp(sheet, x0 + 32 * (n % 8), 80 * (n / 8));
  }
}

// The door of a town house, two cells wide and three tall, standing on the
// bottom of its cell: closed (poses 4 and up), opening (pose 2), open (0).
void DrawDoorHalf(Picture& sheet, int x0) {
  const Ramp wood = MakeRamp(0x8A5630), iron = MakeRamp(0x505058);
  for (int n = 0; n < 40; ++n) {
    int pose = n % 5;
    Canvas c(32, 80);
    // The leaf is 24 columns wide from pose 2 up and 9 at pose 1. At pose 0 both edges are equal,
    // so the loop paints nothing and only the lit opening is drawn.
    int x_left = 4, x_right = pose == 0 ? 4 : pose == 1 ? 13 : 28;
    for (int x = x_left; x < x_right; ++x)
      for (int y = 35; y < 80; ++y) {
        // Every sixth column is a dark seam, here 9, 15, 21 and 27. Between the seams the
        // comparison adds 1 to the shade in rows 35 and 36, which gives the leaf a lighter top
        // edge.
        bool seam = (x - x_left) % 6 == 5;
        c.Put(x, y, seam ? wood[1] : wood[2 + (y < 37)]);
      }
    if (pose >= 2) {
      c.Rect(4, 44, 24, 2, iron[2]);
      c.Rect(4, 68, 24, 2, iron[2]);
      c.Rect(23, 56, 2, 3, RgbOf(0xD8B040));
    } else if (pose == 1) {
      c.Rect(4, 44, 9, 2, iron[2]);
      c.Rect(4, 68, 9, 2, iron[2]);
      // Lamplight from inside.
      c.Rect(13, 40, 15, 40, RgbOf(0xE8C878));
    } else {
      c.Rect(4, 40, 24, 40, RgbOf(0xE8C878));
      c.Rect(4, 40, 24, 1, RgbOf(0xC8A058));
    }
    c.Stamp(sheet, x0 + 32 * (n % 8), 80 * (n / 8));
  }
}

// Zelkar on the field: a dragon rearing up, the same from every side.
void DrawDragonHalf(Picture& sheet, int x0) {
  const Ramp scale = MakeRamp(0x8A2A3A), belly = MakeRamp(0xD8A060), wing = MakeRamp(0x5A2040);
  Canvas c(32, 80);
  // Painted from back to front: wings and tail come first so that the body hides their roots, and
  // horns and eyes come last, on top of the head. Changing the order changes what covers what.
  c.Polygon({{15, 40}, {1, 26}, {0, 44}, {9, 52}}, wing);
  c.Polygon({{17, 40}, {31, 26}, {32, 44}, {23, 52}}, wing);
  c.Capsule(22, 74, 29, 68, 2.5, scale);
  c.Ellipse(16, 60, 9, 15, scale);
  c.Ellipse(16, 63, 5, 10, belly);
  c.Capsule(11, 72, 11, 77, 3, scale);
  c.Capsule(21, 72, 21, 77, 3, scale);
  c.Capsule(16, 47, 16, 36, 4, scale);
  c.Ellipse(16, 31, 6.5, 5.5, scale);
  c.Ellipse(16, 35, 4, 2.6, scale, true, 1);
  c.Polygon({{11, 28}, {12, 26}, {8, 19}}, MakeRamp(0xE8E0C8));
  c.Polygon({{21, 28}, {20, 26}, {24, 19}}, MakeRamp(0xE8E0C8));
  c.Put(13, 30, RgbOf(0xF8E040));
  c.Put(19, 30, RgbOf(0xF8E040));
  c.Outline(0.3);
  for (int n = 0; n < 40; ++n) c.Stamp(sheet, x0 + 32 * (n % 8), 80 * (n / 8));
}

// Picks the painter for one half. A code not named here is drawn as a walking townsperson, even an
// unknown one, so the caller checks FieldSprites first. Tova and Kael take their looks from
// HeroLook and so match their own hero sheets.
void WalkingOrEmpty(Picture& p, int x0, int sprite) {
  if (sprite == kSpriteChest) DrawChestHalf(p, x0);
  else if (sprite == kSpriteDoor) DrawDoorHalf(p, x0);
  else if (sprite == kSpriteZelkar) DrawDragonHalf(p, x0);
  else if (sprite == kSpriteTova) DrawWalkingHalf(p, x0, HeroLook(43));
  else if (sprite == kSpriteKael) DrawWalkingHalf(p, x0, HeroLook(44));
  else if (sprite == kSpriteClerk) DrawStillHalf(p, x0, Townsperson(sprite), true);
  else DrawWalkingHalf(p, x0, Townsperson(sprite));
}

}  // namespace

namespace {

const std::set<int>& FieldSprites() {
  static const std::set<int> used = {kSpriteChest,     kSpriteDoor,     kSpriteGuard,     kSpriteChild,
                                     kSpriteWoman,     kSpriteOldMan,   kSpriteInnkeeper, kSpriteSmith,
                                     kSpriteArmourer,  kSpriteGrocer,   kSpriteMother,    kSpriteGrandpa,
                                     kSpriteGirl,      kSpriteElder,    kSpriteTova,      kSpriteKael,
                                     kSpriteZelkar,    kSpriteCousin,   kSpriteCustomerA, kSpriteCustomerB,
                                     kSpriteTraveller, kSpriteTownsfolk, kSpriteClerk};
  return used;
}

}  // namespace

bool HasCommonFieldSheet(int line) {
  return line == 0 || FieldSprites().count(2 * line) > 0 || FieldSprites().count(2 * line + 1) > 0;
}

// The picture in out is replaced only when the result is true; otherwise it keeps what it held.
bool CommonFieldSheet(int line, Picture& out) {
  const std::set<int>& used = FieldSprites();
  if (line == 0) {
    // Slot 184 holds the leader's sheet; the list's own line is Aren's.
    out = HeroFieldSheet(40);
    return true;
  }
  bool any = false;
  Picture p;
  for (int half = 0; half < 2; ++half) {
    int sprite = 2 * line + half;
    // An unused half stays unpainted, but the other half alone is enough for the line to count.
    if (!used.count(sprite)) continue;
    WalkingOrEmpty(p, 256 * half, sprite);
    any = true;
  }
  if (any) out = std::move(p);
  return any;
}

}  // namespace sampleworld
