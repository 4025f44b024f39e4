// The frames a player sees, each kind timed frame by frame: the real game
// through the shell on the sample world, driven by the scenario harness (a
// temporary program folder, scripted keys, fixed dice, sound on the null
// back-end), with no frame waits and no frame capture. Some episodes are
// played by the road's player (tests/road), by keys alone.
//
// A frame's time runs from the start of the shell's frame until the GPU has
// finished it (glFinish). On llvmpipe the GPU is the CPU, and a frame that is
// never waited for may never be drawn at all; a window's swap would wait for
// the drawing too. Only the kind being measured is timed; the frames that lead
// to it run untimed. Each kind is measured in a game of its own, but the
// games of all kinds share this process: the first episode of a kind is
// included, the first start of the process is not (see below).
//
// After the kinds, figures of the whole program, each in the way a player
// meets it:
// - start-up: a fresh process per run (this program again, with --fresh-child),
//   from the program's start to its first title frame drawn, with the
//   sample world and the program folder's own "Game.ini";
// - the idle main thread: the title and the town standing still for some
//   seconds with the frame waits of "Game.ini" (wait mode 0), its share of a
//   core from /proc, with the frame intervals;
// - Escape to exit: from the close command to the end of the shell, with
//   sound and without.
//
// Options (beside the benchmark library's own): --fresh=N start-ups in fresh
// processes (10), --idle=S seconds of each idle figure (5), --quit=N closes
// (5); 0 leaves a figure out. --whole-only leaves the kinds out. --tsv=FILE
// writes every figure to FILE as well (scripts/bench gathers runs with it).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/COggVStm.h"
#include "engine/CReSur.h"
#include "engine/System.h"
#include "field/event_catalogue.h"
#include "field/field_menu.h"
#include "field/save_slot_list.h"
#include "platform/input.h"
#include "tests/road/road_player.h"
#include "tests/scenario/harness.h"
#include "world/BattleSceneEntity.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/progression.h"
#include "world/world_life_cycle.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- Kinds of frame and their figures -------------------------------------------

struct Sample {
  double ms;
  double cpu_ms;  // processor time of the whole process (every thread) in the frame
  int32_t sprites;
  int32_t draw_calls;
};

struct Kind {
  std::string name;
  double goal_median_ms;
  double goal_max_ms;
  std::vector<Sample> samples;

  double Median(double Sample::*figure = &Sample::ms) const {
    if (samples.empty()) return 0;
    std::vector<double> ms;
    for (const Sample& s : samples) ms.push_back(s.*figure);
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
  }
  double Max() const {
    double m = 0;
    for (const Sample& s : samples) m = std::max(m, s.ms);
    return m;
  }
  int32_t MaxSprites() const {
    int32_t m = 0;
    for (const Sample& s : samples) m = std::max(m, s.sprites);
    return m;
  }
  int32_t MaxDrawCalls() const {
    int32_t m = 0;
    for (const Sample& s : samples) m = std::max(m, s.draw_calls);
    return m;
  }
  bool Met() const { return !samples.empty() && Median() < goal_median_ms && Max() < goal_max_ms; }
};

constexpr double kMedianGoal = 4.0;
constexpr double kMaxGoal = 16.7;  // one frame at 60 Hz
constexpr double kStartGoal = 150.0;

