/*
 * Animates and draws the sprites of one action, a frame at a time. Each call builds a short-lived
 * EffectFrame that finds the actor, picks the parameters of its magic or item, moves the trail and
 * then queues the sprites for the targets. What lasts between frames sits in the battle's
 * EffectAnimation and in the statics here, so each call moves the animation on, drawn or not. The
 * frame at phase 0, tick 1 restarts trail, angles and colours; without it an action would go on
 * with the trail of the one before.
 */
#include "battle/action_effects.h"

#include <algorithm>
#include <cmath>

#include "battle/battle_lookup.h"
#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace battle {

namespace {

constexpr int32_t kEffectSlot = 129;
constexpr uint32_t kEffectStartColour = 0x7EFFFFFFu;
constexpr uint32_t kFadeStep = 0x06000000u;
constexpr int32_t kParkedX = -2048;
constexpr int32_t kParkedY = -1536;
constexpr int32_t kOrbitStepAtReset = 192;
constexpr int32_t kShotSpeed = 32;
constexpr int32_t kFirstEarlyShot = 104;  // shots of these ids fly from the action's start
constexpr int32_t kLastLateShot = 102;    // shots of these ids fly from phase 5

// These live outside EffectFrame because that object lasts for one call. EffectBlend is not reset
// when an action starts: an entry with a negative Blend leaves the earlier mode in force.
struct EffectStatics {
  uint32_t EffectColour = kEffectStartColour;
  uint32_t ShieldColour = kEffectStartColour;
  int32_t EffectBlend = 0;
  double ShotX = 0.0, ShotY = 0.0;
  int32_t BobCounter = 0;
  int32_t PulseCounter = 0;
};
EffectStatics g_fx;

// A turn is 256 steps. At most one turn is taken off, so 300 becomes 44, which suits small steps
// added to an angle already in range. A negative angle becomes 0 and does not wrap: -5 gives 0,
// not 251.
int32_t WrapAngle(int32_t a) {
  if (a > 255) a -= 256;
  if (a < 0) a = 0;
  return a;
}

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

bool Alive(const PartyBattler& p) { return !p.Down && !p.Stone && !p.Escaped && !p.Absent; }
bool Alive(const EnemyBattler& e) { return !e.Down && !e.Stone && !e.Gone && !e.EmptySlot; }

struct Point {
  int32_t X, Y;
};

// One frame of the effect, with the frame's actor and parameters.
class EffectFrame {
 public:
  explicit EffectFrame(Game& game)
      : game_(game), world_(*game.world), battle_(*game.battle), c_(battle_.Control), fx_(c_.EffectAnimation) {}

  // The parameters come first because Advance needs the sprite count, trail length and motion.
  // Advance also runs in frames that draw nothing, so the reset is not missed. Passing a caster
  // test proves that party_ or enemy_ is set, which DrawBlocks relies on.
  EffectParams Run() {
    FindActor();
    ChooseParams();
    Advance();
    if (PartyCasts() || EnemyCasts()) DrawBlocks();
    return p_;
  }

 private:
  double Cos(int32_t a) const { return world_.TrigTables.CosTable[a & 255]; }
  double Sin(int32_t a) const { return world_.TrigTables.SinTable[a & 255]; }
  bool Phase(int32_t phase, int32_t tick) const { return c_.ActionPhase == phase && c_.ActionTick == tick; }
  bool ResetFrame() const { return Phase(0, 1); }
  // Points count from 1, the oldest, to TrailLength, the newest; with 96 points a sprite, point 1
  // of sprite 1 is element 96.
  int32_t& X(int32_t s, int32_t t) { return fx_.TrailX[kTrailPoints * s + t - 1]; }
  int32_t& Y(int32_t s, int32_t t) { return fx_.TrailY[kTrailPoints * s + t - 1]; }
  int32_t& Z(int32_t s, int32_t t) { return fx_.TrailZ[kTrailPoints * s + t - 1]; }
  bool Shot() const { return p_.Motion == EffectMotion::ShotAimed || p_.Motion == EffectMotion::ShotFixed; }

