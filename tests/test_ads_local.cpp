// The desktop house-advert service, driven through a real stage, a small inline art library and
// the timer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/factory.h"
#include "platform/display/library.h"
#include "platform/display/stage.h"
#include "platform/sdl/ads_local.h"
#include "platform/timer.h"
#include "tests/art_fixture.h"
#include "tests/harness.h"

namespace {

namespace fs = std::filesystem;
using display::Clip;
using display::EventType;
using display::Point;
using platform::AdEvent;
using platform::LocalAds;

// A strip with an "Ad" tag, an advert card that leaves the screen's edges transparent, and a close
// button defined as a simple button.
const char* kArtJson = R"({
  "symbols": {
    "House_banner": { "frames": 3, "actions": { "1": "stop" }, "children": [
      { "picture": "ads/strip.svg" },
      { "text": "Ad", "size": 20, "x": 600, "y": 4 } ] },
    "House_advert": { "frames": 4, "actions": { "1": "stop" }, "children": [
      { "picture": "ads/card.svg", "x": 140, "y": 100 },
      { "name": "close_btn", "symbol": "Close_btn", "x": 1080, "y": 110 } ] },
    "Close_btn": { "button": true, "frames": 3, "children": [ { "picture": "ads/x.svg" } ] }
  }
})";

// A library that loads without error but holds neither house symbol, so there is nothing to build:
// its row expects one Failed from the load and another from the show.
const char* kNoAdvertArtJson = R"({ "symbols": { "Other": { "frames": 1 } } })";

// The game beneath the overlay: it catches the pointer anywhere on the stage.
class Backdrop : public Clip {
 public:
  // Covers the stage without needing a picture, so a click that no overlay layer takes ends up
  // here and is counted in gameClicks.
  display::Rect contentBounds() const override { return {0, 0, display::Stage::kWidth, display::Stage::kHeight}; }
  bool hitContent(Point p) const override { return contentBounds().contains(p); }
};

class ArtDir {
 public:
  ArtDir() {
    std::string pattern = (fs::temp_directory_path() / "dressup_ads_XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the writable buffer, and afterwards
    // `pattern` holds the real folder name.
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    fs::create_directories(fs::path(dir_) / "pictures" / "ads");
    // The tests rely on these sizes: the strip gives the banner's 640 x 100 box, and the card,
    // placed at (140, 100), covers x 140-1140 and y 100-700.
    write("strip.svg", ArtFixture::rectSvg(640, 100, "#ff7eb6"));
    write("card.svg", ArtFixture::rectSvg(1000, 600, "#ff7eb6"));
    write("x.svg", ArtFixture::rectSvg(64, 64, "#ff7eb6"));
  }
  ~ArtDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, which a destructor
    // must not do.
    fs::remove_all(dir_, ec);
  }
  const std::string& path() const { return dir_; }

 private:
  void write(const std::string& name, const std::string& text) {
    std::ofstream(fs::path(dir_) / "pictures" / "ads" / name) << text;
  }
  std::string dir_;
};

struct World {
  explicit World(const ArtDir& art, const char* json = kArtJson)
      : library(display::ArtLibrary::fromJson(json, art.path(), artFiles())), factory(library, classes) {
    auto root = std::make_shared<Backdrop>();
    root->addEventListener(EventType::Click, "game", [this](display::PointerEvent&) { ++gameClicks; });
    stage.setRoot(root);
    for (AdEvent e : {AdEvent::Shown, AdEvent::Closed, AdEvent::Failed, AdEvent::Clicked})
      ads->addListener(e, "record", [this](const platform::AdEventInfo& info) { events.push_back(info.event); });
  }

