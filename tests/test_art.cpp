// The art library: clear errors for bad art, the check of unsupported SVG features and of what
// the code relies on, and the real art against the code's tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/art_contract.h"
#include "canvas/palettes.h"
#include "platform/display/art_check.h"
#include "tests/art_fixture.h"
#include "tests/harness.h"

namespace fs = std::filesystem;

namespace {

struct BadArt {
  const char* what;
  std::string json;
  std::map<std::string, std::string> svgs;
  const char* expected;  // a part of the message
};

std::vector<BadArt> badArt() {
  std::string ok = ArtFixture::rectSvg(10, 10, "#00ff00");
  return {
      {"malformed JSON", R"({"symbols": {"A": )", {}, "malformed JSON"},
      {"a missing picture", R"({"symbols": {"A": {"children": [{"picture": "gone.svg"}]}}})", {}, "picture file is missing"},
      {"an SVG that does not parse", R"({"symbols": {"A": {"children": [{"picture": "bad.svg"}]}}})",
       {{"bad.svg", "<svg width=\"10\" height=\"10\"><rect></svg>"}}, "does not parse"},
      {"a missing symbol", R"({"symbols": {"A": {"children": [{"symbol": "Nowhere"}]}}})", {}, "missing symbol Nowhere"},
      {"an SVG without a size", R"({"symbols": {"A": {"children": [{"picture": "s.svg"}]}}})",
       {{"s.svg", "<svg viewBox=\"0 0 4 4\"></svg>"}}, "no width and height"},
      {"a picture outside the art", R"({"symbols": {"A": {"children": [{"picture": "../x.svg"}]}}})", {{"ok.svg", ok}},
       "outside the pictures folder"},
  };
}

// Writes a whole art folder (library/game.json and pictures) so the loader reads files from disk.
fs::path writeArt(const BadArt& b) {
  fs::path dir = ArtFixture::makeDir(b.svgs);
  fs::create_directories(dir / "library");
  std::ofstream(dir / "library" / "game.json") << b.json;
  return dir;
}

TEST(ArtLibrary, BadArtIsAnErrorNamingTheFileAndTheProblem) {
  for (const BadArt& b : badArt()) {
    fs::path dir = writeArt(b);
    try {
      display::ArtLibrary::load(dir.string());
      ADD_FAILURE() << b.what << " was accepted";
    } catch (const display::ArtError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("game.json"), std::string::npos) << b.what << ": " << msg;
      EXPECT_NE(msg.find(b.expected), std::string::npos) << b.what << ": " << msg;
    }
    fs::remove_all(dir);
  }
  EXPECT_THROW(display::ArtLibrary::load("/nonexistent/art"), display::ArtError);
}

TEST(ArtLibrary, ReadsThePictureSizeFromTheSvgElement) {
  struct Case {
    const char* svg;
    float w, h;  // 0: no size
  } cases[] = {
      {R"(<svg width="10" height="20"></svg>)", 10, 20},
      {"<svg\n  width = \"12.5px\"\theight=\"4\"></svg>", 12.5f, 4},
      {R"(<svg stroke-width="3" data-height="9" width="7" height="8"></svg>)", 7, 8},
      {R"(<svg width="100%" height="10"></svg>)", 0, 0},
      {R"(<svg width="10"></svg>)", 0, 0},
  };
  fs::path dir = ArtFixture::makeDir({});
  fs::path file = dir / "size.svg";
  for (const Case& c : cases) {
    std::ofstream(file) << c.svg;
    if (c.w == 0) {
      EXPECT_THROW(display::svgSize(file.string()), display::ArtError) << c.svg;
    } else {
      auto [w, h] = display::svgSize(file.string());
      EXPECT_FLOAT_EQ(w, c.w) << c.svg;
      EXPECT_FLOAT_EQ(h, c.h) << c.svg;
    }
  }
  fs::remove_all(dir);
}

int run(const std::string& command, std::string& output) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) output += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArtLibrary, TheGameExitsWithAClearMessageOnBadArt) {
  for (const BadArt& b : badArt()) {
    fs::path dir = writeArt(b);
    std::string out;
    int status = run(std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY + " --art " + dir.string(), out);
    EXPECT_NE(status, 0) << b.what;
    EXPECT_NE(out.find("bad art"), std::string::npos) << b.what << ": " << out;
    EXPECT_NE(out.find(b.expected), std::string::npos) << b.what << ": " << out;
    fs::remove_all(dir);
  }
}

