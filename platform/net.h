#pragma once
// Fetching bytes from an address; completion is delivered on the game thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct FetchResult {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

class Net {
 public:
  virtual ~Net() = default;
  // Starts a fetch and returns at once; `done` runs later, from poll(), on the game thread.
  virtual void fetch(const std::string& url, std::function<void(FetchResult)> done) = 0;
  // Called once per frame by the game loop.
  virtual void poll() = 0;
  // Whether a fetch is in flight: the game loop then polls every frame, and otherwise sleeps.
  virtual bool busy() const { return false; }
};

}  // namespace platform
