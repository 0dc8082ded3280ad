// The SDL renderer and content source on small offscreen frames (software renderer): exact
// colours and tints, letterboxing, masks, skipped clips, alpha down the tree, recolouring,
// rotation, text, loader images and the partial upload of stroke layers.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/factory.h"
#include "platform/display/loader.h"
#include "platform/display/stage.h"
#include "platform/display/stroke_layer.h"
#include "platform/display/stroke_raster.h"
#include "platform/sdl/content_sdl.h"
#include "platform/desktop/gl_probe.h"
#include "platform/sdl/renderer.h"
#include "tests/art_fixture.h"
#include "tests/driver_required.h"
#include "tests/harness.h"

using namespace display;
using platform::sdl::ContentSdl;
using platform::sdl::HitMask;
using platform::sdl::Renderer;

namespace {

const char* kFont = DRESSUP_SOURCE_DIR "/art/fonts/Quicksand-Bold.ttf";
// Without the CPU compositor, the software renderer draws a changed frame whole: its own copies
// drawn inside a clip rectangle are not exactly the whole copies.
#if DRESSUP_SOFTWARE_COMPOSITOR
constexpr bool kSoftwareRedrawsParts = true;
#else
constexpr bool kSoftwareRedrawsParts = false;
#endif

// A hidden window of the offscreen driver with the software renderer, and with the OpenGL one
// where the machine has it; the stage is drawn at 0.25 so that a 320 x 200 window holds it exactly.
class RenderTest : public testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void SetUp() override {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == GetParam()) driver_ = i;
    }
    // The software renderer is part of SDL itself: without it the drawing is not tested at all.
    // The GL one needs a GL driver (a GPU, or Mesa's software GL through EGL), which a machine may
    // lack whatever SDL was built with, so its absence is only a skip.
    const bool software = std::string(GetParam()) == "software";
    if (driver_ < 0) {
      if (software) SKIP_WITHOUT_DRIVER("no software renderer in this SDL");
      GTEST_SKIP() << "no " << GetParam() << " renderer here";
    }
    content_ = std::make_unique<ContentSdl>(artFiles(), kFont);
    setContentSource(content_.get());
    open();
    if (!renderer_) {
      if (software) SKIP_WITHOUT_DRIVER("the software renderer does not start: " << SDL_GetError());
      GTEST_SKIP() << GetParam() << " renderer does not start: " << SDL_GetError();
    }
  }
  void TearDown() override {
    close();
    setContentSource(nullptr);
  }
  void close() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    sdl_ = nullptr, window_ = nullptr, surface_ = nullptr;
  }

  Renderer& open(int w = 320, int h = 200) {
    close();
    if (std::string(GetParam()) == "opengl") {
      window_ = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
      if (window_) sdl_ = SDL_CreateRenderer(window_, driver_, SDL_RENDERER_TARGETTEXTURE);
    } else {
      // The software renderer draws into a surface: no window, so no GL driver gets loaded.
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (sdl_) {
      renderer_ = std::make_unique<Renderer>(sdl_, *content_);
      renderer_->setOutputSize(w, h);
    }
    return *renderer_;
  }

  // Draws the stage and returns the stage frame's pixel at a stage point.
  void frame() {
    renderer_->draw(stage_);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer_->readPixels(pixels_, w, h));
    w_ = w, h_ = h;
  }
  std::uint32_t at(float sx, float sy) const {
    int x = static_cast<int>(sx * w_ / Stage::kWidth), y = static_cast<int>(sy * h_ / Stage::kHeight);
    return pixels_[static_cast<size_t>(y) * w_ + x];
  }
  std::vector<std::uint32_t> window() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
  }

  std::shared_ptr<Clip> show(const ArtFixture& art, const std::string& symbol) {
    factory_ = std::make_unique<ClipFactory>(art.library, classes_);
    auto clip = factory_->create(symbol);
    stage_.setRoot(clip);
    return clip;
  }

  static void expectNear(std::uint32_t got, std::uint32_t want, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
      int g = (got >> shift) & 0xff, w = (want >> shift) & 0xff;
      EXPECT_NEAR(g, w, tolerance) << std::hex << "got 0x" << got << " want 0x" << want;
    }
  }

  int driver_ = -1;
  std::unique_ptr<ContentSdl> content_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Stage stage_;
  ClassRegistry classes_;
  std::unique_ptr<ClipFactory> factory_;
  std::vector<std::uint32_t> pixels_;
  int w_ = 0, h_ = 0;
};

}  // namespace

TEST_P(RenderTest, AStrokeColourReachesTheScreenExactly) {
  auto root = std::make_shared<Clip>();
  auto layer = std::make_shared<StrokeLayer>();
  root->addChild(layer);
  stage_.setRoot(root);
  layer->lineStyle(60, 0x3f65ff);
  layer->moveTo(200, 400);
  layer->lineTo(1000, 400);
  frame();
  EXPECT_EQ(w_, 320);
  EXPECT_EQ(h_, 200);
  EXPECT_EQ(at(600, 400), 0xff3f65ffu);
  EXPECT_EQ(at(600, 500), 0xffffffffu);
}

TEST_P(RenderTest, ATintReplacesColourExactlyAndKeepsAlpha) {
  // Left half opaque white, right half white at half opacity.
  ArtFixture art(R"({"symbols": {"S": {"children": [
      {"picture": "w.svg", "x": 400, "y": 200, "tint": "#fd5f9a"}]}}})",
                 {{"w.svg", ArtFixture::svg(400, 400, "<rect width=\"200\" height=\"400\" fill=\"#ffffff\"/>"
                                          "<rect x=\"200\" width=\"200\" height=\"400\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>")}});
  show(art, "S");
  frame();
  EXPECT_EQ(at(500, 400), 0xfffd5f9au);
  // Half of the tint over the white background.
  expectNear(at(700, 400), 0xfffeafcc, 2);
  EXPECT_EQ(at(300, 400), 0xffffffffu);
}

