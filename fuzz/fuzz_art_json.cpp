// Feeds arbitrary text to the art library as one library file, with the game's own pictures on
// disk, then runs the art's check on whatever loads. Bad art must end as an ArtError: any other
// exception, a crash, a hang or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/art_contract.h"
#include "build_settings.h"
#include "platform/display/art_check.h"
#include "platform/display/library.h"
#include "platform/sdl/assets_sdl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    display::ArtLibrary lib = display::ArtLibrary::fromJson(text, DRESSUP_ART_DIR, std::make_shared<platform::sdl::SdlAssets>(), "fuzz.json");
    display::checkArt(lib, artContract());
  } catch (const display::ArtError&) {
  }
  return 0;
}
