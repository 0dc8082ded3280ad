#include "platform/display/art_check.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace display {

std::vector<std::string> unsupportedSvgFeatures(const std::string& svg) {
  struct Rule {
    const char* pattern;
    const char* problem;
  };
  static const Rule rules[] = {
      {R"(<clipPath\b)", "uses <clipPath>"},
      {R"(<mask\b)", "uses <mask>"},
      {R"(<use\b)", "uses <use>"},
      {R"(<text\b)", "uses <text> (put texts in the library as text placements)"},
      {R"(<image\b)", "uses <image>"},
      {R"(<filter\b|\sfilter\s*=)", "uses a filter"},
      {R"(<g\b[^>]*\sopacity\s*=)", "gives a group opacity (give each shape its own)"},
      {R"(\sf[xy]\s*=)", "gives a gradient a focal point (fx, fy)"},
      {R"re(spreadMethod\s*=\s*"reflect")re", "uses spreadMethod=\"reflect\""},
  };
  std::vector<std::string> out;
  for (const Rule& r : rules)
    if (std::regex_search(svg, std::regex(r.pattern))) out.push_back(r.problem);
  // Gradients in bounding-box fractions: coordinates between 0 and 1 without a percent sign, on a
  // gradient that does not say userSpaceOnUse.
  std::regex gradient(R"(<(linearGradient|radialGradient)\b[^>]*>)");
  std::regex fraction(R"re(\s(x1|x2|y1|y2|cx|cy|r)\s*=\s*"(0?\.\d+|0|1)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), gradient); it != std::sregex_iterator(); ++it) {
    std::string tag = it->str();
    if (tag.find("userSpaceOnUse") != std::string::npos) continue;
    if (std::regex_search(tag, fraction)) {
      out.push_back("has a gradient in bounding-box fractions (use gradientUnits=\"userSpaceOnUse\" or percentages)");
      break;
    }
  }
  return out;
}

namespace {

const Symbol* ownerSymbol(const ArtLibrary& lib, const std::string& owner) {
  for (const auto& [name, sym] : lib.symbols())
    if (sym.className == owner) return &sym;
  return lib.find(owner);
}

}  // namespace

std::vector<std::string> checkArt(const ArtLibrary& lib, const std::vector<ArtRequirement>& requirements) {
  std::vector<std::string> problems;
  std::set<std::string> seen;
  for (const auto& [name, sym] : lib.symbols()) {
    for (const Placement& p : sym.children) {
      if (!p.picture || !seen.insert(p.picture->file).second) continue;
      std::ifstream in(p.picture->file, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      for (const std::string& f : unsupportedSvgFeatures(ss.str())) problems.push_back(p.picture->file + ": " + f);
    }
  }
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
      if (!found || found->from > from || found->to < to) {
        std::string frames = from == to ? "frame " + std::to_string(from)
                                        : "frames " + std::to_string(from) + "-" + std::to_string(to);
        problems.push_back(cur->file + ": " + cur->name + " lacks the instance " + part + " on " + frames);
        ok = false;
        break;
      }
      if (found->symbol.empty()) {
        problems.push_back(cur->file + ": " + cur->name + "/" + part + " must be a symbol instance, not a picture or text");
        ok = false;
        break;
      }
      cur = lib.find(found->symbol);
      from = 1, to = 1;
    }
    if (ok && cur->frames < r.frames)
      problems.push_back(cur->file + ": " + sym->name + "/" + r.path + " (symbol " + cur->name + ") has " +
                         std::to_string(cur->frames) + " frames; the game needs " + std::to_string(r.frames));
  }
  return problems;
}

}  // namespace display
