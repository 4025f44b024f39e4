// The whole road of the sample world, played as a player plays it, by keys
// alone: from the title through the town, the fields and the caverns to the
// boss, home to the ending and back to the title. The script reads the world
// and battle records to decide where to walk and what to press; it writes
// nothing into them. At each stop it checks what a player would see or hold
// and keeps the frame as a PNG in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/System.h"
#include "field/event_catalogue.h"
#include "field/field_menu.h"
#include "field/save_slot_list.h"
#include "platform/input.h"
#include "tests/road/road_player.h"
#include "tests/scenario/harness.h"
#include "world/CLoadFile.h"

namespace {

namespace fs = std::filesystem;
using road::Cell;

// Items of the road.
using road::kEther;
using road::kHiPotion;
using road::kLifeLeaf;
using road::kPotion;
constexpr int32_t kLongsword = 22;
constexpr int32_t kHandAxe = 42;
constexpr int32_t kHood = 82;
constexpr int32_t kSteelblade = 24;
constexpr int32_t kWarAxe = 44;

// A figure of this process from /proc/self/status ("VmRSS:", "VmHWM:"), in MB.
double ProcessMemoryMb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n);
  }
  std::fclose(f);
  return kb / 1024.0;
}

// Battles fought in the first field before the night at the inn.
constexpr size_t kFieldBattles = 3;
// The level every member has when the party faces the boss.
constexpr int32_t kBossLevel = 12;

// The dice's start values the road is played with: each gives other
// encounters, troops, hits and misses. ZELK_ROAD_DICE (start values
// separated by spaces) plays others instead; scripts/road does that.
std::vector<uint32_t> DiceStarts() {
  std::vector<uint32_t> starts;
  if (const char* list = std::getenv("ZELK_ROAD_DICE")) {
    std::istringstream in(list);
    for (uint32_t v; in >> v;) starts.push_back(v);
  }
  if (starts.empty()) starts = {1, 12345, 20260101};
  return starts;
}

class Road : public ::testing::TestWithParam<uint32_t> {
 protected:
  static scenario::Options FreshFolder() {
    scenario::Options o;
    o.sound = true;  // the sample world's own "Game.ini": the defaults with sound on
    o.dice_seed = GetParam();
    return o;
  }

  void SetUp() override {
    ASSERT_TRUE(game_.started());
    ASSERT_TRUE(game_.boxes().empty());
    frames_dir_ = fs::path(ZELK_ROAD_FRAMES_DIR) / ("dice-" + std::to_string(GetParam()));
    fs::remove_all(frames_dir_);
    fs::create_directories(frames_dir_);
    started_ = std::chrono::steady_clock::now();
  }

  // One line for the whole road with these dice, passed or not (scripts/road
  // gathers them).
  void TearDown() override {
    const road::BattleRecord* boss = nullptr;
    for (const road::BattleRecord& b : p_.battles()) {
      if (b.troop == 80) boss = &b;
    }
    std::printf("[road] dice %u: %s, %lld frames, %zu battles", GetParam(), HasFailure() ? "FAILED" : "passed",
                static_cast<long long>(p_.frames()), p_.battles().size());
    if (boss) {
      std::printf(", boss %s in %d rounds, party HP lowest %d, at the end %d of %d", boss->outcome.c_str(),
                  boss->rounds, boss->lowest_hp, boss->end_hp, boss->max_hp);
    } else {
      std::printf(", no boss fight");
    }
    std::printf("; peak RSS %.0f MB\n", ProcessMemoryMb("VmHWM:"));
    std::fflush(stdout);
  }

  // The next frame's file, numbered in the order of the road; a stem takes
  // its own endings.
  std::string FrameStem(const std::string& name) {
    char file[96];
    std::snprintf(file, sizeof file, "%02d-%s", ++stop_, name.c_str());
    return (frames_dir_ / file).string();
  }
  std::string FrameFile(const std::string& name) { return FrameStem(name) + ".png"; }

