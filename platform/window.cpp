/*
 * Wraps a single SDL window and turns SDL's event queue into WindowEvent calls on a handler.
 * InitVideo must run before Create, and Destroy before QuitVideo. PumpEvents translates each SDL
 * event, calls the handler synchronously and then lets DeliverClose pass on a pending close. The
 * handler steers the result through the window itself: PostClose leads to a kClose, and
 * DestroyForQuit makes the pump stop and return false. Size changes go both ways, since the
 * handler may rewrite the rectangle and the window is then resized to match.
 */
#include "platform/window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/input.h"
#include "platform/sdl_events.h"
#include "platform/x11_window.h"

namespace plat {

bool InitVideo() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "video start failed: %s\n", SDL_GetError());
    return false;
  }
  // Pads are opened after SDL_Init has started the game controller subsystem, and QuitVideo closes
  // them before SDL_Quit ends it.
  detail::OpenPads();
  return true;
}

void QuitVideo() {
  detail::ClosePads();
  SDL_Quit();
}

void DisableScreenSaver() { SDL_DisableScreenSaver(); }
void EnableScreenSaver() { SDL_EnableScreenSaver(); }

namespace {
SDL_Window* Sdl(void* h) { return static_cast<SDL_Window*>(h); }

// The command of a key press, 0 for none. The two shortcuts match only their
// exact modifier state: Escape with neither Shift, Ctrl nor Alt; either Enter
// key with Alt and neither Shift nor Ctrl. AltGr counts as Ctrl and Alt
// together; the lock keys and the system key do not count.
int32_t ShortcutCommand(SDL_Keycode key, Uint16 mod) {
  const bool alt = (mod & KMOD_ALT) != 0;
  if ((mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_MODE)) != 0) return 0;
  if (key == SDLK_ESCAPE && !alt) return kCommandClose;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt) return kCommandFullscreen;
  return 0;
}
}  // namespace

Window::~Window() { Destroy(); }

bool Window::Create(const char* title, int client_width, int client_height) {
  // SDL reads the GL attributes when it creates an OpenGL window, so they have to be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* w = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   client_width, client_height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!w) {
    std::fprintf(stderr, "window creation failed: %s\n", SDL_GetError());
    return false;
  }
  handle_ = w;
  detail::WatchX11Window(w);
  // Seeding the last size keeps a first size event that merely repeats the created size from being
  // treated as a drag.
  last_w_ = client_width;
  last_h_ = client_height;
  close_posted_ = quit_posted_ = gone_closed_ = false;
  return true;
}

void Window::Show() {
  if (handle_) SDL_ShowWindow(Sdl(handle_));
}

// The order matters: the X11 preparation needs the watch still active, and the watch must outlast
// SDL_DestroyWindow to absorb late errors. Clearing the handle makes a second call, such as the
// destructor's, do nothing.
void Window::Destroy() {
  if (handle_) {
    detail::BeforeX11WindowEnds();
    SDL_DestroyWindow(Sdl(handle_));
    detail::ForgetX11Window();
    handle_ = nullptr;
  }
}

void Window::DestroyForQuit() {
  // The window disappears now; the SDL window itself goes after the graphics
  // device has been released, at the end of the shutdown.
  if (handle_ && !detail::X11WindowGone()) SDL_HideWindow(Sdl(handle_));
  quit_posted_ = true;
}

// SDL's position is that of the client area, so the left and top borders are subtracted. With a
// client of 1280x720 at (100, 130) and borders of 1 left, right and bottom and 30 on top, the
// result is {99, 100, 1381, 851}. Without a window, out stays untouched.
bool Window::GetOuterRect(Rect& out) const {
  if (!handle_) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(Sdl(handle_), &x, &y);
  SDL_GetWindowSize(Sdl(handle_), &w, &h);
  int32_t fw = 0, fh = 0;
  FrameMetrics(fw, fh);
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(Sdl(handle_), &top, &left, nullptr, nullptr) != 0) top = left = 0;
  out = {x - left, y - top, x - left + w + fw, y - top + h + fh};
  return true;
}

