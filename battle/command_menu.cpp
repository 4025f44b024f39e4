// The battle command menu: for each party member that can act, the command
// window, the magic or item list and the target cursor, then the round
// starts; after the battle, the turning of the result pages. Nothing is
// drawn here (battle_display.cpp draws from the same state).
#include <algorithm>

#include "battle/CBattleMenu.h"
#include "battle/battle_lookup.h"
#include "battle/battle_menu_rules.h"
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"

namespace {

using namespace battle;

constexpr int32_t kMenuSound = 0;
constexpr int32_t kCommandCount = 6;
constexpr int32_t kFirstWeaponPoseMagic = 87;
constexpr int32_t kNoticesPerSubPage = 6;

// The cursors' entries of RepeatCounters.
constexpr int32_t kRepeatTarget = 0;
constexpr int32_t kRepeatCommand = 1;
constexpr int32_t kRepeatListRow = 2;
constexpr int32_t kRepeatMode = 6;
constexpr int32_t kRepeatListColumn = 8;

// The six target candidate lists; list n owns TargetListBuilt 2n (built) and 2n + 1 (cursor placed).
enum CandidateListId : int32_t {
  kEnemiesPresent = 0,  // none of Down, Gone, EmptySlot
  kEnemiesInBattle = 1,  // not Gone or EmptySlot, Down or not
  kEnemiesDown = 2,      // Down, not Gone or EmptySlot
  kMembersPresent = 3,   // none of Down, Escaped, Absent
  kMembersInBattle = 4,  // not Escaped or Absent, Down or not
  kMembersDown = 5,      // Down, not Escaped or Absent
  kNoList = -1,
};
constexpr int32_t kCandidateLists = 6;

struct CandidateList {
  int32_t Slots[kEnemySlots];
  int32_t Count;
  int32_t Cursor;  // index into Slots
};

// Kept between frames, never saved.
struct MenuPrivateState {
  CandidateList Lists[kCandidateLists];
  int32_t Repeating[kRepeatCounterCount];  // key-repeat phase per counter
  bool PageTurnLatch;  // one confirm press turns one result page
  bool CancelLatch;    // one cancel press steps back one level
};
MenuPrivateState g_menu;

bool Held(const System& s, int32_t direction) { return (s.DirectionBits & direction) != 0; }

// One frame of the battle menu's key repeat for counter n; true when the cursor moves.
bool Repeat(MenuState& ms, int32_t n, bool held) {
  return StepKeyRepeat(ms.RepeatCounters[n], g_menu.Repeating[n], held, kBattleKeyRepeatReady);
}

int32_t Wrap(int32_t value, int32_t count) { return ((value % count) + count) % count; }

bool CannotTakeCommand(const PartyBattler& b) {
  return b.Down || b.Escaped || b.Confusion || b.Sleep || b.Paralysis || b.Stone;
}

bool InCandidateList(const BattleSceneEntity& battle, int32_t list, int32_t slot) {
  if (list <= kEnemiesDown) {
    const EnemyBattler& e = battle.EnemyBattlers[slot];
    if (e.Gone || e.EmptySlot) return false;
    if (list == kEnemiesPresent) return !e.Down;
    return list == kEnemiesInBattle || e.Down;
  }
  const PartyBattler& p = battle.PartyBattlers[slot];
  if (p.Escaped || p.Absent) return false;
  if (list == kMembersPresent) return !p.Down;
  return list == kMembersInBattle || p.Down;
}

bool AliveEnemy(const EnemyBattler& e) { return !e.Down && !e.Stone && !e.Gone && !e.EmptySlot; }
bool AliveMember(const PartyBattler& p) { return !p.Down && !p.Stone && !p.Escaped && !p.Absent; }

}  // namespace

void ResetBattleMenuState() {
  g_menu = MenuPrivateState{};
  ResetBattleDisplayStatics();
}

CMenuIcDXBtl::CMenuIcDXBtl()
    : gr_(GameInstance->gr), xa2_(GameInstance->xa2), sys_(GameInstance->sys), battle_(GameInstance->battle) {}

CMenuIcDXBtl::~CMenuIcDXBtl() = default;