  // A party actor is indexed by ActingBattler itself, an enemy by ActingEnemy. When neither range
  // fits, both pointers stay null, magic and item stay 0, and nothing is drawn.
  void FindActor() {
    k_ = ActingCommandSlot(c_);
    const BattlerIndex a = c_.ActingBattler;
    if (a >= 0 && a < kPartySlots) {
      party_ = &battle_.PartyBattlers[a];
      magic_ = party_->MagicId[k_];
      item_ = party_->ItemId[k_];
      ownSide_ = party_->OwnSide[k_] != 0;
      allTargets_ = party_->AllTargets[k_] != 0;
    } else if (IsEnemyBattler(a) && c_.ActingEnemy >= 0 && c_.ActingEnemy < kEnemySlots) {
      enemy_ = &battle_.EnemyBattlers[c_.ActingEnemy];
      magic_ = enemy_->MagicId[k_];
      item_ = enemy_->ItemId[k_];
      ownSide_ = enemy_->OwnSide[k_] != 0;
      allTargets_ = enemy_->AllTargets[k_] != 0;
    }
  }

  // The order of the cases matters: an item counts only without a magic, and a failed action is
  // caught before its magic is looked up. entry tells whether the blend and the angle rules of the
  // parameters are applied at the end.
  void ChooseParams() {
    EffectPulse pulse = EffectPulse::None;
    bool entry = false;
    if (item_ != 0 && magic_ == 0 && c_.ItemRanOut == 0) {
      p_ = ItemEffectParams();
      entry = true;
    } else if ((item_ != 0 && magic_ == 0 && c_.ItemRanOut != 0) || c_.NotEnoughPoints != 0) {
      p_ = EffectParams{};
      p_.SpriteCount = 0;
      // The blend is cleared here by hand, since entry stays false and the line that applies
      // p_.Blend is not reached.
      g_fx.EffectBlend = 0;
    } else if (magic_ == kStagedEffectMagic && c_.ActionPhase >= 5) {
      p_ = StagedEffectSecondParams();
      entry = true;
      if (Phase(5, 0)) BeginSecondStage();
    } else {
      entry = MagicEffectParams(magic_, enemy_ != nullptr, p_, pulse);
    }
    if (pulse != EffectPulse::None) {
      // The pulse counts twelve steps over the display phases 6 to 11.
      if (ResetFrame()) g_fx.PulseCounter = 0;
      if (c_.ActionPhase >= 6 && c_.ActionPhase <= 11 && (c_.ActionTick == 1 || c_.ActionTick == 5)) ++g_fx.PulseCounter;
      // The scale is in quarters. Shrink runs from 12 down to 0, or three times size to nothing;
      // the other pulse runs from 6 up to 18, or 1.5 to 4.5 times. After four steps they stand at
      // 8 (2.0) and 10 (2.5).
      p_.ScaleX4 = p_.ScaleY4 = pulse == EffectPulse::Shrink ? 12 - g_fx.PulseCounter : 6 + g_fx.PulseCounter;
    }
    p_.SpriteCount = std::clamp(p_.SpriteCount, 0, kEffectSprites);
    p_.TrailLength = std::clamp(p_.TrailLength, 1, kTrailPoints);
    if (!entry) return;
    if (p_.Blend >= 0) g_fx.EffectBlend = p_.Blend;
    for (int32_t g = 0; g < kEffectAngleGroups; ++g) {
      const AngleRule& rule = p_.Rules[g];
      for (int32_t s = 0; s < p_.SpriteCount; ++s) {
        if (rule.Kind == AngleRule::Add) fx_.SpriteAngles[g][s] += rule.Value;
        if (rule.Kind == AngleRule::Set) fx_.SpriteAngles[g][s] = rule.Value;
      }
    }
  }