std::vector<std::unique_ptr<Kind>>& Kinds() {
  static std::vector<std::unique_ptr<Kind>> kinds;
  return kinds;
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// ---- Driving the game ------------------------------------------------------------

// The sample world's picture lists name few pictures; a full world names one
// in every line the progressive load reads. This fills every "null0000.png"
// line of the two lists it reads (all of the first, the first 240 of the
// common one) with the lists' own pictures in turn.
void FillPictureLists(const std::filesystem::path& folder) {
  constexpr size_t kLineBytes = (16 + 2) * 2;  // 16 units and CR LF
  const std::u16string null_name = u"null0000.png";
  auto name_at = [&](const std::vector<char>& b, size_t line) {
    std::u16string name;
    for (size_t k = 0; k < 16; ++k) {
      const size_t at = 2 + line * kLineBytes + 2 * k;
      const char16_t u = static_cast<char16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
      if (u == 0) break;
      name.push_back(u);
    }
    return name;
  };
  struct List {
    const char* path;
    size_t lines;
  };
  std::vector<std::vector<char>> bytes;
  std::vector<std::u16string> pictures;
  const List lists[] = {{"data/grp/grp_0003.txt", 160}, {"data/scn/scn000_2.txt", 240}};
  for (const List& l : lists) {
    std::ifstream in(folder / l.path, std::ios::binary);
    bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    for (size_t line = 0; line < l.lines && 2 + (line + 1) * kLineBytes <= bytes.back().size(); ++line) {
      const std::u16string name = name_at(bytes.back(), line);
      if (!name.empty() && name != null_name) pictures.push_back(name);
    }
  }
  if (pictures.empty()) return;
  size_t next = 0;
  for (size_t i = 0; i < 2; ++i) {
    std::vector<char>& b = bytes[i];
    for (size_t line = 0; line < lists[i].lines && 2 + (line + 1) * kLineBytes <= b.size(); ++line) {
      if (name_at(b, line) != null_name) continue;
      const std::u16string& name = pictures[next++ % pictures.size()];
      for (size_t k = 0; k < 16; ++k) {
        const char16_t u = k < name.size() ? name[k] : 0;
        b[2 + line * kLineBytes + 2 * k] = static_cast<char>(u & 0xFF);
        b[2 + line * kLineBytes + 2 * k + 1] = static_cast<char>(u >> 8);
      }
    }
    std::ofstream(folder / lists[i].path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
  }
}

// One game for one episode, and the kind whose frames it times. Every frame
// the game runs passes the harness's hook; it is timed when it is of the kind
// measured: the kind given to Frame, or else the kind `classify` names.
class Run {
 public:
  Run(Kind* timed, bool full_lists)
      : timed_(timed), game_(Options(full_lists, [this](bool after) { AroundFrame(after); })), player_(game_) {}

  static scenario::Options Options(bool full_lists, std::function<void(bool)> hook) {
    scenario::Options o;
    o.sound = true;  // a player has sound: the music thread runs, effects play
    if (full_lists) o.prepare = FillPictureLists;
    o.around_frame = std::move(hook);
    return o;
  }

  scenario::Game& game() { return game_; }
  road::Player& player() { return player_; }
  MapSceneEntity& w() { return game_.world(); }
  BattleSceneEntity& b() { return game_.battle(); }
  MenuState& menu() { return w().MenuState; }
  SceneWords& scene() { return w().Map.Scene; }

  // While set, each frame whose kind Frame does not give is of the kind it names (or none).
  std::function<Kind*()> classify;
  // While set, a timed frame's figures are kept only when it holds after the frame.
  std::function<bool()> keep;
  // Every frame waits for the GPU, as a window's swap makes it (for the idle
  // figures); the wait comes after the frame's own wait, and lasted this long.
  bool wait_each_frame = false;
  double gpu_wait_ms() const { return gpu_wait_ms_; }

  // One frame of `kind`.
  bool Frame(Kind* kind) {
    given_ = kind;
    const bool ok = game_.Frames(1);
    given_ = nullptr;
    return ok;
  }
  bool Frames(Kind* kind, int n) {
    for (int i = 0; i < n; ++i) {
      if (!Frame(kind)) return false;
    }
    return true;
  }
  bool Until(Kind* kind, const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!Frame(kind)) return false;
    }
    return done();
  }
  bool Hold(Kind* kind, int key, int n) {
    plat::SetScriptedKey(key, true);
    const bool ok = Frames(kind, n);
    plat::SetScriptedKey(key, false);
    return ok;
  }
  // A press of one frame, then untimed frames until the condition holds.
  bool TapUntil(int key, const std::function<bool()>& done, int limit = 90) {
    return game_.Tap(key) && game_.RunUntil(done, limit);
  }
  // A press within one frame of `kind`, then frames of it until the condition holds.
  bool TapUntil(Kind* kind, int key, const std::function<bool()>& done, int limit = 90) {
    plat::TapScriptedKey(key);
    return Frame(kind) && Until(kind, done, limit);
  }

 private:
  void AroundFrame(bool after) {
    CDx_Gr& gr = *GameInstance->gr;
    if (!after) {
      Kind* kind = given_ ? given_ : classify ? classify() : nullptr;
      timing_ = kind && kind == timed_ ? kind : nullptr;
      if (!timing_) return;
      gr.Device().WaitIdle();  // nothing of an earlier frame is left to draw
      cpu_start_ = ProcessCpuMs();
      start_ = Clock::now();
      return;
    }
    if (!timing_) {
      if (wait_each_frame) {
        const Clock::time_point waiting = Clock::now();
        gr.Device().WaitIdle();
        gpu_wait_ms_ = std::chrono::duration<double, std::milli>(Clock::now() - waiting).count();
      }
      return;
    }
    gr.Device().WaitIdle();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    if (!keep || keep()) {
      timing_->samples.push_back({ms, ProcessCpuMs() - cpu_start_, gr.Queue().Count, gr.Device().draw_calls()});
    }
    timing_ = nullptr;
  }

  Kind* timed_;
  Kind* given_ = nullptr;
  Kind* timing_ = nullptr;
  double cpu_start_ = 0;
  double gpu_wait_ms_ = 0;
  Clock::time_point start_;
  scenario::Game game_;
  road::Player player_;
};

// The kind a frame is of while a scope of an episode runs.
class Timing {
 public:
  Timing(Run& r, Kind* kind) : r_(r) {
    r_.classify = [kind] { return kind; };
  }
  Timing(Run& r, std::function<Kind*()> classify) : r_(r) { r_.classify = std::move(classify); }
  ~Timing() {
    r_.classify = nullptr;
    r_.keep = nullptr;
  }

 private:
  Run& r_;
};

using Episode = std::function<bool(Run&, Kind*)>;

// ---- What the episodes share -----------------------------------------------------

bool TitleMenuActive(Run& r) { return r.scene().SceneId == 1 && r.menu().PickWindowState == kWindowActive; }

// Items of every kind the shops sell, one to three of each: full lists.
void FillInventory(MapSceneEntity& w) {
  const int32_t goods[] = {1,  2,  3,  6,  7,  8,  9,  15, 17, 19, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34,
                           35, 36, 41, 42, 43, 44, 45, 46, 51, 52, 53, 54, 55, 56, 61, 62, 63, 64, 65, 66,
                           71, 72, 73, 74, 75, 76, 81, 82, 83, 84, 85, 86, 91, 92, 93, 94, 95, 96, 101, 102,
                           103, 104, 105, 106};
  int n = 0;
  for (int32_t item : goods) {
    for (int k = 0; k <= n % 3; ++k) AddOneItem(w.DataTables.Inventory, item);
    ++n;
  }
  SortInventory(w.DataTables.Inventory);
}

// The whole-side attack magic first (the battle takes the first entry), then
// every other spell of the world: full skill lists.
void TeachMagic(MapSceneEntity& w) {
  const int32_t first[] = {45, 49, 53};  // Inferno, Glacier, Storm
  for (int32_t m = 0; m < 3; ++m) {
    const int32_t id = 40 + m;
    LearnedMagicList& list = w.DataTables.LearnedMagicLists[id];
    int32_t count = 0;
    list.Entries[count++].MagicId = first[m];
    for (int32_t magic = 1; magic <= 60 && count < 40; ++magic) {
      if (magic != first[m] && w.DataTables.MagicRecords[magic].Kind != 0) list.Entries[count++].MagicId = magic;
    }
    w.DataTables.LearnedCount[id] = count;
    CharacterRecord& c = w.CharacterRecords[id];
    c.MaxMp = c.Mp = 300;
    c.MaxHp = c.Hp = 900;
  }
}

// Sixteen saves of the game as it stands, so that the save lists are full.
bool WriteAllSaves(Run& r) {
  CLoadFile files(GameInstance);
  for (int32_t slot = 0; slot < 16; ++slot) {
    if (!files.WriteSaveSlot(SaveSlotPath(r.game().sys(), slot), slot)) return false;
  }
  return true;
}

