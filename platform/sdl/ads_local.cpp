#include "platform/sdl/ads_local.h"

#include <exception>

#include "platform/sdl/hit_layer.h"

namespace platform {

LocalAds::LocalAds(display::Stage& stage, display::ClipFactory& factory, Timer& timer)
    : stage_(stage), factory_(factory), timer_(timer) {
  // A shown advert is its own window, as on a phone: the keys are its, and the back key closes it
  // once its close control is there. The service is made before the game, so it hears keys first.
  stage_.addKeyListener(kAdvertLayer, [this](display::KeyEvent& e) {
    if (!showing_) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.key == display::Key::Back && closeButton_ && closeButton_->visible) closeAdvert();
  });
}

LocalAds::~LocalAds() {
  stage_.removeKeyListener(kAdvertLayer);
  if (loadTimer_) timer_.cancel(loadTimer_);
  if (closeTimer_) timer_.cancel(closeTimer_);
  for (Timer::Id id : pendingEvents_) timer_.cancel(id);
  stage_.setComingNext(kAdvertLayer, {});
  stage_.setComingNext(kBannerLayer, {});
  // The layers' handlers point at this service: take them off the stage with it.
  removeLayer(banner_);
  removeLayer(showing_);
}

void LocalAds::start(const std::string& appKey, const AdAudience& audience) {
  started_ = true;
  appKey_ = appKey;
  audience_ = audience;
}

// --- events ---

void LocalAds::post(AdEvent event, std::string detail) {
  auto id = std::make_shared<Timer::Id>(0);
  AdEventInfo info{event, std::move(detail)};
  *id = timer_.schedule(0, [this, id, info] {
    pendingEvents_.erase(*id);
    deliver(info);
  });
  pendingEvents_.insert(*id);
}

void LocalAds::deliver(const AdEventInfo& info) {
  auto it = listeners_.find(info.event);
  if (it == listeners_.end()) return;
  auto handlers = it->second;  // a handler may add or remove listeners
  for (auto& h : handlers) h.second(info);
}

bool LocalAds::addListener(AdEvent event, const std::string& key, std::function<void(const AdEventInfo&)> h) {
  auto& list = listeners_[event];
  for (auto& l : list)
    if (l.first == key) return false;
  list.emplace_back(key, std::move(h));
  return true;
}

bool LocalAds::removeListener(AdEvent event, const std::string& key) {
  auto& list = listeners_[event];
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->first == key) {
      list.erase(it);
      return true;
    }
  return false;
}

// --- house clips ---

std::shared_ptr<display::Clip> LocalAds::makeHouseClip(const char* symbol, int& nextFrame) {
  if (!factory_.library().find(symbol)) return nullptr;
  std::shared_ptr<display::Clip> clip;
  try {
    clip = factory_.create(symbol);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (nextFrame > clip->totalFrames()) nextFrame = 1;
  clip->gotoAndStop(nextFrame);
  nextFrame = nextFrame % clip->totalFrames() + 1;
  return clip;
}

void LocalAds::removeLayer(std::shared_ptr<display::Clip>& layer) {
  if (layer && layer->parent()) layer->parent()->removeChild(layer.get());
  layer.reset();
}

// --- banner ---

void LocalAds::loadBanner(BannerSize, BannerEdge edge) {
  if (!started_) return;
  bool shown = banner_ && banner_->visible;
  removeLayer(banner_);
  auto art = makeHouseClip(kBannerSymbol, nextBannerFrame_);
  if (!art) return;
  auto layer = std::make_shared<HitLayer>(art->getBounds(art.get()));
  layer->name = kBannerLayer;
  layer->x = kBannerX;
  layer->y = edge == BannerEdge::Bottom ? kBannerBottomY : kBannerTopY;
  layer->visible = shown;
  layer->addChild(art);  // the layer catches the pointer over the whole strip; house banners lead nowhere
  banner_ = layer;
  // The next banner comes back with the next screen or after a break: its pictures are made before.
  if (art->symbol()) stage_.setComingNext(kBannerLayer, {{*art->symbol(), nextBannerFrame_}});
  stage_.overlay().addChildAt(layer, 0);  // beneath a full-screen advert
  stage_.refreshHover();
}

void LocalAds::showBanner() {
  if (!started_ || !banner_ || banner_->visible) return;
  banner_->visible = true;
  stage_.refreshHover();
}

void LocalAds::hideBanner() {
  if (!started_ || !banner_ || !banner_->visible) return;
  banner_->visible = false;
  stage_.refreshHover();
}

// --- full screen ---

void LocalAds::loadFullScreen() {
  if (!started_) return post(AdEvent::Failed, "the advert service is not started");
  if (!factory_.library().find(kAdvertSymbol)) return post(AdEvent::Failed, "the art has no house advert");
  if (loading_ || ready_) return;
  loading_ = true;
  loadTimer_ = timer_.schedule(kLoadDelayMs, [this] {
    loadTimer_ = 0;
    becomeReady();
  });
}

void LocalAds::becomeReady() {
  loading_ = false;
  auto art = makeHouseClip(kAdvertSymbol, nextAdvertFrame_);
  if (!art || !art->getChildByName(kCloseButton)) return post(AdEvent::Failed, "the house advert cannot be made");
  auto layer = std::make_shared<HitLayer>(display::Stage::widest());
  layer->name = kAdvertLayer;
  layer->addChild(art);
  layer->addEventListener(display::EventType::Click, "house_advert", [this](display::PointerEvent& e) {
    e.stopPropagation();
    if (closeButton_ && isWithin(e.target, closeButton_)) closeAdvert();
    else post(AdEvent::Clicked, adEventName(AdEvent::Clicked));
  });
  ready_ = layer;
  // Its pictures are made while the game waits for the break.
  if (art->symbol()) stage_.setComingNext(kAdvertLayer, {{*art->symbol(), art->currentFrame()}});
}

void LocalAds::showFullScreen() {
  if (!started_) return post(AdEvent::Failed, "the advert service is not started");
  if (showing_) return post(AdEvent::Failed, "an advert is already showing");
  if (!ready_) return post(AdEvent::Failed, "no advert is ready");
  showing_ = std::move(ready_);
  stage_.setComingNext(kAdvertLayer, {});
  closeButton_ = showing_->getChildAt(0)->getChildByName(kCloseButton);
  closeButton_->visible = false;
  closeTimer_ = timer_.schedule(kCloseDelayMs, [this] {
    closeTimer_ = 0;
    if (closeButton_) closeButton_->visible = true;
    stage_.refreshHover();
  });
  stage_.overlay().addChild(showing_);
  stage_.refreshHover();
  post(AdEvent::Shown, adEventName(AdEvent::Shown));
}

void LocalAds::closeAdvert() {
  if (closeTimer_) timer_.cancel(closeTimer_);
  closeTimer_ = 0;
  closeButton_ = nullptr;
  removeLayer(showing_);
  stage_.refreshHover();
  post(AdEvent::Closed, adEventName(AdEvent::Closed));
}

}  // namespace platform
