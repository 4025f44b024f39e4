// The frames a player sees, each kind timed frame by frame: the real game
// through the shell on the sample world, driven by the scenario harness (a
// temporary program folder, scripted keys, fixed dice, sound on the null
// back-end), with no frame waits and no frame capture.
//
// A frame's time runs from the start of the shell's frame until the GPU has
// finished it (glFinish). On llvmpipe the GPU is the CPU, and a frame that is
// never waited for may never be drawn at all; a window's swap would wait for
// the drawing too. Only the kind being measured is timed; the frames that lead
// to it run untimed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "field/field_menu.h"
#include "field/save_slot_list.h"
#include "platform/input.h"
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
constexpr double kStartGoal = 300.0;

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

// One game for one episode, and the kind whose frames it times.
class Run {
 public:
  Run(Kind* timed, bool full_lists) : timed_(timed), game_(Options(full_lists)) {}

  static scenario::Options Options(bool full_lists) {
    scenario::Options o;
    o.sound = true;  // a player has sound: the music thread runs, effects play
    if (full_lists) o.prepare = FillPictureLists;
    return o;
  }

  scenario::Game& game() { return game_; }
  MapSceneEntity& w() { return game_.world(); }
  BattleSceneEntity& b() { return game_.battle(); }
  MenuState& menu() { return w().MenuState; }
  SceneWords& scene() { return w().Map.Scene; }

  // One frame; timed (with the GPU's work) when it is of `kind`.
  bool Frame(Kind* kind) {
    if (!kind || kind != timed_) return game_.Frames(1);
    CDx_Gr& gr = *GameInstance->gr;
    gr.Device().WaitIdle();  // nothing of an earlier frame is left to draw
    const double cpu_start = ProcessCpuMs();
    const Clock::time_point start = Clock::now();
    if (!game_.Frames(1)) return false;
    gr.Device().WaitIdle();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    kind->samples.push_back({ms, ProcessCpuMs() - cpu_start, gr.Queue().Count, gr.Device().draw_calls()});
    return true;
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

 private:
  Kind* timed_;
  scenario::Game game_;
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
Kind* g_save_grid = nullptr;
Kind* g_walk_town = nullptr;
Kind* g_walk_dungeon = nullptr;
Kind* g_talk_typing = nullptr;
Kind* g_talk_typed = nullptr;
Kind* g_menu_pages[6] = {};
Kind* g_shop_buy = nullptr;
Kind* g_shop_sell = nullptr;
Kind* g_battle_round = nullptr;
Kind* g_battle_results = nullptr;
Kind* g_door = nullptr;
Kind* g_closing = nullptr;

const int32_t kMenuPageCommands[6] = {kCommandItems,   kCommandSkills,  kCommandEquipment,
                                      kCommandStatus,  kCommandOptions, kCommandSave};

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

// A new game saved in all sixteen slots, back to the title, the save grid.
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
  return r.Frames(g_save_grid, 120);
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

// Every page of the field menu with full lists and sixteen saves.
bool MenuEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(901, 46, 57)) return false;
  FillInventory(r.w());
  TeachMagic(r.w());
  if (!WriteAllSaves(r)) return false;
  MenuState& m = r.menu();
  if (!r.TapUntil(plat::kKeyA, [&] { return m.MainWindowState == kWindowActive; })) return false;
  for (int page = 0; page < 6; ++page) {
    const int32_t command = kMenuPageCommands[page];
    for (int i = 0; i < 9 && m.CommandCursor != command; ++i) {
      if (!r.game().Tap(plat::kKeyDown, 2)) return false;
    }
    const bool picks = command == kCommandSkills || command == kCommandEquipment;
    if (picks && !r.TapUntil(plat::kKeyZ, [&] { return m.PickWindowState == kWindowActive; })) return false;
    if (!r.TapUntil(plat::kKeyZ, [&] { return m.PageWindowState == kWindowActive && m.PageOpenLevel == 8; })) {
      return false;
    }
    if (!r.Frames(g_menu_pages[page], 60)) return false;
    if (!r.TapUntil(plat::kKeyX, [&] { return m.PageWindowState == 0; })) return false;
    if (picks && !r.TapUntil(plat::kKeyX, [&] { return m.PickWindowState == 0; })) return false;
  }
  return true;
}

