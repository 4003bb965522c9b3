// The null backend: every call of backend.h answered in memory, with no
// display. Windows and controls are records; fonts have fixed measures;
// drawing is recorded when a test asks for a paint; the clipboard and the
// primary selection are strings; dialogs and menus answer what the test
// queued (win32_testing.h), and a wait for input runs the test's next
// scripted step.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <thread>

#include "backend.h"
#include "win32_testing.h"

// One record per window or control, created by BackendCreateWindow or BackendCreateControl and
// found again by its hwnd. isWindow marks windows. messageBox marks windows created as message
// boxes, the only ones AnswerMessageBox looks for. A window starts hidden whatever its style; a
// control is visible only if its style has WS_VISIBLE.
struct BackendWidget {
  HWND hwnd = nullptr;
  BackendControl kind = BackendControl::StaticText;
  bool isWindow = false;
  bool messageBox = false;
  std::string caption;
  RECT rect{};
  DWORD style = 0;
  bool visible = false;
  bool enabled = true;
  bool checked = false;
  bool isDefault = false;
  std::string tooltip;
  // Index 1 holds the SB_VERT bar and index 0 any other bar, the same mapping BackendSetScrollBar
  // and Win32ShownBar use.
  Win32ShownScrollBar bars[2];
};

// Drawing calls only append to painting. Win32PaintNow makes a fresh canvas for each paint, so one
// painting never mixes with another.
struct BackendCanvas {
  Win32Painting painting;
};

namespace {

// These pixel sizes are both reported by BackendSystemMetrics and subtracted in BackendClientRect,
// so the program's sums agree with the client rectangles it is given.
constexpr int kScrollBar = 16;
constexpr int kBorder = 2;

// All backend state lives in one function-local static for the whole process. Queues are consumed
// from the front, records are appended at the back, and nothing is emptied except by
// Win32ClearScript, Win32ForgetSelections or the Take functions.
struct NullState {
  std::vector<BackendWidget*> widgets;
  BackendWidget* focus = nullptr;
  std::deque<std::function<void()>> steps;
  // A nullopt entry stands for dismissing the file dialog; BackendChooseFile then returns false.
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<int> boxAnswers;
  std::deque<int> menuAnswers;
  std::vector<Win32ShownMessageBox> boxes;
  std::vector<std::vector<Win32ShownMenuItem>> menus;
  std::optional<std::string> clipboard;
  // primaryOwner and otherPrimary are never both set: BackendOwnPrimary and Win32SetOtherPrimary
  // each clear the other one.
  HWND primaryOwner = nullptr;
  std::optional<std::string> otherPrimary;
};

NullState& N() {
  static NullState state;
  return state;
}

// A linear search; it returns null for a handle never created or already passed to BackendDestroy.
BackendWidget* WidgetOf(HWND hwnd) {
  for (BackendWidget* w : N().widgets)
    if (w->hwnd == hwnd) return w;
  return nullptr;
}


// A message box waiting for its answer: the next one the test queued, else
// the button that dismisses it (Cancel, No or OK). Clicks it as a person
// would and says whether there was one.
bool AnswerMessageBox() {
  NullState& n = N();
  BackendWidget* box = nullptr;
  // Widgets are appended on creation and erased on destroy, so with several visible message boxes
  // the latest created one is answered.
  for (BackendWidget* w : n.widgets)
    if (w->isWindow && w->messageBox && w->visible) box = w;
  if (!box) return false;
  int id = 0;
  if (!n.boxAnswers.empty()) {
    id = n.boxAnswers.front();
    n.boxAnswers.pop_front();
  } else {
    // The fallback tries Cancel first, then No, then OK, and takes the first button the box has.
    // For example, a Yes/No box has no Cancel button, so No is clicked.
    for (const int dismiss : {IDCANCEL, IDNO, IDOK})
      if (!id && GetDlgItem(box->hwnd, dismiss)) id = dismiss;
  }
  // The chosen id is not returned; the box learns it only from this click.
  Win32ReportClick(GetDlgItem(box->hwnd, id));
  return true;
}

}  // namespace

