// Feeds arbitrary text to everything that reads an SVG's text before the rasterizer does: the
// size and well-formedness reader, the check of unsupported features and the colour substitution.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/art_check.h"
#include "platform/display/library.h"
#include "platform/sdl/content_sdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    display::svgSizeOfText(text, "fuzz.svg");
  } catch (const display::ArtError&) {
  }
  display::unsupportedSvgFeatures(text);
  platform::sdl::ContentSdl::recolorSvg(text, {{0xff0000, 0x00ff00}, {0x00ff00, 0x0000ff}, {0xabcdef, 0x123456}});
  return 0;
}
