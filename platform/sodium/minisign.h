#pragma once
// Signed files in the format of Debian's `minisign`: its public key line, its signature file and
// the Ed25519 checks that libsodium makes on them. The parsers take untrusted text and never read
// past it; nothing here needs the caller to include libsodium.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId keyId{};
  std::array<std::uint8_t, 32> key{};
};

// The base64 line of a `.pub` file as `minisign -G` writes it: the algorithm "Ed", the key id and
// the 32-byte Ed25519 key. Nothing if the line is anything else.
std::optional<PublicKey> parsePublicKey(std::string_view line);

struct Signature {
  bool prehashed = false;  // "ED": signs the BLAKE2b-512 of the file; "Ed" (legacy): the file itself
  KeyId keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;
  std::array<std::uint8_t, 64> globalSignature{};  // over signature + trusted comment
};

// A `.minisig` file: untrusted comment, signature, trusted comment, global signature, one a line.
std::optional<Signature> parseSignature(std::string_view text);

enum class Check { Good, Malformed, OtherKey, BadSignature, BadTrustedComment };
const char* describe(Check c);

// Whether `content` carries a good signature by `key` in `signatureFile`, trusted comment included.
Check verify(const PublicKey& key, const std::vector<std::uint8_t>& content, std::string_view signatureFile);

}  // namespace platform::minisign