// Walks back and forth, `cells` cells each way, until `frames` frames have run.
bool WalkToAndFro(Run& r, Kind* kind, int frames, int cells) {
  constexpr int kCellFrames = 16;
  int keys[] = {plat::kKeyLeft, plat::kKeyRight, plat::kKeyUp, plat::kKeyDown};
  int done = 0, turn = 0;
  while (done < frames) {
    const FieldObject& p = r.w().FieldObjects[0];
    const int32_t x = p.MapX, y = p.MapY;
    if (!r.Hold(kind, keys[turn % 2], kCellFrames * cells)) return false;
    done += kCellFrames * cells;
    if (p.MapX == x && p.MapY == y && turn % 2 == 0) {
      std::swap(keys[0], keys[2]);  // blocked: walk the other axis
      std::swap(keys[1], keys[3]);
    }
    ++turn;
  }
  return true;
}

// ---- Episodes ---------------------------------------------------------------------

Kind* g_start = nullptr;
Kind* g_sample_load_step = nullptr;
Kind* g_load_step = nullptr;
Kind* g_glyph_step = nullptr;
Kind* g_title_idle = nullptr;
Kind* g_new_game = nullptr;
Kind* g_save_grid = nullptr;
Kind* g_load_save = nullptr;
Kind* g_walk_town = nullptr;
Kind* g_walk_dungeon = nullptr;
Kind* g_talk_typing = nullptr;
Kind* g_talk_typed = nullptr;
Kind* g_inn = nullptr;
Kind* g_menu_open_close = nullptr;
Kind* g_menu_main = nullptr;
Kind* g_menu_pick = nullptr;
Kind* g_menu_pages[6] = {};
Kind* g_save_write = nullptr;
Kind* g_shop_greeting = nullptr;
Kind* g_shop_quantity = nullptr;
Kind* g_shop_buy = nullptr;
Kind* g_shop_sell = nullptr;
Kind* g_encounter = nullptr;
Kind* g_battle_command = nullptr;
Kind* g_battle_round = nullptr;
Kind* g_battle_results = nullptr;
Kind* g_battle_exit = nullptr;
Kind* g_boss = nullptr;
Kind* g_game_over = nullptr;
Kind* g_door = nullptr;
Kind* g_closing = nullptr;

const int32_t kMenuPageCommands[6] = {kCommandItems,   kCommandSkills,  kCommandEquipment,
                                      kCommandStatus,  kCommandOptions, kCommandSave};

constexpr int32_t kFieldMap = 900;
constexpr int32_t kBattleScene = 3;

// Start-up, then the title's progressive load step by step, then the title idle.
bool TitleEpisode(Run& r, Kind* timed) {
  if (!r.game().started()) return false;
  bool first = true;
  while (r.scene().TextureLoadPending == 1) {
    const int32_t step = TextureLoadStep;
    Kind* picture_step = timed == g_sample_load_step ? g_sample_load_step : g_load_step;
    Kind* kind = step >= 1 && step <= 41 ? picture_step : step >= 43 && step <= 95 ? g_glyph_step : nullptr;
    if (first && timed == g_start) kind = g_start;
    const size_t before = g_start->samples.size();
    if (!r.Frame(kind)) return false;
    if (first && timed == g_start) {
      g_start->samples[before].ms += r.game().start_ms();
      return true;
    }
    first = false;
  }
  if (!r.Until(nullptr, [&] { return TitleMenuActive(r); }, 200)) return false;
  return r.Frames(g_title_idle, 120);
}

// New game on the title: the title fades out, the town is loaded and fades in.
bool NewGameEpisode(Run& r, Kind*) {
  road::Player& p = r.player();
  if (!r.game().started() || !r.game().RunUntil([&] { return TitleMenuActive(r); }, 400)) return false;
  Timing t(r, g_new_game);
  return p.Tap(plat::kKeyZ) && p.WaitFieldReady("the new game");
}

// A new game saved in all sixteen slots, back to the title, the save grid;
// then the first save continued: loaded and faded in on the field.
bool SaveGridEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(901, 46, 57) || !WriteAllSaves(r)) return false;
  MenuState& m = r.menu();
  if (!r.TapUntil(plat::kKeyA, [&] { return m.MainWindowState == kWindowActive; })) return false;
  while (m.CommandCursor != kCommandReturnToTitle) {
    if (!r.game().Tap(plat::kKeyUp, 2)) return false;
  }
  if (!r.TapUntil(plat::kKeyZ, [&] { return m.PickWindowState == kWindowActive; })) return false;
  if (!r.game().Tap(plat::kKeyDown, 2) || !r.game().Tap(plat::kKeyZ)) return false;
  if (!r.game().RunUntil([&] { return TitleMenuActive(r); }, 400)) return false;
  if (!r.game().Tap(plat::kKeyDown, 2)) return false;
  if (!r.TapUntil(plat::kKeyZ, [&] { return m.PageWindowState == kWindowActive && m.PageOpenLevel == 8; })) {
    return false;
  }
  if (!r.Frames(g_save_grid, 120)) return false;
  road::Player& p = r.player();
  Timing t(r, g_load_save);
  p.Hold(plat::kKeyZ, true);
  const bool ok = p.Frames(3);
  p.ReleaseAll();
  return ok && p.WaitFieldReady("the continued game");
}

bool WalkTownEpisode(Run& r, Kind*) {
  return r.game().StartOn(901, 46, 57) && WalkToAndFro(r, g_walk_town, 256, 2);
}

// The largest map but the town: the deepest caverns.
bool WalkDungeonEpisode(Run& r, Kind*) {
  return r.game().StartOn(912, 19, 28) && WalkToAndFro(r, g_walk_dungeon, 256, 2);
}

// The town guard's talk: the page while it types, then the page typed.
bool TalkEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(901, 43, 57)) return false;
  if (!r.game().Hold(plat::kKeyLeft, 2) || !r.game().Tap(plat::kKeyZ)) return false;
  const MessageState& msg = r.w().DataTables.MessageState;
  if (msg.TalkActive != 1) return false;
  if (!r.Until(g_talk_typing, [&] { return msg.PageFinished == 1; }, 1000)) return false;
  return r.Frames(g_talk_typed, 120);
}

