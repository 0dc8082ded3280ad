// The display list's semantics: timelines, spans, linkage, events, drag, overlap, tweens.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/display/button.h"
#include "platform/display/content.h"
#include "platform/display/factory.h"
#include "platform/display/loader.h"
#include "platform/display/stage.h"
#include "platform/display/stroke_layer.h"
#include "tests/art_fixture.h"

using namespace display;

namespace {

// Three frames; "a" lives on 1-2, "b" on 2-3; "box" is a 100x100 picture at (0,0) on every frame.
const char* kTimeline = R"({"symbols": {
  "Box": {"children": [{"picture": "box.svg"}]},
  "Anim": {"frames": 3, "actions": {"3": "stop"}, "children": [
    {"name": "box", "symbol": "Box"},
    {"name": "a", "symbol": "Box", "from": 1, "to": 2, "x": 10},
    {"name": "b", "symbol": "Box", "from": 2, "to": 3, "x": 20},
    {"name": "t", "symbol": "Box", "keys": [{"f": 1, "x": 0, "alpha": 0}, {"f": 3, "x": 100, "alpha": 1}]}
  ]},
  "Linked": {"class": "Special", "children": [{"name": "inner", "symbol": "Box"}]},
  "Btn": {"frames": 3, "button": true, "children": [{"picture": "box.svg"}]},
  "Backdrop": {"children": [{"picture": "backdrop.svg"}]},
  "Cover": {"children": [{"picture": "cover.svg"}]}
}})";

// Stands in for a game class bound to a symbol. It looks for its child inside the constructor
// because by the time a test holds the finished clip the child is there in any case, and the order
// could no longer be told.
class Special : public Clip {
 public:
  explicit Special(const ClipInit& init) : Clip(init) { innerSeenInConstructor = getChildByName("inner") != nullptr; }
  bool innerSeenInConstructor = false;
};

// Members are built in the order they are declared, so the art's library and the class registry
// must stay above the factory that is given them. Special is registered only in the constructor's
// body, which still comes before any create call, those in a derived fixture's member initialisers
// included.
struct DisplayTest : ::testing::Test {
  ArtFixture art{kTimeline,
                 {{"box.svg", ArtFixture::rectSvg(100, 100, "#ff0000")},
                  {"backdrop.svg", ArtFixture::rectSvg(1280, 800, "#00ff00")},
                  {"cover.svg", ArtFixture::rectSvg(100, 100, "#0000ff")}}};
  ClassRegistry classes;
  ClipFactory factory{art.library, classes};
  Stage stage;
  std::shared_ptr<Clip> root = std::make_shared<Clip>();
  DisplayTest() {
    // The content source is set by a free function, not on the stage, so each test starts by
    // clearing what an earlier one may have set.
    setContentSource(nullptr);
    classes.add<Special>("Special");
    stage.setRoot(root);
  }
};

TEST_F(DisplayTest, GotoRunsTheFrameActionBeforeItReturnsAndAMoveToTheCurrentFrameRunsNothing) {
  auto clip = factory.create("Anim");
  std::vector<std::string> trace;
  // The clip is captured by reference. A copy of the shared pointer inside the clip's own action
  // would make the clip own itself and never be freed.
  clip->addFrameAction(2, [&] { trace.push_back("action 2 on frame " + std::to_string(clip->currentFrame())); });
  clip->gotoAndStop(2);
  trace.push_back("returned");
  // The trace must stay at two entries: the clip is on frame 2 already, so the action does not run
  // again.
  clip->gotoAndStop(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"action 2 on frame 2", "returned"}));
  EXPECT_FALSE(clip->isPlaying());
}

