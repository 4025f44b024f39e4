/*
 * Paints a person onto a canvas from a look and a pose, turning joint targets in figure units into
 * shaded capsules, ellipses and polygons in pixels. DrawFigure builds a short-lived Painter, which
 * first derives shoulders, hips and head from the pose and then paints from far to near, because
 * later shapes cover earlier ones. Elbows and knees are solved from the two ends of a limb, so a
 * pose gives just hands and feet. The head has its own scale, set and restored through the members
 * that the coordinate conversion reads. WalkPose starts from StandPose and shifts its targets.
 */
#include "figure.h"

#include <algorithm>
#include <cmath>

namespace sampleworld {

namespace {

// Body landmarks of the 52-pixel base figure; everything scales with height.
constexpr double kBase = 52;
constexpr double kHeadY = -43, kHeadRx = 7.5, kHeadRy = 8;
constexpr double kShoulderY = -33, kWaistY = -22, kHipY = -20;
// Bone lengths in figure units. An arm reaches 13.5 and a leg 18.4, so hand and foot targets must
// stay within those distances of shoulder and hip, or Joint falls back to a straight limb.
constexpr double kUpperArm = 6.9, kLowerArm = 6.6, kUpperLeg = 9.4, kLowerLeg = 9.0;

struct Ramps {
  Ramp skin, hair, top, bottom, shoes, accent, hat, cape, metal;
};

// The ramps are made once per Painter so that the drawing code can index them. Metal takes on some
// of the top colour when armour is worn; with other outfits it is a plain grey, still needed for a
// helmet.
Ramps MakeRamps(const Look& l) {
  return Ramps{MakeRamp(l.skin), MakeRamp(l.hair),   MakeRamp(l.top), MakeRamp(l.bottom),
               MakeRamp(l.shoes), MakeRamp(l.accent), MakeRamp(l.hat), MakeRamp(l.cape),
               MakeRamp(l.outfit == Outfit::Armour ? Mix(l.top, RgbOf(0xB8C0D0), 0.35) : RgbOf(0xA8B0C0))};
}

// The middle joint of a two-bone limb from a to b; bend picks the side.
Vec Joint(Vec a, Vec b, double l1, double l2, double bend) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double d = std::sqrt(dx * dx + dy * dy);
  double reach = l1 + l2 - 0.01;
  // A target out of reach gives no triangle to solve. The joint goes l1 along the straight line,
  // and the second segment, which Limb draws right up to b, is stretched to cover the rest.
  if (d > reach) {
    return Vec{a.x + dx * l1 / d, a.y + dy * l1 / d};
  }
  // With both ends on one point there is no direction to divide by, so the first bone simply hangs
  // down.
  if (d < 1e-6) return Vec{a.x, a.y + l1};
  // Law of cosines: how far along the line from a to b the joint lies. For an arm (6.9 and 6.6)
  // spanning 10 units, along is 104.05 / 20 = 5.2 and the sideways offset h about 4.5.
  double along = (l1 * l1 - l2 * l2 + d * d) / (2 * d);
  // When a and b are closer than the difference of the bone lengths, along exceeds l1 and the root
  // would be of a negative number; the clamp gives a joint on the line instead.
  double h = std::sqrt(std::max(0.0, l1 * l1 - along * along));
  double ux = dx / d, uy = dy / d;
  // The offset is at right angles to the limb. For a limb pointing straight down, bend 1 moves the
  // joint to negative x, which is forward in a side view, and bend -1 moves it backward.
  return Vec{a.x + ux * along - uy * h * bend, a.y + uy * along + ux * h * bend};
}

// Keeps references to the canvas, look and pose, so all three must outlive it. ComputeJoints has
// to run before any part is painted, as the parts read the positions it stores.
class Painter {
 public:
  Painter(Canvas& c, const Look& l, View v, const Pose& p, double cx, double base)
      : c_(c), l_(l), v_(v), p_(p), cx_(cx), base_(base), s_(l.height / kBase), r_(MakeRamps(l)) {
    // A smaller head leaves more of the height to the body.
    k_ = l.head;
    // The vertical scale differs from the horizontal one when the head is not size 1. At height
    // 52, head 1 gives 52 / 52 = 1, while head 0.8 gives 52 / 48.8 = 1.07, which lengthens body
    // and legs.
    sy_ = l.height / (36 + 2 * kHeadRy * k_);
    ox_ = cx_;
    oy_ = base_;
  }

