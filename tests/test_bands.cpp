// Pictures made a band of rows at a time: the same pixels as the picture made whole, whatever the
// bands; a pool without workers that makes them in slices between calls and finishes a part-made
// one when a frame takes it; and a frame that does not wait, drawn at once without the picture
// it lacks, which a later frame shows, and without making a size the frames no longer need.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/factory.h"
#include "platform/display/stage.h"
#include "platform/display/upcoming.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/raster_pool.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/svg_bands.h"
#include "tests/art_fixture.h"
#include "tests/offscreen_video.h"

using namespace display;
using platform::sdl::ContentSdl;
using platform::sdl::RasterPool;
using platform::sdl::Renderer;
using platform::sdl::SvgBands;

namespace {

const char* kFont = DRESSUP_SOURCE_DIR "/art/fonts/Quicksand-Bold.ttf";

// Soft edges, a gradient across the rows and a stroke: a band drawn from the wrong rows, or
// scaled unlike the whole, shows in all of them.
std::string picture(const std::string& root) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root +
         "><defs><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"300\">"
         "<stop offset=\"0\" stop-color=\"#ff3080\"/><stop offset=\"1\" stop-color=\"#3080ff\"/></linearGradient></defs>"
         "<rect x=\"10\" y=\"10\" width=\"380\" height=\"280\" fill=\"url(#g)\"/>"
         "<ellipse cx=\"200\" cy=\"150\" rx=\"150\" ry=\"100\" fill=\"#ffffff\" fill-opacity=\"0.6\"/>"
         "<circle cx=\"120\" cy=\"90\" r=\"50\" fill=\"none\" stroke=\"#204020\" stroke-width=\"7\"/></svg>";
}

// The largest difference of two pixels' premultiplied channels.
int difference(std::uint32_t p, std::uint32_t q) {
  int pa = static_cast<int>(p >> 24), qa = static_cast<int>(q >> 24), d = std::abs(pa - qa);
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(d, std::abs(static_cast<int>((p >> shift) & 0xff) * pa - static_cast<int>((q >> shift) & 0xff) * qa) / 255);
  return d;
}

// The rasterizer steps along an edge in fixed point from the band's first row, so a band's edge
// pixels may differ from the whole's by a little coverage; nothing else may differ.
void expectSame(const Image& whole, const Image& banded, const std::string& what) {
  ASSERT_EQ(banded.width, whole.width) << what;
  ASSERT_EQ(banded.height, whole.height) << what;
  int worst = 0;
  size_t differing = 0;
  for (size_t i = 0; i < whole.pixels.size(); ++i) {
    int d = difference(whole.pixels[i], banded.pixels[i]);
    worst = std::max(worst, d);
    differing += d > 2;
  }
  EXPECT_LE(worst, 24) << what;
  EXPECT_LT(differing, whole.pixels.size() / 200) << what;
}

TEST(SvgBands, APictureMadeInBandsIsThePictureMadeWhole) {
  struct Case {
    std::string root;
    int w, h, rows;
  };
  const Case cases[] = {
      {"width=\"400\" height=\"300\" viewBox=\"0 0 400 300\"", 800, 600, 1},
      {"width=\"400\" height=\"300\" viewBox=\"0 0 400 300\"", 800, 600, 37},
      {"width=\"400\" height=\"300\"", 500, 375, 64},
      // A view of another origin and shape than the root, stretched onto it.
      {"width=\"400\" height=\"400\" viewBox=\"-20 10 440 300\"", 600, 600, 50},
      // A size asked for of another shape than the root's: fitted, as the loader does.
      {"width=\"400px\" height=\"300px\" viewBox=\"0 0 400 300\"", 810, 500, 23},
  };
  for (const Case& c : cases) {
    std::string svg = picture(c.root);
    SvgBands whole(svg, c.w, c.h);
    whole.step(c.h + 10);
    std::shared_ptr<Image> expected = whole.take();
    ASSERT_TRUE(expected) << c.root;
    SvgBands bands(svg, c.w, c.h);
    EXPECT_TRUE(bands.banded()) << c.root;
    int steps = 0;
    while (!bands.done()) bands.step(c.rows), ++steps;
    EXPECT_EQ(steps, (expected->height + c.rows - 1) / c.rows) << c.root;
    std::shared_ptr<Image> got = bands.take();
    ASSERT_TRUE(got) << c.root;
    expectSame(*expected, *got, c.root + " in bands of " + std::to_string(c.rows));
  }
}

