// Promotional panels fetched for real: the libcurl backend against a local HTTPS server that has
// its own certificate authority, with the signature, size and picture checks, and where the game
// shows what passes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/exit_page.h"
#include "platform/curl/curl_net.h"
#include "platform/sdl/content_sdl.h"
#include "play/level_1.h"
#include "play/wardrobe.h"
#include "screens/panels.h"
#include "tests/harness.h"
#include "tests/panels/local_server.h"

namespace {

using platform::curl::CurlNet;

// Short enough for a test: the silent server's cases end by the connect time-out.
const platform::curl::Timeouts kTestTimeouts{1500, 5000, 2, 100};
constexpr int kExampleWidth = 440, kExampleHeight = 160;

// Polls the network (and runs a frame of the game, if given) until `done`, or for 30 s at most.
void pump(platform::Net& net, const std::function<bool()>& done, const std::function<void()>& frame = {}) {
  // The deadline isn't reported: the loop just ends, so a caller must check its condition again
  // afterwards. `done` is also asked before the first poll, so a condition that already holds
  // costs no poll and no frame.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done() && std::chrono::steady_clock::now() < until) {
    net.poll();
    if (frame) frame();
    // Keeps the loop from spinning and gives each pass a least duration: waiting for 800 frames
    // takes at least 1.6 s of real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The log lines about one panel address.
std::vector<std::string> linesAbout(const std::vector<std::string>& lines, const std::string& url) {
  std::vector<std::string> out;
  // rfind from position 0 matches only at the start of the line. The space after the address keeps
  // a line about "/good.png.minisig" from counting as one about "/good.png".
  for (const auto& l : lines)
    if (l.rfind("panel " + url + " ", 0) == 0) out.push_back(l);
  return out;
}

platform::minisign::PublicKey testKey() { return *platform::minisign::parsePublicKey(LocalPanelServer::publicKey()); }

// All the loaders are started first and pumped together, so the test waits about as long as its
// slowest case, not the sum of them. Each result is then found by its address, which is why every
// case needs an address of its own.
TEST(PanelFetch, APanelIsShownOnlyWhenEveryCheckPasses) {
  LocalPanelServer& server = LocalPanelServer::get();
  platform::sdl::ContentSdl content(artFiles(), artDir() + "/fonts/Quicksand-Bold.ttf");
  // The content source is set globally but lives in this test, so it is taken out again at the
  // end, before `content` is destroyed.
  display::setContentSource(&content);
  CurlNet net(server.caFile(), kTestTimeouts);
  platform::RecordingDevice device;

  struct Case {
    const char* what;
    std::string url;
    const char* outcome;  // "shown", or what the log line says failed
  };
  // Cuts the five letters of "https" and puts "http" before the rest, so the address names the
  // same good file and differs from the first case by its scheme alone.
  const std::string plainHttp = "http" + server.url("/good.png").substr(5);
  const std::vector<Case> cases = {
      {"signed by the pinned key", server.url("/good.png"), "shown"},
      {"legacy signature (minisign -l)", server.url("/legacy.png"), "shown"},
      {"redirect to https", server.url("/redirect/good.png"), "shown"},
      {"one byte changed", server.url("/tampered.png"), "bad signature"},
      {"signed by another key", server.url("/otherkey.png"), "signed by another key"},
      {"trusted comment swapped", server.url("/swapped.png"), "bad trusted comment"},
      {"no .minisig", server.url("/nosig.png"), "signature fetch failed: HTTP status 404"},
      {"404", server.url("/missing.png"), "HTTP status 404"},
      {"empty body, signed", server.url("/empty.png"), "not a PNG"},
      {"signed file that is not a PNG", server.url("/notpng.png"), "not a PNG"},
      {"chunked body past the cap", server.url("/chunked.png"), "fetch failed: more than 1048576 bytes"},
      {"IHDR of 100000 x 100000", server.url("/huge.png"), "picture too large"},
      {"http:// address", plainHttp, "Unsupported protocol"},
      {"redirect from https to http", server.url("/redirect-http/good.png"), "Unsupported protocol"},
      {"accepts and never answers", server.silentUrl("/good.png"), "Timeout was reached"},
  };
  std::vector<std::shared_ptr<panels::PanelLoader>> loaders;
  // Constructing a loader has to start its fetch: the pump asks fetching() before it polls, and
  // would stop at once if nothing were on the way.
  for (const Case& c : cases) loaders.push_back(std::make_shared<panels::PanelLoader>(net, device, testKey(), c.url));
  pump(net, [&] {
    for (auto& l : loaders)
      if (l->fetching()) return false;
    return true;
  });

  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(loaders[i]->fetching());
    std::vector<std::string> lines = linesAbout(device.lines, c.url);
    // An assertion that ends the test, because lines[0] is read below.
    ASSERT_EQ(lines.size(), 1u) << "one log line per panel";
    if (std::string(c.outcome) == "shown") {
      ASSERT_NE(loaders[i]->image(), nullptr);
      EXPECT_EQ(loaders[i]->image()->width, kExampleWidth);
      EXPECT_EQ(loaders[i]->image()->height, kExampleHeight);
      EXPECT_EQ(lines[0], "panel " + c.url + " shown");
    } else {
      EXPECT_EQ(loaders[i]->image(), nullptr) << "the loader stays empty";
      // The outcome is looked for as a part of the line. For the missing file, "HTTP status 404"
      // fits whether the panel or its signature is the one reported.
      EXPECT_NE(lines[0].find(c.outcome), std::string::npos) << lines[0];
    }
  }
  // Cases that failed count here too: no transfer may stay open, such as the other half of a panel
  // and signature pair.
  EXPECT_EQ(net.inFlight(), 0u);
  display::setContentSource(nullptr);
}

// Both fetches go to the silent server, so neither can finish by itself during the test and `ran`
// could only be set by dropping a handle or destroying the network.
TEST(PanelFetch, AHandleMayOutliveItsNetworkAndDroppingOneClosesItsTransfer) {
  LocalPanelServer& server = LocalPanelServer::get();
  bool ran = false;
  // Declared outside the inner block so that it is still held when the network is destroyed.
  platform::FetchHandle outliving;
  {
    CurlNet net(server.caFile(), kTestTimeouts);
    platform::FetchHandle dropped = net.fetch(server.silentUrl("/a.png"), 100, [&](platform::FetchResult) { ran = true; });
    outliving = net.fetch(server.silentUrl("/b.png"), 100, [&](platform::FetchResult) { ran = true; });
    net.poll();
    EXPECT_EQ(net.inFlight(), 2u);
    dropped.reset();
    net.poll();
    EXPECT_EQ(net.inFlight(), 1u);
  }  // the network goes with a fetch in flight
  // The network is gone by now, so letting go of the handle must neither reach into it nor run the
  // callback.
  outliving.reset();
  EXPECT_FALSE(ran) << "a dropped fetch never completes";
}

// Passes every fetch to the real network and keeps the addresses asked for.
struct CountingNet : platform::Net {
  explicit CountingNet(platform::Net& r) : real(r) {}
  platform::FetchHandle fetch(const std::string& url, std::size_t maxBytes,
                              std::function<void(platform::FetchResult)> done) override {
    // Noted before the fetch is passed on, so the list keeps the order of the requests, whatever
    // becomes of them.
    requested.push_back(url);
    return real.fetch(url, maxBytes, std::move(done));
  }
  void poll() override { real.poll(); }
  // Not owned: the real network must outlive this wrapper.
  platform::Net& real;
  std::vector<std::string> requested;
};

// The real game on the harness, fetching through the real network from the local server.
struct PanelGame : ::testing::Test {
  // The order of these members matters. `net` refers to `real`, and the harness is given a pointer
  // to `net`; since members are destroyed in reverse, the game goes first and both networks are
  // still there when it drops its fetches.
  LocalPanelServer& server = LocalPanelServer::get();
  CurlNet real{server.caFile(), kTestTimeouts};
  CountingNet net{real};
  std::unique_ptr<Harness> h;