  // Magic 75 turns from its orbit into a rising column: the angles start
  // again and the old trail is parked off the screen.
  void BeginSecondStage() {
    for (int32_t s = 0; s < kEffectSprites; ++s) {
      fx_.SpriteAngles[kOrbitAngleB][s] = 64 * s;
      for (int32_t t = 1; t <= kTrailPoints; ++t) {
        X(s, t) = kParkedX;
        Y(s, t) = kParkedY;
        Z(s, t) = 0;
      }
    }
  }

  // The newest point is written from the head, turned, and copied down the trail, in that order.
  // The reset comes after all this and overwrites it, so the first frame of an action has its
  // points parked off the screen.
  void Advance() {
    const int32_t n = p_.SpriteCount, len = p_.TrailLength;
    for (int32_t s = 0; s < n; ++s) {
      for (int32_t g = 0; g < kEffectAngleGroups; ++g) fx_.SpriteAngles[g][s] = WrapAngle(fx_.SpriteAngles[g][s]);
    }
    bool headWritten = true;
    switch (p_.Motion) {
      case EffectMotion::Orbit: {
        const int32_t u = fx_.HeadX, v = fx_.HeadY, a = fx_.OrbitStep;
        fx_.HeadX = Trunc(u * Cos(a) - v * Sin(a));
        fx_.HeadY = Trunc(u * Sin(a) + v * Cos(a));
        break;
      }
      case EffectMotion::Drift:
        break;
      default:
        headWritten = StepShot();
        break;
    }
    for (int32_t s = 0; s < n; ++s) {
      if (headWritten) {
        X(s, len) = fx_.HeadX;
        Y(s, len) = p_.Motion == EffectMotion::Drift ? p_.LevelY : fx_.HeadY;
        Z(s, len) = 0;
      }
    }
    if (p_.Motion == EffectMotion::Drift) {
      // The step comes after the points are written but before they are turned, so a drift point
      // has the HeadX from before the step and the lift from after it.
      fx_.HeadX += p_.StepX;
      fx_.HeadY += p_.StepY;
    }
    for (int32_t s = 0; s < n; ++s) {
      // Shots skip the turn: their sprites all follow one line, and a point left unwritten in a
      // frame without flight must not be turned again.
      if (!Shot()) TurnNewestPoint(s);
      // Going upward reads each point before it is overwritten. The last two points are equal
      // afterwards until the next frame writes a new head; a trail of one has nothing to shift.
      for (int32_t t = 1; t < len; ++t) {
        X(s, t) = X(s, t + 1);
        Y(s, t) = Y(s, t + 1);
        Z(s, t) = Z(s, t + 1);
      }
    }
    if (ResetFrame()) ResetForAction();
    // From 192 the step falls fast and settles at 2: it is 65 after the reset frame itself, then
    // 23, 9, 4, 2 and 2. The orbit thus starts with a wide sweep and ends in a slow circle.
    fx_.OrbitStep = (fx_.OrbitStep + 4) / 3;
    if (fx_.OrbitStep > 255) fx_.OrbitStep -= 256;
    if (fx_.OrbitStep < 0) fx_.OrbitStep += 256;
    if (c_.ActionPhase >= 9) {
      // A colour is faded only while its top byte is above 0. That byte starts at 0x7E, which is
      // 21 steps of 0x06.
      if (g_fx.EffectColour > 0x00FFFFFFu) g_fx.EffectColour = FadedColour(g_fx.EffectColour, kFadeStep);
      if (g_fx.ShieldColour > 0x00FFFFFFu) g_fx.ShieldColour = FadedColour(g_fx.ShieldColour, kFadeStep);
    }
    for (int32_t q = 0; q < 4; ++q) fx_.ShieldSpin[q] = WrapAngle(fx_.ShieldSpin[q] + 16);
    if (ResetFrame()) {
      for (int32_t q = 0; q < 4; ++q) fx_.ShieldSpin[q] = 64 * q;
      g_fx.ShieldColour = kEffectStartColour;
    }
  }

