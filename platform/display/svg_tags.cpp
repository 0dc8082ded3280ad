/*
 * Jumps from one '<' to the next and hands each tag to the visitor as views into the caller's
 * text, which must therefore outlive anything kept from them. One SvgTag serves the whole scan and
 * is refilled for each tag, so a visitor copies what it wants to keep. Text between tags is passed
 * over unread, and nesting is not checked: a closing tag needs no opening one. Number parsing
 * stands apart, checking the spelling by hand before strtod converts it.
 */
#include "platform/display/svg_tags.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace display {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool nameEnd(char c) { return space(c) || c == '/' || c == '>' || c == '='; }

// What the scanner steps over without reading: its opening, its end, and the error when the end
// never comes. The comment and CDATA come before the plain "<!" they also begin with.
struct Skipped {
  std::string_view open, close;
  const char* unclosed;
};
constexpr Skipped kSkipped[] = {{"<!--", "-->", "a comment is not closed"},
                                {"<![CDATA[", "]]>", "a CDATA section is not closed"},
                                {"<?", "?>", "a processing instruction is not closed"},
                                {"<!", ">", "a tag is not closed"}};

}  // namespace

// With a repeated attribute the first one wins. The pointer leads into the attributes vector, so
// during a scan it is good only until the visitor returns.
const std::string_view* SvgTag::attribute(std::string_view attributeName) const {
  for (const auto& [n, v] : attributes)
    if (n == attributeName) return &v;
  return nullptr;
}

std::string scanSvgTags(std::string_view text, const std::function<bool(const SvgTag&)>& visit) {
  const size_t n = text.size();
  size_t i = 0;
  SvgTag tag;
  while ((i = text.find('<', i)) != std::string_view::npos) {
    std::string_view rest = text.substr(i);
    const Skipped* skipped = nullptr;
    for (const Skipped& k : kSkipped)
      if (rest.starts_with(k.open)) {
        skipped = &k;
        break;
      }
    if (skipped) {
      size_t at = text.find(skipped->close, i);
      if (at == std::string_view::npos) return skipped->unclosed;
      i = at + skipped->close.size();
      continue;
    }
    ++i;
    tag.closing = i < n && text[i] == '/';
    if (tag.closing) ++i;
    size_t start = i;
    while (i < n && !nameEnd(text[i])) ++i;
    tag.name = text.substr(start, i - start);
    if (tag.name.empty()) return i >= n ? "a tag is not closed" : "a tag has no name";
    tag.selfClosing = false;
    tag.attributes.clear();
    for (;;) {
      while (i < n && space(text[i])) ++i;
      if (i >= n) return "a tag is not closed";
      if (text[i] == '>') {
        ++i;
        break;
      }
      // In a closing tag a '/' here does not count as an ending; it falls through to the error
      // below.
      if (text[i] == '/' && !tag.closing) {
        if (i + 1 >= n || text[i + 1] != '>') return "a stray '/' in <" + std::string(tag.name) + ">";
        tag.selfClosing = true;
        i += 2;
        break;
      }
      if (tag.closing) return "a closing tag has attributes";
      start = i;
      while (i < n && !nameEnd(text[i])) ++i;
      std::string_view attr = text.substr(start, i - start);
      while (i < n && space(text[i])) ++i;
      if (attr.empty() || i >= n || text[i] != '=')
        return "an attribute of <" + std::string(tag.name) + "> has no value";
      ++i;
      while (i < n && space(text[i])) ++i;
      if (i >= n || (text[i] != '"' && text[i] != '\''))
        return "the attribute " + std::string(attr) + " of <" + std::string(tag.name) + "> is not quoted";
      char quote = text[i++];
      // Only the same quote ends the value, so a '>' or the other kind of quote may stand inside
      // it.
      size_t close = text.find(quote, i);
      if (close == std::string_view::npos) return "the attribute " + std::string(attr) + " is not closed";
      tag.attributes.emplace_back(attr, text.substr(i, close - i));
      i = close + 1;
    }
    // Stopping early still returns the empty string, and the text after this tag goes unchecked.
    if (!visit(tag)) break;
  }
  return "";
}

bool parseSvgNumber(std::string_view text, double& out) {
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // Checked by hand first: strtod would also take hex, "inf" and "nan".
  size_t i = 0, n = text.size();
  auto digits = [&] {
    size_t s = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - s;
  };
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t whole = digits(), fraction = 0;
  if (i < n && text[i] == '.') ++i, fraction = digits();
  // Digits on one side of the point are enough: "5." and ".5" pass, "." and "+" do not.
  if (whole + fraction == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != n) return false;
  // strtod needs a terminating null, which a view does not promise.
  std::string copy(text);
  errno = 0;
  double v = std::strtod(copy.c_str(), nullptr);
  // 1e400 is spelled well but overflows, so it is refused here and out keeps its old value.
  if (errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace display