TEST_F(DisplayTest, ChildrenExistOnTheirSpanAndKeepTheirStateWhileTheyExist) {
  auto clip = factory.create("Anim");
  ASSERT_NE(clip->getChildByName("a"), nullptr);
  EXPECT_EQ(clip->getChildByName("b"), nullptr);
  // The flag serves as a mark on this one object. A clip made afresh starts out visible, so
  // reading the flag later tells whether "a" was kept or made again.
  clip->getChildByName("a")->visible = false;
  clip->gotoAndStop(2);
  ASSERT_NE(clip->getChildByName("b"), nullptr);
  EXPECT_FALSE(clip->getChildByName("a")->visible) << "a stays the same object on frame 2";
  // b is placed above a, whatever order they were created in.
  EXPECT_LT(clip->getChildIndex(clip->getChildByName("a")), clip->getChildIndex(clip->getChildByName("b")));
  clip->gotoAndStop(3);
  EXPECT_EQ(clip->getChildByName("a"), nullptr);
  // Frame 3 lies outside a's span of 1 to 2 and dropped it, so going back to frame 1 builds
  // another "a", without the mark set above.
  clip->gotoAndStop(1);
  ASSERT_NE(clip->getChildByName("a"), nullptr);
  EXPECT_TRUE(clip->getChildByName("a")->visible) << "a new instance when the span is entered again";
}

TEST_F(DisplayTest, CodeChildrenStayAboveChildrenTheTimelineCreatesLater) {
  auto clip = factory.create("Anim");
  auto mine = std::make_shared<Clip>();
  // On frame 1 the timeline holds box, a and t, so this clip goes in at index 3. Frame 2 then
  // brings in b, which has to slot in beneath it and leave it last of five.
  clip->addChild(mine);
  clip->gotoAndStop(2);
  EXPECT_EQ(clip->getChildAt(clip->numChildren() - 1), mine.get());
  clip->addChildAt(std::make_shared<Clip>(), 1);
  // A clip made in code has no symbol, while the timeline's children here all have one. A null
  // symbol at index 1 therefore shows that the asked-for index was kept.
  EXPECT_EQ(clip->getChildAt(1)->symbol(), nullptr);
}

TEST_F(DisplayTest, PlayingLoopsAndDataActionsStop) {
  auto clip = factory.create("Anim");
  // The clip has to hang under the stage's root for tick to reach it. Two ticks take it from frame
  // 1 to 3, where the art's action stops it.
  root->addChild(clip);
  EXPECT_TRUE(clip->isPlaying());
  stage.tick();
  stage.tick();
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_FALSE(clip->isPlaying()) << "the art's stop on frame 3";
  stage.tick();
  EXPECT_EQ(clip->currentFrame(), 3);
  // The clip is on frame 3 already, so this move does not run the stop action again and playing
  // goes on. The next tick then wraps round to frame 1.
  clip->gotoAndPlay(3);
  stage.tick();
  EXPECT_EQ(clip->currentFrame(), 1) << "loops from the last frame";
}

TEST_F(DisplayTest, TweensInterpolateOnTheParentsFrames) {
  auto clip = factory.create("Anim");
  // The reference stays good through the moves below because t has a place on all three frames and
  // is never made again. Its keys are on frames 1 and 3, so frame 2 is halfway: x = 0 + 100 * 1/2
  // = 50, and alpha is 0.5 by the same sum.
  Clip& t = clip->child("t");
  EXPECT_FLOAT_EQ(t.x, 0);
  clip->gotoAndStop(2);
  EXPECT_FLOAT_EQ(t.x, 50);
  EXPECT_FLOAT_EQ(t.alpha, 0.5f);
  clip->gotoAndStop(3);
  EXPECT_FLOAT_EQ(t.x, 100);
}

