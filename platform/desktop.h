#pragma once
// The desktop host: the window, its input and the platform services on SDL. The game sees only
// the interfaces.
#include <memory>

#include "platform/ads.h"
#include "platform/device.h"
#include "platform/display/factory.h"
#include "platform/display/library.h"
#include "platform/display/stage.h"
#include "platform/net.h"
#include "platform/sound.h"
#include "platform/timer.h"

namespace platform {

class DesktopHost {
 public:
  virtual ~DesktopHost() = default;
  // Starts what the host can have under way while the art loads: on the desktop, the child that
  // asks the GL which kind it is. It forks, so call it first, before any thread starts; create()
  // starts it itself otherwise.
  static void prepare();
  // Opens a 1280 x 800 window that can be resized; throws std::runtime_error if it cannot.
  static std::unique_ptr<DesktopHost> create(const display::ArtLibrary& library);

  virtual display::Stage& stage() = 0;
  virtual Sound& sound() = 0;
  virtual Device& device() = 0;
  virtual Timer& timer() = 0;
  virtual Net& net() = 0;
  // The desktop advert service, which shows the studio's house adverts from the art.
  virtual Ads& ads(display::ClipFactory& factory) = 0;
  // One frame: the input that came, the clock's due work, and a present only if the picture
  // changed. Never blocks, but for the desktop's first frame, which makes the renderer once it
  // knows the kind of GL (and throws std::runtime_error if it cannot); returns false once the
  // application is to end. A web page calls it from the browser's frame callback.
  virtual bool frame() = 0;
  // Runs frames until the application ends, sleeping between them until an event or the game
  // loop's next work; returns the exit status.
  virtual int run() = 0;
};

}  // namespace platform
