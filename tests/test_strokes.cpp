// The stroke layer and its raster, without a renderer: segments kept as runs, capsules with round
// ends, incremental rasterization that matches a full one, and the mask.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/display/content.h"
#include "platform/display/stroke_layer.h"
#include "platform/display/stroke_raster.h"

using namespace display;

namespace {

// The pixel of the raster at a point of the layer (0 outside the buffer).
std::uint32_t pixelAt(StrokeRaster& r, float lx, float ly) {
  Rect a = r.area();
  int x = static_cast<int>(std::floor((lx - a.x) * r.scale()));
  int y = static_cast<int>(std::floor((ly - a.y) * r.scale()));
  const Image& img = r.image();
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
  return img.pixels[static_cast<size_t>(y) * img.width + x];
}
unsigned alphaAt(StrokeRaster& r, float lx, float ly) { return pixelAt(r, lx, ly) >> 24; }

bool allTransparent(const Image& img) {
  for (std::uint32_t p : img.pixels)
    if (p >> 24) return false;
  return true;
}

std::shared_ptr<const Picture> box(float w, float h) {
  auto p = std::make_shared<Picture>();
  p->path = "box";
  p->width = w, p->height = h;
  return p;
}

// A mask clip holding one picture (the default content source draws pictures as opaque boxes).
std::shared_ptr<Clip> maskWith(std::shared_ptr<const Picture> pic, float x, float y) {
  auto mask = std::make_shared<Clip>();
  auto shape = std::make_shared<PictureClip>(std::move(pic));
  shape->x = x, shape->y = y;
  mask->addChild(shape);
  return mask;
}

// Every picture is a box of one alpha.
class FlatAlphaSource : public BoxContentSource {
 public:
  explicit FlatAlphaSource(std::uint8_t a) : alpha_(a) {}
  std::shared_ptr<const Image> rasterize(const Picture& picture, float scale) override {
    auto img = std::make_shared<Image>();
    img->width = static_cast<int>(picture.width * scale + 0.5f);
    img->height = static_cast<int>(picture.height * scale + 0.5f);
    img->pixels.assign(static_cast<size_t>(img->width) * img->height, (std::uint32_t{alpha_} << 24) | 0xffffff);
    return img;
  }

 private:
  std::uint8_t alpha_;
};

}  // namespace

