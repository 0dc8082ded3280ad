#pragma once
// Which SDL renderer the desktop window gets. SDL's OpenGL renderer is the one for a GPU; on a GL
// that rasterizes on the CPU (Mesa's llvmpipe, softpipe or swrast and their kind) it draws no
// faster than SDL's own software renderer and costs far more memory: some 80 MB of resident driver
// libraries and a driver copy of every texture. Only the GL's renderer string tells the two apart,
// and a process that loads the driver to read it keeps those libraries for good, so a short-lived
// child process reads it while the game starts.
#include <string>
#include <string_view>

namespace platform::desktop {

// Whether a GL_RENDERER string names a rasterizer that runs on the CPU.
bool softwareGl(std::string_view glRenderer);

class GlProbe {
 public:
  // Starts the child, unless SDL is told which renderer to use (SDL_RENDER_DRIVER, in the
  // environment or as a hint): then SDL's choice stands. Call it before SDL or any thread starts,
  // as the child is a fork of this process.
  GlProbe();
  ~GlProbe();
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;

  // Whether the GL is a software one: waits for the child's answer (a GL starts in about 0.1 s);
  // false when SDL's choice stands, or when the child cannot tell, crashes or takes too long.
  bool isSoftware();

 private:
  int pid_ = -1;
  int fd_ = -1;
};

}  // namespace platform::desktop
