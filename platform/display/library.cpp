#include "platform/display/library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace display {

namespace fs = std::filesystem;
using nlohmann::json;

std::optional<Color> parseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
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
  std::vector<std::string> open;
  bool sawRoot = false;
  size_t i = 0;
  while ((i = text.find('<', i)) != std::string::npos) {
    if (text.compare(i, 4, "<!--") == 0) {
      size_t end = text.find("-->", i);
      if (end == std::string::npos) return "a comment is not closed";
      i = end + 3;
      continue;
    }
    size_t end = text.find('>', i);
    if (end == std::string::npos) return "a tag is not closed";
    std::string tag = text.substr(i + 1, end - i - 1);
    i = end + 1;
    if (tag.empty()) return "an empty tag";
    if (tag[0] == '?' || tag[0] == '!') continue;
    bool closing = tag[0] == '/';
    bool selfClosing = tag.back() == '/';
    size_t nameStart = closing ? 1 : 0;
    size_t nameEnd = tag.find_first_of(" \t\r\n/", nameStart);
    std::string name = tag.substr(nameStart, nameEnd == std::string::npos ? std::string::npos : nameEnd - nameStart);
    if (name.empty()) return "a tag has no name";
    if (closing) {
      if (open.empty() || open.back() != name) return "</" + name + "> closes an element that is not open";
      open.pop_back();
    } else if (!selfClosing) {
      if (open.empty() && sawRoot) return "there is more than one root element";
      if (open.empty() && name != "svg") return "the root element is not <svg>";
      sawRoot = true;
      open.push_back(name);
    }
  }
  if (!sawRoot) return "there is no <svg> element";
  if (!open.empty()) return "<" + open.back() + "> is never closed";
  return "";
}

namespace {

// The whole file in one read: copying a stream buffer into a string stream goes a character at
// a time, which costs a third of a second over the whole art in a browser.
std::optional<std::string> readWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
  return text;
}

}  // namespace

std::pair<float, float> svgSize(const std::string& file) {
  std::optional<std::string> all = readWhole(file);
  if (!all) throw ArtError(file, "picture file is missing");
  const std::string& head = *all;
  if (std::string problem = svgWellFormedProblem(head); !problem.empty())
    throw ArtError(file, "the SVG does not parse: " + problem);
  size_t svg = head.find("<svg");
  if (svg == std::string::npos) throw ArtError(file, "not an SVG picture (no <svg> element)");
  size_t end = head.find('>', svg);
  std::string tag = head.substr(svg, end == std::string::npos ? std::string::npos : end - svg);
  // A plain scan, not a regular expression: this runs for every picture at start-up, and
  // std::regex costs most of a second over the whole art in a browser.
  auto attr = [&](const std::string& name) -> float {
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
      if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
      size_t i = at + name.size();
      while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
      if (i >= tag.size() || tag[i++] != '=') continue;
      while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
      if (i >= tag.size() || tag[i++] != '"') continue;
      size_t digits = tag.find_first_not_of("0123456789.", i);
      if (digits == std::string::npos || digits == i) continue;
      std::string unit = tag.substr(digits, tag.find('"', digits) - digits);
      if (unit == "" || unit == "px") return std::stof(tag.substr(i, digits - i));
    }
    return 0;
  };
  float w = attr("width"), h = attr("height");
  if (w <= 0 || h <= 0) throw ArtError(file, "the <svg> element has no width and height");
  return {w, h};
}

namespace {

template <typename T>
T value(const json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  return it->get<T>();
}

Ease parseEase(const std::string& s) {
  if (s == "in") return Ease::In;
  if (s == "out") return Ease::Out;
  if (s == "inout") return Ease::InOut;
  return Ease::Linear;
}

FrameCommand parseCommand(const std::string& s, const std::string& file) {
  std::istringstream in(s);
  std::string verb;
  in >> verb;
  FrameCommand c;
  if (verb == "stop") c.kind = FrameCommand::Kind::Stop;
  else if (verb == "play") c.kind = FrameCommand::Kind::Play;
  else if (verb == "gotoAndStop") c.kind = FrameCommand::Kind::GotoAndStop;
  else if (verb == "gotoAndPlay") c.kind = FrameCommand::Kind::GotoAndPlay;
  else throw ArtError(file, "unknown frame action \"" + s + "\"");
  if (c.kind == FrameCommand::Kind::GotoAndStop || c.kind == FrameCommand::Kind::GotoAndPlay) {
    if (!(in >> c.frame) || c.frame < 1) throw ArtError(file, "frame action \"" + s + "\" needs a frame number");
  }
  return c;
}

}  // namespace

