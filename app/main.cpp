// The desktop program: opens the window, loads the art and runs the game until it ends.
#include <cstdio>
#include <exception>

#include "app/game.h"
#include "app/main_clip.h"
#include "build_settings.h"
#include "platform/desktop.h"
#include "platform/display/library.h"

int main(int argc, char** argv) {
  std::string artDir = DRESSUP_ART_DIR;
  // The art folder may be moved next to an installed program.
  if (argc > 2 && std::string(argv[1]) == "--art") artDir = argv[2];
  try {
    display::ArtLibrary library = display::ArtLibrary::load(artDir);
    auto host = platform::DesktopHost::create(library);
    display::ClassRegistry classes;
    display::ClipFactory factory(library, classes);
    Services services{host->stage(), host->sound(), host->device(), host->timer(), host->net(),
                      host->ads(factory), Settings::fromBuild()};
    registerGameClasses(classes, services);
    auto main = startApplication(factory, host->stage());
    return host->run();
  } catch (const display::ArtError& e) {
    std::fprintf(stderr, "dressup: bad art: %s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dressup: %s\n", e.what());
    return 1;
  }
}
