#include "play/advert_break.h"

#include "app/config.h"
#include "app/main_clip.h"

using platform::AdEvent;

namespace {
int serial = 0;
}

AdvertBreak::AdvertBreak(BreakScreen& screen, Services& services)
    : screen_(screen), services_(services), key_("advert-break-" + std::to_string(++serial)) {}

// The break goes with its screen, and the game's services outlive every screen: whatever the
// break left with the advert service or the clock is taken back here.
AdvertBreak::~AdvertBreak() {
  cancelTimers();
  unbindSet();
}

void AdvertBreak::makeReady(int destination, bool finalPanel) {
  if (bound_) return;
  destination_ = destination;
  finalPanel_ = finalPanel;
  state_ = State::NoBreak;
  bindSet();
}

void AdvertBreak::bindSet() {
  auto& ads = services_.ads;
  ads.addListener(AdEvent::Shown, key_, [this](const platform::AdEventInfo&) { onShown(); });
  ads.addListener(AdEvent::Closed, key_, [this](const platform::AdEventInfo&) { onClosed(); });
  ads.addListener(AdEvent::Failed, key_, [this](const platform::AdEventInfo&) { onFailed(); });
  ads.addListener(AdEvent::Clicked, key_, [this](const platform::AdEventInfo&) { onClicked(); });
  bound_ = true;
}

void AdvertBreak::unbindSet() {
  if (!bound_) return;
  for (AdEvent e : {AdEvent::Shown, AdEvent::Closed, AdEvent::Failed, AdEvent::Clicked})
    services_.ads.removeListener(e, key_);
  bound_ = false;
}

void AdvertBreak::start() {
  if (running() || !bound_) return;
  state_ = State::Waiting;
  screen_.showBreakOverlays(true, true);
  if (Main* main = Main::getInstance()) main->MuteSound();
  waitTimer_ = services_.timer.schedule(kWaitMs, [this] { haida(); });
}

void AdvertBreak::haida() {
  waitTimer_ = 0;
  Main* main = Main::getInstance();
  if (main && main->exitDialogOpen()) {
    waitTimer_ = services_.timer.schedule(kDialogRetryMs, [this] { haida(); });
    return;
  }
  state_ = State::ShowRequested;
  services_.ads.showFullScreen();
  // A service that never answers would leave the child before a black screen for good: with no
  // word at all by then, the break ends as if the advert had failed. A shown advert has answered
  // and may take as long as it likes.
  if (state_ == State::ShowRequested)
    answerTimer_ = services_.timer.schedule(kAnswerTimeoutMs, [this] {
      answerTimer_ = 0;
      if (state_ == State::ShowRequested) onFailed();
    });
}

// Events only count while the break waits for the advert's answer: an event that comes before
// the show request or after the end belongs to no break of this screen.
void AdvertBreak::onShown() {
  if (state_ != State::ShowRequested) return;
  state_ = State::AdvertShowing;
  cancelTimers();
  screen_.showBreakOverlays(true, false);
}

void AdvertBreak::onClosed() {
  if (!awaitingAnswer()) return;
  auto keep = end();
  if (Main* main = Main::getInstance()) main->ResumeSound();
  Main::effect(Config::SFX_ADVERT_CLOSED);
  screen_.showBreakOverlays(false, false);
  screen_.moveTo(destination_);
  services_.ads.loadFullScreen();
  if (finalPanel_) screen_.arata_baner();
  unbindSet();
}

void AdvertBreak::onFailed() {
  if (!awaitingAnswer()) return;
  auto keep = end();
  screen_.showBreakOverlays(false, false);
  screen_.moveTo(destination_);
  if (finalPanel_) screen_.arata_baner();
  if (Main* main = Main::getInstance()) main->ResumeSound();
  unbindSet();
}

std::shared_ptr<display::Clip> AdvertBreak::end() {
  state_ = State::Ended;
  cancelTimers();
  auto keep = screen_.breakClip();
  if (Main* main = Main::getInstance()) main->releaseScreen(keep.get());
  return keep;
}

void AdvertBreak::cancelTimers() {
  for (platform::Timer::Id* id : {&waitTimer_, &answerTimer_}) {
    if (*id) services_.timer.cancel(*id);
    *id = 0;
  }
}

void AdvertBreak::onClicked() { services_.device.log(platform::adEventName(AdEvent::Clicked)); }

void AdvertBreak::screenRemoved() {
  if (!running()) return unbindSet();
  if (Main* main = Main::getInstance()) main->keepScreen(screen_.breakClip());
}