TEST(Layout, AnchoredAndCompactPlacementsFollowTheScreenAndTheLayoutEverywhere) {
  ArtFixture art(R"({"symbols": {
    "Box": {"children": [{"picture": "box.svg"}]},
    "S": {"children": [
      {"name": "left", "symbol": "Box", "x": 20, "y": 10, "anchor": "left"},
      {"name": "right", "symbol": "Box", "x": 1160, "y": 10, "anchor": "right",
       "compact": {"x": 1130, "scale": 1.5}},
      {"name": "middle", "symbol": "Box", "x": 590, "y": 300, "compact": {"y": 250}}]}}})",
                 {{"box.svg", ArtFixture::rectSvg(100, 100, "#ff0000")}});
  setContentSource(nullptr);
  ClassRegistry classes;
  ClipFactory factory{art.library, classes};
  Stage stage;
  auto root = factory.create("S");
  stage.setRoot(root);
  // The visible area is centred on the art's 1280 units, so its left edge is at (1280 - width) /
  // 2. At 1600 that is -160: the left box goes to 20 - 160 = -140 and the right one to 1160 + 160
  // = 1320. At 1731 it is -225.5, and the right box starts from its compact x, 1130 + 225.5 =
  // 1355.5, and is 1.5 times as wide. The middle box has no anchor, so only its compact y moves
  // it.
  struct Case {
    float width;  // asked for
    bool compact;
    float leftX, rightX, rightW, middleY;  // boxes in stage units
  } cases[] = {
      {1280, false, 20, 1160, 100, 300},
      {1600, false, -140, 1320, 100, 300},
      {1000, false, 80, 1100, 100, 300},  // clamped to 1160
      {1731, true, -205.5f, 1355.5f, 150, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.compact ? " compact" : ""));
    stage.setWidth(c.width);
    stage.setCompact(c.compact);
    Rect l = root->child("left").getBounds(), r = root->child("right").getBounds();
    EXPECT_NEAR(l.x, c.leftX, 0.01f);
    EXPECT_NEAR(r.x, c.rightX, 0.01f);
    EXPECT_NEAR(r.w, c.rightW, 0.01f);
    EXPECT_NEAR(root->child("middle").getBounds().y, c.middleY, 0.01f);
    // The left box keeps its distance to the visible area's edge, the right box its own.
    EXPECT_NEAR(l.x - stage.visible().x, 20, 0.01f);
    // The compact placement gives up the right box's margin: 1355.5 + 150 = 1505.5 is just where
    // the visible area ends at width 1731, so the distance of 20 holds only for the normal layout.
    if (!c.compact) {
      EXPECT_NEAR(stage.visible().right() - r.right(), 20, 0.01f);
    }
    // Hit testing sees the clip where it is drawn.
    EXPECT_EQ(stage.hitTest({l.x + 50, l.y + 50}), &root->child("left"));
    // Measured back from the right edge, so in the compact case the point is 145 units into the
    // box and is hit only if the hit test knows of the larger scale.
    EXPECT_EQ(stage.hitTest({r.x + r.w - 5, r.y + 50}), &root->child("right"));
    // A dragged anchored clip stays under the pointer.
    stage.pointerMove({700, 600});
    root->child("left").startDrag(true);
    // Read from the bounds and not from x, since the anchor's shift lies between the two: at width
    // 1600 the box is drawn at -140 while its x is 20.
    EXPECT_NEAR(root->child("left").getBounds().x, 700, 0.01f);
    root->child("left").stopDrag();
    // The drag wrote to the clip's own x and y. The same clips serve every case, so the art's
    // values are put back before the next width is tried.
    root->child("left").x = 20, root->child("left").y = 10;
  }
}

TEST_F(DisplayTest, LinkageCreatesTheRegisteredClassWithItsChildrenAlreadyBuilt) {
  auto clip = factory.create("Linked");
  auto* special = dynamic_cast<Special*>(clip.get());
  ASSERT_NE(special, nullptr);
  EXPECT_TRUE(special->innerSeenInConstructor);
  EXPECT_NE(dynamic_cast<SimpleButton*>(factory.create("Btn").get()), nullptr);
  auto box = factory.create("Box");
  // Through a reference to a class with virtual methods, typeid gives the object's real class.
  // This proves that a symbol with neither a class nor the button flag makes a Clip itself; a
  // dynamic_cast would let a subclass pass.
  const Clip& plain = *box;
  EXPECT_EQ(typeid(plain), typeid(Clip));
  EXPECT_THROW(factory.create("Nope"), UnknownSymbol);
  EXPECT_THROW(clip->child("nope"), MissingChild);
}

// --- events ---

struct EventTest : DisplayTest {
  // Made in a member initialiser, which runs after the base fixture's constructor, so Special is
  // registered by then.
  std::shared_ptr<Clip> outer = factory.create("Linked");  // holds "inner", a 100x100 box
  Clip& inner = outer->child("inner");
  std::vector<std::string> trace;
  EventTest() {
    outer->name = "outer";
    // Puts the inner box over 100 to 200 on both axes. The tests below count on (150, 150) being
    // inside it and (20, 20) and (50, 50) outside.
    outer->x = 100, outer->y = 100;
    root->addChild(outer);
  }
  void record(Clip& c, EventType type, const std::string& label) {
    // The label is also the listener's id, so two records of one event type on one clip need
    // different labels or the second is refused. The handler keeps its own copy of the label, as
    // the parameter is only a reference.
    c.addEventListener(type, label, [this, label](PointerEvent& e) {
      trace.push_back(label + " target=" + e.target->name + " current=" + e.currentTarget->name);
    });
  }
  void tap(Point p) {
    stage.pointerMove(p);
    stage.pointerDown(p);
    stage.pointerUp(p);
  }
};

