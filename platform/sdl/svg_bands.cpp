#include "platform/sdl/svg_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#ifdef DRESSUP_NANOSVG
#include "platform/web/svg_edges.h"
#else
#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#endif

namespace platform::sdl {

namespace {

// Turns rows of RGBA bytes, in place, into 0xAARRGGBB pixels: red and blue change places.
void toArgb(std::uint32_t* row, int n) {
  for (int x = 0; x < n; ++x) {
    std::uint32_t p = row[x];
    row[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
  }
}

#ifdef DRESSUP_NANOSVG

// The parser and rasterizer SDL_image draws with, called as it calls them: the document in
// pixels at 96 dpi, fitted whole into w x h by one scale, its size rounded up. Each shape is
// flattened into sorted edges at the first band it reaches and kept only while bands below still
// meet its edges; a band rasterizes only the edges that reach its rows, so its cost follows what
// it shows, not the height of the shapes it crosses.
class ParsedRows : public SvgRows {
 public:
  ParsedRows(std::string svg, int w, int h) : svg_(std::move(svg)), w_(w), h_(h) {}
  ~ParsedRows() override {
    if (rasterizer_) nsvgDeleteRasterizer(rasterizer_);
    if (image_) nsvgDelete(image_);
  }
  ParsedRows(const ParsedRows&) = delete;
  ParsedRows& operator=(const ParsedRows&) = delete;

  std::pair<int, int> sizeKnown() const override { return {0, 0}; }
  bool banded() const override { return true; }
  bool parsesEachBand() const override { return false; }

  std::pair<int, int> open() override {
    image_ = nsvgParse(svg_.data(), "px", 96.0f);  // it writes into the text it reads
    std::string().swap(svg_);
    if (!image_ || !(image_->width > 0.0f) || !(image_->height > 0.0f)) return {0, 0};
    rasterizer_ = nsvgCreateRasterizer();
    if (!rasterizer_) return {0, 0};
    scale_ = std::min(static_cast<float>(w_) / image_->width, static_cast<float>(h_) / image_->height);
    for (NSVGshape* s = image_->shapes; s; s = s->next)
      if (s->flags & NSVG_FLAGS_VISIBLE) shapes_.push_back(Shape{s, false, false, {}});
    height_ = static_cast<int>(std::ceil(image_->height * scale_));
    return {static_cast<int>(std::ceil(image_->width * scale_)), height_};
  }

  bool draw(display::Image& into, int y0, int rows) override {
    const float top = static_cast<float>(y0), bottom = static_cast<float>(y0 + rows);
    std::uint32_t* first = &into.pixels[static_cast<size_t>(y0) * static_cast<size_t>(into.width)];
    dressupBeginBand(rasterizer_, reinterpret_cast<unsigned char*>(first), into.width, rows, into.width * 4);
    for (Shape& s : shapes_) {
      if (s.done) continue;
      if (!s.flattened) {
        // A shape is flattened at the first band its bounds (and the reach of its stroke and soft
        // edge) meet.
        float reach = 1;
        if (s.shape->stroke.type != NSVG_PAINT_NONE)
          reach += s.shape->strokeWidth * scale_ / 2 * std::max(s.shape->miterLimit, 1.5f);
        if (!(s.shape->bounds[1] * scale_ - reach < bottom && s.shape->bounds[3] * scale_ + reach > top)) continue;
        for (Part& p : s.parts) p.flatten(rasterizer_, s.shape, scale_, static_cast<int>(&p - s.parts), height_);
        s.flattened = true;
      }
      bool more = false;
      for (int stroke = 0; stroke < 2; ++stroke) {
        Part& p = s.parts[stroke];
        if (p.edges.empty()) continue;
        p.meet(top, bottom);
        float lowest = top;
        for (int i : p.live) lowest = std::max(lowest, p.edges[static_cast<size_t>(i)].y1);
        // Rows below the lowest edge get no cover; a row of margin, as the edges' bottoms are
        // tested again at each row's samples.
        int used = std::min(rows, static_cast<int>(std::floor(lowest - top)) + 2);
        const std::vector<int>& which = p.ordered(rasterizer_, top);
        dressupRasterizeEdges(rasterizer_, s.shape, stroke, p.edges.data(), which.data(), static_cast<int>(which.size()),
                              top, scale_, used);
        more = more || !p.live.empty() || p.next < p.edges.size();
      }
      if (!more) s = Shape{s.shape, true, true, {}};  // its edges go
    }
    dressupEndBand(rasterizer_);
    toArgb(first, into.width * rows);
    return true;
  }

 private:
  // A shape's fill or stroke: its edges sorted by their tops, those that met the last band and
  // may meet the next (in that order), and the first edge no band has met yet.
  struct Part {
    std::vector<DressupEdge> edges;
    std::vector<int> flattenedAt;  // the sorted edges in the order they were flattened
    std::vector<int> close;        // where two tops lie so close that a band may make them equal
    std::vector<int> live;
    size_t next = 0;
    // The tops of `close` the last band made equal, if any did, and the order that gives.
    std::vector<unsigned char> merged, lastMerged;
    std::vector<int> rank, inOrder;

    void flatten(NSVGrasterizer* r, NSVGshape* shape, float scale, int stroke, int height) {
      const size_t n = static_cast<size_t>(dressupFlatten(r, shape, scale, stroke));
      edges.resize(n), flattenedAt.resize(n);
      dressupCopyEdges(r, edges.data(), flattenedAt.data());
      // A band computes top - the band's top (under 2 x `most`), rounded, then that times 5
      // (under 16 x `most`), rounded: two tops further apart than the two roundings can close,
      // two units in the last place of 16 x `most`, stay apart in every band.
      float most = static_cast<float>(height);
      for (const DressupEdge& e : edges) most = std::max(most, std::fabs(e.y0));
      const float far = 16 * most, apart = 2 * (std::nextafter(far, 2 * far) - far);
      for (size_t i = 0; i + 1 < n; ++i)
        if (edges[i].y0 != edges[i + 1].y0 && edges[i + 1].y0 - edges[i].y0 < apart) close.push_back(static_cast<int>(i));
      merged.resize(close.size());
    }

    // The live edges in the order the band from `top` sorts them (svg_edges.h).
    const std::vector<int>& ordered(NSVGrasterizer* r, float top) {
      if (!dressupMerges(edges.data(), close.data(), static_cast<int>(close.size()), top, merged.data())) return live;
      if (rank.empty() || merged != lastMerged) {
        rank.resize(edges.size());
        dressupRankFor(r, edges.data(), flattenedAt.data(), static_cast<int>(edges.size()), top, rank.data());
        lastMerged = merged;
      }
      inOrder = live;
      std::sort(inOrder.begin(), inOrder.end(), [this](int a, int b) { return rank[static_cast<size_t>(a)] < rank[static_cast<size_t>(b)]; });
      return inOrder;
    }

    // The edges that may reach rows [top, bottom) become the live ones. Bands come down the
    // picture, so an edge that ended above this band is never met again. Those a row short of
    // the band either way are kept: the rasterizer passes over any that miss its samples.
    void meet(float top, float bottom) {
      std::erase_if(live, [&](int i) { return edges[static_cast<size_t>(i)].y1 <= top - 1; });
      for (; next < edges.size() && edges[next].y0 < bottom + 1; ++next)
        if (edges[next].y1 > top - 1) live.push_back(static_cast<int>(next));
    }
  };
  struct Shape {
    NSVGshape* shape;
    bool flattened = false;
    bool done = false;  // no band below meets its edges
    Part parts[2];      // the fill's, the stroke's
  };

  std::string svg_;
  int w_, h_;
  NSVGimage* image_ = nullptr;
  NSVGrasterizer* rasterizer_ = nullptr;
  float scale_ = 1;
  int height_ = 0;
  std::vector<Shape> shapes_;  // the visible ones, in the order they are painted
};

std::unique_ptr<SvgRows> rowsOf(std::string svg, int w, int h) {
  return std::make_unique<ParsedRows>(std::move(svg), w, h);
}

#else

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

SDL_Surface* loaded(const std::string& svg, int w, int h) {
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

// Copies `rows` RGBA32 rows of a surface from its row `from` into the image's from `y0`.
void copyRows(SDL_Surface* s, display::Image& into, int from, int y0, int rows) {
  SDL_LockSurface(s);
  for (int y = 0; y < rows; ++y) {
    std::uint32_t* dst = &into.pixels[static_cast<size_t>(y0 + y) * static_cast<size_t>(into.width)];
    std::copy_n(reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                       static_cast<size_t>(from + y) * static_cast<size_t>(s->pitch)),
                into.width, dst);
    toArgb(dst, into.width);
  }
  SDL_UnlockSurface(s);
}

// SDL_image's whole documents, a band's being one whose root views only its rows.
class LoadedRows : public SvgRows {
 public:
  LoadedRows(std::string svg, int w, int h) : svg_(std::move(svg)), w_(w), h_(h) {
    if (!parseRoot()) head_.clear(), tail_.clear();
  }
  ~LoadedRows() override {
    if (whole_) SDL_FreeSurface(whole_);
  }
  LoadedRows(const LoadedRows&) = delete;
  LoadedRows& operator=(const LoadedRows&) = delete;

  std::pair<int, int> sizeKnown() const override { return banded() ? std::pair{iw_, ih_} : std::pair{0, 0}; }
  bool banded() const override { return !head_.empty(); }
  bool parsesEachBand() const override { return true; }

  std::pair<int, int> open() override {
    if (banded()) return sizeKnown();
    // Whole, at the size asked for.
    whole_ = loaded(svg_, w_, h_);
    return whole_ ? std::pair{whole_->w, whole_->h} : std::pair{0, 0};
  }

  bool draw(display::Image& into, int y0, int rows) override {
    if (whole_) {
      copyRows(whole_, into, y0, y0, rows);
      if (y0 + rows >= whole_->h) SDL_FreeSurface(whole_), whole_ = nullptr;
      return true;
    }
    bool all = y0 == 0 && rows == into.height;
    std::string doc;
    if (all) {
      doc = svg_;  // all of it: the document as it is
    } else {
      char root[200];
      std::snprintf(root, sizeof root,
                    " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\"",
                    into.width, rows, static_cast<double>(originX_),
                    static_cast<double>(originY_ + static_cast<float>(y0) / pixelsPerUnitY_),
                    static_cast<double>(static_cast<float>(into.width) / pixelsPerUnitX_),
                    static_cast<double>(static_cast<float>(rows) / pixelsPerUnitY_));
      doc.reserve(head_.size() + tail_.size() + sizeof root);
      doc.append(head_).append(root).append(tail_);
    }
    SDL_Surface* s = all ? loaded(doc, w_, h_) : loaded(doc, into.width, rows);
    bool ok = s && s->w == into.width && s->h >= rows;
    if (ok) copyRows(s, into, 0, y0, rows);
    if (s) SDL_FreeSurface(s);
    return ok;
  }

 private:
  bool parseRoot();

  std::string svg_;                  // the whole document
  std::string head_, tail_;          // around the root's own size and view, when banded
  float originX_ = 0, originY_ = 0;  // the user point at pixel (0, 0)
  float pixelsPerUnitX_ = 1, pixelsPerUnitY_ = 1;
  int w_, h_;                        // the size asked for
  int iw_ = 0, ih_ = 0;              // the size made, when banded
  SDL_Surface* whole_ = nullptr;     // a document not banded, drawn by open()
};

// Finds the root element's width, height and view, and splits the document around them.
bool LoadedRows::parseRoot() {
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
  float scale = std::min(static_cast<float>(w_) / *width, static_cast<float>(h_) / *height);
  int iw = static_cast<int>(std::ceil(*width * scale)), ih = static_cast<int>(std::ceil(*height * scale));
  if (iw <= 0 || ih <= 0 || iw > w_ + 1 || ih > h_ + 1) return false;
  originX_ = vx, originY_ = vy;
  pixelsPerUnitX_ = *width / vw * scale, pixelsPerUnitY_ = *height / vh * scale;
  iw_ = iw, ih_ = ih;
  head_ = std::move(kept);
  tail_ = svg_.substr(i);
  return true;
}

std::unique_ptr<SvgRows> rowsOf(std::string svg, int w, int h) {
  return std::make_unique<LoadedRows>(std::move(svg), w, h);
}

#endif

}  // namespace

SvgBands::SvgBands(std::string svg, int w, int h) {
  if (w <= 0 || h <= 0 || svg.empty()) {
    done_ = true;
    return;
  }
  rows_ = rowsOf(std::move(svg), w, h);
  banded_ = rows_->banded(), parsesEachBand_ = rows_->parsesEachBand();
  allocate(rows_->sizeKnown());
}

void SvgBands::allocate(std::pair<int, int> size) {
  auto [w, h] = size;
  if (w <= 0 || h <= 0) return;
  image_ = std::make_shared<display::Image>();
  image_->width = w, image_->height = h;
  image_->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
}

void SvgBands::step(int rows) {
  if (done_) return;
  if (!opened_) {
    opened_ = true;
    std::pair<int, int> size = rows_->open();
    if (size.first <= 0 || size.second <= 0) {
      image_.reset(), rows_.reset();
      done_ = true;
      return;
    }
    if (!image_) allocate(size);
    // A picture parsed once has had its step: the parse.
    if (!rows_->parsesEachBand()) return;
  }
  int band = rows_->banded() ? std::clamp(rows, 1, image_->height - row_) : image_->height - row_;
  if (!rows_->draw(*image_, row_, band)) {
    image_.reset(), rows_.reset();
    done_ = true;
    return;
  }
  row_ += band;
  done_ = row_ >= image_->height;
  if (done_) rows_.reset();  // the parsed document goes as soon as the image is made
}

std::shared_ptr<display::Image> SvgBands::take() { return done_ ? std::move(image_) : nullptr; }

}  // namespace platform::sdl
