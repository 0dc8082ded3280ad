// The desktop program: opens the window, loads the art and runs the game until it ends.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/art_contract.h"
#include "app/game.h"
#include "platform/desktop/desktop_host.h"
#include "platform/display/art_check.h"
#include "platform/display/library.h"
#include "platform/sdl/assets_sdl.h"

namespace {

// The art folder beside the program (the build puts one there, an installation copies it there),
// or the one `--art DIR` names.
std::string artFolder(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--art") return argv[2];
  std::string dir = ".";
  if (char* base = SDL_GetBasePath()) {
    dir = base;
    SDL_free(base);
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  }
  return dir + "/art";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string artDir = artFolder(argc, argv);
  try {
    platform::desktop::prepare();  // under way while the art loads
    display::ArtLibrary library = display::ArtLibrary::load(artDir, std::make_shared<platform::sdl::SdlAssets>());
    auto host = platform::desktop::createHost(library);  // checks the font and the texts
    // Every instance and frame the code names, before the game starts: art lacking one would
    // otherwise play until the screen that needs it.
    if (std::vector<std::string> unmet = display::checkRequirements(library, artContract()); !unmet.empty()) {
      for (const std::string& line : unmet) std::fprintf(stderr, "dressup: bad art: %s\n", line.c_str());
      return 3;
    }
    // The game is made after the host and so goes before it: screens first, services last.
    Game game(library, Platform::of(*host), Settings::fromBuild());
    return host->run();
  } catch (const display::ArtError& e) {
    std::fprintf(stderr, "dressup: bad art: %s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dressup: %s\n", e.what());
    return 1;
  }
}
