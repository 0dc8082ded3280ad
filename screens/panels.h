#pragma once
// The promotional panels: pictures fetched over HTTPS with their minisign signature, shown only
// once the signature by the build's panel key holds and the file is a PNG of a sensible size.
// A panel that fails any check stays empty, writes one log line and is never fetched again.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/display/loader.h"
#include "platform/net.h"
#include "platform/sodium/minisign.h"
#include "screens/png_header.h"

namespace panels {

constexpr std::size_t kMaxPanelBytes = 1 << 20;
constexpr std::size_t kMaxSignatureBytes = 4 << 10;

// A loader that fetches its own panel. Dropping it cancels both fetches, so nothing arrives for a
// loader that has gone (a play screen restarted while its panel was on the way).
class PanelLoader : public display::Loader {
 public:
  PanelLoader(platform::Net& net, platform::Device& device, const platform::minisign::PublicKey& key,
              const std::string& url);
  // Whether the panel or its signature is still on the way.
  bool fetching() const { return picture_.pending() || signature_.pending(); }

 private:
  void arrived();
  void fail(const std::string& why);

  platform::Device& device_;
  platform::minisign::PublicKey key_;
  std::string url_;
  std::optional<platform::FetchResult> pictureResult_, signatureResult_;
  platform::FetchHandle picture_, signature_;
};

// The panels of one run: the build's signing key, parsed once at start. Without a key (the
// default build) no panel is fetched; a malformed key is said once in the log.
class Panels {
 public:
  Panels(platform::Net& net, platform::Device& device, const std::string& publicKeyLine);
  bool enabled() const { return key_.has_value(); }
  // A loader whose panel is being fetched from url; one that stays empty if panels are off.
  std::shared_ptr<display::Loader> load(const std::string& url);

 private:
  platform::Net& net_;
  platform::Device& device_;
  std::optional<platform::minisign::PublicKey> key_;
};

}  // namespace panels
