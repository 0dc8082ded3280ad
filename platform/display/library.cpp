/*
 * Reads the art library's JSON into symbols and placements, refuses art that breaks its rules, and
 * works out tweened values. Each file's text is parsed with line tracking and its fields are
 * checked for type and range, while SVG pictures are measured and costed as placements name them.
 * References between symbols can cross files, so they are resolved and checked only after the last
 * file has been added. Problems in the art are thrown as ArtError with the file they belong to.
 */
#include "platform/display/library.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/display/sound_file.h"
#include "platform/display/svg_cost.h"
#include "platform/display/svg_tags.h"

namespace display {

using nlohmann::json;

std::optional<Color> parseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  // Each digit pushes the earlier ones up four bits, so "#ff8000" ends as 0xff8000; upper and
  // lower case give the same value.
  Color c = 0;
  for (size_t i = 1; i < 7; ++i) {
    char ch = text[i];
    int v = (ch >= '0' && ch <= '9')   ? ch - '0'
            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                       : -1;
    if (v < 0) return std::nullopt;
    c = (c << 4) | static_cast<Color>(v);
  }
  return c;
}

std::string svgWellFormedProblem(const std::string& text) {
  // The names of the elements still open, innermost last. They are views into the scanned text,
  // which must stay alive while the stack is used.
  std::vector<std::string_view> open;
  bool sawRoot = false;
  std::string problem;
  std::string scanned = scanSvgTags(text, [&](const SvgTag& tag) {
    if (tag.closing) {
      // A closing tag may end only the innermost element: in <svg><g></svg> the last tag meets g
      // on top of the stack and is refused.
      if (open.empty() || open.back() != tag.name) {
        problem = "</" + std::string(tag.name) + "> closes an element that is not open";
        return false;
      }
      open.pop_back();
      return true;
    }
    // With nothing open the tag stands at the top level, where just one element is allowed and it
    // must be svg. A self-closing root counts too, since sawRoot is set before the push is
    // decided.
    if (open.empty()) {
      if (sawRoot) problem = "there is more than one root element";
      else if (tag.name != "svg") problem = "the root element is not <svg>";
      if (!problem.empty()) return false;
      sawRoot = true;
    }
    if (!tag.selfClosing) open.push_back(tag.name);
    return true;
  });
  // The scanner's own message comes first, then the callback's. The two checks after them make
  // sense only for a text that was scanned to its end without a problem.
  if (!scanned.empty()) return scanned;
  if (!problem.empty()) return problem;
  if (!sawRoot) return "there is no <svg> element";
  if (!open.empty()) return "<" + std::string(open.back()) + "> is never closed";
  return "";
}

