#pragma once
// The platform services and settings the game is built with; one set for the whole run.
#include <random>

#include "app/settings.h"
#include "platform/ads.h"
#include "platform/device.h"
#include "platform/display/stage.h"
#include "platform/net.h"
#include "platform/sound.h"
#include "platform/timer.h"

struct Services {
  display::Stage& stage;
  platform::Sound& sound;
  platform::Device& device;
  platform::Timer& timer;
  platform::Net& net;
  platform::Ads& ads;
  Settings settings;
  // The game's one source of chance (the wardrobe's racks). Seeded from the system's entropy;
  // a test seeds it with a number of its own to play a game again exactly.
  std::mt19937 random{std::random_device{}()};
};
