/*
 * Turns pictures and texts into straight-alpha images and tells whether a point hits a picture. A
 * picture's SVG text is cached by file, recoloured for each request and rasterized in bands; a
 * text is drawn with fonts cached by pixel size and outline. Hit tests use masks of rasters made
 * elsewhere where they can, and rasterize the picture themselves only as the last resort. An
 * unreadable SVG, an outsized scale or a font that does not open yields nothing to draw instead of
 * an exception.
 */
#include "platform/sdl/content_sdl.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace platform::sdl {

using display::Color;
using display::Image;

namespace {

constexpr double kMaxRasterSide = 16384;
// This allows 67,108,864 pixels, 256 MiB at four bytes each: 16384 by 4096 just fits, though each
// side alone may reach 16384.
constexpr double kMaxRasterPixels = 8192.0 * 8192.0;
constexpr double kMaxTextPixels = 1024;  // font size in pixels, the largest text at 4x
// A whole picture is made in bands of this many bytes: a stage-sized picture at the largest scales
// in a few, each band costing another parse of its SVG.
constexpr size_t kBandBytes = size_t{4} << 20;

// Copies a surface into an image in 0xAARRGGBB straight alpha.
std::shared_ptr<Image> imageFromSurface(SDL_Surface* s) {
  // Null is let through, so a failed render can be passed straight in.
  if (!s) return nullptr;
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!conv) return nullptr;
  auto img = std::make_shared<Image>();
  img->width = conv->w, img->height = conv->h;
  img->pixels.resize(static_cast<size_t>(conv->w) * static_cast<size_t>(conv->h));
  SDL_LockSurface(conv);
  // Copied row by row, because a surface's pitch may be larger than its width times four.
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(&img->pixels[static_cast<size_t>(y) * conv->w],
                static_cast<const std::uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch,
                static_cast<size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return img;
}

int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool identChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_'; }

// Six digits, highest first, so leading zeros stay: 0x00ff80 gives #00ff80. Bits above the low 24
// are ignored.
std::string hexColor(Color c) {
  static const char* digits = "0123456789abcdef";
  std::string out = "#";
  for (int shift = 20; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xf];
  return out;
}

// Straight-alpha "over" of one pixel onto another.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  unsigned sa = src >> 24, da = dst >> 24;
  if (sa == 255 || da == 0) return sa == 0 ? dst : src;
  if (sa == 0) return dst;
  // Weights are kept 255 times too large to stay in integers. White at alpha 128 over opaque
  // black: dw = 255 * 127 = 32385 and a255 = 32640 + 32385 = 65025, so the alpha is 255 and each
  // channel 128. Past the early returns sa is above 0, so a255 is never a zero divisor.
  unsigned dw = da * (255 - sa);
  unsigned a255 = sa * 255 + dw;
  auto mix = [&](int shift) {
    unsigned s = (src >> shift) & 0xff, d = (dst >> shift) & 0xff;
    return ((s * sa * 255 + d * dw + a255 / 2) / a255) << shift;
  };
  return (((a255 + 127) / 255) << 24) | mix(16) | mix(8) | mix(0);
}

}  // namespace

struct ContentSdl::Impl {
  std::string fontFile;
  std::vector<std::uint8_t> fontData;
  bool ttfStarted = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts;  // (pixel size, outline) -> font

  TTF_Font* font(int px, int outline) {
    px = std::max(px, 1);
    auto key = std::make_pair(px, outline);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = nullptr;
    if (!fontData.empty()) {
      // SDL_ttf reads glyphs from this memory as they are needed, so fontData must not change or
      // move while a font is open.
      SDL_RWops* rw = SDL_RWFromConstMem(fontData.data(), static_cast<int>(fontData.size()));
      // The 1 hands the stream to SDL_ttf, which closes it with the font.
      f = TTF_OpenFontRW(rw, 1, px);
      if (f && outline > 0) TTF_SetFontOutline(f, outline);
      if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    }
    // A failure is stored as null too, so the same size is not tried again.
    fonts[key] = f;
    return f;
  }
};