std::pair<float, float> svgSizeOfText(std::string_view text, const std::string& file) {
  std::string textCopy(text);
  if (std::string problem = svgWellFormedProblem(textCopy); !problem.empty())
    throw ArtError(file, "the SVG does not parse: " + problem);
  SvgTag root;
  // Returning false stops the scan after the first tag, which the check above has shown to be the
  // svg root.
  scanSvgTags(text, [&](const SvgTag& tag) {
    root = tag;
    return false;
  });
  // A size in user units, optionally "px"; the rasterizer reads other units differently.
  auto side = [&](const char* name) -> float {
    const std::string_view* v = root.attribute(name);
    if (!v) throw ArtError(file, "the <svg> element has no width and height");
    std::string_view digits = *v;
    if (digits.ends_with("px")) digits.remove_suffix(2);
    double d = 0;
    // Written as !(d > 0) so that a NaN is refused along with zero and negative sizes. "120px"
    // loses its suffix and gives 120; "10cm" leaves letters that are not part of a number.
    if (!parseSvgNumber(digits, d) || !(d > 0) || d > limits::kPictureSide)
      throw ArtError(file, std::string("the <svg> element's ") + name + " must be a number of units above 0 and at most " +
                               std::to_string(static_cast<int>(limits::kPictureSide)));
    return static_cast<float>(d);
  };
  float w = side("width"), h = side("height");
  SvgCost cost = svgCost(text, w, h);
  auto over = [&](double value, double most, const std::string& what) {
    if (value > most)
      throw ArtError(file, "the SVG has " + std::to_string(static_cast<long long>(value)) + " " + what +
                               "; a picture may have at most " + std::to_string(static_cast<long long>(most)));
  };
  // Counts are passed as doubles so that one helper serves both the whole counts and the measured
  // lengths. A value equal to its limit still passes.
  over(static_cast<double>(cost.gradients), limits::kSvgGradients, "gradients");
  over(static_cast<double>(cost.segments), limits::kSvgSegments, "path segments");
  over(static_cast<double>(cost.elements), limits::kSvgElements, "elements");
  over(cost.edgeHeight, limits::kSvgEdgeHeight, "units of edge heights to walk");
  // Filling and walking rows share one budget: a picture may spend it on either.
  if (cost.fillArea / limits::kSvgFillArea + cost.shapeRows / limits::kSvgShapeRows > 1)
    throw ArtError(file, "the SVG would take too long to draw: its shapes' boxes cover " +
                             std::to_string(static_cast<long long>(cost.fillArea)) + " square units and its shapes walk " +
                             std::to_string(static_cast<long long>(cost.shapeRows)) + " rows; a picture may have " +
                             std::to_string(static_cast<long long>(limits::kSvgFillArea)) + " square units or " +
                             std::to_string(static_cast<long long>(limits::kSvgShapeRows)) + " rows, or a share of each");
  if (const std::string_view* box = root.attribute("viewBox")) {
    // Four numbers separated by spaces or commas, the last two above 0.
    double v[4];
    size_t count = 0, i = 0;
    std::string_view rest = *box;
    bool ok = true;
    while (ok && i < rest.size()) {
      size_t end = rest.find_first_of(" ,\t\r\n", i);
      if (end == std::string_view::npos) end = rest.size();
      // An empty piece, as between the comma and the space of "0, 0", is skipped. The count is
      // tested before v is written, so a fifth number ends the loop instead of running past the
      // array.
      if (end > i) ok = count < 4 && parseSvgNumber(rest.substr(i, end - i), v[count++]);
      i = end + 1;
    }
    // The negated comparisons also refuse a NaN width or height. A picture without a viewBox skips
    // this whole block and is accepted with its width and height alone.
    if (!ok || count != 4 || !(v[2] > 0) || !(v[3] > 0))
      throw ArtError(file, "the <svg> element's viewBox must be four numbers with a width and height above 0");
  }
  return {w, h};
}

std::pair<float, float> svgSize(const platform::Assets& assets, const std::string& file) {
  return svgSizeOfText(assets.read(file, limits::kSvgBytes), file);
}

namespace {

// Reads the fields of one JSON object, each checked for its type and range; errors name the file,
// the object (`what`) and the key.
struct Fields {
  // Both references must outlive the reader; it is meant to live on the stack beside the object it
  // reads.
  const json& j;
  const std::string& file;
  std::string what;

