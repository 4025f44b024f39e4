#include "field/CEvent001.h"

#include <algorithm>
#include <climits>

#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "field/event_catalogue.h"
#include "field/field_objects.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/progression.h"
#include "world/world_life_cycle.h"

using namespace events;
using fieldobj::ActivePage;
using fieldobj::ValidObject;

namespace {

constexpr int32_t kChestSound = 15;  // also the party joining
constexpr int32_t kInnSound = 1;
constexpr int32_t kFullBlack = 255;

// One event running over many frames, bound at its press to its object and
// its catalogue row; it runs to its end for that object, whatever the player
// faces meanwhile.
struct EventRun {
  int32_t object = -1;  // -1: not running
  int32_t row = 0;
  int32_t stage = 0;
  int32_t answer = 0;
  int32_t rounds = 0;
  bool done = false;  // its once-only effects happened
};

// The door that fired, kept until its map change is over.
struct DoorLatch {
  int32_t object = -1;  // -1: none
  DoorRoute route{};
  bool town = false;
  bool failed = false;
};

// Private latches of the runner, never saved. The world's ObjectEventActive
// words mirror which objects have a running event: the world resets clear
// them, and a latch whose word was cleared belongs to an earlier game.
struct EventLatches {
  int32_t EventObject = 0;
  bool ConfirmFromElsewhere = false;  // a held confirm came over from another scene
  DoorLatch door;
  EventRun chest, talk, shop, inn, party, boss, ending;
};
EventLatches g_ev;

EventRun* const kRuns[] = {&g_ev.chest, &g_ev.talk, &g_ev.shop, &g_ev.inn, &g_ev.party, &g_ev.boss, &g_ev.ending};

int32_t* ActiveWord(MapSceneEntity& w, int32_t object) {
  return ValidObject(object) ? &w.FieldBattle.ObjectEventActive[object] : nullptr;
}

void MarkActive(MapSceneEntity& w, int32_t object) {
  if (int32_t* active = ActiveWord(w, object)) *active = 1;
}

bool IsActive(MapSceneEntity& w, int32_t object) {
  const int32_t* active = ActiveWord(w, object);
  return active && *active == 1;
}

void Bind(MapSceneEntity& w, EventRun& run, int32_t object, int32_t row) {
  run = EventRun{};
  run.object = object;
  run.row = row;
  MarkActive(w, object);
}

void Finish(MapSceneEntity& w, EventRun& run) {
  if (int32_t* active = ActiveWord(w, run.object)) *active = 0;
  run = EventRun{};
}

bool Running(MapSceneEntity& w, EventRun& run) {
  if (run.object < 0) return false;
  if (IsActive(w, run.object)) return true;
  run = EventRun{};  // the world was reset since the press
  return false;
}

// Talk events end with the talk window idle. A window still closed stays so
// until the buttons are up (the field frame then lets it go), so a confirm
// held through the close does not start the event again.
void FinishTalk(MapSceneEntity& w, EventRun& run) {
  Finish(w, run);
  if (w.MenuState.TalkWindowState != kWindowClosed) w.MenuState.TalkWindowState = kWindowIdle;
}

// A talk whose window went back to idle before it closed was cut off (a scene
// change clears the windows): the event ends without its effects.
bool TalkCutOff(MapSceneEntity& w, EventRun& run) {
  if (w.MenuState.TalkWindowState != kWindowIdle) return false;
  w.Map.Scene.ChoiceRequested = 0;
  Finish(w, run);
  return true;
}

void AddGold(int32_t& gold, int32_t amount) {
  gold = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(gold) + amount, INT32_MIN, INT32_MAX));
}

bool ValidCharacter(int32_t id) { return id >= 0 && id < kCharacterCount; }

// Every window word a finished choice event gives back.
void ResetChoiceWindows(MenuState& m) {
  m.TalkWindowState = kWindowIdle;
  m.MainWindowState = kWindowIdle;
  m.CommandCursor = 0;
  m.PartyCursor = 0;
  m.PickWindowState = kWindowIdle;
}