int32_t CMenuIcDXBtl::Member() const {
  const int32_t m = battle_->Control.CommandMember;
  return m >= 0 && m < kPartySlots ? m : 0;
}

PartyBattler& CMenuIcDXBtl::MemberBattler() const { return battle_->PartyBattlers[Member()]; }

int32_t CMenuIcDXBtl::Update() {
  UpdateResultPages();
  if (world_.Map.Scene.BattleRoundRunning == 0) {
    MenuState& ms = world_.MenuState;
    if (ms.MainWindowState == kMenuClosed || ms.MainWindowState == kMenuOpening) {
      OpenCommandWindow();
    } else {
      RunPhase();
    }
    const int32_t phase = ms.MainWindowState;
    if (phase == kMenuListOpening || phase == kMenuList || phase == kMenuListCancel) StepListWindow();
    if ((phase == kMenuListOpening || phase == kMenuList) && ms.PageWindowState > kWindowIdle &&
        ms.PageWindowState < kWindowClosed) {
      MoveListCursor();
    }
    if (phase == kMenuTarget || phase == kMenuChosen) MoveTargetCursor();
  }
  if (!CancelHeld(*sys_)) g_menu.CancelLatch = false;
  return 1;
}

// The window opens for CommandMember, passing over the members who cannot
// take a command; past the last member the round starts.
void CMenuIcDXBtl::OpenCommandWindow() {
  MenuState& ms = world_.MenuState;
  if (ms.MainWindowState == kMenuClosed) xa2_->PlaySe(kMenuSound);
  ms.MainWindowState = kMenuOpening;
  ms.TalkWindowState = kWindowBlocked;
  if (++ms.MainOpenLevel >= kOpenLevelFull) {
    ms.MainOpenLevel = kOpenLevelFull;
    ms.MainWindowState = kMenuOpened;
  }
  int32_t* commands = world_.Map.Scene.PartyCommands;
  const int32_t size = PartySlotCount(world_);
  for (int32_t look = 0; look < size; ++look) {
    const int32_t m = Member();
    const PartyBattler& b = battle_->PartyBattlers[m];
    if (b.Down || b.Escaped) {
      commands[m] = kCommandNone;
    } else if (b.Confusion || b.Sleep || b.Paralysis || b.Stone) {
      if (b.Absent) commands[m] = kCommandNone;
    } else if (b.Absent) {
      commands[m] = kCommandNone;
    } else {
      break;
    }
    if (m < size - 1) {
      battle_->Control.CommandMember = m + 1;
    } else {
      ms.MainOpenLevel = 0;
      EndCommandInput();
      break;
    }
  }
  for (int32_t i = 0; i < kPartySlots; ++i) battle_->PartyBattlers[i].EnteringCommands = 0;
  MemberBattler().EnteringCommands = 1;
  ms.PartyCursor = 0;
  world_.Map.Scene.MagicListOpen = 0;
  world_.Map.Scene.ItemListOpen = 0;
}

void CMenuIcDXBtl::EndCommandInput() {
  battle_->Control.CommandMember = 0;
  world_.Map.Scene.BattleRoundRunning = 1;
  std::fill(std::begin(battle_->Control.TargetListBuilt), std::end(battle_->Control.TargetListBuilt), 0);
  world_.Map.Scene.MagicListOpen = 0;
  world_.Map.Scene.ItemListOpen = 0;
}

