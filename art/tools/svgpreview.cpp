// Rasterizes one SVG with the same rasterizer the game uses and writes a PNG, so an artist sees
// exactly what the game will draw. Usage: svgpreview in.svg out.png [scale]
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: svgpreview in.svg out.png [scale]\n");
    return 2;
  }
  double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
  SDL_RWops* probe = SDL_RWFromFile(argv[1], "rb");
  if (!probe) {
    std::fprintf(stderr, "%s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_Surface* natural = IMG_LoadSVG_RW(probe);
  SDL_RWclose(probe);
  if (!natural) {
    std::fprintf(stderr, "%s: does not parse: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  int w = static_cast<int>(natural->w * scale + 0.5), h = static_cast<int>(natural->h * scale + 0.5);
  SDL_FreeSurface(natural);
  SDL_Surface* s = IMG_LoadSizedSVG_RW(SDL_RWFromFile(argv[1], "rb"), w, h);
  if (!s) {
    std::fprintf(stderr, "%s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  // Put the picture on a light checkerboard so transparent parts are visible.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < out->h; y += 16)
    for (int x = 0; x < out->w; x += 16) {
      SDL_Rect r{x, y, 16, 16};
      bool dark = ((x / 16) + (y / 16)) % 2;
      SDL_FillRect(out, &r, dark ? SDL_MapRGB(out->format, 0xd8, 0xd8, 0xd8)
                                 : SDL_MapRGB(out->format, 0xf4, 0xf4, 0xf4));
    }
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(s, nullptr, out, nullptr);
  int rc = IMG_SavePNG(out, argv[2]) == 0 ? 0 : 1;
  SDL_FreeSurface(s);
  SDL_FreeSurface(out);
  return rc;
}