TEST_F(EventTest, PressGoesToTheTargetAndBubblesToItsAncestors) {
  record(inner, EventType::Press, "inner");
  record(*outer, EventType::Press, "outer");
  stage.pointerDown({150, 150});
  EXPECT_EQ(trace, (std::vector<std::string>{"inner target=inner current=inner", "outer target=inner current=outer"}));
  trace.clear();
  stage.pointerDown({50, 50});
  EXPECT_TRUE(trace.empty()) << "nothing is hit outside the drawn box";
}

TEST_F(EventTest, ClickNeedsPressAndReleaseOnTheSameObject) {
  record(*outer, EventType::Click, "click");
  tap({150, 150});
  EXPECT_EQ(trace.size(), 1u);
  // Two gestures that are no click: pressed on the box and released off it, then the other way
  // round. The count stays at the one from the tap.
  stage.pointerDown({150, 150});
  stage.pointerUp({20, 20});
  stage.pointerDown({20, 20});
  stage.pointerUp({150, 150});
  EXPECT_EQ(trace.size(), 1u);
}

TEST_F(EventTest, RemovingThePressedObjectClearsIt) {
  record(inner, EventType::Click, "click");
  stage.pointerDown({150, 150});
  // The returned pointer keeps the clip alive while it is off the display list; the fixture's
  // inner is a bare reference and owns nothing.
  auto keep = outer->removeChild(&inner);
  outer->addChild(keep);
  stage.pointerUp({150, 150});
  EXPECT_EQ(trace.size(), 1u) << "the same object, back on the display, still clicks";
  trace.clear();
  stage.pointerDown({150, 150});
  // Here the pressed clip stays in its parent, and it is the parent that leaves the stage. That is
  // enough to end the press, so the release clicks nothing.
  root->removeChild(outer.get());
  stage.pointerUp({150, 150});
  EXPECT_TRUE(trace.empty());
}

TEST_F(EventTest, BindingTheSameHandlerTwiceChangesNothing) {
  int runs = 0;
  EXPECT_TRUE(outer->addEventListener(EventType::Click, "h", [&](PointerEvent&) { ++runs; }));
  // A handler is known by its id, not by its function. The different body shows which one was
  // kept: had the second replaced or joined the first, runs would be 100 or more after one tap.
  EXPECT_FALSE(outer->addEventListener(EventType::Click, "h", [&](PointerEvent&) { runs += 100; }));
  tap({150, 150});
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(outer->removeEventListener(EventType::Click, "h"));
  tap({150, 150});
  EXPECT_EQ(runs, 1);
}

TEST_F(EventTest, HandlersAddedOrRemovedDuringADispatchActFromTheNextEvent) {
  int late = 0, removed = 0;
  inner.addEventListener(EventType::Press, "adder", [&](PointerEvent&) {
    // This runs on inner, before the press has bubbled up to outer, and yet outer's handlers for
    // this press stay as they were: "doomed" still runs and "late" does not. On the second press
    // this handler runs again, but "late" is bound by then and is not added twice, so it counts
    // one.
    outer->addEventListener(EventType::Press, "late", [&](PointerEvent&) { ++late; });
    outer->removeEventListener(EventType::Press, "doomed");
  });
  outer->addEventListener(EventType::Press, "doomed", [&](PointerEvent&) { ++removed; });
  stage.pointerDown({150, 150});
  EXPECT_EQ(late, 0);
  EXPECT_EQ(removed, 1);
  stage.pointerDown({150, 150});
  EXPECT_EQ(late, 1);
  EXPECT_EQ(removed, 1);
}

