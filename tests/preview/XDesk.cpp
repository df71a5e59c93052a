/*
 * Drives an X server from a test: finds windows by title, resizes them and injects pointer and key
 * events through XTest. Open must succeed first, because the other calls use the connection it
 * stores in display_, which the destructor closes. Both title lookups go through Find, and each
 * injected event or resize ends in Sync.
 */
#include "XDesk.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace lotus::preview::test {

namespace {

::Window Find(Display* d, ::Window under, const std::string& title) {
  // Depth first, the window itself before its children, so the first match ends the search; 0
  // means none matched.
  char* name = nullptr;
  if (XFetchName(d, under, &name) && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    if (match) return under;
  }
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = Find(d, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

XDesk::~XDesk() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

bool XDesk::Open(const std::string& name, std::string* error) {
  Display* d = XOpenDisplay(name.c_str());
  if (d == nullptr) {
    *error = "cannot reach the X server at " + name;
    return false;
  }
  // Stored before the XTest check, so the destructor closes the connection even when that check
  // fails.
  display_ = d;
  int event = 0, err = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &err, &major, &minor)) {
    *error = "the X server at " + name + " has no XTest";
    return false;
  }
  return true;
}

bool XDesk::FindWindow(const std::string& title, int& x, int& y) {
  Display* d = static_cast<Display*>(display_);
  const ::Window w = Find(d, DefaultRootWindow(d), title);
  if (w == 0) return false;
  ::Window child = 0;
  // A window manager may have put the window inside a frame, so its corner is translated to root
  // coordinates instead of being read relative to its parent.
  return XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

bool XDesk::Resize(const std::string& title, int width, int height) {
  Display* d = static_cast<Display*>(display_);
  const ::Window w = Find(d, DefaultRootWindow(d), title);
  if (w == 0) return false;
  XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  Sync();
  return true;
}

void XDesk::Sync() {
  // XSync waits until the server has processed the requests, and False keeps the queued events.
  XSync(static_cast<Display*>(display_), False);
  ::usleep(60'000);
}

void XDesk::Move(int x, int y) {
  XTestFakeMotionEvent(static_cast<Display*>(display_), -1, x, y, CurrentTime);
  Sync();
}

void XDesk::Button(int button, bool down) {
  XTestFakeButtonEvent(static_cast<Display*>(display_), static_cast<unsigned>(button), down, CurrentTime);
  Sync();
}

void XDesk::Key(const std::string& name) {
  Display* d = static_cast<Display*>(display_);
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(name.c_str()));
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  Sync();
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  Sync();
}

void XDesk::Type(const std::string& text) {
  // The keysym for a blank is named "space", not " ".
  for (char c : text) Key(c == ' ' ? std::string("space") : std::string(1, c));
}

}  // namespace lotus::preview::test
