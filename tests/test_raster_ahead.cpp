// Pictures made on worker threads: what the stage may show next, nearest first; a
// picture made ahead drawn without rasterizing on the drawing thread and exactly as one made
// there, and uploaded ahead as well; pictures made before the renderer had an SDL renderer; a resize drawn at once
// from the old textures and then from the new; and a renderer destroyed with work under way.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/factory.h"
#include "platform/display/stage.h"
#include "platform/display/upcoming.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/renderer.h"
#include "tests/art_fixture.h"
#include "tests/offscreen_video.h"

using namespace display;
using platform::sdl::ContentSdl;
using platform::sdl::Renderer;

namespace {

const char* kFont = DRESSUP_SOURCE_DIR "/art/fonts/Quicksand-Bold.ttf";

// A picture with soft edges and blended layers, so that two rasters that differ show it.
std::string blobSvg(int w, int h, const std::string& fill) {
  return ArtFixture::svg(w, h,
                         "<ellipse cx=\"" + std::to_string(w / 2) + "\" cy=\"" + std::to_string(h / 2) + "\" rx=\"" +
                             std::to_string(w / 2 - 3) + "\" ry=\"" + std::to_string(h / 3) + "\" fill=\"" + fill +
                             "\" fill-opacity=\"0.8\"/><circle cx=\"" + std::to_string(w / 3) + "\" cy=\"" +
                             std::to_string(h / 3) + "\" r=\"" + std::to_string(h / 5) +
                             "\" fill=\"#ffffff\" fill-opacity=\"0.5\"/>");
}

// The stage with a screen on it (a shown picture, a hidden one, a palette whose picture is hidden;
// frames 2 and 3 one more picture each, the third at twice the size), and the title as the
// screen that comes next (a side screen shows the second picture whole).
const char* kArt = R"({"symbols": {
  "Screen": {"frames": 3, "actions": {"1": "stop"}, "children": [
    {"name": "shown", "picture": "a.svg", "x": 100, "y": 100},
    {"name": "hidden", "picture": "b.svg", "x": 500, "y": 100, "visible": false},
    {"name": "palette", "symbol": "Palette", "x": 900, "y": 500},
    {"name": "two", "picture": "c.svg", "from": 2, "to": 2, "x": 100, "y": 400},
    {"name": "three", "picture": "d.svg", "from": 3, "to": 3, "scaleX": 2, "scaleY": 2}]},
  "Title": {"children": [{"symbol": "Logo", "x": 10, "y": 10, "scaleX": 0.5, "scaleY": 0.5},
                         {"text": "Play", "size": 60, "x": 600, "y": 500}]},
  "Logo": {"children": [{"picture": "e.svg"}]},
  "Side": {"children": [{"picture": "c.svg"}]},
  "Palette": {"children": [{"name": "swatch", "picture": "f.svg", "visible": false}]},
  "Grow": {"frames": 3, "children": [{"picture": "a.svg", "keys": [{"f": 1, "scale": 1}, {"f": 3, "scale": 2}]}]}}})";

struct RasterAheadTest : OffscreenVideoSuite {

  void SetUp() override { setContentSource(&content); }
  void TearDown() override { setContentSource(nullptr); }

  // A software renderer drawing into a surface of w x h.
  struct View {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<Renderer> renderer;
    // With a pool, the renderer takes it over instead of starting workers of its own.
    View(ContentSdl& content, int workers, int w, int h, std::unique_ptr<platform::sdl::RasterPool> pool = nullptr) {
      surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      sdl = SDL_CreateSoftwareRenderer(surface);
      renderer = pool ? std::make_unique<Renderer>(sdl, content, std::move(pool))
                      : std::make_unique<Renderer>(sdl, content, workers);
      renderer->setOutputSize(w, h);
    }
    ~View() {
      renderer.reset();
      SDL_DestroyRenderer(sdl);
      SDL_FreeSurface(surface);
    }
    std::vector<std::uint32_t> draw(Stage& stage) {
      renderer->draw(stage);
      std::vector<std::uint32_t> px;
      int w = 0, h = 0;
      renderer->readPixels(px, w, h);
      return px;
    }
  };

  std::shared_ptr<Clip> show(const std::string& symbol) {
    auto clip = factory.create(symbol);
    stage.setRoot(clip);
    stage.setComingNext("screen", {art.library.get("Title")});
    stage.setComingNext("palettes", {Stage::Coming(clip->child("palette"))});
    return clip;
  }

