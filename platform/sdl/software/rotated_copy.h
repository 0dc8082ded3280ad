#pragma once
// Copies of pictures that are turned, flipped or skewed, for the software renderer, whose own
// rotated copy turns the whole picture into a new surface on every call. This resamples only the
// target pixels inside the clip rectangle and the rows the picture's visible part reaches, a band
// of rows at a time into one small streaming texture (the band stays in the cache while it is
// written and blended), and blends each band with a plain copy. With helper threads, they
// resample the next bands while this thread blends the ones before. Copies drawn into a target
// texture skip the band: each band of the target is read, blended into and written back, once for
// a run of copies queued one after another inside the first one's area (a picture and the texts
// turned with it).
#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/display/geometry.h"
#include "platform/sdl/software/resample.h"

namespace platform::sdl {

class RotatedCopy {
 public:
  // Resamples with the widest kernel the processor runs unless told another (tests compare them).
  explicit RotatedCopy(SDL_Renderer* renderer, int helpers = 0, ResampleKernel kernel = resampleKernels().back());
  ~RotatedCopy();
  RotatedCopy(const RotatedCopy&) = delete;
  RotatedCopy& operator=(const RotatedCopy&) = delete;

  // Blends `src` through `toTarget` (source pixels -> target pixels) at `alpha` into the current
  // render target, inside `clip` only. False if nothing could be drawn.
  bool draw(const ResampleSource& src, const display::Matrix& toTarget, SDL_Rect clip, Uint8 alpha);
  // The same, drawn by the next flush() after the copies queued before it; `src` must live until
  // then. Nothing else may draw into the target in between.
  void add(const ResampleSource& src, const display::Matrix& toTarget, SDL_Rect clip, Uint8 alpha);
  // Draws the queued copies in order. False if one could not be drawn.
  bool flush();
  // The band texture's memory, and the helpers' bands.
  size_t bytes() const;
  void release();

  static constexpr int kBandPixels = 16 * 1024;
  static constexpr int kHelperBands = 4;  // bands a helper resamples at a time
  static constexpr int kHelperPixels = 1024 * 1024;  // the smallest copy helpers take part in

 private:
  // One copy's bands, resampled into a ring of buffers by whichever thread claims each first.
  struct Job {
    const ResampleSource* src = nullptr;
    display::Matrix toTarget;
    SDL_Rect clip{};
    Uint8 alpha = 255;
    int rows = 0, bands = 0;
  };
  struct Copy {
    const ResampleSource* src = nullptr;
    display::Matrix toTarget;
    SDL_Rect clip{};  // the rows the picture reaches, unless `flat`
    Uint8 alpha = 255;
    bool flat = false;  // a plain rectangle, of one colour everywhere in the clip
  };
  struct Slot {
    std::vector<std::uint32_t> pixels;
    int band = -1;  // the band it holds or is being written with; -1 when free
    bool done = false, ok = false;
  };
  bool ensureBand(int w);
  // Whether a copy is blended straight into `target` rather than through the band.
  bool intoTarget(const Copy& c, SDL_Texture* target) const;
  bool takesHelpers(const Copy& c) const;
  bool drawThroughBand(const Copy& c);
  // Reads the target under copies[0] a band at a time, blends the resampled pixels of the n
  // copies (all inside the first's clip) into it in order and writes it back: no intermediate
  // texture, and SDL's blend not run at all.
  bool blendInto(SDL_Texture* target, const Copy* copies, size_t n);
  bool drawBands(const Job& job);
  // Claims the next band if its slot is free (under the lock); -1 if none.
  int claim();
  void resample(int band, std::unique_lock<std::mutex>& lock);
  void help();

  SDL_Renderer* sdl_;
  ResampleKernel kernel_;
  SDL_Texture* band_ = nullptr;
  int w_ = 0, h_ = 0;
  std::mutex mutex_;
  std::condition_variable work_, finished_;
  const Job* job_ = nullptr;
  int next_ = 0;  // the next band to claim
  std::vector<Slot> ring_;
  std::vector<std::uint32_t> blended_;  // the band blendInto reads, blends and writes back
  std::vector<Copy> queued_;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace platform::sdl
