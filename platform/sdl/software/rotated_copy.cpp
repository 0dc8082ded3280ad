#include "platform/sdl/software/rotated_copy.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// Whether every pixel of `clip` shows the same colour: a plain rectangle copied unscaled onto
// whole pixels, and `clip` inside it. Each such pixel samples one source pixel centre alone.
bool flat(const ResampleSource& src, const display::Matrix& m, const SDL_Rect& clip) {
  if (!src.solid || m.a != 1 || m.d != 1 || m.b != 0 || m.c != 0 || m.tx != std::floor(m.tx) || m.ty != std::floor(m.ty))
    return false;
  return clip.x >= m.tx && clip.y >= m.ty && clip.x + clip.w <= m.tx + static_cast<float>(src.width) &&
         clip.y + clip.h <= m.ty + static_cast<float>(src.height);
}

// The rows of `clip` that a copy through m of the source's used part may touch. Its columns stay:
// each row's samples step from the row's first pixel in the picture, and would round otherwise.
SDL_Rect reach(const ResampleSource& src, const display::Matrix& m, const SDL_Rect& clip) {
  display::PixelRect u = src.used.intersected({0, 0, src.width, src.height});
  display::Rect b = m.apply(display::Rect{static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.w),
                                          static_cast<float>(u.h)});
  // One pixel more on every side: the bilinear taps reach half a pixel beyond.
  int x0 = static_cast<int>(std::floor(b.x)) - 1, y0 = static_cast<int>(std::floor(b.y)) - 1;
  SDL_Rect r{x0, y0, static_cast<int>(std::ceil(b.right())) + 1 - x0, static_cast<int>(std::ceil(b.bottom())) + 1 - y0};
  if (u.empty() || !SDL_IntersectRect(&r, &clip, &r)) return {};
  return {clip.x, r.y, clip.w, r.h};
}

// Whether the target's pixels can be read and written as 0xAARRGGBB words (the alpha byte
// ignored where it has none), as the blend expects them.
bool blendable(SDL_Texture* target) {
  Uint32 format = 0;
  return target && SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr) == 0 &&
         (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888);
}

}  // namespace

RotatedCopy::RotatedCopy(SDL_Renderer* renderer, int helpers, ResampleKernel kernel) : sdl_(renderer), kernel_(kernel) {
  // Two bands in the ring per thread: one being written while the last one waits to be blended.
  if (helpers > 0) ring_.resize(static_cast<size_t>(helpers + 1) * 2);
  for (int i = 0; i < helpers; ++i) helpers_.emplace_back([this] { help(); });
}

RotatedCopy::~RotatedCopy() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : helpers_) t.join();
  release();
}

size_t RotatedCopy::bytes() const {
  size_t ring = 0;
  for (const Slot& s : ring_) ring += s.pixels.capacity() * 4;
  ring += blended_.capacity() * 4;
  return static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4 + ring;
}

bool RotatedCopy::ensureBand(int w) {
  // The band only ever widens (to the widest clip), so copies of different widths in one frame
  // do not make it again and again.
  if (band_ && w_ >= w) return true;
  w = std::max(w, w_);
  release();
  w_ = w, h_ = std::max(1, kBandPixels / w);
  band_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w_, h_);
  if (!band_) return w_ = h_ = 0, false;
  SDL_SetTextureBlendMode(band_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(band_, SDL_ScaleModeNearest);
  return true;
}

bool RotatedCopy::draw(const ResampleSource& src, const display::Matrix& toTarget, SDL_Rect clip, Uint8 alpha) {
  add(src, toTarget, clip, alpha);
  return flush();
}

void RotatedCopy::add(const ResampleSource& src, const display::Matrix& toTarget, SDL_Rect clip, Uint8 alpha) {
  // A faded plain rectangle (a flash over the screen) is one colour everywhere: the band is
  // written once, with what resampling would give, and copied band after band.
  const bool same = flat(src, toTarget, clip);
  // Where no visible pixel lands, the copy draws nothing.
  if (!same) clip = reach(src, toTarget, clip);
  queued_.push_back({&src, toTarget, clip, alpha, same});
}

