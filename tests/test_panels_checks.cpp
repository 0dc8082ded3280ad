// The checks a panel and an outbound address go through, on files and texts of their own: the
// signing key setting, the signature file, the PNG header, and the opener's allow-list.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/doubles/null_net.h"
#include "platform/doubles/recording_device.h"
#include "screens/links.h"
#include "screens/panels.h"
#include "tests/harness.h"

namespace {

namespace ms = platform::minisign;

// Read in binary, because a signature covers the exact bytes and a converted line end would break
// it. A file that can't be opened gives an empty string.
std::string readFile(const std::string& name) {
  std::ifstream f(std::string(DRESSUP_SOURCE_DIR) + "/tests/panels/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
// Skips the comment on the first line and returns the second without its newline, since text after
// the key makes it malformed.
std::string publicKeyLine() {
  std::string pub = readFile("test.pub");
  size_t start = pub.find('\n') + 1;
  return pub.substr(start, pub.find('\n', start) - start);
}

TEST(PanelKey, TheBuildsKeyDecidesWhetherPanelsAreFetched) {
  std::string good = publicKeyLine();
  std::string otherAlgorithm = good;
  otherAlgorithm[1] = 'X';  // base64 of "Ed..." begins "RW"; "RX" is another algorithm
  struct Case {
    const char* what;
    std::string key;
    bool fetches;
    // Separate from `fetches` because an empty key is a valid setting: it turns panels off without
    // a log line, while a malformed key turns them off with one.
    bool logsMalformed;
  };
  const Case cases[] = {
      {"the pinned key", good, true, false},
      {"no key (the default build)", "", false, false},
      {"not base64", "not a key!", false, true},
      {"a byte short", good.substr(0, good.size() - 4), false, true},
      {"with text after it", good + " ", false, true},
      {"another algorithm", otherAlgorithm, false, true},
      {"a secret key line", readFile("test.key").substr(readFile("test.key").find('\n') + 1, 80), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::RecordingNet net;
    platform::RecordingDevice device;
    panels::Panels p(net, device, c.key);
    auto loader = p.load("https://studio.test/exit.png");
    // A loader comes back even when nothing is fetched, so the caller needs no special case for a
    // build without a key.
    ASSERT_NE(loader, nullptr);
    // Two requests stand for the panel and its signature.
    EXPECT_EQ(net.requested.size(), c.fetches ? 2u : 0u);
    EXPECT_EQ(device.lines.size(), c.logsMalformed ? 1u : 0u);
  }
}

TEST(PanelSignature, TheSignatureFileIsReadStrictly) {
  const std::vector<std::uint8_t> panel = bytesOf(readFile("example.png"));
  const std::string sig = readFile("example.png.minisig");
  const ms::PublicKey key = *ms::parsePublicKey(publicKeyLine());
  std::string crlf;
  // Only the line ends change, so this case must still verify as Good.
  for (char ch : sig) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  std::string badPrefix = sig;
  // Changes just the case of the first letter, which shows that the prefix is compared exactly.
  badPrefix[0] = 'U';
  struct Case {
    const char* what;
    std::string text;
    ms::Check expected;
  };
  // The case without the global signature searches backwards from just before the final newline,
  // finds the end of the line before the last and keeps everything up to it. For "a\nb\nc\nd\n", 8
  // characters long, the search starts at 6, finds 5 and leaves "a\nb\nc\n".
  const Case cases[] = {
      {"as minisign wrote it", sig, ms::Check::Good},
      {"with CRLF line ends", crlf, ms::Check::Good},
      {"without the last newline", sig.substr(0, sig.size() - 1), ms::Check::Good},
      {"with a line after it", sig + "more\n", ms::Check::Malformed},
      {"without the global signature", sig.substr(0, sig.rfind('\n', sig.size() - 2) + 1), ms::Check::Malformed},
      {"with another first line", badPrefix, ms::Check::Malformed},
      {"empty", "", ms::Check::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ms::verify(key, panel, c.text), c.expected);
  }
}

// Builds the first 33 bytes of a PNG: 8 of signature, 4 of length, 4 of type, 13 of IHDR data and
// 4 of CRC. `len` changes only the length field, not the amount of data that follows.
std::vector<std::uint8_t> pngStart(std::uint32_t w, std::uint32_t h, const char* type = "IHDR", std::uint32_t len = 13) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto put32 = [&](std::uint32_t v) {
    // PNG numbers are big-endian, so the highest byte goes first: 2048 becomes 00 00 08 00.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
  };
  put32(len);
  // Copies four characters and leaves out the terminating zero, so `type` must have at least four.
  b.insert(b.end(), type, type + 4);
  put32(w);
  put32(h);
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type, methods, CRC (not checked)
  return b;
}

TEST(PanelPicture, TheHeaderIsCheckedBeforeAnythingIsDecoded) {
  using panels::PngHeader;
  std::vector<std::uint8_t> notPng = pngStart(10, 10);
  notPng[1] = 'Q';
  std::vector<std::uint8_t> cut = pngStart(10, 10);
  // 20 bytes end right after the width, so the height is missing.
  cut.resize(20);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    PngHeader expected;
  };
  // The pixel limit lies between 2048 x 1953 = 3999744 and 2048 x 2048 = 4194304. The 2049 cases
  // have far fewer pixels, so they are refused for the length of one side alone.
  const Case cases[] = {
      {"the example panel", bytesOf(readFile("example.png")), PngHeader::Good},
      {"2048 x 1953, just under 4 megapixels", pngStart(2048, 1953), PngHeader::Good},
      {"2048 x 2048, over 4 megapixels", pngStart(2048, 2048), PngHeader::TooLarge},
      {"2049 wide", pngStart(2049, 1), PngHeader::TooLarge},
      {"2049 tall", pngStart(1, 2049), PngHeader::TooLarge},
      {"100000 x 100000", pngStart(100000, 100000), PngHeader::TooLarge},
      {"no width", pngStart(0, 10), PngHeader::NotPng},
      {"another signature", notPng, PngHeader::NotPng},
      {"first chunk not IHDR", pngStart(10, 10, "IDAT"), PngHeader::NotPng},
      {"IHDR of another length", pngStart(10, 10, "IHDR", 12), PngHeader::NotPng},
      {"cut inside IHDR", cut, PngHeader::NotPng},
      {"nothing", {}, PngHeader::NotPng},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(panels::checkPngHeader(c.bytes), c.expected);
  }
}

TEST(OutboundLinks, OnlyTheBuildsAddressesOpenAndOnlyOverHttpsOrTheStore) {
  Settings s = testSettings();
  // Being in the build's table and having an allowed scheme are separate conditions. This address
  // meets only the first, and the one at elsewhere.test only the second.
  s.privacyUrl = "http://studio.test/privacy";  // in the table, but not https
  s.otherGameUrls[0] = "market://details?id=test.game1";
  struct Case {
    const char* what;
    std::string url;
    bool opens;
  };
  // The case with a suffix shows that the whole address is compared: one that merely begins with a
  // known address stays shut.
  const Case cases[] = {
      {"more-games page", s.moreGamesUrl, true},
      {"own store page", s.ownStoreUrl, true},
      {"another game's store page", s.otherGameUrls[3], true},
      {"the store's own scheme", s.otherGameUrls[0], true},
      {"a build address over http", s.privacyUrl, false},
      {"an https address not in the build", "https://elsewhere.test/", false},
      {"an address the build's differs from by a suffix", s.moreGamesUrl + "x", false},
      {"a file", "file:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new device for each case, so its lists hold only what this address caused.
    platform::RecordingDevice device;
    links::open(s, device, c.url);
    EXPECT_EQ(device.opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    // A refusal leaves exactly one log line, and an address that opens leaves none.
    EXPECT_EQ(device.lines.size(), c.opens ? 0u : 1u);
  }
}

}  // namespace
