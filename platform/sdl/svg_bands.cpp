#include "platform/sdl/svg_bands.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform::sdl {

namespace {

// A plain number, with "px" or no unit.
std::optional<float> plainLength(const std::string& v) {
  const char* s = v.c_str();
  char* end = nullptr;
  float f = std::strtof(s, &end);
  if (end == s) return std::nullopt;
  std::string rest(end);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  if (!rest.empty() && rest != "px") return std::nullopt;
  return f;
}

// Copies a band of RGBA32 rows into 0xAARRGGBB rows: red and blue change places.
void copyRows(const SDL_Surface* s, display::Image& into, int y0, int rows) {
  for (int y = 0; y < rows; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                             static_cast<size_t>(y) * s->pitch);
    std::uint32_t* dst = &into.pixels[static_cast<size_t>(y0 + y) * into.width];
    for (int x = 0; x < into.width; ++x) {
      std::uint32_t p = src[x];
      dst[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
  }
}

SDL_Surface* draw(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  // RGBA32 is what SDL_image makes; anything else is converted once.
  if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    s = c;
  }
  return s;
}

}  // namespace

SvgBands::SvgBands(std::string svg, int w, int h) : svg_(std::move(svg)), w_(w), h_(h) {
  if (w_ <= 0 || h_ <= 0 || svg_.empty()) {
    done_ = true;
    return;
  }
  if (!parseRoot(w, h)) head_.clear(), tail_.clear();
}

// Finds the root element's width, height and view, and splits the document around them.
bool SvgBands::parseRoot(int w, int h) {
  if (svg_.find('%') != std::string::npos) return false;
  size_t open = svg_.find("<svg");
  while (open != std::string::npos && open + 4 < svg_.size() && !std::isspace(static_cast<unsigned char>(svg_[open + 4])))
    open = svg_.find("<svg", open + 4);
  if (open == std::string::npos || open + 4 >= svg_.size()) return false;
  std::string kept = svg_.substr(0, open + 4);
  std::optional<float> width, height;
  float view[4] = {0, 0, 0, 0};
  bool hasView = false;
  size_t i = open + 4;
  for (;;) {
    while (i < svg_.size() && std::isspace(static_cast<unsigned char>(svg_[i]))) ++i;
    if (i >= svg_.size()) return false;
    if (svg_[i] == '>' || svg_[i] == '/') break;
    size_t name = i;
    while (i < svg_.size() && svg_[i] != '=' && !std::isspace(static_cast<unsigned char>(svg_[i]))) ++i;
    std::string key = svg_.substr(name, i - name);
    while (i < svg_.size() && std::isspace(static_cast<unsigned char>(svg_[i]))) ++i;
    if (i >= svg_.size() || svg_[i] != '=') return false;
    ++i;
    while (i < svg_.size() && std::isspace(static_cast<unsigned char>(svg_[i]))) ++i;
    if (i >= svg_.size() || (svg_[i] != '"' && svg_[i] != '\'')) return false;
    char quote = svg_[i];
    size_t end = svg_.find(quote, i + 1);
    if (end == std::string::npos) return false;
    std::string value = svg_.substr(i + 1, end - i - 1);
    std::string attribute = svg_.substr(name, end + 1 - name);
    i = end + 1;
    if (key == "width") {
      if (!(width = plainLength(value))) return false;
    } else if (key == "height") {
      if (!(height = plainLength(value))) return false;
    } else if (key == "viewBox") {
      for (char& c : value)
        if (c == ',') c = ' ';
      if (std::sscanf(value.c_str(), "%f %f %f %f", &view[0], &view[1], &view[2], &view[3]) != 4) return false;
      hasView = true;
    } else if (key == "preserveAspectRatio") {
      return false;
    } else {
      kept += ' ' + attribute;
    }
  }
  if (!width || !height || !(*width > 0) || !(*height > 0)) return false;
  float vx = 0, vy = 0, vw = *width, vh = *height;
  if (hasView && view[2] > 0 && view[3] > 0) vx = view[0], vy = view[1], vw = view[2], vh = view[3];
  // As the parser maps the view onto the root's size (each axis on its own: it fits nothing
  // unless asked to), and SDL_image the root's size into w x h (fitted whole).
  float scale = std::min(static_cast<float>(w) / *width, static_cast<float>(h) / *height);
  int iw = static_cast<int>(std::ceil(*width * scale)), ih = static_cast<int>(std::ceil(*height * scale));
  if (iw <= 0 || ih <= 0 || iw > w + 1 || ih > h + 1) return false;
  originX_ = vx, originY_ = vy;
  pixelsPerUnitX_ = *width / vw * scale, pixelsPerUnitY_ = *height / vh * scale;
  head_ = std::move(kept);
  tail_ = svg_.substr(i);
  image_ = std::make_shared<display::Image>();
  image_->width = iw, image_->height = ih;
  image_->pixels.resize(static_cast<size_t>(iw) * static_cast<size_t>(ih));
  return true;
}

void SvgBands::step(int rows) {
  if (done_) return;
  if (!banded()) {
    // Whole, at the size asked for.
    done_ = true;
    SDL_Surface* s = draw(svg_, w_, h_);
    if (!s) return;
    image_ = std::make_shared<display::Image>();
    image_->width = s->w, image_->height = s->h;
    image_->pixels.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    SDL_LockSurface(s);
    copyRows(s, *image_, 0, s->h);
    SDL_UnlockSurface(s);
    row_ = s->h;
    SDL_FreeSurface(s);
    return;
  }
  int band = std::clamp(rows, 1, image_->height - row_);
  std::string doc;
  if (row_ == 0 && band == image_->height) {
    doc = svg_;  // all of it: the document as it is
  } else {
    char root[200];
    std::snprintf(root, sizeof root, " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\"",
                  image_->width, band, static_cast<double>(originX_),
                  static_cast<double>(originY_ + static_cast<float>(row_) / pixelsPerUnitY_),
                  static_cast<double>(static_cast<float>(image_->width) / pixelsPerUnitX_),
                  static_cast<double>(static_cast<float>(band) / pixelsPerUnitY_));
    doc.reserve(head_.size() + tail_.size() + sizeof root);
    doc.append(head_).append(root).append(tail_);
  }
  SDL_Surface* s = row_ == 0 && band == image_->height ? draw(doc, w_, h_) : draw(doc, image_->width, band);
  if (!s || s->w != image_->width || s->h < band) {
    if (s) SDL_FreeSurface(s);
    image_.reset();
    done_ = true;
    return;
  }
  SDL_LockSurface(s);
  copyRows(s, *image_, row_, band);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  row_ += band;
  done_ = row_ >= image_->height;
}

std::shared_ptr<display::Image> SvgBands::take() { return done_ ? std::move(image_) : nullptr; }

}  // namespace platform::sdl
