// The art library: clear errors for bad art, the check of unsupported SVG features and of what
// the code relies on, and the real art against the code's tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>

#include "app/art_contract.h"
#include "canvas/palettes.h"
#include "platform/display/art_check.h"
#include "tests/art_fixture.h"
#include "tests/harness.h"

namespace fs = std::filesystem;

namespace {

// One placement of a symbol A, for rows about a picture or a placement's values.
std::string placing(const std::string& fields) {
  // Splices raw JSON fields into the only placement of symbol A. With "symbol": "A" as the field,
  // the result is a symbol that places itself.
  return R"({"symbols": {"A": {"children": [{)" + fields + "}]}}}";
}
// The sizes are text, so a row can pass values that no number type holds, such as 39 digits, or
// add a unit such as px.
std::string picture(const std::string& width, const std::string& height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height + "\"></svg>";
}
// Symbols S0 ... Sn, each placing the next `copies` times.
std::string chain(int n, int copies) {
  // A short text with a huge expansion. chain(6, 10) has seven symbols but 10 x 10 x 10 x 10 x 10
  // x 10 = 1,000,000 clips at the last level, far past the limit of 200000; chain(80, 1) has one
  // clip a level but is deeper than 64.
  std::string j = R"({"symbols": {)";
  for (int i = 0; i < n; ++i) {
    j += "\"S" + std::to_string(i) + R"(": {"children": [)";
    for (int c = 0; c < copies; ++c) j += std::string(c ? "," : "") + R"({"symbol": "S)" + std::to_string(i + 1) + "\"}";
    j += "]},";
  }
  // Sn is empty and ends the chain. It also closes the list, so the comma after each earlier
  // symbol is valid JSON.
  return j + "\"S" + std::to_string(n) + "\": {}}}";
}

const fs::path kFont = "fonts/Quicksand-Bold.ttf";

// A file no text can make: a FIFO (a read would block) or a link to a device (a read never ends).
void fifo(const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << p; }
void linkToZero(const fs::path& p) { fs::create_symlink("/dev/zero", p); }

// One row is one art folder with a single fault, so that a message about anything else fails the
// row.
struct BadArt {
  const char* what;
  std::string json;                          // library/game.json
  std::map<std::string, std::string> files;  // other files of the folder by path; "" removes one
  std::function<void(const fs::path& dir)> special;
  const char* file;      // the file the message names
  std::string expected;  // a part of the message
};

std::vector<BadArt> badArt() {
  // `one` is a library with nothing wrong in it, for rows whose fault lies in another file; `pic`
  // places p.svg, which each row then supplies in a bad form.
  const std::string one = R"({"symbols": {"A": {}}})", pic = placing(R"("picture": "p.svg")");
  const std::string ok = ArtFixture::rectSvg(10, 10, "#00ff00");
  const std::string units = "must be a number of units above 0 and at most 4096";
  std::string hugeTag = "<svg width=\"10\" height=\"10\"><path d=\"M0 0";
  while (hugeTag.size() < (1 << 20)) hugeTag += " L1 1";
  // Closes the attribute but not the tag: more than 1 MB without a ">". A reader that scans it
  // over and over would run into the time limit instead of giving the message.
  hugeTag += "\"";
  return {
      {"malformed JSON", R"({"symbols": {"A": )", {}, {}, "game.json", "malformed JSON at line 1"},
      {"a missing picture", placing(R"("picture": "gone.svg")"), {}, {}, "gone.svg", "the file is missing"},
      {"an SVG that does not parse", pic, {{"pictures/p.svg", "<svg width=\"10\" height=\"10\"><rect></svg>"}}, {},
       "p.svg", "does not parse"},
      {"a missing symbol", placing(R"("symbol": "Nowhere")"), {}, {}, "game.json", "missing symbol Nowhere"},
      {"an SVG without a size", pic, {{"pictures/p.svg", "<svg viewBox=\"0 0 4 4\"></svg>"}}, {}, "p.svg",
       "no width and height"},
      {"a picture outside the art", placing(R"("picture": "../x.svg")"), {{"x.svg", ok}}, {}, "game.json",
       "outside the pictures folder"},
      // Symbols that would expand forever or to millions of clips.
      {"a symbol that places itself", placing(R"("symbol": "A")"), {}, {}, "game.json", "symbol A places itself: A > A"},
      {"symbols that place each other",
       R"({"symbols": {"A": {"children": [{"symbol": "B"}]}, "B": {"children": [{"symbol": "C"}]},
           "C": {"children": [{"symbol": "A"}]}}})",
       {}, {}, "game.json", "places itself: A > B > C > A"},
      {"symbols nested 80 deep", chain(80, 1), {}, {}, "game.json", "more than 64 levels deep"},
      {"symbols that expand to a million clips", chain(6, 10), {}, {}, "game.json", "expands to more than 200000 clips"},
      // Long values: linear to read, and rejected by range.
      {"30,000 digits in a width", pic, {{"pictures/p.svg", picture("1" + std::string(29999, '0'), "10")}}, {}, "p.svg",
       "width " + units},
      {"a 1 MB tag left open", pic, {{"pictures/p.svg", hugeTag}}, {}, "p.svg", "does not parse: a tag is not closed"},
      {"a 39-digit height", pic, {{"pictures/p.svg", picture("10", std::string(39, '9'))}}, {}, "p.svg", "height " + units},
      // Numbers out of range, each named by its key.
      {"1e400", placing(R"("symbol": "B", "x": 1e400)"), {}, {}, "game.json", R"(after "x": )"},
      {"a frame key above INT_MAX", R"({"symbols": {"A": {"actions": {"2147483648": "stop"}}}})", {}, {}, "game.json",
       R"(action on frame "2147483648", which is not one of its frames 1 to 1)"},
      {"a frame number past the frames", R"({"symbols": {"A": {"frames": 2, "actions": {"1": "gotoAndStop 4294967297"}}}})",
       {}, {}, "game.json", "needs a frame number from 1 to 2"},
      {"frames 1e20", R"({"symbols": {"A": {"frames": 1e20}}})", {}, {}, "game.json",
       R"(symbol A: "frames" must be a whole number from 1 to 10000)"},
      {"frames 4294967297", R"({"symbols": {"A": {"frames": 4294967297}}})", {}, {}, "game.json",
       R"(symbol A: "frames" must be a whole number from 1 to 10000)"},
      {"frames as text", R"({"symbols": {"A": {"frames": "2"}}})", {}, {}, "game.json", R"("frames" must be a whole number)"},
      // Declared sizes that would take gigabytes.
      {"an SVG of 20000 x 20000", pic, {{"pictures/p.svg", picture("20000", "20000")}}, {}, "p.svg", "width " + units},
      {"an SVG of 100000 x 100000", pic, {{"pictures/p.svg", picture("100000px", "100000px")}}, {}, "p.svg", "width " + units},
      {"text of size 20000", placing(R"("text": "Hi", "size": 20000)"), {}, {}, "game.json",
       R"(A/(unnamed): "size" must be a number from 1 to 256)"},
      {"a placement scale of 1e6", placing(R"("symbol": "A", "scale": 1e6)"), {}, {}, "game.json",
       R"("scale" must be a number from -20 to 20)"},
      // Files that are not regular files, or too large.
      {"a FIFO as a picture", pic, {}, [](const fs::path& d) { fifo(d / "pictures/p.svg"); }, "p.svg",
       "the file is not a regular file"},
      {"a link to /dev/zero as a picture", pic, {}, [](const fs::path& d) { linkToZero(d / "pictures/p.svg"); }, "p.svg",
       "the file is not a regular file"},
      {"a FIFO as a library file", one, {}, [](const fs::path& d) { fifo(d / "library/more.json"); }, "more.json",
       "the file is not a regular file"},
      {"a library file of 9 MB", one, {{"library/more.json", "{\"pad\": \"" + std::string(9 << 20, 'x') + "\"}"}}, {},
       "more.json", "the file is larger than the limit of 8 MB"},
      // The font: without it the game would run with no text.
      {"a missing font", one, {{kFont, ""}}, {}, "Quicksand-Bold.ttf", "the file is missing"},
      {"an empty font", one, {}, [](const fs::path& d) { std::ofstream(d / kFont, std::ios::trunc); }, "Quicksand-Bold.ttf",
       "the font file is empty"},
      {"a font cut short", one, {}, [](const fs::path& d) { fs::resize_file(d / kFont, 4096); }, "Quicksand-Bold.ttf",
       "the font does not open"},
      {"a font of noise", one, {{kFont, std::string(50000, '\x5a')}}, {}, "Quicksand-Bold.ttf", "the font does not open"},
      {"a link to /dev/zero as the font", one, {},
       [](const fs::path& d) {
         // A link cannot be created where a file already stands, so the copied font goes first.
         fs::remove(d / kFont);
         linkToZero(d / kFont);
       },
       "Quicksand-Bold.ttf", "the file is not a regular file"},
  };
}