// The item shop: the goods to buy, then the full inventory to sell.
bool ShopEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(907, 12, 14)) return false;
  FillInventory(r.w());
  MenuState& m = r.menu();
  const MessageState& msg = r.w().DataTables.MessageState;
  if (!r.game().Hold(plat::kKeyUp, 2) || !r.game().Tap(plat::kKeyZ)) return false;
  for (int i = 0; i < 2000 && m.ShopWindowState != kWindowActive; ++i) {
    const bool ok = msg.PageFinished == 1 && m.TalkWindowState == kWindowActive ? r.game().Tap(plat::kKeyZ)
                                                                                   : r.game().Frames(1);
    if (!ok) return false;
  }
  for (Kind* kind : {g_shop_buy, g_shop_sell}) {
    if (kind == g_shop_sell && !r.game().Tap(plat::kKeyRight, 2)) return false;
    if (!r.TapUntil(plat::kKeyZ, [&] { return m.ShopQuantityWindowState == kWindowActive; })) return false;
    if (!r.TapUntil(plat::kKeyZ, [&] { return m.ShopListWindowState == kWindowActive && m.TargetOpenLevel == 8; })) {
      return false;
    }
    if (!r.Frames(kind, 60)) return false;
    if (!r.TapUntil(plat::kKeyX, [&] { return m.ShopListWindowState == 0; })) return false;
    if (!r.TapUntil(plat::kKeyX, [&] { return m.ShopQuantityWindowState == 0; })) return false;
  }
  return true;
}