  const json* find(const char* key) const {
    auto it = j.find(key);
    // An explicit null counts as absent, so the readers below give their fallback for it instead
    // of a type error.
    return it == j.end() || it->is_null() ? nullptr : &*it;
  }
  [[noreturn]] void fail(const char* key, const std::string& problem) const {
    throw ArtError(file, what + ": \"" + key + "\" " + problem);
  }
  static std::string show(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  double number(const char* key, double fallback, double lo, double hi) const {
    const json* v = find(key);
    if (!v) return fallback;
    // A value of the wrong type becomes NaN, which fails both comparisons, so one test refuses
    // wrong types and values out of range with the same message.
    double d = v->is_number() ? v->get<double>() : std::nan("");
    if (!(d >= lo && d <= hi)) fail(key, "must be a number from " + show(lo) + " to " + show(hi));
    return d;
  }
  float real(const char* key, double fallback, double lo, double hi) const {
    return static_cast<float>(number(key, fallback, lo, hi));
  }
  int integer(const char* key, int fallback, int lo, int hi) const {
    const json* v = find(key);
    if (!v) return fallback;
    double d = v->is_number() ? v->get<double>() : std::nan("");
    // A number such as 2.0 passes as whole and 2.5 does not. The range test comes before the cast,
    // so the double is known to fit the int.
    if (!(d >= lo && d <= hi) || d != std::floor(d)) fail(key, "must be a whole number from " + show(lo) + " to " + show(hi));
    return static_cast<int>(d);
  }
  std::string text(const char* key, const std::string& fallback) const {
    const json* v = find(key);
    if (!v) return fallback;
    if (!v->is_string()) fail(key, "must be a string");
    return v->get<std::string>();
  }
  bool flag(const char* key, bool fallback) const {
    const json* v = find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "must be true or false");
    return v->get<bool>();
  }
  // An object or array under key; null when absent.
  const json* container(const char* key, bool array) const {
    const json* v = find(key);
    // The array argument chooses which of the two shapes is wanted; the other one is an error,
    // while an absent key gives null for the caller to skip.
    if (v && (array ? !v->is_array() : !v->is_object())) fail(key, array ? "must be a list" : "must be an object");
    return v;
  }
};

// A whole number in 1..hi written as decimal digits only.
std::optional<int> frameNumber(std::string_view s, int hi) {
  int f = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
  // from_chars takes no leading plus or space, and the end test refuses trailing characters such
  // as "7a". An overflowing number comes back as an error code. Leading zeros do pass here: "07"
  // gives 7, and a caller that minds must compare the text.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty() || s[0] == '-' || f < 1 || f > hi) return std::nullopt;
  return f;
}

Ease parseEase(const std::string& s) {
  if (s == "in") return Ease::In;
  if (s == "out") return Ease::Out;
  if (s == "inout") return Ease::InOut;
  // A word that is none of the three, "linear" included, means linear.
  return Ease::Linear;
}

FrameCommand parseCommand(const std::string& s, const std::string& file, int frames) {
  std::string_view rest = s;
  size_t gap = rest.find(' ');
  // Without a space gap is npos, and substr then takes the whole text as the verb.
  std::string_view verb = rest.substr(0, gap);
  FrameCommand c;
  if (verb == "stop") c.kind = FrameCommand::Kind::Stop;
  else if (verb == "play") c.kind = FrameCommand::Kind::Play;
  else if (verb == "gotoAndStop") c.kind = FrameCommand::Kind::GotoAndStop;
  else if (verb == "gotoAndPlay") c.kind = FrameCommand::Kind::GotoAndPlay;
  else throw ArtError(file, "unknown frame action \"" + s + "\"");
  bool needsFrame = c.kind == FrameCommand::Kind::GotoAndStop || c.kind == FrameCommand::Kind::GotoAndPlay;
  // The case for npos is needed because npos + 1 wraps to 0, which would make "stop" its own
  // argument. For "gotoAndStop 5" the argument is "5"; a second space would stay in it and be
  // refused as a number.
  std::string_view arg = gap == std::string_view::npos ? std::string_view() : rest.substr(gap + 1);
  if (needsFrame) {
    // The target is held to the symbol's own frame count, so a stored goto cannot point past the
    // last frame.
    std::optional<int> f = frameNumber(arg, frames);
    if (!f) throw ArtError(file, "frame action \"" + s + "\" needs a frame number from 1 to " + std::to_string(frames));
    c.frame = *f;
  } else if (!arg.empty()) {
    throw ArtError(file, "frame action \"" + s + "\" takes no frame number");
  }
  return c;
}

// Where and why a text that failed to parse fails, found by a second pass that keeps only the last
// key: "number overflow" (1e400) is no syntax error, and the key tells the artist which value.
std::string jsonProblem(const std::string& text) {
  // Returning true from a handler lets the parse go on; only the error handler returns false. The
  // values themselves are thrown away.
  struct Locator : json::json_sax_t {
    std::string lastKey, problem;
    size_t position = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t& k) override {
      lastKey = k;
      return true;
    }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& e) override {
      position = at, problem = e.what();
      return false;
    }
  } locator;
  // The result is ignored: the caller comes here only after a first parse has thrown, and the
  // locator holds what is wanted.
  json::sax_parse(text, &locator);
  size_t line = 1 + std::count(text.begin(), text.begin() + std::min(locator.position, text.size()), '\n');
  return "malformed JSON at line " + std::to_string(line) + (locator.lastKey.empty() ? "" : " after \"" + locator.lastKey + "\"") +
         ": " + locator.problem;
}

// Reads the text character by character for the parser, counting the lines it has passed, so that
// an event of the parser knows the line it happened on.
struct LineCountingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* at;
  // A pointer, so that copies of the iterator share the one counter that the parser's callback
  // reads.
  int* line;
  reference operator*() const { return *at; }
  LineCountingIterator& operator++() {
    // The line grows when a newline is passed, not when it is read. Advancing two copies over the
    // same text would count its newlines twice.
    if (*at++ == '\n') ++*line;
    return *this;
  }
  bool operator==(const LineCountingIterator& o) const { return at == o.at; }
};

// Where the parser puts the line of an object that is an item of a list (a placement, a tween
// key), for messages; the NUL keeps it apart from the keys the art uses.
const std::string kLineKey("\0line", 5);