// A root whose view a band cannot narrow is drawn whole, at the first step, as the loader draws it.
TEST(SvgBands, ADocumentABandCannotViewIsDrawnWhole) {
  for (const std::string root : {"width=\"400\" height=\"300\" preserveAspectRatio=\"xMinYMin\"",
                                 "width=\"100%\" height=\"300\" viewBox=\"0 0 400 300\"", "viewBox=\"0 0 400 300\""}) {
    SvgBands bands(picture(root), 400, 300);
    EXPECT_FALSE(bands.banded()) << root;
    bands.step(10);
    EXPECT_TRUE(bands.done()) << root;
    std::shared_ptr<Image> img = bands.take();
    ASSERT_TRUE(img) << root;
    EXPECT_GT(img->pixels[static_cast<size_t>(150) * img->width + 200] >> 24, 0u) << root;
  }
}

struct MadeBetweenFrames : OffscreenVideoSuite {
  void SetUp() override { setContentSource(&content); }
  void TearDown() override { setContentSource(nullptr); }

  const Picture& pic(const std::string& symbol) {
    return static_cast<const PictureClip&>(*factory.create(symbol)->children().front()).picture();
  }

  ArtFixture art{R"({"symbols": {"Big": {"children": [{"picture": "big.svg"}]},
                                  "Small": {"children": [{"picture": "small.svg", "x": 900, "y": 600}]},
                                  "Screen": {"children": [{"symbol": "Big"}, {"symbol": "Small"}]}}})",
                 {{"big.svg", picture("width=\"1280\" height=\"800\" viewBox=\"0 0 400 300\"")},
                  {"small.svg", ArtFixture::rectSvg(60, 40, "#20a040")}}};
  ContentSdl content{artFiles(), kFont};
  ClassRegistry classes;
  ClipFactory factory{art.library, classes};
};

// Without workers, the work ahead is made a band per call when each call has almost no time, the
// nearest picture first; taken while part made, it is finished, not begun again, and looks as
// made whole.
TEST_F(MadeBetweenFrames, APoolWithoutWorkersMakesAheadInSlicesAndFinishesWhatItBegan) {
  RasterPool pool(content, 0, nullptr);
  const Picture& big = pic("Big");
  const Picture& small = pic("Small");
  pool.ahead({}, {{&big, 1}, {&small, 1}}, size_t{64} << 20);
  EXPECT_TRUE(pool.step(1e-6)) << "one band made it all";
  RasterPool::Job job;
  platform::sdl::Raster raster;
  EXPECT_FALSE(pool.takeNearestAhead(job, raster)) << "a picture part made was handed out";
  EXPECT_EQ(pool.made(), 0);
  platform::sdl::Raster taken = pool.take(big, 1);
  ASSERT_TRUE(taken.image);
  EXPECT_EQ(pool.made(), 1) << "the part-made picture was begun again";
  expectSame(*content.renderPicture(big, 1), *taken.image, "finished after a slice");

  while (pool.step(1e-6)) {
  }
  ASSERT_TRUE(pool.takeNearestAhead(job, raster));
  EXPECT_EQ(job.picture, &small);
  EXPECT_TRUE(raster.opaque);
}

