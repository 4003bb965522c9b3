// The null backend's controls for tests: what the next dialogs answer, what
// the user does next, and what the program showed. A program linked with
// the null backend (zorkel_use_backend(TARGET win32_null)) runs its real
// window and dialog procedures with no display: windows and controls live in
// memory, and whatever a person would do is scripted here.
//
// A test's script runs step by step whenever the program waits for input;
// once it is done, a message box still open is answered (by what the test
// queued, else by its Cancel, No or OK button). A wait with nothing to do and no timer
// due is a test fault (it would never end), reported on standard error
// before the process aborts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The next file dialog returns this path as if the person had chosen it
// (null: the person cancels). Answers are taken in order; a file dialog
// with no answer waiting is cancelled.
void Win32AnswerNextFileDialog(const char* path);
// The next message box returns this button identifier (IDOK, IDYES, ...);
// a box with no answer waiting returns its cancel, no or OK button.
void Win32AnswerNextMessageBox(int id);
// The next popup menu returns this item (0: dismissed), and the menus
// offered are recorded.
void Win32AnswerNextMenu(int id);

// Kept for tests written before the null backend answered by default: a
// dialog with no answer waiting is always cancelled here.
void Win32SetUnattended(bool unattended);

struct Win32ShownMessageBox {
  std::string caption;
  std::string text;
};
// The message boxes shown since the last call, oldest first.
std::vector<Win32ShownMessageBox> Win32TakeMessageBoxes();

struct Win32ShownMenuItem {
  int id;
  std::string text;
  bool enabled;
};
// The items of the popup menus offered since the last call, menu by menu.
std::vector<std::vector<Win32ShownMenuItem>> Win32TakeMenus();

// A step the next wait for input runs: typically a report of input through
// backend.h (Win32ReportKey, Win32ReportClick, ...). Steps run in order, one
// per wait.
void Win32ScriptStep(std::function<void()> step);
// Drops the steps not run yet.
void Win32ClearScript();
// Runs the program's message loop (PeekMessage, TranslateMessage,
// DispatchMessage) until every posted message and scripted step is done, or
// the quit request comes (then true).
bool Win32RunPending();

// The clipboard and the primary selection as another program would set and
// read them (UTF-8).
void Win32SetClipboardText(const char* utf8);
// Nothing on the clipboard and no primary selection, as at start.
void Win32ForgetSelections();
std::string Win32ClipboardText();
void Win32SetOtherPrimary(const char* utf8);
// The primary selection as another program would get it now ("" if none).
std::string Win32PrimaryText();

// What the backend shows for a window: its text, whether it has the focus,
// whether a push button is drawn as the default.
std::string Win32ShownCaption(HWND hwnd);
bool Win32HasFocus(HWND hwnd);
bool Win32ShownAsDefault(HWND hwnd);

// One call of the drawing interface during a paint.
struct Win32DrawnText {
  int x, y;
  std::string bytes;
  COLORREF color;
};
struct Win32FilledRect {
  RECT rect;
  COLORREF color;
};
struct Win32Painting {
  std::vector<Win32DrawnText> texts;
  std::vector<Win32FilledRect> fills;
};
// Paints a control the core paints, as the toolkit would, and records it.
Win32Painting Win32PaintNow(HWND hwnd);
// The scroll bar (SB_HORZ/SB_VERT) as the backend was last told to show it.
struct Win32ShownScrollBar {
  int min = 0, max = 0, page = 0, pos = 0;
};
Win32ShownScrollBar Win32ShownBar(HWND hwnd, int bar);
// The advance width every printable byte has in the null backend's font.
inline constexpr int kWin32NullCharWidth = 6;
inline constexpr int kWin32NullLineHeight = 13;
