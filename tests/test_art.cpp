// The art library: clear errors for bad art, the check of unsupported SVG features and of what
// the code relies on, and the real art against the code's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <climits>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/art_contract.h"
#include "canvas/palettes.h"
#include "platform/display/art_check.h"
#include "platform/display/svg_cost.h"
#include "play/wardrobe.h"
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

// An OGG Vorbis sound `repeats` times as long as the game's tap: its audio pages played again and
// again, each page's sample position, number and checksum rewritten, so that a decoder would play
// every repeat. With `claimed`, no page says it ends later than that sample.
std::string longSound(int repeats, std::int64_t claimed = INT64_MAX) {
  std::ifstream in(fs::path(DRESSUP_SOURCE_DIR) / "art/sounds/sfxtap.ogg", std::ios::binary);
  std::string tap((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> pages;
  for (size_t at = 0; at < tap.size();) {
    size_t segments = static_cast<unsigned char>(tap[at + 26]), body = 0;
    for (size_t k = 0; k < segments; ++k) body += static_cast<unsigned char>(tap[at + 27 + k]);
    pages.push_back(tap.substr(at, 27 + segments + body));
    at += 27 + segments + body;
  }
  auto position = [](const std::string& page) {
    std::int64_t g;
    std::memcpy(&g, page.data() + 6, 8);
    return g;
  };
  auto crc = [](const std::string& page) {
    std::uint32_t c = 0;
    for (unsigned char byte : page) {
      c ^= static_cast<std::uint32_t>(byte) << 24;
      for (int k = 0; k < 8; ++k) c = c & 0x80000000u ? (c << 1) ^ 0x04c11db7u : c << 1;
    }
    return c;
  };
  std::int64_t length = position(pages.back());
  std::string out = pages[0] + pages[1];  // the three header packets
  std::uint32_t sequence = 2;
  for (int r = 0; r < repeats; ++r)
    for (size_t i = 2; i < pages.size(); ++i) {
      std::string page = pages[i];
      std::int64_t g = std::min(position(page) + r * length, claimed);
      std::memcpy(page.data() + 6, &g, 8);
      std::memcpy(page.data() + 18, &sequence, 4), ++sequence;
      if (r + 1 < repeats || i + 1 < pages.size()) page[5] = static_cast<char>(page[5] & ~4);  // end of stream only last
      std::memset(page.data() + 22, 0, 4);
      std::uint32_t sum = crc(page);
      std::memcpy(page.data() + 22, &sum, 4);
      out += page;
    }
  return out;
}

// An SVG of 4096 x 4096 units with the given body.
std::string largeSvg(const std::string& body) { return ArtFixture::svg(4096, 4096, body); }

// A file no text can make: a FIFO (a read would block) or a link to a device (a read never ends).
void fifo(const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0) << p; }
void linkToZero(const fs::path& p) { fs::create_symlink("/dev/zero", p); }

struct BadArt {
  const char* what;
  std::string json;                          // library/game.json
  std::map<std::string, std::string> files;  // other files of the folder by path; "" removes one
  std::function<void(const fs::path& dir)> special;
  const char* file;      // the file the message names
  std::string expected;  // a part of the message
  bool loads = false;    // the library loads, the game and the check find the problem (font, texts, contract)
};

std::vector<BadArt> badArt() {
  const std::string one = R"({"symbols": {"A": {}}})", pic = placing(R"("picture": "p.svg")");
  const std::string ok = ArtFixture::rectSvg(10, 10, "#00ff00");
  const std::string units = "must be a number of units above 0 and at most 4096";
  std::string hugeTag = "<svg width=\"10\" height=\"10\"><path d=\"M0 0";
  while (hugeTag.size() < (1 << 20)) hugeTag += " L1 1";
  hugeTag += "\"";
  std::string longPath = "<path d=\"M0 0";
  for (int i = 0; i < 700000; ++i) longPath += i % 2 ? " L9 4096" : " L3 0";
  longPath += "\"/>";
  std::string gradients;
  for (int i = 0; i < 30000; ++i) {
    std::string id = "g" + std::to_string(i);
    gradients += "<radialGradient id=\"" + id + R"(" gradientUnits="userSpaceOnUse" cx="2048" cy="2048" r="2048">)" +
                 R"(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/></radialGradient>)" +
                 R"(<circle cx="2048" cy="2048" r="2048" fill="url(#)" + id + ")\"/>";
  }
  std::string fills;
  std::string dots;
  for (int i = 0; i < 1000; ++i) dots += "<circle cx=\"" + std::to_string(i * 4 + 1) + "\" cy=\"1\" r=\"0.5\"/>";
  for (int i = 0; i < 3; ++i) fills += R"x(<rect width="4096" height="4096" fill="#00ff00" transform="rotate(1)"/>)x";
  const std::string sfx = "sounds/sfxtap.ogg";
  // The game's own art with one instance the road needs renamed.
  auto realArtWithout = [](std::string instance) {
    return [instance](const fs::path& d) {
      fs::remove_all(d / "library");
      for (const char* sub : {"library", "pictures"})
        fs::copy(fs::path(DRESSUP_SOURCE_DIR) / "art" / sub, d / sub, fs::copy_options::recursive);
      for (const auto& e : fs::directory_iterator(d / "library")) {
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string name = "\"name\": \"" + instance + "\"";
        if (size_t at = text.find(name); at != std::string::npos) {
          text.replace(at, name.size(), "\"name\": \"" + instance + "_gone\"");
          std::ofstream(e.path(), std::ios::trunc) << text;
        }
      }
    };
  };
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
      {"an anchor to the top", placing(R"("symbol": "A", "anchor": "top")"), {}, {}, "game.json",
       R"("anchor" must be "left" or "right")"},
      // Files that are not regular files, or too large.
      {"a FIFO as a picture", pic, {}, [](const fs::path& d) { fifo(d / "pictures/p.svg"); }, "p.svg",
       "the file is not a regular file"},
      {"a link to /dev/zero as a picture", pic, {}, [](const fs::path& d) { linkToZero(d / "pictures/p.svg"); }, "p.svg",
       "the file is not a regular file"},
      {"a FIFO as a library file", one, {}, [](const fs::path& d) { fifo(d / "library/more.json"); }, "more.json",
       "the file is not a regular file"},
      {"a library file of 9 MB", one, {{"library/more.json", "{\"pad\": \"" + std::string(9 << 20, 'x') + "\"}"}}, {},
       "more.json", "the file is larger than the limit of 8 MB"},
      // Art that would take minutes or gigabytes while being inside the limits of size.
      {"an effect of a minute", one, {{sfx, longSound(130)}}, {}, "sfxtap.ogg",
       "the sound lasts 53.7 s; an effect may last at most 5 s"},
      {"a music of six minutes", one, {{"music/bgmusic.ogg", longSound(850)}}, {}, "bgmusic.ogg",
       "the sound lasts 351.044 s; a music may last at most 300 s"},
      {"an effect that holds more than its pages say", one, {{sfx, longSound(130, 44100)}}, {}, "sfxtap.ogg",
       "the sound holds audio for up to 63.4 s but says it lasts 1 s"},
      {"an effect of 7 MB", one, {{sfx, longSound(850)}}, {}, "sfxtap.ogg", "the file is larger than the limit of 1 MB"},
      {"an effect that is no sound", one, {{sfx, std::string(2000, 'x')}}, {}, "sfxtap.ogg",
       "the sound is not an OGG Vorbis file"},
      {"a path of 700k segments", pic, {{"pictures/p.svg", largeSvg(longPath)}}, {}, "p.svg",
       "the SVG has 700001 path segments; a picture may have at most 40000"},
      {"30k gradients", pic, {{"pictures/p.svg", largeSvg(gradients)}}, {}, "p.svg",
       "the SVG has 30000 gradients; a picture may have at most 400"},
      {"three shapes over a large picture", pic, {{"pictures/p.svg", largeSvg(fills)}}, {}, "p.svg",
       "the SVG would take too long to draw: its shapes' boxes cover 5"},
      {"a thousand dots on a large picture", pic, {{"pictures/p.svg", largeSvg(dots)}}, {}, "p.svg",
       "cover 4000 square units and its shapes walk 4096000 rows"},
      {"a text of 1000 characters at size 256", placing(R"("text": ")" + std::string(1000, 'W') + R"(", "size": 256, "outline": 64)"),
       {}, {}, "game.json", "line 1: A/(unnamed): the text measures", true},
      // What the code finds by name, given twice or not at all.
      {"a key given twice", "{\"symbols\": {\"A\": {},\n  \"A\": {\"frames\": 2}}}", {}, {}, "game.json",
       "line 2: the key \"A\" is given twice in one object (first on line 1)"},
      {"two instances of one name on one frame",
       "{\"symbols\": {\"B\": {}, \"A\": {\"frames\": 3, \"children\": [\n{\"name\": \"x\", \"symbol\": \"B\", \"to\": 2},\n"
       "{\"name\": \"x\", \"symbol\": \"B\", \"from\": 2}]}}}",
       {}, {}, "game.json", "line 3: symbol A has two instances named x on frame 2 (the other at "},
      {"an action frame written twice", R"({"symbols": {"A": {"frames": 2, "actions": {"1": "stop", "01": "play"}}}})", {}, {},
       "game.json", "write the frame number without leading zeros"},
      {"art without Level_1's Next_btn", one, {}, realArtWithout("Next_btn"), "doll.json",
       "lacks the instance Next_btn on frame 14", true},
      {"art without the play button", one, {}, realArtWithout("playBtn"), "front.json",
       "lacks the instance playBtn on frame 1", true},
      // Files that are not what they should be, each told for what it is.
      {"a symbolic link loop as a picture", pic, {}, [](const fs::path& d) { fs::create_symlink("p.svg", d / "pictures/p.svg"); },
       "p.svg", "the file is a symbolic link that loops"},
      {"a FIFO as an effect", one, {}, [](const fs::path& d) { fifo(d / "sounds/sfxtap.ogg"); }, "sounds/sfxtap.ogg",
       "the file is not a regular file but a FIFO"},
      // The font: without it the game would run with no text.
      {"a missing font", one, {{kFont, ""}}, {}, "Quicksand-Bold.ttf", "the file is missing", true},
      {"an empty font", one, {}, [](const fs::path& d) { std::ofstream(d / kFont, std::ios::trunc); }, "Quicksand-Bold.ttf",
       "the font file is empty", true},
      {"a font cut short", one, {}, [](const fs::path& d) { fs::resize_file(d / kFont, 4096); }, "Quicksand-Bold.ttf",
       "the font does not open", true},
      {"a font of noise", one, {{kFont, std::string(50000, '\x5a')}}, {}, "Quicksand-Bold.ttf", "the font does not open", true},
      {"a link to /dev/zero as the font", one, {},
       [](const fs::path& d) {
         fs::remove(d / kFont);
         linkToZero(d / kFont);
       },
       "Quicksand-Bold.ttf", "the file is not a regular file", true},
  };
}