void CMenuIcDXBtl::RunPhase() {
  MenuState& ms = world_.MenuState;
  const int32_t command = world_.Map.Scene.PartyCommands[Member()];
  int32_t* listFlag = ListFlagOf(world_, command);
  const bool cancelPress = CancelHeld(*sys_) && !g_menu.CancelLatch;
  switch (ms.MainWindowState) {
    case kMenuOpened:
      ms.MainWindowState = kMenuCommand;
      break;
    case kMenuCommand:
      ChooseCommand();
      break;
    case kMenuChosen:
      if (!ConfirmHeld(*sys_)) {
        ms.MainWindowState = kMenuTarget;
        if (listFlag && *listFlag) world_.Map.Scene.TargetCursorActive = 1;
      }
      break;
    case kMenuListOpening:
      if (listFlag) *listFlag = 1;
      ms.MainWindowState = kMenuList;
      break;
    case kMenuList:
      if (ms.PageWindowState != kWindowActive) break;
      if (ConfirmHeld(*sys_)) {
        TryListEntry();
      } else if (cancelPress) {
        g_menu.CancelLatch = true;
        if (listFlag) *listFlag = 0;
        ms.MainWindowState = kMenuListCancel;
      }
      break;
    case kMenuListCancel:
      if (ms.PageWindowState != kWindowClosing) ms.MainWindowState = kMenuCommand;
      break;
    case kMenuListChosen:
      if (ms.PageWindowState != kWindowClosing) ms.MainWindowState = kMenuChosen;
      break;
    case kMenuTarget:
      if (ConfirmHeld(*sys_)) {
        Register();
      } else if (cancelPress) {
        g_menu.CancelLatch = true;
        CancelTarget();
      }
      break;
    case kMenuRegistered:
      Register();
      break;
    case kMenuBack:
      if (!CancelHeld(*sys_)) GoBack();
      break;
    case kMenuFinished:
      if (!ConfirmHeld(*sys_)) NextMember();
      break;
    default:
      break;
  }
}

void CMenuIcDXBtl::ChooseCommand() {
  MenuState& ms = world_.MenuState;
  SceneWords& scene = world_.Map.Scene;
  if (ConfirmHeld(*sys_)) {
    const int32_t command = std::clamp(ms.PartyCursor, 0, kCommandCount - 1);
    scene.PartyCommands[Member()] = command;
    scene.TargetCursorActive = 1;
    ms.ModeCursor = kTargetOneEnemy;
    ms.MainWindowState = kMenuChosen;
    if (command == kCommandGuard || command == kCommandRowChange || command == kCommandEscape) {
      scene.TargetCursorActive = 0;
      ms.MainWindowState = kMenuRegistered;
    } else if (command == kCommandMagic || command == kCommandItem) {
      scene.TargetCursorActive = 0;
      ms.MainWindowState = kMenuListOpening;
    }
    const PartyBattler& b = MemberBattler();
    if (command == kCommandMagic && (b.Silence || (b.Mp < 1 && b.En < 1))) {
      scene.TargetCursorActive = 0;
      ms.MainWindowState = kMenuCommand;
    }
    return;
  }
  if (CancelHeld(*sys_) && !g_menu.CancelLatch) {
    g_menu.CancelLatch = true;
    ms.MainWindowState = kMenuBack;
    return;
  }
  const bool up = Held(*sys_, kDirUp);
  if (Repeat(ms, kRepeatCommand, up || Held(*sys_, kDirDown))) {
    ms.PartyCursor = Wrap(ms.PartyCursor + (up ? -1 : 1), kCommandCount);
  }
}

// Confirm on a list entry: the entry is taken (phase 15) when the member can
// use it now; otherwise the list stays.
void CMenuIcDXBtl::TryListEntry() {
  MenuState& ms = world_.MenuState;
  const PartyBattler& b = MemberBattler();
  const int32_t command = world_.Map.Scene.PartyCommands[Member()];
  const bool partyDown = PartySideHasDown(world_), enemyDown = EnemySideHasDown(world_);
  // The revive kinds need somebody Down, and aim at the side that has them.
  auto reviveRule = [&]() {
    if (!partyDown && !enemyDown) return true;  // refused
    if (partyDown != enemyDown) {
      ms.ModeCursor = enemyDown ? kTargetOneEnemy : kTargetOneMember;
      ms.MainWindowState = kMenuListChosen;
      return true;
    }
    return false;  // both sides: the general rule
  };
  if (command == kCommandMagic) {
    const int32_t id = b.MagicId[0];
    const MagicRecord& magic = MagicOf(world_, id);
    ms.ModeCursor = MagicTargetMode(magic.TargetKind);
    if (b.Mp < magic.MpCost || b.En < magic.EnCost) return;
    if (magic.Kind == kMagicRevive && reviveRule()) return;
    const bool usable = magic.Kind != kMagicNone && magic.Kind != kMagicFieldOnlyA && magic.Kind != kMagicFieldOnlyB;
    if (usable && id != 0) ms.MainWindowState = kMenuListChosen;
  } else if (command == kCommandItem) {
    const int32_t id = b.ItemId[0];
    const ItemRecord& item = ItemOf(world_, id);
    if (item.TargetKind == kTargetOneAlly) ms.ModeCursor = kTargetOneMember;
    if (item.TargetKind == kTargetAllAllies) ms.ModeCursor = kTargetAllMembers;
    if (item.Kind == kItemRevive && reviveRule()) return;
    if (item.Kind == 0 || item.Kind == 1 || (item.Kind >= kItemWeapon && item.Kind <= kItemArmourLast)) return;
    if (id != 0) ms.MainWindowState = kMenuListChosen;
  }
}

