#pragma once
// Composition of the game: which C++ class the art's linkage names create, and the application
// object at the root of the display.
#include <memory>

#include "app/services.h"
#include "platform/display/factory.h"

class Main;

// Registers Main, the intro, the exit dialog, the three screens and the three canvases.
void registerGameClasses(display::ClassRegistry& classes, Services& services);

// Creates the application object from the art and puts it on the stage as the root clip.
std::shared_ptr<Main> startApplication(display::ClipFactory& factory, display::Stage& stage);