TEST_F(EventTest, OverAndOutFollowThePointerAndTheHandCursorFollowsIt) {
  record(*outer, EventType::Over, "over");
  record(*outer, EventType::Out, "out");
  outer->handCursor = true;
  stage.pointerMove({150, 150});
  EXPECT_EQ(stage.cursor(), Cursor::Hand);
  // A move within the same clip: the trace below has a single "over", so no event comes from it.
  stage.pointerMove({160, 160});
  stage.pointerMove({20, 20});
  EXPECT_EQ(stage.cursor(), Cursor::Arrow);
  EXPECT_EQ(trace, (std::vector<std::string>{"over target=inner current=outer", "out target=inner current=outer"}));
}

TEST_F(EventTest, HiddenMaskAndMouseDisabledClipsTakeNoInput) {
  auto top = factory.create("Box");
  // Lies exactly over inner, so whatever makes this clip miss the pointer lets inner take it at
  // the same point.
  top->x = 100, top->y = 100;
  root->addChild(top);
  EXPECT_EQ(stage.hitTest({150, 150}), top.get());
  top->mouseEnabled = top->mouseChildren = false;
  EXPECT_EQ(stage.hitTest({150, 150}), &inner);
  top->mouseEnabled = top->mouseChildren = true;
  top->visible = false;
  EXPECT_EQ(stage.hitTest({150, 150}), &inner);
  top->visible = true;
  top->alpha = 0;
  EXPECT_EQ(stage.hitTest({150, 150}), top.get()) << "an invisible-by-alpha area still takes input";
  // The clip is visible with alpha 0, a state in which the check above still hit it, so only its
  // becoming a mask can explain the change. It covers the whole of inner, so the masked clip is
  // still hit at this point.
  inner.setMask(top.get());
  EXPECT_EQ(stage.hitTest({150, 150}), &inner) << "a mask is not drawn and not hit";
}