bool RotatedCopy::flush() {
  SDL_Texture* target = SDL_GetRenderTarget(sdl_);
  bool ok = true;
  for (size_t i = 0; i < queued_.size();) {
    const Copy& first = queued_[i];
    size_t n = 1;
    if (first.clip.w <= 0 || first.clip.h <= 0) {
      ok = ok && !first.flat;  // a picture that reaches no pixel of the clip draws nothing, rightly
    } else if (intoTarget(first, target)) {
      // The copies after it that lie inside its area share its reads and writes of the target.
      auto inside = [&first](const SDL_Rect& r) {
        return r.w > 0 && r.h > 0 && r.x >= first.clip.x && r.y >= first.clip.y &&
               r.x + r.w <= first.clip.x + first.clip.w && r.y + r.h <= first.clip.y + first.clip.h;
      };
      while (i + n < queued_.size() && inside(queued_[i + n].clip) && intoTarget(queued_[i + n], target)) ++n;
      ok = blendInto(target, &first, n) && ok;
    } else {
      ok = drawThroughBand(first) && ok;
    }
    i += n;
  }
  queued_.clear();
  return ok;
}

bool RotatedCopy::intoTarget(const Copy& c, SDL_Texture* target) const {
  return !c.flat && blendable(target) && !takesHelpers(c);
}

bool RotatedCopy::takesHelpers(const Copy& c) const {
  // Helpers take a few bands at a time, and only of copies of most of a large frame: each
  // hand-over wakes a thread and moves the band between caches, which costs more CPU in all
  // than it saves this thread on a small copy.
  return !helpers_.empty() && c.clip.w * c.clip.h >= kHelperPixels;
}

bool RotatedCopy::drawThroughBand(const Copy& c) {
  SDL_Rect clip = c.clip;
  if (!ensureBand(clip.w)) return false;
  int rows = std::min(h_, clip.h);
  if (!c.flat && takesHelpers(c)) {
    const int helperRows = rows * kHelperBands;
    Job job{c.src, c.toTarget, clip, c.alpha, helperRows, (clip.h + helperRows - 1) / helperRows};
    return drawBands(job);
  }
  for (int y = 0; y < clip.h; y += rows) {
    SDL_Rect part{0, 0, clip.w, std::min(rows, clip.h - y)};
    if (!c.flat || y == 0) {
      void* pixels = nullptr;
      int pitch = 0;
      // Locking waits for the copies of the band still queued.
      if (SDL_LockTexture(band_, &part, &pixels, &pitch) != 0) return false;
      auto* out = static_cast<std::uint32_t*>(pixels);
      bool ok = true;
      if (c.flat) {
        std::uint32_t p = (static_cast<std::uint32_t>(c.alpha) << 24) | c.src->rgb;
        for (int row = 0; row < part.h; ++row) std::fill_n(out + static_cast<size_t>(row) * (pitch / 4), part.w, p);
      } else {
        ok = resampleWith(kernel_, *c.src, c.toTarget, {clip.x, clip.y + y, part.w, part.h}, c.alpha, out, pitch / 4, false);
      }
      SDL_UnlockTexture(band_);
      if (!ok) return false;
    }
    SDL_Rect dst{clip.x, clip.y + y, part.w, part.h};
    SDL_RenderCopy(sdl_, band_, &part, &dst);
  }
  return true;
}