// An encounter on the first field: every member casts a whole-side attack
// magic at a troop with a reflecting enemy; the round; then the enemies fall
// to strong attacks and the result pages turn by themselves.
bool BattleEpisode(Run& r, Kind*) {
  if (!r.game().StartOn(900, 22, 2)) return false;
  MapSceneEntity& w = r.w();
  TeachMagic(w);
  for (int32_t id = 40; id <= 42; ++id) w.CharacterRecords[id].Attack = 999;
  System& s = r.game().sys();
  if (!LoadScenario(900)) return false;
  StartMusicTrack(s, 5, true);
  s.SavedMusicTrack = s.MusicTrack;
  StartMusicTrack(s, 4, true);
  w.ClearMenuState();
  r.scene().RandomEncounterBattle = 1;
  w.BattleWords.TroopId = 0;
  w.FieldBattle.BattleBackgroundKind = 1;
  w.Map.ScreenFade.FadeLevel = 255;
  w.Map.ScreenFade.FadeOutSwitch = 0;
  w.Map.ScreenFade.FadeInSwitch = 1;
  r.scene().SceneId = 3;
  if (!r.game().Frames(1) || w.FieldBattle.BattleSetUpDone != 1) return false;
  r.b().EnemyBattlers[0].ReflectBarrier = 1;

  // The commands: magic, the first spell, all enemies.
  MenuState& m = w.MenuState;
  for (int i = 0; i < 600 && r.scene().BattleRoundRunning == 0; ++i) {
    bool ok = true;
    if (m.MainWindowState == 5) {
      ok = r.game().Tap(m.PartyCursor == 1 ? plat::kKeyZ : plat::kKeyDown);
    } else if ((m.MainWindowState == 10 && m.PageWindowState == kWindowActive) || m.MainWindowState == 4) {
      ok = r.game().Tap(plat::kKeyZ);
    } else {
      ok = r.game().Frames(1);
    }
    if (!ok) return false;
  }
  if (!r.Until(g_battle_round, [&] { return r.scene().BattleRoundRunning == 0 || r.scene().SceneId != 3; }, 3000)) {
    return false;
  }
  for (int i = 0; i < 1000 && r.scene().SceneId == 3 && m.TargetWindowState == 0; ++i) {
    if (!r.game().Tap(plat::kKeyZ, 3)) return false;
  }
  return r.Until(g_battle_results, [&] { return r.scene().SceneId != 3 || m.TargetWindowState == 0; }, 3000);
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
  g_save_grid = AddKind("title: save grid", kMedianGoal, kMaxGoal);
  g_walk_town = AddKind("field: walking, first town 901", kMedianGoal, kMaxGoal);
  g_walk_dungeon = AddKind("field: walking, caverns 912", kMedianGoal, kMaxGoal);
  g_talk_typing = AddKind("talk: page typing", kMedianGoal, kMaxGoal);
  g_talk_typed = AddKind("talk: page typed", kMedianGoal, kMaxGoal);
  const char* pages[6] = {"items", "skills", "equipment", "status", "options", "save"};
  for (int i = 0; i < 6; ++i) g_menu_pages[i] = AddKind(std::string("menu: ") + pages[i], kMedianGoal, kMaxGoal);
  g_shop_buy = AddKind("shop: buy list", kMedianGoal, kMaxGoal);
  g_shop_sell = AddKind("shop: sell list", kMedianGoal, kMaxGoal);
  g_battle_round = AddKind("battle: whole-side magic round", kMedianGoal, kMaxGoal);
  g_battle_results = AddKind("battle: result pages", kMedianGoal, kMaxGoal);
  g_door = AddKind("field: map change through a door", kMedianGoal, kMaxGoal);
  g_closing = AddKind("closing scene", kMedianGoal, kMaxGoal);

  // The title with every list line a picture, but for the sample world's own load step.
  Register(g_start, TitleEpisode, 5, true);
  Register(g_sample_load_step, TitleEpisode, 2);
  Register(g_load_step, TitleEpisode, 3, true);
  Register(g_glyph_step, TitleEpisode, 2, true);
  Register(g_title_idle, TitleEpisode, 1, true);
  Register(g_save_grid, SaveGridEpisode, 1);
  Register(g_walk_town, WalkTownEpisode, 1);
  Register(g_walk_dungeon, WalkDungeonEpisode, 1);
  Register(g_talk_typing, TalkEpisode, 3);
  Register(g_talk_typed, TalkEpisode, 1);
  for (Kind* page : g_menu_pages) Register(page, MenuEpisode, 1);
  Register(g_shop_buy, ShopEpisode, 1);
  Register(g_shop_sell, ShopEpisode, 1);
  Register(g_battle_round, BattleEpisode, 1);
  Register(g_battle_results, BattleEpisode, 1);
  Register(g_door, DoorEpisode, 3);
  Register(g_closing, ClosingEpisode, 1);
}

void PrintTable() {
  std::printf("\nFrame kinds: a frame ends when the GPU has drawn it (glFinish); the goals are for an idle\n"
              "machine with llvmpipe; cpu is the median processor time of every thread in the frame;\n"
              "sprites and draws are the most in one frame.\n");
  std::printf("%-36s %10s %10s %12s %8s %8s %8s %7s\n", "kind", "median ms", "max ms", "goal ms", "cpu ms",
              "sprites", "draws", "frames");
  for (const auto& k : Kinds()) {
    if (k->samples.empty()) continue;
    char goal[32];
    if (k->goal_median_ms == k->goal_max_ms) {
      std::snprintf(goal, sizeof goal, "< %.0f", k->goal_max_ms);
    } else {
      std::snprintf(goal, sizeof goal, "%.0f / %.1f", k->goal_median_ms, k->goal_max_ms);
    }
    std::printf("%-36s %10.2f %10.2f %12s %8.2f %8d %8d %7zu  %s\n", k->name.c_str(), k->Median(), k->Max(), goal,
                k->Median(&Sample::cpu_ms), k->MaxSprites(), k->MaxDrawCalls(), k->samples.size(),
                k->Met() ? "ok" : "misses");
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("ZELK_PROGRAM_DIR", ZELK_PROGRAM_DIR, 0);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