// A night at the inn for a hurt party: from the innkeeper's answer through
// the night to the morning's field.
bool InnEpisode(Run& r, Kind*) {
  road::Player& p = r.player();
  if (!r.game().StartOn(901, 46, 57)) return false;
  for (int32_t i = 0; i < kPartySlots; ++i) {
    CharacterRecord& c = r.w().CharacterRecords[r.scene().PartyList.MemberIds[i]];
    c.Hp = std::max(1, c.MaxHp / 2);
  }
  const MessageState& msg = r.w().DataTables.MessageState;
  if (!p.TakeTownDoor(37, 902) || !p.FaceObject(32)) return false;
  if (!p.Talk([&] { return msg.TalkEntry == events::kInnStay; }, 1)) return false;
  Timing t(r, g_inn);
  return p.PlayTalk([&] { return r.w().BattleWords.DoorCounter != 0; }) && p.WaitFieldReady("the morning", 800);
}

// Every page of the field menu with full lists and sixteen saves; the main
// window opening, standing and closing, and the member pick.
bool MenuEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(901, 46, 57)) return false;
  FillInventory(r.w());
  TeachMagic(r.w());
  if (!WriteAllSaves(r)) return false;
  MenuState& m = r.menu();
  if (!r.TapUntil(g_menu_open_close, plat::kKeyA, [&] { return m.MainWindowState == kWindowActive; })) return false;
  if (!r.Frames(g_menu_main, 60)) return false;
  for (int page = 0; page < 6; ++page) {
    const int32_t command = kMenuPageCommands[page];
    for (int i = 0; i < 9 && m.CommandCursor != command; ++i) {
      if (!r.game().Tap(plat::kKeyDown, 2)) return false;
    }
    const bool picks = command == kCommandSkills || command == kCommandEquipment;
    if (picks && !r.TapUntil(plat::kKeyZ, [&] { return m.PickWindowState == kWindowActive; })) return false;
    if (command == kCommandSkills && !r.Frames(g_menu_pick, 60)) return false;
    if (!r.TapUntil(plat::kKeyZ, [&] { return m.PageWindowState == kWindowActive && m.PageOpenLevel == 8; })) {
      return false;
    }
    if (!r.Frames(g_menu_pages[page], 60)) return false;
    if (!r.TapUntil(plat::kKeyX, [&] { return m.PageWindowState == 0; })) return false;
    if (picks && !r.TapUntil(plat::kKeyX, [&] { return m.PickWindowState == 0; })) return false;
  }
  return r.TapUntil(g_menu_open_close, plat::kKeyX, [&] { return m.MainWindowState == 0; });
}

// Saves into every slot through the save page: the frame that writes the file.
bool SaveWriteEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(901, 46, 57)) return false;
  FillInventory(r.w());
  TeachMagic(r.w());
  road::Player& p = r.player();
  const MenuState& m = r.menu();
  for (int32_t slot = 0; slot < 16; ++slot) {
    const std::filesystem::path file = r.game().folder() / ("save" + std::string(slot < 9 ? "000" : "00") +
                                                            std::to_string(slot + 1) + ".dat");
    std::error_code ec;
    std::filesystem::remove(file, ec);
    bool existed = false;
    Timing t(r, [&] {
      return m.MainWindowState != 0 && m.CommandCursor == kCommandSave && m.PageWindowState == kWindowActive
                 ? g_save_write
                 : nullptr;
    });
    r.keep = [&] {
      const bool now = std::filesystem::exists(file);
      const bool wrote = now && !existed;
      existed = now;
      return wrote;
    };
    if (!p.SaveGame(slot) || !existed) return false;
  }
  return true;
}

// The item shop: the keeper's greeting, the quantity window, the goods to
// buy, then the full inventory to sell.
bool ShopEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(907, 12, 14)) return false;
  FillInventory(r.w());
  MenuState& m = r.menu();
  const MessageState& msg = r.w().DataTables.MessageState;
  if (!r.game().Hold(plat::kKeyUp, 2)) return false;
  plat::TapScriptedKey(plat::kKeyZ);
  if (!r.Frame(g_shop_greeting)) return false;
  for (int i = 0; i < 2000 && m.ShopWindowState != kWindowActive; ++i) {
    if (msg.PageFinished == 1 && m.TalkWindowState == kWindowActive) plat::TapScriptedKey(plat::kKeyZ);
    if (!r.Frame(g_shop_greeting)) return false;
  }
  for (Kind* kind : {g_shop_buy, g_shop_sell}) {
    if (kind == g_shop_sell && !r.game().Tap(plat::kKeyRight, 2)) return false;
    if (!r.TapUntil(plat::kKeyZ, [&] { return m.ShopQuantityWindowState == kWindowActive; })) return false;
    if (!r.Frames(g_shop_quantity, 60)) return false;
    if (!r.TapUntil(plat::kKeyZ, [&] { return m.ShopListWindowState == kWindowActive && m.TargetOpenLevel == 8; })) {
      return false;
    }
    if (!r.Frames(kind, 60)) return false;
    if (!r.TapUntil(plat::kKeyX, [&] { return m.ShopListWindowState == 0; })) return false;
    if (!r.TapUntil(plat::kKeyX, [&] { return m.ShopQuantityWindowState == 0; })) return false;
  }
  return true;
}

// A battle begun as the field begins one: the music, the menus cleared, the
// troop, full black and the fade-in.
bool BeginBattle(Run& r, int32_t troop, int32_t background) {
  MapSceneEntity& w = r.w();
  System& s = r.game().sys();
  if (!LoadScenario(kFieldMap)) return false;
  StartMusicTrack(s, 5, true);
  s.SavedMusicTrack = s.MusicTrack;
  StartMusicTrack(s, troop == 80 ? 3 : 4, true);
  w.ClearMenuState();
  r.scene().RandomEncounterBattle = troop == 80 ? 0 : 1;
  w.BattleWords.TroopId = troop;
  w.FieldBattle.BattleBackgroundKind = background;
  w.Map.ScreenFade.FadeLevel = 255;
  w.Map.ScreenFade.FadeOutSwitch = 0;
  w.Map.ScreenFade.FadeInSwitch = 1;
  r.scene().SceneId = kBattleScene;
  return r.game().Frames(1) && w.FieldBattle.BattleSetUpDone == 1;
}

