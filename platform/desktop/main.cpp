// The desktop program: opens the window, loads the art and runs the game until it ends.
#include <cstdio>
#include <exception>

#include "app/art_contract.h"
#include "app/game.h"
#include "build_settings.h"
#include "platform/desktop/desktop_host.h"
#include "platform/display/art_check.h"
#include "platform/display/library.h"

int main(int argc, char** argv) {
  std::string artDir = DRESSUP_ART_DIR;
  // The art folder may be moved next to an installed program.
  if (argc > 2 && std::string(argv[1]) == "--art") artDir = argv[2];
  try {
    platform::desktop::prepare();  // under way while the art loads
    display::ArtLibrary library = display::ArtLibrary::load(artDir);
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