  // A stop of the road: its frame is kept and the progress printed.
  void Stop(const std::string& name) {
    ASSERT_TRUE(p_.KeepFrame(FrameFile(name)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::printf("[road] stop %02d %s: frame %lld, %zu battles, %.1f s, gold %d, rss %.0f MB\n", stop_, name.c_str(),
                static_cast<long long>(p_.frames()), p_.battles().size(), seconds, scene().Gold,
                ProcessMemoryMb("VmRSS:"));
    std::fflush(stdout);
  }

  // The records, to read only.
  const MapSceneEntity& w() { return game_.world(); }
  bool TitleReady() { return menu().PickWindowState == kWindowActive && w().Map.ScreenFade.FadeLevel == 0; }
  const SceneWords& scene() { return w().Map.Scene; }
  const MenuState& menu() { return w().MenuState; }
  const MessageState& msg() { return w().DataTables.MessageState; }

  // A talk's page has been typed out and waits for confirm.
  bool TalkPageShown() { return menu().TalkWindowState == kWindowActive && msg().PageFinished == 1; }

  // Talks to a person and pages through to the end; a stop's name keeps the
  // frame of its first page, typed out.
  void TalkTo(int32_t object, int32_t message, const std::string& stop = "") {
    ASSERT_TRUE(p_.FaceObject(object));
    ASSERT_TRUE(p_.Tap(plat::kKeyZ));
    EXPECT_EQ(msg().TalkEntry, message) << "object " << object;
    if (!stop.empty()) {
      ASSERT_TRUE(p_.WaitFor([&] { return TalkPageShown(); }, 400, "the first page typed"));
      Stop(stop);
    }
    ASSERT_TRUE(p_.PlayTalk([&] { return menu().TalkWindowState == 0; }));
  }

  // Through the inn's door for a night's rest: gold paid, the party healed.
  void RestAtTheInn() {
    ASSERT_TRUE(p_.TakeTownDoor(37, 902));
    ASSERT_TRUE(p_.FaceObject(32));
    bool hurt = false;
    for (int32_t i = 0; i < kPartySlots; ++i) {
      if (p_.Present(i) && (p_.Member(i).Hp < p_.Member(i).MaxHp || p_.Member(i).Mp < p_.Member(i).MaxMp)) hurt = true;
    }
    EXPECT_TRUE(hurt) << "nobody needs the inn";
    const int32_t before = scene().Gold;
    ASSERT_TRUE(p_.Talk([&] { return msg().TalkEntry == events::kInnStay; }, 1));
    ASSERT_TRUE(p_.PlayTalk([&] { return w().BattleWords.DoorCounter != 0; }));
    ASSERT_TRUE(p_.WaitFieldReady("the morning at the inn", 800));
    EXPECT_EQ(scene().Gold, before - events::kInnPrice);
    for (int32_t i = 0; i < kPartySlots; ++i) {
      EXPECT_EQ(p_.Member(i).Hp, p_.Member(i).MaxHp) << "slot " << i;
      EXPECT_EQ(p_.Member(i).Mp, p_.Member(i).MaxMp) << "slot " << i;
      EXPECT_EQ(p_.Member(i).Down, 0) << "slot " << i;
    }
  }

  // Opens a chest of this map: its item or gold is the party's then.
  void OpenChest(int32_t object) {
    const events::ChestEvent* chest = nullptr;
    for (const events::ChestEvent& c : events::Chests()) {
      if (c.map == p_.Map() && c.object == object) chest = &c;
    }
    ASSERT_NE(chest, nullptr) << "no chest " << object << " on map " << p_.Map();
    ASSERT_EQ(w().Map.EventWords[chest->word], 0);
    ASSERT_TRUE(p_.FaceObject(object));
    const int32_t gold = scene().Gold, held = chest->item ? p_.Quantity(chest->item) : 0;
    ASSERT_TRUE(p_.Talk([&] { return menu().TalkWindowState == 0 && w().Map.EventWords[chest->word] == 1; }));
    EXPECT_EQ(msg().TalkEntry, chest->message);
    if (chest->item) {
      EXPECT_EQ(p_.Quantity(chest->item), held + 1) << "item " << chest->item;
    }
    EXPECT_EQ(scene().Gold, gold + chest->gold);
    EXPECT_EQ(w().FieldObjects[object].Pages[0].Look, 1);  // the lid stands open
    std::printf("[road] chest %d of map %d opened at frame %lld\n", object, p_.Map(),
                static_cast<long long>(p_.frames()));
  }

  // From the first floor of the caverns up through the hills and the fields to the town.
  void ClimbToTheTown() {
    ASSERT_TRUE(p_.TakeTouchDoor(33, 906));
    ASSERT_TRUE(p_.TakeTouchDoor(33, 900));
    ASSERT_TRUE(p_.TakeTouchDoor(40, 901));
  }

  // From the shopkeeper's greeting to its main window.
  void EnterShop(int32_t keeper) {
    ASSERT_TRUE(p_.FaceObject(keeper));
    ASSERT_TRUE(p_.Talk([&] { return menu().ShopWindowState == kWindowActive; }));
    ASSERT_EQ(scene().ShopOpen, 1);
  }

  scenario::Game game_{FreshFolder()};
  road::Player p_{game_};
  fs::path frames_dir_;
  int stop_ = 0;
  std::chrono::steady_clock::time_point started_;
};

TEST_P(Road, FromTheTitleToTheClosingSceneByKeysAlone) {
  // --- the title: a new game --------------------------------------------------
  ASSERT_TRUE(p_.WaitFor([&] { return TitleReady(); }, 400, "the title menu"));
  Stop("title-on-new-game");
  ASSERT_TRUE(p_.Tap(plat::kKeyZ));
  ASSERT_TRUE(p_.WaitFieldReady("the new game"));
  ASSERT_EQ(p_.Map(), 901);
  ASSERT_EQ(p_.Here(), (Cell{46, 57}));
  ASSERT_EQ(scene().Gold, 1000);
  Stop("new-game");

  // --- the town: its people, the last one's talk kept open ---------------------
  const events::TalkEvent* last = nullptr;
  for (const events::TalkEvent& t : events::PlainTalks()) {
    if (t.map == 901 && t.word == events::kAlways) last = &t;
  }
  ASSERT_NE(last, nullptr);
  for (const events::TalkEvent& t : events::PlainTalks()) {
    if (t.map != 901 || t.word != events::kAlways) continue;
    TalkTo(t.object, t.message, &t == last ? "town-talk" : "");
    if (HasFatalFailure()) return;
  }

  // The item shop: ten potions for the price of nine, and a life leaf.
  ASSERT_TRUE(p_.TakeTownDoor(50, 907));
  EnterShop(32);
  if (HasFatalFailure()) return;
  const int32_t gold = scene().Gold;
  p_.KeepNext(road::Player::kShopConfirm, FrameFile("shop-confirmation"));
  ASSERT_TRUE(p_.Buy(kPotion, 1, true));
  EXPECT_EQ(scene().Gold, gold - 9 * w().DataTables.ItemRecords[kPotion].Price);
  EXPECT_EQ(p_.Quantity(kPotion), 10);
  ASSERT_TRUE(p_.Buy(kLifeLeaf, 1, false));
  EXPECT_EQ(p_.Quantity(kLifeLeaf), 1);
  Stop("item-shop");
  ASSERT_TRUE(p_.LeaveShop());
  ASSERT_TRUE(p_.TakeTouchDoor(33, 901));

  // The smithy: a sword and an axe, and a hood from the armourer.
  ASSERT_TRUE(p_.TakeTownDoor(39, 904));
  EnterShop(32);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.Buy(kLongsword, 1, false));
  ASSERT_TRUE(p_.Buy(kHandAxe, 1, false));
  EXPECT_EQ(p_.Quantity(kLongsword), 1);
  EXPECT_EQ(p_.Quantity(kHandAxe), 1);
  Stop("weapon-shop");
  ASSERT_TRUE(p_.LeaveShop());
  EnterShop(33);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.Buy(kHood, 1, false));
  EXPECT_EQ(p_.Quantity(kHood), 1);
  ASSERT_TRUE(p_.LeaveShop());

