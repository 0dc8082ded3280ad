#pragma once
// The art's own check: every problem the game would meet with a library, each naming its file.
#include <string>
#include <vector>

#include "platform/display/content.h"
#include "platform/display/geometry.h"
#include "platform/display/library.h"

namespace display {

// A child the code relies on: in the symbol linked to `owner` (a class name) or named `owner`,
// the instance at `path` (names joined by '/') exists on frames from..to of the owner, and its
// symbol has at least `frames` frames.
struct ArtRequirement {
  std::string owner;
  std::string path;
  int from = 1, to = 1;
  int frames = 1;
};

// Pictures that must stay inside a box: those of the instance `layer` (and of the symbols it
// places), placed in the symbol linked to `owner` (a class name) or named `owner`, against `box`
// in the coordinates of `reference`, another instance of that symbol. `what` names the kind of
// picture in messages ("dresses").
struct ArtFit {
  std::string owner;
  std::string reference;
  std::string layer;
  Rect box;
  std::string what;
};

// SVG features the built-in rasterizer draws wrong or not at all, found in an SVG's text.
std::vector<std::string> unsupportedSvgFeatures(const std::string& svgText);

// Problems of a loaded library: unsupported SVG features in its pictures and every requirement it
// does not meet. Each line starts with the file concerned.
std::vector<std::string> checkArt(const ArtLibrary& library, const std::vector<ArtRequirement>& requirements);

// Sets every text of the library in the font (as `content` measures it) and throws ArtError naming
// the placement when one is larger than the limits: a text of thousands of pixels would take
// gigabytes and minutes to draw.
void checkTexts(const ArtLibrary& library, ContentSource& content);

// Every picture that draws outside its fit's box, each line starting with the library file that
// places it: what it draws is read from its shapes' boxes, clipped to the picture.
std::vector<std::string> checkFits(const ArtLibrary& library, const std::vector<ArtFit>& fits);

// The requirements of the code the library does not meet, each line starting with its file.
std::vector<std::string> checkRequirements(const ArtLibrary& library, const std::vector<ArtRequirement>& requirements);

}  // namespace display