  void Draw() {
    ComputeJoints();
    if (v_ == View::Side) DrawSide();
    else DrawFrontBack();
  }

 private:
  // X and Y convert figure units to canvas pixels with whatever scale and origin are current, so
  // the same drawing code works for the body and, inside Head, for the head.
  double X(double fx) const { return ox_ + fx * s_; }
  double Y(double fy) const { return oy_ + fy * sy_; }
  // Scaled positions of landmarks, in figure units (before scaling).
  void ComputeJoints() {
    double g = l_.girth;
    drop_ = p_.drop;
    bool side = v_ == View::Side;
    // Sinking moves the hips down while the feet stay at their targets, and Joint then bends the
    // knees to take up the difference.
    hip_y_ = kHipY + drop_;
    shoulder_y_ = kShoulderY + drop_ + std::fabs(p_.lean) * 0.15;
    // The centre lies one head radius above -35, so a smaller or larger head keeps its chin near
    // the neck instead of floating or sinking.
    head_ = Vec{(side ? -0.5 : 0) + p_.lean * 1.1 + p_.head_tilt,
                -35 - kHeadRy * k_ + drop_ + std::fabs(p_.head_tilt) * 0.6};
    if (side) {
      sh_front_ = Vec{0.0 + p_.lean, shoulder_y_ + 1};
      sh_back_ = Vec{1.5 + p_.lean, shoulder_y_};
      hip_front_ = Vec{-0.5, hip_y_};
      hip_back_ = Vec{1.5, hip_y_};
    } else {
      // In front and back views the "front" joints are those on the left of the canvas and the
      // "back" ones those on the right; nearness has no part in it. Body width moves them apart.
      sh_front_ = Vec{-6.2 * g, shoulder_y_ + 1};
      sh_back_ = Vec{6.2 * g, shoulder_y_ + 1};
      hip_front_ = Vec{-2.8 * g, hip_y_};
      hip_back_ = Vec{2.8 * g, hip_y_};
    }
  }

  void Limb(Vec a, Vec b, double l1, double l2, double bend, double r1, double r2, const Ramp& up, const Ramp& low,
            int bias = 0) {
    // The joint is solved in unscaled units, where the bone lengths hold, and converted
    // afterwards; with unequal scales, solving in pixels would give another bend.
    Vec m = Joint(a, b, l1, l2, bend);
    c_.Capsule(X(a.x), Y(a.y), X(m.x), Y(m.y), r1 * s_, up, bias);
    c_.Capsule(X(m.x), Y(m.y), X(b.x), Y(b.y), r2 * s_, low, bias);
  }

  const Ramp& ArmRamp() const { return l_.outfit == Outfit::Armour ? r_.metal : r_.top; }

  void Arm(Vec shoulder, Vec hand, double bend, int bias) {
    Limb(shoulder, hand, kUpperArm, kLowerArm, bend, 2.2, 2.0, ArmRamp(), ArmRamp(), bias);
    c_.Ellipse(X(hand.x), Y(hand.y), 2.0 * s_, 2.0 * s_, r_.skin, true, bias);
    if (p_.hold_flask && bias == 0) {
      c_.Ellipse(X(hand.x - 1.5), Y(hand.y - 3), 2.0 * s_, 2.4 * s_, MakeRamp(RgbOf(0x4FC3E0)), true);
      c_.Rect(static_cast<int>(X(hand.x - 2)), static_cast<int>(Y(hand.y - 6.5)), 2, 2, RgbOf(0xC8A070));
    }
  }

  void Leg(Vec hip, Vec foot, double bend, int bias) {
    // The pose places the sole, so the leg ends 2 units higher, inside the shoe that is painted
    // over it. In a side view the shoe is longer and shifted forward for the toes.
    Vec ankle{foot.x, foot.y - 2.0};
    Limb(hip, ankle, kUpperLeg, kLowerLeg, bend, 2.6, 2.3, r_.bottom, r_.bottom, bias);
    double fx = v_ == View::Side ? foot.x - 1.2 : foot.x;
    c_.Ellipse(X(fx), Y(foot.y - 1.3), (v_ == View::Side ? 3.2 : 2.5) * s_, 1.8 * s_, r_.shoes, true, bias);
  }

