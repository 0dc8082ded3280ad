#pragma once
// A small scanner over the tags of an SVG file: element names and their attributes, comments,
// processing instructions and CDATA skipped. It is a loop over the characters, with no recursion
// and no regular expressions, so a long value or a huge tag costs time linear in its length.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace display {

struct SvgTag {
  std::string_view name;
  bool closing = false;      // </name>
  bool selfClosing = false;  // <name/>
  std::vector<std::pair<std::string_view, std::string_view>> attributes;  // values without quotes

  // The value of an attribute, or nullptr if the tag has none of that name.
  const std::string_view* attribute(std::string_view attributeName) const;
};

// Calls `visit` with every tag in order; stops early when `visit` returns false. Returns why the
// text is not a sequence of well-formed tags, or an empty string.
std::string scanSvgTags(std::string_view text, const std::function<bool(const SvgTag&)>& visit);

// A decimal number (as in SVG: sign, digits, fraction, exponent) that fills all of `text` but for
// surrounding spaces; false if there is none or it does not fit a double.
bool parseSvgNumber(std::string_view text, double& out);

}  // namespace display
