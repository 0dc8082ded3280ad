#pragma once
// The application object: the root clip and the one owner of the shell. Its main timeline plays
// the intro, starts the advert banner and then runs the start-up routine; it is also the screen
// manager, the owner of the music and of the exit dialog for the whole run.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/services.h"
#include "platform/display/clip.h"
#include "screens/panels.h"

class Exit_page;

class Main : public display::Clip {
 public:
  Main(const display::ClipInit& init, Services& services);
  ~Main() override;

  static Main* getInstance();

  // Replaces the current screen by a new instance of the named screen class. A name with no
  // screen class leaves the container empty and throws std::invalid_argument.
  void loadScreen(const std::string& screenName);
  void unloadScreen();

  // Clear the screen of the music button and the banner before something covers the game, and
  // bring them back (with a fresh banner) afterwards. Covers may overlap (the exit dialog opened
  // during an advert break): the button and the banner come back when the last one has gone.
  void MuteSound();
  void ResumeSound();
  bool exitDialogOpen() const;

  // A screen whose advert break is under way when it leaves the display is kept until the break
  // ends, so the break can finish its steps.
  void keepScreen(std::shared_ptr<display::Clip> screen);
  void releaseScreen(const display::Clip* screen);
  // Plays a short sound effect, unless the music button is switched off (to a parent it means
  // "sound off", so switching it off also cuts the effects still ringing) or something covers the
  // game (between MuteSound and ResumeSound). `loops` repeats it (-1: until stopped); returns the
  // playing channel, or null when nothing plays. While an effect plays the music is ducked, so the
  // effect is heard over it.
  std::shared_ptr<platform::SoundChannel> playEffect(const std::string& className, int loops = 0);
  // The same on the running application, if there is one.
  static void effect(const std::string& className);
  // Foreground gained or lost: volume and idle mode.
  void activate();
  void deactivate();

  Services& services() { return services_; }
  display::Clip* currentScreen() const;
  Exit_page* exitDialog() const { return options_mc.get(); }
  panels::Panels& panels() { return panels_; }

 private:
  void IncarcaBanner();
  void playBgSound(const std::string& className);
  void onsongs();
  void duckMusic();
  void showSplash();
  void checkKeypress(display::KeyEvent& e);
  void openExitDialog();
  void fl_ExitApplication();
  void fl_ExitNot();

  static Main* _instance;
  Services& services_;
  panels::Panels panels_;  // the signing key is read once, at start
  display::Clip* container = nullptr;
  display::Clip* songs_btn = nullptr;
  std::shared_ptr<Exit_page> options_mc;
  std::shared_ptr<platform::SoundClip> bgSnd;
  std::shared_ptr<platform::SoundChannel> channel1;
  int covers_ = 0;  // MuteSound calls not yet matched by a ResumeSound
  std::vector<std::shared_ptr<display::Clip>> keptScreens_;
  std::map<std::string, std::shared_ptr<platform::SoundClip>> effects_;  // by class name
  std::vector<std::shared_ptr<platform::SoundChannel>> ringing_;        // effects that may still play
  double musicLevel_ = 1;          // the music's own level: lowered while effects ring
  platform::Timer::Id duckCheck_ = 0;  // the next look at whether the effects have ended
};
