#pragma once
// The host every SDL target shares: the window, its input, the renderer and the game loop. What
// differs between the targets (the network backend, how the kind of GL is found, the device's
// ways with the screen and addresses, the window system) each target's host gives through an
// SdlTarget.
#include <memory>

#include "platform/display/library.h"
#include "platform/host.h"
#include "platform/net.h"
#include "platform/sdl/sdl_device.h"

struct SDL_Window;

namespace platform::sdl {

class SdlTarget {
 public:
  virtual ~SdlTarget() = default;
  // The network backend; it lives as long as the target.
  virtual Net& net() = 0;
  // The device: the debug log, keep-awake, opening addresses.
  virtual std::unique_ptr<SdlDevice> makeDevice() { return std::make_unique<SdlDevice>(); }
  // Whether the GL is known without waiting: then the renderer is made with the window. Else the
  // first pictures are made on the workers until the first frame asks softwareGl().
  virtual bool glKnownAtStart() const { return true; }
  // Whether the GL rasterizes on the CPU (then SDL's own software renderer draws instead); asked once.
  virtual bool softwareGl() { return false; }
  // Millimetres one output pixel of the window measures on the screen; 0 when the platform does
  // not say. SDL's display DPI by default.
  virtual double mmPerPixel(SDL_Window* window) const;
  // The window's size as the window system has it, where it can be asked and SDL's may be wrong.
  virtual bool windowSystemSize(SDL_Window*, int&, int&) const { return false; }
  // After a screen left: the heap may give its free pages back to the system.
  virtual void returnFreeMemory() {}
  // After each frame: the pictures and texts the renderer has still to make (the page shows it
  // to its benchmark).
  virtual void toMake(size_t) {}
};

// Opens a 1280 x 800 window that can be resized; throws std::runtime_error if it cannot, and
// display::ArtError if the font or the texts are bad art.
std::unique_ptr<Host> makeHost(const display::ArtLibrary& library, std::unique_ptr<SdlTarget> target);

}  // namespace platform::sdl