  // Moves the clock by nothing but runs what is already due, which is how the service's waiting
  // events get delivered.
  void settle() { timer.advanceTo(timer.now()); }
  void wait(double ms) { timer.advanceTo(timer.now() + ms); }
  void click(Point p) {
    stage.pointerDown(p);
    stage.pointerUp(p);
  }
  // Starts the service and makes an advert ready.
  void loadAdvert() {
    if (!ads->started()) ads->start("3f9a1c7e", {});
    ads->loadFullScreen();
    ads->loadFullScreen();  // a load while one is under way changes nothing
    // On return the load delay has passed, so a test that measures times must read the clock after
    // this call.
    wait(LocalAds::kLoadDelayMs);
  }
  Clip* advertLayer() { return stage.overlay().getChildByName(LocalAds::kAdvertLayer); }
  Clip* bannerLayer() { return stage.overlay().getChildByName(LocalAds::kBannerLayer); }
  // Goes from the layer to the advert, its first child, and on to the named button. The layer is
  // not checked, so call this while an advert stands.
  Clip& closeButton() { return advertLayer()->getChildAt(0)->child("close_btn"); }
  // For close_btn, 64 x 64 at (1080, 110), the centre is (1112, 142) in the advert's coordinates.
  // That is still on the card, so a click there hits the card while the button is hidden.
  Point centreOf(const Clip& c) {
    display::Rect b = c.getBounds();
    return {b.x + b.w / 2, b.y + b.h / 2};
  }

  // Declaration order is construction order: the factory takes the library and the registry, the
  // service takes the stage, factory and timer, so each must follow what it uses. Destruction runs
  // the other way, the service going before them.
  display::ArtLibrary library;
  display::ClassRegistry classes;
  display::ClipFactory factory;
  display::Stage stage;
  platform::Timer timer;
  // Held by pointer so that a test can destroy the service while the stage and timer live on to be
  // inspected.
  std::unique_ptr<LocalAds> ads = std::make_unique<LocalAds>(stage, factory, timer);
  std::vector<AdEvent> events;
  int gameClicks = 0;
};

class LocalAdsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { art_ = new ArtDir(); }
  static void TearDownTestSuite() { delete art_, art_ = nullptr; }
  static ArtDir* art_;
};
ArtDir* LocalAdsTest::art_ = nullptr;

