/*
 * Gives each full-screen advert event a fixed phrase, with a general one for values outside the
 * enum.
 */
#include "platform/ads.h"

namespace platform {

const char* adEventName(AdEvent e) {
  switch (e) {
    case AdEvent::Shown: return "advert shown";
    case AdEvent::Closed: return "advert closed";
    case AdEvent::Failed: return "advert failed";
    case AdEvent::Clicked: return "advert clicked";
  }
  return "advert event";
}

}  // namespace platform