TEST(StrokeLayer, KeepsSegmentsAsRunsOfOneStyle) {
  StrokeLayer layer;
  layer.lineStyle(4, 0xff0000);
  layer.moveTo(0, 0);
  layer.lineTo(10, 0);
  layer.lineTo(10, 10);
  layer.lineStyle(6, 0x0000ff);  // a new style continues from the pen
  layer.lineTo(20, 10);
  layer.moveTo(50, 50);
  layer.lineTo(60, 50);
  layer.lineTo(60, 50);  // a dot

  struct Want {
    Point a, b;
    float width;
    Color color;
  } want[] = {{{0, 0}, {10, 0}, 4, 0xff0000},   {{10, 0}, {10, 10}, 4, 0xff0000}, {{10, 10}, {20, 10}, 6, 0x0000ff},
              {{50, 50}, {60, 50}, 6, 0x0000ff}, {{60, 50}, {60, 50}, 6, 0x0000ff}};
  ASSERT_EQ(layer.segmentCount(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    Segment s = layer.segment(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(s.a.x, want[i].a.x);
    EXPECT_EQ(s.a.y, want[i].a.y);
    EXPECT_EQ(s.b.x, want[i].b.x);
    EXPECT_EQ(s.b.y, want[i].b.y);
    EXPECT_EQ(s.style.width, want[i].width);
    EXPECT_EQ(s.style.color, want[i].color);
  }
  Rect b = layer.contentBounds();
  EXPECT_FLOAT_EQ(b.x, -2);
  EXPECT_FLOAT_EQ(b.right(), 63);
}

TEST(StrokeLayer, APolylineCostsLessThanAPlainSegmentEach) {
  StrokeLayer layer;
  layer.lineStyle(12, 0x123456);
  layer.moveTo(0, 0);
  for (int i = 1; i <= 10000; ++i) layer.lineTo(static_cast<float>(i % 700), static_cast<float>(i / 700));
  EXPECT_EQ(layer.segmentCount(), 10000u);
  // Two floats a point plus the vectors' spare capacity, against 24 bytes for a Segment.
  EXPECT_LT(layer.segmentBytes(), layer.segmentCount() * sizeof(Segment));
}

TEST(StrokeLayer, WithoutALineStyleNothingIsKeptOrDrawnButThePenMoves) {
  StrokeLayer layer;
  layer.moveTo(100, 100);
  layer.lineTo(300, 100);
  EXPECT_EQ(layer.segmentCount(), 0u);
  layer.raster().update(1);
  EXPECT_TRUE(allTransparent(layer.raster().image()));
  layer.lineStyle(10, 0xff0000);
  layer.lineTo(300, 200);
  ASSERT_EQ(layer.segmentCount(), 1u);
  EXPECT_EQ(layer.segment(0).a.x, 300);
  EXPECT_EQ(layer.segment(0).a.y, 100);
}

TEST(StrokeLayer, AZeroLengthSegmentIsARoundDotOfTheLineWidth) {
  StrokeLayer layer;
  layer.lineStyle(20, 0x3f65ff);
  layer.moveTo(100.5f, 100.5f);
  layer.lineTo(100.5f, 100.5f);
  StrokeRaster& r = layer.raster();
  r.update(1);
  EXPECT_EQ(pixelAt(r, 100.5f, 100.5f), 0xff3f65ffu);
  for (int deg = 0; deg < 360; deg += 45) {
    SCOPED_TRACE(deg);
    float c = std::cos(deg * 3.14159265f / 180), s = std::sin(deg * 3.14159265f / 180);
    EXPECT_EQ(alphaAt(r, 100.5f + 8 * c, 100.5f + 8 * s), 255u);  // inside the radius of 10
    EXPECT_EQ(alphaAt(r, 100.5f + 12 * c, 100.5f + 12 * s), 0u);  // outside
  }
  // The edge is antialiased: a pixel centre on the circle is half covered.
  unsigned edge = alphaAt(r, 110.5f, 100.5f);
  EXPECT_GT(edge, 100u);
  EXPECT_LT(edge, 156u);
}

TEST(StrokeLayer, ClearRemovesSegmentsAndStyleAndWipesTheBuffer) {
  StrokeLayer layer;
  layer.lineStyle(10, 0xff0000);
  layer.moveTo(50, 50);
  layer.lineTo(200, 80);
  layer.raster().update(1);
  ASSERT_EQ(alphaAt(layer.raster(), 125, 65), 255u);
  layer.clear();
  EXPECT_EQ(layer.segmentCount(), 0u);
  EXPECT_FALSE(layer.currentStyle().has_value());
  layer.raster().update(1);
  EXPECT_TRUE(allTransparent(layer.raster().image()));
  layer.moveTo(50, 50);
  layer.lineTo(200, 80);  // the style went with the clear
  layer.raster().update(1);
  EXPECT_TRUE(allTransparent(layer.raster().image()));
}

// A layer holds a buffer only while something is painted: a clear gives it back, and the same
// paint afterwards comes out as it did.
TEST(StrokeRaster, ALayerWithNothingPaintedHoldsNoBuffer) {
  Clip parent;
  auto layer = std::make_shared<StrokeLayer>();
  auto mask = maskWith(box(500, 300), 100, 100);
  parent.addChild(layer);
  parent.addChild(mask);
  layer->setMask(mask.get());
  StrokeRaster& r = layer->raster();
  auto paint = [&] {
    layer->lineStyle(30, 0xfc1db4);
    layer->moveTo(50, 150);
    layer->lineTo(400, 250);
    r.update(2);
  };
  r.update(2);
  EXPECT_EQ(r.image().pixels.capacity(), 0u);
  paint();
  const std::vector<std::uint32_t> first = r.image().pixels;
  const Rect area = r.area();
  ASSERT_EQ(first.size(), 1000u * 600u);  // the mask's box at scale 2
  layer->clear();
  r.update(2);
  EXPECT_EQ(r.image().pixels.capacity(), 0u);
  paint();
  EXPECT_EQ(r.area().x, area.x);
  EXPECT_EQ(r.area().w, area.w);
  EXPECT_TRUE(r.image().pixels == first) << "painted again after a clear, the layer differs";
}

// Each new segment is drawn once, on its own rectangle; the result must equal drawing all of them
// again from the kept segments.
TEST(StrokeRaster, IncrementalDrawingMatchesAFullRender) {
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked" : "unmasked");
    Clip parent;
    auto layer = std::make_shared<StrokeLayer>();
    parent.addChild(layer);
    std::shared_ptr<Clip> mask;
    if (masked) {
      mask = maskWith(box(500, 300), 100, 100);
      parent.addChild(mask);
      layer->setMask(mask.get());
    }
    StrokeRaster& r = layer->raster();
    layer->lineStyle(4, 0x000000);  // the first segment draws the layer whole
    layer->moveTo(300, 300);
    layer->lineTo(310, 305);
    r.update(1);
    std::uint64_t renders = r.fullRenders();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 700), step(-30, 30), width(1, 40);
    const Color colors[] = {0xff0000, 0x00ff00, 0x3f65ff, 0xfd5f9a};
    for (int stroke = 0; stroke < 20; ++stroke) {
      layer->lineStyle(width(rng), colors[stroke % 4]);
      float x = pos(rng), y = pos(rng);
      layer->moveTo(x, y);
      for (int k = 0; k < 15; ++k) {
        x += step(rng), y += step(rng);
        layer->lineTo(x, y);
        if (k % 3 == 0) r.update(1);
      }
    }
    r.update(1);
    EXPECT_EQ(r.fullRenders(), renders) << "adding segments must not re-render";
    std::vector<std::uint32_t> incremental = r.image().pixels;
    r.invalidate();
    r.update(1);
    ASSERT_EQ(r.image().pixels.size(), incremental.size());
    size_t differing = 0;
    for (size_t i = 0; i < incremental.size(); ++i) differing += incremental[i] != r.image().pixels[i];
    EXPECT_EQ(differing, 0u);
  }
}