// Writes a whole art folder: library/game.json, the game's font and the row's files.
fs::path writeArt(const BadArt& b) {
  fs::path dir = ArtFixture::makeDir({});
  fs::create_directories(dir / "library");
  fs::create_directories(dir / "fonts");
  // Each folder gets the real font, so only the rows that spoil it can fail because of it.
  fs::copy_file(fs::path(DRESSUP_SOURCE_DIR) / "art" / kFont, dir / kFont);
  std::ofstream(dir / "library" / "game.json") << b.json;
  for (const auto& [path, text] : b.files) {
    // Empty text means removal, so a row that needs a file of zero length, such as the empty font,
    // makes it in `special` instead.
    if (text.empty()) fs::remove(dir / path);
    else std::ofstream(dir / path, std::ios::binary) << text;
  }
  // Runs last, so that it can cut short or replace files already written above, the font among
  // them.
  if (b.special) b.special(dir);
  return dir;
}

// Runs a command with a time limit; its status (124 when it hung), its output in `output`.
int run(const std::string& command, std::string& output) {
  // `env` lets the command begin with settings such as SDL_VIDEODRIVER=offscreen. Error output is
  // joined to the normal output, so a message is found on either.
  FILE* p = popen(("timeout 60 env " + command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) output += buf;
  // pclose returns a wait status, not the exit code. A program ended by a signal gives -1 here, so
  // a crash cannot pass for one of the expected codes.
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every row is a folder of bad art: the loader throws (but for the font, which the loader does
// not open), the game exits with status 3 and the art check with 1, each message naming the file
// and the problem.
TEST(ArtLibrary, BadArtGivesAClearMessageFromTheLoaderTheGameAndTheCheck) {
  for (const BadArt& b : badArt()) {
    SCOPED_TRACE(b.what);
    fs::path dir = writeArt(b);
    // Checks both halves of a message: which file is bad and what is wrong with it. The whole
    // message is printed when either is absent.
    auto names = [&](const std::string& msg) {
      EXPECT_NE(msg.find(b.file), std::string::npos) << msg;
      EXPECT_NE(msg.find(b.expected), std::string::npos) << msg;
    };
    // The row's file is compared with the font's bare name, since that is how the rows and the
    // messages name it.
    if (std::string(b.file) != kFont.filename()) {
      try {
        // Only an ArtError is caught; any other exception escapes and fails the test.
        display::ArtLibrary::load(dir.string());
        ADD_FAILURE() << "the loader accepted it";
      } catch (const display::ArtError& e) {
        names(e.what());
      }
    }
    std::string game, check;
    // The offscreen and dummy drivers let the game run without a screen or sound device. A game
    // that blocked on the FIFO or read the endless device would give 124 here instead of 3.
    EXPECT_EQ(run(std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + DRESSUP_BINARY + " --art " + dir.string(), game), 3);
    EXPECT_NE(game.find("bad art"), std::string::npos) << game;
    names(game);
    // The check opens the font as well, so the font rows are tested here although the loader
    // skipped them.
    EXPECT_EQ(run(std::string("SDL_VIDEODRIVER=offscreen ") + ARTCHECK_BINARY + " " + dir.string(), check), 1);
    names(check);
    fs::remove_all(dir);
  }
  // A folder that does not exist gives the same kind of error as bad contents.
  EXPECT_THROW(display::ArtLibrary::load("/nonexistent/art"), display::ArtError);
}

TEST(ArtCheck, RejectsWhatTheRasterizerDrawsWrong) {
  struct Case {
    const char* svg;
    bool rejected;
  };
  // The last two rows are accepted and mark the limits of the rules. Opacity is rejected on a
  // group but allowed on a single shape, and a radial gradient with fractional values is rejected
  // while one in user space units is allowed.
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
  // Compares in both directions: a feature that is missed and a harmless picture that is reported
  // both fail.
  for (const Case& c : cases)
    EXPECT_EQ(!display::unsupportedSvgFeatures(c.svg).empty(), c.rejected) << c.svg;
}

TEST(ArtCheck, NamesEveryInstanceTheCodeNeedsAndTheArtLacks) {
  // The instance `here` stands on frames 1 to 2 of a Screen with three frames, and its symbol Box
  // has a single frame. The requirements below are measured against these numbers.
  ArtFixture art(R"({"symbols": {
      "Box": {"children": [{"picture": "b.svg"}]},
      "Screen": {"class": "Thing", "frames": 3, "children": [{"name": "here", "symbol": "Box", "from": 1, "to": 2}]}}})",
                 {{"b.svg", ArtFixture::rectSvg(4, 4, "#000000")}});
  // The first requirement is met and must give no problem. The others each fail in their own way:
  // a frame range one too long, an absent instance, five frames wanted where Box has one, and a
  // class that no symbol has.
  auto problems = display::checkArt(art.library, {{"Thing", "here", 1, 2}, {"Thing", "here", 1, 3},
                                                  {"Thing", "gone"}, {"Thing", "here", 1, 1, 5}, {"Other", "x"}});
  // An assertion that stops the test, because the lines below index the list. They also rely on
  // the problems coming in the order of the requirements.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("lacks the instance here on frames 1-3"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("lacks the instance gone"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("needs 5"), std::string::npos) << problems[2];
  EXPECT_NE(problems[3].find("Other"), std::string::npos) << problems[3];
}

