// libFuzzer target over everything that reads a panel before it is trusted: the signing key line,
// the signature file (and its check against a fixed key) and the PNG header check.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/sodium/minisign.h"
#include "screens/png_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> bytes(data, data + size);
  (void)platform::minisign::parsePublicKey(text);
  (void)platform::minisign::parseSignature(text);
  // A fixed key, so that a signature file that parses goes on to the Ed25519 checks.
  static const platform::minisign::PublicKey key = [] {
    platform::minisign::PublicKey k;
    k.keyId = {0xbc, 0x82, 0x1a, 0x50, 0x92, 0xcb, 0x0a, 0x35};
    k.key.fill(0x42);
    return k;
  }();
  (void)platform::minisign::verify(key, bytes, text);
  (void)panels::checkPngHeader(bytes);
  return 0;
}
