// A player of the whole game by keys alone: it reads the world and battle
// records to decide where to walk and what to press, and writes nothing into
// them. It walks over the map's cells to a goal (fighting the encounters on
// the way), faces people and chests, pages through talks, buys in shops,
// works the field menu and fights battles through the command menu.
//
// Every helper returns false on failure after reporting, through a gtest
// failure, where the road stopped (map, cell, scene and open windows).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/scenario/harness.h"
#include "world/BattleSceneEntity.h"
#include "world/MapSceneEntity.h"

namespace road {

constexpr int32_t kBattleScene = 3;
constexpr int32_t kFieldScene = 4;
// The items the player's habits name.
constexpr int32_t kPotion = 1;
constexpr int32_t kHiPotion = 2;
constexpr int32_t kEther = 3;
constexpr int32_t kLifeLeaf = 15;

enum Direction { kUp, kDown, kLeft, kRight };

struct Cell {
  int32_t x = 0, y = 0;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Cell& o) const { return !(*this == o); }
};

// One battle as the road fought it.
struct BattleRecord {
  int32_t map = 0, troop = 0;
  int64_t frames = 0;
  int32_t rounds = 0;
  std::string outcome;  // "won", "escaped", "lost"
  // The party's total HP (members present): its lowest during the battle,
  // at the battle's end and at most.
  int32_t lowest_hp = 0, end_hp = 0, max_hp = 0;
};

// How the party fights: the commands a player chooses, by situation.
struct BattlePlan {
  bool try_escape = false;  // every member tries to run in the first round of the next battle
  bool boss = false;        // magic spent freely, the weak guard, the fallen revived
};

class Player {
 public:
  explicit Player(scenario::Game& game);

  // The records, to read: the player writes nothing into them.
  const MapSceneEntity& world() { return game_.world(); }
  const BattleSceneEntity& battle() { return game_.battle(); }
  scenario::Game& game() { return game_; }

  // --- frames and keys -------------------------------------------------
  int64_t frames() const { return frames_; }
  // One frame with the keys held now; false when the program ended.
  bool Frame();
  bool Frames(int n);
  void Hold(int key, bool held);
  void ReleaseAll();
  // Pressed for one frame, then `after` frames with it up.
  bool Tap(int key, int after = 1);
  // Runs frames until the condition holds; on failure reports `what` with Where().
  bool WaitFor(const std::function<bool()>& done, int limit, const std::string& what);
  // How often the player pressed keys where its hands were busy, by moment.
  struct AwkwardKeys {
    int encounter_starts = 0, door_fades = 0, battle_ends = 0, windows = 0;
    int menus_opened = 0;  // field menus that such a key opened (the player closed them again)
  };
  const AwkwardKeys& awkward_keys() const { return awkward_; }
  // Off: the player presses only the keys its script names (tests that time keys themselves).
  void SetBusyHands(bool on) { busy_hands_ = on; }
  // Where the road stands, for failure messages.
  std::string Where();
  bool Fail(const std::string& what);
  // Keeps the frame the player sees now as a PNG (one more frame, counted).
  bool KeepFrame(const std::string& path);

  // --- the field ------------------------------------------------------
  int32_t Map() { return world().Map.Scene.MapNumber; }
  int32_t Scene() { return world().Map.Scene.SceneId; }
  Cell Here();
  bool AtRest() { return game_.PlayerAtRest(); }
  // The field has faded in and waits for the player's input.
  bool FieldReady();
  bool WaitFieldReady(const std::string& what, int limit = 600);
  // Cell of an object of the current map.
  Cell ObjectCell(int32_t object);

  // Walks (running) until the player stands on one of the goal cells, or a
  // door on the way takes it to another map. An encounter on the way is
  // fought with plan() and the party mended after it. `allow` are trigger
  // objects the path may cross (a door that is the goal); others are avoided.
  bool WalkTo(const std::vector<Cell>& goals, const std::string& what, const std::vector<int32_t>& allow = {});
  // Walks onto a touch door (or the cell of a house door) and waits for the next map.
  bool TakeTouchDoor(int32_t object, int32_t next_map);
  // Stands below a town door of the town and holds up until the next map.
  bool TakeTownDoor(int32_t object, int32_t next_map);
  // Walks next to a solid object and turns to it; FacedObject names it then.
  bool FaceObject(int32_t object);
  // Confirm against the faced object, then pages through the talk (choosing
  // `answer` in a choice window) until `done`.
  bool Talk(const std::function<bool()>& done, int32_t answer = 0, int limit = 3000);
  // Pages through a talk already running.
  bool PlayTalk(const std::function<bool()>& done, int32_t answer = 0, int limit = 3000);
  // Walks back and forth around here on an encounter map until `done`,
  // fighting what comes; fails after `max_battles` battles. The grind.
  bool Roam(const std::function<bool()>& done, const std::string& what, int max_battles);

  // --- shops ------------------------------------------------------------
  // In a shop: buys `item` `times` times, one at a time or (ten) ten for the
  // price of nine each time.
  bool Buy(int32_t item, int32_t times, bool ten);
  // Leaves the shop and pages through the farewell.
  bool LeaveShop();

