/*
 * Fetches a picture and its signature side by side and shows the picture only after the signature,
 * header and decode checks pass in turn. Each completion stores its result and calls the same
 * gate, which goes on once both are in, whichever came first. A failed check logs its reason and
 * drops both fetches and their results.
 */
#include "screens/panels.h"

#include <string_view>

#include "platform/display/content.h"

namespace panels {

PanelLoader::PanelLoader(platform::Net& net, platform::Device& device, const platform::minisign::PublicKey& key,
                         const std::string& url)
    : device_(device), key_(key), url_(url) {
  // Both fetches start together; the completions capture `this`, which is safe because the
  // handles that own them are members and cancel them when the loader goes.
  picture_ = net.fetch(url, kMaxPanelBytes, [this](platform::FetchResult r) {
    pictureResult_ = std::move(r);
    arrived();
  });
  signature_ = net.fetch(url + ".minisig", kMaxSignatureBytes, [this](platform::FetchResult r) {
    signatureResult_ = std::move(r);
    arrived();
  });
}

void PanelLoader::fail(const std::string& why) {
  device_.log("panel " + url_ + " not shown: " + why);
  // The other fetch is no longer wanted.
  picture_.reset();
  signature_.reset();
  pictureResult_.reset();
  signatureResult_.reset();
}

void PanelLoader::arrived() {
  // Failures are tested before the wait for both results, so one failed fetch ends the load
  // without waiting for the other.
  if (pictureResult_ && !pictureResult_->ok) return fail("fetch failed: " + pictureResult_->error);
  if (signatureResult_ && !signatureResult_->ok) return fail("signature fetch failed: " + signatureResult_->error);
  if (!pictureResult_ || !signatureResult_) return;

  auto bytes = std::move(pictureResult_->bytes);
  // The signature text is a view into signatureResult_, so the results are reset only after verify
  // has read it; the picture's bytes were moved out and outlive the reset.
  const auto& sig = signatureResult_->bytes;
  std::string_view sigText(reinterpret_cast<const char*>(sig.data()), sig.size());
  platform::minisign::Check check = platform::minisign::verify(key_, bytes, sigText);
  pictureResult_.reset();
  signatureResult_.reset();
  if (check != platform::minisign::Check::Good) return fail(platform::minisign::describe(check));
  switch (checkPngHeader(bytes)) {
    case PngHeader::NotPng: return fail("not a PNG");
    case PngHeader::TooLarge: return fail("picture too large");
    case PngHeader::Good: break;
  }
  auto image = display::contentSource().decodePng(bytes);
  if (!image) return fail("the PNG does not decode");
  show(std::move(image));
  device_.log("panel " + url_ + " shown");
}

Panels::Panels(platform::Net& net, platform::Device& device, const std::string& publicKeyLine)
    : net_(net), device_(device) {
  if (publicKeyLine.empty()) return;
  key_ = platform::minisign::parsePublicKey(publicKeyLine);
  if (!key_) device_.log("panel signing key is malformed: no panel will be shown");
}

std::shared_ptr<display::Loader> Panels::load(const std::string& url) {
  // With no key the caller still gets a non-null loader, but no request goes out.
  if (!key_) return std::make_shared<display::Loader>();
  return std::make_shared<PanelLoader>(net_, device_, *key_, url);
}

}  // namespace panels