  // Equipped through the field menu: the old pieces go back to the bag.
  const int32_t attack = p_.Member(0).Attack, defence = p_.Member(1).Defence;
  ASSERT_TRUE(p_.Equip(0, 0, kLongsword));
  ASSERT_TRUE(p_.Equip(2, 0, kHandAxe));
  ASSERT_TRUE(p_.Equip(1, 2, kHood));
  EXPECT_GT(p_.Member(0).Attack, attack);
  EXPECT_GT(p_.Member(1).Defence, defence);
  EXPECT_EQ(p_.Member(0).Equipment[0], kLongsword);
  EXPECT_EQ(p_.Member(2).Equipment[0], kHandAxe);
  EXPECT_EQ(p_.Member(1).Equipment[2], kHood);
  EXPECT_EQ(p_.Quantity(21), 1);  // the shortsword taken off
  EXPECT_EQ(p_.Quantity(kLongsword), 0);
  Stop("equipped");
  ASSERT_TRUE(p_.TakeTouchDoor(34, 901));

  // --- the first field, and back to the inn for the night ----------------------
  ASSERT_TRUE(p_.TakeTouchDoor(42, 900));
  p_.plan().try_escape = true;  // a player tries to run from the first fight
  p_.KeepNext(road::Player::kBattleStart, FrameFile("first-battle"));
  p_.KeepNext(road::Player::kResultPages, FrameStem("level-up-page"));
  p_.KeepNext(road::Player::kItemAction, FrameFile("item-action"));
  ASSERT_TRUE(p_.WalkTo({Cell{40, 3}}, "the first field"));
  ASSERT_TRUE(p_.Roam([&] { return p_.battles().size() >= kFieldBattles; }, "fighting in the first field", 20));
  ASSERT_GE(p_.battles().size(), 1u);
  for (int32_t command : {kCommandAttack, kCommandMagic, kCommandGuard, kCommandItem, kCommandEscape}) {
    EXPECT_GT(p_.commands_used()[command], 0) << "battle command " << command << " in the first field";
  }
  Stop("first-field");
  ASSERT_TRUE(p_.TakeTouchDoor(38, 901));
  RestAtTheInn();
  if (HasFatalFailure()) return;
  Stop("inn");
  ASSERT_TRUE(p_.TakeTouchDoor(37, 901));