// A party that wins: the whole-side attack magic and strong attacks.
void StrongParty(MapSceneEntity& w) {
  TeachMagic(w);
  for (int32_t id = 40; id <= 42; ++id) w.CharacterRecords[id].Attack = 999;
}

// An encounter on the first field: every member casts a whole-side attack
// magic at a troop with a reflecting enemy; the command input; the round;
// then the enemies fall to strong attacks, the result pages turn by
// themselves, and the battle fades back to the field.
bool BattleEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(kFieldMap, 22, 2)) return false;
  MapSceneEntity& w = r.w();
  StrongParty(w);
  if (!BeginBattle(r, 0, 1)) return false;
  r.b().EnemyBattlers[0].ReflectBarrier = 1;

  // The commands: magic, the first spell, all enemies.
  MenuState& m = w.MenuState;
  {
    Timing t(r, [&] { return w.Map.ScreenFade.FadeLevel == 0 ? g_battle_command : nullptr; });
    for (int i = 0; i < 600 && r.scene().BattleRoundRunning == 0; ++i) {
      int key = 0;
      if (m.MainWindowState == 5) {
        key = m.PartyCursor == 1 ? plat::kKeyZ : plat::kKeyDown;
      } else if ((m.MainWindowState == 10 && m.PageWindowState == kWindowActive) || m.MainWindowState == 4) {
        key = plat::kKeyZ;
      }
      if (!(key ? r.game().Tap(key) : r.game().Frames(1))) return false;
    }
  }
  if (!r.Until(g_battle_round, [&] { return r.scene().BattleRoundRunning == 0 || r.scene().SceneId != 3; }, 3000)) {
    return false;
  }
  for (int i = 0; i < 1000 && r.scene().SceneId == 3 && m.TargetWindowState == 0; ++i) {
    if (!r.game().Tap(plat::kKeyZ, 3)) return false;
  }
  if (!r.Until(g_battle_results, [&] { return r.scene().SceneId != 3 || m.TargetWindowState == 0; }, 3000)) {
    return false;
  }
  return r.Until(g_battle_exit, [&] { return r.player().FieldReady(); }, 1000);
}

// The field's random encounter: the fade to black, the battle's set-up and its fade-in.
bool EncounterEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(kFieldMap, 22, 2)) return false;
  MapSceneEntity& w = r.w();
  const ScreenFadeState& fade = w.Map.ScreenFade;
  auto in_battle = [&] { return r.scene().SceneId == kBattleScene && fade.FadeLevel == 0; };
  Timing t(r, [&] {
    const bool leaving = r.scene().SceneId == 4 && w.FieldBattle.EncounterRequest == 1;
    return leaving || (r.scene().SceneId == kBattleScene && fade.FadeLevel != 0) ? g_encounter : nullptr;
  });
  int keys[] = {plat::kKeyLeft, plat::kKeyRight, plat::kKeyUp, plat::kKeyDown};
  for (int turn = 0; turn < 400 && !in_battle(); ++turn) {
    const FieldObject& player = w.FieldObjects[0];
    const int32_t x = player.MapX, y = player.MapY;
    const bool walking = r.scene().SceneId == 4 && w.FieldBattle.EncounterRequest == 0;
    plat::SetScriptedKey(keys[turn % 2], walking);
    for (int i = 0; i < 32 && !in_battle(); ++i) {
      if (!r.game().Frames(1)) return false;
    }
    plat::SetScriptedKey(keys[turn % 2], false);
    if (walking && player.MapX == x && player.MapY == y && turn % 2 == 0) {
      std::swap(keys[0], keys[2]);  // blocked: walk the other axis
      std::swap(keys[1], keys[3]);
    }
  }
  return in_battle();
}

// The scripted battle of the caverns' end, fought by the road's player for a
// strong party, from its fade-in to its last result page.
bool BossEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(kFieldMap, 22, 2)) return false;
  StrongParty(r.w());
  for (int32_t id = 40; id <= 42; ++id) {
    r.w().CharacterRecords[id].Defence = 999;  // the party lasts the whole fight
    r.w().CharacterRecords[id].MagicDefence = 999;
  }
  if (!BeginBattle(r, 80, 2)) return false;
  road::BattlePlan plan;
  plan.boss = true;
  Timing t(r, [&] { return r.scene().SceneId == kBattleScene ? g_boss : nullptr; });
  return r.player().FightBattle(plan);
}

// A party of one hit point each, too weak to harm its foes: the defeat, its
// page, the fade-out and the way back to the title menu.
bool GameOverEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(kFieldMap, 22, 2)) return false;
  MapSceneEntity& w = r.w();
  for (int32_t i = 0; i < kPartySlots; ++i) {
    CharacterRecord& c = w.CharacterRecords[r.scene().PartyList.MemberIds[i]];
    c.Hp = 1;
    c.Mp = 0;
    c.Attack = 0;
  }
  if (!BeginBattle(r, 0, 1)) return false;
  const BattleSceneEntity& b = r.b();
  Timing t(r, [&] {
    const bool decided = r.scene().SceneId == kBattleScene && b.Control.BattleOverCounter > 0;
    return decided || r.scene().SceneId == 1 ? g_game_over : nullptr;
  });
  road::BattlePlan plan;
  return r.player().FightBattle(plan) && r.scene().SceneId == 1 &&
         r.game().RunUntil([&] { return TitleMenuActive(r); }, 600);
}

// Through the town gate onto the field: the fade-out, the map load, the fade-in.
bool DoorEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(901, 46, 57)) return false;
  plat::SetScriptedKey(plat::kKeyDown, true);
  const ScreenFadeState& fade = r.w().Map.ScreenFade;
  bool ok = r.game().RunUntil([&] { return fade.FadeOutSwitch == 1; }, 400);
  ok = ok && r.Until(g_door, [&] { return r.scene().MapNumber == 900 && fade.FadeLevel == 0; }, 400);
  plat::SetScriptedKey(plat::kKeyDown, false);
  return ok;
}

// The ending asked for on the field; the closing scene until the title.
bool ClosingEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(901, 46, 57)) return false;
  ScreenFadeState& fade = r.w().Map.ScreenFade;
  fade.FadeOutSwitch = 1;
  fade.FadeInSwitch = 0;
  fade.EndRequest = 1;
  if (!r.game().RunUntil([&] { return r.scene().SceneId == 5; }, 200)) return false;
  return r.Until(g_closing, [&] { return r.scene().SceneId != 5; }, 1000);
}