// A font problem does not throw: it is kept in fontProblem_ for fontLoaded() and error(), and
// pictures work without a font.
ContentSdl::ContentSdl(std::shared_ptr<const platform::Assets> assets, std::string fontFile)
    : assets_(std::move(assets)), impl_(std::make_unique<Impl>()) {
  impl_->fontFile = std::move(fontFile);
  if (TTF_Init() != 0) {
    fontProblem_ = std::string("TTF_Init: ") + TTF_GetError();
    return;
  }
  // Set before the font is read, so the destructor calls TTF_Quit even when the reading fails.
  impl_->ttfStarted = true;
  try {
    std::string bytes = assets_->read(impl_->fontFile, display::limits::kFontBytes);
    impl_->fontData.assign(bytes.begin(), bytes.end());
  } catch (const display::ArtError& e) {
    fontProblem_ = e.problem();
    return;
  }
  if (impl_->fontData.empty()) {
    fontProblem_ = "the font file is empty";
    return;
  }
  // Opening reads only the font's header; setting a few glyphs finds a font cut short too.
  TTF_Font* f = impl_->font(32, 0);
  SDL_Surface* sample = f ? TTF_RenderUTF8_Blended(f, "Play Ag", {0, 0, 0, 255}) : nullptr;
  if (!sample) fontProblem_ = std::string("the font does not open: ") + TTF_GetError();
  SDL_FreeSurface(sample);
}

ContentSdl::~ContentSdl() {
  // Fonts must be closed before TTF_Quit, and while fontData, which they read from, still exists.
  for (auto& [key, f] : impl_->fonts)
    if (f) TTF_CloseFont(f);
  impl_->fonts.clear();
  if (impl_->ttfStarted) TTF_Quit();
}

bool ContentSdl::fontLoaded() const { return fontProblem_.empty(); }

std::string ContentSdl::error() const { return fontProblem_.empty() ? "" : impl_->fontFile + ": " + fontProblem_; }

// --- pictures ---

std::string ContentSdl::recolorSvg(const std::string& svg, const std::vector<std::pair<Color, Color>>& recolor) {
  if (recolor.empty()) return svg;
  // The first pair that matches wins. Replacements go to a separate output that is not scanned
  // again, so two pairs can swap two colours.
  auto mapped = [&](Color c) -> const Color* {
    for (const auto& [from, to] : recolor)
      if (from == c) return &to;
    return nullptr;
  };
  std::string out;
  out.reserve(svg.size());
  size_t i = 0;
  const size_t n = svg.size();
  while (i < n) {
    char ch = svg[i];
    if (ch == '#') {
      size_t j = i + 1;
      while (j < n && j - i <= 7 && hexValue(svg[j]) >= 0) ++j;
      // The scan stops after seven digits, enough to tell six from more: #rrggbbaa counts as seven
      // and is left alone, as is the four-digit form.
      size_t digits = j - i - 1;
      // An id can look like a colour: url(#facade) or href="#facade" points at an element and must
      // stay. The identChar test below likewise spares a name such as #add-on.
      bool reference = (i >= 4 && svg.compare(i - 4, 4, "url(") == 0) ||
                       (i >= 1 && (svg[i - 1] == '"' || svg[i - 1] == '\'') && i >= 6 &&
                        svg.compare(i - 6, 5, "href=") == 0);
      if (!reference && (digits == 6 || digits == 3) && (j >= n || !identChar(svg[j]))) {
        Color c = 0;
        if (digits == 6) {
          for (size_t k = i + 1; k < j; ++k) c = (c << 4) | static_cast<Color>(hexValue(svg[k]));
        } else {
          // Each short digit is doubled: #f80 becomes 0xff8800.
          for (size_t k = i + 1; k < j; ++k) {
            Color v = static_cast<Color>(hexValue(svg[k]));
            c = (c << 8) | (v << 4) | v;
          }
        }
        if (const Color* to = mapped(c)) {
          out += hexColor(*to);
          i = j;
          continue;
        }
      }
      // Anything not replaced is copied as it was written, and the scan goes on behind it.
      out.append(svg, i, j - i);
      i = j;
      continue;
    }
    if ((ch == 'r' || ch == 'R') && i + 4 <= n && (i == 0 || !identChar(svg[i - 1])) &&
        (svg.compare(i, 4, "rgb(") == 0 || svg.compare(i, 4, "RGB(") == 0)) {
      // rgb(r, g, b) with integer channels.
      size_t j = i + 4;
      int ch3[3];
      bool ok = true;
      for (int k = 0; k < 3 && ok; ++k) {
        while (j < n && std::isspace(static_cast<unsigned char>(svg[j]))) ++j;
        // Four digits at most are read, so a long number cannot overflow v; it fails the range
        // test instead.
        int v = 0, d = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(svg[j])) && d < 4) v = v * 10 + (svg[j++] - '0'), ++d;
        while (j < n && std::isspace(static_cast<unsigned char>(svg[j]))) ++j;
        // A percentage, a value above 255 or a missing comma ends the attempt; the text is then
        // copied unchanged, starting with the one letter below.
        ok = d > 0 && v <= 255 && j < n && svg[j] == (k < 2 ? ',' : ')');
        ch3[k] = v;
        ++j;
      }
      if (ok) {
        Color c = (static_cast<Color>(ch3[0]) << 16) | (static_cast<Color>(ch3[1]) << 8) | static_cast<Color>(ch3[2]);
        if (const Color* to = mapped(c)) {
          out += hexColor(*to);
          i = j;
          continue;
        }
      }
    }
    out += ch;
    ++i;
  }
  return out;
}

