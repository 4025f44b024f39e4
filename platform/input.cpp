/*
 * Translates SDL keyboard and controller state into the game's key codes and pad bits, sampled by
 * polling. Keys come by two routes: NoteKeyDown latches presses in g_tapped, and PollKeys merges
 * that latch with the keys SDL reports as held, then clears it. Pads are read through the handles
 * that OpenPads stores and ClosePads releases. While g_scripted is set, PollKeys and ReadPad
 * answer from the scripted tables alone and return before reaching SDL.
 */
#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <cstring>

#include "platform/sdl_events.h"

namespace plat {

namespace {

struct KeyMap {
  int key;
  SDL_Keycode sdl;
};

// The keys the game knows. Letters follow the keyboard layout, as key codes do.
constexpr KeyMap kKeys[] = {
    {0x08, SDLK_BACKSPACE}, {0x09, SDLK_TAB},    {kKeyReturn, SDLK_RETURN},
    {0x10, SDLK_LSHIFT},    {0x11, SDLK_LCTRL},  {0x12, SDLK_LALT},
    {kKeyEscape, SDLK_ESCAPE}, {0x20, SDLK_SPACE}, {kKeyLeft, SDLK_LEFT},
    {kKeyUp, SDLK_UP},      {kKeyRight, SDLK_RIGHT}, {kKeyDown, SDLK_DOWN},
};

// Folds right-hand modifiers and keypad Enter onto the code of their main key, so kKeys needs one
// entry per code. SDLK_c gives 0x41 + 2 = 0x43, which is kKeyC; an unknown key gives -1.
int KeyFromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 0x41 + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return 0x30 + (k - SDLK_0);
  if (k == SDLK_RSHIFT) return 0x10;
  if (k == SDLK_RCTRL) return 0x11;
  if (k == SDLK_RALT) return 0x12;
  if (k == SDLK_KP_ENTER) return kKeyReturn;
  for (const KeyMap& m : kKeys) {
    if (m.sdl == k) return m.key;
  }
  return -1;
}

// Gives one keycode per code, the left one for modifiers, so PollKeys has to test the right ones
// itself.
SDL_Keycode SdlFromKey(int key) {
  if (key >= 0x41 && key <= 0x5A) return SDLK_a + (key - 0x41);
  if (key >= 0x30 && key <= 0x39) return SDLK_0 + (key - 0x30);
  for (const KeyMap& m : kKeys) {
    if (m.key == key) return m.sdl;
  }
  return SDLK_UNKNOWN;
}

std::array<uint8_t, 256> g_tapped{};

bool g_scripted = false;
std::array<uint8_t, 256> g_script_held{};
std::array<uint8_t, 256> g_script_tapped{};
struct ScriptedPad {
  bool connected = false;
  uint16_t buttons = 0;
};
std::array<ScriptedPad, 4> g_script_pads{};
// Shared by the scripted pads and not reset by ScriptInputForTest, so numbers keep rising from one
// script to the next.
uint32_t g_script_packet = 0;

std::array<SDL_GameController*, 4> g_pads{};

}  // namespace

namespace detail {

void NoteKeyDown(int sdl_keycode) {
  const int key = KeyFromSdl(sdl_keycode);
  if (key >= 0) g_tapped[static_cast<size_t>(key)] = 1;
}

void OpenPads() {
  int found = 0;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n && found < 4; ++i) {
    if (!SDL_IsGameController(i)) continue;
    // found advances only on a successful open, so pad numbers have no gaps: if joystick 0 is no
    // controller and joystick 1 opens, the latter is pad 0.
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) g_pads[static_cast<size_t>(found++)] = c;
  }
}

void ClosePads() {
  for (SDL_GameController*& c : g_pads) {
    if (c) SDL_GameControllerClose(c);
    c = nullptr;
  }
}

}  // namespace detail

void PollKeys(uint8_t snapshot[256]) {
  std::memset(snapshot, 0, 256);
  if (g_scripted) {
    for (size_t v = 0; v < 256; ++v) {
      if (g_script_held[v] || g_script_tapped[v]) snapshot[v] = 0x80;
    }
    g_script_tapped.fill(0);
    return;
  }
  int count = 0;
  // Without SDL video the state stays null and only latched presses count.
  const Uint8* state = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardState(&count) : nullptr;
  for (int v = 0; v < 256; ++v) {
    bool down = g_tapped[static_cast<size_t>(v)] != 0;
    if (!down && state) {
      const SDL_Keycode k = SdlFromKey(v);
      if (k != SDLK_UNKNOWN) {
        // SDL indexes held keys by physical scancode, so the layout's keycode is converted first;
        // scancode 0 means that no key produces it.
        const SDL_Scancode sc = SDL_GetScancodeFromKey(k);
        down = sc > 0 && sc < count && state[sc];
        if (!down && v == 0x10) down = state[SDL_SCANCODE_RSHIFT];
        if (!down && v == 0x11) down = state[SDL_SCANCODE_RCTRL];
        if (!down && v == 0x12) down = state[SDL_SCANCODE_RALT];
      }
    }
    if (down) snapshot[v] = 0x80;
  }
  g_tapped.fill(0);
}

bool ReadPad(int pad, PadState& state) {
  if (pad < 0 || pad > 3) return false;
  if (g_scripted) {
    const ScriptedPad& p = g_script_pads[static_cast<size_t>(pad)];
    if (!p.connected) return false;
    // Each successful scripted read counts as a new packet, even with unchanged buttons.
    state.packet = ++g_script_packet;
    state.buttons = p.buttons;
    return true;
  }
  SDL_GameController* c = g_pads[static_cast<size_t>(pad)];
  if (!c || !SDL_GameControllerGetAttached(c)) return false;
  SDL_GameControllerUpdate();
  struct {
    SDL_GameControllerButton b;
    uint16_t bit;
  } static const kButtons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
      {SDL_CONTROLLER_BUTTON_START, kPadStart},
      {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftStick},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightStick},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
      {SDL_CONTROLLER_BUTTON_A, kPadA},
      {SDL_CONTROLLER_BUTTON_B, kPadB},
      {SDL_CONTROLLER_BUTTON_X, kPadX},
      {SDL_CONTROLLER_BUTTON_Y, kPadY},
  };
  uint16_t buttons = 0;
  for (const auto& m : kButtons) {
    if (SDL_GameControllerGetButton(c, m.b)) buttons |= m.bit;
  }
  // The change is measured against the caller's last state, so keep one PadState per pad: buttons
  // going from 0x0001 to 0x0011 raise packet by one, while a repeated 0x0001 leaves it.
  if (buttons != state.buttons) ++state.packet;
  state.buttons = buttons;
  return true;
}

// Switching either way wipes held keys, taps and pads, so set them after this call.
void ScriptInputForTest(bool scripted) {
  g_scripted = scripted;
  g_script_held.fill(0);
  g_script_tapped.fill(0);
  g_script_pads.fill({});
}

void SetScriptedKey(int key, bool held) {
  if (key >= 0 && key < 256) g_script_held[static_cast<size_t>(key)] = held ? 1 : 0;
}

void TapScriptedKey(int key) {
  if (key >= 0 && key < 256) g_script_tapped[static_cast<size_t>(key)] = 1;
}

void SetScriptedPad(int pad, bool connected, uint16_t buttons) {
  if (pad >= 0 && pad < 4) g_script_pads[static_cast<size_t>(pad)] = {connected, buttons};
}

}  // namespace plat