  std::vector<std::array<double, 2>> Pts(std::initializer_list<Vec> vs) const {
    std::vector<std::array<double, 2>> out;
    for (const Vec& v : vs) out.push_back({X(v.x), Y(v.y)});
    return out;
  }

  void Torso() {
    double g = l_.girth;
    const Ramp& body = l_.outfit == Outfit::Armour ? r_.metal : r_.top;
    double lean = p_.lean;
    if (v_ == View::Side) {
      // Seen from the side, only the shoulder corners follow the lean, so the trunk tips forward
      // over hips that stay in place.
      c_.Polygon(Pts({{-3.6 * g + lean, shoulder_y_ - 1}, {4.2 * g + lean, shoulder_y_ - 1}, {4.0 * g, hip_y_ + 1},
                      {-3.4 * g, hip_y_ + 1}}),
                 body);
    } else {
      c_.Polygon(Pts({{-6.6 * g, shoulder_y_ - 0.5}, {6.6 * g, shoulder_y_ - 0.5}, {5.2 * g, kWaistY + drop_},
                      {5.6 * g, hip_y_ + 1}, {-5.6 * g, hip_y_ + 1}, {-5.2 * g, kWaistY + drop_}}),
                 body);
      if (v_ == View::Front && l_.outfit == Outfit::Vest)
        c_.Polygon(Pts({{-1.8, shoulder_y_}, {1.8, shoulder_y_}, {1.4, hip_y_}, {-1.4, hip_y_}}), r_.accent);
    }
    // Skirts and robes hang from the waist or the shoulders.
    double hem = l_.outfit == Outfit::Tunic || l_.outfit == Outfit::Armour ? hip_y_ + 7 : -2.5;
    if (l_.outfit == Outfit::Vest) hem = hip_y_ + 1;
    // Decides whether there is a skirt. A vest's hem is 1 unit below the hips and fails the test;
    // a tunic or armour hangs 7 below them, and a robe or dress ends 2.5 above the soles however
    // far the hips sink.
    if (hem > hip_y_ + 1.5) {
      double top = l_.outfit == Outfit::Robe ? shoulder_y_ + 2 : kWaistY + drop_;
      double wide = l_.outfit == Outfit::Tunic || l_.outfit == Outfit::Armour ? 6.8 : 8.6;
      const Ramp& cloth = l_.outfit == Outfit::Armour ? r_.bottom : r_.top;
      if (v_ == View::Side) {
        // Half the mean foot position moves the hem. Feet that part by equal amounts cancel out:
        // in WalkPose's side view the sum stays 0.3 and the sway 0.075.
        double sway = (p_.foot_front.x + p_.foot_back.x) * 0.25;
        c_.Polygon(Pts({{-3.8 * g + (top < kWaistY ? lean : 0), top}, {4.3 * g, top}, {wide * 0.75 + sway, hem},
                        {-wide * 0.85 + sway, hem}}),
                   cloth, -1 + (l_.outfit == Outfit::Robe ? 1 : 0));
      } else {
        c_.Polygon(Pts({{-5.4 * g, top}, {5.4 * g, top}, {wide * g, hem}, {-wide * g, hem}}), cloth,
                   l_.outfit == Outfit::Robe || l_.outfit == Outfit::Dress ? 0 : -1);
      }
    }
    if (l_.outfit == Outfit::Tunic || l_.outfit == Outfit::Armour || l_.outfit == Outfit::Robe) {
      double y = kWaistY + drop_;
      double x0 = v_ == View::Side ? -3.6 : -5.3 * g, x1 = v_ == View::Side ? 4.2 : 5.3 * g;
      // Half-unit steps keep the belt free of gaps up to a scale of 2 pixels per unit.
      for (double x = x0; x <= x1; x += 0.5) c_.Put(static_cast<int>(X(x)), static_cast<int>(Y(y)), r_.accent[1]);
      if (v_ == View::Front) c_.Rect(static_cast<int>(X(-1)), static_cast<int>(Y(y)) - 1, static_cast<int>(2 * s_) + 1, 2, r_.accent[3]);
    }
    if (l_.outfit == Outfit::Armour && v_ != View::Side) {
      c_.Ellipse(X(-6.4 * g), Y(shoulder_y_ + 0.5), 3.0 * s_, 2.4 * s_, r_.metal);
      c_.Ellipse(X(6.4 * g), Y(shoulder_y_ + 0.5), 3.0 * s_, 2.4 * s_, r_.metal);
    } else if (l_.outfit == Outfit::Armour) {
      c_.Ellipse(X(0.8 + p_.lean), Y(shoulder_y_ + 0.5), 3.2 * s_, 2.6 * s_, r_.metal);
    }
  }

