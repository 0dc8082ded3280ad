#pragma once
// The web host: the SDL host in a browser page, which fetches through the browser, keeps the
// screen on with the page's wake lock and opens addresses in a new tab.
#include <memory>

#include "platform/display/library.h"
#include "platform/host.h"

namespace platform::web {

// Opens the game's canvas; throws std::runtime_error if it cannot.
std::unique_ptr<Host> createHost(const display::ArtLibrary& library);

}  // namespace platform::web