  // The newest point turns about the vertical axis, then (unless the entry
  // skips it) about the horizontal one; a drift point then rises by the lift.
  void TurnNewestPoint(int32_t s) {
    const int32_t len = p_.TrailLength;
    const int32_t b = fx_.SpriteAngles[kOrbitAngleB][s], cAngle = fx_.SpriteAngles[kOrbitAngleC][s];
    const int32_t x = X(s, len), y = Y(s, len), z = Z(s, len);
    const int32_t x1 = Trunc(x * Cos(b) + z * Sin(b));
    int32_t z1 = Trunc(z * Cos(b) - x * Sin(b));
    int32_t y1 = y;
    if (!p_.NoThirdRotation) {
      y1 = Trunc(y * Cos(cAngle) - z1 * Sin(cAngle));
      z1 = Trunc(y * Sin(cAngle) + z1 * Cos(cAngle));
    }
    // The lift is taken off after the turns, so the point moves straight up whatever its angles
    // are; a positive StepY raises it.
    if (p_.Motion == EffectMotion::Drift) y1 -= fx_.HeadY;
    X(s, len) = x1;
    Y(s, len) = y1;
    Z(s, len) = z1;
  }

  // Angles restart for all sprites, but only the points the parameters use are parked. An angle of
  // 20 is about 28 degrees. With HeadY at 0, StartX is the distance from the axis.
  void ResetForAction() {
    for (int32_t s = 0; s < kEffectSprites; ++s) {
      fx_.SpriteAngles[kOrbitAngleB][s] = 64 * s;
      fx_.SpriteAngles[kOrbitAngleC][s] = 20;
      fx_.SpriteAngles[kDrawAngleZ][s] = 0;
      fx_.SpriteAngles[kDrawAngleY][s] = 64 * s;
      fx_.SpriteAngles[kDrawAngleX][s] = 20;
    }
    for (int32_t s = 0; s < p_.SpriteCount; ++s) {
      for (int32_t t = 1; t <= p_.TrailLength; ++t) {
        X(s, t) = kParkedX;
        Y(s, t) = kParkedY;
        Z(s, t) = 0;
      }
    }
    fx_.HeadX = p_.StartX;
    fx_.HeadY = 0;
    fx_.OrbitStep = kOrbitStepAtReset;
    g_fx.EffectColour = kEffectStartColour;
  }

  // A shot flies 32 pixels a frame: ids up to 102 from phase 5, ids from 104
  // from the action's start. False in the frames it does not fly.
  bool StepShot() {
    const bool early = magic_ >= kFirstEarlyShot;
    if (!early && !(magic_ <= kLastLateShot && c_.ActionPhase >= 5)) return false;
    if ((early && Phase(0, 1)) || (!early && Phase(5, 0))) {
      g_fx.BobCounter = 0;
      g_fx.ShotX = g_fx.ShotY = 0.0;
    }
    const int32_t d = ShotDirection();
    // The position is summed in doubles, since whole pixels would bend a slanted path. An early
    // shot's first step falls in the reset frame, which parks its points, so flying right it is
    // first seen at 64 pixels and not at 32. The y step is subtracted because the canvas counts
    // downward.
    g_fx.ShotX += kShotSpeed * Cos(d);
    g_fx.ShotY -= kShotSpeed * Sin(d);
    fx_.HeadX = Trunc(g_fx.ShotX);
    fx_.HeadY = Trunc(g_fx.ShotY);
    if (p_.Bob) {
      // The bob is added to the head and not to ShotY, so it does not build up. It swings 120
      // pixels each way, about once in 19 frames.
      fx_.HeadY += static_cast<int32_t>(120.0f * std::sin(static_cast<float>(g_fx.BobCounter) / 3.0f));
      ++g_fx.BobCounter;
    }
    return true;
  }