// Starts the run of the first row whose object the player presses against
// (nothing when the run is going already). True while the run goes on.
template <typename Row, typename Pressable>
bool StartRun(MapSceneEntity& w, EventRun& run, Table<Row> rows, Pressable pressable) {
  if (Running(w, run)) return true;
  for (size_t i = 0; i < rows.count; ++i) {
    if (!pressable(rows.rows[i])) continue;
    Bind(w, run, rows.rows[i].object, static_cast<int32_t>(i));
    return true;
  }
  return false;
}

template <typename Row>
Table<Row> One(const Row& row) {
  return {&row, 1};
}

// The first frame of a run opens its talk window.
void OpenTalk(MapSceneEntity& w, EventRun& run) {
  if (run.stage != 0 || w.MenuState.TalkWindowState != kWindowIdle) return;
  run.stage = 1;
  w.MenuState.TalkWindowState = kWindowOpening;
}

// The same with the choice window asked for.
void OpenChoiceTalk(MapSceneEntity& w, EventRun& run) {
  if (run.stage != 0 || w.MenuState.TalkWindowState != kWindowIdle) return;
  OpenTalk(w, run);
  w.MenuState.PickWindowState = kWindowOpening;
  w.Map.Scene.ChoiceRequested = 1;
}

}  // namespace

void ResetMapEventLatches() { g_ev = EventLatches{}; }

void HoldPressesUntilConfirmUp() { g_ev.ConfirmFromElsewhere = true; }

CEvent001::CEvent001(Game* game) : xa2_(game->xa2), sys_(game->sys), world_(game->world), battle_(game->battle) {}

int32_t CEvent001::ShowMessage(int32_t firstEntry, int32_t pageCount, int32_t choiceMode, int32_t instantClose) {
  CMenuIcDX menu;
  return menu.ShowTalk(firstEntry, pageCount, choiceMode, instantClose);
}

int32_t CEvent001::RequestBossBattle() {
  world_->FieldBattle.ScriptedBattleRequest = 1;
  return 1;
}

bool CEvent001::LeaveMap() {
  MapSceneEntity& w = *world_;
  w.Map.Scene.ObjectResetRequest = 1;
  w.Map.Scene.MapAmbienceRequest = 1;
  FreeMapCells(w.Map.MapGrid);
  // The player arrives at rest on the grid, whatever step it was in.
  FieldObject& p = w.FieldObjects[0];
  p.DeltaX = p.DeltaY = 0;
  p.StepProgress = fieldobj::kRestProgress;
  p.PacedMode = 0;
  // An encounter raised on the way to the door is not fought on the next map.
  w.FieldBattle.EncounterRequest = 0;
  // Nothing started on this map goes on on the next; the door stays latched until its load ends.
  for (EventRun* run : kRuns) *run = EventRun{};
  ZeroArea(w.FieldBattle.ObjectEventActive);
  w.Map.Scene.ChoiceRequested = 0;
  return true;
}

// A press starts nothing once a battle has been asked for: the battle goes
// first, and a talk begun under its fade would be cut off by the hand-over.
// Nor does a confirm held over from the battle's last page or the title.
bool CEvent001::Pressed(int32_t object) const {
  const FieldBattleWords& fb = world_->FieldBattle;
  const bool battle_asked = fb.EncounterRequest != 0 || fb.ScriptedBattleRequest != 0;
  return (sys_->ButtonBits & kButtonConfirm) && !g_ev.ConfirmFromElsewhere && !battle_asked &&
         world_->MenuState.TalkWindowState == kWindowIdle && world_->Map.Scene.PlayerBlocked == 1 &&
         g_ev.EventObject == object;
}

bool CEvent001::Pressable(int32_t map, int32_t object, int32_t word, int32_t value) const {
  return map == world_->Map.Scene.MapNumber && WordIs(word, value) && Present(object) && Pressed(object);
}

bool CEvent001::Pressable(const SpecialObject& e) const { return Pressable(e.map, e.object, e.word, e.value); }

bool CEvent001::Present(int32_t object) const {
  return ValidObject(object) && ActivePage(*world_, object).Present == 1;
}

bool CEvent001::WordIs(int32_t word, int32_t value) const {
  if (word == kAlways) return true;
  return word >= 0 && word < kEventWordCount && world_->Map.EventWords[word] == value;
}