TEST(ArtCheck, TheGamesArtIsSound) {
  std::string out;
  // The output goes into the failure message, so a bad art folder names its problems in the test
  // log.
  EXPECT_EQ(run(std::string(ARTCHECK_BINARY) + " " + artDir(), out), 0) << out;
}

// Every recolour target inside a placement's subtree.
void recolourTargets(const display::ArtLibrary& lib, const display::Placement& p, std::set<display::Color>& out) {
  // Takes the colour each recolouring ends in, not the one it replaces, since that is what the
  // player sees. The recursion below ends because the loader rejects symbols that place
  // themselves.
  if (p.picture)
    for (auto& [from, to] : p.picture->recolor) out.insert(to);
  // A tint colours the placement as a whole, so it counts as a shown colour just as a recolouring
  // does.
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
  // Two canvases share the prefix machiaj for different palettes, so the swatches are looked for
  // inside one canvas and not across the whole library.
  const Case cases[] = {
      {"MakeupCanvas", "machiaj", {palettes::kMakeup.begin(), palettes::kMakeup.end()}},
      {"HairCanvas", "machiaj", {palettes::kHairDye.begin(), palettes::kHairDye.end()}},
      {"LipstickCanvas", "ruj", {palettes::kLipstick.begin(), palettes::kLipstick.end()}},
  };
  for (const Case& c : cases) {
    const display::Symbol* canvas = nullptr;
    // Found by class, because the symbol's own name in the art is not something the test relies
    // on.
    for (const auto& [name, sym] : lib.symbols())
      if (sym.className == c.canvasClass) canvas = &sym;
    ASSERT_NE(canvas, nullptr) << c.canvasClass;
    // Swatch names count from 1 and the palette from 0: machiaj1 must show colours[0].
    for (size_t k = 1; k <= c.colours.size(); ++k) {
      // A set, because a swatch may contain other colours too; the paint colour only has to be
      // among them.
      std::set<display::Color> shown;
      for (const auto& p : canvas->children)
        if (p.name == c.prefix + std::to_string(k)) recolourTargets(lib, p, shown);
      // An absent swatch leaves the set empty and fails here as well, so each palette entry needs
      // its own swatch.
      EXPECT_TRUE(shown.count(c.colours[k - 1])) << c.canvasClass << " swatch " << k;
    }
  }
}

}  // namespace