bool RotatedCopy::blendInto(SDL_Texture* target, const Copy* copies, size_t n) {
  const SDL_Rect& all = copies[0].clip;
  const int rows = std::clamp(kBandPixels / all.w, 1, all.h);
  blended_.resize(static_cast<size_t>(all.w) * static_cast<size_t>(rows));
  Uint32 format = 0;
  SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
  bool ok = true;
  for (int y = 0; y < all.h; y += rows) {
    SDL_Rect part{all.x, all.y + y, all.w, std::min(rows, all.h - y)};
    // Reading draws what is queued first; the band then goes back before anything else is drawn.
    if (SDL_RenderReadPixels(sdl_, &part, format, blended_.data(), all.w * 4) != 0) return false;
    for (size_t i = 0; i < n; ++i) {
      const Copy& c = copies[i];
      int y0 = std::max(part.y, c.clip.y), y1 = std::min(part.y + part.h, c.clip.y + c.clip.h);
      if (y0 >= y1) continue;
      std::uint32_t* at = blended_.data() + static_cast<size_t>(y0 - part.y) * static_cast<size_t>(all.w) +
                          static_cast<size_t>(c.clip.x - all.x);
      ok = resampleWith(kernel_, *c.src, c.toTarget, {c.clip.x, y0, c.clip.w, y1 - y0}, c.alpha, at, all.w, true) && ok;
    }
    if (SDL_UpdateTexture(target, &part, blended_.data(), all.w * 4) != 0) return false;
  }
  return ok;
}

bool RotatedCopy::drawBands(const Job& job) {
  std::unique_lock lock(mutex_);
  for (Slot& s : ring_) s.band = -1;
  job_ = &job, next_ = 0;
  work_.notify_all();
  bool ok = true;
  for (int k = 0; k < job.bands; ++k) {
    Slot& slot = ring_[static_cast<size_t>(k) % ring_.size()];
    // This thread resamples too when the band it needs next has not been started.
    while (slot.band != k || !slot.done) {
      if (slot.band == -1 && next_ == k) resample(claim(), lock);
      else finished_.wait(lock);
    }
    ok = ok && slot.ok;
    if (ok) {
      lock.unlock();
      // Through the band texture a band's height at a time; updating it waits for its last copy
      // to be blended.
      int rows = std::min(job.rows, job.clip.h - k * job.rows);
      for (int y = 0; y < rows; y += h_) {
        SDL_Rect part{0, 0, job.clip.w, std::min(h_, rows - y)};
        SDL_Rect dst{job.clip.x, job.clip.y + k * job.rows + y, part.w, part.h};
        SDL_UpdateTexture(band_, &part, slot.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(job.clip.w),
                          job.clip.w * 4);
        SDL_RenderCopy(sdl_, band_, &part, &dst);
      }
      lock.lock();
    }
    slot.band = -1;
    work_.notify_one();
  }
  job_ = nullptr;
  // No helper still writes: every band was claimed and waited for.
  return ok;
}

int RotatedCopy::claim() {
  if (!job_ || next_ >= job_->bands) return -1;
  Slot& slot = ring_[static_cast<size_t>(next_) % ring_.size()];
  if (slot.band != -1) return -1;
  slot.band = next_, slot.done = false;
  return next_++;
}

void RotatedCopy::resample(int band, std::unique_lock<std::mutex>& lock) {
  const Job& job = *job_;
  Slot& slot = ring_[static_cast<size_t>(band) % ring_.size()];
  int y = job.clip.y + band * job.rows, h = std::min(job.rows, job.clip.h - band * job.rows);
  slot.pixels.resize(static_cast<size_t>(job.clip.w) * static_cast<size_t>(job.rows));
  lock.unlock();
  bool ok = resampleWith(kernel_, *job.src, job.toTarget, {job.clip.x, y, job.clip.w, h}, job.alpha, slot.pixels.data(),
                         job.clip.w, false);
  lock.lock();
  slot.ok = ok, slot.done = true;
  finished_.notify_one();  // only the drawing thread waits for bands
}

void RotatedCopy::help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    int band = -1;
    work_.wait(lock, [&] { return stopping_ || (band = claim()) >= 0; });
    if (stopping_) return;
    resample(band, lock);
  }
}

void RotatedCopy::release() {
  if (band_) SDL_DestroyTexture(band_);
  band_ = nullptr, w_ = h_ = 0;
  blended_ = {};
}

}  // namespace platform::sdl