  // --- the fields: south to the hills -------------------------------------------
  ASSERT_TRUE(p_.TakeTouchDoor(42, 900));
  ASSERT_TRUE(p_.TakeTouchDoor(33, 906));
  ASSERT_TRUE(p_.WalkTo({Cell{22, 6}}, "the hills"));
  Stop("hills");

  // --- a save, the title and the save continued ----------------------------------
  ASSERT_TRUE(p_.SaveGame(0));
  ASSERT_TRUE(CLoadFile::FileExists(SaveSlotPath(game_.sys(), 0)));
  const Cell saved_cell = p_.Here();
  const int32_t saved_gold = scene().Gold;
  const PartyList saved_party = scene().PartyList;
  const Inventory saved_inventory = w().DataTables.Inventory;
  int32_t saved_levels[kPartySlots], saved_hp[kPartySlots];
  for (int32_t i = 0; i < kPartySlots; ++i) {
    saved_levels[i] = p_.Member(i).Level;
    saved_hp[i] = p_.Member(i).Hp;
  }
  const uint32_t saved_play = game_.sys().PlayFrameCounter[0];
  ASSERT_GT(saved_play, 0u);
  ASSERT_TRUE(p_.OpenMenu());
  ASSERT_TRUE(p_.ChooseCommand(kCommandReturnToTitle));
  ASSERT_TRUE(p_.Tap(plat::kKeyDown, 2));
  ASSERT_TRUE(p_.Tap(plat::kKeyZ));
  ASSERT_TRUE(p_.WaitFor([&] { return scene().SceneId == 1; }, 200, "the return to the title"));
  EXPECT_EQ(scene().Gold, 0);
  ASSERT_TRUE(p_.WaitFor([&] { return TitleReady(); }, 400, "the title menu again"));
  ASSERT_TRUE(p_.Tap(plat::kKeyDown, 2));
  Stop("title-on-continue");
  ASSERT_TRUE(p_.Tap(plat::kKeyZ));
  ASSERT_TRUE(p_.WaitFor([&] { return menu().PageWindowState == kWindowActive; }, 60, "the save-slot grid"));
  ASSERT_TRUE(p_.Frames(2));  // the grid reads the save files as it draws them
  EXPECT_EQ(w().SaveSlotImages[0].MapNumber, 906);
  EXPECT_EQ(w().SaveSlotImages[0].Gold, saved_gold);
  Stop("title-continue");
  p_.Hold(plat::kKeyZ, true);
  ASSERT_TRUE(p_.Frames(3));
  p_.ReleaseAll();
  ASSERT_TRUE(p_.WaitFieldReady("the continued game"));
  EXPECT_EQ(p_.Map(), 906);
  EXPECT_EQ(p_.Here(), saved_cell);
  EXPECT_EQ(scene().Gold, saved_gold);
  for (int32_t i = 0; i < kPartySlots; ++i) {
    EXPECT_EQ(scene().PartyList.MemberIds[i], saved_party.MemberIds[i]);
    EXPECT_EQ(scene().PartyList.Absent[saved_party.MemberIds[i]], saved_party.Absent[saved_party.MemberIds[i]]);
    EXPECT_EQ(p_.Member(i).Level, saved_levels[i]);
    EXPECT_EQ(p_.Member(i).Hp, saved_hp[i]);
  }
  ASSERT_EQ(w().DataTables.Inventory.EntryCount, saved_inventory.EntryCount);
  for (int32_t i = 0; i < saved_inventory.EntryCount; ++i) {
    EXPECT_EQ(w().DataTables.Inventory.Entries[i].ItemId, saved_inventory.Entries[i].ItemId);
    EXPECT_EQ(w().DataTables.Inventory.Quantity[i], saved_inventory.Quantity[i]);
  }
  EXPECT_GE(game_.sys().PlayFrameCounter[0], saved_play);
  Stop("continued");

