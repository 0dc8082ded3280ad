#include "platform/web/fetch_net.h"

#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

namespace platform::web {

struct FetchRequest {
  FetchNet* owner;
  std::shared_ptr<FetchCompletion> completion;
  std::size_t maxBytes;
  bool closing = false;
};

namespace {

FetchRequest* requestOf(emscripten_fetch_t* f) { return static_cast<FetchRequest*>(f->userData); }

}  // namespace

// The browser's callbacks. Each ends its fetch; a fetch is closed only once it is done or its
// transfer has been stopped, since closing a live one leaves the browser writing into freed memory.
struct FetchCallbacks {
  static void report(emscripten_fetch_t* f, FetchResult result) {
    FetchRequest* r = requestOf(f);
    r->closing = true;  // closing a fetch that is not done calls failed() once more
    emscripten_fetch_close(f);
    if (r->owner) r->owner->finished(r, std::move(result));
    delete r;
  }

  static void succeeded(emscripten_fetch_t* f) {
    if (f->numBytes > requestOf(f)->maxBytes) return report(f, {false, {}, "too large: " + std::string(f->url)});
    const auto* data = reinterpret_cast<const std::uint8_t*>(f->data);
    report(f, {true, {data, data + f->numBytes}, {}});
  }

  static void failed(emscripten_fetch_t* f) {
    if (requestOf(f)->closing) return;
    report(f, {false, {}, "fetch of " + std::string(f->url) + " failed: " + std::to_string(f->status)});
  }

  // A body past the cap is stopped as it arrives, whatever its headers said.
  static void progress(emscripten_fetch_t* f) {
    FetchRequest* r = requestOf(f);
    if (f->dataOffset <= r->maxBytes && f->totalBytes <= r->maxBytes) return;
    EM_ASM({ var xhr = Fetch.xhrs[$0 - 1]; if (xhr) xhr.abort(); }, f->id);
    report(f, {false, {}, "too large: " + std::string(f->url)});
  }
};

FetchNet::FetchNet(unsigned long timeoutMs) : timeoutMs_(timeoutMs) {}

FetchNet::~FetchNet() {
  for (FetchRequest* r : inFlight_) r->owner = nullptr;
}

FetchHandle FetchNet::fetch(const std::string& url, std::size_t maxBytes, std::function<void(FetchResult)> done) {
  auto completion = std::make_shared<FetchCompletion>(std::move(done));
  FetchHandle handle(completion);
  if (url.rfind("https://", 0) != 0) {
    ready_.emplace_back(completion, FetchResult{false, {}, "not an https address: " + url});
    return handle;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = timeoutMs_;
  attr.onsuccess = FetchCallbacks::succeeded;
  attr.onerror = FetchCallbacks::failed;
  attr.onprogress = FetchCallbacks::progress;
  auto* r = new FetchRequest{this, std::move(completion), maxBytes};
  attr.userData = r;
  inFlight_.push_back(r);
  emscripten_fetch(&attr, url.c_str());
  return handle;
}

void FetchNet::finished(FetchRequest* request, FetchResult result) {
  std::erase(inFlight_, request);
  ready_.emplace_back(std::move(request->completion), std::move(result));
}

void FetchNet::poll() {
  auto ready = std::move(ready_);
  ready_.clear();
  for (auto& [completion, result] : ready) completion->complete(std::move(result));
}

}  // namespace platform::web
