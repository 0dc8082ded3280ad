#pragma once
// Pictures rasterized on worker threads: SVG to CPU image off the main thread, so that a frame
// that needs many new pictures waits for the slowest of them, not for their sum, and so that what
// the player sees next can be made while the game waits for a touch. The worker that makes a
// raster also reads what the renderer needs to know of its pixels (opaque, its hit mask, one
// colour), so the main thread only uploads. Textures are never made here: the renderer uploads
// what the pool hands it, on the main thread.
//
// Work comes in two kinds. Needed work is for the frame being drawn and goes first. Work ahead is
// what is on show at an old scale after a resize, then what the game may show next, nearest
// first; its finished images wake the main loop (to draw them, or upload them before they are
// drawn), are bounded in bytes and given back when taken or no longer wanted.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/display/content.h"
#include "platform/sdl/content_sdl.h"
#include "platform/sdl/compositor.h"

namespace platform::sdl {

// A picture's raster and what its pixels tell.
struct Raster {
  // Null if the SVG does not draw. A picture whose every pixel is one colour and alpha (a dimming
  // cover, a flash) keeps a 1x1 image of it: it is drawn as a filled rectangle, so a full-stage
  // cover takes a few bytes, not megabytes, on show and made ahead.
  std::shared_ptr<display::Image> image;
  int width = 0, height = 0;  // the raster's size, which the image has unless it is uniform
  bool uniform = false;
  bool opaque = false;                    // every pixel at alpha 255
  std::shared_ptr<const HitMask> hitMask;
  // Its colour and alpha when every visible pixel has one colour, if the pool was asked for them.
  std::shared_ptr<const ResampleSource> oneColour;
  static Raster of(std::shared_ptr<display::Image> image, OneColourSource oneColour);
};

class RasterPool {
 public:
  struct Key {
    const display::Picture* picture = nullptr;
    long scale = 0;  // raster scale x 1024
    bool operator<(const Key& o) const { return picture != o.picture ? picture < o.picture : scale < o.scale; }
    bool operator==(const Key& o) const = default;
  };
  static Key keyOf(const display::Picture& picture, float scale);
  struct Job {
    const display::Picture* picture = nullptr;
    float scale = 0;
  };

  // `finished` is called on a worker thread after each image of work ahead (to wake the main
  // loop). With no workers the pictures are made on the calling thread: when taken, or a band
  // at a time by step().
  RasterPool(ContentSdl& content, int workers, std::function<void()> finished);
  // Waits for the images being made; the queued ones are dropped.
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // The number of workers the machine gives the pool (none in a page without threads).
  static int defaultWorkers();

  // Queues a picture the current frame needs, before all work ahead (nothing if already queued,
  // under way or done).
  void need(const display::Picture& picture, float scale);
  // For frames that do not wait: what the frame drawn now needs of what frames asked for. A
  // picture a frame needed and this one does not (a size an animation has passed) is no longer
  // made for a frame: it stays as work ahead if the work ahead has it, or else goes, made or not.
  void neededNow(const std::vector<Key>& now);
  // The raster, made now if needed: taken from what is done, waited for while a worker makes it,
  // or made on this thread if no worker has started it.
  Raster take(const display::Picture& picture, float scale);
  // The raster if it is done, else nothing without waiting; `done` says whether it was.
  Raster takeIfDone(const display::Picture& picture, float scale, bool& done);
  // The nearest finished raster of the work ahead (not one a frame needs), for an upload before
  // it is drawn; false if none is done.
  bool takeNearestAhead(Job& job, Raster& raster);
  // The hit mask of a finished raster of the picture at any scale, left for its taker; null if
  // none is done.
  std::shared_ptr<const HitMask> anyDone(const display::Picture& picture) const;
  // With no workers: makes what is needed (the smallest first), then, if `aheadToo`, the work
  // ahead nearest first, a band of rows at a time for about `ms` (and at least one band), keeping
  // a picture part made until the next call. Returns whether work it may do is left.
  bool step(double ms, bool aheadToo = true);
  // Replaces the work ahead: `soon` (pictures on show that are to be made again) and then
  // `later`, nearest first, while the finished images fit in `bytes`. Queued work and finished
  // images not among them are dropped; needed work stays.
  void ahead(const std::vector<Job>& soon, const std::vector<Job>& later, size_t bytes);
  bool threaded() const { return !workers_.empty(); }
  // The pixels of step()'s next band of a picture, given the time left to fill, what parsing the
  // whole SVG and each pixel cost as its bands so far tell, and the pixels its first band made.
  static double bandPixels(double leftMs, double parseMs, double msPerPixel, double firstPixels);
  // The longest a band is made to take only so that its parse is no more than half of it.
  static constexpr double kMostBandMs = 30;
  // What gives rasters of one colour their source for the CPU compositor from now on (none by
  // default).
  void setOneColour(OneColourSource oneColour);
  // The bytes of a job's image.
  static size_t bytesOf(const Job& job);

  // Pictures still to make or to take: needed or ahead, queued, under way or done.
  size_t pictures() const;
  // Bytes of finished images waiting to be taken, and images made so far (for tests).
  size_t heldBytes() const;
  int made() const;

 private:
  enum class State { Queued, Running, Done };
  struct Entry {
    Job job;
    State state = State::Queued;
    bool needed = false;
    bool wanted = true;  // needed, or still among the work ahead
    bool planned = false;  // among the work ahead
    size_t order = 0;  // position in the work ahead
    Raster raster;
    std::unique_ptr<SvgBands> bands;  // part made by step()
    double parseMs = 0, msPerPixel = 0;  // what a band of it costs, as its bands so far tell
    double firstPixels = 0;              // what its first band made
    double lastPixels = 0;               // what its last band made
  };
  void work();
  // The next queued entry a worker may start (needed first, then ahead while the bytes fit).
  std::map<Key, Entry>::iterator next();
  // What step() makes next (only what a frame needs unless `aheadToo`), or end() if nothing.
  std::map<Key, Entry>::iterator nextStep(bool aheadToo);
  // step()'s first band of a picture, before its pace is known, and its least.
  static constexpr int kFirstBandPixels = 64 << 10;
  // ... and of a picture parsed once, whose band costs only its rows: a few milliseconds on a
  // slow machine.
  static constexpr int kFirstParsedBandPixels = 16 << 10;
  static constexpr int kLeastBandRows = 8;
  // How much larger than the last a band of a picture parsed once may be.
  static constexpr double kMostBandGrowth = 1.5;
  void make(std::unique_lock<std::mutex>& lock, std::map<Key, Entry>::iterator it);
  // Marks an entry done with its raster (or drops it if no longer wanted).
  void finish(std::map<Key, Entry>::iterator it, Raster r);

  ContentSdl& content_;
  size_t aheadBytes_ = 0;
  std::function<void()> finished_;
  OneColourSource oneColour_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::map<Key, Entry> entries_;
  size_t needs_ = 0;  // needed entries so far, in the order they were asked for
  int made_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform::sdl