  // The flag matters just for front and back views. From the front the cape is painted first and
  // shows around the body; from the back it is painted over trunk and arms, but before the head.
  void Cape(bool over) {
    if (!l_.has_cape) return;
    if (v_ == View::Side) {
      c_.Polygon(Pts({{2.5 + p_.lean, shoulder_y_ - 1}, {5.5 + p_.lean, shoulder_y_}, {9.5, hip_y_ + 10},
                      {3.0, hip_y_ + 11}}),
                 r_.cape);
    } else if (over) {
      c_.Polygon(Pts({{-6.8, shoulder_y_ - 1}, {6.8, shoulder_y_ - 1}, {8.8, hip_y_ + 12}, {-8.8, hip_y_ + 12}}), r_.cape);
    } else {
      c_.Polygon(Pts({{-7.0, shoulder_y_}, {7.0, shoulder_y_}, {8.6, hip_y_ + 9}, {-8.6, hip_y_ + 9}}), r_.cape, -1);
    }
  }

  void Head() {
    // The head is drawn at its own scale around its centre.
    double hx = X(head_.x), hy = Y(head_.y), body_s = s_, body_sy = sy_;
    s_ = sy_ = s_ * k_;
    // Moves the origin so that the head's centre falls on the same pixel under the new scale.
    // Without this, shrinking the scale would pull the head down towards the feet.
    ox_ = hx - head_.x * s_;
    oy_ = hy - head_.y * sy_;
    HeadParts();
    // The body's scale and origin must come back, because in a side view the near arm may be
    // painted after the head.
    s_ = body_s;
    sy_ = body_sy;
    ox_ = cx_;
    oy_ = base_;
  }

  void HeadParts() {
    Vec h = head_;
    bool side = v_ == View::Side;
    // Long hair hangs behind the head.
    if (l_.hair_style == Hair::Long && l_.headwear != Headwear::Hood) {
      if (v_ == View::Back)
        c_.Polygon(Pts({{h.x - 7.2, h.y - 2}, {h.x + 7.2, h.y - 2}, {h.x + 6.5, h.y + 14}, {h.x - 6.5, h.y + 14}}), r_.hair);
      else if (side)
        c_.Polygon(Pts({{h.x + 1, h.y - 5}, {h.x + 7.5, h.y - 3}, {h.x + 7.0, h.y + 13}, {h.x + 1.5, h.y + 12}}), r_.hair);
      else
        c_.Polygon(Pts({{h.x - 8.2, h.y - 2}, {h.x + 8.2, h.y - 2}, {h.x + 8.0, h.y + 12}, {h.x - 8.0, h.y + 12}}), r_.hair, -1);
    }
    if (l_.hair_style == Hair::Ponytail && l_.headwear != Headwear::Hood && v_ != View::Front)
      c_.Capsule(X(h.x + (side ? 7 : 0)), Y(h.y - 2), X(h.x + (side ? 9 : 0)), Y(h.y + 9), 2.4 * s_, r_.hair);
    // The head itself.
    c_.Ellipse(X(h.x), Y(h.y), kHeadRx * s_, kHeadRy * s_, r_.skin);
    if (v_ == View::Front) Face(h);
    if (side) SideFace(h);
    HairCap(h);
    // The beard reaches from 2.8 to 9.2 units below the head's centre and so covers the mouth that
    // Face drew; from the front, one skin-toned pixel is put back there.
    if (l_.beard && v_ != View::Back) {
      double bx = side ? h.x - 3.5 : h.x;
      c_.Ellipse(X(bx), Y(h.y + 6), (side ? 3.5 : 5.0) * s_, 3.2 * s_, r_.hair);
      if (v_ == View::Front) c_.Put(static_cast<int>(X(h.x)), static_cast<int>(Y(h.y + 4)), r_.skin[0]);
    }
    Hat(h);
  }

