#pragma once
// The play screen: a clip with one frame per stage, the frame shown being the current stage. Four
// makeup stages, two hair stages, the wardrobe hub, a stage per wardrobe category and the final
// stage (play/stage_map.h). Every move to a stage runs that stage's entry at once; a move to the
// current stage runs nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/services.h"
#include "platform/display/clip.h"
#include "platform/display/loader.h"
#include "play/advert_break.h"
#include "play/stage_handlers.h"
#include "play/stage_map.h"
#include "play/wardrobe.h"

class BrushCanvas;
class BrushSound;
class DollLife;
class Guide;
class HomeConfirm;

class Level_1 : public display::Clip, public BreakScreen {
 public:
  static constexpr int kStages = road::kStages;
  static int GAMESTATE;  // the stage a new play screen shows
  static constexpr double kFanfareDelayMs = 350;  // from entering the final stage to its fanfare

  Level_1(const display::ClipInit& init, Services& services);
  ~Level_1() override;

  int stage() const { return currentFrame(); }
  // Move to stage n: shows frame n and stays there, running its entry if n is not current.
  void moveTo(int n) override { gotoAndStop(n); }

  // Tool flags: the makeup, lipstick and texture stages were opened from stage 1.
  bool machiaj_var = false, ruj_var = false, textura_ruj_var = false;
  // Visited and selection flags of the wardrobe categories.
  WardrobeFlags wardrobe;

  const AdvertBreak& advertBreak() const { return *break_; }

  // What an advert break does to this screen.
  void showBreakOverlays(bool blackScreen, bool levelComplete) override;
  void arata_baner() override;
  std::shared_ptr<display::Clip> breakClip() override { return shared_from_this(); }
  // The final-stage panels added so far (one per call of arata_baner).
  const std::vector<display::Loader*>& finalPanels() const { return finalPanels_; }

  // Home's question is showing: the makeover waits under it.
  bool homeConfirmOpen() const;
  const Guide& guide() const { return *guide_; }
  const BrushSound& brushSound() const { return *brushSound_; }
  const DollLife& life() const { return *life_; }

 protected:
  void onRemovedFromStage() override;

 private:
  using Event = display::PointerEvent;
  using Handler = StageHandlers::Handler;

  void enterStage(int n);
  std::vector<display::Stage::Coming> comingAfter(int n) const;
  void bind(const std::string& control, int stage, Handler h, display::EventType type = display::EventType::Click);
  void unbind(const std::string& control, int stage, display::EventType type = display::EventType::Click);
  // To offer Next: show it on frame 2 with one press action, which removes itself when it runs.
  void offerNext(int stage, std::function<void()> action);
  void setNextFrame(int frame);

  // Palettes opened and closed from outside their canvases.
  struct Palette {
    const char* canvas;
    std::vector<std::string> children;
    bool putsBrushAway;
  };
  static const Palette kMakeupPalette, kLipstickPalette, kTexturePalette, kDyePalette;
  static const char* paletteEffect(const std::string& control);
  void openPalette(const Palette& p);
  void closePalette(const Palette& p);
  BrushCanvas& canvas(const char* canvasName);
  bool painting();

  // Stage set-ups.
  void GameLevel_1();
  void GameLevel_2();
  void GameLevel_3();
  void GameLevel_4();
  void GameLevel_5();
  void GameLevel_6();
  void GameLevel_7();
  void GameLevel_category(const CategoryInfo& c);
  void makeBreakReady(int stage);
  void GameLevel_14();
  void check_game_machiaj();
  void toolStageBack(int stage, std::vector<const Palette*> closes);

  void hairstyle_fun(int k);
  void hairstyle_efect();
  void markHairstyle();
  void next_btn_visible();
  void next_vopsea_fun();
  void stea_efect();

  void categoryPress(Category c);
  void fillRacks(Category c);
  void pick(Category c, int slot, int variant);
  void markWorn(Category c);
  void wear(Category c, int slot, bool on, int variant = 0);
  void verifica_final();

  void Restart_btn_fun();
  void goHome();
  void OnCarGame(const std::string& control);

  Services& services_;
  StageHandlers handlers_;
  std::unique_ptr<AdvertBreak> break_;
  int part_ = 0;  // the road's part the stage shown belongs to (0 before the first)
  std::vector<display::Loader*> finalPanels_;
  std::unique_ptr<HomeConfirm> homeConfirm_;
  std::unique_ptr<Guide> guide_;
  std::unique_ptr<BrushSound> brushSound_;
  std::unique_ptr<DollLife> life_;
};
