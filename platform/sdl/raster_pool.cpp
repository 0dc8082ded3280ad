#include "platform/sdl/raster_pool.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::sdl {

// Rounding makes nearly equal scales one entry: 1.5 gives 1536, and so does 1.5001. The entry's
// job keeps the exact scale.
RasterPool::Key RasterPool::keyOf(const display::Picture& picture, float scale) {
  return {&picture, std::lround(static_cast<double>(scale) * 1024)};
}

Raster Raster::of(std::shared_ptr<display::Image> image, OneColourSource oneColour) {
  Raster r;
  if (!image) return r;
  r.width = image->width, r.height = image->height;
  r.opaque = std::all_of(image->pixels.begin(), image->pixels.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
  r.hitMask = std::make_shared<const HitMask>(*image, r.opaque);
  const std::uint32_t first = image->pixels.empty() ? 0 : image->pixels.front();
  r.uniform = image->pixels.size() > 1 && (first >> 24) != 0 &&
              std::all_of(image->pixels.begin(), image->pixels.end(), [first](std::uint32_t p) { return p == first; });
  if (r.uniform) {
    auto one = std::make_shared<display::Image>();
    one->width = one->height = 1;
    one->pixels = {first};
    image = std::move(one);
  } else if (oneColour) {
    r.oneColour = oneColour(*image);
  }
  r.image = std::move(image);
  return r;
}

RasterPool::RasterPool(ContentSdl& content, int workers, std::function<void()> finished)
    : content_(content), finished_(std::move(finished)) {
  for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

RasterPool::~RasterPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, or a worker that has just tested the flag and is about to sleep would
    // miss the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

int RasterPool::defaultWorkers() {
#ifdef __EMSCRIPTEN__
  return 0;
#else
  // A few: the main thread draws and makes pictures too, and a tablet has four to eight cores.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) - 1;
#endif
}

size_t RasterPool::bytesOf(const Job& job) {
  // The size comes from the picture and scale alone, so work can be budgeted before it is made:
  // 1000 x 500 pixels count as 2,000,000 bytes.
  auto [w, h] = ContentSdl::rasterSize(*job.picture, job.scale);
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

void RasterPool::need(const display::Picture& picture, float scale) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_[keyOf(picture, scale)];
  if (!e.job.picture) e.job = {&picture, scale};
  if (e.needed) return;
  // Also shields the entry: ahead() and next() drop no needed image, and takeNearestAhead() passes
  // it by.
  e.needed = true;
  e.order = ++needs_;
  wake_.notify_one();
}

void RasterPool::neededNow(const std::vector<Key>& now) {
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    if (e.needed && std::find(now.begin(), now.end(), it->first) == now.end()) e.needed = false, e.wanted = e.planned;
    // One a worker is making stays until it is done.
    it = e.wanted || (e.state == State::Running && !e.bands) ? std::next(it) : entries_.erase(it);
  }
}

Raster RasterPool::take(const display::Picture& picture, float scale) {
  std::unique_lock lock(mutex_);
  auto it = entries_.find(keyOf(picture, scale));
  if (it == entries_.end()) {
    it = entries_.emplace(keyOf(picture, scale), Entry{}).first;
    it->second.job = {&picture, scale};
  }
  it->second.needed = true;  // a worker that has it keeps its image for this call
  // Queued, or part made by step(): made here.
  if (it->second.state == State::Queued || it->second.bands) make(lock, it);
  done_.wait(lock, [&] { return it->second.state == State::Done; });
  Raster r = std::move(it->second.raster);
  entries_.erase(it);
  return r;
}

std::shared_ptr<const HitMask> RasterPool::anyDone(const display::Picture& picture) const {
  std::lock_guard lock(mutex_);
  for (auto it = entries_.lower_bound({&picture, 0}); it != entries_.end() && it->first.picture == &picture; ++it)
    if (it->second.state == State::Done && it->second.raster.hitMask) return it->second.raster.hitMask;
  return nullptr;
}

Raster RasterPool::takeIfDone(const display::Picture& picture, float scale, bool& done) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(keyOf(picture, scale));
  // A picture that does not draw is done too, with a null image, so callers must test `done` and
  // not the image.
  done = it != entries_.end() && it->second.state == State::Done;
  if (!done) return {};
  Raster r = std::move(it->second.raster);
  entries_.erase(it);
  return r;
}

bool RasterPool::takeNearestAhead(Job& job, Raster& raster) {
  std::lock_guard lock(mutex_);
  auto nearest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (!it->second.needed && it->second.state == State::Done &&
        (nearest == entries_.end() || it->second.order < nearest->second.order))
      nearest = it;
  if (nearest == entries_.end()) return false;
  job = nearest->second.job;
  raster = std::move(nearest->second.raster);
  entries_.erase(nearest);
  return true;
}