std::string ContentSdl::svgSource(const display::Picture& picture) {
  // Held through the read, so two threads wanting one file read it once, and through the
  // recolouring, so dropCaches() cannot free the text meanwhile.
  std::lock_guard lock(filesMutex_);
  auto it = files_.find(picture.file);
  if (it == files_.end()) {
    std::string text;
    try {
      text = assets_->read(picture.file, display::limits::kSvgBytes);
      display::svgSizeOfText(text, picture.file);  // within the bounds that keep rasterizing it short
    } catch (const display::ArtError&) {
      // Checked at load; a file changed since then draws as nothing.
      text.clear();
    }
    // A failed file is kept as empty text and not read again until dropCaches(). The cached text
    // has its original colours, since pictures with different recolouring may share a file.
    it = files_.emplace(picture.file, std::move(text)).first;
  }
  return recolorSvg(it->second, picture.recolor);
}

std::pair<int, int> ContentSdl::rasterSize(const display::Picture& picture, float scale) {
  // Written this way round so that a NaN scale is refused too. A size of 0 by 0 means there is
  // nothing to draw.
  if (!(scale > 0)) return {0, 0};
  double w0 = picture.width > 0 ? picture.width : 1, h0 = picture.height > 0 ? picture.height : 1;
  // A side never rounds away: 30 by 10 at scale 0.04 would be 1 by 0 and becomes 1 by 1.
  double wd = std::max(1.0, std::round(w0 * scale)), hd = std::max(1.0, std::round(h0 * scale));
  // A ceiling however the scales multiply: past it the picture draws as nothing, not gigabytes.
  if (!(wd <= kMaxRasterSide && hd <= kMaxRasterSide && wd * hd <= kMaxRasterPixels)) return {0, 0};
  return {static_cast<int>(wd), static_cast<int>(hd)};
}

SvgBands ContentSdl::startPicture(const display::Picture& picture, float scale) {
  auto [w, h] = rasterSize(picture, scale);
  // With no size to draw, the file is not even read.
  return SvgBands(w == 0 ? std::string() : svgSource(picture), w, h);
}

// At four bytes a pixel a band holds 1,048,576 pixels: 1024 rows at width 1024, 64 at width 16384.
// At least one row is given, so each step can move forward.
int ContentSdl::bandRows(int width) { return std::max(1, static_cast<int>(kBandBytes / 4 / std::max(width, 1))); }

std::shared_ptr<Image> ContentSdl::renderPicture(const display::Picture& picture, float scale) {
  SvgBands bands = startPicture(picture, scale);
  while (!bands.done()) bands.step(bandRows(bands.width()));
  return bands.take();
}

std::shared_ptr<const Image> ContentSdl::rasterize(const display::Picture& picture, float scale) {
  // Scales are told apart in steps of 1/1024 (1.5 is 1536). The key holds the picture's address,
  // so a picture must stay where it is until dropCaches().
  auto key = std::make_pair(&picture, std::lround(static_cast<double>(scale) * 1024));
  auto it = rasters_.find(key);
  if (it != rasters_.end()) return it->second;
  std::shared_ptr<const Image> img = renderPicture(picture, scale);
  rasters_[key] = img;
  return img;
}

