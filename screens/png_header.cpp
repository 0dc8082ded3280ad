/*
 * Sorts a byte buffer into good, not a PNG or too large by comparing fixed offsets at its front.
 */
#include "screens/png_header.h"

#include <cstring>

namespace panels {

namespace {
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

PngHeader checkPngHeader(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // signature, then the first chunk: length 13, type IHDR, width, height
  if (bytes.size() < 8 + 8 + 13 + 4 || std::memcmp(bytes.data(), kSignature, 8) != 0) return PngHeader::NotPng;
  // The length test above asks for 33 bytes, so these reads, which end at offset 23, stay inside
  // the buffer.
  if (bigEndian32(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0) return PngHeader::NotPng;
  std::uint32_t w = bigEndian32(&bytes[16]), h = bigEndian32(&bytes[20]);
  if (w == 0 || h == 0) return PngHeader::NotPng;
  // 2048 x 2048 passes both side tests but makes 4,194,304 pixels, so the area test refuses it.
  if (w > kMaxSide || h > kMaxSide || std::uint64_t{w} * h > kMaxPixels) return PngHeader::TooLarge;
  return PngHeader::Good;
}

}  // namespace panels