  // --- the caverns ---------------------------------------------------------------
  ASSERT_TRUE(p_.TakeTouchDoor(36, 910));
  OpenChest(36);
  if (HasFatalFailure()) return;
  OpenChest(37);
  if (HasFatalFailure()) return;
  EXPECT_EQ(p_.Quantity(23), 1);
  p_.KeepNext(road::Player::kEmptySlot, FrameFile("equipment-empty-slot"));
  ASSERT_TRUE(p_.EquipBest());
  EXPECT_EQ(p_.Member(0).Equipment[0], 23);  // the broadsword of the first chest
  Stop("caverns-1");
  ASSERT_TRUE(p_.TakeTouchDoor(35, 911));

  // The two who wait on the second floor join.
  ASSERT_TRUE(p_.FaceObject(1));
  ASSERT_TRUE(p_.Talk([&] { return msg().TalkEntry == events::kPartyChoiceAccepted && TalkPageShown(); }, 1));
  Stop("party-complete");
  ASSERT_TRUE(p_.PlayTalk([&] { return w().Map.EventWords[events::kStoryWord] == 1 && menu().TalkWindowState == 0; }));
  EXPECT_EQ(scene().PartyList.Absent[43], 0);
  EXPECT_EQ(scene().PartyList.Absent[44], 0);
  OpenChest(34);
  if (HasFatalFailure()) return;
  OpenChest(35);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.EquipBest());
  // The casters (Lysa in slot 1, Tova in slot 4) keep to the back row from now on.
  ASSERT_EQ(p_.MemberId(1), 41);
  ASSERT_EQ(p_.MemberId(4), 43);
  ASSERT_TRUE(p_.ToggleRow(1));
  ASSERT_TRUE(p_.ToggleRow(4));
  EXPECT_EQ(p_.Member(1).BackRow, 1);
  EXPECT_EQ(p_.Member(4).BackRow, 1);

  // --- back to town: the smithy's new counters, the item shop and the inn ------------
  ASSERT_TRUE(p_.TakeTouchDoor(32, 910));
  ClimbToTheTown();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.TakeTownDoor(39, 904));
  EnterShop(35);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.Buy(kSteelblade, 1, false));
  ASSERT_TRUE(p_.Buy(kWarAxe, 1, false));
  ASSERT_TRUE(p_.LeaveShop());
  Stop("new-counters");
  ASSERT_TRUE(p_.EquipBest());
  EXPECT_EQ(p_.Member(0).Equipment[0], kSteelblade);
  EXPECT_EQ(p_.Member(2).Equipment[0], kWarAxe);
  ASSERT_TRUE(p_.TakeTouchDoor(34, 901));
  ASSERT_TRUE(p_.TakeTownDoor(50, 907));
  EnterShop(32);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.Buy(kHiPotion, 1, true));
  ASSERT_TRUE(p_.Buy(kLifeLeaf, 2, false));
  ASSERT_TRUE(p_.Buy(kEther, 5, false));
  ASSERT_TRUE(p_.LeaveShop());
  ASSERT_TRUE(p_.TakeTouchDoor(33, 901));
  RestAtTheInn();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.TakeTouchDoor(37, 901));

  // --- down again -------------------------------------------------------------------
  ASSERT_TRUE(p_.TakeTouchDoor(42, 900));
  ASSERT_TRUE(p_.TakeTouchDoor(33, 906));
  ASSERT_TRUE(p_.TakeTouchDoor(36, 910));
  ASSERT_TRUE(p_.TakeTouchDoor(35, 911));
  ASSERT_TRUE(p_.TakeTouchDoor(33, 912));
  OpenChest(35);
  if (HasFatalFailure()) return;
  OpenChest(34);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.EquipBest());
  Stop("caverns-3");
  ASSERT_TRUE(p_.TakeTouchDoor(33, 913));
  OpenChest(33);
  if (HasFatalFailure()) return;
  OpenChest(34);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p_.EquipBest());
  EXPECT_EQ(p_.Member(0).Equipment[0], 29);  // the dragonfang
  EXPECT_EQ(p_.Member(3).Equipment[0], 69);  // the starbow
  Stop("caverns-4");

  // --- the boss ------------------------------------------------------------------
  ASSERT_TRUE(p_.Roam([&] { return p_.LowestLevel() >= kBossLevel; }, "growing strong enough for the boss", 60));
  ASSERT_TRUE(p_.MendParty(1.0));
  ASSERT_TRUE(p_.RestoreMagic(0.8));
  ASSERT_TRUE(p_.FaceObject(1));
  ASSERT_TRUE(p_.Talk([&] { return scene().SceneId == 3; }, 1));
  EXPECT_EQ(w().BattleWords.TroopId, 80);
  road::BattlePlan boss;
  boss.boss = true;
  p_.KeepNext(road::Player::kBattleStart, FrameFile("boss-battle"));
  ASSERT_TRUE(p_.FightBattle(boss));
  ASSERT_EQ(p_.battles().back().outcome, "won");
  ASSERT_TRUE(p_.WaitFor([&] { return msg().TalkEntry == events::kBossWon && TalkPageShown(); }, 600,
                         "the boss's last words"));
  Stop("boss-won");
  ASSERT_TRUE(p_.PlayTalk([&] { return w().Map.EventWords[events::kBossWord] == 1 && menu().TalkWindowState == 0; }));
  EXPECT_EQ(p_.Quantity(events::kBossReward), 1);

  // --- the road home and the ending -----------------------------------------------
  ASSERT_TRUE(p_.TakeTouchDoor(32, 912));
  ASSERT_TRUE(p_.TakeTouchDoor(32, 911));
  ASSERT_TRUE(p_.TakeTouchDoor(32, 910));
  ClimbToTheTown();
  if (HasFatalFailure()) return;
  Stop("home");
  ASSERT_TRUE(p_.FaceObject(9));
  ASSERT_TRUE(p_.Tap(plat::kKeyZ));
  EXPECT_EQ(msg().TalkEntry, events::kEndingMessage);
  ASSERT_TRUE(p_.PlayTalk([&] { return w().Map.ScreenFade.EndRequest == 1 || scene().SceneId == 5; }));
  ASSERT_TRUE(p_.WaitFor([&] { return scene().SceneId == 5; }, 200, "the closing scene"));
  ASSERT_TRUE(p_.Frames(120));
  Stop("closing-scene");
  ASSERT_TRUE(p_.WaitFor([&] { return scene().SceneId == 1; }, 600, "the title after the closing scene"));
  ASSERT_TRUE(p_.WaitFor([&] { return TitleReady(); }, 400, "the title menu at the end"));
  Stop("title-again");
  EXPECT_TRUE(game_.boxes().empty());

  const int32_t* used = p_.commands_used();
  std::printf("[road] the whole road: %lld frames (%.1f minutes at 60 a second), %zu battles; commands: attack %d, "
              "magic %d, guard %d, item %d, escape %d\n",
              static_cast<long long>(p_.frames()), p_.frames() / 3600.0, p_.battles().size(), used[kCommandAttack],
              used[kCommandMagic], used[kCommandGuard], used[kCommandItem], used[kCommandEscape]);
  const road::Player::AwkwardKeys& awkward = p_.awkward_keys();
  std::printf("[road] keys pressed at awkward moments: %d encounter starts, %d door fades, %d battle ends, %d windows "
              "opening or closing; %d field menus opened by them\n",
              awkward.encounter_starts, awkward.door_fades, awkward.battle_ends, awkward.windows,
              awkward.menus_opened);
  EXPECT_GT(awkward.encounter_starts, 0);
  EXPECT_GT(awkward.door_fades, 0);
  EXPECT_GT(awkward.battle_ends, 0);
  EXPECT_GT(awkward.windows, 0);
  std::printf("[road] peak RSS %.0f MB\n", ProcessMemoryMb("VmHWM:"));
  EXPECT_GT(used[kCommandAttack], 0);
  EXPECT_GT(used[kCommandMagic], 0);
  EXPECT_GT(used[kCommandGuard], 0);
  EXPECT_GT(used[kCommandItem], 0);
}

INSTANTIATE_TEST_SUITE_P(Dice, Road, ::testing::ValuesIn(DiceStarts()),
                         [](const ::testing::TestParamInfo<uint32_t>& info) { return std::to_string(info.param); });

}  // namespace