// ---- backend.h ----

bool BackendOpen(const char*) { return true; }
void BackendClose() {}

// Order of precedence: a scripted step, then a visible message box, then a timed sleep. The sleep
// is capped at 100 ms, so timeoutMs 500 returns after 100 ms and the caller's loop checks again. A
// negative timeout with nothing to do would wait for ever, so the process aborts with a message
// instead.
void BackendWait(int timeoutMs) {
  NullState& n = N();
  if (!n.steps.empty()) {
    std::function<void()> step = std::move(n.steps.front());
    n.steps.pop_front();
    step();
    return;
  }
  if (AnswerMessageBox()) return;
  if (timeoutMs >= 0) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::min(timeoutMs, 100)));
    return;
  }
  std::fprintf(stderr,
               "null backend: the program waits for input that the test did "
               "not script\n");
  std::abort();
}

void BackendPoll() {}
void BackendBeep() {}

// Fixed measures for every font name and size. The width matches BackendCharWidths, so each
// character is kWin32NullCharWidth wide.
BackendFont BackendMeasureFont(const char*, int) {
  BackendFont font;
  font.pixelSize = 11;
  font.averageWidth = kWin32NullCharWidth;
  font.height = kWin32NullLineHeight;
  font.ascent = 10;
  return font;
}

// 1 << 24 is 16777216 pixels, so no window or text is narrowed to fit the screen.
int BackendScreenWidth() { return 1 << 24; }

BackendMetrics BackendSystemMetrics() {
  BackendMetrics metrics;
  metrics.scrollBar = kScrollBar;
  metrics.border = kBorder;
  metrics.caret = 1;
  return metrics;
}

void BackendCharWidths(const BackendFont&, int widths[256]) {
  std::fill(widths, widths + 256, kWin32NullCharWidth);
}

// Any other index, COLOR_BTNFACE (15) among them, gets light grey.
COLORREF BackendSysColor(int index) {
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
  }
  return RGB(192, 192, 192);
}

BackendWidget* BackendCreateWindow(HWND hwnd, BackendWindowKind kind,
                                   const char* caption, int width, int height,
                                   DWORD style, BackendWidget*,
                                   const BackendFont&) {
  auto* w = new BackendWidget;
  w->hwnd = hwnd;
  w->isWindow = true;
  w->messageBox = kind == BackendWindowKind::MessageBox;
  if (w->messageBox)
    N().boxes.push_back(Win32ShownMessageBox{caption ? caption : "", ""});
  w->caption = caption ? caption : "";
  w->rect = RECT{0, 0, width, height};
  w->style = style;
  N().widgets.push_back(w);
  return w;
}

// boxes.back() is the entry pushed when this message box's window was created, as long as no other
// message box was created in between. Each static text in the box overwrites that entry's text, so
// the last one stands.
BackendWidget* BackendCreateControl(HWND hwnd, BackendWidget* window,
                                    BackendControl kind, const RECT& rect,
                                    DWORD style, const char* text,
                                    const IconImage*, const BackendFont&) {
  // A message box's text, as the program gave it (no line is wrapped on
  // the null backend's wide screen).
  if (window->messageBox && kind == BackendControl::StaticText)
    N().boxes.back().text = text ? text : "";
  auto* w = new BackendWidget;
  w->hwnd = hwnd;
  w->kind = kind;
  w->caption = text ? text : "";
  w->rect = rect;
  w->style = style;
  w->visible = (style & WS_VISIBLE) != 0;
  N().widgets.push_back(w);
  return w;
}

// The widget is removed from the list and from focus before it is freed, so WidgetOf and
// Win32HasFocus never reach a freed record.
void BackendDestroy(BackendWidget* widget) {
  NullState& n = N();
  std::erase(n.widgets, widget);
  if (n.focus == widget) n.focus = nullptr;
  delete widget;
}