// Parses a library file. A key given twice in one object is refused with its lines: the parser
// alone would keep the last and silently drop the first.
json parseLibraryJson(const std::string& text, const std::string& fileName) {
  int line = 1;
  struct Open {
    bool object;
    int line;
    std::map<std::string, int> keys;  // key -> line
  };
  // The containers around the current spot, innermost last. Lists are pushed too, with no keys, so
  // that an ending object can tell whether its parent is a list.
  std::vector<Open> open;
  json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: open.push_back({true, line, {}}); break;
      case json::parse_event_t::array_start: open.push_back({false, line, {}}); break;
      case json::parse_event_t::key: {
        // emplace leaves an existing entry alone, so for a repeated key the stored line is still
        // the first one, and the message can give both.
        auto [it, fresh] = open.back().keys.emplace(parsed.get<std::string>(), line);
        if (!fresh)
          throw ArtError(fileName, "line " + std::to_string(line) + ": the key \"" + it->first +
                                       "\" is given twice in one object (first on line " + std::to_string(it->second) + ")");
        break;
      }
      case json::parse_event_t::object_end:
        // The ending object is itself the last entry, so its parent is the one before. Only items
        // of a list get the line: an extra key in an object such as "symbols" would be read as one
        // more symbol.
        if (open.size() >= 2 && !open[open.size() - 2].object && parsed.is_object()) parsed[kLineKey] = open.back().line;
        open.pop_back();
        break;
      case json::parse_event_t::array_end: open.pop_back(); break;
      case json::parse_event_t::value: break;
    }
    // True keeps the parsed value; false would drop it from the document.
    return true;
  };
  try {
    return json::parse(LineCountingIterator{text.data(), &line}, LineCountingIterator{text.data() + text.size(), &line},
                       callback);
  } catch (const json::exception&) {
    // The text is parsed a second time only on this path, to find the line and the last key for
    // the message.
    throw ArtError(fileName, jsonProblem(text));
  }
}