  void Face(Vec h) {
    Rgb eye = RgbOf(0x1E1A2E);
    for (int sgn : {-1, 1}) {
      int ex = static_cast<int>(std::floor(X(h.x + sgn * 3.0)));
      int ey = static_cast<int>(std::floor(Y(h.y + 1.0)));
      if (p_.eyes_closed) {
        c_.Put(ex, ey + 1, eye);
        c_.Put(ex + (sgn < 0 ? -1 : 1), ey + 1, eye);
      } else {
        c_.Put(ex, ey, eye);
        c_.Put(ex, ey + 1, eye);
        // The scale here is the head's, not the body's. Height 60 with head 1 gives 1.15 and a
        // second eye pixel; with head 0.9 it gives 1.04 and the eye stays one pixel wide.
        if (s_ > 1.05) c_.Put(ex + (sgn < 0 ? -1 : 1), ey, eye);
      }
    }
    int mx = static_cast<int>(std::floor(X(h.x))), my = static_cast<int>(std::floor(Y(h.y + 4.5)));
    c_.Put(mx, my, p_.mouth_open ? RgbOf(0x6A2030) : r_.skin[1]);
    if (p_.mouth_open) c_.Put(mx, my + 1, RgbOf(0x6A2030));
    // Cheeks.
    c_.Put(static_cast<int>(X(h.x - 4.6)), static_cast<int>(Y(h.y + 3.2)), Mix(l_.skin, RgbOf(0xE07070), 0.35));
    c_.Put(static_cast<int>(X(h.x + 4.6)), static_cast<int>(Y(h.y + 3.2)), Mix(l_.skin, RgbOf(0xE07070), 0.35));
  }

  void SideFace(Vec h) {
    Rgb eye = RgbOf(0x1E1A2E);
    int ex = static_cast<int>(std::floor(X(h.x - 4.0))), ey = static_cast<int>(std::floor(Y(h.y + 1)));
    c_.Put(ex, ey + 1, eye);
    if (!p_.eyes_closed) {
      c_.Put(ex, ey, eye);
      if (s_ > 1.05) c_.Put(ex - 1, ey, eye);
    } else {
      c_.Put(ex - 1, ey + 1, eye);
    }
    // Nose and mouth on the profile.
    c_.Put(static_cast<int>(X(h.x - kHeadRx - 0.3)), static_cast<int>(Y(h.y + 2.5)), r_.skin[2]);
    c_.Put(static_cast<int>(X(h.x - 5.5)), static_cast<int>(Y(h.y + 5)), p_.mouth_open ? RgbOf(0x6A2030) : r_.skin[1]);
    // Ear.
    c_.Put(static_cast<int>(X(h.x + 1)), static_cast<int>(Y(h.y + 1.5)), r_.skin[1]);
  }

