#pragma once
// The advert break between two phases of the game: the screen is covered, the music button and
// banner go, and after 3000 ms a full-screen advert is asked for; when it is closed or fails, the
// play screen moves on to the break's destination. A play screen has at most one set of advert
// handlers, bound from the entry of a stage that can start a break until that break ends.
#include <memory>
#include <string>

#include "app/services.h"
#include "platform/display/clip.h"

// What a break does to the screen it covers.
class BreakScreen {
 public:
  virtual void showBreakOverlays(bool blackScreen, bool levelComplete) = 0;
  virtual void moveTo(int stage) = 0;
  // The final-stage panel, after the second break.
  virtual void arata_baner() = 0;
  // The screen as a clip, to keep it while a break under way outlives its place on the display.
  virtual std::shared_ptr<display::Clip> breakClip() = 0;

 protected:
  ~BreakScreen() = default;
};

class AdvertBreak {
 public:
  static constexpr double kWaitMs = 3000;
  // How long a show request may go without any answer from the advert service.
  static constexpr double kAnswerTimeoutMs = 10000;
  // While the exit dialog is open nothing is shown over it: the show request waits, looking again
  // this often, until the dialog has closed.
  static constexpr double kDialogRetryMs = 100;
  enum class State { NoBreak, Waiting, ShowRequested, AdvertShowing, Ended };

  AdvertBreak(BreakScreen& screen, Services& services);
  ~AdvertBreak();
  AdvertBreak(const AdvertBreak&) = delete;
  AdvertBreak& operator=(const AdvertBreak&) = delete;

  // Binds a set of advert handlers with this destination, unless the screen has one already.
  void makeReady(int destination, bool finalPanel);
  // Starts the break: overlays, MuteSound, the one-shot timer. The trigger's own first step has
  // been done by the caller.
  void start();
  // The screen left the display: a set that has no break under way is unbound; a break under way
  // goes on, and the application keeps the screen until it ends.
  void screenRemoved();

  State state() const { return state_; }
  bool running() const { return state_ == State::Waiting || state_ == State::ShowRequested || state_ == State::AdvertShowing; }
  bool hasHandlers() const { return bound_; }

 private:
  void haida();
  void onShown();
  void onClosed();
  void onFailed();
  void onClicked();
  void bindSet();
  void unbindSet();
  void cancelTimers();
  // Marks the break ended and lets go of any hold on the screen; the pointer it returns keeps the
  // screen through the closing steps.
  std::shared_ptr<display::Clip> end();
  bool awaitingAnswer() const { return state_ == State::ShowRequested || state_ == State::AdvertShowing; }

  BreakScreen& screen_;
  Services& services_;
  std::string key_;
  bool bound_ = false;
  int destination_ = 0;
  bool finalPanel_ = false;
  State state_ = State::NoBreak;
  platform::Timer::Id waitTimer_ = 0;
  platform::Timer::Id answerTimer_ = 0;
};