int lineOf(const json& object) {
  auto it = object.find(kLineKey);
  // 0 means that no line is known, and messages then leave it out.
  return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

void ArtLibrary::addFile(const std::string& jsonText, const std::string& fileName) {
  // Adds one file's symbols to those already loaded. A placement may name a symbol of a later
  // file, so such names are not looked up here; finish() must run after the last call.
  json doc = parseLibraryJson(jsonText, fileName);
  if (!doc.is_object()) throw ArtError(fileName, "the library file is not a JSON object");

  auto colorOf = [&](const json& j, const std::string& what) {
    // A value that is not a string takes the same path as a badly written colour and gets the same
    // message.
    auto c = j.is_string() ? parseColor(j.get<std::string>()) : std::nullopt;
    if (!c) throw ArtError(fileName, what + " is not a colour of the form #rrggbb");
    return *c;
  };
  using limits::kCoordinate;
  using limits::kFrames;
  using limits::kScale;

  auto parsePicture = [&](const Fields& f) {
    auto pic = std::make_shared<Picture>();
    pic->path = f.text("picture", "");
    // Two dots anywhere in the path are refused, even inside a file name, and so is a leading
    // slash.
    if (pic->path.find("..") != std::string::npos || (!pic->path.empty() && pic->path[0] == '/'))
      throw ArtError(fileName, f.what + " names a picture outside the pictures folder");
    pic->file = artDir_ + "/pictures/" + pic->path;
    // The cache key is the path plus each recolouring: "tree.svg" with #ff0000 changed to #00ff00
    // is kept as "tree.svg|#ff0000>#00ff00", apart from the plain picture.
    std::string key = pic->path;
    if (const json* recolor = f.container("recolor", false)) {
      for (auto& [from, to] : recolor->items()) {
        // colorOf has to come before the key is extended: it proves that the value is a string,
        // which the get below relies on.
        pic->recolor.emplace_back(colorOf(json(from), f.what + " recolor key"), colorOf(to, f.what + " recolor value"));
        key += "|" + from + ">" + to.get<std::string>();
      }
    }
    auto found = pictures_.find(key);
    // Placements with the same path and recolouring share one Picture, and its SVG is read and
    // measured once. An entry is stored only after the size was read, so a failed picture leaves
    // none.
    if (found != pictures_.end()) return found->second;
    try {
      auto [w, h] = svgSize(*assets_, pic->file);
      pic->width = w, pic->height = h;
    } catch (const ArtError& e) {
      // Wrapped again so that the message names the library file and the placement as well as the
      // picture.
      throw ArtError(fileName, f.what + ": picture " + pic->path + ": " + e.what());
    }
    pictures_[key] = pic;
    return std::shared_ptr<const Picture>(pic);
  };

  auto parseText = [&](const Fields& f) {
    TextStyle t;
    t.text = f.text("text", "");
    if (t.text.size() > limits::kTextBytes)
      f.fail("text", "is longer than " + std::to_string(limits::kTextBytes) + " bytes");
    t.size = f.real("size", 32, 1, limits::kTextSize);
    // An absent or null colour keeps the default of TextStyle.
    if (f.find("color")) t.color = colorOf(f.j["color"], f.what + " color");
    t.outline = f.real("outline", 0, 0, limits::kOutline);
    if (f.find("outlineColor")) t.outlineColor = colorOf(f.j["outlineColor"], f.what + " outlineColor");
    std::string align = f.text("align", "left");
    // A word other than "center" and "right" aligns to the left.
    t.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
    t.width = f.real("width", 0, 0, kCoordinate);
    return t;
  };

  auto parseKey = [&](const json& k, const std::string& what) {
    if (!k.is_object()) throw ArtError(fileName, what + ": a tween key is not an object");
    Fields f{k, fileName, what + " key"};
    TweenKey key;
    key.frame = f.integer("f", 1, 1, kFrames);
    // Added once the frame is known, so that errors in the fields below say which key they are in.
    f.what += " " + std::to_string(key.frame);
    auto opt = [&](const char* n, double lo, double hi) -> std::optional<float> {
      // An empty optional means that this key says nothing of the property; tweenValue passes over
      // it, so each property is tweened between its own keys.
      if (!f.find(n)) return std::nullopt;
      return f.real(n, 0, lo, hi);
    };
    key.x = opt("x", -kCoordinate, kCoordinate), key.y = opt("y", -kCoordinate, kCoordinate);
    key.rotation = opt("rotation", -kCoordinate, kCoordinate), key.alpha = opt("alpha", 0, 1);
    key.scaleX = opt("scaleX", -kScale, kScale), key.scaleY = opt("scaleY", -kScale, kScale);
    // The common scale fills only the axes that were not given: scale 2 with scaleX 3 gives 3
    // across and 2 down.
    if (auto s = opt("scale", -kScale, kScale)) {
      if (!key.scaleX) key.scaleX = s;
      if (!key.scaleY) key.scaleY = s;
    }
    key.ease = parseEase(f.text("ease", "linear"));
    return key;
  };

  auto parsePlacement = [&](const json& p, const std::string& owner) {
    if (!p.is_object()) throw ArtError(fileName, "a child of " + owner + " is not an object");
    Placement pl;
    pl.file = fileName;
    pl.line = lineOf(p);
    // The name is read through a reader of its own, because the label of the next one is built
    // from it.
    pl.name = Fields{p, fileName, owner}.text("name", "");
    Fields f{p, fileName, owner + "/" + (pl.name.empty() ? "(unnamed)" : pl.name)};
    int kinds = p.contains("symbol") + p.contains("picture") + p.contains("text");
    if (kinds != 1) throw ArtError(fileName, f.what + " must place exactly one of symbol, picture, text");
    pl.symbol = f.text("symbol", "");
    if (p.contains("picture")) pl.picture = parsePicture(f);
    if (p.contains("text")) pl.text = parseText(f);
    // 0 stands for a span end that was not given; finish() replaces it, as the symbol's frame
    // count is not known here.
    pl.from = f.integer("from", 0, 0, kFrames);
    pl.to = f.integer("to", 0, 0, kFrames);
    pl.x = f.real("x", 0, -kCoordinate, kCoordinate);
    pl.y = f.real("y", 0, -kCoordinate, kCoordinate);
    // Serves as the fallback of both axes, so scaleX or scaleY alone overrides one of them. A
    // negative scale mirrors.
    double scale = f.number("scale", 1, -kScale, kScale);
    pl.scaleX = f.real("scaleX", scale, -kScale, kScale);
    pl.scaleY = f.real("scaleY", scale, -kScale, kScale);
    pl.rotation = f.real("rotation", 0, -kCoordinate, kCoordinate);
    pl.alpha = f.real("alpha", 1, 0, 1);
    pl.visible = f.flag("visible", true);
    pl.frame = f.integer("frame", 1, 1, kFrames);
    if (f.find("tint")) pl.tint = colorOf(p["tint"], f.what + " tint");
    pl.mouse = f.flag("mouse", true);
    pl.hand = f.flag("hand", false);
    std::string anchor = f.text("anchor", "");
    if (anchor != "" && anchor != "left" && anchor != "right") f.fail("anchor", "must be \"left\" or \"right\"");
    // Edges are kept as a sign: -1 left, 1 right, 0 neither. The clip factory turns the sign into
    // an Anchor.
    pl.anchor = anchor == "left" ? -1 : anchor == "right" ? 1 : 0;
    if (const json* c = f.container("compact", false)) {
      Fields cf{*c, fileName, f.what + " compact"};
      std::string edge = cf.text("anchor", anchor);
      if (edge != "" && edge != "left" && edge != "right") cf.fail("anchor", "must be \"left\" or \"right\"");
      // Position and edge fall back to the placement's own, but the scale falls back to 1 and not
      // to the placement's scale. The coordinates are absolute here; the factory makes them
      // relative.
      pl.compact = Placement::Compact{cf.real("x", pl.x, -kCoordinate, kCoordinate),
                                      cf.real("y", pl.y, -kCoordinate, kCoordinate),
                                      cf.real("scale", 1, -kScale, kScale),
                                      edge == "left" ? -1 : edge == "right" ? 1 : 0};
    }
    pl.depth = f.number("depth", 0, -1e9, 1e9);
    if (const json* keys = f.container("keys", true)) {
      for (const json& k : *keys) pl.keys.push_back(parseKey(k, f.what));
      // tweenValue walks the keys once and relies on ascending frames, whatever order the art
      // lists them in.
      std::sort(pl.keys.begin(), pl.keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    }
    return pl;
  };

  Fields top{doc, fileName, "the library"};
  try {
    if (const json* symbols = top.container("symbols", false)) {
      for (auto& [name, s] : symbols->items()) {
        // Catches a symbol defined in two files; twice within one file is already refused as a
        // repeated key.
        if (symbols_.count(name))
          throw ArtError(fileName, "symbol " + name + " is already defined in " + symbols_[name].file);
        if (!s.is_object()) throw ArtError(fileName, "symbol " + name + " is not an object");
        Fields f{s, fileName, "symbol " + name};
        Symbol sym;
        sym.name = name;
        sym.file = fileName;
        sym.className = f.text("class", "");
        sym.frames = f.integer("frames", 1, 1, kFrames);
        sym.button = f.flag("button", false);
        if (const json* actions = f.container("actions", false)) {
          for (auto& [frame, cmd] : actions->items()) {
            // Written plainly ("7", not "07"), so that a frame given twice is a key given twice.
            std::optional<int> at = frameNumber(frame, sym.frames);
            // "07" reads as 7 but is written back as "7", so the mismatch is refused. Without this
            // "7" and "07" would be different keys for one frame, and the later would replace the
            // earlier.
            if (at && std::to_string(*at) != frame)
              throw ArtError(fileName, "symbol " + name + " has an action on frame \"" + frame +
                                           "\"; write the frame number without leading zeros or signs");
            if (!at)
              throw ArtError(fileName, "symbol " + name + " has an action on frame \"" + frame +
                                           "\", which is not one of its frames 1 to " + std::to_string(sym.frames));
            if (!cmd.is_string()) throw ArtError(fileName, "symbol " + name + " action on frame " + frame + " must be a string");
            // The frame count was read above, before the actions, because both the action's frame
            // and its goto target are checked against it.
            sym.actions[*at] = parseCommand(cmd.get<std::string>(), fileName, sym.frames);
          }
        }
        if (const json* children = f.container("children", true)) {
          double depth = 10;
          for (const json& c : *children) {
            Placement pl = parsePlacement(c, name);
            // A child without a depth goes 10 above the one listed before it. After an explicit 25
            // the next one gets 35; the first gets 10.
            if (!c.contains("depth")) pl.depth = depth;
            depth = pl.depth + 10;
            sym.children.push_back(std::move(pl));
          }
        }
        // Stored only when all its parts have passed, so an error leaves no half-read symbol in
        // the map.
        symbols_[name] = std::move(sym);
      }
    }
    if (const json* added = top.container("add_children", false)) {
      for (auto& [owner, list] : added->items()) {
        if (!list.is_array()) throw ArtError(fileName, "add_children of " + owner + " must be a list");
        // The owner may be defined in a file not read yet, so the children wait here with the name
        // of their own file. Without a depth they keep 0 and do not join the owner's running
        // count.
        for (const json& c : list) pendingChildren_.push_back({fileName, {owner, parsePlacement(c, owner)}});
      }
    }
  } catch (const json::exception& e) {
    // Turns an exception of the JSON library, such as a value of an unexpected type, into the
    // error that names the file.
    throw ArtError(fileName, std::string("unexpected value: ") + e.what());
  }
}

void ArtLibrary::finish() {
  // Added children must be in place before anything else, so that they are sorted and checked like
  // the owner's own.
  for (auto& [file, item] : pendingChildren_) {
    auto it = symbols_.find(item.first);
    if (it == symbols_.end()) throw ArtError(file, "adds children to the missing symbol " + item.first);
    it->second.children.push_back(item.second);
  }
  pendingChildren_.clear();
  for (auto& [name, sym] : symbols_) {
    // The stable sort keeps children of equal depth in the order they were listed, with added ones
    // after the owner's.
    std::stable_sort(sym.children.begin(), sym.children.end(),
                     [](const Placement& a, const Placement& b) { return a.depth < b.depth; });
    for (Placement& pl : sym.children) {
      // Open span ends become the first and last frame: in a symbol of 20 frames, a child with
      // neither runs from 1 to 20. The name check below compares these filled-in spans.
      if (pl.from == 0) pl.from = 1;
      if (pl.to == 0) pl.to = sym.frames;
      if (pl.from < 1 || pl.to > sym.frames || pl.from > pl.to)
        throw ArtError(sym.file, "child " + (pl.name.empty() ? pl.symbol : pl.name) + " of " + name +
                                     " has a frame span outside the symbol's frames");
      if (!pl.symbol.empty() && !symbols_.count(pl.symbol))
        throw ArtError(sym.file, "symbol " + name + " places the missing symbol " + pl.symbol);
    }
    checkInstanceNames(sym);
  }
  // Must come last: the walk looks symbols up with at(), and the loop above has shown that each
  // placed name exists.
  checkNesting();
}

void ArtLibrary::checkInstanceNames(const Symbol& sym) {
  // The code finds a child by its name: two of one name on one frame would leave it to chance
  // which one it gets.
  std::map<std::string, std::vector<const Placement*>> byName;
  for (const Placement& pl : sym.children)
    if (!pl.name.empty()) byName[pl.name].push_back(&pl);
  for (auto& [name, list] : byName) {
    // In order of first frame, a span that starts before the furthest end so far overlaps it.
    std::stable_sort(list.begin(), list.end(), [](const Placement* a, const Placement* b) { return a->from < b->from; });
    const Placement* furthest = nullptr;
    for (const Placement* p : list) {
      // Spans include both ends, so 1 to 5 and 5 to 9 collide on frame 5, while 1 to 4 and 5 to 9
      // do not. The later span's first frame lies in both, which makes it the frame to report.
      if (furthest && p->from <= furthest->to) {
        auto at = [](const Placement& q) { return q.file + (q.line ? " line " + std::to_string(q.line) : ""); };
        throw ArtError(p->file, (p->line ? "line " + std::to_string(p->line) + ": " : std::string()) + "symbol " +
                                    sym.name + " has two instances named " + name + " on frame " +
                                    std::to_string(p->from) + " (the other at " + at(*furthest) + ")");
      }
      if (!furthest || p->to > furthest->to) furthest = p;
    }
  }
}

void ArtLibrary::checkNesting() const {
  // A walk of the placement graph with an explicit stack, so a long chain of symbols cannot
  // overflow the native one. A symbol reached again while it is still on the stack places itself.
  enum class Mark { New, Open, Done };
  // A symbol not met yet is entered by operator[] with the zero value, which is New because it is
  // listed first.
  std::map<const Symbol*, Mark> marks;
  std::map<const Symbol*, double> instances;  // clips a symbol expands to, all frames counted
  struct Step {
    const Symbol* sym;
    size_t child = 0;
  };
  for (const auto& [rootName, rootSym] : symbols_) {
    // Symbols already reached from an earlier root are finished, so each symbol's children are
    // walked only once.
    if (marks[&rootSym] == Mark::Done) continue;
    std::vector<Step> stack{{&rootSym}};
    marks[&rootSym] = Mark::Open;
    while (!stack.empty()) {
      Step& top = stack.back();
      if (top.child == top.sym->children.size()) {
        double n = 1;
        // The symbol itself counts as 1, a picture or text as 1, and a placed symbol as all it
        // expands to: two pictures and one symbol of 5 clips make 8. Children are finished before
        // their owner, so their counts are ready.
        for (const Placement& pl : top.sym->children) n += pl.symbol.empty() ? 1 : instances[&symbols_.at(pl.symbol)];
        if (n > limits::kInstances)
          throw ArtError(top.sym->file, "symbol " + top.sym->name + " expands to more than " +
                                            std::to_string(static_cast<long>(limits::kInstances)) + " clips");
        instances[top.sym] = n;
        marks[top.sym] = Mark::Done;
        stack.pop_back();
        continue;
      }
      // The index moves on before anything is pushed, so the walk resumes at the next child. The
      // push below may move the stack's memory, and top must not be used after it.
      const Placement& pl = top.sym->children[top.child++];
      if (pl.symbol.empty()) continue;
      const Symbol* next = &symbols_.at(pl.symbol);
      Mark& mark = marks[next];
      if (mark == Mark::Done) continue;
      // Open means that the symbol is on the current path. The message lists the path from there,
      // as in "a > b > a".
      if (mark == Mark::Open) {
        std::string chain;
        auto from = std::find_if(stack.begin(), stack.end(), [&](const Step& s) { return s.sym == next; });
        for (auto it = from; it != stack.end(); ++it) chain += it->sym->name + " > ";
        throw ArtError(next->file, "symbol " + next->name + " places itself: " + chain + next->name);
      }
      // The stack holds the path from the root down to the current symbol, so its size is the
      // depth before the next one is added.
      if (stack.size() >= static_cast<size_t>(limits::kNesting))
        throw ArtError(rootSym.file, "symbol " + rootName + " nests symbols more than " +
                                         std::to_string(limits::kNesting) + " levels deep");
      // Set with the push, so that Open and being on the stack stay the same thing; the cycle
      // search above relies on finding the symbol there.
      mark = Mark::Open;
      stack.push_back({next});
    }
  }
}

ArtLibrary ArtLibrary::load(const std::string& artDir, std::shared_ptr<const platform::Assets> assets) {
  ArtLibrary lib;
  lib.artDir_ = artDir;
  lib.assets_ = std::move(assets);
  const std::string dir = artDir + "/library";
  std::optional<std::vector<std::string>> names = lib.assets_->list(dir);
  if (!names) throw ArtError(dir, "the art library folder is missing");
  std::vector<std::string> files;
  // The length test leaves out a file called just ".json".
  for (const std::string& name : *names)
    if (name.size() > 5 && name.ends_with(".json")) files.push_back(dir + "/" + name);
  if (files.empty()) throw ArtError(dir, "the art library has no .json files");
  for (const std::string& f : files) lib.addFile(lib.assets_->read(f, limits::kJsonBytes), f);
  // Runs once, after the whole folder has been read; only then can links between files be judged.
  lib.finish();
  checkSounds(*lib.assets_, lib.musicDir(), lib.soundsDir());
  return lib;
}

ArtLibrary ArtLibrary::fromJson(const std::string& jsonText, const std::string& artDir,
                                std::shared_ptr<const platform::Assets> assets, const std::string& fileName) {
  // The same steps as load() for a single text, without listing the folder or checking the sounds.
  // Assets are still needed, since pictures are measured while the text is read.
  ArtLibrary lib;
  lib.artDir_ = artDir;
  lib.assets_ = std::move(assets);
  lib.addFile(jsonText, fileName);
  lib.finish();
  return lib;
}

const Symbol* ArtLibrary::find(const std::string& name) const {
  auto it = symbols_.find(name);
  // The pointer leads into the library's own map and is valid only as long as the library is.
  // get() below throws where this gives null.
  return it == symbols_.end() ? nullptr : &it->second;
}

const Symbol& ArtLibrary::get(const std::string& name) const {
  if (const Symbol* s = find(name)) return *s;
  throw ArtError(artDir_ + "/library", "the symbol " + name + " is missing");
}

namespace {
float eased(float t, Ease e) {
  // Takes t from 0 to 1 and keeps both ends in place. At 0.25 the result is 0.0625 for In, 0.4375
  // for Out and 0.125 for InOut, whose two halves meet at 0.5.
  switch (e) {
    case Ease::In: return t * t;
    case Ease::Out: return 1 - (1 - t) * (1 - t);
    case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::Linear: break;
  }
  return t;
}
}  // namespace

std::optional<float> tweenValue(const std::vector<TweenKey>& keys, int frame, std::optional<float> TweenKey::*field) {
  const TweenKey* before = nullptr;
  const TweenKey* after = nullptr;
  for (const TweenKey& k : keys) {
    if (!(k.*field)) continue;
    // With ascending keys, before ends as the last key at or before the frame and after as the
    // first one past it.
    if (k.frame <= frame) before = &k;
    else if (!after) after = &k;
  }
  // Ahead of the first key its value already holds, and past the last key that one stays. With no
  // key for the property the result is empty.
  if (!before) return after ? after->*field : std::nullopt;
  if (!after) return before->*field;
  // The divisor is above 0, because after lies past the frame and before does not.
  float t = static_cast<float>(frame - before->frame) / static_cast<float>(after->frame - before->frame);
  float a = *(before->*field), b = *(after->*field);
  // The easing is that of the key being left. From x 0 on frame 1 to x 100 on frame 11, frame 6
  // has t 0.5 and gives 50 when linear and 25 with In.
  return a + (b - a) * eased(t, before->ease);
}

}  // namespace display