TEST_P(RenderTest, TheStageFillsTheWindowFrom1160To1867UnitsWideAndHasBarsBeyond) {
  // A red square anchored to the left edge, a blue one to the right, a green one in the centred
  // reference layout: the anchored squares keep their distance to the window's edges.
  ArtFixture art(R"({"symbols": {"S": {"children": [
      {"name": "l", "picture": "r.svg", "x": 40, "y": 40, "anchor": "left"},
      {"name": "r", "picture": "b.svg", "x": 1160, "y": 40, "anchor": "right"},
      {"name": "c", "picture": "g.svg", "x": 600, "y": 360}]}}})",
                 {{"r.svg", ArtFixture::svg(80, 80, "<rect width=\"80\" height=\"80\" fill=\"#ff0000\"/>")},
                  {"b.svg", ArtFixture::svg(80, 80, "<rect width=\"80\" height=\"80\" fill=\"#0000ff\"/>")},
                  {"g.svg", ArtFixture::svg(80, 80, "<rect width=\"80\" height=\"80\" fill=\"#00ff00\"/>")}});
  auto root = show(art, "S");
  struct Case {
    int w, h;
    SDL_Rect box;
    float stageWidth;
  } cases[] = {
      {320, 200, {0, 0, 320, 200}, 1280},        // 16:10, the reference
      {400, 200, {0, 0, 400, 200}, 1600},        // 2:1 fills the window
      {290, 200, {0, 0, 290, 200}, 1160},        // 1160 x 800 fills the window
      {600, 200, {66, 0, 467, 200}, 1866.667f},  // wider than 21:9: bars at the sides
      {320, 240, {0, 9, 320, 221}, 1160},        // 4:3, narrower: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Renderer& r = open(c.w, c.h);
    frame();
    EXPECT_NEAR(stage_.width(), c.stageWidth, 0.01f);
    SDL_Rect b = r.stageRect();
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y);
    EXPECT_EQ(b.w, c.box.w);
    EXPECT_EQ(b.h, c.box.h);
    EXPECT_EQ(w_, std::lround(c.stageWidth * r.renderScale()));
    std::vector<std::uint32_t> px = window();
    auto win = [&](int x, int y) { return px[static_cast<size_t>(y) * c.w + x] | 0xff000000u; };
    const float unit = b.h / Stage::kHeight;  // window pixels per stage unit
    // The anchored squares are 40 units in from the window's edges, the centred one in the middle.
    EXPECT_EQ(win(b.x + static_cast<int>(60 * unit), b.y + static_cast<int>(60 * unit)), 0xffff0000u);
    EXPECT_EQ(win(b.x + b.w - 1 - static_cast<int>(60 * unit), b.y + static_cast<int>(60 * unit)), 0xff0000ffu);
    EXPECT_EQ(win(c.w / 2, c.h / 2), 0xff00ff00u);
    EXPECT_EQ(win(b.x, b.y + b.h - 1), 0xffffffffu);
    EXPECT_EQ(win(b.x + b.w - 1, b.y + b.h - 1), 0xffffffffu);
    if (b.x > 0) {
      EXPECT_EQ(win(b.x - 1, c.h / 2), 0xff000000u);
      EXPECT_EQ(win(b.x + b.w, c.h / 2), 0xff000000u);
    }
    if (b.y > 0) {
      EXPECT_EQ(win(c.w / 2, b.y - 1), 0xff000000u);
      EXPECT_EQ(win(c.w / 2, b.y + b.h), 0xff000000u);
    }
    // The pointer and the scene's boxes go through the same transform as the drawing.
    // (The squares' pictures are drawn shapes: a hit on them is a hit on the symbol holding them.)
    const int in = static_cast<int>(60 * unit), out = static_cast<int>(20 * unit);
    EXPECT_EQ(stage_.hitTest(r.windowToStage(b.x + in, b.y + in)), root.get());
    EXPECT_EQ(stage_.hitTest(r.windowToStage(b.x + out, b.y + in)), nullptr);
    EXPECT_EQ(stage_.hitTest(r.windowToStage(b.x + b.w - 1 - in, b.y + in)), root.get());
    EXPECT_EQ(stage_.hitTest(r.windowToStage(b.x + b.w - 1 - out, b.y + in)), nullptr);
    Point mid = r.windowToStage(c.w / 2, c.h / 2);
    EXPECT_NEAR(mid.x, 640, 4);
    EXPECT_NEAR(mid.y, 400, 4);
    Rect red = r.stageToWindow(root->child("l").getBounds());
    EXPECT_NEAR(red.x, b.x + 40 * unit, 0.5f);
    EXPECT_NEAR(red.w, 80 * unit, 0.5f);
    Rect blue = r.stageToWindow(root->child("r").getBounds());
    EXPECT_NEAR(blue.x + blue.w, b.x + b.w - 40 * unit, 0.5f);
  }
}

TEST_P(RenderTest, PaintShowsInsideTheMaskAndNotOutside) {
  // The mask is placed visible and opaque here: being a mask is enough for it not to be drawn.
  ArtFixture art(R"({"symbols": {"Canvas": {"children": [
      {"name": "masca", "picture": "m.svg", "x": 400, "y": 200}]}}})",
                 {{"m.svg", ArtFixture::rectSvg(400, 400, "#ff0000")}});
  auto canvas = show(art, "Canvas");
  auto layer = std::make_shared<StrokeLayer>();
  canvas->addChildAt(layer, 0);
  layer->setMask(&canvas->child("masca"));
  layer->lineStyle(80, 0x3f65ff);
  layer->moveTo(100, 300);
  layer->lineTo(1200, 300);
  frame();
  EXPECT_EQ(at(600, 300), 0xff3f65ffu);   // inside
  EXPECT_EQ(at(200, 300), 0xffffffffu);   // left of the mask
  EXPECT_EQ(at(1000, 300), 0xffffffffu);  // right of the mask
  EXPECT_EQ(at(600, 500), 0xffffffffu);   // inside the mask, not painted: the mask is not drawn

  // A segment added later reaches the screen through a partial upload.
  int full = renderer_->stats().strokeUploadPixels;
  layer->moveTo(500, 500);
  layer->lineTo(700, 500);
  frame();
  EXPECT_EQ(at(600, 500), 0xff3f65ffu);
  EXPECT_GT(renderer_->stats().strokeUploadPixels, 0);
  EXPECT_LT(renderer_->stats().strokeUploadPixels, full / 2);
}