  // 0 points right, 128 left; an aimed shot points from the caster to its target.
  int32_t ShotDirection() const {
    // A shot at the whole party flies right, whichever side casts it; the others fly left.
    if (p_.Motion == EffectMotion::ShotFixed) {
      const bool outward = party_ ? ownSide_ && allTargets_ : !ownSide_ && allTargets_;
      return outward ? 0 : 128;
    }
    if (allTargets_) return 128;
    const Point caster = CasterPosition();
    Point target{};
    if (!TargetPosition(target)) return 128;
    const double angle = std::atan2(-static_cast<double>(target.Y - caster.Y), static_cast<double>(target.X - caster.X));
    // atan2 gives -pi to pi, or -128 to 128; adding 256 makes it positive before the cut and the
    // remainder brings it back. A target straight above gives 64 + 256 = 320, hence 64; one
    // straight below gives -64 + 256 = 192.
    return Trunc(angle * 128.0 / M_PI + 256.0) % 256;
  }

  Point CasterPosition() const {
    if (party_) return {party_->ScreenX, party_->ScreenY};
    return {enemy_->ScreenX, enemy_->ScreenY};
  }

  // The one target of the actor's command; false when its slot is invalid.
  bool TargetPosition(Point& out) const {
    const bool onEnemy = party_ ? !ownSide_ : ownSide_;
    const int32_t slot = onEnemy ? (party_ ? party_->EnemyTarget[k_] : enemy_->EnemyTarget[k_])
                                 : (party_ ? party_->PartyTarget[k_] : enemy_->PartyTarget[k_]);
    if (onEnemy && slot >= 0 && slot < kEnemySlots) {
      out = {battle_.EnemyBattlers[slot].ScreenX, battle_.EnemyBattlers[slot].ScreenY};
      return true;
    }
    if (!onEnemy && slot >= 0 && slot < kPartySlots) {
      out = {battle_.PartyBattlers[slot].ScreenX, battle_.PartyBattlers[slot].ScreenY};
      return true;
    }
    return false;
  }

  // Phase 0, tick 0 is left out because the reset comes one tick later: until then the trail still
  // belongs to the action before.
  bool CommonCasterRules(bool down) const {
    return world_.Map.Scene.BattleRoundRunning == 1 && c_.RoundFinished == 0 && !down && c_.BattleOverCounter == 0 &&
           !Phase(0, 0);
  }
  bool MagicCounts(int32_t silence) const { return silence == 0 || c_.SilenceInflicted == 1; }
  bool PartyCasts() const {
    if (!party_ || !CommonCasterRules(party_->Down)) return false;
    const int32_t command = world_.Map.Scene.PartyCommands[c_.ActingBattler];
    return command == kCommandItem || (command == kCommandMagic && MagicCounts(party_->Silence));
  }
  bool EnemyCasts() const {
    if (!enemy_ || !CommonCasterRules(enemy_->Down)) return false;
    return enemy_->PlanItem[k_] == 1 || (enemy_->PlanMagic[k_] == 1 && MagicCounts(enemy_->Silence));
  }

  // Anchors: the canvas point a trail point is added to.
  Point EnemyAnchor(int32_t j) const {
    // The offsets are in picture pixels, one pair for each size class 0 to 3, and are tripled for
    // the canvas; class 3 gives 144 and 216.
    static constexpr Point kOffsets[4] = {{16, 32}, {48, 32}, {16, 72}, {48, 72}};
    const EnemyBattler& e = battle_.EnemyBattlers[j];
    const Point o = kOffsets[SizeClass(world_, j)];
    return {e.ScreenX + 3 * o.X, e.ScreenY + 3 * o.Y};
  }
  Point PartyAnchor(int32_t i) const {
    const PartyBattler& p = battle_.PartyBattlers[i];
    return {3 * p.OffsetX + p.ScreenX + 48, p.ScreenY + 96};
  }
  Point CasterAnchor() const { return party_ ? PartyAnchor(c_.ActingBattler) : EnemyAnchor(c_.ActingEnemy); }
  bool CasterAlive() const { return party_ ? Alive(*party_) : Alive(*enemy_); }

