// What the real game names as coming next, in the order it is made ahead: at render scale 2 (a
// 2560 x 1600 window), what the next touch shows fits in the bound of images made ahead, and it
// comes before what a later touch shows, and the road before a side road.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/display/upcoming.h"
#include "platform/sdl/ads_local.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/renderer.h"
#include "tests/play_fixture.h"

namespace {

using display::Clip;
using display::Picture;
using platform::sdl::ContentSdl;

// The pictures the stage draws now: they are made already and take none of the bound.
void onShow(const Clip& c, std::set<const Picture*>& out) {
  if (!c.visible || c.alpha <= 0 || c.isMask()) return;
  if (auto* p = dynamic_cast<const display::PictureClip*>(&c)) out.insert(&p->picture());
  for (const auto& ch : c.children()) onShow(*ch, out);
}

// The bound of images made ahead of a renderer drawing a 2560 x 1600 window.
size_t boundAtScale2(ContentSdl& content) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  size_t bound = 0;
  {
    platform::sdl::Renderer r(sdl, content, 0);
    r.setOutputSize(2560, 1600);
    bound = r.aheadBudget();
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return bound;
}

struct Ahead {
  size_t place = 0;   // among what comes next
  bool fits = false;  // made ahead within the bound at render scale 2
};

// Each picture's first place among what comes next, and whether it and all before it fit the bound.
std::map<std::string, Ahead> ahead(Harness& h) {
  std::set<const Picture*> shown;
  onShow(h.stage.top(), shown);
  const size_t bound = boundAtScale2(*h.content);
  size_t bytes = 0, place = 0;
  std::map<std::string, Ahead> out;
  for (const display::UpcomingPicture& u : display::upcoming(h.stage, h.library).pictures) {
    if (!shown.contains(u.picture)) {
      auto [w, hgt] = ContentSdl::rasterSize(*u.picture, 2 * u.scale);
      bytes += static_cast<size_t>(w) * static_cast<size_t>(hgt) * 4;
    }
    out.try_emplace(u.picture->path, Ahead{place++, bytes <= bound});
  }
  return out;
}

// The picture a clip shows at a frame of its symbol.
std::string pictureAt(const Clip& c, int frame) {
  for (const display::Placement& p : c.symbol()->children)
    if (p.picture && p.from <= frame && frame <= p.to) return p.picture->path;
  return "";
}

struct Case {
  const char* where;
  Adverts adverts;  // the house adverts name their advert once one is ready, as in a game begun
  std::function<void(PlayFixture&)> reach;
  std::function<std::vector<std::string>(PlayFixture&)> nextTouch;  // what the next touch may show
  std::string later;                                                // shown touches later
  // Pairs of what the next touch may show: the first, on the road, comes before the second.
  std::vector<std::pair<std::string, std::string>> roadFirst = {};
};

TEST(ComingNext, WhatTheNextTouchShowsIsMadeAheadBeforeWhatComesLater) {
  const std::vector<Case> cases = {
      {"the title, an advert ready", Adverts::House,
       [](PlayFixture& f) {
         f.h.houseAds->loadFullScreen();
         f.h.advanceMs(5000);
         f.h.main->loadScreen(Config::SPLASH_SCREEN);
       },
       [](PlayFixture&) -> std::vector<std::string> {
         return {"front/levels_bg.svg", "front/look_frame_4.svg", "doll/bg_salon.svg", "doll/doll_makeupbtn.svg",
                 "doll/doll_sparklebtn.svg", "doll/rate_us.svg"};
       },
       "doll/makeup_card.svg",
       // Play before the level selection: a page without workers makes them one at a time.
       {{"doll/bg_salon.svg", "front/levels_bg.svg"}}},
      {"the hairstyles", Adverts::House,
       [](PlayFixture& f) {
         f.openAllTools();
         f.press("next1");
       },
       [](PlayFixture& f) {
         std::vector<std::string> next = {"hair/button_chosen.svg", "doll/next_bright.svg"};
         for (const char* layer : {"peruca", "lumini"})
           for (int k = 2; k <= 16; ++k) next.push_back(pictureAt(f.canvas("hairstyle_holder").child(layer), k));
         return next;
       },
       "hair/palette_card.svg"},
      {"the dresses", Adverts::Recording,
       [](PlayFixture& f) {
         f.reachHub();
         f.press(buttonName(Category::Rochii));
       },
       [](PlayFixture& f) {
         std::vector<std::string> next = {"wardrobe/rack_chosen.svg"};
         for (int k = 1; k <= kSlots; ++k)
           next.push_back(pictureAt(f.layer(Category::Rochii, k), f.rack(Category::Rochii, k).currentFrame()));
         return next;
       },
       "doll/black_screen.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    PlayFixture f(nullptr, c.adverts);
    c.reach(f);
    std::map<std::string, Ahead> got = ahead(f.h);
    ASSERT_TRUE(got.contains(c.later));
    for (const std::string& path : c.nextTouch(f)) {
      ASSERT_TRUE(got.contains(path)) << path << " does not come";
      EXPECT_TRUE(got[path].fits) << path << " lies beyond the bound of what is made ahead";
      EXPECT_LT(got[path].place, got[c.later].place) << path << " comes after " << c.later;
    }
    for (const auto& [road, side] : c.roadFirst)
      EXPECT_LT(got[road].place, got[side].place) << road << " comes after " << side;
  }
}

}  // namespace
