#include "platform/display/svg_cost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/display/svg_tags.h"

namespace display {

namespace {

// An affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Affine then(const Affine& m) const {  // this first, then m
    return {m.a * a + m.c * b, m.b * a + m.d * b, m.a * c + m.c * d, m.b * c + m.d * d, m.a * e + m.c * f + m.e,
            m.b * e + m.d * f + m.f};
  }
};

struct Box {
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  void add(double x, double y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
  bool empty() const { return !(x0 <= x1 && y0 <= y1); }
};

// Reads the numbers of a list ("1,2 -3.5e2.5"): each as long as it goes, signs and a second dot
// starting the next.
struct NumberReader {
  std::string_view s;
  size_t i = 0;
  void skip() {
    while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  bool atNumber() {
    skip();
    return i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' || s[i] == '.');
  }
  // A cost needs no exact rounding, so a number is read as its digits and a power of ten: quick
  // (this runs over every number of every picture at start-up) and the same on every library.
  bool next(double& out) {
    if (!atNumber()) return false;
    auto digit = [&] { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    bool negative = s[i] == '-';
    if (s[i] == '-' || s[i] == '+') ++i;
    double mantissa = 0;
    long scale = 0;
    size_t digits = 0;
    for (; digit(); ++i, ++digits) {
      if (mantissa < 1e18) mantissa = mantissa * 10 + (s[i] - '0');
      else ++scale;
    }
    if (i < s.size() && s[i] == '.')
      for (++i; digit(); ++i, ++digits)
        if (mantissa < 1e18) mantissa = mantissa * 10 + (s[i] - '0'), --scale;
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      size_t e = i + 1;
      bool down = e < s.size() && s[e] == '-';
      if (e < s.size() && (s[e] == '-' || s[e] == '+')) ++e;
      if (e < s.size() && s[e] >= '0' && s[e] <= '9') {
        long power = 0;
        for (i = e; digit(); ++i) power = std::min(power * 10 + (s[i] - '0'), 100000L);
        scale += down ? -power : power;
      }
    }
    out = (negative ? -mantissa : mantissa) * std::pow(10.0, static_cast<double>(scale));
    return std::isfinite(out);
  }
  // An arc's flag: one digit, which may stand against the next number.
  bool flag(double& out) {
    skip();
    if (i < s.size() && (s[i] == '0' || s[i] == '1')) return out = s[i++] - '0', true;
    return false;
  }
};

// A transform attribute; false when it has a function the cost does not know.
bool parseTransform(std::string_view t, Affine& out) {
  Affine m;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == ',' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    if (i == t.size()) break;
    size_t open = t.find('(', i), close = t.find(')', i);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
    std::string_view name = t.substr(i, open - i);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    NumberReader r{t.substr(open + 1, close - open - 1)};
    std::array<double, 6> v{};
    size_t n = 0;
    while (n < 6 && r.next(v[n])) ++n;
    r.skip();
    if (r.i != r.s.size()) return false;
    Affine step;
    const double rad = 3.14159265358979323846 / 180;
    if (name == "matrix" && n == 6) step = {v[0], v[1], v[2], v[3], v[4], v[5]};
    else if (name == "translate" && (n == 1 || n == 2)) step.e = v[0], step.f = n == 2 ? v[1] : 0;
    else if (name == "scale" && (n == 1 || n == 2)) step.a = v[0], step.d = n == 2 ? v[1] : v[0];
    else if (name == "rotate" && (n == 1 || n == 3)) {
      double cs = std::cos(v[0] * rad), sn = std::sin(v[0] * rad);
      Affine rot{cs, sn, -sn, cs, 0, 0};
      step = n == 3 ? Affine{1, 0, 0, 1, -v[1], -v[2]}.then(rot).then({1, 0, 0, 1, v[1], v[2]}) : rot;
    } else if (name == "skewX" && n == 1) step.c = std::tan(v[0] * rad);
    else if (name == "skewY" && n == 1) step.b = std::tan(v[0] * rad);
    else return false;
    // In "A B", B applies to the shape first.
    m = step.then(m);
    i = close + 1;
  }
  out = m;
  return true;
}

// The points of a path's data, its segments and the heights of those segments' control points.
// False when the data cannot be read.
bool pathPoints(std::string_view d, Box& box, size_t& segments, double& height) {
  NumberReader r{d};
  double cx = 0, cy = 0, sx = 0, sy = 0;
  char cmd = 0;
  std::vector<double> v;
  while (true) {
    r.skip();
    if (r.i == d.size()) return true;
    if (!r.atNumber()) {
      cmd = d[r.i++];
      if (cmd == 'z' || cmd == 'Z') {
        height += std::fabs(sy - cy), cx = sx, cy = sy, ++segments;
        continue;
      }
    } else if (cmd == 0 || cmd == 'z' || cmd == 'Z') {
      return false;
    }
    char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
    bool rel = cmd != up;
    size_t count = up == 'M' || up == 'L' || up == 'T' ? 2 : up == 'H' || up == 'V' ? 1 : up == 'S' || up == 'Q' ? 4 : up == 'C' ? 6 : up == 'A' ? 7 : 0;
    if (count == 0) return false;
    v.assign(count, 0);
    for (size_t k = 0; k < count; ++k)
      if (!(up == 'A' && (k == 3 || k == 4) ? r.flag(v[k]) : r.next(v[k]))) return false;
    ++segments;
    double lo = cy, hi = cy;
    auto point = [&](double x, double y) {
      box.add(x, y);
      lo = std::min(lo, y), hi = std::max(hi, y);
    };
    if (up == 'H') cx = rel ? cx + v[0] : v[0];
    else if (up == 'V') cy = rel ? cy + v[0] : v[0];
    else if (up == 'A') {
      double ex = rel ? cx + v[5] : v[5], ey = rel ? cy + v[6] : v[6], radius = std::max(std::fabs(v[0]), std::fabs(v[1]));
      // An arc lies within its radius (its largest) of both ends.
      for (double x : {cx, ex})
        for (double y : {cy, ey}) point(x - radius, y - radius), point(x + radius, y + radius);
      cx = ex, cy = ey;
    } else {
      for (size_t k = 0; k + 1 < count; k += 2) point(rel ? cx + v[k] : v[k], rel ? cy + v[k + 1] : v[k + 1]);
      cx = rel ? cx + v[count - 2] : v[count - 2], cy = rel ? cy + v[count - 1] : v[count - 1];
    }
    point(cx, cy);
    if (up != 'M') height += hi - lo;  // a move draws no edge
    if (up == 'M') {
      sx = cx, sy = cy;
      cmd = rel ? 'l' : 'L';  // numbers after a move are lines
    }
  }
}

double number(const SvgTag& tag, const char* name, double fallback, bool& unknown) {
  const std::string_view* v = tag.attribute(name);
  if (!v) return fallback;
  double d = 0;
  std::string_view s = *v;
  if (s.ends_with("px")) s.remove_suffix(2);
  if (!parseSvgNumber(s, d) || !std::isfinite(d)) unknown = true;
  return d;
}

}  // namespace