// The fully covered interior of a capsule is filled without the antialiasing formula; every pixel
// and the dirty rectangle must come out as the formula gives them, at the brush widths and render
// scales the game uses, over other colours, and under a mask with gaps and partial coverage.
TEST(StrokeRaster, TheQuickInteriorFillGivesTheReferencePixels) {
  FlatAlphaSource partial(200);
  setContentSource(&partial);
  for (bool masked : {false, true}) {
    for (float scale : {1.0f, 2.0f, 0.75f}) {
      for (float width : {1.0f, 10.0f, 20.0f, 25.0f, 40.0f, 60.0f}) {
        SCOPED_TRACE(testing::Message() << (masked ? "masked" : "unmasked") << " scale " << scale << " width " << width);
        Clip parent;
        std::shared_ptr<StrokeLayer> layers[2];
        for (auto& layer : layers) {
          layer = std::make_shared<StrokeLayer>();
          parent.addChild(layer);
          if (!masked) continue;
          // Two boxes with a gap between them, where the mask hides everything.
          auto mask = maskWith(box(300, 400), 0, 0);
          auto second = std::make_shared<PictureClip>(box(300, 400));
          second->x = 350;
          mask->addChild(second);
          parent.addChild(mask);
          layer->setMask(mask.get());
        }
        layers[1]->raster().setFastInterior(false);
        for (auto& layer : layers) layer->raster().update(scale);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-20, 670), step(-12, 12);
        const Color colors[] = {0xfd5f9a, 0x3f65ff, 0xfd5f9a, 0x00ff00};
        for (int stroke = 0; stroke < 12; ++stroke) {
          float x = pos(rng), y = pos(rng);
          for (auto& layer : layers) {
            layer->lineStyle(width, colors[stroke % 4]);
            layer->moveTo(x, y);
          }
          for (int k = 0; k < 10; ++k) {
            // Exactly horizontal and vertical moves and dots as well as slanted ones.
            float mx = k % 5 == 1 ? 0 : step(rng), my = k % 5 == 2 ? 0 : step(rng);
            if (k % 5 == 3) mx = my = 0;
            x += mx, y += my;
            for (auto& layer : layers) {
              layer->lineTo(x, y);
              layer->raster().update(scale);
            }
            PixelRect quick = layers[0]->raster().takeDirty(), reference = layers[1]->raster().takeDirty();
            EXPECT_EQ(quick.x, reference.x);
            EXPECT_EQ(quick.y, reference.y);
            EXPECT_EQ(quick.w, reference.w);
            EXPECT_EQ(quick.h, reference.h);
          }
        }
        const auto& quick = layers[0]->raster().image().pixels;
        const auto& reference = layers[1]->raster().image().pixels;
        ASSERT_EQ(quick.size(), reference.size());
        size_t differing = 0;
        for (size_t i = 0; i < quick.size(); ++i) differing += quick[i] != reference[i];
        EXPECT_EQ(differing, 0u);
        EXPECT_FALSE(allTransparent(layers[0]->raster().image()));
      }
    }
  }
  setContentSource(nullptr);
}

