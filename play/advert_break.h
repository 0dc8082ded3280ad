#pragma once
// The advert break between two phases of the game: the screen is covered, the music button and
// banner go, and after 3000 ms a full-screen advert is asked for; when it is closed or fails, the
// play screen moves on to the break's destination. A play screen has at most one set of advert
// handlers, bound from the entry of a stage that can start a break until that break ends.
#include <memory>
#include <string>

#include "app/services.h"

class Level_1;

class AdvertBreak {
 public:
  static constexpr double kWaitMs = 3000;
  // How long a show request may go without any answer from the advert service.
  static constexpr double kAnswerTimeoutMs = 10000;
  enum class State { NoBreak, Waiting, ShowRequested, AdvertShowing, Ended };

  AdvertBreak(Level_1& screen, Services& services);
  ~AdvertBreak();

  // Binds a set of advert handlers with this destination, unless the screen has one already.
  void makeReady(int destination, bool finalPanel);
  // Starts the break: overlays, MuteSound, the one-shot timer. The trigger's own first step has
  // been done by the caller.
  void start();
  // The screen left the display: a set that has no break under way is unbound.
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
  void bindSet(const std::shared_ptr<display::Clip>& keep = nullptr);
  void unbindSet();
  void cancelAnswerTimer();
  // Marks the break ended; the screen it returns keeps it alive through the closing steps.
  std::shared_ptr<display::Clip> end();
  bool awaitingAnswer() const { return state_ == State::ShowRequested || state_ == State::AdvertShowing; }

  Level_1& screen_;
  Services& services_;
  std::string key_;
  bool bound_ = false;
  int destination_ = 0;
  bool finalPanel_ = false;
  State state_ = State::NoBreak;
  platform::Timer::Id answerTimer_ = 0;
};