// One bit per pixel, each row padded to whole bytes: a width of 10 takes a stride of 2. An opaque
// picture stores no bits, only its size for the bounds test.
HitMask::HitMask(const Image& raster, bool opaque)
    : width_(raster.width), height_(raster.height), stride_((raster.width + 7) / 8), opaque_(opaque) {
  if (opaque_) return;
  bits_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0);
  for (int y = 0; y < height_; ++y) {
    const std::uint32_t* row = &raster.pixels[static_cast<size_t>(y) * width_];
    std::uint8_t* out = &bits_[static_cast<size_t>(y) * stride_];
    // Eight pixels to a byte, written once: this runs over every pixel the renderer rasterizes.
    for (int x0 = 0; x0 < width_; x0 += 8) {
      unsigned byte = 0;
      // A value above 0xffffff has a non-zero alpha, so even the faintest edge pixel counts as a
      // hit.
      for (int k = 0, n = std::min(8, width_ - x0); k < n; ++k) byte |= unsigned{row[x0 + k] > 0xffffffu} << k;
      out[x0 >> 3] = static_cast<std::uint8_t>(byte);
    }
  }
}

bool HitMask::hit(const display::Picture& picture, display::Point local) const {
  // The mask of a failed raster has no width and is never hit; the size tests also keep the
  // divisions below from dividing by zero.
  if (width_ == 0 || picture.width <= 0 || picture.height <= 0) return false;
  // Picture units are mapped to the raster's own pixels, so a mask of any scale serves: in a
  // raster 200 wide of a picture 100 wide, x = 30.5 is pixel 61, bit 5 of byte 7. Without floor,
  // -0.3 would become 0 and count as inside.
  int x = static_cast<int>(std::floor(local.x * static_cast<float>(width_) / picture.width));
  int y = static_cast<int>(std::floor(local.y * static_cast<float>(height_) / picture.height));
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return opaque_ || (bits_[static_cast<size_t>(y) * stride_ + static_cast<size_t>(x >> 3)] >> (x & 7)) & 1;
}

void ContentSdl::keepHitMask(const display::Picture& picture, std::shared_ptr<const HitMask> mask) {
  // Only a weak reference is kept: the mask lasts as long as its owner holds it, and pictureHit()
  // falls back to other sources afterwards.
  drawnMasks_[&picture] = std::move(mask);
  aheadMasks_.erase(&picture);
}

bool ContentSdl::pictureHit(const display::Picture& picture, display::Point local) {
  auto drawn = drawnMasks_.find(&picture);
  if (drawn != drawnMasks_.end()) {
    if (auto mask = drawn->second.lock()) return mask->hit(picture, local);
    drawnMasks_.erase(drawn);
  }
  if (auto ahead = aheadMasks_.find(&picture); ahead != aheadMasks_.end()) return ahead->second->hit(picture, local);
  // A mask made ahead is held here from its first use, so madeAhead_ is not asked again until the
  // mask is dropped.
  if (std::shared_ptr<const HitMask> mask = madeAhead_ ? madeAhead_(picture) : nullptr)
    return aheadMasks_.emplace(&picture, std::move(mask)).first->second->hit(picture, local);
  auto it = ownMasks_.find(&picture);
  if (it == ownMasks_.end()) {
    std::shared_ptr<Image> img = renderPicture(picture, 1);
    // A failed raster is remembered as an empty mask, so it is not rendered again for every
    // pointer move.
    it = ownMasks_.emplace(&picture, HitMask(img ? *img : Image{})).first;
  }
  return it->second.hit(picture, local);
}

std::shared_ptr<const Image> ContentSdl::decodePng(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length is tested first, so that memcmp never reads past a short buffer.
  if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = IMG_LoadPNG_RW(rw);
  // IMG_LoadPNG_RW leaves the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(rw);
  if (!s) return nullptr;
  auto img = imageFromSurface(s);
  SDL_FreeSurface(s);
  return img;
}

// Images already handed out live on through their shared pointers, and the fonts stay open. The
// lock guards files_ alone, so call this on the thread that uses the other caches.
void ContentSdl::dropCaches() {
  rasters_.clear();
  drawnMasks_.clear();
  aheadMasks_.clear();
  ownMasks_.clear();
  std::lock_guard lock(filesMutex_);
  files_.clear();
}

// --- texts ---