// The mask's rasters, given back when a screen leaves, are made again when the mask changes and
// paint the layer exactly as before.
TEST_P(RenderTest, MaskRastersGivenBackAreMadeAgainTheSame) {
  ArtFixture art(R"({"symbols": {"Canvas": {"children": [{"name": "masca", "picture": "m.svg", "x": 400, "y": 200}]}}})",
                 {{"m.svg", ArtFixture::svg(400, 400, "<circle cx=\"200\" cy=\"200\" r=\"190\" fill=\"#ff0000\"/>")}});
  auto canvas = show(art, "Canvas");
  auto layer = std::make_shared<StrokeLayer>();
  canvas->addChildAt(layer, 0);
  layer->setMask(&canvas->child("masca"));
  layer->lineStyle(300, 0x3f65ff);
  layer->moveTo(100, 400);
  layer->lineTo(1200, 400);
  frame();
  std::vector<std::uint32_t> before = pixels_;
  const Picture& mask = static_cast<PictureClip&>(canvas->child("masca")).picture();
  std::weak_ptr<const Image> held = content_->rasterize(mask, layer->raster().scale());

  content_->releaseRasters();
  EXPECT_TRUE(held.expired()) << "the mask's raster is still held";
  layer->raster().invalidate();  // as when the mask changes
  frame();
  EXPECT_EQ(layer->raster().fullRenders(), 2u);
  EXPECT_TRUE(pixels_ == before) << "the layer drawn with a new mask raster differs";
}

TEST_P(RenderTest, InvisibleTransparentAndMaskClipsAreNotDrawn) {
  ArtFixture art(R"({"symbols": {"S": {"children": [
      {"name": "shown", "picture": "r.svg", "x": 0, "y": 0},
      {"name": "hidden", "picture": "r.svg", "x": 400, "y": 0, "visible": false},
      {"name": "clear", "picture": "r.svg", "x": 800, "y": 0, "alpha": 0},
      {"name": "mask", "picture": "r.svg", "x": 0, "y": 400},
      {"name": "masked", "picture": "r.svg", "x": 800, "y": 400}]}}})",
                 {{"r.svg", ArtFixture::rectSvg(200, 200, "#ff0000")}});
  auto s = show(art, "S");
  s->child("masked").setMask(&s->child("mask"));
  frame();
  struct Case {
    const char* name;
    float x, y;
    std::uint32_t want;
  } cases[] = {{"shown", 100, 100, 0xffff0000},   {"hidden", 500, 100, 0xffffffff}, {"alpha 0", 900, 100, 0xffffffff},
               {"a mask", 100, 500, 0xffffffff}, {"masked", 900, 500, 0xffffffff}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(at(c.x, c.y), c.want);
  }
}

TEST_P(RenderTest, AlphaMultipliesDownTheTree) {
  ArtFixture art(R"({"symbols": {
      "Inner": {"children": [{"picture": "r.svg", "alpha": 0.5}]},
      "S": {"children": [{"symbol": "Inner", "x": 400, "y": 200, "alpha": 0.5}]}}})",
                 {{"r.svg", ArtFixture::rectSvg(400, 400, "#ff0000")}});
  show(art, "S");
  frame();
  // A quarter of red over white.
  expectNear(at(600, 400), 0xffffbfbf, 2);
}

