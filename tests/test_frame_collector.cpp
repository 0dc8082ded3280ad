// Collecting a frame's copies from the stage: each kind of content becomes one copy, in drawing
// order; what would touch no pixel of the target is left out; a mask clips its clip's copies to
// the mask's box, but for a stroke layer, which masks its own pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/display/factory.h"
#include "platform/display/loader.h"
#include "platform/display/stage.h"
#include "platform/display/stroke_layer.h"
#include "platform/sdl/frame_collector.h"
#include "tests/software_frame.h"

namespace {

using display::Clip;
using platform::sdl::DrawItem;
using platform::sdl::FrameCollector;

struct FrameCollectorTest : SoftwareFrame {
  ArtFixture art{R"({"symbols": {"S": {"children": [
      {"name": "pic", "picture": "r.svg", "x": 100, "y": 100},
      {"name": "label", "text": "Hi", "size": 60, "x": 400, "y": 100},
      {"name": "box", "picture": "b.svg", "x": 800, "y": 400}]}}})",
                 {{"r.svg", ArtFixture::rectSvg(200, 200, "#ff0000")}, {"b.svg", ArtFixture::rectSvg(200, 200, "#0000ff")}}};
  display::ClassRegistry classes;
  display::ClipFactory factory{art.library, classes};
  display::Stage stage;
  std::shared_ptr<Clip> root = factory.create("S");
  std::shared_ptr<display::StrokeLayer> strokes = std::make_shared<display::StrokeLayer>();
  std::shared_ptr<display::Loader> loader = std::make_shared<display::Loader>();

  void SetUp() override {
    SoftwareFrame::SetUp();
    stage.setRoot(root);
    strokes->lineStyle(20, 0x3050ff);
    strokes->moveTo(100, 600);
    strokes->lineTo(300, 650);
    root->addChild(strokes);
    loader->show(std::make_shared<display::Image>(display::Image{40, 30, std::vector<std::uint32_t>(40 * 30, 0xff20a040u)}));
    loader->x = 1000, loader->y = 100;
    root->addChild(loader);
  }

  std::vector<DrawItem> collect() {
    FrameCollector collector(layout, *cache, false);
    cache->beginFrame();
    cache->enterScreen(stage.screen());
    collector.collect(stage);
    collector.finish();
    return collector.items();
  }
};

TEST_F(FrameCollectorTest, EachKindOfContentBecomesOneCopyInDrawingOrder) {
  std::vector<DrawItem> items = collect();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].content, &root->childAs<display::PictureClip>("pic").picture());
  EXPECT_EQ(items[1].holder.lock().get(), &root->child("label"));
  EXPECT_EQ(items[2].content, &root->childAs<display::PictureClip>("box").picture());
  EXPECT_EQ(items[3].content, strokes.get());
  EXPECT_EQ(items[4].content, loader.get());
  for (const DrawItem& item : items) {
    EXPECT_NE(item.texture, nullptr);
    EXPECT_EQ(item.clip.w, -1) << "nothing is masked";
  }
  // The loader's image at (1000, 100), at a quarter of its size in the target.
  const SDL_Rect& d = items[4].dst;
  EXPECT_TRUE(d.x == 250 && d.y == 25 && d.w == 10 && d.h == 8) << d.x << "," << d.y << " " << d.w << "x" << d.h;
}

TEST_F(FrameCollectorTest, WhatTouchesNoTargetPixelIsLeftOutAndAMaskClipsToItsBox) {
  Clip& box = root->child("box");
  Clip& pic = root->child("pic");
  const display::Picture* boxPicture = &root->childAs<display::PictureClip>("box").picture();
  struct Case {
    const char* name;
    std::function<void()> change;
    bool boxDrawn;
    SDL_Rect boxClip;  // in target pixels; w -1 for none
  } cases[] = {
      {"as placed", [] {}, true, {0, 0, -1, -1}},
      {"past the right edge", [&] { box.x = 5000; }, false, {}},
      {"hidden", [&] { box.visible = false; }, false, {}},
      {"faded to nothing", [&] { box.alpha = 0; }, false, {}},
      // The first picture, at (100, 100) and 200 units wide, becomes a mask and is not drawn.
      {"masked, overlapping its mask", [&] { box.x = 150, box.y = 150, box.setMask(&pic); }, true, {25, 25, 50, 50}},
      {"masked, outside its mask", [&] { box.setMask(&pic); }, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.x = 800, box.y = 400, box.visible = true, box.alpha = 1, box.setMask(nullptr);
    c.change();
    std::vector<DrawItem> items = collect();
    auto it = std::find_if(items.begin(), items.end(), [&](const DrawItem& i) { return i.content == boxPicture; });
    ASSERT_EQ(it != items.end(), c.boxDrawn);
    if (it == items.end()) continue;
    EXPECT_TRUE(it->clip.x == c.boxClip.x && it->clip.y == c.boxClip.y && it->clip.w == c.boxClip.w &&
                it->clip.h == c.boxClip.h)
        << it->clip.x << "," << it->clip.y << " " << it->clip.w << "x" << it->clip.h;
  }
  // A stroke layer masked by a picture is not clipped to the box: it masks its own pixels.
  box.x = 800, box.y = 400, box.setMask(nullptr);
  strokes->setMask(&box);
  std::vector<DrawItem> items = collect();
  auto layer = std::find_if(items.begin(), items.end(), [&](const DrawItem& i) { return i.content == strokes.get(); });
  ASSERT_NE(layer, items.end());
  EXPECT_EQ(layer->clip.w, -1);
}

}  // namespace
