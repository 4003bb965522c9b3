// The whole interface between the layer's core and a backend, both ways.
//
// Down (the core calls, the backend implements): native top-level windows
// and the controls in them, text and state pushed into them, drawing while
// the core paints, the clipboard, the common dialogs, and a wait for input.
// Up (the backend calls, the core implements, at the end of this file):
// input reported as it happens, a paint request, a selection to hand out.
//
// A backend sees nothing of the core's insides: a window's handle is only a
// name to report input with; fonts and owners travel as arguments. It never
// calls a window or dialog procedure: reported input becomes posted
// messages, and only the message loop dispatches them. Texts are
// Windows-1252 bytes; sizes and positions are pixels.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct BackendWidget;  // the backend's own object for one window
struct BackendCanvas;  // where a paint draws, for the length of one paint
struct IconImage;

enum class BackendControl {
  PushButton,
  CheckBox,
  Edit,  // the core paints it; the backend gives it scroll bars and input
  StaticText,
  StaticIcon,
  SystemIcon  // a stock icon; its text names it: "error", "warning", ...
};

enum class BackendWindowKind { Dialog, MessageBox };

// A dialog font: the desktop's sans-serif face at a size that follows the
// display's resolution.
struct BackendFont {
  int pixelSize = 0;     // the size the backend draws with
  int averageWidth = 0;  // the average character width, as dialog units use
  int height = 0;        // the line height
  int ascent = 0;        // from a line's top to its baseline
};

// Sizes that follow the display's resolution.
struct BackendMetrics {
  int scrollBar = 0;  // the width of a vertical scroll bar
  int border = 0;     // the width of a control's border
  int caret = 0;      // the width of a text caret
};

// ---- The display and the wait for input ----

// Opens the display; false (with nothing shown) when there is none.
bool BackendOpen(const char* programName);
void BackendClose();
// Waits until native input arrived and handles it, or until timeoutMs
// milliseconds have passed (-1: no limit). Input is reported up.
void BackendWait(int timeoutMs);
// Handles the native events already waiting, without blocking.
void BackendPoll();
void BackendBeep();

BackendFont BackendMeasureFont(const char* face, int pointSize);
// The width of the screen's work area: long message lines wrap within it.
int BackendScreenWidth();
BackendMetrics BackendSystemMetrics();
// The widths of the 256 Windows-1252 bytes as BackendTextOut draws them.
void BackendCharWidths(const BackendFont& font, int widths[256]);
COLORREF BackendSysColor(int index);  // COLOR_WINDOW, COLOR_HIGHLIGHT, ...

// ---- Windows and controls ----

BackendWidget* BackendCreateWindow(HWND hwnd, BackendWindowKind kind,
                                   const char* caption, int width, int height,
                                   DWORD style, BackendWidget* owner,
                                   const BackendFont& font);
BackendWidget* BackendCreateControl(HWND hwnd, BackendWidget* window,
                                    BackendControl kind, const RECT& rect,
                                    DWORD style, const char* text,
                                    const IconImage* icon,
                                    const BackendFont& font);
void BackendDestroy(BackendWidget* widget);

void BackendShow(BackendWidget* widget, bool visible);
void BackendEnable(BackendWidget* widget, bool enabled);
void BackendFocus(BackendWidget* widget);
void BackendSetWindowIcon(BackendWidget* window, const IconImage& icon);
void BackendSetCaption(BackendWidget* widget, const char* text);
void BackendSetCheck(BackendWidget* widget, bool checked);
// A push button drawn as the dialog's default button (the dark frame).
void BackendSetDefault(BackendWidget* widget, bool isDefault);
void BackendSetTooltip(BackendWidget* widget, const char* text);

// ---- Controls the core paints (edit controls) ----

// The control's client area: its rectangle less its border and scroll bars.
RECT BackendClientRect(BackendWidget* widget);
// Asks for a Win32Paint of the control soon.
void BackendInvalidate(BackendWidget* widget);
// A scroll bar (SB_HORZ or SB_VERT) of the control: its range, the part one
// page shows, and where it is. A bar with nothing to scroll is greyed.
void BackendSetScrollBar(BackendWidget* widget, int bar, int min, int max,
                         int page, int pos);