TEST_P(RenderTest, RecolourSubstitutesEverySpellingOfTheColour) {
  const char* spellings[] = {"#ff0000", "#FF0000", "#f00", "#F00", "rgb(255, 0, 0)", "rgb(255,0,0)"};
  std::string json = R"({"symbols": {"S": {"children": [)";
  std::map<std::string, std::string> svgs;
  for (int i = 0; i < 6; ++i) {
    const std::string name = std::string("p").append(std::to_string(i)).append(".svg");
    svgs[name] = ArtFixture::svg(200, 200, std::string("<rect width=\"200\" height=\"200\" fill=\"") + spellings[i] + "\"/>");
    json += std::string(i ? "," : "") + R"({"picture": ")" + name + R"(", "x": )" + std::to_string(i * 200) +
            R"(, "recolor": {"#ff0000": "#00ff00"}})";
  }
  json += "]}}}";
  ArtFixture art(json, svgs);
  show(art, "S");
  frame();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(spellings[i]);
    EXPECT_EQ(at(i * 200.0f + 100, 100), 0xff00ff00u);
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, RenderTest, testing::Values("software", "opengl"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST(RecolorSvg, LeavesReferencesAndOtherColoursAlone) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {R"x(fill="#abc")x", R"x(fill="#00ff00")x"},
      {R"x(fill="#aabbcc")x", R"x(fill="#00ff00")x"},
      {R"x(fill="url(#abc)")x", R"x(fill="url(#abc)")x"},
      {R"x(href="#abc")x", R"x(href="#abc")x"},
      {R"x(fill="#abcd")x", R"x(fill="#abcd")x"},
      {R"x(fill="#aabbcd")x", R"x(fill="#aabbcd")x"},
      {R"x(style="fill:#00ff00;stroke:#AABBCC")x", R"x(style="fill:#0000ff;stroke:#00ff00")x"},  // all at once
      {R"x(stop-color="rgb( 170 , 187 , 204 )")x", R"x(stop-color="#00ff00")x"},
  };
  std::vector<std::pair<Color, Color>> map = {{0xaabbcc, 0x00ff00}, {0x00ff00, 0x0000ff}};
  for (const Case& c : cases) EXPECT_EQ(ContentSdl::recolorSvg(c.in, map), c.out);
}

TEST_P(RenderTest, RotationTurnsAboutTheClipOrigin) {
  ArtFixture art(R"({"symbols": {"S": {"children": [
      {"picture": "bar.svg", "x": 640, "y": 400, "rotation": 90}]}}})",
                 {{"bar.svg", ArtFixture::rectSvg(400, 80, "#ff0000")}});
  show(art, "S");
  frame();
  // 400 x 80 turned clockwise a quarter: x 560..640, y 400..800.
  EXPECT_EQ(at(600, 600), 0xffff0000u);
  EXPECT_EQ(at(800, 440), 0xffffffffu);
  EXPECT_EQ(at(600, 300), 0xffffffffu);
}

// A turned picture looks as SDL's own rotated copy drew it, which is what the software renderer
// showed before it resampled turned copies itself: the intro's rays and the title's logo at fixed
// angles, each against SDL_RenderCopyExF of the same raster over the same dark frame.
TEST_P(RenderTest, ATurnedPictureLooksAsSdlsOwnRotatedCopy) {
  if (std::string(GetParam()) != "software") GTEST_SKIP() << "other renderers draw turned copies with SDL's own";
  struct Case {
    const char* file;
    float x, y, degrees, alpha;
  } cases[] = {{"front/intro_rays.svg", 640, 380, 13, 0.6f}, {"front/title_logo.svg", 515, 43, -0.7f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(DRESSUP_SOURCE_DIR "/art/pictures/") + c.file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char json[200];
    std::snprintf(json, sizeof json, R"({"symbols": {"S": {"children": [{"picture": "p.svg", "x": %g, "y": %g, "rotation": %g, "alpha": %g}]}}})",
                  static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.degrees), static_cast<double>(c.alpha));
    ArtFixture art(json, {{"p.svg", text}});
    open(1280, 800).setBackground(0x3a2a6e);
    auto s = show(art, "S");
    frame();
    auto* pic = dynamic_cast<PictureClip*>(s->children().front().get());
    ASSERT_NE(pic, nullptr);
    std::shared_ptr<Image> img = content_->renderPicture(pic->picture(), 1);
    ASSERT_NE(img, nullptr);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 800, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(sdl, 0x3a, 0x2a, 0x6e, 255);
    SDL_RenderClear(sdl);
    SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
    SDL_UpdateTexture(tex, nullptr, img->pixels.data(), img->width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(c.alpha * 255)));
    SDL_FRect dst{c.x, c.y, static_cast<float>(img->width), static_cast<float>(img->height)};
    SDL_FPoint origin{0, 0};
    SDL_RenderCopyExF(sdl, tex, nullptr, &dst, c.degrees, &origin, SDL_FLIP_NONE);
    std::vector<std::uint32_t> want(pixels_.size());
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, want.data(), 1280 * 4);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    // At whole-pixel positions the two differ only by rounding: no channel by more than a tenth.
    double total = 0;
    long visible = 0;
    int worst = 0;
    for (size_t i = 0; i < want.size(); ++i)
      for (int shift = 0; shift < 24; shift += 8) {
        int d = std::abs(static_cast<int>((pixels_[i] >> shift) & 0xff) - static_cast<int>((want[i] >> shift) & 0xff));
        total += d, worst = std::max(worst, d), visible += d > 16;
      }
    double mean = total / (3.0 * static_cast<double>(want.size())), share = static_cast<double>(visible) / (3.0 * static_cast<double>(want.size()));
    std::printf("%s: mean difference %.3f of 255, %.4f%% of channels differ by more than 16, at most %d\n", c.file, mean, share * 100, worst);
    EXPECT_LT(mean, 0.25);
    EXPECT_LE(worst, 24);
  }
}

TEST_P(RenderTest, TextHasItsOutlineUnderTheFill) {
  renderer_->setBackground(0x000000);
  ArtFixture art(R"({"symbols": {"S": {"children": [
      {"text": "Hello", "size": 200, "color": "#ffffff", "outline": 16, "outlineColor": "#5b2a6e", "x": 100, "y": 100}]}}})",
                 {});
  show(art, "S");
  frame();
  int fill = 0, outline = 0;
  for (std::uint32_t p : pixels_) fill += p == 0xffffffffu, outline += p == 0xff5b2a6eu;
  EXPECT_GT(fill, 200);
  EXPECT_GT(outline, 100);
  Rect b = content_->textBounds({"Hello", 200, 0xffffff, 16});
  EXPECT_GT(b.w, 400);
  EXPECT_GT(b.h, 200);
}