void BackendShow(BackendWidget* widget, bool visible) {
  widget->visible = visible;
}
void BackendEnable(BackendWidget* widget, bool enabled) {
  widget->enabled = enabled;
}
void BackendFocus(BackendWidget* widget) { N().focus = widget; }
void BackendSetWindowIcon(BackendWidget*, const IconImage&) {}
void BackendSetCaption(BackendWidget* widget, const char* text) {
  widget->caption = text ? text : "";
}
void BackendSetCheck(BackendWidget* widget, bool checked) {
  widget->checked = checked;
}
void BackendSetDefault(BackendWidget* widget, bool isDefault) {
  widget->isDefault = isDefault;
}
void BackendSetTooltip(BackendWidget* widget, const char* text) {
  widget->tooltip = text ? text : "";
}

// Example: a 200x100 widget with WS_BORDER and WS_VSCROLL gives 200-4-16 = 180 by 100-4 = 96. The
// result is clamped at zero for widgets too small to hold their frame.
RECT BackendClientRect(BackendWidget* widget) {
  int w = widget->rect.right - widget->rect.left;
  int h = widget->rect.bottom - widget->rect.top;
  if (widget->style & WS_BORDER) {
    w -= 2 * kBorder;
    h -= 2 * kBorder;
  }
  if (widget->style & WS_VSCROLL) w -= kScrollBar;
  if (widget->style & WS_HSCROLL) h -= kScrollBar;
  return RECT{0, 0, std::max(0, w), std::max(0, h)};
}

void BackendInvalidate(BackendWidget*) {}

void BackendSetScrollBar(BackendWidget* widget, int bar, int min, int max,
                         int page, int pos) {
  widget->bars[bar == SB_VERT ? 1 : 0] =
      Win32ShownScrollBar{min, max, page, pos};
}

void BackendFillRect(BackendCanvas* canvas, const RECT& rect, COLORREF color) {
  canvas->painting.fills.push_back(Win32FilledRect{rect, color});
}

void BackendTextOut(BackendCanvas* canvas, int x, int y, const char* bytes,
                    std::size_t length, COLORREF color) {
  canvas->painting.texts.push_back(
      Win32DrawnText{x, y, std::string(bytes, length), color});
}

// The menu is recorded even when no answer is queued; 0 is then returned. Items with id 0 are left
// out of the record.
int BackendTrackPopupMenu(BackendWidget*, int, int,
                          const std::vector<BackendMenuItem>& items) {
  NullState& n = N();
  std::vector<Win32ShownMenuItem> shown;
  for (const BackendMenuItem& item : items)
    if (item.id != 0)
      shown.push_back(Win32ShownMenuItem{item.id, item.text, item.enabled});
  n.menus.push_back(std::move(shown));
  if (n.menuAnswers.empty()) return 0;
  const int id = n.menuAnswers.front();
  n.menuAnswers.pop_front();
  return id;
}

void BackendSetClipboard(std::string utf8) { N().clipboard = std::move(utf8); }

void BackendOwnPrimary(HWND owner) {
  N().primaryOwner = owner;
  N().otherPrimary.reset();
}

// The clipboard answers from its stored string. The primary selection is asked of its owning
// window now through Win32RenderSelection, otherwise the text set by Win32SetOtherPrimary is used,
// and with neither the call fails.
bool BackendReadSelection(BackendSelection selection, std::string& utf8) {
  NullState& n = N();
  if (selection == BackendSelection::Clipboard) {
    if (!n.clipboard) return false;
    utf8 = *n.clipboard;
    return true;
  }
  if (n.primaryOwner) return Win32RenderSelection(n.primaryOwner, utf8);
  if (!n.otherPrimary) return false;
  utf8 = *n.otherPrimary;
  return true;
}

bool BackendClipboardHasText() { return N().clipboard.has_value(); }