// The command is taken: the window (and a list still open) closes a step per frame.
void CMenuIcDXBtl::Register() {
  MenuState& ms = world_.MenuState;
  SceneWords& scene = world_.Map.Scene;
  if (ms.PageOpenLevel > 0 && --ms.PageOpenLevel == 0) ms.PageWindowState = kWindowClosed;
  scene.TargetCursorActive = 0;
  const int32_t m = Member();
  scene.ReadyPose[m] =
      scene.PartyCommands[m] == kCommandMagic && battle_->PartyBattlers[m].MagicId[0] < kFirstWeaponPoseMagic ? 2 : 1;
  ms.MainWindowState = kMenuRegistered;
  if (--ms.MainOpenLevel <= 0) {
    ms.MainOpenLevel = 0;
    ms.MainWindowState = kMenuFinished;
  }
}

void CMenuIcDXBtl::CancelTarget() {
  MenuState& ms = world_.MenuState;
  SceneWords& scene = world_.Map.Scene;
  const int32_t command = scene.PartyCommands[Member()];
  const int32_t* listFlag = ListFlagOf(world_, command);
  if (listFlag && *listFlag) {
    ms.MainWindowState = kMenuListOpening;  // back into the list
    scene.TargetCursorActive = 0;
  } else if (command == kCommandAttack && scene.TargetCursorActive) {
    scene.TargetCursorActive = 0;
    ms.MainWindowState = kMenuOpened;
  } else {
    ms.MainWindowState = kMenuCommand;
  }
}

// Back to the previous member that can take a command; its window opens again.
void CMenuIcDXBtl::GoBack() {
  MenuState& ms = world_.MenuState;
  SceneWords& scene = world_.Map.Scene;
  BattleControl& c = battle_->Control;
  if (ms.PageOpenLevel > 0 && --ms.PageOpenLevel == 0) ms.PageWindowState = kWindowClosed;
  c.CommandMember = Member();
  if (c.CommandMember > 0) --c.CommandMember;
  for (int32_t look = 0; look < PartySlotCount(world_) && c.CommandMember > 0; ++look) {
    if (!CannotTakeCommand(battle_->PartyBattlers[c.CommandMember]) && !MemberAbsent(world_, c.CommandMember)) break;
    --c.CommandMember;
  }
  if (c.CommandMember == 0) scene.BattleRoundRunning = 0;
  scene.TargetCursorActive = 0;
  scene.ReadyPose[c.CommandMember] = 0;
  ms.CommandCursor = 0;
  ms.TalkWindowState = 0;
  ms.MainWindowState = kMenuClosed;
}

void CMenuIcDXBtl::NextMember() {
  MenuState& ms = world_.MenuState;
  const int32_t m = Member();
  if (m < PartySlotCount(world_) - 1) {
    battle_->Control.CommandMember = m + 1;
  } else {
    EndCommandInput();
  }
  ms.CommandCursor = 0;
  ms.TalkWindowState = 0;
  ms.MainWindowState = kMenuClosed;
}