void ArtLibrary::addFile(const std::string& jsonText, const std::string& fileName) {
  json doc;
  try {
    doc = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    throw ArtError(fileName, std::string("malformed JSON: ") + e.what());
  }
  if (!doc.is_object()) throw ArtError(fileName, "the library file is not a JSON object");

  auto colorOf = [&](const json& j, const std::string& what) {
    auto c = j.is_string() ? parseColor(j.get<std::string>()) : std::nullopt;
    if (!c) throw ArtError(fileName, what + " is not a colour of the form #rrggbb");
    return *c;
  };

  auto parsePlacement = [&](const json& p, const std::string& owner) {
    if (!p.is_object()) throw ArtError(fileName, "a child of " + owner + " is not an object");
    Placement pl;
    pl.name = value<std::string>(p, "name", "");
    std::string what = owner + "/" + (pl.name.empty() ? "(unnamed)" : pl.name);
    int kinds = p.contains("symbol") + p.contains("picture") + p.contains("text");
    if (kinds != 1) throw ArtError(fileName, what + " must place exactly one of symbol, picture, text");
    pl.symbol = value<std::string>(p, "symbol", "");
    if (p.contains("picture")) {
      auto pic = std::make_shared<Picture>();
      pic->path = p["picture"].get<std::string>();
      if (pic->path.find("..") != std::string::npos || (!pic->path.empty() && pic->path[0] == '/'))
        throw ArtError(fileName, what + " names a picture outside the pictures folder");
      pic->file = artDir_ + "/pictures/" + pic->path;
      std::string key = pic->path;
      if (p.contains("recolor")) {
        for (auto& [from, to] : p["recolor"].items()) {
          pic->recolor.emplace_back(colorOf(json(from), what + " recolor key"), colorOf(to, what + " recolor value"));
          key += "|" + from + ">" + to.get<std::string>();
        }
      }
      auto found = pictures_.find(key);
      if (found != pictures_.end()) {
        pl.picture = found->second;
      } else {
        try {
          auto [w, h] = svgSize(pic->file);
          pic->width = w, pic->height = h;
        } catch (const ArtError& e) {
          throw ArtError(fileName, what + ": picture " + pic->path + ": " + e.what());
        }
        pictures_[key] = pic;
        pl.picture = pic;
      }
    }
    if (p.contains("text")) {
      TextStyle t;
      t.text = p["text"].get<std::string>();
      t.size = value<float>(p, "size", 32);
      if (p.contains("color")) t.color = colorOf(p["color"], what + " color");
      t.outline = value<float>(p, "outline", 0);
      if (p.contains("outlineColor")) t.outlineColor = colorOf(p["outlineColor"], what + " outlineColor");
      std::string align = value<std::string>(p, "align", "left");
      t.align = align == "center" ? TextAlign::Center : align == "right" ? TextAlign::Right : TextAlign::Left;
      t.width = value<float>(p, "width", 0);
      pl.text = t;
    }
    pl.from = value<int>(p, "from", 0);
    pl.to = value<int>(p, "to", 0);
    pl.x = value<float>(p, "x", 0);
    pl.y = value<float>(p, "y", 0);
    float scale = value<float>(p, "scale", 1);
    pl.scaleX = value<float>(p, "scaleX", scale);
    pl.scaleY = value<float>(p, "scaleY", scale);
    pl.rotation = value<float>(p, "rotation", 0);
    pl.alpha = value<float>(p, "alpha", 1);
    pl.visible = value<bool>(p, "visible", true);
    pl.frame = value<int>(p, "frame", 1);
    if (p.contains("tint")) pl.tint = colorOf(p["tint"], what + " tint");
    pl.mouse = value<bool>(p, "mouse", true);
    pl.hand = value<bool>(p, "hand", false);
    pl.depth = value<double>(p, "depth", 0);
    if (p.contains("keys")) {
      for (const json& k : p["keys"]) {
        TweenKey key;
        key.frame = value<int>(k, "f", 1);
        auto opt = [&](const char* n) -> std::optional<float> {
          if (!k.contains(n)) return std::nullopt;
          return k[n].get<float>();
        };
        key.x = opt("x"), key.y = opt("y"), key.rotation = opt("rotation"), key.alpha = opt("alpha");
        key.scaleX = opt("scaleX"), key.scaleY = opt("scaleY");
        if (auto s = opt("scale")) {
          if (!key.scaleX) key.scaleX = s;
          if (!key.scaleY) key.scaleY = s;
        }
        key.ease = parseEase(value<std::string>(k, "ease", "linear"));
        pl.keys.push_back(key);
      }
      std::sort(pl.keys.begin(), pl.keys.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    }
    return pl;
  };

  try {
    if (doc.contains("symbols")) {
      for (auto& [name, s] : doc["symbols"].items()) {
        if (symbols_.count(name))
          throw ArtError(fileName, "symbol " + name + " is already defined in " + symbols_[name].file);
        Symbol sym;
        sym.name = name;
        sym.file = fileName;
        sym.className = value<std::string>(s, "class", "");
        sym.frames = value<int>(s, "frames", 1);
        if (sym.frames < 1) throw ArtError(fileName, "symbol " + name + " has fewer than one frame");
        sym.button = value<bool>(s, "button", false);
        if (s.contains("actions")) {
          for (auto& [frame, cmd] : s["actions"].items()) {
            int f = std::stoi(frame);
            if (f < 1 || f > sym.frames)
              throw ArtError(fileName, "symbol " + name + " has an action on frame " + frame + " outside its frames");
            sym.actions[f] = parseCommand(cmd.get<std::string>(), fileName);
          }
        }
        if (s.contains("children")) {
          double depth = 10;
          for (const json& c : s["children"]) {
            Placement pl = parsePlacement(c, name);
            if (!c.contains("depth")) pl.depth = depth;
            depth = pl.depth + 10;
            sym.children.push_back(std::move(pl));
          }
        }
        symbols_[name] = std::move(sym);
      }
    }
    if (doc.contains("add_children")) {
      for (auto& [owner, list] : doc["add_children"].items())
        for (const json& c : list) pendingChildren_.push_back({fileName, {owner, parsePlacement(c, owner)}});
    }
  } catch (const json::exception& e) {
    throw ArtError(fileName, std::string("unexpected value: ") + e.what());
  } catch (const std::invalid_argument&) {
    throw ArtError(fileName, "a frame number is not a number");
  }
}

void ArtLibrary::finish() {
  for (auto& [file, item] : pendingChildren_) {
    auto it = symbols_.find(item.first);
    if (it == symbols_.end()) throw ArtError(file, "adds children to the missing symbol " + item.first);
    it->second.children.push_back(item.second);
  }
  pendingChildren_.clear();
  for (auto& [name, sym] : symbols_) {
    std::stable_sort(sym.children.begin(), sym.children.end(),
                     [](const Placement& a, const Placement& b) { return a.depth < b.depth; });
    for (Placement& pl : sym.children) {
      if (pl.from == 0) pl.from = 1;
      if (pl.to == 0) pl.to = sym.frames;
      if (pl.from < 1 || pl.to > sym.frames || pl.from > pl.to)
        throw ArtError(sym.file, "child " + (pl.name.empty() ? pl.symbol : pl.name) + " of " + name +
                                     " has a frame span outside the symbol's frames");
      if (!pl.symbol.empty() && !symbols_.count(pl.symbol))
        throw ArtError(sym.file, "symbol " + name + " places the missing symbol " + pl.symbol);
    }
  }
}

ArtLibrary ArtLibrary::load(const std::string& artDir) {
  ArtLibrary lib;
  lib.artDir_ = artDir;
  fs::path dir = fs::path(artDir) / "library";
  if (!fs::is_directory(dir)) throw ArtError(dir.string(), "the art library folder is missing");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) throw ArtError(dir.string(), "the art library has no .json files");
  for (const fs::path& f : files) {
    std::optional<std::string> text = readWhole(f.string());
    if (!text) throw ArtError(f.string(), "cannot be read");
    lib.addFile(*text, f.string());
  }
  lib.finish();
  return lib;
}

ArtLibrary ArtLibrary::fromJson(const std::string& jsonText, const std::string& artDir, const std::string& fileName) {
  ArtLibrary lib;
  lib.artDir_ = artDir;
  lib.addFile(jsonText, fileName);
  lib.finish();
  return lib;
}

const Symbol* ArtLibrary::find(const std::string& name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : &it->second;
}

const Symbol& ArtLibrary::get(const std::string& name) const {
  if (const Symbol* s = find(name)) return *s;
  throw ArtError(artDir_ + "/library", "the symbol " + name + " is missing");
}

}  // namespace display