TEST(StrokeRaster, PaintShowsInsideTheMaskOnly) {
  // The mask's own alpha and visibility do not count: art places masks with alpha 0.
  struct Case {
    const char* name;
    float alpha;
    bool visible;
  } cases[] = {{"plain", 1, true}, {"alpha 0", 0, true}, {"hidden", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clip parent;
    auto layer = std::make_shared<StrokeLayer>();
    auto mask = maskWith(box(100, 100), 50, 50);
    mask->alpha = c.alpha, mask->visible = c.visible;
    parent.addChild(layer);
    parent.addChild(mask);
    layer->setMask(mask.get());
    layer->lineStyle(10, 0xff0000);
    layer->moveTo(0, 100);
    layer->lineTo(300, 100);
    StrokeRaster& r = layer->raster();
    r.update(1);
    Rect a = r.area();
    EXPECT_FLOAT_EQ(a.x, 50);
    EXPECT_FLOAT_EQ(a.y, 50);
    EXPECT_FLOAT_EQ(a.w, 100);
    EXPECT_FLOAT_EQ(a.h, 100);
    EXPECT_EQ(pixelAt(r, 51, 100), 0xffff0000u);
    EXPECT_EQ(pixelAt(r, 149, 100), 0xffff0000u);
    EXPECT_EQ(alphaAt(r, 100, 80), 0u);
  }
}

TEST(StrokeRaster, AChangeOfTheMaskRendersTheKeptSegmentsAgain) {
  auto small = box(100, 100), wide = box(300, 100);
  struct Case {
    const char* name;
    void (*change)(Clip& mask, std::shared_ptr<const Picture> wide);
  } cases[] = {
      {"mask picture moves", [](Clip& m, std::shared_ptr<const Picture>) { m.getChildAt(0)->x += 150; }},
      {"mask clip moves", [](Clip& m, std::shared_ptr<const Picture>) { m.x += 150; }},
      {"mask picture replaced",
       [](Clip& m, std::shared_ptr<const Picture> w) {
         m.removeChildAt(0);
         auto shape = std::make_shared<PictureClip>(w);
         shape->x = 50, shape->y = 50;
         m.addChild(shape);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clip parent;
    auto layer = std::make_shared<StrokeLayer>();
    auto mask = maskWith(small, 50, 50);
    parent.addChild(layer);
    parent.addChild(mask);
    layer->setMask(mask.get());
    layer->lineStyle(10, 0x00ff00);
    layer->moveTo(0, 100);
    layer->lineTo(400, 100);
    StrokeRaster& r = layer->raster();
    r.update(1);
    ASSERT_EQ(alphaAt(r, 250, 100), 0u);  // outside the first mask
    std::uint64_t renders = r.fullRenders();
    c.change(*mask, wide);
    r.update(1);
    EXPECT_EQ(r.fullRenders(), renders + 1);
    EXPECT_EQ(pixelAt(r, 250, 100), 0xff00ff00u);  // painted long ago, shown now
  }
}

TEST(StrokeRaster, MovingTheLayerWithItsMaskRendersNothingAgain) {
  Clip parent;
  auto layer = std::make_shared<StrokeLayer>();
  auto mask = maskWith(box(100, 100), 50, 50);
  parent.addChild(layer);
  parent.addChild(mask);
  layer->setMask(mask.get());
  layer->lineStyle(8, 0x123456);  // the first segment draws the layer whole
  layer->lineTo(60, 60);
  layer->raster().update(1);
  std::uint64_t renders = layer->raster().fullRenders();
  for (int i = 0; i < 10; ++i) {
    parent.x += 37.3f, parent.y -= 11.1f;
    layer->lineStyle(8, 0x123456);
    layer->lineTo(60.0f + i, 60.0f + i);
    layer->raster().update(1);
  }
  EXPECT_EQ(layer->raster().fullRenders(), renders);
}

TEST(StrokeRaster, APartlyCoveringMaskScalesAlphaOnceHoweverOftenPaintedOver) {
  FlatAlphaSource half(128);
  setContentSource(&half);
  Clip parent;
  auto layer = std::make_shared<StrokeLayer>();
  auto mask = maskWith(box(200, 200), 0, 0);
  parent.addChild(layer);
  parent.addChild(mask);
  layer->setMask(mask.get());
  layer->lineStyle(20, 0xfd5f9a);
  for (int i = 0; i < 5; ++i) {
    layer->moveTo(20, 100);
    layer->lineTo(180, 100);
    layer->raster().update(1);
    SCOPED_TRACE(i);
    EXPECT_EQ(pixelAt(layer->raster(), 100, 100), 0x80fd5f9au);
  }
  setContentSource(nullptr);
}

TEST(StrokeRaster, AChangeOfScaleRendersAgainAtTheNewResolution) {
  StrokeLayer layer;
  layer.lineStyle(10, 0xff0000);
  layer.moveTo(100, 100);
  layer.lineTo(200, 100);
  StrokeRaster& r = layer.raster();
  r.update(0.5f);
  int w = r.image().width;
  std::uint64_t renders = r.fullRenders();
  r.update(1);
  EXPECT_EQ(r.fullRenders(), renders + 1);
  EXPECT_EQ(r.image().width, 2 * w);
  EXPECT_EQ(pixelAt(r, 150, 100), 0xffff0000u);
  EXPECT_EQ(alphaAt(r, 150, 108), 0u);
}

TEST(StrokeRaster, ALayerScaledToNearlyNothingKeepsItsBufferWithinTheCeiling) {
  // The renderer asks for at least 1/16 pixel per layer unit, so a tiny layer sees the stage (or
  // its mask) as an area of millions of units. The buffer stays within 4096 x 4096 pixels, the
  // paint stays where it was put, and asking again at the same scale draws nothing again.
  struct Case {
    const char* name;
    float layerScale;
    bool masked;
    bool paintShows;
  } cases[] = {{"1e-3", 1e-3f, false, true},
               {"1e-3 masked", 1e-3f, true, true},
               {"1e-30", 1e-30f, false, false},
               {"1e-30 masked", 1e-30f, true, false},
               {"0", 0.0f, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clip parent;
    auto layer = std::make_shared<StrokeLayer>();
    layer->scaleX = layer->scaleY = c.layerScale;
    parent.addChild(layer);
    auto mask = maskWith(box(200, 200), 0, 0);
    if (c.masked) {
      parent.addChild(mask);
      layer->setMask(mask.get());
    }
    float unit = c.layerScale > 0 ? 1 / c.layerScale : 1;  // layer units per stage unit
    layer->lineStyle(20 * unit, 0xff0000);
    layer->moveTo(10 * unit, 100 * unit);
    layer->lineTo(190 * unit, 100 * unit);
    StrokeRaster& r = layer->raster();
    r.update(1.0f / 16);
    const Image& img = r.image();
    EXPECT_LE(static_cast<double>(img.width) * img.height, 4096.0 * 4096.0);
    EXPECT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * static_cast<size_t>(img.height));
    if (c.paintShows) {
      EXPECT_GT(img.width, 0);
      EXPECT_EQ(pixelAt(r, 100 * unit, 100 * unit), 0xffff0000u);
      EXPECT_EQ(alphaAt(r, 100 * unit, 150 * unit), 0u);
    }
    std::uint64_t renders = r.fullRenders();
    r.update(1.0f / 16);
    EXPECT_EQ(r.fullRenders(), renders);
  }
}
