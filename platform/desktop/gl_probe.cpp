#include "platform/desktop/gl_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>

namespace platform::desktop {

namespace {

// How the CPU rasterizers name themselves, in lower case: Mesa's (Gallium's llvmpipe and softpipe,
// the classic swrast, llvmpipe under zink on lavapipe), Google's SwiftShader, Apple's and
// Microsoft's fallbacks and Windows' built-in GL 1.1.
constexpr std::string_view kSoftwareNames[] = {"llvmpipe",         "softpipe",          "swrast",
                                               "software rasterizer", "lavapipe",      "swiftshader",
                                               "software renderer", "basic render driver", "gdi generic"};

constexpr auto kAnswerTimeout = std::chrono::seconds(2);

// In the child: the renderer string of a GL context on a hidden window, or "" if there is none.
std::string glRendererName() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return "";
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!window || !SDL_GL_CreateContext(window)) return "";
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

bool softwareGl(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::any_of(std::begin(kSoftwareNames), std::end(kSoftwareNames),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

GlProbe::GlProbe() {
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen && *chosen) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string name = glRendererName();
    ssize_t written = write(fds[1], name.data(), name.size());
    _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);  // no exit handlers of the parent's
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return;
  }
  pid_ = pid, fd_ = fds[0];
}

GlProbe::~GlProbe() {
  if (fd_ >= 0) close(fd_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool GlProbe::isSoftware() {
  if (fd_ < 0) return false;
  std::string name;
  bool answered = false;
  auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buf[256];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      answered = n == 0;  // the child wrote all it had and closed the pipe
      break;
    }
    name.append(buf, static_cast<size_t>(n));
  }
  close(fd_);
  fd_ = -1;
  int status = 0;
  if (answered && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
  return answered && WIFEXITED(status) && WEXITSTATUS(status) == 0 && softwareGl(name);
}

}  // namespace platform::desktop