// What a frame needs is made late without the work ahead, however long the time given: after a
// touch the frames make what they show, and nothing of what may come next.
TEST_F(MadeBetweenFrames, APoolMakingOnlyWhatIsNeededLeavesTheWorkAheadAlone) {
  RasterPool pool(content, 0, nullptr);
  const Picture& big = pic("Big");
  const Picture& small = pic("Small");
  pool.ahead({}, {{&big, 1}}, size_t{64} << 20);
  pool.need(small, 1);
  EXPECT_FALSE(pool.step(1000, false)) << "work it may do is left";
  EXPECT_EQ(pool.made(), 1) << "the work ahead was made";
  bool done = false;
  EXPECT_TRUE(pool.takeIfDone(small, 1, done).image);
  EXPECT_TRUE(done);
  EXPECT_FALSE(pool.step(1000, false));
  EXPECT_EQ(pool.made(), 1);
  RasterPool::Job job;
  platform::sdl::Raster raster;
  EXPECT_FALSE(pool.takeNearestAhead(job, raster));
  // Between frames it goes on.
  while (pool.step(1000)) {
  }
  ASSERT_TRUE(pool.takeNearestAhead(job, raster));
  EXPECT_EQ(job.picture, &big);
}

// Needs no frame renews go, part made or done, unless the work ahead has them: those stay, as
// work ahead.
TEST_F(MadeBetweenFrames, ANeedNoFrameRenewsStaysOnlyAsWorkAhead) {
  RasterPool pool(content, 0, nullptr);
  const Picture& big = pic("Big");
  const Picture& small = pic("Small");
  pool.ahead({}, {{&big, 1}}, size_t{64} << 20);
  pool.need(big, 1), pool.need(small, 1);
  pool.step(1e-6, false), pool.step(1e-6, false);  // the small one made, the big one begun
  pool.neededNow({RasterPool::keyOf(small, 1)});
  EXPECT_EQ(pool.pictures(), 2u);
  pool.neededNow({});
  EXPECT_EQ(pool.pictures(), 1u);
  EXPECT_EQ(pool.heldBytes(), 0u);
  while (pool.step(1000)) {
  }
  RasterPool::Job job;
  platform::sdl::Raster raster;
  ASSERT_TRUE(pool.takeNearestAhead(job, raster));
  EXPECT_EQ(job.picture, &big);
  EXPECT_EQ(pool.pictures(), 0u);
}

// The bands after the first fill the time left, at least twice their parse while that stays
// within the longest band, and no band is shorter than the first: a picture whose parse alone
// takes most of a frame is made in bands of the parse and a little, not of twice the parse.
TEST(BandPixels, FillTheTimeLeftAndNeverTwiceASlowParse) {
  const double most = RasterPool::kMostBandMs;
  struct Case {
    double leftMs, parseMs, msPerPixel, firstPixels, pixels;
  } cases[] = {
      {8, 2, 0.001, 1000, 6000},                           // a cheap parse: the rows fill the time left
      {100, 10, 0.001, 1000, 90000},                       // a long slice: likewise
      {8, 10, 0.001, 1000, 10000},                         // a parse beyond the time left: twice the parse
      {8, most * 2 / 3, 0.001, 1000, most / 3 / 0.001},    // twice would pass the longest band: it ends there
      {8, most + 5, 0.001, 1000, most / 4 / 0.001},        // the parse alone passes it: a quarter of it for rows
      {8, most + 5, 0.1, 1000, 1000},                      // ... yet as long as the first band
      {8, 2, 1, 1000, 1000},                               // slow rows: still as long as the first band
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RasterPool::bandPixels(c.leftMs, c.parseMs, c.msPerPixel, c.firstPixels), c.pixels, 1e-6 * c.pixels)
        << "left " << c.leftMs << " ms, parse " << c.parseMs << " ms";
}

