/*
 * Hands each box to the test recorder if one is set; otherwise prints it to stderr and, where a
 * screen can be expected, opens an SDL box that blocks until it is dismissed.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/utf.h"

namespace plat {

namespace {

std::vector<RecordedBox>* g_sink = nullptr;

bool HeadlessDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool CanShowBox() {
  // Once video runs, its actual driver decides. Before that only the environment can tell, and
  // DISPLAY or WAYLAND_DISPLAY counts as soon as it is set.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !HeadlessDriver(SDL_GetCurrentVideoDriver());
  if (HeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

void ShowMessageBox(std::u16string_view text, std::u16string_view caption) {
  if (g_sink) {
    g_sink->push_back({std::u16string(text), std::u16string(caption)});
    return;
  }
  const std::string t = ToUtf8(text);
  const std::string c = ToUtf8(caption);
  std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
  if (!CanShowBox()) return;
  const Uint32 flags = caption == u"Error" ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  SDL_ShowSimpleMessageBox(flags, c.c_str(), t.c_str(), nullptr);
}

void RecordMessageBoxesForTest(std::vector<RecordedBox>* sink) { g_sink = sink; }

}  // namespace plat
