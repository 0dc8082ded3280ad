#pragma once
// The pieces a unit of the renderer works with, on SDL's software renderer drawing into a
// 320 x 200 surface: the stage laid out at a quarter of its size, the content source of the test
// art, a texture cache without workers or a compositor, and pictures of small test art.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sdl/content_sdl.h"
#include "platform/sdl/stage_layout.h"
#include "platform/sdl/texture_cache.h"
#include "tests/art_fixture.h"
#include "tests/offscreen_video.h"

struct SoftwareFrame : OffscreenVideoSuite {
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    content = std::make_unique<platform::sdl::ContentSdl>(artFiles(), DRESSUP_SOURCE_DIR "/art/fonts/Quicksand-Bold.ttf");
    display::setContentSource(content.get());
    layout.outW = 320, layout.outH = 200;
    layout.compute();
    cache = std::make_unique<platform::sdl::TextureCache>(
        sdl, *content, nullptr, layout, SDL_PIXELFORMAT_ARGB8888,
        std::make_unique<platform::sdl::RasterPool>(*content, 0, [] {}));
  }
  void TearDown() override {
    cache.reset();
    display::setContentSource(nullptr);
    content.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    sdl = nullptr, surface = nullptr;
  }
  // Starts again from nothing, for each case of a table.
  void fresh() {
    TearDown();
    SetUp();
  }

  // A frame that draws `pictures` at their own size on screen `screen`, made as the frame needs.
  void frameOf(std::initializer_list<const display::Picture*> pictures, std::uint64_t screen = 1,
               size_t uploads = 0) {
    cache->beginFrame();
    cache->enterScreen(screen);
    std::vector<platform::sdl::WantedPicture> wanted;
    for (const display::Picture* p : pictures) {
      bool pending = false;
      if (!cache->picture(*p, 1, std::nullopt, false, pending) && pending) {
        cache->want(*p, layout.scale);
        wanted.push_back({p, layout.scale, platform::sdl::TextureCache::kNoTint, false});
      }
    }
    cache->screenEntered(uploads);
    cache->makeWanted(wanted);
    cache->endFrame();
  }
  // Whether the picture's texture at its own size is held (a frame would draw it at once).
  bool held(const display::Picture& p) {
    bool pending = false;
    return cache->picture(p, 1, std::nullopt, false, pending) != nullptr;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<platform::sdl::ContentSdl> content;
  platform::sdl::StageLayout layout;
  std::unique_ptr<platform::sdl::TextureCache> cache;
};
