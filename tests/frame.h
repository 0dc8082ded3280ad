/*
 * Draws a stage into memory so that a test can ask for the colour at a point. Surface, SDL
 * renderer and game renderer are built in that order, each on the one before. A call to draw fills
 * the pixel copy that rgb reads, so it must come first.
 */
#pragma once
// A rendered frame of the stage: the game's own renderer on SDL's software renderer, read back.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/stage.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/renderer.h"

struct Frame {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<platform::sdl::Renderer> renderer;
  std::vector<std::uint32_t> pixels;
  int w = 0, h = 0;

  explicit Frame(platform::sdl::ContentSdl& content, int width = 1280, int height = 800) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<platform::sdl::Renderer>(sdl, content);
    renderer->setOutputSize(width, height);
  }
  ~Frame() {
    // Teardown runs against the order of building, because each layer uses the one below it.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  void draw(display::Stage& stage) {
    renderer->draw(stage);
    renderer->readPixels(pixels, w, h);
  }
  // The colour at a stage point (stage units, 1280 x 800).
  std::uint32_t rgb(display::Point p) const {
    // One scale serves both axes, so the frame must keep the 1280 x 800 shape: at width 640, point
    // (1000, 600) reads pixel (500, 300).
    float s = static_cast<float>(w) / 1280.0f;
    int x = static_cast<int>(p.x * s), y = static_cast<int>(p.y * s);
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xffffff;
  }
};