// Pointer events go only where something listens. The art's pixels are looked at only where it
// could cover a listening clip: a backdrop nothing listens to is never asked about, art drawn
// over a listening clip still blocks it, and then the clip under it is not looked at either.
TEST_F(EventTest, OnlyListeningClipsTakeThePointerAndArtAboveThemStillCoversThem) {
  // Counts each look at a picture's pixels under its bare file name, then answers as the base
  // class does, so that counting does not change what is hit.
  struct CountingSource : BoxContentSource {
    std::map<std::string, int> asked;  // by picture file
    bool pictureHit(const Picture& p, Point local) override {
      ++asked[std::filesystem::path(p.file).filename().string()];
      return BoxContentSource::pictureHit(p, local);
    }
  } source;
  setContentSource(&source);
  root->addChildAt(factory.create("Backdrop"), 0);
  auto cover = factory.create("Cover");
  cover->x = cover->y = 180;  // over the corner of inner, which spans 100..200
  root->addChild(cover);
  record(*outer, EventType::Press, "press");
  struct Case {
    Point p;
    Clip* target;
    const char* hit;  // what the plain hit test finds, as before
    bool coverAsked, listenerAsked;
    size_t presses;
  };
  // The cover spans 180 to 280, so (150, 150) misses its box and its pixels are not asked about.
  // At (190, 190) it lies over inner and blocks it: there is no target and no press, though
  // inner's parent listens.
  const Case cases[] = {
      {{50, 50}, nullptr, "backdrop", false, false, 0},
      {{150, 150}, &inner, "inner", false, true, 1},
      {{190, 190}, nullptr, "cover", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    source.asked.clear();
    trace.clear();
    EXPECT_EQ(stage.pointerTarget(c.p), c.target);
    EXPECT_EQ(source.asked["backdrop.svg"], 0) << "the backdrop's pixels were looked at";
    EXPECT_EQ(source.asked["cover.svg"] > 0, c.coverAsked);
    EXPECT_EQ(source.asked["box.svg"] > 0, c.listenerAsked) << "a covered clip's pixels need no look";
    stage.pointerDown(c.p);
    stage.pointerUp(c.p);
    EXPECT_EQ(trace.size(), c.presses);
    // The plain hit test comes after the counts are checked. It finds the backdrop too, and any
    // look it takes at the pixels would spoil them.
    Clip* hit = stage.hitTest(c.p);
    std::string found = hit == &inner ? "inner" : hit == cover.get() ? "cover" : hit ? "backdrop" : "nothing";
    EXPECT_EQ(found, c.hit);
  }
  // The source is a local of this test, so the pointer to it has to be withdrawn before the test
  // returns.
  setContentSource(nullptr);
}

TEST_F(EventTest, SimpleButtonShowsItsLooks) {
  auto btn = factory.create("Btn");
  btn->x = 400;
  root->addChild(btn);
  stage.pointerMove({450, 50});
  EXPECT_EQ(btn->currentFrame(), 2);
  EXPECT_EQ(stage.cursor(), Cursor::Hand);
  stage.pointerDown({450, 50});
  EXPECT_EQ(btn->currentFrame(), 3);
  // The pointer is still over the button after the release, so it goes back to the look of frame 2
  // and reaches frame 1 only when the pointer leaves.
  stage.pointerUp({450, 50});
  EXPECT_EQ(btn->currentFrame(), 2);
  stage.pointerMove({700, 700});
  EXPECT_EQ(btn->currentFrame(), 1);
}

TEST_F(EventTest, DragKeepsTheOriginUnderThePointerAndOverlapUsesBoxes) {
  auto brush = factory.create("Box");
  brush->scaleX = brush->scaleY = 0.1f;  // a 10x10 box
  root->addChild(brush);
  stage.pointerMove({500, 500});
  // With true the clip's origin jumps to the pointer at once, from 0 to 500, before any move. At
  // (195, 195) the small box then spans 195 to 205 and overlaps the outer box by 5 units each way.
  brush->startDrag(true);
  EXPECT_FLOAT_EQ(brush->x, 500);
  EXPECT_FALSE(brush->hitTestObject(*outer));
  stage.pointerMove({195, 195});
  EXPECT_FLOAT_EQ(brush->x, 195);
  EXPECT_TRUE(brush->hitTestObject(*outer));
  brush->visible = false;
  EXPECT_TRUE(brush->hitTestObject(inner)) << "visibility plays no part in the overlap test";
  brush->stopDrag();
  stage.pointerMove({600, 600});
  EXPECT_FLOAT_EQ(brush->x, 195);
}

TEST_F(EventTest, KeysReachApplicationHandlersThatMayPreventTheDefault) {
  std::vector<Key> seen;
  stage.addKeyListener("k", [&](KeyEvent& e) {
    seen.push_back(e.key);
    if (e.key == Key::Back) e.preventDefault();
  });
  // keyDown returns true when a handler prevented the default, which the one above does for Back
  // alone.
  EXPECT_TRUE(stage.keyDown(Key::Back));
  EXPECT_FALSE(stage.keyDown(Key::Search));
  EXPECT_FALSE(stage.addKeyListener("k", [](KeyEvent&) {}));
  EXPECT_EQ(seen, (std::vector<Key>{Key::Back, Key::Search}));
}

}  // namespace

// Every kind of leaf tells a visitor its own kind, and only that; a clip that holds children
// tells nothing. Only stroke layers apply their mask to their own pixels.
TEST(ContentVisitor, EachKindOfLeafCallsItsOwnMethod) {
  // Each method adds its own word, so one string shows a wrong method, a second call, or, when
  // empty, that none was called.
  struct Told final : ContentVisitor {
    std::string kinds;
    void picture(PictureClip&) override { kinds += "picture "; }
    void text(TextClip&) override { kinds += "text "; }
    void strokes(StrokeLayer&) override { kinds += "strokes "; }
    void loadedImage(Loader&) override { kinds += "image "; }
  };
  struct Case {
    std::shared_ptr<Clip> clip;
    const char* kinds;
    bool masksItself;
  } cases[] = {
      {std::make_shared<PictureClip>(std::make_shared<Picture>()), "picture ", false},
      {std::make_shared<TextClip>(TextStyle{}), "text ", false},
      {std::make_shared<StrokeLayer>(), "strokes ", true},
      {std::make_shared<Loader>(), "image ", false},
      {std::make_shared<Clip>(), "", false},
  };
  for (const Case& c : cases) {
    Told told;
    c.clip->visitContent(told);
    EXPECT_EQ(told.kinds, c.kinds);
    EXPECT_EQ(c.clip->masksItself(), c.masksItself) << c.kinds;
  }
}
