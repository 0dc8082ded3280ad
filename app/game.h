#pragma once
// The composition of the game: the class registry, the clip factory, the services and the root
// clip, owned in one place and torn down in one order. The screens leave the display and are
// destroyed while every service is still there; only then do the services go.
#include <functional>
#include <memory>

#include "app/services.h"
#include "platform/host.h"
#include "platform/display/factory.h"
#include "platform/display/library.h"

class Main;

// The platform the game runs on. The advert service is made with the game's clip factory,
// because house adverts are art; it must outlive the Game, like every other service here.
struct Platform {
  display::Stage& stage;
  platform::Sound& sound;
  platform::Device& device;
  platform::Timer& timer;
  platform::Net& net;
  std::function<platform::Ads&(display::ClipFactory&)> makeAds;

  static Platform of(platform::Host& host);
};

class Game {
 public:
  // Registers the game's classes and puts the application object on the stage as the root clip.
  Game(const display::ArtLibrary& library, const Platform& platform, Settings settings);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Main& main() const { return *main_; }
  Services& services() { return services_; }
  display::ClipFactory& factory() { return factory_; }

 private:
  display::ClassRegistry classes_;
  display::ClipFactory factory_;
  Services services_;
  std::shared_ptr<Main> main_;
};
