// Checks the art library: every JSON file, every picture (it must parse and use only what the
// rasterizer draws right), the font, every instance or frame the game's code relies on, and that
// every wardrobe item is drawn within its place on the doll.
// Usage: artcheck [artDir]; exits 0 when the art is sound, 1 with one line per problem otherwise.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <set>

#include "app/art_contract.h"
#include "platform/display/art_check.h"
#include "platform/display/library.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/assets_sdl.h"

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "art";
  std::vector<std::string> problems;
  try {
    display::ArtLibrary lib = display::ArtLibrary::load(dir, std::make_shared<platform::sdl::SdlAssets>());
    problems = display::checkArt(lib, artContract());
    for (std::string& p : display::checkFits(lib, wornFits())) problems.push_back(std::move(p));
    if (platform::sdl::ContentSdl content(lib.sharedAssets(), lib.fontFile()); !content.fontLoaded()) problems.push_back(content.error());
    else
      try {
        display::checkTexts(lib, content);
      } catch (const display::ArtError& e) {
        problems.push_back(e.what());
      }
    std::set<std::string> parsed;
    for (const auto& [name, sym] : lib.symbols())
      for (const auto& p : sym.children) {
        if (!p.picture || !parsed.insert(p.picture->file).second) continue;
        std::string svg = lib.assets().read(p.picture->file, display::limits::kSvgBytes);
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
        SDL_Surface* s = rw ? IMG_LoadSVG_RW(rw) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!s) problems.push_back(p.picture->file + ": the SVG does not parse");
        else SDL_FreeSurface(s);
      }
  } catch (const display::ArtError& e) {
    problems.push_back(e.what());
  }
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  if (problems.empty()) std::printf("art is sound: %s\n", dir.c_str());
  return problems.empty() ? 0 : 1;
}