TEST_P(RenderTest, PicturesAreHitOnlyWhereTheyAreDrawn) {
  ArtFixture art(R"({"symbols": {"S": {"children": [{"name": "p", "picture": "c.svg"}]}}})",
                 {{"c.svg", ArtFixture::svg(100, 100, "<circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"#ff0000\"/>")}});
  auto s = show(art, "S");
  auto& pic = static_cast<PictureClip&>(*s->getChildAt(0));
  EXPECT_TRUE(content_->pictureHit(pic.picture(), {50, 50}));
  EXPECT_FALSE(content_->pictureHit(pic.picture(), {5, 5}));  // inside the box, outside the circle
  EXPECT_FALSE(content_->pictureHit(pic.picture(), {150, 50}));
}

// Hit tests read the raster the renderer drew, at the scale it drew it, while a texture holds it;
// after that the picture's own pixels answer again.
TEST_P(RenderTest, HitTestsReadTheRasterThatWasDrawn) {
  ArtFixture art(R"({"symbols": {"S": {"children": [{"name": "p", "picture": "c.svg"}]}}})",
                 {{"c.svg", ArtFixture::svg(100, 100, "<circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"#ff0000\"/>")}});
  auto s = show(art, "S");
  const Picture& pic = static_cast<PictureClip&>(*s->getChildAt(0)).picture();
  frame();  // rasterized at the render scale, 0.25: 25 x 25 pixels
  EXPECT_TRUE(content_->pictureHit(pic, {50, 50}));
  EXPECT_FALSE(content_->pictureHit(pic, {5, 5}));
  EXPECT_FALSE(content_->pictureHit(pic, {95, 50}));
  {
    // A raster whose left half is drawn: the circle's corner is hit, its right side not.
    auto held = std::make_shared<const HitMask>(Image{2, 1, {0xff000000u, 0}});
    content_->keepHitMask(pic, held);
    EXPECT_TRUE(content_->pictureHit(pic, {5, 5}));
    EXPECT_FALSE(content_->pictureHit(pic, {75, 50}));
  }
  {
    // An opaque raster keeps no bits: everything inside the picture's box is hit.
    auto held = std::make_shared<const HitMask>(Image{1, 1, {0xff000000u}}, true);
    content_->keepHitMask(pic, held);
    EXPECT_TRUE(content_->pictureHit(pic, {5, 5}));
    EXPECT_FALSE(content_->pictureHit(pic, {150, 50}));
  }
  EXPECT_FALSE(content_->pictureHit(pic, {5, 5}));
  EXPECT_TRUE(content_->pictureHit(pic, {75, 50}));
}

TEST_P(RenderTest, ALoaderDrawsItsDecodedPng) {
  // A PNG of 200 x 200: opaque 0x123456 above, 0x123456 at alpha 0x80 below.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = y < 100 ? 0xff123456u : 0x80123456u;
  std::string file = (std::filesystem::temp_directory_path() / ("dressup-png-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  std::shared_ptr<const Image> img = content_->decodePng(bytes);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->pixels[10 * 200 + 10], 0xff123456u);
  EXPECT_EQ(img->pixels[150 * 200 + 10], 0x80123456u);
  EXPECT_EQ(content_->decodePng({1, 2, 3}), nullptr);

  auto root = std::make_shared<Clip>();
  auto loader = std::make_shared<Loader>();
  loader->x = 400, loader->y = 400;
  root->addChild(loader);
  stage_.setRoot(root);
  loader->show(img);
  frame();
  EXPECT_EQ(at(500, 420), 0xff123456u);
  expectNear(at(500, 560), 0xff8899aa, 2);  // half over white
  EXPECT_EQ(at(300, 300), 0xffffffffu);
}

// Each change draws again only where it changed, and the frame is then exactly the frame a whole
// redraw gives; a frame in which nothing changed draws nothing.
TEST_P(RenderTest, OnlyChangedAreasAreDrawnAndTheFrameMatchesAWholeRedraw) {
  // A window the stage fills, and one with bars above and below, where the frame lies off the
  // window's corner.
  for (SDL_Point size : {SDL_Point{320, 200}, SDL_Point{320, 240}}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    open(size.x, size.y);
    ArtFixture art(R"({"symbols": {
        "Two": {"frames": 2, "children": [
          {"name": "a", "picture": "r.svg", "x": 100, "y": 100, "to": 1},
          {"name": "b", "picture": "g.svg", "x": 900, "y": 500, "from": 2}]},
        "S": {"children": [
          {"name": "red", "picture": "r.svg", "x": 40, "y": 40},
          {"name": "blue", "picture": "b.svg", "x": 560, "y": 280},
          {"name": "two", "symbol": "Two"},
          {"name": "label", "text": "Hi", "size": 60, "x": 900, "y": 80},
          {"name": "shrunk", "picture": "d.svg", "x": 150, "y": 420, "scaleX": 0.78, "scaleY": 0.78},
          {"name": "spark", "picture": "g.svg", "x": 230, "y": 470, "scaleX": 0.2, "scaleY": 0.2}]}}})",
                   {{"r.svg", ArtFixture::rectSvg(200, 200, "#ff0000")},
                    {"g.svg", ArtFixture::rectSvg(160, 160, "#00c000")},
                    {"b.svg", ArtFixture::svg(240, 240, "<circle cx=\"120\" cy=\"120\" r=\"120\" fill=\"#3f65ff\" fill-opacity=\"0.6\"/>")},
                    // Fine stripes: a stretch that starts its samples elsewhere shows at once.
                    {"d.svg", ArtFixture::svg(300, 300, "<rect width=\"300\" height=\"300\" fill=\"#ffe080\"/>"
                                                        "<path d=\"M0 0L300 300M40 0L300 260M0 40L260 300\" stroke=\"#802060\" stroke-width=\"3\"/>")}});
    auto s = show(art, "S");
    auto layer = std::make_shared<StrokeLayer>();
    s->addChild(layer);
    // Painted already: a layer's first paint makes its buffer and draws it whole.
    layer->lineStyle(10, 0xfc1db4), layer->moveTo(1200, 760), layer->lineTo(1210, 760);
    Clip& red = s->child("red");
    Clip& blue = s->child("blue");
    Clip& two = s->child("two");
    s->addEventListener(EventType::Over, "fade", [&](PointerEvent&) { blue.alpha = 0.4f; });
    // An advert: a new picture of the same size in the same place must show.
    auto advert = std::make_shared<Loader>();
    advert->x = 700, advert->y = 600;
    s->addChild(advert);
    auto plain = [](std::uint32_t argb) { return std::make_shared<const Image>(Image{40, 40, std::vector<std::uint32_t>(1600, argb)}); };
    advert->show(plain(0xff2040c0));
    struct Case {
      const char* change;
      std::function<void()> apply;
      int most = 0;  // the pixels it may draw, where fewer than half the frame
    } cases[] = {
        {"a move", [&] { red.x += 120; }},
        {"a rotation", [&] { blue.rotation = 30; }},
        {"a turned picture turned further", [&] { blue.rotation = 33; }},
        {"a turned picture moved", [&] { blue.x += 0.5f; }},
        {"alpha", [&] { red.alpha = 0.5f; }},
        {"a tint", [&] { blue.setTint(0x00ff00); }},
        {"a small picture moved over part of a scaled one", [&] { s->child("spark").x += 37; }},
        {"a small picture moved over part of a turned one", [&] { s->child("spark").x = 640, s->child("spark").y = 370; }},
        {"a frame with other children", [&] { two.gotoAndStop(2); }},
        {"a hover", [&] { stage_.pointerMove({604, 444}); }},  // the middle of the turned circle
        {"an advert's next picture", [&] { advert->show(plain(0xffc04020)); }},
        {"a child hidden", [&] { s->child("label").visible = false; }},
        // The label and the red square's two places are about 3,200 pixels; the turned circle and
        // the frame's picture, between the two in drawing order, stay undrawn.
        {"a child shown while one far from it moves", [&] { s->child("label").visible = true, red.y += 30; }, 4000},
        {"children reordered", [&] { s->addChildAt(s->removeChild(&blue), 0); }},
        {"a stroke", [&] { layer->lineStyle(40, 0xfc1db4), layer->moveTo(100, 700), layer->lineTo(500, 650); }},
        {"a child removed", [&] { s->removeChild(&red); }},
    };
    frame();
    const int whole = w_ * h_;
    EXPECT_EQ(renderer_->stats().drawnPixels, whole);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.change);
      EXPECT_FALSE(renderer_->draw(stage_)) << "nothing changed yet";
      c.apply();
      frame();
      EXPECT_GT(renderer_->stats().drawnPixels, 0);
      if (kSoftwareRedrawsParts || std::string(GetParam()) != "software") {
        EXPECT_LT(renderer_->stats().drawnPixels, c.most ? c.most : whole / 2);
      }
      std::vector<std::uint32_t> incremental = pixels_, incrementalWindow = window();
      renderer_->invalidate();
      frame();
      EXPECT_EQ(renderer_->stats().drawnPixels, whole);
      EXPECT_TRUE(incremental == pixels_) << "the changed areas left the frame unlike a whole redraw";
      EXPECT_TRUE(incrementalWindow == window()) << "the changed areas reached the window unlike a whole copy";
    }
  }
}

// Turning a picture further, or turning one first drawn straight, makes no new raster, whichever
// renderer draws it; one first drawn straight turns as one drawn turned from the start.
TEST_P(RenderTest, TurningAPictureRasterizesItNoMore) {
  ArtFixture art(R"({"symbols": {"S": {"children": [{"name": "r", "picture": "r.svg", "x": 400, "y": 300, "rotation": 10},
      {"name": "g", "picture": "g.svg", "x": 100, "y": 100}]}}})",
                 {{"r.svg", ArtFixture::rectSvg(200, 100, "#ff0000")}, {"g.svg", ArtFixture::svg(60, 60, "<circle cx=\"30\" cy=\"30\" r=\"30\" fill=\"#00a000\"/><rect width=\"10\" height=\"10\" fill=\"#0000ff\"/>")}});
  auto s = show(art, "S");
  frame();
  int made = 0;
  s->child("g").rotation = 5;
  for (int i = 0; i <= 5; ++i) {
    s->child("r").rotation = 10.0f + static_cast<float>(i);
    s->child("g").rotation = 5.0f + static_cast<float>(i);
    frame();
    made += renderer_->stats().rasterizations;
  }
  EXPECT_EQ(made, 0);
  std::vector<std::uint32_t> turned = pixels_;
  open();
  frame();
  EXPECT_TRUE(pixels_ == turned) << "a picture first drawn straight turns unlike one drawn turned from the start";
}

