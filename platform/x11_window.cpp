#include "platform/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace plat::detail {

namespace {

struct Watch {
  SDL_Window* sdl = nullptr;
  Display* display = nullptr;
  ::Window window = 0;
  bool gone = false;
};
Watch g_watch;
// The error handler that was there before ours: it gets every error that is
// not about the watched window.
XErrorHandler g_previous = nullptr;

// An error about the watched window means that another client destroyed it:
// it is noted and dropped, and so is every error after it, since the
// requests of the window's last frame can only fail and the program is on
// its way to close. Xlib's own handler would end the program on the spot.
int OnXError(Display* display, XErrorEvent* error) {
  if (g_watch.window != 0 && display == g_watch.display) {
    if (error->resourceid == g_watch.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
      g_watch.gone = true;
    }
    if (g_watch.gone) return 0;
  }
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void WatchX11Window(SDL_Window* window) {
  ForgetX11Window();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_watch = {window, info.info.x11.display, info.info.x11.window, false};
  const XErrorHandler before = XSetErrorHandler(OnXError);
  if (before != OnXError) g_previous = before;
  // The X events come through SDL's queue; DestroyNotify is among them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void BeforeX11WindowEnds() {
  if (!X11WindowGone()) return;
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.send_event = True;
  unmapped.xunmap.display = g_watch.display;
  unmapped.xunmap.event = g_watch.window;
  unmapped.xunmap.window = g_watch.window;
  XPutBackEvent(g_watch.display, &unmapped);
}

void ForgetX11Window() {
  if (!g_watch.display) return;
  XSync(g_watch.display, False);
  const XErrorHandler current = XSetErrorHandler(g_previous);
  if (current != OnXError) XSetErrorHandler(current);  // a later handler stays; ours passes everything on
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  g_watch = {};
}

void NoteX11Event(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && g_watch.window != 0 && x.xdestroywindow.window == g_watch.window) {
    g_watch.gone = true;
  }
}

bool X11WindowGone() { return g_watch.window != 0 && g_watch.gone; }

void RealDrawableSize(SDL_Window* window, int& width, int& height) {
  width = height = 0;
  if (window && window == g_watch.sdl && !g_watch.gone) {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(g_watch.display, g_watch.window, &root, &x, &y, &w, &h, &border, &depth) != 0 &&
        !g_watch.gone) {
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      return;
    }
  }
  if (window) SDL_GL_GetDrawableSize(window, &width, &height);
}

}  // namespace plat::detail
