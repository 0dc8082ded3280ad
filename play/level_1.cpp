#include "play/level_1.h"

#include "app/config.h"
#include "app/main_clip.h"
#include "canvas/brush_canvas.h"
#include "canvas/hair_canvas.h"
#include "platform/display/factory.h"
#include "play/brush_sound.h"
#include "play/doll_life.h"
#include "play/guide.h"
#include "play/home_confirm.h"
#include "screens/hover.h"
#include "screens/links.h"

using display::EventType;

int Level_1::GAMESTATE = road::kMakeupMenu;

namespace {
std::vector<std::string> numbered(const std::string& prefix, int n) {
  std::vector<std::string> out;
  for (int k = 1; k <= n; ++k) out.push_back(prefix + std::to_string(k));
  return out;
}
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

const Level_1::Palette Level_1::kMakeupPalette{
    "machiaj", join(join({"suport"}, numbered("machiaj", 24)), {"reset_machiaj"}), true};
const Level_1::Palette Level_1::kLipstickPalette{"ruj_holder", join(join({"suport"}, numbered("ruj", 21)), {"reset_ruj"}),
                                                 true};
const Level_1::Palette Level_1::kTexturePalette{
    "ruj_holder", join(join({"suport_textura_ruj"}, numbered("textura_ruj", 12)), {"reset_textura_ruj"}), false};
const Level_1::Palette Level_1::kDyePalette{
    "hairstyle_holder",
    join(join(join({"suport"}, numbered("machiaj", 24)), numbered("marime", 3)), {"reset_hairstyle_holder"}), true};

Level_1::Level_1(const display::ClipInit& init, Services& services)
    : Clip(init),
      services_(services),
      handlers_([this] { return stage(); }),
      break_(std::make_unique<AdvertBreak>(*this, services)) {
  for (int n = 1; n <= kStages; ++n) addFrameAction(n, [this, n] { enterStage(n); });
  // A new screen shows GAMESTATE; that stage's entry runs once, when the clip enters its first frame.
  startAt(GAMESTATE);

  Clip& more = child("Morebtn");
  more.addEventListener(EventType::Click, "btnLogoMore", [](Event&) { links::btnLogoMore(); });
  hover::bind(more);
  Clip& logo = child("yourLogoSmll");
  logo.addEventListener(EventType::Click, "btnLogoMore5", [](Event&) { links::btnLogoMore5(); });
  hover::bind(logo);
  child("Restart_btn").addEventListener(EventType::Click, "Restart_btn_fun", [this](Event&) { Restart_btn_fun(); });
  child("rate_us_btn").addEventListener(EventType::Click, "rate_us_btn_fun", [](Event&) { links::rate_us_btn_fun(); });
  homeConfirm_ = std::make_unique<HomeConfirm>(child("home_confirm"), [this] { goHome(); });
  guide_ = std::make_unique<Guide>(*this, services_.stage, services_.timer);
  brushSound_ = std::make_unique<BrushSound>(*this, services_.timer, [this] { return painting(); });
  life_ = std::make_unique<DollLife>(*this, services_.stage, services_.timer, [this] { return painting(); }, [this] {
    for (const char* c : {"machiaj", "ruj_holder", "hairstyle_holder"})
      if (canvas(c).child("pensula").visible) return true;
    return false;
  });
  guide_->stageEntered();
}

Level_1::~Level_1() = default;

bool Level_1::homeConfirmOpen() const { return homeConfirm_ && homeConfirm_->isOpen(); }

void Level_1::onRemovedFromStage() {
  if (brushSound_) brushSound_->stop();
  services_.stage.setComingNext("stage", {});
  break_->screenRemoved();
}

// --- stage machine ---

void Level_1::enterStage(int n) {
  const road::StageInfo& s = road::stageInfo(n);
  // Moving on to the next part is a new screen to the renderer: it gives back what the part that
  // went drew.
  int part = static_cast<int>(s.part);
  if (part_ != 0 && part != part_) services_.stage.newScreen();
  part_ = part;
  if (s.entry == road::Entry::MakeupMenu) services_.ads.loadFullScreen();
  stop();
  services_.stage.setComingNext("stage", comingAfter(n));
  services_.device.log("Level 1 tracing...");
  switch (s.entry) {
    case road::Entry::MakeupMenu: GameLevel_1(); break;
    case road::Entry::Makeup: GameLevel_2(); break;
    case road::Entry::Lipstick: GameLevel_3(); break;
    case road::Entry::Texture: GameLevel_4(); break;
    case road::Entry::Hairstyle: GameLevel_5(); break;
    case road::Entry::Dye: GameLevel_6(); break;
    case road::Entry::Hub: GameLevel_7(); break;
    case road::Entry::Category: GameLevel_category(*s.category); break;
    case road::Entry::Final: GameLevel_14(); break;
  }
  if (guide_) guide_->stageEntered();
  if (life_) life_->stageEntered();
}

// What a touch on a stage may show next: the palettes it opens (the face's on the makeup stages,
// the dye on the hair stages), each hairstyle the doll may put on and its button's ring, the Next
// arrow on the stages that offer it, the advert break's overlays on the stages that end in one,
// the stages it leads to (a break leads on too), and from the last stage the title.
std::vector<display::Stage::Coming> Level_1::comingAfter(int n) const {
  const road::StageInfo& s = road::stageInfo(n);
  // What the next touch shows goes first, what the one after it shows later.
  std::vector<display::Stage::Coming> next;
  if (s.offersNext) next.emplace_back(child("next1"), 2);
  if (s.entry == road::Entry::Hairstyle) {
    for (int k = 1; k <= HairCanvas::kHairstyles; ++k) next.emplace_back(child("hairstyle" + std::to_string(k)));
    for (int k = 1; k <= HairCanvas::kHairstyles; ++k)
      for (const char* layer : {"peruca", "lumini"}) next.emplace_back(child("hairstyle_holder").child(layer), k + 1);
  }
  for (const char* p : s.mayShow) next.emplace_back(child(p));
  for (int to : s.leadsTo) next.emplace_back(*this, to);
  if (s.entry == road::Entry::Final && factory()) next.emplace_back(factory()->symbolOfClass(Config::SPLASH_SCREEN));
  return next;
}

// Binds the advert handlers of the break this stage can start, with the map's destination.
void Level_1::makeBreakReady(int stage) {
  const road::StageInfo& s = road::stageInfo(stage);
  break_->makeReady(s.breakTo, s.breakShowsPanel);
}

void Level_1::bind(const std::string& control, int stage, Handler h, EventType type) {
  handlers_.bind(child(control), type, stage, std::move(h));
}

void Level_1::unbind(const std::string& control, int stage, EventType type) {
  handlers_.unbind(child(control), type, stage);
}

void Level_1::offerNext(int stage, std::function<void()> action) {
  Clip& next = child("next1");
  if (!next.visible || next.currentFrame() != 2) Main::effect(Config::SFX_NEXT_OFFERED);
  next.visible = true;
  next.gotoAndStop(2);
  bind("next1", stage, [this, stage, action](Event&) {
    unbind("next1", stage);
    Main::effect(Config::SFX_NEXT);
    action();
  });
}

void Level_1::setNextFrame(int frame) { child("next1").gotoAndStop(frame); }

// --- palettes ---

BrushCanvas& Level_1::canvas(const char* canvasName) { return childAs<BrushCanvas>(canvasName); }

bool Level_1::painting() {
  for (const char* c : {"machiaj", "ruj_holder", "hairstyle_holder"})
    if (canvas(c).drawing) return true;
  return false;
}

// The sound of a palette control: a reset wipes, a lipstick texture shows the star effect, a
// swatch or size button is a pick; the backing makes none.
const char* Level_1::paletteEffect(const std::string& control) {
  if (control.rfind("suport", 0) == 0) return nullptr;
  if (control.rfind("reset_", 0) == 0) return Config::SFX_RESET;
  if (control.rfind("textura_ruj", 0) == 0) return Config::SFX_SPARKLE;
  return Config::SFX_SWATCH;
}

void Level_1::openPalette(const Palette& p) {
  Clip& c = child(p.canvas);
  for (const auto& n : p.children) {
    c.child(n).visible = true;
    if (const char* sound = paletteEffect(n))
      c.child(n).addEventListener(EventType::Click, "effect", [sound](Event&) { Main::effect(sound); });
    // A colour or a texture is a pick for her; the sizes, the backing and the resets are not.
    bool pick = n.rfind("reset_", 0) != 0 && n.rfind("suport", 0) != 0 && n.rfind("marime", 0) != 0;
    if (pick) c.child(n).addEventListener(EventType::Click, "picked", [this](Event&) { life_->picked(); });
  }
}

void Level_1::closePalette(const Palette& p) {
  BrushCanvas& c = canvas(p.canvas);
  for (const auto& n : p.children) c.child(n).visible = false;
  if (!p.putsBrushAway) return;
  Clip& brush = c.child("pensula");
  brush.visible = false;
  brush.stopDrag();
  c.drawing = false;
}

// --- makeup: the menu and its three tool stages ---

void Level_1::GameLevel_1() {
  child("ecran_negru").visible = false;
  child("level_complete_mc").visible = false;
  child("next1").visible = false;
  check_game_machiaj();
  bind("machiaj_btn", road::kMakeupMenu, [this](Event&) {
    Main::effect(Config::SFX_TAP);
    openPalette(kMakeupPalette);
    moveTo(road::kMakeup);
    machiaj_var = true;
    setNextFrame(1);
  });
  bind("ruj_btn", road::kMakeupMenu, [this](Event&) {
    Main::effect(Config::SFX_TAP);
    ruj_var = true;
    openPalette(kLipstickPalette);
    closePalette(kMakeupPalette);
    moveTo(road::kLipstick);
    setNextFrame(1);
  });
  bind("ruj_texturi", road::kMakeupMenu, [this](Event&) {
    Main::effect(Config::SFX_TAP);
    textura_ruj_var = true;
    openPalette(kTexturePalette);
    moveTo(road::kTexture);
    setNextFrame(1);
  });
}

void Level_1::check_game_machiaj() {
  if (!(machiaj_var && ruj_var && textura_ruj_var)) return;
  offerNext(road::kMakeupMenu, [this] {
    setNextFrame(1);
    moveTo(road::kHairstyle);
  });
}

void Level_1::toolStageBack(int stage, std::vector<const Palette*> closes) {
  child("ochi").gotoAndStop(1);
  bind("mana_mc", stage, [this, closes](Event&) {
    Main::effect(Config::SFX_BACK);
    moveTo(road::kMakeupMenu);
    for (const Palette* p : closes) closePalette(*p);
  });
}

void Level_1::GameLevel_2() { toolStageBack(road::kMakeup, {&kMakeupPalette}); }
void Level_1::GameLevel_3() { toolStageBack(road::kLipstick, {&kLipstickPalette}); }
void Level_1::GameLevel_4() { toolStageBack(road::kTexture, {&kLipstickPalette, &kTexturePalette}); }

// --- hair: the hairstyle and dye stages ---

void Level_1::GameLevel_5() {
  for (int k = 1; k <= 15; ++k) bind("hairstyle" + std::to_string(k), road::kHairstyle, [this, k](Event&) { hairstyle_fun(k); });
  markHairstyle();
}

void Level_1::hairstyle_fun(int k) {
  BrushCanvas& hair = canvas("hairstyle_holder");
  hair.shapes->clear();
  for (const char* clip : {"peruca", "masca", "lumini", "hit_area"}) hair.child(clip).gotoAndStop(k + 1);
  Main::effect(Config::SFX_HAIR);
  life_->picked();
  markHairstyle();
  hairstyle_efect();
}

// The button of the hairstyle the doll wears shows its golden ring (frame 1 of the hair is her own,
// which has no button).
void Level_1::markHairstyle() {
  int worn = canvas("hairstyle_holder").child("peruca").currentFrame() - 1;
  for (int k = 1; k <= HairCanvas::kHairstyles; ++k) child("hairstyle" + std::to_string(k)).child("ales").visible = k == worn;
}

void Level_1::stea_efect() {
  Main::effect(Config::SFX_SPARKLE);
  for (int k = 1; k <= 4; ++k) child("stea" + std::to_string(k)).play();
}

void Level_1::hairstyle_efect() {
  stea_efect();
  next_btn_visible();
}

void Level_1::next_btn_visible() {
  offerNext(road::kHairstyle, [this] {
    child("next1").visible = false;
    moveTo(road::kDye);
    openPalette(kDyePalette);
  });
}

void Level_1::GameLevel_6() {
  bind("next_vopsea", road::kDye, [this](Event&) { next_vopsea_fun(); });
  makeBreakReady(road::kDye);
  bind("mana_mc", road::kDye, [this](Event&) {
    Main::effect(Config::SFX_BACK);
    closePalette(kDyePalette);
    moveTo(road::kHairstyle);
  });
}

void Level_1::next_vopsea_fun() {
  if (break_->running()) return;
  Main::effect(Config::SFX_NEXT);
  closePalette(kDyePalette);
  break_->start();
}

// --- final stage ---

void Level_1::GameLevel_14() {
  // A moment after the stage shows: the break that leads here may bring the sound back only after
  // the move, and the advert's closing sound goes first.
  services_.timer.schedule(kFanfareDelayMs, [] { Main::effect(Config::SFX_FANFARE); });
  bind("Next_btn", road::kFinal, [this](Event& e) { OnCarGame(e.currentTarget->name); });
  bind("Restart_btn", road::kFinal, [this](Event& e) { OnCarGame(e.currentTarget->name); });
}

void Level_1::OnCarGame(const std::string& control) {
  if (control != "Restart_btn") return;
  if (Main* main = Main::getInstance()) main->ResumeSound();
  services_.device.log("restart");
}

// Before the final stage, once the child has made anything, one tap must not throw the makeover
// away: home asks first.
void Level_1::Restart_btn_fun() {
  bool madeAnything = stage() > road::kMakeupMenu || machiaj_var || ruj_var || textura_ruj_var;
  if (stage() < road::kFinal && madeAnything) return homeConfirm_->open();
  goHome();
}

void Level_1::goHome() {
  if (Main* main = Main::getInstance()) main->loadScreen(Config::SPLASH_SCREEN);
}

void Level_1::showBreakOverlays(bool blackScreen, bool levelComplete) {
  child("ecran_negru").visible = blackScreen;
  child("level_complete_mc").visible = levelComplete;
}

// The final-stage panel goes on the play screen at (715, 0), above its art; each call adds a new
// loader above the earlier ones.
void Level_1::arata_baner() {
  Main* main = Main::getInstance();
  auto loader = main ? main->panels().load(services_.settings.finalPanelUrl) : std::make_shared<display::Loader>();
  loader->name = "final_panel";
  loader->x = 715, loader->y = 0;
  finalPanels_.push_back(static_cast<display::Loader*>(addChild(std::move(loader))));
}
