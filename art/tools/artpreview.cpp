// Renders one symbol of the art library at one frame with the game's own renderer (software,
// no window on screen) and writes a PNG.
// Usage: artpreview SYMBOL FRAME out.png [artDir] [--scale S]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/factory.h"
#include "platform/display/library.h"
#include "platform/display/stage.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/assets_sdl.h"

namespace {

// Parses the command line, then builds one clip tree from the art folder, puts it at the root of a
// stage, stops it at the requested frame and draws it through the game's renderer. The pixels are
// read back into memory, saved as a PNG and summed up in one printed line. The SDL renderer is set
// up first and outlives all the display objects. Exit status is 2 for bad arguments and 1 when
// rendering or saving fails.
int usage() {
  std::fprintf(stderr, "usage: artpreview SYMBOL FRAME out.png [artDir] [--scale S]\n");
  return 2;
}

// Counts the clip itself plus its descendants at every depth, so a clip without children gives 1.
int countClips(const display::Clip& c) {
  int n = 1;
  for (const auto& ch : c.children()) n += countClips(*ch);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  float scale = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--scale" && i + 1 < argc) {
      scale = static_cast<float>(std::atof(argv[++i]));
      // atof gives 0 for text that is no number, so that is refused here as well; the negated test
      // also refuses NaN, which `scale <= 0` would let through.
      if (!(scale > 0)) return usage();
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 3 || args.size() > 4) return usage();
  const std::string symbolName = args[0], outFile = args[2];
  const std::string artDir = args.size() > 3 ? args[3] : "art";
  char* end = nullptr;
  long frame = std::strtol(args[1].c_str(), &end, 10);
  // "12x" stops at the x and is refused by *end; an empty argument parses as 0 and is refused by
  // the range test.
  if (!end || *end != '\0' || frame < 1) {
    std::fprintf(stderr, "artpreview: FRAME must be a frame number from 1\n");
    return 2;
  }

  // No display needed: the offscreen driver, or a renderer on a plain surface if even that fails.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // The 0 given to setenv keeps a driver already set in the environment. A failure here is not
  // fatal, since the plain surface below needs no video.
  bool video = SDL_Init(SDL_INIT_VIDEO) == 0;
  // Adding 0.5 before the cast rounds to the nearest pixel: 853.6 becomes 854, not 853.
  const int W = static_cast<int>(display::Stage::kWidth * scale + 0.5f);
  const int H = static_cast<int>(display::Stage::kHeight * scale + 0.5f);
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  if (video) {
    window = SDL_CreateWindow("artpreview", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  // Also reached when the window exists but its renderer could not be made; that window is still
  // destroyed at the end.
  if (!sdl) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
  }
  if (!sdl) {
    std::fprintf(stderr, "artpreview: no software renderer: %s\n", SDL_GetError());
    return 1;
  }

  int rc = 0;
  try {
    display::ArtLibrary library = display::ArtLibrary::load(artDir, std::make_shared<platform::sdl::SdlAssets>());
    platform::sdl::ContentSdl content(library.sharedAssets(), library.fontFile());
    if (!content.fontLoaded()) std::fprintf(stderr, "artpreview: warning: %s\n", content.error().c_str());
    // Registers a pointer to a local, so it must be reset on both the normal and the exception
    // path.
    display::setContentSource(&content);
    {
      display::ClassRegistry classes;  // linkage classes fall back to plain clips
      display::ClipFactory factory(library, classes);
      display::Stage stage;
      std::shared_ptr<display::Clip> clip = factory.create(symbolName);
      stage.setRoot(clip);
      if (frame > clip->totalFrames())
        std::fprintf(stderr, "artpreview: warning: %s has %d frames; showing frame %d\n", symbolName.c_str(),
                     clip->totalFrames(), clip->totalFrames());
      clip->gotoAndStop(static_cast<int>(frame));

      platform::sdl::Renderer renderer(sdl, content);
      renderer.setOutputSize(W, H);
      renderer.setRenderScale(scale);
      renderer.draw(stage);
      std::vector<std::uint32_t> pixels;
      int w = 0, h = 0;
      if (!renderer.readPixels(pixels, w, h)) throw std::runtime_error(std::string("cannot read the frame: ") + SDL_GetError());
      // The surface borrows the vector's memory, so pixels must outlive it; a row is w * 4 bytes.
      SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
      if (!out || IMG_SavePNG(out, outFile.c_str()) != 0) {
        std::fprintf(stderr, "artpreview: %s: %s\n", outFile.c_str(), IMG_GetError());
        rc = 1;
      }
      if (out) SDL_FreeSurface(out);
      display::Rect b = clip->getBounds();
      std::printf("%s frame %d of %d: %d clips, bounds (%.0f, %.0f) %.0f x %.0f, %d draws -> %s\n", symbolName.c_str(),
                  clip->currentFrame(), clip->totalFrames(), countClips(*clip), static_cast<double>(b.x),
                  static_cast<double>(b.y), static_cast<double>(b.w), static_cast<double>(b.h),
                  renderer.stats().drawCalls, outFile.c_str());
    }
    display::setContentSource(nullptr);
  } catch (const std::exception& e) {
    display::setContentSource(nullptr);
    std::fprintf(stderr, "artpreview: %s\n", e.what());
    rc = 1;
  }
  // Destroyed before the window or surface it draws on.
  SDL_DestroyRenderer(sdl);
  if (window) SDL_DestroyWindow(window);
  if (surface) SDL_FreeSurface(surface);
  SDL_Quit();
  return rc;
}