  // --- the field menu -----------------------------------------------------
  bool OpenMenu();
  bool CloseMenu();
  // With the main window active: moves to a command and confirms it.
  bool ChooseCommand(int32_t command);
  // With the member pick open: moves to party slot `slot` and confirms.
  bool PickMember(int32_t slot, bool confirm = true);
  // Equips `item` in `slot_word` (0 weapon, 1..4 armour) of party slot `member`.
  bool Equip(int32_t member, int32_t slot_word, int32_t item);
  // Puts on every carried piece that is better than what a member wears, as
  // a player does after a chest or a shop, and looks at everybody's page.
  bool EquipBest();
  // Ethers for the spell-casters below `share` of their MP.
  bool RestoreMagic(double share);
  // Flips party slot `member` between the rows.
  bool ToggleRow(int32_t member);
  // Casts `magic` of party slot `caster` on party slot `target` in the field.
  bool CastInField(int32_t caster, int32_t magic, int32_t target);
  // Uses `units` of `item` on party slot `target` in the field (fewer when
  // one does nothing more).
  bool UseItemInField(int32_t item, int32_t target, int32_t units = 1);
  // Saves into slot `slot` (0..15) through the save page.
  bool SaveGame(int32_t slot);
  // Keeps the party standing between fights, through the field menu: a life
  // leaf for the fallen; for anyone below `hp_share` of their HP the magic of
  // a member who has no attack magic, then potions, then the casters' magic.
  // True unless the menu failed (nothing to mend with is no failure).
  bool MendParty(double hp_share = 0.6);

  // --- battles ------------------------------------------------------------
  // Fights the battle that has begun until the field or the title is back.
  bool FightBattle(const BattlePlan& plan);
  // Sights whose frame the player keeps (as a PNG) the next time it meets them.
  enum Sight {
    kBattleStart,   // a battle's first command
    kResultPages,   // every result page of a battle won with a level-up (the path a stem: "-1.png" ...)
    kShopConfirm,   // the shop's confirmation of a purchase
    kItemAction,    // the field menu's item-action window
    kEmptySlot,     // an equipment page with an empty slot
    kSightCount
  };
  void KeepNext(Sight sight, const std::string& path) { sights_[sight] = path; }
  const std::vector<BattleRecord>& battles() const { return battles_; }
  BattlePlan& plan() { return plan_; }
  // How often each command was registered in battle (attack .. escape).
  const int32_t* commands_used() const { return commands_used_; }

  // --- the party, as a player reads it -----------------------------------
  int32_t MemberId(int32_t slot) { return world().Map.Scene.PartyList.MemberIds[slot]; }
  const CharacterRecord& Member(int32_t slot) { return world().CharacterRecords[MemberId(slot)]; }
  bool Present(int32_t slot) { return world().Map.Scene.PartyList.Absent[MemberId(slot)] == 0; }
  int32_t Quantity(int32_t item);
  int32_t InventoryIndex(int32_t item);
  int32_t LowestLevel();
  // Whether the member of a party slot knows a magic, or any attack magic.
  bool Knows(int32_t slot, int32_t magic);
  bool KnowsAttackMagic(int32_t slot);

 private:
  bool Walkable(const std::vector<Cell>& goals, const std::vector<int32_t>& allow, int32_t x, int32_t y);
  bool PathStep(const std::vector<Cell>& goals, const std::vector<int32_t>& allow, Direction& step);
  bool HandleInterruptions(bool& interrupted);
  bool MoveFieldCursor(const int32_t& cursor, int32_t target, int key_less, int key_more, int limit = 40);
  bool MoveToCell(int32_t wanted, const std::function<int32_t()>& cell);
  bool SettleAfterStep();
  // Waits for the next map to fade in and gives the field back: a menu that a
  // key pressed during the door's fade opened is closed again.
  bool ArriveOn(int32_t map, const std::string& what);
  // Taps the keys that a player's busy hands press at the awkward moments:
  // an encounter's start, a door's fade, the battle's end, a window opening
  // or closing.
  void BusyHands();

  // A member's command in battle: what to do and to whom.
  struct Choice {
    int32_t command = kCommandAttack;
    int32_t magic = 0;
    int32_t item = 0;
    bool own_side = false;  // the target is a party member
    int32_t target = -1;    // the slot to aim at (-1: whatever the mode takes)
  };
  Choice Decide(int32_t member, const BattlePlan& plan, int32_t round);
  bool Carry(int32_t member, const Choice& choice);
  bool ChooseFor(int32_t member, const BattlePlan& plan, int32_t round);
  bool BattleCommand(int32_t command);
  bool BattleListEntry(int32_t entry, const std::function<int32_t()>& top);
  bool BattleTarget(bool own_side, int32_t slot);
  bool BattleRegistered(int32_t member);
  void PrintHitPoints(const int32_t (&before)[kBattlerCount]);

  scenario::Game& game_;
  int64_t frames_ = 0;
  std::vector<int> held_;
  std::vector<BattleRecord> battles_;
  BattlePlan plan_;
  int32_t commands_used_[7] = {};
  std::vector<int32_t> claimed_;  // party slots healed or revived by a command of this round
  std::vector<int32_t> debuffs_;  // the kinds of weakening magic aimed at the boss this round
  double aimed_[kEnemySlots] = {};  // damage aimed at each foe by the commands of this round
  int32_t claims_round_ = -1;
  // Keeps the frame of a sight that was asked for, once.
  bool KeepSight(Sight sight);
  std::string sights_[kSightCount];
  AwkwardKeys awkward_;
  bool busy_hands_ = true;
  int32_t moment_ = 0;         // the awkward moment of the last frame (0: none)
  int32_t moment_frames_ = 0;  // how many frames it has lasted
  bool verbose_ = false;  // ZELK_ROAD_VERBOSE set: every command and every hit is printed
};

}  // namespace road