void Window::FrameMetrics(int32_t& frame_width, int32_t& frame_height) const {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!handle_ || SDL_GetWindowBordersSize(Sdl(handle_), &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  frame_width = left + right;
  frame_height = top + bottom;
}

void Window::SetFullscreen(bool on) {
  if (handle_) SDL_SetWindowFullscreen(Sdl(handle_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetTitle(const char* title) {
  if (handle_) SDL_SetWindowTitle(Sdl(handle_), title);
}

void Window::DeliverClose(WindowEventHandler& handler) {
  if (quit_posted_) return;
  // A window that another program destroyed ends the game as a close does.
  if (!gone_closed_ && detail::X11WindowGone()) {
    gone_closed_ = true;
    close_posted_ = true;
  }
  if (!close_posted_) return;
  // Cleared before the call, so a PostClose made inside the handler survives for the next
  // delivery. gone_closed_ stays set, so a vanished window raises its close once even if the
  // handler does not quit.
  close_posted_ = false;
  WindowEvent ev{WindowEvent::kClose};
  handler.OnWindowEvent(ev);
}

bool Window::PumpEvents(WindowEventHandler& handler) {
  if (quit_posted_) return false;
  // SDL queues many events per frame (mouse motion alone arrives often), so
  // the whole queue is handled here; the game reads its input by polling.
  SDL_Event e;
  while (!quit_posted_ && SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_SYSWMEVENT:
        detail::NoteX11Event(e);
        break;
      case SDL_QUIT: {
        WindowEvent ev{WindowEvent::kClose};
        handler.OnWindowEvent(ev);
        break;
      }
      case SDL_KEYDOWN: {
        // Noted before the repeat check, so auto-repeated presses are passed on here too.
        detail::NoteKeyDown(e.key.keysym.sym);
        // Without this, holding Alt+Enter would keep flipping between fullscreen and windowed.
        if (e.key.repeat) break;
        const int32_t command = ShortcutCommand(e.key.keysym.sym, e.key.keysym.mod);
        if (command == kCommandFullscreen && handle_) {
          // The desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test also
          // recognises the mode SetFullscreen sets. The switch happens before the handler receives
          // the command.
          const bool full = SDL_GetWindowFlags(Sdl(handle_)) & SDL_WINDOW_FULLSCREEN;
          SetFullscreen(!full);
        }
        if (command != 0) {
          WindowEvent ev{WindowEvent::kCommand, command};
          handler.OnWindowEvent(ev);
        }
        break;
      }
      case SDL_WINDOWEVENT: {
        if (!handle_ || e.window.windowID != SDL_GetWindowID(Sdl(handle_))) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: {
            WindowEvent ev{WindowEvent::kClose};
            handler.OnWindowEvent(ev);
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            WindowEvent ev{WindowEvent::kActivate,
                           e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0};
            handler.OnWindowEvent(ev);
            break;
          }
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const int w = e.window.data1, h = e.window.data2;
            // Only a size the user dragged is held at 16:9. A fullscreen or
            // maximized window keeps the size it was given (a window manager
            // refuses another one), and the canvas is letterboxed in it.
            if (SDL_GetWindowFlags(Sdl(handle_)) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) break;
            // This is the echo of the size requested below. Accepting it without asking the
            // handler keeps one correction from triggering another.
            if (w == set_w_ && h == set_h_) {
              last_w_ = w;
              last_h_ = h;
              break;
            }
            const bool dw = w != last_w_, dh = h != last_h_;
            if (!dw && !dh) break;
            WindowEvent ev{WindowEvent::kSizing};
            // SDL reports the new size but not the dragged edge, so the edge is inferred: width
            // alone gives right, height alone gives bottom, both give the corner. A drag on the
            // left or top edge is reported the same way.
            ev.value = dw && dh ? kEdgeBottomRight : dw ? kEdgeRight : kEdgeBottom;
            int32_t fw = 0, fh = 0;
            FrameMetrics(fw, fh);
            int x = 0, y = 0;
            SDL_GetWindowPosition(Sdl(handle_), &x, &y);
            // The origin is the client position, which is harmless because just the differences
            // are read back. With a frame of 2x31, a client of 1600x720 at (100, 130) gives {100,
            // 130, 1702, 881}; a handler that moves bottom to 1061 yields 1600x900.
            ev.rect = {x, y, x + w + fw, y + h + fh};
            handler.OnWindowEvent(ev);
            const int nw = ev.rect.right - ev.rect.left - fw;
            const int nh = ev.rect.bottom - ev.rect.top - fh;
            if ((nw != w || nh != h) && nw > 0 && nh > 0) {
              set_w_ = nw;
              set_h_ = nh;
              SDL_SetWindowSize(Sdl(handle_), nw, nh);
            }
            // The handler's answer is remembered rather than the reported size, so the next event
            // is compared with what was requested.
            last_w_ = nw;
            last_h_ = nh;
            break;
          }
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
    // Running this after each event lets a close posted by the handler take effect before the next
    // event; if that ends in DestroyForQuit, the rest of the queue stays unread.
    DeliverClose(handler);
  }
  // Covers an empty queue, where a close posted between pumps would otherwise wait for some event
  // to arrive.
  DeliverClose(handler);
  return !quit_posted_;
}

bool PushKeyPressForTest(KeyForTest key, uint32_t modifiers) {
  // Zeroing leaves repeat at 0, so PumpEvents treats the press as a fresh one and not as
  // auto-repeat.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  switch (key) {
    case KeyForTest::kEscape: e.key.keysym = {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0}; break;
    case KeyForTest::kEnter: e.key.keysym = {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0}; break;
    case KeyForTest::kKeypadEnter: e.key.keysym = {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0}; break;
    case KeyForTest::kZ: e.key.keysym = {SDL_SCANCODE_Z, SDLK_z, 0, 0}; break;
  }
  const struct {
    uint32_t ours;
    Uint16 sdl;
  } kMods[] = {
      {kModLeftShift, KMOD_LSHIFT}, {kModRightShift, KMOD_RSHIFT}, {kModLeftCtrl, KMOD_LCTRL},
      {kModRightCtrl, KMOD_RCTRL},  {kModLeftAlt, KMOD_LALT},      {kModRightAlt, KMOD_RALT},
      {kModAltGr, KMOD_MODE},       {kModSystemKey, KMOD_LGUI},    {kModCapsLock, KMOD_CAPS},
      {kModNumLock, KMOD_NUM},
  };
  Uint16 mod = 0;
  for (const auto& m : kMods) {
    // Bits combine, so left Alt with Num Lock becomes KMOD_LALT | KMOD_NUM, which still matches
    // the Enter shortcut.
    if (modifiers & m.ours) mod = static_cast<Uint16>(mod | m.sdl);
  }
  e.key.keysym.mod = mod;
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on failure; the last two give false.
  return SDL_PushEvent(&e) == 1;
}

}  // namespace plat