bool BackendChooseFile(const BackendFileRequest&,
                       const BackendAcceptFile& accept,
                       BackendFileAnswer& answer) {
  // Each queued answer is typed in turn, as a person would after the
  // dialog's own questions, until one is accepted.
  NullState& n = N();
  // If accept rejects a path, the next queued answer is tried. For example, with "missing.txt"
  // then "a.txt" queued and the first refused, a.txt is chosen. Running out of answers fails like
  // a cancel.
  while (!n.fileAnswers.empty()) {
    const std::optional<std::string> path = n.fileAnswers.front();
    n.fileAnswers.pop_front();
    if (!path) return false;
    answer.path = *path;
    if (accept(answer)) return true;
  }
  return false;
}

// ---- win32_testing.h ----

void Win32AnswerNextFileDialog(const char* path) {
  N().fileAnswers.push_back(path ? std::optional<std::string>(path)
                                 : std::nullopt);
}

void Win32AnswerNextMessageBox(int id) { N().boxAnswers.push_back(id); }
void Win32AnswerNextMenu(int id) { N().menuAnswers.push_back(id); }
void Win32SetUnattended(bool) {}

// Swapping hands the records over and empties them, so the next call returns only boxes shown
// after this one.
std::vector<Win32ShownMessageBox> Win32TakeMessageBoxes() {
  std::vector<Win32ShownMessageBox> shown;
  shown.swap(N().boxes);
  return shown;
}

std::vector<std::vector<Win32ShownMenuItem>> Win32TakeMenus() {
  std::vector<std::vector<Win32ShownMenuItem>> shown;
  shown.swap(N().menus);
  return shown;
}

void Win32ScriptStep(std::function<void()> step) {
  N().steps.push_back(std::move(step));
}

void Win32ClearScript() { N().steps.clear(); }

// Queued messages are drained before each scripted step, and the loop goes round again because a
// step may post new messages. The result is true when WM_QUIT is taken, which removes it, and
// false once both messages and steps are exhausted.
bool Win32RunPending() {
  for (;;) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return true;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    NullState& n = N();
    if (n.steps.empty()) return false;
    std::function<void()> step = std::move(n.steps.front());
    n.steps.pop_front();
    step();
  }
}

void Win32SetClipboardText(const char* utf8) {
  N().clipboard = std::string(utf8 ? utf8 : "");
}

void Win32ForgetSelections() {
  N().clipboard.reset();
  N().primaryOwner = nullptr;
  N().otherPrimary.reset();
}

// An unset clipboard and an empty one both give "".
std::string Win32ClipboardText() { return N().clipboard.value_or(""); }

void Win32SetOtherPrimary(const char* utf8) {
  N().primaryOwner = nullptr;
  N().otherPrimary = std::string(utf8 ? utf8 : "");
}

std::string Win32PrimaryText() {
  std::string text;
  return BackendReadSelection(BackendSelection::Primary, text) ? text : "";
}

std::string Win32ShownCaption(HWND hwnd) {
  const BackendWidget* w = WidgetOf(hwnd);
  return w ? w->caption : "";
}

// With no focused widget this is false for every handle.
bool Win32HasFocus(HWND hwnd) { return N().focus && N().focus->hwnd == hwnd; }

bool Win32ShownAsDefault(HWND hwnd) {
  const BackendWidget* w = WidgetOf(hwnd);
  return w && w->isDefault;
}

// Win32Paint draws into this stack canvas through BackendFillRect and BackendTextOut, and the
// collected painting is returned by value.
Win32Painting Win32PaintNow(HWND hwnd) {
  BackendCanvas canvas;
  Win32Paint(hwnd, &canvas);
  return canvas.painting;
}

Win32ShownScrollBar Win32ShownBar(HWND hwnd, int bar) {
  const BackendWidget* w = WidgetOf(hwnd);
  return w ? w->bars[bar == SB_VERT ? 1 : 0] : Win32ShownScrollBar{};
}