  void HairCap(Vec h) {
    // Hood and helmet enclose the hair, so painting it would be wasted or would stick out around
    // them.
    if (l_.headwear == Headwear::Hood || l_.headwear == Headwear::Helmet) return;
    const Ramp& hr = r_.hair;
    double rx = kHeadRx + 0.6, ry = kHeadRy + 0.6;
    Hair st = l_.hair_style;
    if (st == Hair::Bald) {
      if (v_ != View::Front) c_.Ellipse(X(h.x + (v_ == View::Side ? 2 : 0)), Y(h.y + 2), 6.5 * s_, 3.5 * s_, hr, true, -1);
      return;
    }
    if (v_ == View::Back) {
      c_.Ellipse(X(h.x), Y(h.y - 0.5), rx * s_, ry * s_, hr);
    } else if (v_ == View::Side) {
      // The hair covers the crown and the back half of the head.
      for (int y = static_cast<int>(std::floor(Y(h.y - ry))); y <= static_cast<int>(std::ceil(Y(h.y + ry))); ++y)
        for (int x = static_cast<int>(std::floor(X(h.x - rx))); x <= static_cast<int>(std::ceil(X(h.x + rx))); ++x) {
          // The pixel's centre relative to the hair ellipse, scaled so that the rim is at distance
          // 1. The same two numbers then serve as the slope of a ball for the shading.
          double nx = (x + 0.5 - X(h.x)) / (rx * s_), ny = (y + 0.5 - Y(h.y - 0.5)) / (ry * s_);
          if (nx * nx + ny * ny > 1) continue;
          // Three areas count as hair: the crown, the back of the head, and a lock at the
          // forehead. The back edge recedes lower down: at ny 0 hair starts at nx 0.05, at ny 0.6
          // at nx 0.26, leaving room for the cheek.
          bool covered = ny < -0.35 || nx > 0.05 + 0.35 * std::max(0.0, ny) || (ny < -0.1 && nx < -0.55);
          if (!covered) continue;
          int shade = LitShade(nx, ny, std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny)));
          c_.Put(x, y, hr[shade]);
        }
    } else {
      // Front: the crown and a fringe over the forehead, locks by the ears.
      for (int y = static_cast<int>(std::floor(Y(h.y - ry))); y <= static_cast<int>(std::ceil(Y(h.y + ry))); ++y)
        for (int x = static_cast<int>(std::floor(X(h.x - rx))); x <= static_cast<int>(std::ceil(X(h.x + rx))); ++x) {
          double nx = (x + 0.5 - X(h.x)) / (rx * s_), ny = (y + 0.5 - Y(h.y - 0.5)) / (ry * s_);
          if (nx * nx + ny * ny > 1) continue;
          // The sine makes the fringe wavy, its lower edge running between -0.34 and -0.10 of the
          // hair's height radius.
          double fringe = -0.22 + 0.12 * std::sin((x - X(h.x)) * 1.3);
          bool covered = ny < fringe || (std::fabs(nx) > 0.8 && ny < 0.45);
          if (!covered) continue;
          int shade = LitShade(nx, ny, std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny)));
          c_.Put(x, y, hr[shade]);
        }
    }
    if (st == Hair::Spiky) {
      for (int i = -2; i <= 2; ++i) {
        double bx = h.x + i * 3.0 + (v_ == View::Side ? 1.5 : 0);
        // Spikes further from the middle lean outward: the outermost has its base centred 6 units
        // from the middle and its tip at 7.6.
        c_.Polygon(Pts({{bx - 2, h.y - ry + 3}, {bx + 2, h.y - ry + 3}, {bx + i * 0.8, h.y - ry - 3.5}}), hr);
      }
    }
    if (st == Hair::Bun) c_.Ellipse(X(h.x + (v_ == View::Side ? 3 : 0)), Y(h.y - ry - 1.5), 3.2 * s_, 2.8 * s_, hr);
    if (st == Hair::Ponytail && v_ == View::Front)
      c_.Ellipse(X(h.x), Y(h.y - ry + 1), 2.2 * s_, 1.6 * s_, r_.accent);
  }

  void Hat(Vec h) {
    const Ramp& hr = r_.hat;
    bool side = v_ == View::Side;
    double top = h.y - kHeadRy;
    switch (l_.headwear) {
      case Headwear::None: break;
      case Headwear::Hood:
        // The hood is a full ellipse that hides the face already painted, so an opening is filled
        // with skin and the face drawn again. The helmet does the same.
        if (v_ == View::Front) {
          c_.Ellipse(X(h.x), Y(h.y - 0.8), (kHeadRx + 2.2) * s_, (kHeadRy + 1.8) * s_, hr);
          c_.Ellipse(X(h.x), Y(h.y + 1.8), 5.6 * s_, 5.4 * s_, r_.skin);
          Face(h);
        } else if (side) {
          c_.Ellipse(X(h.x + 1.2), Y(h.y - 0.8), (kHeadRx + 1.8) * s_, (kHeadRy + 1.8) * s_, hr);
          c_.Ellipse(X(h.x - 3.0), Y(h.y + 1.8), 4.6 * s_, 5.2 * s_, r_.skin);
          SideFace(h);
        } else {
          c_.Ellipse(X(h.x), Y(h.y - 0.8), (kHeadRx + 2.2) * s_, (kHeadRy + 1.8) * s_, hr);
        }
        break;
      case Headwear::WizardHat: {
        double lean = side ? 3.5 : 2.0;
        c_.Polygon(Pts({{h.x - 6.0, top + 2.5}, {h.x + 6.0, top + 2.5}, {h.x + lean + 1, top - 12}, {h.x + lean + 3, top - 13}}), hr);
        c_.Ellipse(X(h.x), Y(top + 2.5), 11.0 * s_, 2.6 * s_, hr, true, -1);
        for (double x = -5.5; x <= 5.5; x += 0.5) c_.Put(static_cast<int>(X(h.x + x)), static_cast<int>(Y(top + 1)), r_.accent[3]);
        break;
      }
      case Headwear::Helmet:
        c_.Ellipse(X(h.x + (side ? 1 : 0)), Y(h.y - 1.5), (kHeadRx + 1.2) * s_, (kHeadRy + 0.4) * s_, r_.metal);
        if (v_ == View::Front) {
          c_.Ellipse(X(h.x), Y(h.y + 2.5), 5.4 * s_, 4.6 * s_, r_.skin);
          Face(h);
        } else if (side) {
          c_.Ellipse(X(h.x - 3.2), Y(h.y + 2.6), 4.2 * s_, 4.4 * s_, r_.skin);
          SideFace(h);
        }
        for (double x = -kHeadRx; x <= kHeadRx; x += 0.5)
          c_.Put(static_cast<int>(X(h.x + x + (side ? 1 : 0))), static_cast<int>(Y(h.y - 3.0)), r_.metal[1]);
        break;
      case Headwear::Cap:
        c_.Ellipse(X(h.x + (side ? 0.5 : 0)), Y(top + 3), (kHeadRx + 0.5) * s_, 4.0 * s_, hr);
        if (v_ != View::Back) c_.Ellipse(X(h.x - (side ? 6 : 0)), Y(top + 5.5), (side ? 4.5 : 7.5) * s_, 1.4 * s_, hr, false, -1);
        break;
      case Headwear::Bandana:
        for (double y = top + 3.5; y <= top + 5.5; y += 0.5)
          for (double x = -kHeadRx - 0.6; x <= kHeadRx + 0.6; x += 0.5) {
            double nx = x / (kHeadRx + 0.6), ny = (y - h.y) / (kHeadRy + 0.6);
            // The band is clipped to the hair's ellipse so that it follows the skull; its two
            // upper sample rows take the next ramp entry.
            if (nx * nx + ny * ny <= 1.0) c_.Put(static_cast<int>(X(h.x + x)), static_cast<int>(Y(y)), hr[2 + (y < top + 4.2)]);
          }
        if (v_ != View::Front) c_.Capsule(X(h.x + 6), Y(top + 5), X(h.x + 10), Y(top + 10), 1.2 * s_, hr);
        break;
      case Headwear::Crown:
        c_.Polygon(Pts({{h.x - 5, top + 3}, {h.x + 5, top + 3}, {h.x + 5, top - 2}, {h.x + 2.5, top + 0.5}, {h.x, top - 3},
                        {h.x - 2.5, top + 0.5}, {h.x - 5, top - 2}}),
                   r_.accent, 1);
        break;
      case Headwear::Horns:
        for (int sgn : {-1, 1})
          c_.Polygon(Pts({{h.x + sgn * 3.5, top + 3}, {h.x + sgn * 6.5, top + 2.5}, {h.x + sgn * 9.0, top - 6}}), r_.hat, 1);
        break;
    }
  }

  void DrawSide() {
    bool robe = l_.outfit == Outfit::Robe || l_.outfit == Outfit::Dress;
    // Knees bend forward, elbows back.
    Arm(sh_back_, p_.hand_back, -1, -1);
    Leg(hip_back_, p_.foot_back, 1, -1);
    Cape(false);
    // Under a robe or dress the near leg gets the same shade offset as the far one, and Torso then
    // covers most of both.
    Leg(hip_front_, p_.foot_front, 1, robe ? -1 : 0);
    Torso();
    if (robe) {
      // Only the shoes show under a long robe.
      Vec f = p_.foot_front;
      c_.Ellipse(X(f.x - 1.2), Y(f.y - 1.3), 3.2 * s_, 1.8 * s_, r_.shoes);
    }
    // A raised arm passes behind the face rather than across it.
    bool raised = p_.hand_front.y < shoulder_y_ - 5 && p_.hand_front.x > -8;
    if (raised) Arm(sh_front_, p_.hand_front, -1, 0);
    Head();
    if (!raised) Arm(sh_front_, p_.hand_front, -1, 0);
  }

  void DrawFrontBack() {
    bool back = v_ == View::Back;
    if (!back) Cape(false);
    // Knees and elbows point outward.
    Leg(hip_front_, p_.foot_front, 1, 0);
    Leg(hip_back_, p_.foot_back, -1, 0);
    Torso();
    Arm(sh_front_, p_.hand_front, 1, 0);
    Arm(sh_back_, p_.hand_back, -1, 0);
    if (back) Cape(true);
    Head();
  }

  Canvas& c_;
  const Look& l_;
  View v_;
  const Pose& p_;
  double cx_, base_, s_;
  Ramps r_;
  // Scale and origin in current use. Head replaces them for a while and restores them, so code
  // between those points must not assume body scale.
  double k_ = 1, sy_ = 1, ox_ = 0, oy_ = 0;
  double drop_ = 0, hip_y_ = 0, shoulder_y_ = 0;
  Vec head_, sh_front_, sh_back_, hip_front_, hip_back_;
};

}  // namespace

