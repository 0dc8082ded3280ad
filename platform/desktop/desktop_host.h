#pragma once
// The desktop host: the SDL host with what a desktop has of its own (the GL probe, libcurl, the
// X window system, glibc's heap).
#include <memory>

#include "platform/display/library.h"
#include "platform/host.h"

namespace platform::desktop {

// Starts what the host can have under way while the art loads: the child that asks the GL which
// kind it is. It forks, so call it first, before any thread starts; createHost() starts it
// itself otherwise.
void prepare();

// Opens a 1280 x 800 window that can be resized; throws std::runtime_error if it cannot.
std::unique_ptr<Host> createHost(const display::ArtLibrary& library);

}  // namespace platform::desktop