  // Waits (up to seconds) for the workers to hold this many bytes made ahead.
  static bool waitHeld(const Renderer& r, size_t bytes) {
    for (int i = 0; i < 500 && r.pool().heldBytes() < bytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return r.pool().heldBytes() >= bytes;
  }

  ArtFixture art{kArt,
                 {{"a.svg", blobSvg(200, 150, "#ff3080")},
                  {"b.svg", blobSvg(240, 180, "#30a0ff")},
                  {"c.svg", blobSvg(300, 200, "#40c040")},
                  {"d.svg", blobSvg(100, 80, "#c08020")},
                  {"e.svg", blobSvg(400, 300, "#8040c0")},
                  {"f.svg", blobSvg(40, 40, "#208080")}}};
  ContentSdl content{artFiles(), kFont};
  ClassRegistry classes;
  ClipFactory factory{art.library, classes};
  Stage stage;
};

// Nearness: on show; one step for what the game names (the palette's hidden swatch, a stage it
// leads to); two for the next screen; three for a hidden clip nobody named and for the timeline's
// next frame, one more for each frame further. Of the screens named next, what they place themselves
// comes before what their parts place.
TEST_F(RasterAheadTest, WhatComesNextComesInTheStepsToShowIt) {
  auto screen = show("Screen");
  auto order = [&] {
    std::vector<std::pair<std::string, float>> got;
    for (const UpcomingPicture& u : upcoming(stage, art.library).pictures) got.emplace_back(u.picture->path, u.scale);
    return got;
  };
  using List = std::vector<std::pair<std::string, float>>;
  EXPECT_EQ(order(), (List{{"a.svg", 1}, {"f.svg", 1}, {"e.svg", 0.5f}, {"b.svg", 1}, {"c.svg", 1}, {"d.svg", 2}}));

  stage.setComingNext("stage", {Stage::Coming(*screen, 3)});
  EXPECT_EQ(order(), (List{{"a.svg", 1}, {"d.svg", 2}, {"f.svg", 1}, {"e.svg", 0.5f}, {"b.svg", 1}, {"c.svg", 1}}));

  // Two screens named next: what each places itself comes before what their parts place, the
  // side screen's picture before the title's logo.
  stage.setComingNext("stage", {});
  stage.setComingNext("screen", {art.library.get("Title"), art.library.get("Side")});
  EXPECT_EQ(order(), (List{{"a.svg", 1}, {"f.svg", 1}, {"c.svg", 1}, {"e.svg", 0.5f}, {"b.svg", 1}, {"d.svg", 2}}));
}

// A picture on show that its timeline tweens to another size comes again at the sizes of the
// frames to come, each a step further.
TEST_F(RasterAheadTest, ATweenedSizeComesAtEachFrameToCome) {
  stage.setRoot(factory.create("Grow"));
  std::vector<float> scales;
  for (const UpcomingPicture& u : upcoming(stage, art.library).pictures) scales.push_back(u.scale);
  EXPECT_EQ(scales, (std::vector<float>{1, 1.5f, 2}));
}

TEST_F(RasterAheadTest, APictureMadeAheadIsDrawnWithoutRasterizingAndLooksTheSame) {
  auto screen = show("Screen");
  View view(content, 2, 640, 400);
  view.draw(stage);
  view.renderer->prefetch(upcoming(stage, art.library));
  // b, c, d, the title's e and the palette's f at the render scale of a 640 x 400 window (0.5).
  const size_t c = 150 * 100 * 4, e = 100 * 75 * 4, f = 20 * 20 * 4;
  ASSERT_TRUE(waitHeld(*view.renderer, 120 * 90 * 4 + c + 100 * 80 * 4 + e + f));

  screen->child("hidden").visible = true;
  screen->gotoAndStop(3);
  std::vector<std::uint32_t> ahead = view.draw(stage);
  EXPECT_EQ(view.renderer->stats().rasterizations, 0) << "a picture made ahead was made again";
  EXPECT_EQ(view.renderer->pool().heldBytes(), c + e + f) << "images made ahead are given back once uploaded";

  View plain(content, 0, 640, 400);
  EXPECT_TRUE(plain.draw(stage) == ahead) << "a picture made ahead draws unlike one made on the spot";
}

// Before the window has its SDL renderer (while the kind of GL is not known yet), a renderer
// without one sends the first frame's pictures to its workers, and the renderer made then takes
// the workers over: its first frame makes none of them again, and draws and keeps what a renderer
// that made them itself does, the alpha of a faded picture of one colour included.
TEST_F(RasterAheadTest, TheFirstFrameTakesWhatWasMadeBeforeTheRendererWas) {
  // One colour, but not one alpha: a uniform picture would be a fill, with no pixels to keep.
  const std::string whiteDisc = ArtFixture::svg(100, 100, "<circle cx=\"50\" cy=\"50\" r=\"48\" fill=\"#ffffff\"/>");
  ArtFixture first(R"({"symbols": {"S": {"children": [{"picture": "a.svg", "x": 100, "y": 100},
                                                      {"picture": "w.svg", "x": 500, "y": 100, "alpha": 0.5}]}}})",
                   {{"a.svg", blobSvg(200, 150, "#ff3080")}, {"w.svg", whiteDisc}});
  ClipFactory made(first.library, classes);
  stage.setRoot(made.create("S"));
  auto before = std::make_unique<Renderer>(nullptr, content, 2);
  before->setOutputSize(640, 400);
  before->prefetch(upcoming(stage, first.library));
  ASSERT_TRUE(waitHeld(*before, 100 * 75 * 4 + 50 * 50 * 4));
  View view(content, 0, 640, 400, before->takePool());
  before.reset();
  std::vector<std::uint32_t> frame = view.draw(stage);
  EXPECT_EQ(view.renderer->stats().rasterizations, 0) << "a picture made before the renderer was made again";

  View plain(content, 0, 640, 400);
  EXPECT_TRUE(plain.draw(stage) == frame) << "what was made before the renderer draws unlike what it makes itself";
  EXPECT_EQ(view.renderer->stats().textureBytes, plain.renderer->stats().textureBytes)
      << "the one-colour picture's alpha was not kept";
}

