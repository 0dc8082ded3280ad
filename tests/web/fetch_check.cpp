// A page program for web/fetch.test.mjs: the test starts fetches by address through the browser's
// fetch backend and hears each result the way the game would, from poll() on a frame.
#include <emscripten.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/web/fetch_net.h"

namespace {

// A small cap, so a test body can pass it without megabytes of traffic.
constexpr std::size_t kMaxBytes = 64 * 1024;
platform::web::FetchNet net(5000);
std::vector<platform::FetchHandle> fetches;  // held, so that every result is heard

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void check_fetch(const char* url) {
  fetches.push_back(net.fetch(url, kMaxBytes, [](platform::FetchResult r) {
    unsigned sum = std::accumulate(r.bytes.begin(), r.bytes.end(), 0u);
    EM_ASM({ Module.onFetched($0, $1, $2, UTF8ToString($3)); }, r.ok, static_cast<int>(r.bytes.size()), sum,
           r.error.c_str());
  }));
}

}  // extern "C"

int main() {
  emscripten_set_main_loop([] { net.poll(); }, 0, 0);
  return 0;
}
