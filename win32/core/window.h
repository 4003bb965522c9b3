// The core's window objects: what a HWND points at, the table of live
// windows, and the per-class window procedures. Internal to the layer.
//
// The core owns every window's Win32 state (identifier, styles, check state,
// enabled, owner, an edit control's text); the backend owns the native
// widget that shows it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "backend.h"

struct EditState;

enum class WindowClass { Dialog, Button, Edit, Static, Tooltip };

struct ToolEntry {
  HWND tool;
  std::string text;
};

struct HWND__ {
  HWND__();
  ~HWND__();

  WindowClass windowClass = WindowClass::Static;
  HWND parent = nullptr;  // children: their dialog; popups: their owner
  std::vector<HWND> children;
  HINSTANCE instance = nullptr;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // pixels; children relative to their dialog's client area
  std::string text;
  bool enabled = true;
  bool visible = false;
  BackendWidget* widget = nullptr;
  BackendFont font;  // the dialog font the window was made with

  // Buttons.
  UINT check = BST_UNCHECKED;
  bool spaceDown = false;  // Space went down on it: its release clicks

  // Dialogs.
  DLGPROC dialogProc = nullptr;
  int defaultId = 0;  // DM_GETDEFID: the default push button's identifier
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;

  // Edit controls.
  std::unique_ptr<EditState> edit;
  int scrollTrack[2] = {0, 0};  // where each scroll bar's thumb was moved

  // Tooltip windows.
  std::vector<ToolEntry> tools;
};

// Live windows.
HWND NewWindow(WindowClass windowClass);
bool IsLive(HWND hwnd);
// The top-level window a window belongs to (itself for a top-level).
HWND TopLevelOf(HWND hwnd);
// The dialog a control sits in (null for a top-level window).
HWND DialogOf(HWND hwnd);

// Records the window that the toolkit has given the focus to, telling the
// windows that lose and gain it.
void NoteFocus(HWND hwnd);

// The window procedure of each class; `WindowProcedure` picks by class.
LRESULT WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);

// Caption handling shared by the classes whose text the core keeps.
LRESULT CaptionMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Copies `text` into a caller's buffer of `size` bytes as WM_GETTEXT does:
// at most size - 1 bytes and a terminating zero; returns the bytes copied.
LRESULT CopyTextOut(const char* text, std::size_t length, WPARAM size,
                    LPARAM buffer);

// The keys a dialog's controls leave to their dialog, as the platform's
// dialog manager handles them: Tab and Shift+Tab move the focus, Enter
// presses the default button, Escape cancels a modal dialog, the arrows move
// between buttons. Returns whether the key was used.
bool DialogKey(HWND control, UINT virtualKey);
// A button whose caption underlines `letter` ("&Yes" for y) is pressed,
// as the platform's dialog manager does for a letter typed on a button or
// for Alt and the letter. Returns whether one was.
bool DialogMnemonic(HWND control, unsigned char letter);
// WM_NEXTDLGCTL: the focus to the control `wParam` names (isHandle), or to
// the next (wParam 0) or previous tab stop.
void NextDialogControl(HWND dialog, WPARAM wParam, bool isHandle);
// Which push button shows as the default: the focused one, or else the
// dialog's default identifier. Called when the focus moves.
void UpdateDefaultButton(HWND dialog);
// Paints an edit control (edit_control.cpp).
void PaintEdit(HWND edit, BackendCanvas* canvas);
// The text of an edit control's selection, for the primary selection.
bool EditSelectionText(HWND edit, std::string& utf8);
// A modal dialog of a template, run until it ends (DialogBoxParamA, and the
// layer's own dialogs such as the message box).
struct Win32DialogTemplate;
INT_PTR RunModalDialog(HINSTANCE instance,
                       const Win32DialogTemplate& dialogTemplate, HWND owner,
                       DLGPROC proc, LPARAM initParam, BackendWindowKind kind);
// Makes an edit control's state once its widget exists, with its first
// text (no notification: the dialog has not been initialised yet).
void CreateEditState(HWND edit, const char* text);
