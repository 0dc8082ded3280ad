#pragma once
// The content source of the SDL backend: SVG pictures rasterized by SDL_image at any scale (with
// the art's colour substitutions applied to the SVG text before parsing), texts set in the
// bundled font by SDL_ttf with an optional outline under the fill, and PNG decoding. Every image
// it returns is 0xAARRGGBB in straight alpha.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/content.h"

namespace platform::sdl {

class ContentSdl : public display::ContentSource {
 public:
  // Needs SDL_ttf's font file; TTF is initialised here and released by the destructor.
  explicit ContentSdl(std::string fontFile);
  ~ContentSdl() override;
  ContentSdl(const ContentSdl&) = delete;
  ContentSdl& operator=(const ContentSdl&) = delete;

  // Whether the font opened and sets text; when not, texts measure and draw as nothing,
  // fontProblem() says why and error() says it with the font's file.
  bool fontLoaded() const;
  const std::string& fontProblem() const { return fontProblem_; }
  std::string error() const;

  display::Rect textBounds(const display::TextStyle& style) override;
  // Against the picture's alpha at scale 1, kept as one byte per pixel.
  bool pictureHit(const display::Picture& picture, display::Point local) override;
  // Cached per (picture, scale).
  std::shared_ptr<const display::Image> rasterize(const display::Picture& picture, float scale) override;
  std::shared_ptr<const display::Image> decodePng(const std::vector<std::uint8_t>& bytes) override;

  // A fresh raster of a picture, not cached (the renderer keeps textures instead); null if the
  // SVG does not parse.
  std::shared_ptr<display::Image> renderPicture(const display::Picture& picture, float scale);

  // A text set at a scale: the image and where it goes in the text's own units (alignment inside
  // the style's width applied).
  struct TextImage {
    std::shared_ptr<display::Image> image;
    display::Rect box;
  };
  TextImage renderText(const display::TextStyle& style, float scale);

  // Forgets cached rasters, hit masks and SVG sources.
  void dropCaches();
  // Gives back the cached rasters (the pictures masks are made of). A stroke layer reads them
  // only when its mask changes, so a screen change leaves them to the screen that went; they are
  // made again on use.
  void releaseRasters() { rasters_.clear(); }

  // The SVG text with colours substituted: #rrggbb in either case, #rgb shorthand and
  // rgb(r, g, b), each written back as #rrggbb. All substitutions apply at once (a -> b, b -> c
  // turns a into b, not c); references such as url(#abc) are left alone.
  static std::string recolorSvg(const std::string& svg,
                                const std::vector<std::pair<display::Color, display::Color>>& recolor);

 private:
  struct Impl;
  // The picture's SVG text with its colour substitutions; empty if the file cannot be read.
  std::string svgSource(const display::Picture& picture);

  std::unique_ptr<Impl> impl_;
  std::string fontProblem_;
  std::map<std::pair<const display::Picture*, long>, std::shared_ptr<const display::Image>> rasters_;
  struct HitMask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;
  };
  std::map<const display::Picture*, HitMask> hitMasks_;
  std::map<std::string, std::string> files_;  // SVG text by file, as read
};

}  // namespace platform::sdl