// An axis-aligned copy lands on whole pixels, so a move that does not reach the next pixel (a
// slow bob) leaves the frame as it is and draws nothing.
TEST_P(RenderTest, AMoveWithinAPixelDrawsNothing) {
  ArtFixture art(R"({"symbols": {"S": {"children": [{"name": "r", "picture": "r.svg", "x": 40, "y": 40}]}}})",
                 {{"r.svg", ArtFixture::rectSvg(200, 200, "#ff0000")}});
  auto s = show(art, "S");
  frame();
  s->child("r").y += 0.5f;  // an eighth of a pixel at this scale
  EXPECT_FALSE(renderer_->draw(stage_));
  s->child("r").y += 4;
  EXPECT_TRUE(renderer_->draw(stage_));
}

// A picture drawn a little smaller than its raster (a scale between raster steps) looks the same
// each time it comes back to a place, over a backdrop, whole or faded.
TEST_P(RenderTest, AScaledCopyLooksTheSameEachTimeItIsDrawn) {
  ArtFixture art(R"({"symbols": {"S": {"children": [{"picture": "b.svg"},
      {"name": "c", "picture": "c.svg", "x": 300, "y": 100, "scaleX": 0.78, "scaleY": 0.78}]}}})",
                 {{"b.svg", ArtFixture::rectSvg(1280, 800, "#3050ff")},
                  {"c.svg", ArtFixture::svg(400, 400, "<circle cx=\"200\" cy=\"200\" r=\"190\" fill=\"#ff40a0\" fill-opacity=\"0.6\"/>")}});
  auto s = show(art, "S");
  for (float alpha : {1.0f, 0.5f}) {
    s->child("c").alpha = alpha, s->child("c").x = 300;
    frame();
    std::vector<std::uint32_t> first = pixels_;
    for (int i = 0; i < 3; ++i) {
      s->child("c").x = 340;
      frame();
      s->child("c").x = 300;
      frame();
      EXPECT_TRUE(pixels_ == first) << "alpha " << alpha << ", drawn again " << i + 1;
    }
  }
}

// The areas a frame shows are cut to the window's surface: after the window shrank, an area laid
// out for the larger window may start beyond the surface's edge, which the window system turns
// into a negative width (X then ends the program).
TEST(ClipToSurface, KeepsOnlyWhatLiesInsideTheSurface) {
  struct Case {
    SDL_Rect rect;
    std::vector<SDL_Rect> inside;  // in a 600 x 400 surface
  };
  const std::vector<Case> cases = {
      {{10, 20, 30, 40}, {{10, 20, 30, 40}}},
      {{580, 390, 40, 40}, {{580, 390, 20, 10}}},   // over the right and bottom edges
      {{976, 496, 36, 4}, {}},                      // beyond the edge altogether
      {{180, 509, 36, 4}, {}},                      // below it
      {{-10, -5, 20, 20}, {{0, 0, 10, 15}}},        // over the top-left corner
      {{0, 0, 1280, 800}, {{0, 0, 600, 400}}},
      {{50, 50, 0, 10}, {}},
  };
  for (const Case& c : cases) {
    std::vector<SDL_Rect> got = platform::sdl::clipToSurface({c.rect}, 600, 400);
    ASSERT_EQ(got.size(), c.inside.size()) << c.rect.x << "," << c.rect.y;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(SDL_RectEquals(&got[i], &c.inside[i])) << c.rect.x << "," << c.rect.y << " -> " << got[i].x << ","
                                                          << got[i].y << " " << got[i].w << "x" << got[i].h;
  }
}