TEST_F(LocalAdsTest, FullScreenFailsWhenNoAdvertIsReady) {
  struct Case {
    const char* what;
    const char* json;
    std::function<void(World&)> steps;
    std::vector<AdEvent> expected;
  };
  const std::vector<Case> cases = {
      {"not started", kArtJson,
       [](World& w) {
         w.ads->loadFullScreen();
         w.wait(1000);
         w.ads->showFullScreen();
       },
       {AdEvent::Failed, AdEvent::Failed}},
      {"never loaded", kArtJson,
       [](World& w) {
         w.ads->start("3f9a1c7e", {});
         w.ads->showFullScreen();
       },
       {AdEvent::Failed}},
      {"shown before the load finished", kArtJson,
       [](World& w) {
         w.ads->start("3f9a1c7e", {});
         w.ads->loadFullScreen();
         // One millisecond short of ready. The settle after the steps does not move the clock, so
         // the load stays unfinished.
         w.wait(LocalAds::kLoadDelayMs - 1);
         w.ads->showFullScreen();
       },
       {AdEvent::Failed}},
      {"the art has no house advert", kNoAdvertArtJson,
       [](World& w) {
         w.ads->start("3f9a1c7e", {});
         w.ads->loadFullScreen();
         w.wait(1000);
         w.ads->showFullScreen();
       },
       {AdEvent::Failed, AdEvent::Failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(*art_, c.json);
    c.steps(w);
    w.settle();
    EXPECT_EQ(w.events, c.expected);
    EXPECT_EQ(w.advertLayer(), nullptr);
  }
}

TEST_F(LocalAdsTest, CloseButtonAppearsAfterTheDelayAndAClickOnItCloses) {
  World w(*art_);
  w.loadAdvert();
  double shownAt = w.timer.now();
  w.ads->showFullScreen();
  w.settle();
  ASSERT_EQ(w.events, std::vector<AdEvent>{AdEvent::Shown});
  ASSERT_NE(w.advertLayer(), nullptr);
  // Part of the advert, so it is not touched after the close, while closeAt is a plain point that
  // still serves at the end.
  Clip& close = w.closeButton();
  Point closeAt = w.centreOf(close);
  EXPECT_FALSE(close.visible);

  // Before the delay the button is not there: the click lands on the advert itself.
  w.timer.advanceTo(shownAt + LocalAds::kCloseDelayMs - 1);
  EXPECT_FALSE(close.visible);
  w.click(closeAt);
  w.settle();
  EXPECT_EQ(w.events, (std::vector<AdEvent>{AdEvent::Shown, AdEvent::Clicked}));
  ASSERT_NE(w.advertLayer(), nullptr);

  // The delay is inclusive: the button appears at exactly this time.
  w.timer.advanceTo(shownAt + LocalAds::kCloseDelayMs);
  EXPECT_TRUE(close.visible);
  w.click(closeAt);
  w.settle();
  // The button's click gives Closed without a second Clicked, so it does not count as a click on
  // the advert too.
  EXPECT_EQ(w.events, (std::vector<AdEvent>{AdEvent::Shown, AdEvent::Clicked, AdEvent::Closed}));
  EXPECT_EQ(w.advertLayer(), nullptr);
  EXPECT_FALSE(w.ads->fullScreenShowing());
  EXPECT_EQ(w.gameClicks, 0);

  // With the advert gone the game has the pointer again.
  w.click(closeAt);
  EXPECT_EQ(w.gameClicks, 1);
}

TEST_F(LocalAdsTest, ShownAdvertTakesEveryPointerInput) {
  World w(*art_);
  w.loadAdvert();
  w.ads->showFullScreen();
  w.settle();
  w.events.clear();
  // On the card, and on the transparent edges around it.
  const Point points[] = {{640, 400}, {2, 2}, {1278, 798}, {60, 760}};
  for (Point p : points) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    Clip* hit = w.stage.hitTest(p);
    ASSERT_NE(hit, nullptr);
    bool insideAdvert = false;
    // The hit may be a clip deep in the advert or the layer itself; the walk up the parents
    // accepts either.
    for (Clip* c = hit; c; c = c->parent()) insideAdvert |= c == w.advertLayer();
    EXPECT_TRUE(insideAdvert);
    w.click(p);
  }
  w.settle();
  EXPECT_EQ(w.gameClicks, 0);
  EXPECT_EQ(w.events, std::vector<AdEvent>(4, AdEvent::Clicked));
  EXPECT_NE(w.advertLayer(), nullptr);
}

TEST_F(LocalAdsTest, EachShowNeedsANewLoadAndAdvertsRotate) {
  World w(*art_);
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) {
    w.loadAdvert();
    w.ads->showFullScreen();
    // The layer stands as soon as the show call returns; it is the event that waits.
    frames.push_back(w.advertLayer()->getChildAt(0)->currentFrame());
    w.ads->showFullScreen();  // the same load cannot show twice
    w.wait(LocalAds::kCloseDelayMs);
    w.click(w.centreOf(w.closeButton()));
    w.settle();
  }
  // House_advert has four frames, so the fifth show wraps back to frame 1, and the doubled load in
  // loadAdvert skips none.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 1}));
  std::vector<AdEvent> once = {AdEvent::Shown, AdEvent::Failed, AdEvent::Closed};
  std::vector<AdEvent> expected;
  for (int i = 0; i < 5; ++i) expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(w.events, expected);
}

