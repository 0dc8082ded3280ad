#pragma once
// Every instance and frame count of the art that the game's code relies on, for the art check.
#include <vector>

#include "platform/display/art_check.h"

std::vector<display::ArtRequirement> artContract();

// The box each wardrobe item must be drawn within on the doll, for every doll layer and default item.
std::vector<display::ArtFit> wornFits();
