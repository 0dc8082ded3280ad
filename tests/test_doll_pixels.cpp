// How the doll shows on the play screen, read from rendered frames: what she covers is told apart
// from the scenery by drawing the frame again with her layers hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/wardrobe.h"
#include "tests/frame.h"
#include "tests/play_fixture.h"

namespace {

// The hairstyles (frames of the hair clips) whose hair hangs beside the jaw, and on which sides.
struct LongHair {
  int frame;
  bool left, right;
};
constexpr LongHair kLongHair[] = {{1, true, true},   {2, true, true},   {3, true, true},  {4, true, true},
                                  {6, true, true},   {10, true, true},  {12, true, true}, {13, true, true},
                                  {15, false, true}, {16, true, true}};

constexpr std::uint32_t kOutline = 0x5b2a6e;

struct DollPixels : PlayFixture, ::testing::Test {
  Frame frame{*h.content};

  // Every layer of the doll stands where her body stands.
  std::vector<display::Clip*> dollLayers() const {
    const display::Clip& body = c("papusa");
    std::vector<display::Clip*> out;
    for (const auto& child : level->children())
      if (child->x == body.x && child->y == body.y && child->visible) out.push_back(child.get());
    return out;
  }
  // The frame as it is, and the same frame with the given clips hidden.
  std::vector<std::uint32_t> without(const std::vector<display::Clip*>& hide) {
    for (display::Clip* c : hide) c->visible = false;
    frame.draw(h.stage);
    for (display::Clip* c : hide) c->visible = true;
    return frame.pixels;
  }
  size_t index(display::Point p) const {
    float s = static_cast<float>(frame.w) / 1280.0f;
    return static_cast<size_t>(p.y * s) * static_cast<size_t>(frame.w) + static_cast<size_t>(p.x * s);
  }
  void wearHairstyle(int frameOfHair) {
    level->moveTo(5);
    if (frameOfHair > 1) press("hairstyle" + std::to_string(frameOfHair - 1));
    ASSERT_EQ(canvas("hairstyle_holder").child("peruca").currentFrame(), frameOfHair);
  }
};

// The banner takes the bottom middle of the stage (x 320-960 from y 700): the doll, shoes
// included, draws nothing from y 690 down there, and does draw just above it.
TEST_F(DollPixels, TheDollsFeetEndAboveTheBannerOnEveryStage) {
  auto check = [&](const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<std::uint32_t> bare = without(dollLayers());
    frame.draw(h.stage);
    int below = 0, above = 0;
    for (float y = 600; y < 800; y += 1)
      for (float x = 320; x < 960; x += 2)
        if (frame.pixels[index({x, y})] != bare[index({x, y})]) ++(y >= 690 ? below : above);
    EXPECT_EQ(below, 0);
    EXPECT_GT(above, 200) << "the feet are drawn above the banner";
  };
  for (int n = 1; n <= Level_1::kStages; ++n) {
    level->moveTo(n);
    check("stage " + std::to_string(n));
  }
  level->moveTo(7);
  press("pantofi_btn");
  for (int slot = 1; slot <= kSlots; ++slot) {
    h.press(c(rackName(Category::Pantofi, slot)));
    check("shoes " + std::to_string(slot));
  }
}

// Inside the face's outline the scenery never shows, with any hairstyle; where the hair hangs
// beside the jaw, it fills the space down to the neck.
TEST_F(DollPixels, NoSceneryShowsInTheFaceOrBesideTheJawUnderAnyHairstyle) {
  display::Clip& face = canvas("machiaj").child("hit_area");
  display::Rect box = face.getBounds();
  auto inFace = [&](display::Point p) {
    for (const auto& leaf : face.children())
      if (leaf->hitContent(leaf->globalToLocal(p))) return true;
    return false;
  };
  for (int style = 1; style <= 16; ++style) {
    SCOPED_TRACE("hairstyle frame " + std::to_string(style));
    wearHairstyle(style);
    const LongHair* hangs = nullptr;
    for (const LongHair& l : kLongHair)
      if (l.frame == style) hangs = &l;
    std::vector<std::uint32_t> bare = without(dollLayers());
    frame.draw(h.stage);
    int showing = 0, checked = 0;
    auto look = [&](display::Point p) {
      // the doll's outline and the scenery's share one colour: a pixel of it tells nothing
      if ((bare[index(p)] & 0xffffff) == kOutline) return;
      ++checked;
      if (frame.pixels[index(p)] == bare[index(p)]) ++showing;
    };
    for (float y = box.y + 2; y < box.y + box.h; y += 4) {
      float first = -1, last = -1;
      for (float x = box.x; x < box.x + box.w; x += 1)
        if (inFace({x, y})) {
          if (first < 0) first = x;
          last = x;
          if (static_cast<int>(x) % 4 == 0) look({x, y});
        }
      bool lowerFace = y > box.y + box.h * 0.55f && y < box.y + box.h * 0.95f;
      if (hangs && lowerFace && first >= 0) {
        if (hangs->left) look({first - 6, y});
        if (hangs->right) look({last + 6, y});
      }
    }
    EXPECT_GT(checked, 500);
    EXPECT_EQ(showing, 0);
  }
}

// Her arms and what she wears on them and round her neck are never hidden under long hair: with
// each long hairstyle, each of them shows as much of itself as it does with the hair taken away.
// A dress's sleeves are measured on their own layer (the dress's skirt may lie under the hair).
struct UnderLongHair : DollPixels {
  // the pixels that the worn item changes, with the hair shown or not
  int own(display::Clip& worn, bool withHair) {
    display::Clip& hair = c("hairstyle_holder");
    hair.visible = withHair;
    std::vector<std::uint32_t> bare = without({&worn});
    frame.draw(h.stage);
    hair.visible = true;
    int n = 0;
    for (size_t i = 0; i < bare.size(); i += 2) n += frame.pixels[i] != bare[i];
    return n;
  }
  void showsWhole(const std::string& name, int hairFrame) {
    SCOPED_TRACE("hairstyle frame " + std::to_string(hairFrame) + ", " + name);
    display::Clip& worn = c(name);
    ASSERT_TRUE(worn.visible);
    int bareHead = own(worn, false);
    EXPECT_GT(bareHead, 60);
    EXPECT_GE(own(worn, true), bareHead * 98 / 100);
  }
};

TEST_F(UnderLongHair, HerArmsAndTheDefaultDresssSleevesShowWhole) {
  for (const LongHair& l : kLongHair) {
    wearHairstyle(l.frame);
    showsWhole("brate", l.frame);
    showsWhole(wornNames(Category::Rochii, 0).back(), l.frame);
  }
}

TEST_F(UnderLongHair, EverySleeveBraceletAndNecklaceShowsWhole) {
  for (const LongHair& l : kLongHair) {
    wearHairstyle(l.frame);
    for (Category cat : {Category::Rochii, Category::Bratari, Category::Lanturi}) {
      level->moveTo(7);
      press(buttonName(cat));
      for (int slot = 1; slot <= kSlots; ++slot) {
        h.press(c(rackName(cat, slot)));
        showsWhole(wornNames(cat, slot).back(), l.frame);
      }
    }
  }
}

}  // namespace