TEST_F(LocalAdsTest, ASecondAdvertCannotShowOverTheFirst) {
  World w(*art_);
  w.loadAdvert();
  w.ads->showFullScreen();
  w.loadAdvert();
  w.ads->showFullScreen();
  w.settle();
  EXPECT_EQ(w.events, (std::vector<AdEvent>{AdEvent::Shown, AdEvent::Failed}));
  EXPECT_EQ(w.stage.overlay().numChildren(), 1);

  w.wait(LocalAds::kCloseDelayMs);
  // The click takes the advert down at once, so the next show succeeds before Closed has been
  // delivered; the two events still arrive in the order they were caused.
  w.click(w.centreOf(w.closeButton()));
  w.ads->showFullScreen();  // the advert loaded meanwhile is still ready
  w.settle();
  EXPECT_EQ(w.events, (std::vector<AdEvent>{AdEvent::Shown, AdEvent::Failed, AdEvent::Closed, AdEvent::Shown}));
  // The refused show neither spent the load nor took a turn in the rotation.
  EXPECT_EQ(w.advertLayer()->getChildAt(0)->currentFrame(), 2);
}

TEST_F(LocalAdsTest, EventsArriveAfterTheCallThatCausedThem) {
  struct Case {
    const char* what;
    std::function<void(World&)> prepare;
    std::function<void(World&)> call;
    AdEvent expected;
  };
  const std::vector<Case> cases = {
      {"show without a load", [](World& w) { w.ads->start("k", {}); }, [](World& w) { w.ads->showFullScreen(); },
       AdEvent::Failed},
      {"show", [](World& w) { w.loadAdvert(); }, [](World& w) { w.ads->showFullScreen(); }, AdEvent::Shown},
      {"click on the advert",
       [](World& w) {
         w.loadAdvert();
         w.ads->showFullScreen();
       },
       [](World& w) { w.click({640, 400}); }, AdEvent::Clicked},
      {"click on the close button",
       [](World& w) {
         w.loadAdvert();
         w.ads->showFullScreen();
         // Without this wait the button would still be hidden and the click would give Clicked.
         w.wait(LocalAds::kCloseDelayMs);
       },
       [](World& w) { w.click(w.centreOf(w.closeButton())); }, AdEvent::Closed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(*art_);
    c.prepare(w);
    // Delivers what `prepare` caused before the probe is added, so the probe hears the event of
    // the call alone.
    w.settle();
    bool insideCall = false;
    std::vector<bool> deliveredInside;
    w.ads->addListener(c.expected, "probe",
                       [&](const platform::AdEventInfo&) { deliveredInside.push_back(insideCall); });
    insideCall = true;
    c.call(w);
    insideCall = false;
    EXPECT_TRUE(deliveredInside.empty());
    w.settle();
    // A single false means one delivery, made after the call had returned.
    EXPECT_EQ(deliveredInside, std::vector<bool>{false});
  }
}

TEST_F(LocalAdsTest, ListenersByKey) {
  World w(*art_);
  w.ads->start("k", {});
  int first = 0, second = 0, late = 0;
  EXPECT_TRUE(w.ads->addListener(AdEvent::Failed, "a", [&](const platform::AdEventInfo&) { ++first; }));
  // A key is unique within one event: the second "a" for Failed is refused and the first stays,
  // while "a" for Shown is a separate listener.
  EXPECT_FALSE(w.ads->addListener(AdEvent::Failed, "a", [&](const platform::AdEventInfo&) { ++second; }));
  EXPECT_TRUE(w.ads->addListener(AdEvent::Shown, "a", [&](const platform::AdEventInfo&) { ++second; }));

  w.ads->showFullScreen();
  // Listeners count as they are when the event is delivered, not when it was caused.
  w.ads->addListener(AdEvent::Failed, "late", [&](const platform::AdEventInfo&) { ++late; });
  w.settle();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(late, 1);

  // "a" is still bound when this show fails but gone at delivery, so `first` stays at 1 while
  // `late` goes to 2.
  w.ads->showFullScreen();
  EXPECT_TRUE(w.ads->removeListener(AdEvent::Failed, "a"));
  EXPECT_FALSE(w.ads->removeListener(AdEvent::Failed, "a"));
  EXPECT_FALSE(w.ads->removeListener(AdEvent::Clicked, "never added"));
  w.settle();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(late, 2);
}

TEST_F(LocalAdsTest, BannerStandsAtItsEdgeShowsHidesAndRotates) {
  World w(*art_);
  // Calls before start are ignored, and this load takes no turn: the first real banner is still on
  // frame 1.
  w.ads->loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Bottom);
  w.ads->showBanner();
  EXPECT_EQ(w.bannerLayer(), nullptr) << "nothing before start";

  w.ads->start("k", {});
  w.ads->loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Bottom);
  Clip* banner = w.bannerLayer();
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->visible);
  // Centred on a stage 1280 wide, (1280 - 640) / 2 = 320, and resting on its lower edge, 800 - 100
  // = 700.
  display::Rect box = banner->getBounds();
  EXPECT_FLOAT_EQ(box.x, 320);
  EXPECT_FLOAT_EQ(box.y, 700);
  EXPECT_FLOAT_EQ(box.w, 640);
  EXPECT_FLOAT_EQ(box.h, 100);

  const Point onBanner{640, 750};
  w.click(onBanner);
  EXPECT_EQ(w.gameClicks, 1) << "a hidden banner takes no input";

  w.ads->showBanner();
  EXPECT_TRUE(banner->visible);
  w.click(onBanner);
  w.click({330, 705});
  EXPECT_EQ(w.gameClicks, 1) << "a click on the banner is consumed";
  w.settle();
  EXPECT_TRUE(w.events.empty());

  w.ads->hideBanner();
  EXPECT_FALSE(banner->visible);
  w.click(onBanner);
  EXPECT_EQ(w.gameClicks, 2);

  // Each load brings the next house banner; a shown banner stays shown.
  w.ads->showBanner();
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    // Looked up anew on each pass, since a load may put another clip in the layer's place. The
    // frame is read before the next load, so three frames give 1, 2, 3, 1.
    frames.push_back(w.bannerLayer()->getChildAt(0)->currentFrame());
    w.ads->loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Bottom);
    EXPECT_TRUE(w.bannerLayer()->visible);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1}));
  int layers = 0;
  for (auto& c : w.stage.overlay().children()) layers += c->name == LocalAds::kBannerLayer;
  EXPECT_EQ(layers, 1);

  w.ads->loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Top);
  EXPECT_FLOAT_EQ(w.bannerLayer()->getBounds().y, 0);
}