// A frame that does not wait draws at once without the stage-sized picture it lacks (the small
// one, made within its few milliseconds, is there); the time between frames makes the rest, and
// the frame after that shows what a frame that waits shows.
TEST_F(MadeBetweenFrames, AFrameThatDoesNotWaitDrawsWithoutThePictureAndALaterOneShowsIt) {
  Stage stage;
  stage.setRoot(factory.create("Screen"));
  auto view = [&](bool wait, SDL_Surface*& surface, SDL_Renderer*& sdl) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 2560, 1600, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    auto r = std::make_unique<Renderer>(sdl, content, 0);
    r->setOutputSize(2560, 1600);
    r->setWaitForPictures(wait);
    return r;
  };
  auto pixels = [](Renderer& r) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    r.readPixels(px, w, h);
    return px;
  };
  SDL_Surface *s1 = nullptr, *s2 = nullptr;
  SDL_Renderer *r1 = nullptr, *r2 = nullptr;
  {
    auto late = view(false, s1, r1);
    auto waits = view(true, s2, r2);
    ASSERT_TRUE(waits->draw(stage));
    const std::vector<std::uint32_t> whole = pixels(*waits);
    ASSERT_TRUE(late->draw(stage));
    std::vector<std::uint32_t> first = pixels(*late);
    const size_t middle = static_cast<size_t>(800) * 2560 + 1280;
    EXPECT_EQ(first[middle], 0xffffffffu) << "the frame waited for the stage-sized picture";
    EXPECT_NE(whole[middle], 0xffffffffu);
    const size_t inSmall = static_cast<size_t>(1240) * 2560 + 1840;
    EXPECT_EQ(first[inSmall], whole[inSmall]) << "the small picture did not come in the first frame";
    int frames = 0;
    while (pixels(*late)[middle] == 0xffffffffu && frames < 100) {
      late->uploadAhead(5);
      late->draw(stage);
      ++frames;
    }
    ASSERT_NE(pixels(*late)[middle], 0xffffffffu) << "the missing picture never came";
    // Made in other bands than the frame that waited made it in.
    expectSame(Image{2560, 1600, whole}, Image{2560, 1600, pixels(*late)}, "the frame once the picture came");
  }
  SDL_DestroyRenderer(r1), SDL_DestroyRenderer(r2);
  SDL_FreeSurface(s1), SDL_FreeSurface(s2);
}

// A frame that does not wait needs the stage-sized picture at one size, and the frames after it at
// another (an animation that moved on): the size they passed is not made for them. Once the
// picture shows, nothing is left to make, nothing is held, and it was made once.
TEST_F(MadeBetweenFrames, ASizeNoFrameNeedsAnyMoreIsNotMadeForAFrame) {
  Stage stage;
  std::shared_ptr<Clip> screen = factory.create("Screen");
  Clip& big = *screen->children().front();
  stage.setRoot(screen);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2560, 1600, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    Renderer r(sdl, content, 0);
    r.setOutputSize(2560, 1600);
    r.setWaitForPictures(false);
    ASSERT_TRUE(r.draw(stage));
    ASSERT_EQ(r.pool().made(), 1) << "the small picture, within the frame";
    ASSERT_GT(r.toMake(), 0u) << "the stage-sized picture came in the first frame";
    big.scaleX = big.scaleY = 0.75f;
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    const size_t middle = static_cast<size_t>(500) * 2560 + 900;
    int frames = 0;
    do {
      r.uploadAhead(5);
      r.draw(stage);
      r.readPixels(px, w, h);
    } while (px[middle] == 0xffffffffu && ++frames < 100);
    ASSERT_NE(px[middle], 0xffffffffu) << "the picture never came";
    for (int i = 0; i < 20; ++i) r.uploadAhead(5), r.draw(stage);
    EXPECT_EQ(r.toMake(), 0u);
    EXPECT_EQ(r.pool().heldBytes(), 0u) << "a picture made for a frame is held where no frame takes it";
    EXPECT_EQ(r.pool().made(), 2) << "the size the frames passed was made too";
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

}  // namespace