// The magic or item list window's own cycle.
void CMenuIcDXBtl::StepListWindow() {
  MenuState& ms = world_.MenuState;
  switch (ms.PageWindowState) {
    case kWindowIdle:
      xa2_->PlaySe(kMenuSound);
      ms.PageWindowState = kWindowOpening;
      break;
    case kWindowOpening:
      if (++ms.PageOpenLevel >= kOpenLevelFull) {
        ms.PageOpenLevel = kOpenLevelFull;
        ms.PageWindowState = kWindowOpen;
      }
      break;
    case kWindowOpen:
      if (!ConfirmHeld(*sys_)) ms.PageWindowState = kWindowActive;
      break;
    case kWindowActive:
      if (CancelHeld(*sys_) && world_.Map.Scene.MagicListOpen == 0 && world_.Map.Scene.ItemListOpen == 0) {
        xa2_->PlaySe(kMenuSound);
        ms.PageWindowState = kWindowClosing;
      }
      break;
    case kWindowClosing:
      if (--ms.PageOpenLevel <= 0) {
        ms.PageOpenLevel = 0;
        ms.PageWindowState = kWindowClosed;
      }
      break;
    case kWindowClosed:
      if (!CancelHeld(*sys_)) {
        ms.PageRow = 0;
        ms.ColumnCursor = 0;
        ms.PageWindowState = kWindowIdle;
      }
      break;
    default:
      break;
  }
}

// Rows scroll the list by three entries past its edges and wrap between its
// first and last page; the page modifier turns a whole page of 18.
void CMenuIcDXBtl::MoveListCursor() {
  MenuState& ms = world_.MenuState;
  const int32_t command = world_.Map.Scene.PartyCommands[Member()];
  int32_t* top = nullptr;
  int32_t last = 0;
  if (command == kCommandItem) {
    top = ItemListTopWord(world_);
    last = kItemListLastTop;
  } else if (command == kCommandMagic) {
    top = MagicListTopWord(world_, MemberId(world_, Member()));
    last = kMagicListLastTop;
  }
  if (!top) return;
  ms.PageRow = std::clamp(ms.PageRow, 0, kListRows - 1);
  const bool up = Held(*sys_, kDirUp), down = Held(*sys_, kDirDown);
  if (Repeat(ms, kRepeatListRow, up || down)) {
    if (up) {
      if (ms.PageRow > 0) {
        --ms.PageRow;
      } else if (*top > 2) {
        *top -= kListColumns;
      } else {
        *top = last;
        ms.PageRow = kListRows - 1;
      }
    } else if (ms.PageRow < kListRows - 1) {
      ++ms.PageRow;
    } else if (*top < last) {
      *top = std::min(*top + kListColumns, last);
    } else {
      *top = 0;
      ms.PageRow = 0;
    }
  }
  const bool left = Held(*sys_, kDirLeft);
  if (Repeat(ms, kRepeatListColumn, left || Held(*sys_, kDirRight))) {
    if (sys_->ButtonBits & kButtonPage) {
      *top = left ? std::max(*top - kListCells, 0) : std::min(*top + kListCells, last);
    } else {
      ms.ColumnCursor = Wrap(ms.ColumnCursor + (left ? -1 : 1), kListColumns);
    }
  }
}

