/*
 * Walks a loaded library and turns what it finds into messages that name the file concerned.
 * Picture texts are scanned tag by tag for unsupported features, while placements are followed
 * through nested symbols to test boxes, instance paths and frame counts. Problems are gathered in
 * a list so one run tells of many; only the text size check throws, at the first text too large.
 * The library is only read and nothing is kept between calls, so the checks can run in any order.
 * The box check passes silently over names it cannot find, so it relies on the requirements check
 * being run as well.
 */
#include "platform/display/art_check.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "platform/display/svg_cost.h"
#include "platform/display/svg_tags.h"

namespace display {

// Judges opening tags one at a time, without tracking nesting. Each problem is listed once per
// SVG, in the order first met, however many tags show it.
std::vector<std::string> unsupportedSvgFeatures(const std::string& svg) {
  struct Element {
    const char* name;
    const char* problem;
  };
  static const Element elements[] = {
      {"clipPath", "uses <clipPath>"},
      {"mask", "uses <mask>"},
      {"use", "uses <use>"},
      {"text", "uses <text> (put texts in the library as text placements)"},
      {"image", "uses <image>"},
      {"filter", "uses a filter"},
  };
  const char* groupOpacity = "gives a group opacity (give each shape its own)";
  const char* focal = "gives a gradient a focal point (fx, fy)";
  const char* reflect = "uses spreadMethod=\"reflect\"";
  const char* fractions = "has a gradient in bounding-box fractions (use gradientUnits=\"userSpaceOnUse\" or percentages)";
  std::vector<std::string> out;
  auto note = [&](const char* problem) {
    if (std::find(out.begin(), out.end(), problem) == out.end()) out.push_back(problem);
  };
  // Coordinates 0, 1 or a fraction between, without a percent sign.
  auto isFraction = [](std::string_view v) {
    // A lone "0" must be accepted here, as dropping its zero below would leave nothing to test.
    // "0.5" becomes ".5" and passes, as does ".25"; "50%" fails on its first character and "0.5%"
    // on the percent sign.
    if (v == "0" || v == "1") return true;
    if (v.starts_with("0")) v.remove_prefix(1);
    return v.size() >= 2 && v[0] == '.' && v.find_first_not_of("0123456789", 1) == std::string_view::npos;
  };
  scanSvgTags(svg, [&](const SvgTag& tag) {
    if (tag.closing) return true;
    for (const Element& e : elements)
      if (tag.name == e.name) note(e.problem);
    // The attribute shares its message with the <filter> element, so an SVG with both gets one
    // line.
    if (tag.attribute("filter")) note("uses a filter");
    if (tag.name == "g" && tag.attribute("opacity")) note(groupOpacity);
    if (tag.attribute("fx") || tag.attribute("fy")) note(focal);
    if (const std::string_view* spread = tag.attribute("spreadMethod"); spread && *spread == "reflect") note(reflect);
    if (tag.name == "linearGradient" || tag.name == "radialGradient") {
      const std::string_view* units = tag.attribute("gradientUnits");
      // SVG takes a gradient without gradientUnits to be in bounding-box units, so a missing
      // attribute counts the same as objectBoundingBox.
      if (!units || *units != "userSpaceOnUse")
        for (const char* a : {"x1", "x2", "y1", "y2", "cx", "cy", "r"})
          if (const std::string_view* v = tag.attribute(a); v && isFraction(*v)) note(fractions);
    }
    return true;
  });
  return out;
}

namespace {

// A class link wins over a symbol's own name. The result points into the library, so it must not
// outlive it; callers must handle null.
const Symbol* ownerSymbol(const ArtLibrary& lib, const std::string& owner) {
  for (const auto& [name, sym] : lib.symbols())
    if (sym.className == owner) return &sym;
  return lib.find(owner);
}

// Takes the first placement with the name, whatever frames it spans.
const Placement* childNamed(const Symbol& sym, const std::string& name) {
  for (const Placement& p : sym.children)
    if (p.name == name) return &p;
  return nullptr;
}

Matrix placementMatrix(const Placement& p) { return Matrix::fromTransform(p.x, p.y, p.scaleX, p.scaleY, p.rotation); }

std::string units(float v) { return std::to_string(static_cast<long long>(std::lround(v))); }

std::string span(float from, float to) { return units(from) + "-" + units(to); }

// The pictures of `sym` and the symbols it places, each with `m` applied, checked against `fit`.
void checkFitOf(const ArtLibrary& lib, const Symbol& sym, const Matrix& m, const ArtFit& fit, std::set<std::string>& told,
                std::vector<std::string>& problems, int depth) {
  const float slack = 0.5f;  // the rounding of a placement's numbers in the library
  for (const Placement& p : sym.children) {
    // The placement's own transform applies first, then the one gathered so far, so `pm` leads
    // from the child's coordinates straight to those of the fit's reference.
    Matrix pm = m * placementMatrix(p);
    if (!p.symbol.empty()) {
      // The depth limit ends the walk even if symbols place each other in a circle. A symbol at
      // the limit still has its own pictures checked, but not the symbols it places.
      if (const Symbol* inner = lib.find(p.symbol); inner && depth < limits::kNesting)
        checkFitOf(lib, *inner, pm, fit, told, problems, depth + 1);
      continue;
    }
    if (!p.picture) continue;
    SvgExtent e = svgCost(lib.assets().read(p.picture->file, limits::kSvgBytes), p.picture->width, p.picture->height).drawn;
    // A picture that draws nothing cannot leave the box.
    if (e.empty()) continue;
    Rect r = pm.apply(Rect{static_cast<float>(e.x0), static_cast<float>(e.y0), static_cast<float>(e.x1 - e.x0),
                           static_cast<float>(e.y1 - e.y0)});
    const Rect& b = fit.box;
    // With a right edge at 100, a picture reaching 100.5 passes and one reaching 100.6 is told,
    // printed as 101.
    if (r.x >= b.x - slack && r.y >= b.y - slack && r.right() <= b.right() + slack && r.bottom() <= b.bottom() + slack)
      continue;
    std::string line = p.file + ": " + sym.name + " (" + fit.layer + ") draws " + p.picture->path + " at x " +
                       span(r.x, r.right()) + ", y " + span(r.y, r.bottom()) + " on " + fit.reference + "; " + fit.what +
                       " must stay within x " + span(b.x, b.right()) + ", y " + span(b.y, b.bottom());
    // The whole line is the key, so the same picture at another rounded position gets a line of
    // its own.
    if (told.insert(line).second) problems.push_back(line);
  }
}

}  // namespace

std::vector<std::string> checkFits(const ArtLibrary& lib, const std::vector<ArtFit>& fits) {
  std::vector<std::string> problems;
  std::set<std::string> told;  // a picture placed on every frame of a layer is told once
  for (const ArtFit& fit : fits) {
    const Symbol* owner = ownerSymbol(lib, fit.owner);
    if (!owner) continue;  // the requirements tell of a missing owner or instance
    const Placement* reference = childNamed(*owner, fit.reference);
    const Placement* layer = childNamed(*owner, fit.layer);
    if (!reference || !layer || layer->symbol.empty()) continue;
    const Symbol* sym = lib.find(layer->symbol);
    if (!sym) continue;
    // Both instances lie in the owner's coordinates, so undoing the reference's transform after
    // applying the layer's gives positions relative to the reference. Unscaled and unrotated, a
    // layer at x 130 and a reference at x 100 put the layer's origin at x 30.
    checkFitOf(lib, *sym, placementMatrix(*reference).inverted() * placementMatrix(*layer), fit, told, problems, 1);
  }
  return problems;
}

void checkTexts(const ArtLibrary& lib, ContentSource& content) {
  for (const auto& [name, sym] : lib.symbols())
    for (const Placement& p : sym.children) {
      if (!p.text) continue;
      TextStyle natural = *p.text;
      natural.width = 0;  // the text's own size, not the box it is aligned in
      Rect box = content.textBounds(natural);
      if (box.w <= limits::kTextWidth && box.h <= limits::kTextHeight) continue;
      // Rounds up, so a text slightly over a whole-number limit is not reported as measuring
      // exactly the limit.
      auto whole = [](float v) { return std::to_string(static_cast<long long>(std::ceil(v))); };
      throw ArtError(p.file, (p.line ? "line " + std::to_string(p.line) + ": " : std::string()) + sym.name + "/" +
                                 (p.name.empty() ? "(unnamed)" : p.name) + ": the text measures " + whole(box.w) + " x " +
                                 whole(box.h) + " units in the font; a text may measure at most " +
                                 whole(limits::kTextWidth) + " x " + whole(limits::kTextHeight));
    }
}

std::vector<std::string> checkArt(const ArtLibrary& lib, const std::vector<ArtRequirement>& requirements) {
  std::vector<std::string> problems;
  std::set<std::string> seen;
  for (const auto& [name, sym] : lib.symbols()) {
    for (const Placement& p : sym.children) {
      // A file placed many times is read and scanned only once.
      if (!p.picture || !seen.insert(p.picture->file).second) continue;
      for (const std::string& f : unsupportedSvgFeatures(lib.assets().read(p.picture->file, limits::kSvgBytes)))
        problems.push_back(p.picture->file + ": " + f);
    }
  }
  std::vector<std::string> unmet = checkRequirements(lib, requirements);
  problems.insert(problems.end(), unmet.begin(), unmet.end());
  return problems;
}

// Follows each path one name at a time from the owner and stops at the first step that fails, so a
// requirement adds at most one line.
std::vector<std::string> checkRequirements(const ArtLibrary& lib, const std::vector<ArtRequirement>& requirements) {
  std::vector<std::string> problems;
  for (const ArtRequirement& r : requirements) {
    const Symbol* sym = ownerSymbol(lib, r.owner);
    std::string where = lib.artDir() + "/library";
    if (!sym) {
      problems.push_back(where + ": no symbol is linked to " + r.owner);
      continue;
    }
    std::stringstream path(r.path);
    std::string part;
    const Symbol* cur = sym;
    int from = r.from, to = r.to;
    bool ok = true;
    // An empty path yields no parts, which leaves the owner itself to be tested for its frame
    // count.
    while (ok && std::getline(path, part, '/')) {
      const Placement* found = nullptr;
      for (const Placement& p : cur->children) {
        if (p.name != part) continue;
        // Spans of the same name may be split over several placements; one covering is enough.
        if (p.from <= from && to <= p.to) {
          found = &p;
          break;
        }
        if (!found) found = &p;
      }
      // One placement must cover the whole range: spans 1-5 and 6-10 do not together meet a need
      // for frames 4-7.
      if (!found || found->from > from || found->to < to) {
        std::string frames = from == to ? "frame " + std::to_string(from)
                                        : "frames " + std::to_string(from) + "-" + std::to_string(to);
        problems.push_back(cur->file + ": " + cur->name + " lacks the instance " + part + " on " + frames);
        ok = false;
        break;
      }
      // This holds for the last name too, since the frame count below is read from its symbol.
      if (found->symbol.empty()) {
        problems.push_back(cur->file + ": " + cur->name + "/" + part + " must be a symbol instance, not a picture or text");
        ok = false;
        break;
      }
      cur = lib.find(found->symbol);
      // The required range belongs to the owner's timeline; a nested clip has its own, starting at
      // frame 1. For "a/b" on frames 3-5, "a" must span 3-5 but "b" need only be on frame 1 of the
      // symbol of "a".
      from = 1, to = 1;
    }
    if (ok && cur->frames < r.frames)
      problems.push_back(cur->file + ": " + sym->name + "/" + r.path + " (symbol " + cur->name + ") has " +
                         std::to_string(cur->frames) + " frames; the game needs " + std::to_string(r.frames));
  }
  return problems;
}

}  // namespace display