// ---- The benchmarks ---------------------------------------------------------------

void Measure(benchmark::State& state, Kind* kind, const Episode& episode, bool full_lists) {
  for (auto _ : state) {
    const size_t before = kind->samples.size();
    Run run(kind, full_lists);
    if (!episode(run, kind)) {
      state.SkipWithError("the game did not reach this kind of frame");
      break;
    }
    double sum = 0;
    for (size_t i = before; i < kind->samples.size(); ++i) sum += kind->samples[i].ms;
    const size_t n = kind->samples.size() - before;
    state.SetIterationTime(n ? sum / 1000.0 / static_cast<double>(n) : 0.0);
  }
  state.counters["median_ms"] = kind->Median();
  state.counters["max_ms"] = kind->Max();
  state.counters["cpu_median_ms"] = kind->Median(&Sample::cpu_ms);
  state.counters["goal_median_ms"] = kind->goal_median_ms;
  state.counters["goal_max_ms"] = kind->goal_max_ms;
  state.counters["frames"] = static_cast<double>(kind->samples.size());
  state.counters["sprites"] = kind->MaxSprites();
  state.counters["draw_calls"] = kind->MaxDrawCalls();
}

Kind* AddKind(const std::string& name, double goal_median, double goal_max) {
  Kinds().push_back(std::make_unique<Kind>(Kind{name, goal_median, goal_max, {}}));
  return Kinds().back().get();
}

void Register(Kind* kind, const Episode& episode, int episodes, bool full_lists = false) {
  benchmark::RegisterBenchmark(kind->name.c_str(), [kind, episode, full_lists](benchmark::State& state) {
    Measure(state, kind, episode, full_lists);
  })
      ->Iterations(episodes)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
  g_start = AddKind("start-up to the first title frame", kStartGoal, kStartGoal);
  g_sample_load_step = AddKind("title: load step, sample world", kMedianGoal, kMaxGoal);
  g_load_step = AddKind("title: ten-picture load step", kMedianGoal, kMaxGoal);
  g_glyph_step = AddKind("title: glyph-page step", kMedianGoal, kMaxGoal);
  g_title_idle = AddKind("title: idle", kMedianGoal, kMaxGoal);
  g_new_game = AddKind("title: new game, fade and hand-over", kMedianGoal, kMaxGoal);
  g_save_grid = AddKind("title: save grid", kMedianGoal, kMaxGoal);
  g_load_save = AddKind("title: a save loaded into the field", kMedianGoal, kMaxGoal);
  g_walk_town = AddKind("field: walking, first town 901", kMedianGoal, kMaxGoal);
  g_walk_dungeon = AddKind("field: walking, caverns 912", kMedianGoal, kMaxGoal);
  g_door = AddKind("field: map change through a door", kMedianGoal, kMaxGoal);
  g_inn = AddKind("field: a night at the inn", kMedianGoal, kMaxGoal);
  g_talk_typing = AddKind("talk: page typing", kMedianGoal, kMaxGoal);
  g_talk_typed = AddKind("talk: page typed", kMedianGoal, kMaxGoal);
  g_menu_open_close = AddKind("menu: main window opening, closing", kMedianGoal, kMaxGoal);
  g_menu_main = AddKind("menu: main command window", kMedianGoal, kMaxGoal);
  g_menu_pick = AddKind("menu: member pick", kMedianGoal, kMaxGoal);
  const char* pages[6] = {"items", "skills", "equipment", "status", "options", "save"};
  for (int i = 0; i < 6; ++i) g_menu_pages[i] = AddKind(std::string("menu: ") + pages[i], kMedianGoal, kMaxGoal);
  g_save_write = AddKind("menu: the frame that writes a save", kMedianGoal, kMaxGoal);
  g_shop_greeting = AddKind("shop: greeting", kMedianGoal, kMaxGoal);
  g_shop_quantity = AddKind("shop: quantity window", kMedianGoal, kMaxGoal);
  g_shop_buy = AddKind("shop: buy list", kMedianGoal, kMaxGoal);
  g_shop_sell = AddKind("shop: sell list", kMedianGoal, kMaxGoal);
  g_encounter = AddKind("battle: encounter transition", kMedianGoal, kMaxGoal);
  g_battle_command = AddKind("battle: command input", kMedianGoal, kMaxGoal);
  g_battle_round = AddKind("battle: whole-side magic round", kMedianGoal, kMaxGoal);
  g_battle_results = AddKind("battle: result pages", kMedianGoal, kMaxGoal);
  g_battle_exit = AddKind("battle: back to the field", kMedianGoal, kMaxGoal);
  g_boss = AddKind("battle: the boss", kMedianGoal, kMaxGoal);
  g_game_over = AddKind("battle: defeat to the title", kMedianGoal, kMaxGoal);
  g_closing = AddKind("closing scene", kMedianGoal, kMaxGoal);

  // The title with every list line a picture, but for the sample world's own load step.
  Register(g_start, TitleEpisode, 5, true);
  Register(g_sample_load_step, TitleEpisode, 2);
  Register(g_load_step, TitleEpisode, 3, true);
  Register(g_glyph_step, TitleEpisode, 2, true);
  Register(g_title_idle, TitleEpisode, 1, true);
  Register(g_new_game, NewGameEpisode, 2);
  Register(g_save_grid, SaveGridEpisode, 1);
  Register(g_load_save, SaveGridEpisode, 2);
  Register(g_walk_town, WalkTownEpisode, 1);
  Register(g_walk_dungeon, WalkDungeonEpisode, 1);
  Register(g_door, DoorEpisode, 3);
  Register(g_inn, InnEpisode, 2);
  Register(g_talk_typing, TalkEpisode, 3);
  Register(g_talk_typed, TalkEpisode, 1);
  Register(g_menu_open_close, MenuEpisode, 2);
  Register(g_menu_main, MenuEpisode, 1);
  Register(g_menu_pick, MenuEpisode, 1);
  for (Kind* page : g_menu_pages) Register(page, MenuEpisode, 1);
  Register(g_save_write, SaveWriteEpisode, 1);
  Register(g_shop_greeting, ShopEpisode, 2);
  Register(g_shop_quantity, ShopEpisode, 1);
  Register(g_shop_buy, ShopEpisode, 1);
  Register(g_shop_sell, ShopEpisode, 1);
  Register(g_encounter, EncounterEpisode, 3);
  Register(g_battle_command, BattleEpisode, 1);
  Register(g_battle_round, BattleEpisode, 1);
  Register(g_battle_results, BattleEpisode, 1);
  Register(g_battle_exit, BattleEpisode, 2);
  Register(g_boss, BossEpisode, 1);
  Register(g_game_over, GameOverEpisode, 2);
  Register(g_closing, ClosingEpisode, 1);
}