Pose StandPose(const Look&, View view) {
  Pose p;
  if (view == View::Side) {
    p.hand_front = {-1.0, -19.5};
    p.hand_back = {2.0, -20};
    p.foot_front = {-1.5, 0};
    p.foot_back = {1.8, 0};
  } else {
    p.hand_front = {-8.6, -19.5};
    p.hand_back = {8.6, -19.5};
    p.foot_front = {-3.0, 0};
    p.foot_back = {3.0, 0};
  }
  return p;
}

Pose WalkPose(const Look& look, View view, int step) {
  Pose p = StandPose(look, view);
  // Steps 0 to 4 become -1, -0.5, 0, 0.5 and 1. The sign says which foot leads and the size how
  // wide the stride is.
  double phi = (step - 2) / 2.0;  // -1 .. 1
  if (view == View::Side) {
    p.foot_front.x = -1.5 - phi * 5.0;
    p.foot_back.x = 1.8 + phi * 5.0;
    if (phi > 0.25) p.foot_back.y = -1.5 * phi;
    if (phi < -0.25) p.foot_front.y = 1.5 * phi;
    p.hand_front.x = -1.0 + phi * 4.0;
    p.hand_back.x = 2.0 - phi * 4.0;
    // At full stride the hips must sink: the near leg of step 4 would span 18.97 units, more than
    // its 18.39 reach, but with a drop of 0.8 it spans 18.22 and still bends.
    p.drop = std::fabs(phi) > 0.75 ? 0.8 : 0;
  } else {
    // Seen from the front a step lifts one foot and swings the opposite arm.
    if (phi > 0) {
      // Positive y lies below the sole line, so the standing foot slides 0.6 towards the viewer
      // while the other lifts by up to 2.2.
      p.foot_back.y = -2.2 * phi;
      p.foot_front.y = 0.6 * phi;
    } else if (phi < 0) {
      p.foot_front.y = 2.2 * phi;
      p.foot_back.y = -0.6 * phi;
    }
    p.hand_front.y = -19.5 - 1.6 * phi;
    p.hand_back.y = -19.5 + 1.6 * phi;
    p.drop = std::fabs(phi) > 0.75 ? 0.8 : 0;
  }
  return p;
}

void DrawFigure(Canvas& canvas, const Look& look, View view, const Pose& pose, double cx, double base) {
  Painter(canvas, look, view, pose, cx, base).Draw();
}

}  // namespace sampleworld