namespace {

// The candidate list that serves a target mode (modes 1 and 2 only). The
// kinds are those of the member's current magic and item, whatever the command.
int32_t ServingList(const MapSceneEntity& w, const PartyBattler& b, int32_t command, int32_t mode) {
  if (mode != kTargetOneEnemy && mode != kTargetOneMember) return kNoList;
  const int32_t magicKind = MagicOf(w, b.MagicId[0]).Kind;
  const int32_t itemKind = ItemOf(w, b.ItemId[0]).Kind;
  const bool notAttack = command != kCommandAttack;
  const bool enemies = mode == kTargetOneEnemy;
  if (notAttack && (magicKind == kMagicFullRestore || itemKind == kItemFullRestore)) {
    return enemies ? kEnemiesInBattle : kMembersInBattle;
  }
  if (notAttack && (magicKind == kMagicRevive || itemKind == kItemRevive) &&
      (enemies ? EnemySideHasDown(w) : PartySideHasDown(w))) {
    return enemies ? kEnemiesDown : kMembersDown;
  }
  return enemies ? kEnemiesPresent : kMembersPresent;
}

// A list that serves is built (and its cursor placed on its first entry) when
// its flags say so; the other lists of its side are then built afresh when
// they next serve. The cursor always stays within the list.
CandidateList& Serve(BattleSceneEntity& battle, const MapSceneEntity& w, int32_t list) {
  int32_t* flags = battle.Control.TargetListBuilt;
  CandidateList& l = g_menu.Lists[list];
  const bool enemies = list <= kEnemiesDown;
  if (flags[2 * list] == 0) {
    l.Count = 0;
    const int32_t slots = enemies ? EnemySlotCount(w) : PartySlotCount(w);
    for (int32_t s = 0; s < slots; ++s) {
      if (InCandidateList(battle, list, s)) l.Slots[l.Count++] = s;
    }
    if (l.Count > 0) l.Cursor = 0;  // an empty list leaves the cursor where it was
  }
  flags[2 * list] = flags[2 * list + 1] = 1;
  l.Cursor = l.Count > 0 ? std::clamp(l.Cursor, 0, l.Count - 1) : 0;
  const int32_t first = enemies ? kEnemiesPresent : kMembersPresent;
  for (int32_t other = first; other < first + 3; ++other) {
    if (other != list) flags[2 * other] = flags[2 * other + 1] = 0;
  }
  return l;
}

// The slot under a list's cursor, or -1 for an empty list.
int32_t CursorSlot(const CandidateList& l) { return l.Count > 0 ? l.Slots[l.Cursor] : -1; }

// The mode after a left (-1) or right (+1) press, by the command and the target kind.
int32_t ChangedMode(const MapSceneEntity& w, const PartyBattler& b, int32_t command, int32_t mode, int32_t step) {
  const int32_t* counts = w.Map.Scene.BattleSideCounts;
  const bool right = step > 0;
  auto oneOrTwo = [&]() { return right ? std::min(mode + 1, 2) : std::max(mode - 1, 1); };
  auto zeroOrThree = [&]() { return right ? std::min(mode + 3, 3) : std::max(mode - 3, 0); };
  if (command == kCommandAttack) return oneOrTwo();
  if (command == kCommandItem) {
    const int32_t t = ItemOf(w, b.ItemId[0]).TargetKind;
    if (t == kTargetOneAlly) return oneOrTwo();
    if (t == kTargetAllAllies) return zeroOrThree();
    return mode;
  }
  if (command != kCommandMagic) return mode;
  switch (MagicOf(w, b.MagicId[0]).TargetKind) {
    case 2: case 6: case 7:
      return oneOrTwo();
    case 4: case 5: case 10: case 11: case 12: case 13:
      if (right) {
        if (counts[0] == 1 && counts[2] >= 1) return std::min(mode + 1, 2);
        if (counts[0] > 1 && counts[2] >= 1) return std::min(mode + 1, 3);
        return mode;
      }
      if (counts[0] >= 1 && counts[2] == 1) return std::max(mode - 1, 1);
      if (counts[0] >= 1 && counts[2] > 1) return std::max(mode - 1, 0);
      return mode;
    case 3: case 8: case 9:
      return zeroOrThree();
    case 14:
      return kTargetEverybody;
    default:
      return mode;
  }
}

}  // namespace