void RasterPool::ahead(const std::vector<Job>& soon, const std::vector<Job>& later, size_t bytes) {
  std::lock_guard lock(mutex_);
  aheadBytes_ = bytes;
  std::map<Key, size_t> wanted;  // the order
  for (const auto* list : {&soon, &later})
    for (const Job& j : *list) wanted.emplace(keyOf(*j.picture, j.scale), wanted.size() + 1);
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    auto w = wanted.find(it->first);
    e.planned = w != wanted.end();
    e.wanted = e.needed || e.planned;
    if (w != wanted.end()) e.order = w->second, wanted.erase(w);
    // One a worker is making stays until it is done; one part made by step() just goes.
    it = e.wanted || (e.state == State::Running && !e.bands) ? std::next(it) : entries_.erase(it);
  }
  for (const auto* list : {&soon, &later}) {
    for (const Job& j : *list) {
      auto w = wanted.find(keyOf(*j.picture, j.scale));
      if (w == wanted.end()) continue;
      Entry e;
      e.job = j, e.order = w->second, e.planned = true;
      entries_.emplace(w->first, std::move(e));
      wanted.erase(w);
    }
  }
  wake_.notify_all();
}

size_t RasterPool::heldBytes() const {
  std::lock_guard lock(mutex_);
  size_t bytes = 0;
  for (const auto& [k, e] : entries_)
    if (e.state == State::Done && e.raster.image) bytes += e.raster.image->pixels.size() * 4;
  return bytes;
}

size_t RasterPool::pictures() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

int RasterPool::made() const {
  std::lock_guard lock(mutex_);
  return made_;
}

std::map<RasterPool::Key, RasterPool::Entry>::iterator RasterPool::next() {
  auto best = entries_.end();
  // An image made holds its own size (a uniform picture's is one pixel); one being made, its raster's.
  auto holds = [](const Entry& e) {
    return e.state == State::Done && e.raster.image ? e.raster.image->pixels.size() * 4 : bytesOf(e.job);
  };
  size_t held = 0;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    const Entry& e = it->second;
    if (!e.needed && e.state != State::Queued) held += holds(e);
    if (e.state != State::Queued) continue;
    if (best == entries_.end() || e.needed > best->second.needed ||
        (e.needed == best->second.needed && e.order < best->second.order))
      best = it;
  }
  if (best == entries_.end() || best->second.needed) return best;
  // Work ahead goes nearest first while its images fit: images further away than it make room
  // (they are made again if they still fit later), and when they cannot, the rest waits.
  size_t bytes = bytesOf(best->second.job);
  while (held + bytes > aheadBytes_) {
    auto furthest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (!it->second.needed && it->second.state == State::Done && it->second.order > best->second.order &&
          (furthest == entries_.end() || it->second.order > furthest->second.order))
        furthest = it;
    if (furthest == entries_.end()) return entries_.end();
    held -= holds(furthest->second);
    furthest->second.state = State::Queued;
    furthest->second.raster = {};
  }
  return best;
}

std::map<RasterPool::Key, RasterPool::Entry>::iterator RasterPool::nextStep(bool aheadToo) {
  // What a frame needs first, a picture begun before the others, and one begun ahead is finished
  // before another begins (so one part-made image is held at a time).
  auto running = [this](bool needed) {
    return std::find_if(entries_.begin(), entries_.end(), [needed](const auto& kv) {
      return kv.second.state == State::Running && kv.second.needed == needed;
    });
  };
  if (auto it = running(true); it != entries_.end()) return it;
  // Of what a frame needs, the smallest first: a frame that does not wait shows the most of its
  // pictures at once, and the stage-sized ones a frame or two later.
  auto smallest = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.needed && it->second.state == State::Queued &&
        (smallest == entries_.end() || bytesOf(it->second.job) < bytesOf(smallest->second.job)))
      smallest = it;
  if (smallest != entries_.end() || !aheadToo) return smallest;
  auto queued = next();
  if (auto it = running(false); it != entries_.end()) return it;
  return queued;
}

void RasterPool::setOneColour(OneColourSource oneColour) {
  std::lock_guard lock(mutex_);
  oneColour_ = oneColour;
}

void RasterPool::make(std::unique_lock<std::mutex>& lock, std::map<Key, Entry>::iterator it) {
  it->second.state = State::Running;
  Job job = it->second.job;
  OneColourSource oneColour = oneColour_;
  std::unique_ptr<SvgBands> bands = std::move(it->second.bands);
  lock.unlock();
  // What step() began is finished, not begun again.
  std::shared_ptr<display::Image> image;
  if (bands) {
    while (!bands->done()) bands->step(ContentSdl::bandRows(bands->width()));
    image = bands->take();
  } else {
    image = content_.renderPicture(*job.picture, job.scale);
  }
  Raster r = Raster::of(std::move(image), oneColour);
  lock.lock();
  finish(it, std::move(r));
}