// Uploaded while the stage waits, the pictures made ahead (and its texts, made then) draw the
// next screen's first frame without making any, as if made on the spot; the screen that left
// gives its textures back after that frame, and what was made for what no longer comes goes with
// the next plan.
TEST_F(RasterAheadTest, PicturesUploadedAheadDrawTheNextScreenAtOnce) {
  show("Screen");
  View view(content, 2, 640, 400);
  view.draw(stage);
  view.renderer->prefetch(upcoming(stage, art.library));
  const size_t b = 120 * 90 * 4, c = 150 * 100 * 4, d = 100 * 80 * 4, e = 100 * 75 * 4, f = 20 * 20 * 4;
  ASSERT_TRUE(waitHeld(*view.renderer, b + c + d + e + f));
  view.renderer->uploadAhead(1000);
  EXPECT_EQ(view.renderer->pool().heldBytes(), 0u) << "images made ahead were not uploaded";

  stage.setComingNext("screen", {});
  stage.setComingNext("palettes", {});
  stage.setRoot(factory.create("Title"));
  stage.newScreen();
  std::vector<std::uint32_t> title = view.draw(stage);
  EXPECT_EQ(view.renderer->stats().rasterizations, 0) << "a picture or text made ahead was made again";
  View plain(content, 0, 640, 400);
  EXPECT_TRUE(plain.draw(stage) == title) << "what was made ahead draws unlike what is made on the spot";
  const size_t shown = plain.renderer->stats().textureBytes;
  view.renderer->giveBackScreenThatLeft();
  EXPECT_EQ(view.renderer->stats().textureBytes, shown + b + c + d + f) << "the screen that left kept its textures";
  view.renderer->prefetch(upcoming(stage, art.library));
  EXPECT_EQ(view.renderer->stats().textureBytes, shown) << "what no longer comes kept its textures";
}