// Drawing, only within Win32Paint, in the client area's pixels.
void BackendFillRect(BackendCanvas* canvas, const RECT& rect, COLORREF color);
// Draws bytes from their left edge x, with y the top of their line; each
// byte takes the width that BackendCharWidths gave it.
void BackendTextOut(BackendCanvas* canvas, int x, int y, const char* bytes,
                    std::size_t length, COLORREF color);
// A menu at client point (x, y) of the control; returns the chosen item's
// identifier, or 0 when the menu was dismissed.
struct BackendMenuItem {
  int id = 0;  // 0: a separator
  const char* text = nullptr;
  bool enabled = true;
};
int BackendTrackPopupMenu(BackendWidget* widget, int x, int y,
                          const std::vector<BackendMenuItem>& items);

// ---- The clipboard and the primary selection (UTF-8, LF line ends) ----

enum class BackendSelection { Clipboard, Primary };
// The clipboard now holds this text, until another program takes it.
void BackendSetClipboard(std::string utf8);
// `owner` has a selection: the primary selection is asked of it from now on
// (through Win32RenderSelection), until another program takes it.
void BackendOwnPrimary(HWND owner);
// Fetches the text of a selection from whichever program holds it; false
// when there is none, or it offers no text. Waits for the transfer.
bool BackendReadSelection(BackendSelection selection, std::string& utf8);
bool BackendClipboardHasText();

// ---- The common dialogs ----

// The core checks the answers (must exist, overwrite, default extension,
// buffer size); the backend only asks the person.
struct BackendFileFilter {
  std::string name;      // as the program gave it, Windows-1252
  std::string patterns;  // "*.txt" or "*.txt;*.text"
};
struct BackendFileRequest {
  bool save = false;
  std::string title;      // Windows-1252
  std::string directory;  // where the chooser starts
  std::string fileName;   // the name it proposes, or ""
  std::vector<BackendFileFilter> filters;
  int filterIndex = 0;             // the filter selected at start, from 0
  BackendWidget* owner = nullptr;  // modal to it and centred over it
  int fontPixels = 0;              // the dialog font's pixel size
};
struct BackendFileAnswer {
  std::string path;  // absolute
  int filterIndex = 0;
};
// Called with each answer the person confirms. True lets the chooser close,
// with answer.path rewritten to the final path; false keeps it open with
// what the person typed.
using BackendAcceptFile = std::function<bool(BackendFileAnswer& answer)>;
// True with the accepted answer; false when the person cancelled.
bool BackendChooseFile(const BackendFileRequest& request,
                       const BackendAcceptFile& accept,
                       BackendFileAnswer& answer);

// ---- Up: what a backend reports to the core ----

// Modifier and button bits reported with input.
enum : unsigned {
  kInputShift = 1,
  kInputControl = 2,
  kInputAlt = 4,
  kInputLeftButton = 8,
  kInputMiddleButton = 16,
  kInputRightButton = 32,
};
struct BackendInput {
  POINT screen{};          // the pointer, in screen pixels
  unsigned modifiers = 0;  // kInputShift | ...
};

// A push button or check box was clicked with the mouse.
void Win32ReportClick(HWND button, const BackendInput& input = {});
// The user asked to close a top-level window (title bar, window menu).
void Win32ReportClose(HWND window, const BackendInput& input = {});
// A key went down (or up) while `window` had the focus: its virtual-key code
// (0 for a key that has none) and the text it types, UTF-8 (may be empty).
void Win32ReportKey(HWND window, UINT virtualKey, bool down, const char* utf8,
                    std::size_t length, const BackendInput& input = {});
// Mouse input on a window: WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MOUSEMOVE,
// WM_MOUSEWHEEL (wheel: +120 a notch away from the user), ... at client
// point (x, y).
void Win32ReportMouse(HWND window, UINT message, int x, int y, int wheel,
                      const BackendInput& input = {});
// A scroll bar of a control was used: SB_LINEUP, SB_THUMBTRACK, ... and the
// position it now shows.
void Win32ReportScroll(HWND window, int bar, int code, int pos,
                       const BackendInput& input = {});
// A window received the keyboard focus.
void Win32ReportFocus(HWND window);
// A control the core paints must be drawn now, on `canvas`.
void Win32Paint(HWND window, BackendCanvas* canvas);
// Another program asks for the primary selection that `owner` holds: its
// text as UTF-8 with LF line ends; false when it has none any more.
bool Win32RenderSelection(HWND owner, std::string& utf8);