TEST_F(LocalAdsTest, BannerStaysBeneathAShownAdvert) {
  World w(*art_);
  w.loadAdvert();
  w.ads->showFullScreen();
  // The banner is loaded with the advert already up, the order in which simply adding a layer
  // would put it on top.
  w.ads->loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Bottom);
  w.ads->showBanner();
  w.settle();
  w.events.clear();
  // Inside the banner's strip (y 700-800) but below the card (y 100-700). A banner click reports
  // no event, so Clicked proves that the advert took it.
  w.click({640, 750});
  w.settle();
  EXPECT_EQ(w.events, std::vector<AdEvent>{AdEvent::Clicked});
}

TEST_F(LocalAdsTest, DestroyingTheServiceTakesItsLayersAndTimersAway) {
  World w(*art_);
  w.loadAdvert();
  w.ads->showFullScreen();
  w.ads->loadBanner(platform::BannerSize::Standard, platform::BannerEdge::Bottom);
  w.ads->loadFullScreen();
  // The close delay and the second load are still running; with no timers under way the last check
  // would prove nothing.
  ASSERT_GT(w.timer.pending(), 0u);
  w.ads.reset();
  EXPECT_EQ(w.stage.overlay().numChildren(), 0);
  // A timer left behind would call into the destroyed service.
  EXPECT_EQ(w.timer.pending(), 0u);
}

}  // namespace