void CEvent001::StartFadeOut() {
  world_->Map.ScreenFade.FadeOutSwitch = 1;
  world_->Map.ScreenFade.FadeInSwitch = 0;
}

bool CEvent001::ChangeMap(int32_t toMap, int32_t x, int32_t y, bool setsPrevious) {
  LeaveMap();
  FieldObject& p = world_->FieldObjects[0];
  p.MapX = x;
  p.MapY = y;
  world_->Map.Scene.MapNumber = toMap;
  if (setsPrevious) world_->Map.Scene.PreviousMapNumber = toMap;
  return LoadScenario(toMap);
}

bool CEvent001::Update() {
  MapSceneEntity& w = *world_;
  const int32_t map = w.Map.Scene.MapNumber;
  g_ev.EventObject = w.DataTables.MessageState.FacedObject;
  if (!(sys_->ButtonBits & kButtonConfirm)) g_ev.ConfirmFromElsewhere = false;
  if (g_ev.door.object >= 0 && !IsActive(w, g_ev.door.object)) g_ev.door = DoorLatch{};

  for (const PageRewrite& r : PageRewrites()) {
    if (r.map != map || !WordIs(r.word, r.value)) continue;
    ObjectPage& page = ActivePage(w, r.object);
    auto set = [](int32_t& word, int32_t value) {
      if (value != kKeep) word = value;
    };
    set(page.SpriteId, r.SpriteId);
    set(page.Present, r.Present);
    set(page.Interaction, r.Interaction);
    set(page.Flat, r.Flat);
    set(page.MoveMode, r.MoveMode);
    set(page.DefaultDirection, r.DefaultDirection);
    set(page.Look, r.Look);
  }

  // A door's map change ends this frame's events: what follows belongs to the new map.
  const int32_t mapBefore = map;
  if (!RunDoors()) return false;
  if (w.Map.Scene.MapNumber != mapBefore || g_ev.door.failed) return true;

  RunChests();
  RunPartyChoice();
  RunPlainTalks();
  RunShops();
  RunInn(kInnPrice);
  RunBoss();
  RunEnding();
  return true;
}

void CEvent001::LatchDoor(bool town) {
  MapSceneEntity& w = *world_;
  auto scan = [&](Table<DoorRoute> table) {
    for (const DoorRoute& d : table) {
      if (d.map != w.Map.Scene.MapNumber || g_ev.EventObject < d.first || g_ev.EventObject > d.last) continue;
      g_ev.door = DoorLatch{g_ev.EventObject, d, town, false};
      MarkActive(w, g_ev.door.object);
    }
  };
  if (town) {
    scan(TownDoors());
  } else {
    scan(TouchDoors());
    scan(OtherDoors());
  }
}

bool CEvent001::RunDoors() {
  MapSceneEntity& w = *world_;
  DoorLatch& door = g_ev.door;
  if (door.object < 0) LatchDoor(false);
  if (door.object < 0) LatchDoor(true);
  if (door.object < 0 || door.failed) return true;
  // The door takes the player: an encounter that came due on the step onto it
  // is dropped, and the countdown starts afresh on the next map.
  w.FieldBattle.EncounterRequest = 0;

  BattleWords& words = w.BattleWords;
  ObjectPage& page = ActivePage(w, door.object);
  if (door.town) {
    // The town's doors open first, and the windows stay shut meanwhile.
    w.MenuState.TalkWindowState = kWindowIdle;
    w.MenuState.MainWindowState = kWindowIdle;
    if (words.DoorCounter < words.DoorSequenceLength) ++words.DoorCounter;
    if (words.DoorCounter >= 1) page.Look = 2;  // the door opens ...
    if (words.DoorCounter >= words.DoorSequenceLength / 2 - 1) page.Look = 0;  // ... and stands open
    if (words.DoorCounter < words.DoorSequenceLength - 1) return true;
  }
  StartFadeOut();
  words.PlayerInputEnabled = 0;
  if (w.Map.ScreenFade.FadeLevel != kFullBlack) return true;
  if (door.town) page.Look = 1;
  const DoorRoute route = door.route;
  if (ChangeMap(route.to, route.x, route.y, route.setsPreviousMap)) {
    if (door.town) words.DoorCounter = 0;
    door = DoorLatch{};
    return true;
  }
  // One failed load, one message: the door is not tried again and the field goes back to the title.
  door.failed = true;
  w.Map.ScreenFade.EndRequest = 2;
  return false;
}