  void Queue(const SpriteDrawCmd& cmd) { game_.gr->DrawSprite(cmd); }

  // One call queues up to 4 x 96 = 384 commands, and a whole side repeats this for each battler. A
  // ScaleX4 of 4 leaves the sprite at 96 pixels.
  void DrawSet(Point anchor) {
    for (int32_t s = 0; s < p_.SpriteCount; ++s) {
      for (int32_t t = 1; t <= p_.TrailLength; ++t) {
        SpriteDrawCmd q;
        q.DstX = anchor.X + X(s, t);
        q.DstY = anchor.Y + Y(s, t);
        q.Depth = Z(s, t);
        q.DstWidth = q.DstHeight = 96;
        q.SrcX = 32 * p_.CellColumn;
        q.SrcY = 32 * p_.CellRow;
        q.SrcWidth = q.SrcHeight = 32;
        q.ScaleX = static_cast<float>(p_.ScaleX4) / 4.0f;
        q.ScaleY = static_cast<float>(p_.ScaleY4) / 4.0f;
        q.FlipMode = p_.Flip;
        q.PivotX = q.PivotY = 48.0f;
        q.AngleX = fx_.SpriteAngles[kDrawAngleX][s];
        q.AngleY = fx_.SpriteAngles[kDrawAngleY][s];
        q.AngleZ = fx_.SpriteAngles[kDrawAngleZ][s];
        q.BlendMode = g_fx.EffectBlend;
        q.ArgbColour = g_fx.EffectColour;
        q.Slot = kEffectSlot;
        Queue(q);
      }
    }
  }

  void DrawShield(Point anchor) {
    const int32_t off = ResetFrame() ? 1 : 0;
    for (int32_t q = 0; q < 4; ++q) {
      SpriteDrawCmd s;
      s.DstX = anchor.X + off * kParkedX;
      s.DstY = anchor.Y + off * kParkedY;
      s.DstWidth = s.DstHeight = 96;
      s.SrcX = 64;
      s.SrcY = 160;
      s.SrcWidth = s.SrcHeight = 32;
      s.ScaleX = 1.0f;
      s.ScaleY = 2.5f;
      s.PivotX = s.PivotY = 48.0f;
      s.AngleX = 20;
      s.AngleY = fx_.ShieldSpin[q];
      s.ArgbColour = g_fx.ShieldColour;
      s.Slot = kEffectSlot;
      Queue(s);
    }
  }

  // With a placement the effect is one set at the screen centre or bottom.
  bool Placed() {
    // True tells the caller to skip the targets. In a view of 1280 by 720 the anchors are (576,
    // 312) for placement 1 and (576, 672) for placement 2.
    const int32_t w = game_.sys->FieldViewSize[0], h = game_.sys->FieldViewSize[1];
    if (c_.EffectPlacement == 1) DrawSet({w / 2 - 64, h / 2 - 48});
    if (c_.EffectPlacement == 2) DrawSet({w / 2 - 64, h - 48});
    return c_.EffectPlacement == 1 || c_.EffectPlacement == 2;
  }

  // Every alive battler of a side: its shield when it reflects, else a set.
  void DrawSide(bool enemies) {
    const int32_t count = enemies ? kEnemySlots : kPartySlots;
    for (int32_t i = 0; i < count; ++i) {
      const bool alive = enemies ? Alive(battle_.EnemyBattlers[i]) : Alive(battle_.PartyBattlers[i]);
      if (!alive) continue;
      const bool reflects = enemies ? battle_.EnemyBattlers[i].ReflectBarrier == 1 : battle_.PartyBattlers[i].ReflectBarrier == 1;
      const Point anchor = enemies ? EnemyAnchor(i) : PartyAnchor(i);
      if (reflects) {
        DrawShield(anchor);
      } else {
        DrawSet(anchor);
      }
    }
  }
  // A release magic is drawn on the other side too.
  void DrawReleaseSide(bool enemies) {
    if (MagicOf(world_, magic_).Kind != kMagicRelease) return;
    const int32_t count = enemies ? kEnemySlots : kPartySlots;
    for (int32_t i = 0; i < count; ++i) {
      if (enemies ? Alive(battle_.EnemyBattlers[i]) : Alive(battle_.PartyBattlers[i])) {
        DrawSet(enemies ? EnemyAnchor(i) : PartyAnchor(i));
      }
    }
  }

