// The game window and its events. One window; the shell drains its events
// once per frame and handles each as the window procedure of the game.
#pragma once

#include <cstdint>

namespace plat {

// Starts SDL's video, events and game controllers; false with the reason on stderr.
bool InitVideo();
void QuitVideo();

void DisableScreenSaver();
void EnableScreenSaver();

// A window rectangle in screen coordinates, outer edges.
struct Rect {
  int32_t left, top, right, bottom;
};

// Which edge or corner the user dragged (the numbering the sizing handler uses).
enum SizingEdge : int32_t {
  kEdgeLeft = 1,
  kEdgeRight = 2,
  kEdgeTop = 3,
  kEdgeTopLeft = 4,
  kEdgeTopRight = 5,
  kEdgeBottom = 6,
  kEdgeBottomLeft = 7,
  kEdgeBottomRight = 8,
};

// Commands of the two keyboard shortcuts.
enum : int32_t { kCommandClose = 40, kCommandFullscreen = 50 };

struct WindowEvent {
  enum Kind { kClose, kActivate, kCommand, kSizing } kind;
  int32_t value = 0;  // kActivate: 1 active, 0 inactive; kCommand: the command; kSizing: the edge
  Rect rect{};        // kSizing: the dragged outer rectangle, changed in place by the handler
};

class WindowEventHandler {
 public:
  virtual ~WindowEventHandler() = default;
  virtual void OnWindowEvent(WindowEvent& event) = 0;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the resizable window with the given client size, hidden until Show.
  bool Create(const char* title, int client_width, int client_height);
  void Show();
  void Destroy();
  bool Exists() const { return handle_ != nullptr; }

  // Takes every waiting event and hands each to the handler. A close request
  // (the window's close button, or kCommandClose turned into kClose by the
  // handler via RequestClose) destroys the window, which posts kDestroyed.
  // A window that another X client destroyed is handed on as a close request.
  // Returns false once the quit message has been seen.
  bool PumpEvents(WindowEventHandler& handler);

  // Asks for the close path at the next pump, as a posted close message would.
  void PostClose() { close_posted_ = true; }
  // Ends the close path: the window goes away and the quit message follows.
  void DestroyForQuit();

  bool GetOuterRect(Rect& out) const;
  // Frame width (both sides) and height (caption and both sides) around the client area.
  void FrameMetrics(int32_t& frame_width, int32_t& frame_height) const;
  void SetFullscreen(bool on);
  void SetTitle(const char* title);

  // The SDL window for the graphics device inside this layer.
  void* NativeHandle() const { return handle_; }

 private:
  // Hands a posted close, or the close of a window destroyed from outside, to the handler.
  void DeliverClose(WindowEventHandler& handler);

  void* handle_ = nullptr;
  bool close_posted_ = false;
  bool quit_posted_ = false;
  bool gone_closed_ = false;  // the close of a destroyed window was handed on
  int last_w_ = 0, last_h_ = 0;
  int set_w_ = -1, set_h_ = -1;
};

// Tests: queues a key press for the next PumpEvents, as the system reports
// one, with the given modifier keys held.
enum class KeyForTest { kEscape, kEnter, kKeypadEnter, kZ };
enum : uint32_t {
  kModLeftShift = 1u << 0,
  kModRightShift = 1u << 1,
  kModLeftCtrl = 1u << 2,
  kModRightCtrl = 1u << 3,
  kModLeftAlt = 1u << 4,
  kModRightAlt = 1u << 5,
  kModAltGr = 1u << 6,
  kModSystemKey = 1u << 7,
  kModCapsLock = 1u << 8,
  kModNumLock = 1u << 9,
};
bool PushKeyPressForTest(KeyForTest key, uint32_t modifiers);

}  // namespace plat
