#pragma once
// The first check a fetched panel picture goes through: a PNG of a size worth decoding. The
// header gives the width and height a decoder would allocate for, so a tiny file that declares a
// huge picture is refused before any allocation.
#include <cstdint>
#include <vector>

namespace panels {

constexpr std::uint32_t kMaxSide = 2048;
constexpr std::uint64_t kMaxPixels = 4'000'000;

enum class PngHeader { Good, NotPng, TooLarge };
// Reads the PNG signature and the IHDR chunk's width and height, decoding nothing.
PngHeader checkPngHeader(const std::vector<std::uint8_t>& bytes);

}  // namespace panels