  // The set on the one target, or at the caster for an aimed shot; nothing for an invalid slot.
  void DrawOnTarget(bool onEnemy, int32_t slot) {
    // The shot's points are offsets from its start, so the caster is the anchor and the slot is
    // not looked at.
    if (p_.Motion == EffectMotion::ShotAimed) {
      DrawSet(CasterAnchor());
    } else if (onEnemy && slot >= 0 && slot < kEnemySlots) {
      DrawSet(EnemyAnchor(slot));
    } else if (!onEnemy && slot >= 0 && slot < kPartySlots) {
      DrawSet(PartyAnchor(slot));
    }
  }

  // The shield of a single reflection, on the side ReflectDirection names
  // (1 the side opposite the caster, 2 the caster's own side).
  void DrawSingleReflection() {
    const int32_t r = c_.ReflectingBattler;
    const bool casterSide = c_.ReflectDirection == 2;
    if (c_.ReflectDirection != 1 && !casterSide) return;
    const bool onEnemy = party_ ? !casterSide : casterSide;
    if (onEnemy && r >= 0 && r < kEnemySlots) DrawShield(EnemyAnchor(r));
    if (!onEnemy && r >= 0 && r < kPartySlots) DrawShield(PartyAnchor(r));
  }

  // Blocks A to H: by caster side, target side and whole-side flag.
  void DrawBlocks() {
    const bool byParty = party_ != nullptr;
    const int32_t enemyTarget = byParty ? party_->EnemyTarget[k_] : enemy_->EnemyTarget[k_];
    const int32_t partyTarget = byParty ? party_->PartyTarget[k_] : enemy_->PartyTarget[k_];
    // The side the command aims at: the enemies for a party caster aiming
    // away from itself or an enemy caster aiming at its own side.
    const bool atEnemies = byParty != ownSide_;
    if (!allTargets_) {
      // The shield is drawn before the placement test, so it shows even when the effect itself
      // stands at the screen centre.
      if (ownSide_) DrawSingleReflection();
      if (Placed()) return;
      DrawOnTarget(atEnemies, atEnemies ? enemyTarget : partyTarget);
      return;
    }
    if (Placed()) return;
    DrawSide(atEnemies);
    DrawReleaseSide(!atEnemies);
    // ReflectFlags: party caster by the enemies, by the party; enemy caster by the party, by the enemies.
    const int32_t reflect = byParty ? (ownSide_ ? 1 : 0) : (ownSide_ ? 3 : 2);
    if (c_.ReflectFlags[reflect] == 1 && CasterAlive()) DrawSet(CasterAnchor());
  }

  Game& game_;
  MapSceneEntity& world_;
  BattleSceneEntity& battle_;
  BattleControl& c_;
  EffectAnimationState& fx_;
  PartyBattler* party_ = nullptr;
  EnemyBattler* enemy_ = nullptr;
  int32_t k_ = 0;
  int32_t magic_ = 0;
  int32_t item_ = 0;
  bool ownSide_ = false;
  bool allTargets_ = false;
  EffectParams p_;
};

}  // namespace

// Call it once a frame: a second call would advance the trail and the fade twice.
EffectParams RunActionEffect(Game& game) { return EffectFrame(game).Run(); }

void ResetActionEffectStatics() { g_fx = EffectStatics{}; }

ActionEffectStatics CurrentActionEffectStatics() {
  return {g_fx.EffectColour, g_fx.ShieldColour, g_fx.EffectBlend, g_fx.ShotX, g_fx.ShotY, g_fx.BobCounter, g_fx.PulseCounter};
}

}  // namespace battle
