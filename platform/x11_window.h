// The game window as the X server sees it (inside this layer only). SDL keeps
// the size it last asked for, which a window manager may not have granted,
// and it does not notice when another X client destroys the window; both are
// read here from X itself. Without an X server every call does nothing.
#pragma once

#include <SDL.h>

namespace plat::detail {

// Starts watching the window's X counterpart (after the SDL window was made):
// its destruction is noticed from its DestroyNotify event and from any error
// the server reports about it, which is then not fatal.
void WatchX11Window(SDL_Window* window);
// Just before SDL destroys the window. SDL hides a window it believes shown
// first and waits for the server to report it unmapped; a window that is gone
// is reported so here, or the wait would never end.
void BeforeX11WindowEnds();
// After the SDL window was destroyed: the server's answers to the last
// requests are taken in while errors about a window already gone are still
// harmless; then the watch ends.
void ForgetX11Window();

// Looks at an event SDL passes on from the X server (SDL_SYSWMEVENT).
void NoteX11Event(const SDL_Event& event);
// True once the watched window is gone from the server.
bool X11WindowGone();

// The size of the window's drawable in pixels: what the X server has now for
// a watched X window, else what SDL reports.
void RealDrawableSize(SDL_Window* window, int& width, int& height);

}  // namespace plat::detail