void CEvent001::RunChests() {
  MapSceneEntity& w = *world_;
  EventRun& run = g_ev.chest;
  const Table<ChestEvent> chests = Chests();
  auto pressable = [this](const ChestEvent& c) { return Pressable(c.map, c.object, c.word, 0); };
  if (!StartRun(w, run, chests, pressable)) return;
  const ChestEvent& c = chests.rows[run.row];
  MenuState& menu = w.MenuState;
  OpenTalk(w, run);
  ShowMessage(c.message, 1, 0, 0);
  if (menu.TalkWindowState == kWindowClosed && !run.done) {
    run.done = true;
    xa2_->PlaySe(kChestSound);
    ActivePage(w, c.object).Look = 1;
    w.Map.EventWords[c.word] = 1;
    if (c.item > 0) AddOneItem(w.DataTables.Inventory, c.item);
    if (c.gold != 0) AddGold(w.Map.Scene.Gold, c.gold);
  }
  if (menu.TalkWindowState == kWindowIdle) Finish(w, run);
}

void CEvent001::RunPartyChoice() {
  MapSceneEntity& w = *world_;
  EventRun& run = g_ev.party;
  const SpecialObject& e = kPartyChoice;
  if (!StartRun(w, run, One(e), [this](const SpecialObject& o) { return Pressable(o); })) return;
  MenuState& menu = w.MenuState;
  switch (run.stage) {
    case 0:  // the question
      OpenChoiceTalk(w, run);
      [[fallthrough]];
    case 1:
      ShowMessage(kPartyChoiceQuestion, kPartyChoicePages, 1, 0);
      if (TalkCutOff(w, run) || menu.TalkWindowState != kWindowClosed) return;
      run.answer = w.BattleWords.ChoiceAnswer;
      run.stage = 2;
      menu.TalkWindowState = kWindowOpening;
      w.Map.Scene.ChoiceRequested = 0;
      if (run.answer == 1 && !run.done) {
        run.done = true;
        xa2_->PlaySe(kChestSound);
        if (WordIs(kStoryWord, 0)) {
          for (int32_t slot = 0; slot < kPartySlots; ++slot) {
            const int32_t id = w.Map.Scene.PartyList.MemberIds[slot];
            if (ValidCharacter(id)) w.Map.Scene.PartyList.Absent[id] = 0;
          }
        }
      }
      [[fallthrough]];
    case 2:  // the answer's message
      ShowMessage(run.answer == 1 ? kPartyChoiceAccepted : kPartyChoiceDeclined, 1, 0, 0);
      if (menu.TalkWindowState != kWindowClosed && menu.TalkWindowState != kWindowIdle) return;
      ResetChoiceWindows(menu);
      run.stage = 3;
      [[fallthrough]];
    case 3:  // once confirm is up: the party is complete, or the question can be asked again
      if (sys_->ButtonBits & kButtonConfirm) return;
      if (run.answer == 1) {
        w.Map.EventWords[kStoryWord] = 1;
        w.BattleWords.PlayerInputEnabled = 1;
      }
      Finish(w, run);
      return;
  }
}

void CEvent001::RunPlainTalks() {
  MapSceneEntity& w = *world_;
  EventRun& run = g_ev.talk;
  const Table<TalkEvent> talks = PlainTalks();
  auto pressable = [this](const TalkEvent& t) { return Pressable(t.map, t.object, t.word, t.value); };
  if (!StartRun(w, run, talks, pressable)) return;
  const TalkEvent& t = talks.rows[run.row];
  OpenTalk(w, run);
  ShowMessage(t.message, t.pages, 0, 0);
  if (w.MenuState.TalkWindowState == kWindowIdle) FinishTalk(w, run);
}