// A new window size or a window that lost its pixels gets a whole frame even when the stage
// is still.
TEST_P(RenderTest, AResizeOrAnExposeDrawsTheWholeFrame) {
  ArtFixture art(R"({"symbols": {"S": {"children": [{"picture": "r.svg", "x": 40, "y": 40}]}}})",
                 {{"r.svg", ArtFixture::rectSvg(200, 200, "#ff0000")}});
  show(art, "S");
  frame();
  const int whole = w_ * h_;
  EXPECT_FALSE(renderer_->draw(stage_));
  renderer_->setOutputSize(160, 100);
  EXPECT_TRUE(renderer_->draw(stage_));
  EXPECT_EQ(renderer_->stats().drawnPixels, whole);
  EXPECT_FALSE(renderer_->draw(stage_));
  renderer_->invalidate();
  EXPECT_TRUE(renderer_->draw(stage_));
  EXPECT_EQ(renderer_->stats().drawnPixels, whole);
}

// Moving to another screen gives back the rasters of the one that left and keeps those both
// screens show; a screen shown again is rasterized anew and looks as it did.
TEST_P(RenderTest, TheScreenThatLeftGivesBackItsTexturesAndComesBackTheSame) {
  ArtFixture art(R"({"symbols": {
      "Shell": {"children": [{"name": "button", "picture": "m.svg", "x": 1100, "y": 20}]},
      "Title": {"children": [{"picture": "t.svg", "x": 100, "y": 100}, {"text": "Play", "size": 80, "x": 600, "y": 500}]},
      "Stage1": {"children": [{"picture": "s.svg", "x": 300, "y": 200}]}}})",
                 {{"m.svg", ArtFixture::rectSvg(120, 120, "#20a040")},
                  {"t.svg", ArtFixture::svg(800, 600, "<circle cx=\"400\" cy=\"300\" r=\"290\" fill=\"#ff40a0\" fill-opacity=\"0.7\"/>")},
                  {"s.svg", ArtFixture::rectSvg(400, 400, "#3050ff")}});
  auto shell = show(art, "Shell");
  auto goTo = [&](const std::string& screen) {
    if (shell->numChildren() > 1) shell->removeChildAt(1);
    shell->addChild(factory_->create(screen));
    stage_.newScreen();
    frame();
    renderer_->giveBackScreenThatLeft();  // as the host does after the present
  };
  goTo("Title");
  std::vector<std::uint32_t> title = pixels_;
  size_t titleBytes = renderer_->stats().textureBytes;
  goTo("Stage1");
  EXPECT_EQ(renderer_->stats().rasterizations, 1) << "only the new screen's picture is rasterized";
  size_t stage1Bytes = renderer_->stats().textureBytes;
  Renderer& fresh = open();  // what the new screen alone holds, drawn from nothing
  fresh.draw(stage_);
  EXPECT_EQ(stage1Bytes, fresh.stats().textureBytes) << "the title's textures are still held";
  goTo("Title");
  EXPECT_EQ(renderer_->stats().rasterizations, 2) << "the title's picture and text are made again";
  EXPECT_EQ(renderer_->stats().textureBytes, titleBytes);
  EXPECT_TRUE(pixels_ == title) << "the title drawn from new rasters differs";
}

// The texture budget grows with the render scale: two pictures that fit it at scale 1 still
// fit at scale 2, so showing one and then the other rasterizes each only once.
// A picture of one colour whose edge fades out: all its pixels are one colour, not one alpha.
std::string disc(int size, const std::string& colour) {
  const std::string r = std::to_string(size / 2);
  return ArtFixture::svg(size, size, "<circle cx=\"" + r + "\" cy=\"" + r + "\" r=\"" + r + "\" fill=\"" + colour + "\"/>");
}

// A cover of one colour and alpha over the whole stage (a dimming screen) is drawn as a filled
// rectangle: it blends as its raster would, faded or not, and holds a pixel, not megabytes.
TEST_P(RenderTest, ACoverOfOneColourBlendsAsItsRasterAndHoldsAPixel) {
  ArtFixture art(R"({"symbols": {"S": {"children": [{"picture": "bg.svg"},
      {"name": "cover", "picture": "dim.svg", "x": -294}]}}})",
                 {{"bg.svg", ArtFixture::svg(1280, 800, "<rect width=\"640\" height=\"800\" fill=\"#ffffff\"/>"
                                                     "<rect x=\"640\" width=\"640\" height=\"800\" fill=\"#000000\"/>")},
                  {"dim.svg", ArtFixture::svg(1868, 800, "<rect width=\"1868\" height=\"800\" fill=\"#5b2a6e\" fill-opacity=\"0.6\"/>")}});
  auto s = show(art, "S");
  const size_t backdrop = static_cast<size_t>(w_ ? w_ : 320) * 200 * 4;
  for (float alpha : {1.0f, 0.5f}) {
    SCOPED_TRACE(alpha);
    s->child("cover").alpha = alpha;
    frame();
    const float a = 0.6f * alpha;
    auto over = [a](int under, int cover) { return static_cast<std::uint32_t>(std::lround(cover * a + under * (1 - a))); };
    auto blend = [&](int under) { return 0xff000000u | over(under, 0x5b) << 16 | over(under, 0x2a) << 8 | over(under, 0x6e); };
    expectNear(at(300, 400), blend(0xff), 2);
    expectNear(at(1000, 400), blend(0), 2);
    EXPECT_LT(renderer_->stats().textureBytes, backdrop + 1024) << "the cover holds its raster";
  }
}

TEST_P(RenderTest, TheTextureBudgetScalesWithTheRenderScale) {
  ArtFixture art(R"({"symbols": {"S": {"children": [
      {"name": "a", "picture": "a.svg", "x": 100, "y": 100},
      {"name": "b", "picture": "b.svg", "x": 600, "y": 100, "visible": false}]}}})",
                 {{"a.svg", disc(100, "#ff0000")}, {"b.svg", disc(100, "#0000ff")}});
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    Renderer& r = open();
    r.setRenderScale(scale);
    // Two pictures: their textures, and the alpha the software renderer keeps of a picture of
    // one colour for its faded copies.
    r.setTextureBudget(2 * 100 * 100 * 5 + 1000);
    auto s = show(art, "S");
    int made = 0;
    for (int i = 0; i < 4; ++i) {
      s->child("a").visible = i % 2 == 0;
      s->child("b").visible = i % 2 == 1;
      r.draw(stage_);
      made += r.stats().rasterizations;
    }
    EXPECT_EQ(made, 2);
  }
}