void PrintTable() {
  std::printf("\nFrame kinds: a frame ends when the GPU has drawn it (glFinish); the goals are for an idle\n"
              "machine with llvmpipe; cpu is the median processor time of every thread in the frame;\n"
              "sprites and draws are the most in one frame. Each kind's games share this process\n"
              "with the other kinds' games; the fresh-process figures follow below.\n");
  std::printf("%-38s %10s %10s %12s %8s %8s %8s %7s\n", "kind", "median ms", "max ms", "goal ms", "cpu ms",
              "sprites", "draws", "frames");
  for (const auto& k : Kinds()) {
    char goal[32];
    if (k->goal_median_ms == k->goal_max_ms) {
      std::snprintf(goal, sizeof goal, "< %.0f", k->goal_max_ms);
    } else {
      std::snprintf(goal, sizeof goal, "%.0f / %.1f", k->goal_median_ms, k->goal_max_ms);
    }
    if (k->samples.empty()) {
      std::printf("%-38s %10s %10s %12s %8s %8s %8s %7d  %s\n", k->name.c_str(), "-", "-", goal, "-", "-", "-", 0,
                  "not measured");
      continue;
    }
    std::printf("%-38s %10.2f %10.2f %12s %8.2f %8d %8d %7zu  %s\n", k->name.c_str(), k->Median(), k->Max(), goal,
                k->Median(&Sample::cpu_ms), k->MaxSprites(), k->MaxDrawCalls(), k->samples.size(),
                k->Met() ? "ok" : "misses");
  }
}

// ---- Figures of the whole program -----------------------------------------------

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())))];
}

double MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Processor time (user and system) of a /proc stat file, in milliseconds.
double ProcCpuMs(const std::string& stat_file) {
  std::ifstream in(stat_file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < text.size()) {
    const size_t end = text.find(' ', at);
    fields.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // Fields 14 and 15 of the file (utime, stime) are the 12th and 13th after the name.
  if (fields.size() < 13) return 0;
  const double ticks = std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct WholeFigure {
  std::string name;
  std::string goal;  // as printed
  double goal_value;
  bool below;  // the goal is met below goal_value
  std::vector<double> values;
};

// A deque: the figures stay where they are while more are added.
std::deque<WholeFigure>& WholeFigures() {
  static std::deque<WholeFigure> figures;
  return figures;
}

WholeFigure& AddFigure(const std::string& name, double goal, const std::string& goal_text = "") {
  WholeFigures().push_back({name, goal_text, goal, true, {}});
  return WholeFigures().back();
}

// What a fresh process measures of its own start: printed on one line for the parent.
int FreshChild(double spawned_ms) {
  const double main_ms = MonotonicMs();
  scenario::Options o;
  o.copy_settings = true;  // the program folder's own "Game.ini", as a player's first start
  scenario::Game game(o);
  if (!game.started()) return 1;
  plat::SpriteDevice& device = GameInstance->gr->Device();
  const double wait_start = MonotonicMs();
  device.WaitIdle();
  const double waited = MonotonicMs() - wait_start;
  const double frame_start = MonotonicMs();
  if (!game.Frames(1)) return 1;
  device.WaitIdle();
  const double frame = MonotonicMs() - frame_start;
  // The harness copies the program folder before the start: that is left out.
  std::printf("fresh %.3f %.3f %.3f\n", main_ms - spawned_ms, game.start_ms() + waited, frame);
  return 0;
}

// Runs this program as a fresh child `runs` times and gathers its figures.
void FreshStartFigures(int runs) {
  WholeFigure& exec = AddFigure("fresh: exec to the program's main", 0, "-");
  WholeFigure& start = AddFigure("fresh: shell start-up (to the frame loop)", 0, "-");
  WholeFigure& first = AddFigure("fresh: first title frame", 8.0);
  WholeFigure& total = AddFigure("fresh: exec to the first title frame drawn", 150.0);
  for (int i = 0; i < runs; ++i) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char spawned[64];
    const double spawn_ms = MonotonicMs();
    std::snprintf(spawned, sizeof spawned, "--fresh-child=%.3f", spawn_ms);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    char* argv[] = {self.data(), spawned, nullptr};
    pid_t pid = 0;
    const int spawn_result = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawn_result == 0) waitpid(pid, &status, 0);
    const size_t at = text.find("fresh ");
    double e = 0, st = 0, fr = 0;
    if (spawn_result != 0 || at == std::string::npos ||
        std::sscanf(text.c_str() + at, "fresh %lf %lf %lf", &e, &st, &fr) != 3) {
      std::fprintf(stderr, "a fresh start did not report\n");
      continue;
    }
    exec.values.push_back(e);
    start.values.push_back(st);
    first.values.push_back(fr);
    total.values.push_back(e + st + fr);
  }
}