// The target cursor: up and down pick a battler of the list that serves the
// mode, left and right change the mode; the marks follow the mode.
void CMenuIcDXBtl::MoveTargetCursor() {
  MenuState& ms = world_.MenuState;
  PartyBattler& b = MemberBattler();
  const int32_t command = world_.Map.Scene.PartyCommands[Member()];
  const bool up = Held(*sys_, kDirUp);
  const bool upDown = Repeat(ms, kRepeatTarget, up || Held(*sys_, kDirDown));
  int32_t list = ServingList(world_, b, command, ms.ModeCursor);
  if (list != kNoList) {
    CandidateList& l = Serve(*battle_, world_, list);
    if (upDown && l.Count > 0) l.Cursor = Wrap(l.Cursor + (up ? -1 : 1), l.Count);
  }

  const bool left = Held(*sys_, kDirLeft);
  if (Repeat(ms, kRepeatMode, left || Held(*sys_, kDirRight))) {
    const bool reviveKind =
        MagicOf(world_, b.MagicId[0]).Kind == kMagicRevive || ItemOf(world_, b.ItemId[0]).Kind == kItemRevive;
    // A revive aims at the one side that has Down battlers.
    const bool locked = reviveKind && PartySideHasDown(world_) != EnemySideHasDown(world_);
    if (!locked) ms.ModeCursor = ChangedMode(world_, b, command, ms.ModeCursor, left ? -1 : 1);
  }

  static constexpr int32_t kModeAll[5] = {1, 0, 0, 1, 1};
  static constexpr int32_t kModeOwnSide[5] = {0, 0, 1, 1, 0};
  const int32_t mode = ms.ModeCursor >= 0 && ms.ModeCursor <= kTargetEverybody ? ms.ModeCursor : kTargetOneEnemy;
  b.AllTargets[0] = kModeAll[mode];
  b.OwnSide[0] = kModeOwnSide[mode];
  for (PartyBattler& p : battle_->PartyBattlers) p.TargetMark = 0;
  for (EnemyBattler& e : battle_->EnemyBattlers) e.TargetMark = 0;
  list = ServingList(world_, b, command, mode);
  if (list != kNoList) {
    // An empty list leaves the target as it was and marks nobody.
    const int32_t slot = CursorSlot(Serve(*battle_, world_, list));
    if (slot >= 0 && mode == kTargetOneEnemy) {
      b.EnemyTarget[0] = slot;
      battle_->EnemyBattlers[slot].TargetMark = 1;
    } else if (slot >= 0) {
      b.PartyTarget[0] = slot;
      battle_->PartyBattlers[slot].TargetMark = 1;
    }
  }
  if (mode == kTargetAllEnemies || mode == kTargetEverybody) {
    for (int32_t j = 0; j < EnemySlotCount(world_); ++j) {
      EnemyBattler& e = battle_->EnemyBattlers[j];
      if (AliveEnemy(e)) e.TargetMark = 1;
    }
  }
  if (mode == kTargetAllMembers || mode == kTargetEverybody) {
    for (int32_t i = 0; i < PartySlotCount(world_); ++i) {
      PartyBattler& p = battle_->PartyBattlers[i];
      if (AliveMember(p)) p.TargetMark = 1;
    }
  }
}

// Every frame while a result page shows: a page turns on a confirm press or
// after 180 frames; the new-magic sub-pages come between the level-up pages.
void CMenuIcDXBtl::UpdateResultPages() {
  MenuState& ms = world_.MenuState;
  int32_t& page = ms.TargetWindowState;
  int32_t& sub = ms.ActionWindowState;
  if (page <= 0) return;
  BattleControl& c = battle_->Control;
  ++c.ResultPageTimer;
  const bool confirm = ConfirmHeld(*sys_);
  if (!confirm) g_menu.PageTurnLatch = false;
  const bool turnDue = (confirm && !g_menu.PageTurnLatch) || c.ResultPageTimer >= kResultPageTimeout;
  const int32_t* flags = world_.BattleWords.BattleReportFlags;
  const bool anyLevelUp = std::any_of(flags + 1, flags + 6, [](int32_t f) { return f != 0; });
  const bool anyDrop = std::any_of(flags + 6, flags + 12, [](int32_t f) { return f != 0; });
  const int32_t shown = world_.FieldBattle.NoticeCharacter;
  const int32_t notices = ValidCharacter(shown) ? world_.LearnNotices[shown].NoticeCount : 0;
  const bool lastLevelUpPage = world_.FieldBattle.BattleReportState == 2;
  // A turn latches a held confirm, so that a press turns one page; a press
  // that comes after a timed turn still turns the next.
  auto turn = [&]() {
    g_menu.PageTurnLatch = confirm;
    c.ResultPageTimer = 0;
  };
  if (sub <= 0) {
    if (!turnDue) return;
    if (page == 1 && (c.PartyDefeated || flags[0])) {
      page = kResultPageLast;
    } else if (!anyLevelUp) {
      page = page == 1 && anyDrop ? 2 : kResultPageLast;
    } else if (notices >= kNoticesPerSubPage) {
      sub = 1;
    } else if (lastLevelUpPage) {
      page = kResultPageLast;
    } else {
      page = std::min(page + 1, kResultPageLast);
    }
    turn();
  } else if (kNoticesPerSubPage * static_cast<int64_t>(sub) - 1 < notices) {
    if (!turnDue) return;
    ++sub;
    turn();
  } else {
    sub = 0;
    page = lastLevelUpPage || page >= kResultPageLast ? kResultPageLast : page + 1;
    c.ResultPageTimer = 0;
  }
}