void CEvent001::RunShops() {
  MapSceneEntity& w = *world_;
  EventRun& run = g_ev.shop;
  const Table<ShopEvent> shops = Shops();
  auto pressable = [this](const ShopEvent& s) { return Pressable(s.map, s.object, s.word, s.value); };
  if (!StartRun(w, run, shops, pressable)) return;
  const ShopEvent& s = shops.rows[run.row];
  MenuState& menu = w.MenuState;
  SceneWords& scene = w.Map.Scene;
  switch (run.stage) {
    case 0:  // the greeting
      OpenTalk(w, run);
      [[fallthrough]];
    case 1:
      ShowMessage(s.greeting, 1, 0, 0);
      if (TalkCutOff(w, run) || menu.TalkWindowState != kWindowClosed) return;
      scene.ShopOpen = 1;
      run.stage = 2;
      [[fallthrough]];
    case 2:  // the field frame runs the shop until its main window has closed
      if (scene.ShopOpen) {
        scene.ShopGoodsCount = std::min(s.goodsCount, kShopGoodsCapacity);
        std::copy(s.goods, s.goods + scene.ShopGoodsCount, scene.ShopGoods);
      }
      if (menu.ShopWindowState != kWindowClosed) return;
      scene.ShopOpen = 0;
      menu.TalkWindowState = kWindowOpening;
      run.stage = 3;
      [[fallthrough]];
    case 3:  // the farewell
      ShowMessage(kShopFarewell, 1, 0, 0);
      if (menu.TalkWindowState == kWindowIdle || menu.TalkWindowState == kWindowClosed) FinishTalk(w, run);
      return;
  }
}

int32_t CEvent001::RunInn(int32_t price) {
  MapSceneEntity& w = *world_;
  EventRun& run = g_ev.inn;
  const SpecialObject& e = kInn;
  if (!StartRun(w, run, One(e), [this](const SpecialObject& o) { return Pressable(o); })) return 1;
  MenuState& menu = w.MenuState;
  ScreenFadeState& fade = w.Map.ScreenFade;
  BattleWords& words = w.BattleWords;
  switch (run.stage) {
    case 0:
      OpenChoiceTalk(w, run);
      [[fallthrough]];
    case 1:  // the question
      ShowMessage(kInnQuestion, 1, 1, 0);
      if (TalkCutOff(w, run) || menu.TalkWindowState != kWindowClosed) return 1;
      run.answer = words.ChoiceAnswer;
      run.stage = 2;
      menu.TalkWindowState = kWindowOpening;
      w.Map.Scene.ChoiceRequested = 0;
      words.PlayerInputEnabled = 0;
      if (run.answer == 1 && w.Map.Scene.Gold >= price) {
        run.done = true;
        xa2_->PlaySe(kInnSound);
        AddGold(w.Map.Scene.Gold, -price);
        const int32_t size = std::clamp(w.Map.Scene.PartyList.PartySize, 0, kPartySlots);
        for (int32_t slot = 0; slot < size; ++slot) {
          const int32_t id = w.Map.Scene.PartyList.MemberIds[slot];
          if (!ValidCharacter(id)) continue;
          CharacterRecord& c = w.CharacterRecords[id];
          c.Hp = c.MaxHp;
          c.En = c.MaxEn;
          c.Mp = c.MaxMp;
          c.Poison = c.Paralysis = c.Sleep = c.Confusion = c.Stone = c.Silence = c.Down = 0;
        }
      }
      [[fallthrough]];
    case 2: {  // the answer's message
      const int32_t message = run.answer != 1 ? kInnDeclined : run.done ? kInnStay : kInnTooPoor;
      ShowMessage(message, 1, 0, 0);
      if (menu.TalkWindowState != kWindowClosed && menu.TalkWindowState != kWindowIdle) return 1;
      ResetChoiceWindows(menu);
      if (run.answer == 1 && run.done) {
        StartFadeOut();
        words.ChoiceAnswer = 0;
        run.stage = 3;
      } else {
        run.stage = 5;
      }
      return 1;
    }
    case 3:  // the night: three counts of the door counter, in the dark
      if (words.DoorCounter < words.InnSequenceLength - 1) {
        ++words.DoorCounter;
        return 1;
      }
      words.DoorCounter = 0;
      if (++run.rounds < 3) return 1;
      fade.FadeInSwitch = 1;
      fade.FadeOutSwitch = 0;
      run.stage = 4;
      return 1;
    case 4:  // morning
      if (fade.FadeLevel != 0) return 1;
      fade.FadeInSwitch = 0;
      words.PlayerInputEnabled = 1;
      FinishTalk(w, run);
      return 1;
    case 5:  // no night: done once confirm is up
      if (sys_->ButtonBits & kButtonConfirm) return 1;
      words.PlayerInputEnabled = 1;
      FinishTalk(w, run);
      return 1;
  }
  return 1;
}

