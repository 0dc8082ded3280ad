// Watches an X display for the first window with a given name and prints, one a line, the wall
// clock time (nanoseconds since the epoch) of every change of its pixels: "<ns> shown" once the
// window exists (again, if the program makes it anew), then "<ns> drawn <cpu ns> <rects>" per
// update, where <cpu ns> is the CPU time the program's main thread has used so far (-1 where
// unknown): between two updates it tells a frame that worked long from a screen that rested; and
// <rects> the window areas that changed, "x,y,w,h" joined by ";": which update answered a touch
// is the first whose areas meet what was touched. The measuring script reads launch and touch
// latencies from it, the same way for any build of the program.
// Mapping the window damages it too, before the program has drawn anything: until the window
// first shows something other than black, an update is "<ns> blank", not "drawn" (a black frame
// looks to the player just as a window not drawn yet).
// Usage: xwatch WINDOW_NAME   (DISPLAY names the display)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <X11/Xatom.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// A window can go between finding it and watching it (SDL makes its window again to give it
// OpenGL); the error is then noted and the window looked for again, rather than ending the watch.
bool failed = false;
int noteError(Display*, XErrorEvent*) {
  failed = true;
  return 0;
}

long long nowNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The window named `name` at or under w, or 0.
Window findNamed(Display* d, Window w, const std::string& name) {
  char* wmName = nullptr;
  if (XFetchName(d, w, &wmName) && wmName) {
    bool match = name == wmName;
    XFree(wmName);
    if (match) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = findNamed(d, children[i], name);
  if (children) XFree(children);
  return found;
}

// Whether the window is black all over (as a window just mapped is), by a few points.
bool blank(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.width < 2 || a.height < 2) return true;
  for (int i = 0; i < 9; ++i) {
    XImage* img = XGetImage(d, w, a.width * (1 + i % 3) / 4, a.height * (1 + i / 3) / 4, 1, 1, AllPlanes, ZPixmap);
    if (!img) return true;
    unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
    XDestroyImage(img);
    if (p != 0) return false;
  }
  return true;
}

// The process that owns the window, from the _NET_WM_PID property SDL sets; 0 if unknown.
long windowPid(Display* d, Window w) {
  Atom type;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &n,
                         &after, &data) == Success && data && n == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// The CPU time in ns the process's main thread has used, from its schedstat; -1 if unknown.
long long mainThreadCpuNs(long pid) {
  if (pid <= 0) return -1;
  std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat";
  long long ns = -1;
  if (std::FILE* f = std::fopen(path.c_str(), "r")) {
    if (std::fscanf(f, "%lld", &ns) != 1) ns = -1;
    std::fclose(f);
  }
  return ns;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xwatch WINDOW_NAME\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xwatch: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
    std::fprintf(stderr, "xwatch: the display has no DAMAGE extension\n");
    return 1;
  }
  // Hear of every new top-level window and of every name change, so the window is found as soon
  // as it is named, before it draws.
  XSetErrorHandler(noteError);
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int fixesEvent = 0, fixesError = 0;
  if (!XFixesQueryExtension(d, &fixesEvent, &fixesError)) {
    std::fprintf(stderr, "xwatch: the display has no XFIXES extension\n");
    return 1;
  }
  XserverRegion changed = XFixesCreateRegion(d, nullptr, 0);  // what each update changed
  Window win = 0;
  long pid = 0;
  bool drawnOnce = false;
  for (;;) {
    if (!win) {
      win = findNamed(d, root, argv[1]);
      if (win) {
        failed = false;
        XDamageCreate(d, win, XDamageReportNonEmpty);
        XSync(d, False);
        if (failed) win = 0;
        else pid = windowPid(d, win), std::printf("%lld shown\n", nowNs());
      }
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == damageEvent + XDamageNotify) {
      long long t = nowNs();
      XDamageSubtract(d, reinterpret_cast<XDamageNotifyEvent*>(&e)->damage, None, changed);
      int n = 0;
      XRectangle* rects = XFixesFetchRegion(d, changed, &n);
      std::string areas;
      for (int i = 0; i < n; ++i) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string at -O3.
        if (i) areas += ';';
        for (int v : {int{rects[i].x}, int{rects[i].y}, int{rects[i].width}, int{rects[i].height}})
          areas.append(std::to_string(v)).push_back(',');
        areas.pop_back();
      }
      if (rects) XFree(rects);
      drawnOnce = drawnOnce || !blank(d, win);
      std::printf("%lld %s %lld %s\n", t, drawnOnce ? "drawn" : "blank", mainThreadCpuNs(pid),
                  areas.empty() ? "-" : areas.c_str());
    } else if (e.type == DestroyNotify && e.xdestroywindow.window == win) {
      // The program made its window again (as SDL does to give it OpenGL): watch the new one.
      win = 0, drawnOnce = false;
    } else if (e.type == CreateNotify) {
      // New windows are looked at again on the next turn; their names may come later.
      XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask | StructureNotifyMask);
    }
  }
}
