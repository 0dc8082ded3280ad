#pragma once
// The art library: symbols (clip classes) with their frames, placements and pictures, read from the
// JSON files of an art folder. Art is data: nothing in it runs as code.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/display/geometry.h"

namespace display {

// Bad art: names the file and what is wrong with it.
class ArtError : public std::runtime_error {
 public:
  ArtError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), file_(file), problem_(problem) {}
  const std::string& file() const { return file_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_, problem_;
};

// What the loader accepts, so that a mistake in the art is an error at load, never a freeze or
// gigabytes of memory. art/README.md lists them for artists.
namespace limits {
inline constexpr double kPictureSide = 4096;  // declared width and height of an SVG, in units
inline constexpr double kScale = 20;          // |scale| of a placement or a tween key
inline constexpr double kTextSize = 256;      // font size of a text placement
inline constexpr double kOutline = 64;        // outline width of a text
inline constexpr size_t kTextBytes = 1000;    // length of a text, in UTF-8 bytes
inline constexpr double kCoordinate = 100000;  // |x|, |y|, |rotation|, text width
inline constexpr int kFrames = 10000;          // frames of a symbol
inline constexpr int kNesting = 64;            // symbols placed inside symbols, levels deep
inline constexpr double kInstances = 200000;   // clips one symbol can expand to, all frames counted
inline constexpr size_t kJsonBytes = 8u << 20;  // one library file
inline constexpr size_t kSvgBytes = 8u << 20;   // one picture file
inline constexpr size_t kFontBytes = 32u << 20;  // the font file
// What one SVG may ask of the rasterizer (see svg_cost.h), so that any accepted picture rasterizes
// at scale 2 within about a second and a half, inside a budget of 2 s (bench/bench_svg_bounds.cpp).
inline constexpr size_t kSvgElements = 5000;
inline constexpr size_t kSvgGradients = 400;
inline constexpr size_t kSvgSegments = 40000;
inline constexpr double kSvgEdgeHeight = 800e3;  // units
// The fill and the rows share one budget: a picture may have the shapes' boxes (square units) or
// the shapes' rows (the picture's height once per shape) of one of these, or a share of each.
inline constexpr double kSvgFillArea = 12e6;  // a dozen shapes over the whole stage
inline constexpr double kSvgShapeRows = 2e6;  // 2000 shapes on a picture 1000 units tall
inline constexpr double kTextWidth = 4096;   // a text's box as set in the font, outline included, in units
inline constexpr double kTextHeight = 1024;
inline constexpr size_t kEffectBytes = 1u << 20;  // one sound effect's file
inline constexpr size_t kMusicBytes = 8u << 20;   // one music file
inline constexpr double kEffectSeconds = 5;      // an effect is decoded whole: its length bounds the memory
inline constexpr double kMusicSeconds = 300;     // a music is streamed, but a loop of hours is a slip
}  // namespace limits

// An SVG picture with an optional colour substitution; one object per distinct use, so caches
// can key on its address.
struct Picture {
  std::string path;  // relative to the pictures folder
  std::string file;  // full path on disk
  std::vector<std::pair<Color, Color>> recolor;
  float width = 0, height = 0;  // from the SVG's own size
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  std::string text;
  float size = 32;
  Color color = 0xffffff;
  float outline = 0;
  Color outlineColor = 0x5b2a6e;
  TextAlign align = TextAlign::Left;
  float width = 0;  // box width for alignment; 0: the text's own width
};

enum class Ease { Linear, In, Out, InOut };

// One key of a tween: the values a child has on frame `frame` of its parent.
struct TweenKey {
  int frame = 1;
  std::optional<float> x, y, scaleX, scaleY, rotation, alpha;
  Ease ease = Ease::Linear;
};

// The value of one property at a frame: the last key at or before it, eased towards the next key
// that gives the property; none if no key gives it.
std::optional<float> tweenValue(const std::vector<TweenKey>& keys, int frame, std::optional<float> TweenKey::*field);

// A data action the art may give a frame.
struct FrameCommand {
  enum class Kind { Stop, Play, GotoAndStop, GotoAndPlay } kind = Kind::Stop;
  int frame = 0;
};

struct Placement {
  std::string file;  // the library file and line it was written on, for messages (line 0: unknown)
  int line = 0;
  std::string name;
  std::string symbol;                        // exactly one of symbol, picture, text
  std::shared_ptr<const Picture> picture;
  std::optional<TextStyle> text;
  int from = 1, to = 1;
  float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  int frame = 1;
  std::optional<Color> tint;
  bool mouse = true;
  bool hand = false;
  int anchor = 0;  // -1 the screen's left edge, 1 its right edge, 0 the centred layout
  // Where the instance goes, and its scale, in the compact layout of a small screen (a phone):
  // x, y and scale as given above when the art gives none.
  struct Compact {
    float x = 0, y = 0, scale = 1;
    int anchor = 0;  // as anchor above: the instance may keep to another edge there
  };
  std::optional<Compact> compact;
  std::vector<TweenKey> keys;
  double depth = 0;
};

struct Symbol {
  std::string name;
  std::string className;
  std::string file;  // where it was defined, for error messages
  int frames = 1;
  bool button = false;
  std::map<int, FrameCommand> actions;
  std::vector<Placement> children;  // bottom first
};

class ArtLibrary {
 public:
  // Reads art/library/*.json through the assets and checks that every picture exists and has a size, every symbol
  // named by a placement exists, no symbol places itself (directly or through others) and every
  // number is in its range (see limits). Throws ArtError naming the file and the problem.
  static ArtLibrary load(const std::string& artDir, std::shared_ptr<const platform::Assets> assets);

  const Symbol* find(const std::string& name) const;
  const Symbol& get(const std::string& name) const;  // throws ArtError if missing
  const std::map<std::string, Symbol>& symbols() const { return symbols_; }
  const std::string& artDir() const { return artDir_; }
  // Where the art's files are read from; every reader of the library's files reads through it.
  const platform::Assets& assets() const { return *assets_; }
  const std::shared_ptr<const platform::Assets>& sharedAssets() const { return assets_; }
  std::string fontFile() const { return artDir_ + "/fonts/Quicksand-Bold.ttf"; }
  std::string musicDir() const { return artDir_ + "/music"; }
  std::string soundsDir() const { return artDir_ + "/sounds"; }

  // Builds a library from JSON text, for tests; pictures are looked up under artDir.
  static ArtLibrary fromJson(const std::string& jsonText, const std::string& artDir,
                             std::shared_ptr<const platform::Assets> assets, const std::string& fileName = "inline.json");

 private:
  void addFile(const std::string& jsonText, const std::string& fileName);
  void finish();
  void checkNesting() const;
  static void checkInstanceNames(const Symbol& sym);

  std::string artDir_;
  std::shared_ptr<const platform::Assets> assets_;
  std::map<std::string, Symbol> symbols_;
  std::vector<std::pair<std::string, std::pair<std::string, Placement>>> pendingChildren_;
  std::map<std::string, std::shared_ptr<const Picture>> pictures_;
};

// Why an SVG's text is not well-formed XML with an <svg> root; empty when it is.
std::string svgWellFormedProblem(const std::string& text);

// Reads the width and height of an SVG file; throws ArtError if it cannot be read, does not parse,
// has no size or a size outside the limits.
std::pair<float, float> svgSize(const platform::Assets& assets, const std::string& file);
// The same for an SVG's text; errors name `file`.
std::pair<float, float> svgSizeOfText(std::string_view text, const std::string& file);

// Parses "#rrggbb".
std::optional<Color> parseColor(const std::string& text);

}  // namespace display
