#include "platform/window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/input.h"
#include "platform/sdl_events.h"

namespace plat {

bool InitVideo() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "video start failed: %s\n", SDL_GetError());
    return false;
  }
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
}  // namespace

Window::~Window() { Destroy(); }

bool Window::Create(const char* title, int client_width, int client_height) {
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
  last_w_ = client_width;
  last_h_ = client_height;
  close_posted_ = quit_posted_ = false;
  return true;
}

void Window::Show() {
  if (handle_) SDL_ShowWindow(Sdl(handle_));
}

void Window::Destroy() {
  if (handle_) {
    SDL_DestroyWindow(Sdl(handle_));
    handle_ = nullptr;
  }
}

void Window::DestroyForQuit() {
  // The window disappears now; the SDL window itself goes after the graphics
  // device has been released, at the end of the shutdown.
  if (handle_) SDL_HideWindow(Sdl(handle_));
  quit_posted_ = true;
}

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

bool Window::PumpEvents(WindowEventHandler& handler) {
  if (quit_posted_) return false;
  // SDL queues many events per frame (mouse motion alone arrives often), so
  // the whole queue is handled here; the game reads its input by polling.
  SDL_Event e;
  while (!quit_posted_ && SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: {
        WindowEvent ev{WindowEvent::kClose};
        handler.OnWindowEvent(ev);
        break;
      }
      case SDL_KEYDOWN: {
        detail::NoteKeyDown(e.key.keysym.sym);
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE && !(e.key.keysym.mod & KMOD_ALT)) {
          WindowEvent ev{WindowEvent::kCommand, kCommandClose};
          handler.OnWindowEvent(ev);
        } else if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                   (e.key.keysym.mod & KMOD_ALT)) {
          if (handle_) {
            const bool full = SDL_GetWindowFlags(Sdl(handle_)) & SDL_WINDOW_FULLSCREEN;
            SetFullscreen(!full);
          }
          WindowEvent ev{WindowEvent::kCommand, kCommandFullscreen};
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
            if (SDL_GetWindowFlags(Sdl(handle_)) & SDL_WINDOW_FULLSCREEN) break;
            if (w == set_w_ && h == set_h_) {
              last_w_ = w;
              last_h_ = h;
              break;
            }
            const bool dw = w != last_w_, dh = h != last_h_;
            if (!dw && !dh) break;
            WindowEvent ev{WindowEvent::kSizing};
            ev.value = dw && dh ? kEdgeBottomRight : dw ? kEdgeRight : kEdgeBottom;
            int32_t fw = 0, fh = 0;
            FrameMetrics(fw, fh);
            int x = 0, y = 0;
            SDL_GetWindowPosition(Sdl(handle_), &x, &y);
            ev.rect = {x, y, x + w + fw, y + h + fh};
            handler.OnWindowEvent(ev);
            const int nw = ev.rect.right - ev.rect.left - fw;
            const int nh = ev.rect.bottom - ev.rect.top - fh;
            if ((nw != w || nh != h) && nw > 0 && nh > 0) {
              set_w_ = nw;
              set_h_ = nh;
              SDL_SetWindowSize(Sdl(handle_), nw, nh);
            }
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
    if (close_posted_ && !quit_posted_) {
      close_posted_ = false;
      WindowEvent ev{WindowEvent::kClose};
      handler.OnWindowEvent(ev);
    }
  }
  if (close_posted_ && !quit_posted_) {
    close_posted_ = false;
    WindowEvent ev{WindowEvent::kClose};
    handler.OnWindowEvent(ev);
  }
  return !quit_posted_;
}

}  // namespace plat