namespace {
SDL_Color sdlColor(Color c) {
  return {static_cast<Uint8>((c >> 16) & 0xff), static_cast<Uint8>((c >> 8) & 0xff), static_cast<Uint8>(c & 0xff), 255};
}

SDL_Surface* renderLines(TTF_Font* f, const std::string& text, Color c, display::TextAlign align) {
  if (text.find('\n') == std::string::npos) return TTF_RenderUTF8_Blended(f, text.c_str(), sdlColor(c));
  // The alignment is a setting of the cached font, which other texts share, so it is set before
  // every wrapped render.
  TTF_SetFontWrappedAlign(f, align == display::TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                             : align == display::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
  // A wrap width of 0 breaks lines only at the newlines.
  return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), sdlColor(c), 0);
}
}  // namespace

display::Rect ContentSdl::textBounds(const display::TextStyle& style) {
  TTF_Font* f = impl_->font(static_cast<int>(std::lround(style.size)), 0);
  float outline = std::max(0.0f, std::round(style.outline));
  float w = 0, h = 0;
  if (f && !style.text.empty()) {
    std::istringstream lines(style.text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      int lw = 0, lh = 0;
      // An empty line adds no width but still counts towards the height.
      if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &lw, &lh);
      w = std::max(w, static_cast<float>(lw));
      ++count;
    }
    // The last line takes the font's height and those before it a line skip: three lines with skip
    // 40 and height 38 make 118, and an outline of 2 makes that 122.
    h = static_cast<float>(count > 1 ? TTF_FontLineSkip(f) * (count - 1) + TTF_FontHeight(f) : TTF_FontHeight(f));
    w += 2 * outline, h += 2 * outline;
  }
  // A set width replaces the measured one, outline included.
  if (style.width > 0) w = style.width;
  return {0, 0, w, h};
}

ContentSdl::TextImage ContentSdl::renderText(const display::TextStyle& style, float scale) {
  TextImage out;
  if (style.text.empty() || !(scale > 0)) return out;
  double pxd = std::round(static_cast<double>(style.size) * scale);
  // An outline never vanishes at a small scale: 2 at scale 0.1 rounds to 0 and is drawn 1 pixel
  // wide.
  double outlined = style.outline > 0 ? std::max(1.0, std::round(static_cast<double>(style.outline) * scale)) : 0;
  // Scales multiplied through nested clips could ask for glyphs of gigabytes: past the ceiling the
  // text draws as nothing.
  if (!(pxd >= 1 && pxd <= kMaxTextPixels && outlined <= kMaxTextPixels)) return out;
  int px = static_cast<int>(pxd), outline = static_cast<int>(outlined);
  TTF_Font* fill = impl_->font(px, 0);
  if (!fill) return out;
  SDL_Surface* fs = renderLines(fill, style.text, style.color, style.align);
  if (!fs) return out;
  std::shared_ptr<Image> img = imageFromSurface(fs);
  SDL_FreeSurface(fs);
  if (!img) return out;
  if (outline > 0) {
    TTF_Font* ol = impl_->font(px, outline);
    SDL_Surface* os = ol ? renderLines(ol, style.text, style.outlineColor, style.align) : nullptr;
    // If the outline cannot be rendered, the fill is still shown alone.
    if (std::shared_ptr<Image> under = imageFromSurface(os)) {
      // The fill goes over the outline, offset by the outline's width.
      for (int y = 0; y < img->height; ++y) {
        int uy = y + outline;
        if (uy >= under->height) break;
        for (int x = 0; x < img->width; ++x) {
          int ux = x + outline;
          if (ux >= under->width) break;
          std::uint32_t& d = under->pixels[static_cast<size_t>(uy) * under->width + ux];
          d = over(img->pixels[static_cast<size_t>(y) * img->width + x], d);
        }
      }
      img = under;
    }
    if (os) SDL_FreeSurface(os);
  }
  // Pixels go back to stage units: 300 pixels at scale 2 are 150 units, which in a box of 200
  // start at x = 25 when centred and 50 when right-aligned. Without a set width the box is the
  // text itself and x is 0.
  float w = static_cast<float>(img->width) / scale, h = static_cast<float>(img->height) / scale;
  float boxW = style.width > 0 ? style.width : w;
  float x = style.align == display::TextAlign::Center ? (boxW - w) / 2
            : style.align == display::TextAlign::Right ? boxW - w
                                                       : 0.0f;
  out.image = img;
  out.box = {x, 0, w, h};
  return out;
}

}  // namespace platform::sdl