void CEvent001::RunBoss() {
  MapSceneEntity& w = *world_;
  EventRun& run = g_ev.boss;
  const SpecialObject& e = kBoss;
  if (!StartRun(w, run, One(e), [this](const SpecialObject& o) { return Pressable(o); })) return;
  MenuState& menu = w.MenuState;
  MessageState& msg = w.DataTables.MessageState;
  FieldBattleWords& fb = w.FieldBattle;
  // What an outcome gives back: the windows, the choice, the input.
  auto end_resets = [&] {
    menu.TalkWindowState = kWindowClosed;
    menu.MainWindowState = kWindowClosed;
    menu.PickWindowState = 0;
    menu.PartyCursor = 0;
    w.BattleWords.ChoiceAnswer = 0;
    w.Map.Scene.ChoiceRequested = 0;
    w.BattleWords.PlayerInputEnabled = 1;
    msg.TalkActive = 0;
  };
  switch (run.stage) {
    case 0:
      OpenChoiceTalk(w, run);
      [[fallthrough]];
    case 1:  // the question
      ShowMessage(kBossQuestion, 1, 1, 0);
      if (TalkCutOff(w, run) || menu.TalkWindowState != kWindowClosed) return;
      if (w.BattleWords.ChoiceAnswer != 1) {
        end_resets();
        FinishTalk(w, run);
        return;
      }
      fb.ReturnedFromBattle = 0;
      w.BattleWords.PlayerInputEnabled = 0;
      RequestBossBattle();
      w.Map.Scene.ChoiceRequested = 0;
      run.stage = 2;
      return;
    case 2:  // the battle; back on the field its outcome is told without a new press
      if (fb.ReturnedFromBattle != 1) return;
      fb.ReturnedFromBattle = 0;
      run.answer = fb.ScriptedBattleLost == 1 ? 1 : 0;  // 1: lost
      menu.TalkWindowState = kWindowOpening;
      run.stage = 3;
      [[fallthrough]];
    case 3:
      ShowMessage(run.answer == 1 ? kBossLost : kBossWon, 1, 0, 0);
      if (menu.TalkWindowState != kWindowClosed && menu.TalkWindowState != kWindowIdle) return;
      end_resets();
      if (run.answer == 1) {
        fb.ScriptedBattleLost = 0;
        StartFadeOut();
        w.Map.ScreenFade.EndRequest = 2;
      } else {
        AddOneItem(w.DataTables.Inventory, kBossReward);
        w.Map.EventWords[kBossWord] = 1;
      }
      FinishTalk(w, run);
      return;
  }
}

void CEvent001::RunEnding() {
  MapSceneEntity& w = *world_;
  EventRun& run = g_ev.ending;
  const SpecialObject& e = kEnding;
  if (!StartRun(w, run, One(e), [this](const SpecialObject& o) { return Pressable(o); })) return;
  if (run.stage == 2) return;  // the field is on its way to the closing scene
  MenuState& menu = w.MenuState;
  if (run.stage == 0 && menu.TalkWindowState == kWindowIdle) {
    menu.TalkWindowState = kWindowOpening;
    run.stage = 1;
  }
  // The talk closes at once; the ending starts in that very frame.
  const int32_t shown = ShowMessage(kEndingMessage, 1, 0, 1);
  if (shown == kTalkClosedAtOnce || menu.TalkWindowState == kWindowClosing) {
    StartFadeOut();
    w.Map.ScreenFade.EndRequest = 1;
    run.stage = 2;
  } else if (menu.TalkWindowState == kWindowIdle) {
    FinishTalk(w, run);
  }
}
