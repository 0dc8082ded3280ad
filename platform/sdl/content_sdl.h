#pragma once
// The content source of the SDL backend: SVG pictures rasterized by SDL_image at any scale (with
// the art's colour substitutions applied to the SVG text before parsing), texts set in the
// bundled font by SDL_ttf with an optional outline under the fill, and PNG decoding. Every image
// it returns is 0xAARRGGBB in straight alpha.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/display/content.h"
#include "platform/sdl/svg_bands.h"

namespace platform::sdl {

// The pixels a hit test looks at: one bit per pixel of a raster, set where it is not transparent.
class HitMask {
 public:
  // `opaque`: the caller found every pixel at full alpha, so no bits are needed.
  explicit HitMask(const display::Image& raster, bool opaque = false);
  // Whether a point of the picture's own coordinates falls on a drawn pixel.
  bool hit(const display::Picture& picture, display::Point local) const;

 private:
  int width_ = 0, height_ = 0, stride_ = 0;  // stride: bytes per row
  bool opaque_ = false;
  std::vector<std::uint8_t> bits_;
};

class ContentSdl : public display::ContentSource {
 public:
  // Needs SDL_ttf's font file; TTF is initialised here and released by the destructor. The font
  // and the pictures are read through the assets.
  ContentSdl(std::shared_ptr<const platform::Assets> assets, std::string fontFile);
  ~ContentSdl() override;
  ContentSdl(const ContentSdl&) = delete;
  ContentSdl& operator=(const ContentSdl&) = delete;

  // Whether the font opened and sets text; when not, texts measure and draw as nothing,
  // fontProblem() says why and error() says it with the font's file.
  bool fontLoaded() const;
  const std::string& fontProblem() const { return fontProblem_; }
  std::string error() const;

  display::Rect textBounds(const display::TextStyle& style) override;
  // Against the mask of a raster drawn on the display (see keepHitMask), else of one made ahead
  // and not drawn yet (see setMadeAhead), or else of one made at scale 1 for the purpose and kept.
  bool pictureHit(const display::Picture& picture, display::Point local) override;
  // Where hit tests find rasters made ahead of drawing: a clip just shown is hit-tested before the
  // frame that draws it, and would otherwise be rasterized again at scale 1 in that moment.
  using MadeAhead = std::function<std::shared_ptr<const HitMask>(const display::Picture&)>;
  void setMadeAhead(MadeAhead madeAhead) { madeAhead_ = std::move(madeAhead); }
  // The hit mask of a raster the caller made of the picture (the renderer, for its texture): hit
  // tests read it while the caller holds it, instead of rasterizing the picture a second time.
  void keepHitMask(const display::Picture& picture, std::shared_ptr<const HitMask> mask);
  // Cached per (picture, scale).
  std::shared_ptr<const display::Image> rasterize(const display::Picture& picture, float scale) override;
  std::shared_ptr<const display::Image> decodePng(const std::vector<std::uint8_t>& bytes) override;

  // A fresh raster of a picture, not cached (the renderer keeps textures instead); null if the
  // SVG does not parse. Made in bands of a few megabytes, so the picture is held once while it is
  // made. Safe to call from several threads at once.
  std::shared_ptr<display::Image> renderPicture(const display::Picture& picture, float scale);
  // The same raster, to be made a band at a time by the caller.
  SvgBands startPicture(const display::Picture& picture, float scale);
  // Rows of a band of about a few megabytes for a raster `width` pixels wide.
  static int bandRows(int width);
  // The size in pixels renderPicture makes at a scale (0 x 0 past the ceiling).
  static std::pair<int, int> rasterSize(const display::Picture& picture, float scale);

  // A text set at a scale: the image and where it goes in the text's own units (alignment inside
  // the style's width applied).
  struct TextImage {
    std::shared_ptr<display::Image> image;
    display::Rect box;
  };
  TextImage renderText(const display::TextStyle& style, float scale);

  // Forgets cached rasters, hit masks and SVG sources.
  void dropCaches();
  // Gives back the cached rasters (the pictures masks are made of) and the hit masks of rasters
  // made ahead. A stroke layer reads them only when its mask changes, so a screen change leaves
  // them to the screen that went; they are made again on use.
  void releaseRasters() { rasters_.clear(), aheadMasks_.clear(); }

  // The SVG text with colours substituted: #rrggbb in either case, #rgb shorthand and
  // rgb(r, g, b), each written back as #rrggbb. All substitutions apply at once (a -> b, b -> c
  // turns a into b, not c); references such as url(#abc) are left alone.
  static std::string recolorSvg(const std::string& svg,
                                const std::vector<std::pair<display::Color, display::Color>>& recolor);

 private:
  struct Impl;
  // The picture's SVG text with its colour substitutions; empty if the file cannot be read.
  std::string svgSource(const display::Picture& picture);

  std::shared_ptr<const platform::Assets> assets_;
  std::unique_ptr<Impl> impl_;
  std::string fontProblem_;
  std::map<std::pair<const display::Picture*, long>, std::shared_ptr<const display::Image>> rasters_;
  std::map<const display::Picture*, std::weak_ptr<const HitMask>> drawnMasks_;
  MadeAhead madeAhead_;
  // Of rasters made ahead, until the renderer draws the picture and keeps the mask of its own.
  std::map<const display::Picture*, std::shared_ptr<const HitMask>> aheadMasks_;
  // Of pictures hit-tested while no texture held them; kept, as they are small and the screens come back.
  std::map<const display::Picture*, HitMask> ownMasks_;
  std::mutex filesMutex_;  // renderPicture reads files_ on worker threads
  std::map<std::string, std::string> files_;  // SVG text by file, as read
};

}  // namespace platform::sdl