// The title menu and the town, standing still with the frame waits of
// wait mode 0 and the pattern of the settings: the main thread's share of a
// core and the process's, from /proc, and the frame intervals.
void IdleFigures(double seconds) {
  for (const char* where : {"title", "town"}) {
    WholeFigure& main_share = AddFigure(std::string("idle ") + where + ": main thread, % of a core", 25.0);
    WholeFigure& process_share = AddFigure(std::string("idle ") + where + ": whole process, % of a core", 0, "-");
    WholeFigure& interval = AddFigure(std::string("idle ") + where + ": frame interval median ms", 0, "as today");
    WholeFigure& interval_p99 = AddFigure(std::string("idle ") + where + ": frame interval p99 ms", 0, "as today");
    WholeFigure& interval_max = AddFigure(std::string("idle ") + where + ": frame interval max ms", 0, "as today");
    Run r(nullptr, false);
    const bool ready = std::string(where) == "title"
                           ? r.game().started() && r.game().RunUntil([&] { return TitleMenuActive(r); }, 400)
                           : r.game().StartOn(901, 46, 57);
    if (!ready) continue;
    r.game().sys().WaitMode = 0;
    r.wait_each_frame = true;
    if (!r.game().Frames(30)) continue;
    // A window's swap would wait for the GPU inside the frame, before its
    // wait; here the wait for the GPU follows the frame, so its time is not
    // the game's pacing and is taken out of the interval it lengthened.
    std::vector<double> intervals;
    const double cpu_main = ProcCpuMs("/proc/thread-self/stat"), cpu_all = ProcCpuMs("/proc/self/stat");
    const double begin = MonotonicMs();
    double last_start = -1;
    while (MonotonicMs() - begin < seconds * 1000.0) {
      const double start = MonotonicMs();
      if (last_start >= 0) intervals.push_back(start - last_start - r.gpu_wait_ms());
      last_start = start;
      if (!r.game().Frames(1)) break;
    }
    const double wall = MonotonicMs() - begin;
    main_share.values.push_back(100.0 * (ProcCpuMs("/proc/thread-self/stat") - cpu_main) / wall);
    process_share.values.push_back(100.0 * (ProcCpuMs("/proc/self/stat") - cpu_all) / wall);
    interval.values.push_back(Median(intervals));
    interval_p99.values.push_back(Percentile(intervals, 0.99));
    interval_max.values.push_back(Percentile(intervals, 1.0));
  }
}

// From the close command on the title (wait mode 0, the music playing) to the end of the shell.
void QuitFigures(int runs) {
  for (bool sound : {true, false}) {
    WholeFigure& quit = AddFigure(std::string("Escape to exit, ") + (sound ? "with sound" : "without sound"), 30.0);
    for (int i = 0; i < runs; ++i) {
      scenario::Options o;
      o.sound = sound;
      scenario::Game game(o);
      if (!game.started() || !game.RunUntil([&] {
            const MapSceneEntity& w = game.world();
            return w.Map.Scene.SceneId == 1 && w.MenuState.PickWindowState == kWindowActive;
          },
                                           400)) {
        continue;
      }
      game.sys().WaitMode = 0;
      if (!game.Frames(30)) continue;
      const double start = MonotonicMs();
      game.Quit();
      quit.values.push_back(MonotonicMs() - start);
    }
  }
}

void PrintWholeFigures() {
  if (WholeFigures().empty()) return;
  std::printf("\nThe whole program: medians of the runs; the fresh figures each from a process of its own\n"
              "(the sample world, the program folder's \"Game.ini\"), the idle ones with the frame waits on.\n");
  std::printf("%-46s %10s %10s %10s %6s\n", "figure", "median", "max", "goal", "runs");
  for (const WholeFigure& f : WholeFigures()) {
    char goal[32];
    if (f.goal.empty()) {
      std::snprintf(goal, sizeof goal, "< %.0f", f.goal_value);
    } else {
      std::snprintf(goal, sizeof goal, "%s", f.goal.c_str());
    }
    if (f.values.empty()) {
      std::printf("%-46s %10s %10s %10s %6d  not measured\n", f.name.c_str(), "-", "-", goal, 0);
      continue;
    }
    const double median = Median(f.values);
    const double max = Percentile(f.values, 1.0);
    const char* verdict = f.goal.empty() ? (median < f.goal_value ? "ok" : "misses") : "";
    std::printf("%-46s %10.2f %10.2f %10s %6zu  %s\n", f.name.c_str(), median, max, goal, f.values.size(), verdict);
  }
}

// Every figure as "name, median, max, goal" lines with tabs, for scripts/bench to gather over runs.
void WriteTsv(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return;
  for (const auto& k : Kinds()) {
    if (k->samples.empty()) continue;
    char goal[32];
    std::snprintf(goal, sizeof goal, k->goal_median_ms == k->goal_max_ms ? "< %.0f" : "%.0f / %.1f",
                  k->goal_median_ms, k->goal_max_ms);
    std::fprintf(f, "%s\t%.3f\t%.3f\t%s\n", k->name.c_str(), k->Median(), k->Max(), goal);
  }
  for (const WholeFigure& w : WholeFigures()) {
    if (w.values.empty()) continue;
    char goal[32];
    std::snprintf(goal, sizeof goal, "< %.0f", w.goal_value);
    std::fprintf(f, "%s\t%.3f\t%.3f\t%s\n", w.name.c_str(), Median(w.values), Percentile(w.values, 1.0),
                 w.goal.empty() ? goal : w.goal.c_str());
  }
  std::fclose(f);
}

// Takes "--name=value" out of the arguments; the benchmark library reads the rest.
bool TakeOption(int& argc, char** argv, const char* name, std::string& value) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) == 0 && (argv[i][n] == '=' || argv[i][n] == '\0')) {
      value = argv[i][n] == '=' ? argv[i] + n + 1 : "";
      for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
      --argc;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("ZELK_PROGRAM_DIR", ZELK_PROGRAM_DIR, 0);
  std::string value;
  if (TakeOption(argc, argv, "--fresh-child", value)) return FreshChild(std::atof(value.c_str()));
  int fresh_runs = 10, quit_runs = 5;
  double idle_seconds = 5;
  if (TakeOption(argc, argv, "--fresh", value)) fresh_runs = std::atoi(value.c_str());
  if (TakeOption(argc, argv, "--idle", value)) idle_seconds = std::atof(value.c_str());
  if (TakeOption(argc, argv, "--quit", value)) quit_runs = std::atoi(value.c_str());
  const bool whole_only = TakeOption(argc, argv, "--whole-only", value);
  std::string tsv;
  TakeOption(argc, argv, "--tsv", tsv);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!whole_only) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (fresh_runs > 0) FreshStartFigures(fresh_runs);
  if (idle_seconds > 0) IdleFigures(idle_seconds);
  if (quit_runs > 0) QuitFigures(quit_runs);
  if (!whole_only) PrintTable();
  PrintWholeFigures();
  if (!tsv.empty()) WriteTsv(tsv);
  return 0;
}