void RasterPool::finish(std::map<Key, Entry>::iterator it, Raster r) {
  ++made_;
  Entry& e = it->second;
  e.state = State::Done;
  e.bands.reset();
  if (e.needed || e.wanted) e.raster = std::move(r);
  else entries_.erase(it);  // no longer wanted while it was made
  done_.notify_all();
}

// A band fills the time left, yet is never so short that the parse takes more than half of it (a
// slice may then run past the time asked for, rather than parse a complex picture once for every
// few rows), unless that would make the band take longer than kMostBandMs: where parsing alone
// takes most of a frame (long paths on a slow machine), a band of twice the parse freezes the
// frame it runs in, so its rows then get a quarter of kMostBandMs. No band is shorter than the
// first.
double RasterPool::bandPixels(double leftMs, double parseMs, double msPerPixel, double firstPixels) {
  double rowsMs = std::max(leftMs - parseMs, std::min(parseMs, std::max(kMostBandMs - parseMs, kMostBandMs / 4)));
  return std::max(rowsMs / msPerPixel, firstPixels);
}

bool RasterPool::step(double ms, bool aheadToo) {
  if (!workers_.empty()) return false;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
  std::unique_lock lock(mutex_);
  for (bool first = true;; first = false) {
    auto it = nextStep(aheadToo);
    if (it == entries_.end()) return false;
    // At least one band a call, however little the time.
    double left = std::max(ms - elapsed(), 0.0);
    if (left <= 0 && !first) return true;
    Entry& e = it->second;
    if (!e.bands) {
      e.state = State::Running;
      e.bands = std::make_unique<SvgBands>(content_.startPicture(*e.job.picture, e.job.scale));
    }
    SvgBands& b = *e.bands;
    // Where every band parses the whole SVG again, the first, small, band tells about what that
    // costs, and bandPixels() sizes the bands after it. A picture parsed once (its first step)
    // has bands that fill the time left at the pace its bands so far tell.
    int width = std::max(b.width(), 1);
    double pixels = static_cast<double>(b.parsesEachBand() ? kFirstBandPixels : kFirstParsedBandPixels);
    if (!b.parsesEachBand() && e.msPerPixel > 0) pixels = std::min(left / e.msPerPixel, kMostBandGrowth * e.lastPixels);
    else if (e.parseMs > 0) pixels = bandPixels(left, e.parseMs, e.msPerPixel, e.firstPixels);
    int before = b.rowsDone();
    const auto began = Clock::now();
    b.step(static_cast<int>(std::clamp(pixels / width, double{kLeastBandRows}, double{1 << 20})));
    double took = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    double made = static_cast<double>(b.rowsDone() - before) * width;
    if (made > 0 && !b.parsesEachBand()) {
      // The rows below may hold more shapes than those of a band timed fast (the empty sky above
      // a doll): the pace falls by a quarter at most, and the bands grow by half at most, so
      // that one band never runs at once far past the time it was given.
      e.msPerPixel = std::max(took / made, e.msPerPixel * 0.75), e.lastPixels = made;
    } else if (made > 0 && e.parseMs == 0) {
      e.parseMs = std::max(took, 1e-3), e.msPerPixel = e.parseMs / made, e.firstPixels = made;
    } else if (made > 0) {
      // The parse is known only from the first band, rows included, so a later band may time
      // below it: the pace of the rows is then taken at half what it was, and the bands grow
      // twice at a time rather than at once past the frame.
      e.msPerPixel = std::max((took - e.parseMs) / made, e.msPerPixel / 2);
    }
    if (b.done()) finish(it, Raster::of(b.take(), oneColour_));
  }
}

void RasterPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto it = entries_.end();
    // The test runs under the lock and is more than a query: next() may send finished images back
    // to the queue. The lock then stays held until make() marks the entry Running, so two workers
    // cannot pick the same one.
    wake_.wait(lock, [&] { return stopping_ || (it = next()) != entries_.end(); });
    if (stopping_) return;
    // Read before make(), which may erase the entry. Needed work skips the callback, since done_
    // already wakes its taker.
    bool ahead = !it->second.needed;
    make(lock, it);
    if (!ahead || !finished_) continue;
    // Released so that the callback can use the pool without deadlock and does not hold up the
    // other threads.
    lock.unlock();
    finished_();
    lock.lock();
  }
}

}  // namespace platform::sdl
