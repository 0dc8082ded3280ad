/*
 * Runs HTTPS fetches on one curl multi handle. fetch() only prepares and queues a Transfer; poll()
 * moves the transfers on, gathers results, closes handles, removes closed transfers and then runs
 * the completions. A null easy handle marks a transfer that is over or could not start, and poll()
 * removes by that mark. Each completion is shared with the caller's FetchHandle, which lets poll()
 * notice fetches that are no longer pending.
 */
#include "platform/curl/curl_net.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace platform::curl {

namespace {

constexpr long kMaxRedirects = 3;

// Curl holds pointers to this object and its error buffer while the transfer runs, so it must not
// move in memory; the list therefore stores unique_ptrs.
struct Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<FetchCompletion> completion;
  std::vector<std::uint8_t> body;
  std::size_t maxBytes = 0;
  bool overCap = false;
  char error[CURL_ERROR_SIZE] = {};
};

// Keeps the body, and aborts the transfer the moment it would pass the cap: a limit read from the
// headers would not stop a chunked body.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // The body never exceeds maxBytes, so the subtraction cannot wrap. With a cap of 100 and 90
  // bytes held, a chunk of 10 is kept and one of 11 aborts.
  if (n > t->maxBytes - t->body.size()) {
    t->overCap = true;
    // Taking fewer bytes than offered makes curl end the transfer with a write error.
    return 0;
  }
  t->body.insert(t->body.end(), data, data + n);
  return n;
}

FetchResult resultOf(Transfer& t, CURLcode code) {
  FetchResult r;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  // Tested before the curl code, which would report this abort only as a write error. A size
  // refused by CURLOPT_MAXFILESIZE_LARGE does not set overCap and gets curl's own text below.
  if (t.overCap) {
    r.error = "more than " + std::to_string(t.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    r.error = curl_easy_strerror(code);
    if (t.error[0]) r.error += std::string(": ") + t.error;
  } else if (status != 200) {
    r.error = "HTTP status " + std::to_string(status);
  } else {
    r.ok = true;
    r.bytes = std::move(t.body);
  }
  return r;
}

}  // namespace

struct CurlNet::Impl {
  std::string caFile;
  Timeouts timeouts;
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;

  void close(Transfer& t) {
    // The easy handle must leave the multi handle before it is freed. For a null handle both calls
    // do nothing.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  bool configure(Transfer& t, const std::string& url) {
    CURL* e = t.easy;
    // The chain stops at the first option curl refuses, so a transfer cannot start with, say, the
    // protocol limit or the certificate check left unset.
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeouts.totalMs) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, timeouts.lowSpeedSeconds) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedBytes) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes)) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              // Ending the program must not wait for a name lookup under way.
              curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK;
    if (ok && !caFile.empty()) ok = curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str()) == CURLE_OK;
    // Added last, so a false result means the handle is not in the multi handle and fetch() may
    // free it directly.
    return ok && curl_multi_add_handle(multi, e) == CURLM_OK;
  }
};

CurlNet::CurlNet(std::string caFile, Timeouts timeouts) : impl_(std::make_unique<Impl>()) {
  // The static runs the global initialisation once per process, however many CurlNet objects are
  // made.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  impl_->caFile = std::move(caFile);
  impl_->timeouts = timeouts;
  impl_->multi = curl_multi_init();
}

CurlNet::~CurlNet() {
  for (auto& t : impl_->transfers) impl_->close(*t);
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

FetchHandle CurlNet::fetch(const std::string& url, std::size_t maxBytes, std::function<void(FetchResult)> done) {
  auto t = std::make_unique<Transfer>();
  t->completion = std::make_shared<FetchCompletion>(std::move(done));
  t->maxBytes = maxBytes;
  t->easy = curl_easy_init();
  // Made before t is moved into the list below.
  FetchHandle handle(t->completion);
  if (!t->easy || !impl_->configure(*t, url)) {
    if (t->easy) curl_easy_cleanup(t->easy), t->easy = nullptr;
    // The null handle and this text stay in the queue for the next poll() to report.
    std::snprintf(t->error, sizeof t->error, "cannot start a transfer");
  }
  impl_->transfers.push_back(std::move(t));
  return handle;
}

void CurlNet::poll() {
  Impl& n = *impl_;
  if (n.transfers.empty()) return;
  std::vector<std::pair<std::shared_ptr<FetchCompletion>, FetchResult>> finished;
  // Transfers that could not start fail now, like any other failure, never inside fetch().
  for (auto& t : n.transfers)
    if (!t->easy) finished.emplace_back(t->completion, FetchResult{false, {}, t->error});

  int running = 0;
  curl_multi_perform(n.multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(n.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // The message dies with its handle, so it is read before the handle is closed.
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    auto t = std::find_if(n.transfers.begin(), n.transfers.end(), [easy](const auto& x) { return x->easy == easy; });
    if (t == n.transfers.end()) continue;
    // The result is taken before the close, because resultOf() asks the easy handle for the HTTP
    // status.
    finished.emplace_back((*t)->completion, resultOf(**t, code));
    n.close(**t);
  }
  // A fetch whose handle was dropped is closed where it stands.
  for (auto& t : n.transfers)
    if (t->easy && !t->completion->pending()) n.close(*t);
  // Also removes the transfers that could not start, whose failures were gathered above.
  std::erase_if(n.transfers, [](const auto& t) { return !t->easy; });

  // Completions run last: one may start a fetch or drop another's handle.
  for (auto& [completion, result] : finished) completion->complete(std::move(result));
}

// Transfers leave the list before completions run, so a completion does not find its own fetch
// counted.
std::size_t CurlNet::inFlight() const { return impl_->transfers.size(); }

}  // namespace platform::curl
