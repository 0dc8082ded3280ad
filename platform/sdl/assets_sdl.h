#pragma once
// The art's files on SDL: read through SDL's RWops, which open a plain file on the desktop and in
// a page's preloaded files, and a packaged asset on Android. SDL cannot list a folder nor tell a
// FIFO from a file, so where the art is a real folder (the desktop, a page's preloaded files)
// those two come from std::filesystem; a target whose art is no filesystem lists it from a
// manifest instead.
#include "platform/assets.h"

namespace platform::sdl {

class SdlAssets : public Assets {
 public:
  std::optional<std::vector<std::string>> list(const std::string& folder) const override;
  bool present(const std::string& path) const override;
  std::string problem(const std::string& path) const override;
  std::string read(const std::string& path, size_t maxBytes) const override;
};

}  // namespace platform::sdl