// Writes a whole art folder: library/game.json, the game's font and the row's files.
fs::path writeArt(const BadArt& b) {
  fs::path dir = ArtFixture::makeDir({});
  fs::create_directories(dir / "library");
  fs::create_directories(dir / "fonts");
  fs::create_directories(dir / "sounds");
  fs::create_directories(dir / "music");
  fs::copy_file(fs::path(DRESSUP_SOURCE_DIR) / "art" / kFont, dir / kFont);
  std::ofstream(dir / "library" / "game.json") << b.json;
  for (const auto& [path, text] : b.files) {
    if (text.empty()) fs::remove(dir / path);
    else std::ofstream(dir / path, std::ios::binary) << text;
  }
  if (b.special) b.special(dir);
  return dir;
}

// Runs a command with a time limit; its status (124 when it hung), its output in `output`.
int run(const std::string& command, std::string& output, int seconds = 60) {
  FILE* p = popen(("timeout " + std::to_string(seconds) + " env " + command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) output += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every row is a folder of bad art: the loader throws (but for what only the game and the check
// look at: the font, the texts as set in it, the instances the code needs), the game exits with
// status 3 and the art check with 1, each message naming the file and the problem, within 15 s
// and 1 GB.
TEST(ArtLibrary, BadArtGivesAClearMessageFromTheLoaderTheGameAndTheCheck) {
  for (const BadArt& b : badArt()) {
    SCOPED_TRACE(b.what);
    fs::path dir = writeArt(b);
    auto names = [&](const std::string& msg) {
      EXPECT_NE(msg.find(b.file), std::string::npos) << msg;
      EXPECT_NE(msg.find(b.expected), std::string::npos) << msg;
    };
    if (!b.loads) {
      try {
        display::ArtLibrary::load(dir.string(), artFiles());
        ADD_FAILURE() << "the loader accepted it";
      } catch (const display::ArtError& e) {
        names(e.what());
      }
    }
    std::string game, check;
    EXPECT_EQ(run(std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") + DRESSUP_BINARY + " --art " + dir.string(), game, 15), 3);
    EXPECT_NE(game.find("bad art"), std::string::npos) << game;
    names(game);
    EXPECT_EQ(run(std::string("SDL_VIDEODRIVER=offscreen ") + ARTCHECK_BINARY + " " + dir.string(), check, 15), 1);
    names(check);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LT(children.ru_maxrss, 1L << 20) << "kB at most, of the largest program run so far";
    fs::remove_all(dir);
  }
  EXPECT_THROW(display::ArtLibrary::load("/nonexistent/art", artFiles()), display::ArtError);
}

// An installed program reads the art beside it, never the folder it was built from: a copy of it
// with no art beside it says where it looked instead of starting.
TEST(ArtLibrary, TheProgramReadsTheArtBesideIt) {
  fs::path dir = fs::temp_directory_path() / ("dressup-beside-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(DRESSUP_BINARY, dir / "dressup", fs::copy_options::overwrite_existing);
  std::string out;
  EXPECT_EQ(run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + (dir / "dressup").string(), out, 15), 3);
  EXPECT_NE(out.find((dir / "art" / "library").string() + ": the art library folder is missing"), std::string::npos)
      << out;
  fs::remove_all(dir);
}

// The cost follows the geometry the rasterizer draws: transforms of groups and shapes, relative
// path commands, stroke widths, clipping to the picture; what it cannot read counts as all of it.
// The drawn extent is the same boxes united.
TEST(SvgCost, BoxesFollowTheDrawnGeometry) {
  struct Case {
    const char* body;
    double fillArea, edgeHeight;
    size_t segments;
    display::SvgExtent drawn;
  };
  const Case cases[] = {
      {R"(<rect x="10" y="10" width="20" height="10" stroke-width="0"/>)", 200, 20, 4, {10, 10, 30, 20}},
      {R"(<rect width="20" height="10" stroke-width="2"/>)", 21 * 11, 22, 4, {0, 0, 21, 11}},  // clipped at 0
      {R"x(<g transform="translate(50 50) scale(2)"><rect width="10" height="5" stroke-width="0"/></g>)x", 200, 20, 4,
       {50, 50, 70, 60}},
      {R"x(<rect width="10" height="40" stroke-width="0" transform="rotate(90 20 20)"/>)x", 400, 20, 4, {0, 0, 40, 10}},
      {R"(<path stroke-width="0" d="M10 10 l10 0 0 10 h-10 z"/>)", 100, 20, 5, {10, 10, 20, 20}},  // the move counts, draws no edge
      {R"(<path stroke-width="0" d="M10 10 20 10 20 20"/>)", 100, 10, 3, {10, 10, 20, 20}},
      {R"(<circle cx="190" cy="50" r="20" stroke-width="0"/>)", 30 * 40, 80, 4, {170, 30, 200, 70}},  // a quarter outside
      {R"(<rect width="10%" height="10"/>)", 200 * 100, 4 * 100, 4, {0, 0, 200, 100}},  // unread: all of it, every edge all the way
  };
  for (const Case& c : cases) {
    display::SvgCost cost = display::svgCost(ArtFixture::svg(200, 100, c.body), 200, 100);
    EXPECT_NEAR(cost.fillArea, c.fillArea, 1e-6) << c.body;
    EXPECT_NEAR(cost.edgeHeight, c.edgeHeight, 1e-6) << c.body;
    EXPECT_EQ(cost.segments, c.segments) << c.body;
    EXPECT_EQ(cost.shapeRows, 100) << c.body;
    for (auto [got, want] : {std::pair{cost.drawn.x0, c.drawn.x0}, {cost.drawn.y0, c.drawn.y0}, {cost.drawn.x1, c.drawn.x1},
                             {cost.drawn.y1, c.drawn.y1}})
      EXPECT_NEAR(got, want, 1e-6) << c.body;
  }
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

// A worn item is checked where it lands on the doll: through its own placement and its layer's,
// against the box in the doll's coordinates, by what its shapes draw rather than its canvas.
TEST(ArtCheck, AWardrobePictureMustFitItsPlaceOnTheDoll) {
  struct Case {
    const char* what;
    const char* layerAt;  // the layer's placement on the screen; the doll stands at (460, 20)
    const char* dressAt;  // the picture's placement in its layer
    std::string svg;
    bool fits;
  };
  const std::string dress = ArtFixture::rectSvg(100, 200, "#ff7eb5");
  const Case cases[] = {
      {"a fitting dress", R"("x": 460, "y": 20)", R"("x": 120, "y": 320)", dress, true},
      {"a hem below the box", R"("x": 460, "y": 20)", R"("x": 120, "y": 500)", dress, false},
      {"a dress scaled past the box", R"("x": 460, "y": 20)", R"("x": 120, "y": 320, "scale": 2)", dress, false},
      {"its layer placed beside the doll", R"("x": 660, "y": 20)", R"("x": 120, "y": 320)", dress, false},
      {"a wide canvas, the shapes inside", R"("x": 460, "y": 20)", R"("x": 0, "y": 0)",
       ArtFixture::svg(400, 700, R"(<rect x="100" y="300" width="150" height="300" fill="#ff7eb5" stroke-width="0"/>)"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArtFixture art(std::string(R"({"symbols": {
        "Doll": {"children": [{"picture": "doll.svg"}]},
        "Layer": {"frames": 2, "children": [{"picture": "dress.svg", )") + c.dressAt + R"(, "from": 1, "to": 1},
                                            {"picture": "dress.svg", )" + c.dressAt + R"(, "from": 2, "to": 2,
                                             "recolor": {"#ff7eb5": "#7cc8ff"}}]},
        "Screen": {"class": "Play", "children": [{"name": "doll", "symbol": "Doll", "x": 460, "y": 20},
                                                 {"name": "dress_layer", "symbol": "Layer", )" + c.layerAt + "}]}}}",
                   {{"doll.svg", ArtFixture::rectSvg(360, 700, "#ffd9c2")}, {"dress.svg", c.svg}});
    auto problems = display::checkFits(art.library, {{"Play", "doll", "dress_layer", {40, 290, 280, 350}, "dresses"}});
    if (c.fits) {
      EXPECT_TRUE(problems.empty()) << problems[0];
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << "one line for the picture, however many frames show it";
    EXPECT_NE(problems[0].find("Layer (dress_layer) draws dress.svg at x "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("dresses must stay within x 40-320, y 290-640"), std::string::npos) << problems[0];
  }
}

// The check run on the game's own art with one dress redrawn by hand too long: status 1, the
// dress named, and nothing else to tell (the hand-made mark is no problem).
TEST(ArtCheck, TheCheckTellsOfADressThatLeavesTheDoll) {
  fs::path dir = ArtFixture::makeDir({});
  fs::remove_all(dir);
  fs::copy(artDir(), dir, fs::copy_options::recursive);
  std::string dress = ArtFixture::svg(194, 600, R"(<rect width="194" height="600" fill="#ff7eb5"/>)");
  std::ofstream(dir / "pictures" / "wardrobe" / "rochii_2.svg") << dress.replace(0, 4, "<svg data-hand-made=\"yes\"");
  std::string out;
  EXPECT_EQ(run(std::string("SDL_VIDEODRIVER=offscreen ") + ARTCHECK_BINARY + " " + dir.string(), out), 1) << out;
  EXPECT_EQ(out.find("/library/wardrobe.json: Layer_rochii_2 (rochiidoi_papusa_holder) draws wardrobe/rochii_2.svg at x "),
            dir.string().size())
      << out;
  EXPECT_NE(out.find("dresses must stay within"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  fs::remove_all(dir);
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
  display::ArtLibrary lib = display::ArtLibrary::load(artDir(), artFiles());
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

// A rack card shows its item as the doll wears it: at each variant, the rack holds the very
// pictures in the same colours that the item's layers show on her (a dress with its sleeves), and
// only those (a dress's lining off the doll aside).
TEST(ArtCheck, EachRackShowsWhatItsItemShowsOnTheDoll) {
  display::ArtLibrary lib = display::ArtLibrary::load(artDir(), artFiles());
  const display::Symbol* level = nullptr;
  for (const auto& [name, sym] : lib.symbols())
    if (sym.className == "Level_1") level = &sym;
  ASSERT_NE(level, nullptr);
  auto symbolOf = [&](const std::string& instance) -> const display::Symbol& {
    for (const auto& p : level->children)
      if (p.name == instance) return lib.get(p.symbol);
    throw std::runtime_error("no " + instance);
  };
  // the pictures a symbol shows at a frame, with their colours
  auto shown = [](const display::Symbol& sym, int frame, bool lining) {
    std::set<std::pair<std::string, std::vector<std::pair<display::Color, display::Color>>>> out;
    for (const auto& p : sym.children)
      if (p.picture && p.from <= frame && frame <= p.to && p.picture->path != "wardrobe/rack_card.svg") {
        auto colours = p.picture->recolor;
        if (lining) std::erase_if(colours, [](const auto& c) { return c.first == 0xffd9c2; });
        out.insert({p.picture->path, colours});
      }
    return out;
  };
  for (const auto& c : kCategories)
    for (int k = 1; k <= kSlots; ++k)
      for (int n = 1; n <= kVariants; ++n) {
        SCOPED_TRACE(rackName(c.category, k) + " frame " + std::to_string(n));
        bool dress = c.category == Category::Rochii;
        decltype(shown(*level, 1, false)) worn;
        for (const std::string& layer : wornNames(c.category, k)) worn.merge(shown(symbolOf(layer), n, dress));
        EXPECT_EQ(shown(symbolOf(rackName(c.category, k)), n, dress), worn);
        if (dress) {
          EXPECT_EQ(worn.size(), 2u) << "a dress and its sleeves";
        }
      }
}

}  // namespace