  void startWith(const std::string& exitUrl, const std::string& finalUrl) {
    Settings s = testSettings();
    s.exitPanelUrl = exitUrl;
    s.finalPanelUrl = finalUrl;
    // The key must be the local server's, or its correctly signed panels would be refused as well.
    s.panelPublicKey = LocalPanelServer::publicKey();
    h = std::make_unique<Harness>(s, Adverts::Recording, nullptr, Harness::DeviceMaker{}, &net);
    h->start();
  }
  // The condition is asked once before each frame, so a counter in it counts frames: `++n > 5` is
  // false five times and true on the sixth call, which gives five frames.
  void framesUntil(const std::function<bool()>& done) {
    pump(net, done, [this] { h->tick(); });
  }
  display::Loader& exitPanel() const { return *h->main->exitDialog()->panel(); }
  // The cast to a reference throws if another screen is showing, so a test can't go on with the
  // wrong one.
  Level_1& play() const { return dynamic_cast<Level_1&>(*h->screen()); }
  // Through the wardrobe and the second advert break to the final stage, which adds its panel.
  void reachFinalStage() {
    h->press("container/SplashScreen/playBtn");
    play().moveTo(7);
    for (const auto& cat : kCategories) h->press(play().child(std::string(cat.word) + "_btn"));
    h->press(play().child("next1"));
    h->advanceMs(3000);
    h->ads.send(platform::AdEvent::Closed);
    ASSERT_EQ(play().stage(), 14);
    ASSERT_EQ(play().finalPanels().size(), 1u);
  }
  // Bounds in global coordinates, to be compared with points from localToGlobal.
  display::Rect onStage(const display::Clip& c) const { return c.getBounds(nullptr); }
};

TEST_F(PanelGame, TheExitPanelIsFetchedOnceAndShownAtTheDialogsOriginAboveItsArt) {
  // Both panels get the same address, so a final panel fetched too early would add entries to the
  // list checked at the end.
  startWith(server.url("/good.png"), server.url("/good.png"));
  framesUntil([&] { return exitPanel().image() != nullptr; });
  ASSERT_NE(exitPanel().image(), nullptr);
  Exit_page& dialog = *h->main->exitDialog();
  // The last child is drawn over the others.
  EXPECT_EQ(dialog.getChildIndex(&exitPanel()), dialog.numChildren() - 1);
  display::Point origin = dialog.localToGlobal({0, 0});
  display::Rect r = onStage(exitPanel());
  EXPECT_FLOAT_EQ(r.x, origin.x);
  EXPECT_FLOAT_EQ(r.y, origin.y);
  EXPECT_FLOAT_EQ(r.w, kExampleWidth);
  EXPECT_FLOAT_EQ(r.h, kExampleHeight);

  for (int i = 0; i < 5; ++i) {
    h->stage.keyDown(display::Key::Back);
    ASSERT_TRUE(dialog.visible);
    framesUntil([n = 0]() mutable { return ++n > 5; });
    h->press("options_mc/No_btn");
  }
  // One request for the panel and one for its signature. Opening the dialog five times must not
  // add to them.
  EXPECT_EQ(net.requested, (std::vector<std::string>{server.url("/good.png"), server.url("/good.png.minisig")}));
}

TEST_F(PanelGame, TheFinalStagePanelIsShownAt715_0AboveThePlayScreen) {
  startWith(server.url("/missing.png"), server.url("/good.png"));
  reachFinalStage();
  display::Loader& panel = *play().finalPanels()[0];
  framesUntil([&] { return panel.image() != nullptr; });
  ASSERT_NE(panel.image(), nullptr);
  EXPECT_EQ(play().getChildIndex(&panel), play().numChildren() - 1);
  display::Point origin = play().localToGlobal({715, 0});
  display::Rect r = onStage(panel);
  EXPECT_FLOAT_EQ(r.x, origin.x);
  EXPECT_FLOAT_EQ(r.y, origin.y);
  EXPECT_FLOAT_EQ(r.w, kExampleWidth);

  // The panel lies over the rate button's left part; a tap there still reaches the button.
  display::Rect rate = onStage(play().child("rate_us_btn"));
  // Makes sure the panel and the button overlap by more than 8 units, since the tap below means
  // nothing otherwise.
  ASSERT_LT(rate.x + 8, r.x + r.w);
  // Halfway between the button's left edge and the panel's right edge, so inside both. With edges
  // at 1100 and 1155 the tap would land at 1127.5.
  h->pressAt({(rate.x + r.x + r.w) / 2, rate.y + rate.h / 2});
  EXPECT_EQ(h->device.opened, std::vector<std::string>{h->main->services().settings.ownStoreUrl});

  // The exit panel's address has nothing: one line says so, and the game went on regardless.
  auto& exitLoader = dynamic_cast<panels::PanelLoader&>(exitPanel());
  framesUntil([&] { return !exitLoader.fetching(); });
  // The panel and its signature are both missing and either answer may come first, so the two
  // possible lines are counted together and must add up to one.
  EXPECT_EQ(h->device.count("panel " + server.url("/missing.png") + " not shown: fetch failed: HTTP status 404") +
                h->device.count("panel " + server.url("/missing.png") +
                                " not shown: signature fetch failed: HTTP status 404"),
            1u);
}

TEST_F(PanelGame, RestartWhileTheFinalPanelIsOnTheWayDropsItsFetch) {
  std::string silent = server.silentUrl("/final.png");
  startWith(server.url("/good.png"), silent);
  // Lets the exit panel's two transfers finish first, so that the count below is the final panel's
  // alone.
  framesUntil([&] { return exitPanel().image() != nullptr; });
  reachFinalStage();
  real.poll();
  EXPECT_EQ(real.inFlight(), 2u) << "the final panel and its signature are on the way";
  h->press(play().child("Restart_btn"));
  ASSERT_EQ(h->screenName(), "SplashScreen");
  real.poll();
  EXPECT_EQ(real.inFlight(), 0u) << "the play screen took its fetches with it";
  // Past the time-out: nothing arrives for the loader that has gone (the sanitizer build would
  // see a write into it).
  framesUntil([n = 0]() mutable { return ++n > 800; });
  // Neither a picture nor a failure may be logged for a loader that was dropped.
  EXPECT_TRUE(linesAbout(h->device.lines, silent).empty());
}

TEST_F(PanelGame, ASilentServerHoldsUpNothingAndItsFetchEndsByItsTimeOut) {
  std::string silent = server.silentUrl("/exit.png");
  startWith(silent, silent);
  auto& loader = dynamic_cast<panels::PanelLoader&>(exitPanel());
  h->press("container/SplashScreen/playBtn");
  EXPECT_EQ(h->screenName(), "Level_1") << "the game goes on while the panel is on the way";
  int frames = 0;
  // The comma counts the frame before the loader is asked, so `frames` rises on each call.
  framesUntil([&] { return ++frames, !loader.fetching(); });
  EXPECT_FALSE(loader.fetching());
  // If poll() waited for the silent server, the time-out would pass within a few frames.
  EXPECT_GT(frames, 100) << "polling never waits for the network";
  std::vector<std::string> lines = linesAbout(h->device.lines, silent);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Timeout was reached"), std::string::npos) << lines[0];
  EXPECT_EQ(loader.image(), nullptr);
}

TEST_F(PanelGame, TheGameEndsWithItsExitPanelInFlight) {
  startWith(server.silentUrl("/exit.png"), server.url("/good.png"));
  real.poll();
  EXPECT_EQ(real.inFlight(), 2u);
  // Destroys the game while both networks live on, so the count below shows that its fetches were
  // closed by their handles and not by the network's end.
  h.reset();
  real.poll();
  EXPECT_EQ(real.inFlight(), 0u);
}

}  // namespace