// The software renderer drawing the stage at half size into a hidden window of the offscreen
// driver (whose surface has no alpha, as X11's), or into a surface with alpha.
struct SoftwareView {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // the window's, or our own
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;

  SoftwareView(ContentSdl& content, bool inWindow) {
    if (inWindow) {
      window = SDL_CreateWindow("test", 0, 0, 640, 400, SDL_WINDOW_HIDDEN);
      if (window) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
      if (sdl) surface = SDL_GetWindowSurface(window);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 32, SDL_PIXELFORMAT_ARGB8888);
      if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
    }
    if (sdl) renderer = std::make_unique<Renderer>(sdl, content), renderer->setOutputSize(640, 400);
  }
  ~SoftwareView() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    else if (surface) SDL_FreeSurface(surface);
  }
  // What it shows, and what it read back of the stage frame: red, green and blue.
  std::vector<std::uint32_t> shown() const {
    SDL_RenderFlush(sdl);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x)
        px.push_back(static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] & 0xffffff);
    return px;
  }
  std::vector<std::uint32_t> readBack() const {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    renderer->readPixels(px, w, h);
    for (std::uint32_t& p : px) p &= 0xffffff;
    return px;
  }
};

// A window without alpha gets its stage frame and opaque pictures in its own format, copied to
// it as rows: every kind of copy of an opaque picture, and a blend over it, shows there and
// reads back with the very colours of a surface with alpha, drawn whole and in part.
TEST(WindowWithoutAlpha, ShowsTheColoursOfASurfaceWithAlpha) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    ContentSdl content(artFiles(), kFont);
    setContentSource(&content);
    // A gradient, so that every pixel is mixed and rounded, under a faded circle.
    ArtFixture art(R"({"symbols": {"S": {"children": [
        {"name": "bg", "picture": "g.svg", "x": 190, "y": 100},
        {"name": "o", "picture": "o.svg", "x": 500, "y": 200}]}}})",
                   {{"g.svg", ArtFixture::svg(900, 600, "<defs><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" "
                                                        "x1=\"0\" y1=\"0\" x2=\"900\" y2=\"600\"><stop offset=\"0\" "
                                                        "stop-color=\"#ff2060\"/><stop offset=\"1\" stop-color=\"#20a0ff\"/>"
                                                        "</linearGradient></defs><rect x=\"-450\" y=\"-300\" width=\"900\" "
                                                        "height=\"600\" fill=\"url(#g)\" transform=\"translate(450 300)\"/>")},
                    {"o.svg", ArtFixture::svg(300, 300, "<circle cx=\"150\" cy=\"150\" r=\"140\" fill=\"#ffe040\" "
                                                        "fill-opacity=\"0.55\"/>")}});
    ClassRegistry classes;
    ClipFactory factory(art.library, classes);
    Stage stage;
    auto s = factory.create("S");
    stage.setRoot(s);
    SoftwareView window(content, true), surface(content, false);
    ASSERT_TRUE(window.renderer && surface.renderer) << SDL_GetError();
    ASSERT_EQ(window.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    struct Case {
      const char* name;
      float alpha, scale, rotation;
    } cases[] = {{"plain", 1, 1, 0},   {"faded", 0.6f, 1, 0},   {"scaled", 1, 1.13f, 0}, {"scaled and faded", 0.45f, 1.13f, 0},
                 {"turned", 1, 1, 7}, {"turned and faded", 0.7f, 1, 7}, {"plain again", 1, 1, 0}};
    Clip& bg = s->child("bg");
    Clip& over = s->child("o");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      bg.alpha = c.alpha, bg.scaleX = bg.scaleY = c.scale, bg.rotation = c.rotation;
      // Drawn whole twice (a scaled copy is kept stretched from its second copy on), then the
      // parts the circle moved over.
      for (int i = 0; i < 3; ++i) {
        over.x = i == 2 ? 560 : 500;
        if (i == 1) window.renderer->invalidate(), surface.renderer->invalidate();
        window.renderer->draw(stage), surface.renderer->draw(stage);
        EXPECT_TRUE(window.shown() == surface.shown()) << "drawn " << i + 1;
        EXPECT_TRUE(window.readBack() == surface.readBack()) << "drawn " << i + 1;
      }
    }
  }
  setContentSource(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A window that changes size while its event waits in the queue: the areas of a frame laid out
// for the old size are not sent to the new surface; the window is shown whole, and the next draw
// draws the whole frame even though the stage did not change.
TEST(WindowResizedUnderTheFrame, IsShownWholeAndDrawnAgain) {
  if (!kSoftwareRedrawsParts) GTEST_SKIP() << "without the CPU compositor every changed frame is copied whole";
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    ContentSdl content(artFiles(), kFont);
    setContentSource(&content);
    ArtFixture art(R"({"symbols": {"S": {"children": [{"name": "r", "picture": "r.svg", "x": 100, "y": 100}]}}})",
                   {{"r.svg", ArtFixture::rectSvg(200, 200, "#ff0000")}});
    ClassRegistry classes;
    ClipFactory factory(art.library, classes);
    Stage stage;
    auto s = factory.create("S");
    stage.setRoot(s);
    SoftwareView window(content, true);
    ASSERT_TRUE(window.renderer) << SDL_GetError();
    ASSERT_TRUE(window.renderer->draw(stage));
    window.renderer->present();
    SDL_SetWindowSize(window.window, 320, 200);
    s->child("r").x = 140;
    ASSERT_TRUE(window.renderer->draw(stage));
    EXPECT_LT(window.renderer->stats().drawnPixels, 1280 / 2 * 800 / 2);  // only where the picture moved
    window.renderer->present();
    EXPECT_TRUE(window.renderer->draw(stage)) << "the window shown for its old size is drawn again";
  }
  setContentSource(nullptr);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The window's renderer: SDL's own software one where the GL rasterizes on the CPU.
TEST(RendererChoice, SoftwareGlIsToldFromGpusByItsRendererString) {
  struct Case {
    const char* name;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"Google SwiftShader", true},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
      {"Apple Software Renderer", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::desktop::softwareGl(c.name), c.software) << c.name;
}
