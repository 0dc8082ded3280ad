/*
 * Checks a detached minisign signature over a block of bytes held in memory. Text is first parsed
 * into fixed-size key and signature records, and any deviation in line count, prefix, length or
 * algorithm letters yields no record. Verification then goes from cheap to costly: parse, compare
 * key ids, check the content's signature, and last check the second signature that covers the
 * trusted comment. The untrusted comment is checked for its prefix only and then dropped.
 */
#include "platform/sodium/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace platform::minisign {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// Decodes standard base64 that must come to exactly out.size() bytes.
template <size_t N>
bool decodeExactly(std::string_view b64, std::array<std::uint8_t, N>& out) {
  size_t len = 0;
  const char* end = nullptr;
  std::array<std::uint8_t, N + 3> buf{};  // room to see that a longer value is too long
  if (sodium_base642bin(buf.data(), buf.size(), b64.data(), b64.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  // Decoding stops at the first character it cannot use and still succeeds, so the end pointer is
  // what rejects trailing characters.
  if (end != b64.data() + b64.size() || len != N) return false;
  std::copy_n(buf.begin(), N, out.begin());
  return true;
}

// Splits off the next line, without its "\n" or "\r\n"; false at the end of the text.
bool nextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  size_t nl = text.find('\n');
  line = text.substr(0, nl);
  // A final newline leaves the text empty, so "a\n" gives one line, not two.
  text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

bool ready() {
  // The static makes initialisation run once, on first use; sodium_init returns 1 when already
  // initialised, which counts as success.
  static const bool ok = sodium_init() >= 0;
  return ok;
}

}  // namespace

std::optional<PublicKey> parsePublicKey(std::string_view line) {
  // 2 algorithm letters + 8 key id bytes + 32 key bytes = 42.
  std::array<std::uint8_t, 42> raw{};
  if (!decodeExactly(line, raw) || raw[0] != 'E' || raw[1] != 'd') return std::nullopt;
  PublicKey k;
  std::copy_n(raw.begin() + 2, 8, k.keyId.begin());
  std::copy_n(raw.begin() + 10, 32, k.key.begin());
  return k;
}

std::optional<Signature> parseSignature(std::string_view text) {
  std::string_view untrusted, sig, trusted, global, rest;
  if (!nextLine(text, untrusted) || !nextLine(text, sig) || !nextLine(text, trusted) || !nextLine(text, global))
    return std::nullopt;
  // Blank lines may follow the four expected ones; anything else rejects the whole text.
  while (nextLine(text, rest))
    if (!rest.empty()) return std::nullopt;
  if (untrusted.substr(0, kUntrusted.size()) != kUntrusted || trusted.substr(0, kTrusted.size()) != kTrusted)
    return std::nullopt;
  // 2 algorithm letters + 8 key id bytes + 64 signature bytes = 74.
  std::array<std::uint8_t, 74> raw{};
  Signature s;
  if (!decodeExactly(sig, raw) || !decodeExactly(global, s.globalSignature) || raw[0] != 'E') return std::nullopt;
  if (raw[1] != 'd' && raw[1] != 'D') return std::nullopt;
  s.prehashed = raw[1] == 'D';
  std::copy_n(raw.begin() + 2, 8, s.keyId.begin());
  std::copy_n(raw.begin() + 10, 64, s.signature.begin());
  s.trustedComment = std::string(trusted.substr(kTrusted.size()));
  return s;
}

const char* describe(Check c) {
  switch (c) {
    case Check::Good: return "good signature";
    case Check::Malformed: return "malformed signature file";
    case Check::OtherKey: return "signed by another key";
    case Check::BadSignature: return "bad signature";
    case Check::BadTrustedComment: return "bad trusted comment";
  }
  return "unknown";
}

Check verify(const PublicKey& key, const std::vector<std::uint8_t>& content, std::string_view signatureFile) {
  std::optional<Signature> s = parseSignature(signatureFile);
  if (!s || !ready()) return Check::Malformed;
  if (s->keyId != key.keyId) return Check::OtherKey;

  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  const std::uint8_t* message = content.data();
  unsigned long long length = content.size();
  if (s->prehashed) {
    // With "ED" the signature covers the 64-byte BLAKE2b digest of the content, with "Ed" the
    // content itself.
    crypto_generichash(digest.data(), digest.size(), content.data(), content.size(), nullptr, 0);
    message = digest.data(), length = digest.size();
  }
  if (crypto_sign_verify_detached(s->signature.data(), message, length, key.key.data()) != 0)
    return Check::BadSignature;

  // The global signature covers the 64 raw signature bytes followed by the comment without its
  // prefix, which ties the comment to this signature.
  std::vector<std::uint8_t> signed_(s->signature.begin(), s->signature.end());
  signed_.insert(signed_.end(), s->trustedComment.begin(), s->trustedComment.end());
  if (crypto_sign_verify_detached(s->globalSignature.data(), signed_.data(), signed_.size(), key.key.data()) != 0)
    return Check::BadTrustedComment;
  return Check::Good;
}

}  // namespace platform::minisign