TEST(ArtCheck, RejectsWhatTheRasterizerDrawsWrong) {
  struct Case {
    const char* svg;
    bool rejected;
  };
  const Case cases[] = {
      {R"x(<svg><clipPath id="c"/></svg>)x", true},
      {R"x(<svg><mask id="m"/></svg>)x", true},
      {R"x(<svg><use href="#a"/></svg>)x", true},
      {R"x(<svg><text>Hi</text></svg>)x", true},
      {R"x(<svg><image href="a.png"/></svg>)x", true},
      {R"x(<svg><g filter="url(#f)"/></svg>)x", true},
      {R"x(<svg><g opacity="0.5"><rect/></g></svg>)x", true},
      {R"x(<svg><radialGradient id="g" fx="10" cx="5"/></svg>)x", true},
      {R"x(<svg><linearGradient id="g" spreadMethod="reflect"/></svg>)x", true},
      {R"x(<svg><radialGradient id="g" cx="0.5" cy="0.5" r="0.5"/></svg>)x", true},
      {R"x(<svg><radialGradient id="g" gradientUnits="userSpaceOnUse" cx="50" cy="50" r="40"/></svg>)x", false},
      {R"x(<svg><linearGradient id="g" x1="0%" x2="100%"/><rect fill-opacity="0.5" opacity="0.4"/></svg>)x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!display::unsupportedSvgFeatures(c.svg).empty(), c.rejected) << c.svg;
}

TEST(ArtCheck, NamesEveryInstanceTheCodeNeedsAndTheArtLacks) {
  ArtFixture art(R"({"symbols": {
      "Box": {"children": [{"picture": "b.svg"}]},
      "Screen": {"class": "Thing", "frames": 3, "children": [{"name": "here", "symbol": "Box", "from": 1, "to": 2}]}}})",
                 {{"b.svg", ArtFixture::rectSvg(4, 4, "#000000")}});
  auto problems = display::checkArt(art.library, {{"Thing", "here", 1, 2}, {"Thing", "here", 1, 3},
                                                  {"Thing", "gone"}, {"Thing", "here", 1, 1, 5}, {"Other", "x"}});
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("lacks the instance here on frames 1-3"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("lacks the instance gone"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("needs 5"), std::string::npos) << problems[2];
  EXPECT_NE(problems[3].find("Other"), std::string::npos) << problems[3];
}

TEST(ArtCheck, TheGamesArtIsSound) {
  std::string out;
  EXPECT_EQ(run(std::string(ARTCHECK_BINARY) + " " + artDir(), out), 0) << out;
}

// Every recolour target inside a placement's subtree.
void recolourTargets(const display::ArtLibrary& lib, const display::Placement& p, std::set<display::Color>& out) {
  if (p.picture)
    for (auto& [from, to] : p.picture->recolor) out.insert(to);
  if (p.tint) out.insert(*p.tint);
  if (!p.symbol.empty())
    for (const auto& c : lib.get(p.symbol).children) recolourTargets(lib, c, out);
}

TEST(ArtCheck, SwatchesShowTheColoursTheyPaint) {
  display::ArtLibrary lib = display::ArtLibrary::load(artDir());
  struct Case {
    const char* canvasClass;
    const char* prefix;
    std::vector<display::Color> colours;
  };
  const Case cases[] = {
      {"MakeupCanvas", "machiaj", {palettes::kMakeup.begin(), palettes::kMakeup.end()}},
      {"HairCanvas", "machiaj", {palettes::kHairDye.begin(), palettes::kHairDye.end()}},
      {"LipstickCanvas", "ruj", {palettes::kLipstick.begin(), palettes::kLipstick.end()}},
  };
  for (const Case& c : cases) {
    const display::Symbol* canvas = nullptr;
    for (const auto& [name, sym] : lib.symbols())
      if (sym.className == c.canvasClass) canvas = &sym;
    ASSERT_NE(canvas, nullptr) << c.canvasClass;
    for (size_t k = 1; k <= c.colours.size(); ++k) {
      std::set<display::Color> shown;
      for (const auto& p : canvas->children)
        if (p.name == c.prefix + std::to_string(k)) recolourTargets(lib, p, shown);
      EXPECT_TRUE(shown.count(c.colours[k - 1])) << c.canvasClass << " swatch " << k;
    }
  }
}

}  // namespace
