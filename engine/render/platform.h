// IPlatform: what the frame loop needs of the window system, implemented twice: a real SDL
// window (engine/render) and a headless one (no window, no audio device; software rendering to
// an off-screen surface so screenshots still work). The loop polls events once per frame,
// updates the scene, then asks the platform to draw and present it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// How a window draws. Auto: with the graphics card where the system has one. Without one (a
// virtual machine, a remote session) the graphics stack emulates a card on the processor, which
// costs this 2D game several times what drawing the frame in software does.
enum class RendererChoice { Auto, Gpu, Software };

class Scene;

struct PlatformEvent {
  enum class Type {
    Quit,         // the window was closed / the process was asked to end
    Pause,        // application to background (flag true) or back to foreground (false)
    Focus,        // focus gained (flag true) or lost (false)
    PointerDown,  // x, y in window pixels
    PointerUp,
    PointerMove,
    KeyDown,  // key: SDL keycode; mods: SDL key modifiers
    KeyUp,
    Resized,  // x, y: new window size in pixels
    Wheel,    // x, y: the pointer in window pixels; dx, dy: notches turned (dy > 0 away from the player)
  };
  Type type = Type::Quit;
  bool flag = false;
  float x = 0, y = 0;
  float dx = 0, dy = 0;
  std::int32_t key = 0;
  std::uint16_t mods = 0;
};

class IPlatform {
 public:
  virtual ~IPlatform() = default;
  virtual bool IsHeadless() const = 0;
  // Appends the events that arrived since the last call.
  virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
  // Draws the scene's canvas and presents the frame.
  virtual void Render(Scene& scene) = 0;
  // Writes the last presented frame as PNG; false with a logged error on failure.
  virtual bool Screenshot(const std::filesystem::path& file) = 0;
  // Window size in pixels (headless: the configured surface size).
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Blocks until an event arrives, Wake is called or `seconds` pass (the idle frame loop's
  // sleep). Headless platforms never wait: their time is simulated.
  virtual void WaitForEvents(double /*seconds*/) {}
  // Thread safe: ends a WaitForEvents now, or the next one at once.
  virtual void Wake() {}
};

}  // namespace Engine
