// The display, the wait for input, the dialog font and its measures, the
// desktop's colours, and X errors.
//
// The dialog font's pixel size follows the display's resolution as other X
// programs read it: the Xft.dpi resource, 96 when it is absent. A drawing
// request the X server refuses is reported on standard error and the
// program goes on: the text area may hold the user's only copy of a text.
// Only a lost connection ends the program.
#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "exchange.h"
#include "widgets.h"

namespace {

double displayDpi = 96.0;

int ReportXError(Display* display, XErrorEvent* error) {
  char text[256] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr,
               "zorkel: the X server refused a request: %s "
               "(request %d.%d)\n",
               text, error->request_code, error->minor_code);
  return 0;
}

// FLTK reads its options from the person's preferences the first time one
// is asked for, and writes that file back (~/.fltk/fltk.org/fltk.prefs).
// The program keeps nothing between runs: the options are read once with a
// home folder that cannot hold the file, so FLTK keeps its defaults and
// writes nothing.
void ReadToolkitOptionsWithoutHome() {
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  setenv("HOME", "/dev/null", 1);
  Fl::option(Fl::OPTION_SHOW_TOOLTIPS);
  if (home)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
}

// Xft.dpi from the resources of the screen, as Xft itself reads it.
double ResourceDpi(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (!resources) return 96.0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  double dpi = 96.0;
  char* type = nullptr;
  XrmValue value;
  if (database &&
      XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) &&
      value.addr) {
    const double read = std::strtod(value.addr, nullptr);
    if (read >= 48.0 && read <= 960.0) dpi = read;
  }
  if (database) XrmDestroyDatabase(database);
  return dpi;
}

int Scaled(int pixels) {
  return static_cast<int>(std::lround(pixels * DisplayScale()));
}

bool IsControlByte(int b) {
  return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F ||
         b == 0x90 || b == 0x9D;
}

}  // namespace

double DisplayScale() { return displayDpi / 96.0; }

bool BackendOpen(const char* programName) {
  // The desktop's input method composes dead keys and Compose sequences for
  // the character set of the person's locale; only the character type is
  // taken from it (nothing here formats numbers or text by locale).
  std::setlocale(LC_CTYPE, "");
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  ReadToolkitOptionsWithoutHome();
  fl_open_display(display);
  XSetErrorHandler(ReportXError);
  StartKeyboard();
  displayDpi = ResourceDpi(display);
  Fl_Window::default_xclass(programName);
  // The focus shown on every control that takes it, as on the platform.
  Fl::visible_focus(1);
  Fl::scrollbar_size(Scaled(16));
  Fl_Tooltip::font(FL_HELVETICA);
  Fl_Tooltip::size(BackendMeasureFont("MS Sans Serif", 8).pixelSize);
  return true;
}

void BackendClose() {
  while (Fl_Window* window = Fl::first_window()) window->hide();
  Fl::flush();
}

void BackendWait(int timeoutMs) {
  if (timeoutMs < 0)
    Fl::wait();
  else
    Fl::wait(timeoutMs / 1000.0);
}

void BackendPoll() { Fl::check(); }

void BackendBeep() { fl_beep(); }

BackendFont BackendMeasureFont(const char* face, int pointSize) {
  // Every dialog face maps to the desktop's sans-serif face.
  (void)face;
  BackendFont font;
  font.pixelSize = static_cast<int>(
      std::lround((pointSize > 0 ? pointSize : 8) * displayDpi / 72.0));
  fl_font(FL_HELVETICA, font.pixelSize);
  // The platform's average width: the width of the 52 letters, halved and
  // rounded as it does.
  const double letters =
      fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  font.averageWidth = (static_cast<int>(letters) / 26 + 1) / 2;
  font.height = fl_height();
  font.ascent = fl_height() - fl_descent();
  return font;
}

int BackendScreenWidth() { return Fl::w(); }

BackendMetrics BackendSystemMetrics() {
  BackendMetrics metrics;
  metrics.scrollBar = Fl::scrollbar_size();
  metrics.border = Scaled(2);
  metrics.caret = std::max(1, Scaled(1));
  return metrics;
}

void BackendCharWidths(const BackendFont& font, int widths[256]) {
  fl_font(FL_HELVETICA, font.pixelSize);
  for (int b = 0; b < 256; ++b) {
    if (IsControlByte(b)) {
      // Drawn as a hollow box, as the platform shows a byte with no glyph.
      widths[b] = std::max(3, font.averageWidth);
      continue;
    }
    const char byte = static_cast<char>(b);
    const std::string utf8 = AnsiToUtf8(std::string_view(&byte, 1));
    widths[b] = static_cast<int>(
        std::lround(fl_width(utf8.c_str(), static_cast<int>(utf8.size()))));
  }
}

COLORREF BackendSysColor(int index) {
  // The classic scheme, with FLTK's own face colour for the dialogs.
  uchar r, g, b;
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 0, 128);
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_3DFACE:
    default:
      Fl::get_color(FL_BACKGROUND_COLOR, r, g, b);
      return RGB(r, g, b);
  }
}
