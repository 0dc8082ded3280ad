// The desktop program: opens the window, loads the art and runs the game until it ends.
#include <cstdio>
#include <exception>

#include "app/game.h"
#include "build_settings.h"
#include "platform/desktop.h"
#include "platform/display/library.h"

int main(int argc, char** argv) {
  std::string artDir = DRESSUP_ART_DIR;
  // The art folder may be moved next to an installed program.
  if (argc > 2 && std::string(argv[1]) == "--art") artDir = argv[2];
  try {
    platform::DesktopHost::prepare();  // under way while the art loads
    display::ArtLibrary library = display::ArtLibrary::load(artDir);
    auto host = platform::DesktopHost::create(library);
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