// A picture that left the stage keeps its texture through the plan that follows (it may come
// straight back); once a second plan does not bring it back either, the texture goes, well under
// the budget. One the game names as coming next stays however many plans pass.
TEST_F(RasterAheadTest, APictureOffTheStageGoesWhenThePlansDoNotBringItBack) {
  struct Case {
    const char* name;
    bool named;
  };
  for (const Case& c : {Case{"left behind", false}, Case{"named as coming next", true}}) {
    SCOPED_TRACE(c.name);
    View view(content, 0, 640, 400);
    const size_t logo = 200 * 150 * 4, blob = 100 * 75 * 4;
    stage.setComingNext("screen", {});
    stage.setRoot(factory.create("Logo"));
    view.draw(stage);
    view.renderer->prefetch(upcoming(stage, art.library));
    if (c.named) stage.setComingNext("screen", {art.library.get("Logo")});
    stage.setRoot(factory.create("Grow"));  // the same screen, another picture
    view.draw(stage);
    view.renderer->prefetch(upcoming(stage, art.library));
    EXPECT_EQ(view.renderer->stats().textureBytes, logo + blob) << "a picture that just left lost its texture";
    for (int i = 0; i < 3; ++i) {
      view.draw(stage);
      view.renderer->prefetch(upcoming(stage, art.library));
    }
    EXPECT_EQ(view.renderer->stats().textureBytes, c.named ? logo + blob : blob);
    EXPECT_LT(view.renderer->stats().textureBytes, view.renderer->textureBudget());
  }
}

TEST_F(RasterAheadTest, AResizeDrawsTheOldTexturesScaledAndThenTheNewOnes) {
  show("Screen");
  // A window of 640 x 400 grows to 1280 x 800 (its surface is as large from the start).
  View view(content, 2, 1280, 800);
  view.renderer->setOutputSize(640, 400);
  view.draw(stage);
  view.renderer->setOutputSize(1280, 800);
  std::vector<std::uint32_t> first = view.draw(stage);
  EXPECT_EQ(view.renderer->stats().rasterizations, 0) << "the first frame after a resize waited for new rasters";
  // The picture is there at once, from the old texture: its middle has its colour.
  std::uint32_t middle = first[static_cast<size_t>(175) * 1280 + 200];
  EXPECT_GT((middle >> 16) & 0xff, 0xc0u);
  EXPECT_LT(middle & 0xff00, 0x8000u);

  // A worker makes the new raster and wakes the loop; the next frame draws it.
  SDL_Event e;
  bool woke = false;
  for (int i = 0; i < 100 && !woke; ++i)
    while (!woke && SDL_WaitEventTimeout(&e, 50)) woke = e.type == Renderer::wakeEvent();
  ASSERT_TRUE(woke);
  std::vector<std::uint32_t> second = view.draw(stage);
  View fresh(content, 0, 1280, 800);
  EXPECT_TRUE(fresh.draw(stage) == second) << "the new raster did not replace the old one";
  EXPECT_FALSE(first == second) << "the old raster scaled looks exactly like the new one: the test shows nothing";
}

// Destroyed while its workers make pictures ahead, a renderer leaves nothing behind that still
// runs or points at it: no worker wakes the loop afterwards, a hit test no longer asks it for what
// it made (each round tests a picture it made ahead and nobody hit-tested yet), and the next
// renderer draws the screen exactly as one that never had work ahead.
TEST_F(RasterAheadTest, ARendererGoesCleanlyWithWorkUnderWay) {
  auto screen = show("Screen");
  std::vector<std::uint32_t> plain;
  {
    View still(content, 0, 2560, 1600);
    plain = still.draw(stage);
  }
  auto pictureOf = [](const Clip& c) -> const Picture& { return dynamic_cast<const PictureClip&>(c).picture(); };
  const std::vector<const Picture*> tested = {&pictureOf(screen->child("hidden")),
                                              &pictureOf(screen->child("palette").child("swatch")),
                                              &pictureOf(screen->child("shown"))};
  for (const Picture* picture : tested) {
    {
      View view(content, 3, 2560, 1600);
      view.renderer->prefetch(upcoming(stage, art.library));
      EXPECT_TRUE(view.draw(stage) == plain) << "a renderer after one that went draws differently";
      view.renderer->prefetch(upcoming(stage, art.library));
      ASSERT_TRUE(waitHeld(*view.renderer, 1)) << "nothing was made ahead: the hit test shows nothing";
      // A new scale: every picture is to be made again, and the renderer goes while they are.
      view.renderer->setOutputSize(1280, 800);
      view.renderer->prefetch(upcoming(stage, art.library));
    }
    SDL_PumpEvents();
    SDL_FlushEvent(Renderer::wakeEvent());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SDL_PumpEvents();
    EXPECT_FALSE(SDL_HasEvent(Renderer::wakeEvent())) << "a worker of the renderer that went is still at work";
    EXPECT_TRUE(content.pictureHit(*picture, {picture->width / 2, picture->height / 2})) << picture->path;
    EXPECT_FALSE(content.pictureHit(*picture, {1, 1})) << picture->path;
  }
}

}  // namespace