SvgCost svgCost(std::string_view text, double width, double height) {
  SvgCost cost;
  Box drawn;
  std::vector<Affine> groups{Affine{}};
  // The transform of the picture's frame: the viewBox maps to the declared size, but the two
  // must be equal in the art, and a shape outside is clipped anyway.
  scanSvgTags(text, [&](const SvgTag& tag) {
    if (tag.closing) {
      if (groups.size() > 1) groups.pop_back();
      return true;
    }
    ++cost.elements;
    if (tag.name == "linearGradient" || tag.name == "radialGradient") ++cost.gradients;
    Affine m = groups.back();
    bool unknown = false;
    if (const std::string_view* t = tag.attribute("transform")) {
      Affine own;
      if (parseTransform(*t, own)) m = own.then(m);
      else unknown = true;
    }
    if (!tag.selfClosing) groups.push_back(m);
    Box box;
    size_t segments = 0;
    double edges = 0;
    bool shape = true;
    if (tag.name == "rect" || tag.name == "image") {
      double x = number(tag, "x", 0, unknown), y = number(tag, "y", 0, unknown);
      box.add(x, y), box.add(x + number(tag, "width", 0, unknown), y + number(tag, "height", 0, unknown));
      segments = 4;
    } else if (tag.name == "circle" || tag.name == "ellipse") {
      double x = number(tag, "cx", 0, unknown), y = number(tag, "cy", 0, unknown);
      double rx = tag.name == "circle" ? number(tag, "r", 0, unknown) : number(tag, "rx", 0, unknown);
      double ry = tag.name == "circle" ? rx : number(tag, "ry", 0, unknown);
      box.add(x - rx, y - ry), box.add(x + rx, y + ry);
      segments = 4;
    } else if (tag.name == "line") {
      box.add(number(tag, "x1", 0, unknown), number(tag, "y1", 0, unknown));
      box.add(number(tag, "x2", 0, unknown), number(tag, "y2", 0, unknown));
      segments = 1;
    } else if (tag.name == "path") {
      if (const std::string_view* d = tag.attribute("d")) unknown |= !pathPoints(*d, box, segments, edges);
    } else if (tag.name == "polygon" || tag.name == "polyline") {
      if (const std::string_view* p = tag.attribute("points")) {
        NumberReader r{*p};
        double x = 0, y = 0, last = NAN;
        while (r.next(x) && r.next(y)) {
          box.add(x, y), ++segments;
          if (!std::isnan(last)) edges += std::fabs(y - last);
          last = y;
        }
        r.skip();
        unknown |= r.i != r.s.size();
      }
    } else {
      shape = false;
    }
    cost.segments += segments;
    if (!shape) return true;
    cost.shapeRows += height;
    double scaleY = std::hypot(m.b, m.d);  // how much the transform stretches heights, at most
    double stretch = std::max(std::hypot(m.a, m.b), scaleY);
    if (unknown || !std::isfinite(stretch) || !std::isfinite(m.e) || !std::isfinite(m.f)) {
      drawn.add(0, 0), drawn.add(width, height);
      cost.fillArea += width * height;
      cost.edgeHeight += static_cast<double>(std::max<size_t>(segments, 1)) * height;
      return true;
    }
    if (box.empty()) return true;
    // A stroke reaches half its width past the outline.
    bool unknownWidth = false;
    double half = number(tag, "stroke-width", 1, unknownWidth) / 2;
    if (unknownWidth) half = std::max(width, height);
    Box out;
    for (double x : {box.x0 - half, box.x1 + half})
      for (double y : {box.y0 - half, box.y1 + half}) out.add(m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f);
    double left = std::clamp(out.x0, 0.0, width), top = std::clamp(out.y0, 0.0, height);
    double w = std::clamp(out.x1, 0.0, width) - left, h = std::clamp(out.y1, 0.0, height) - top;
    if (w > 0 && h > 0) drawn.add(left, top), drawn.add(left + w, top + h);
    cost.fillArea += w * h;
    cost.edgeHeight += std::min(edges * stretch, static_cast<double>(segments) * height) + (shape && segments && edges == 0 ? h * 2 : 0);
    return true;
  });
  if (!drawn.empty()) cost.drawn = {drawn.x0, drawn.y0, drawn.x1, drawn.y1};
  return cost;
}

}  // namespace display
