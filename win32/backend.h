// Everything the layer's core asks of a toolkit, and nothing more: native
// top-level windows and controls, text and state pushed into them, and a wait
// for input. A backend reports input only through win32/core/input.h; it
// never calls a window or dialog procedure. Texts are Windows-1252 bytes; the
// backend converts them for display. Sizes and positions are pixels.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct BackendWidget;  // the backend's own object for one window
struct IconImage;

enum class BackendControl {
  PushButton,
  DefPushButton,
  CheckBox,
  Edit,
  StaticText,
  StaticIcon
};

struct BackendFont {
  int averageWidth;  // the dialog font's average character width
  int height;        // and its character height, as dialog units use them
  int pixelSize;     // its size in pixels
};

// Opens the display; false (with nothing shown) when there is none.
bool BackendOpen(const char* programName);
void BackendClose();

// Waits until at least one native event arrived and handles it; input is
// reported to the core, which queues it.
void BackendWait();
// Handles the native events already waiting, without blocking.
void BackendPoll();

BackendFont BackendMeasureFont(const char* face, int pointSize);
POINT BackendCursorPos();

BackendWidget* BackendCreateWindow(HWND hwnd, const char* caption, int width,
                                   int height, DWORD style, HWND owner);
BackendWidget* BackendCreateControl(HWND hwnd, BackendWidget* window,
                                    BackendControl kind, const RECT& rect,
                                    DWORD style, const char* text,
                                    const IconImage* icon);
void BackendDestroy(BackendWidget* widget);

void BackendShow(BackendWidget* widget, bool visible);
void BackendEnable(BackendWidget* widget, bool enabled);
void BackendFocus(BackendWidget* widget);
void BackendSetWindowIcon(BackendWidget* window, const IconImage& icon);

void BackendSetCaption(BackendWidget* widget, const char* text);
void BackendSetCheck(BackendWidget* widget, bool checked);
void BackendSetTooltip(BackendWidget* widget, const char* text);

void BackendSetEditText(BackendWidget* edit, const char* text,
                        std::size_t length);
std::string BackendGetEditText(BackendWidget* edit);
std::size_t BackendEditTextLength(BackendWidget* edit);
void BackendSetEditReadOnly(BackendWidget* edit, bool readOnly);

// The Open and Save As choosers. The backend asks the person; the core
// checks each answer the person confirms (default extension, must exist, the
// replace question) through `accept` while the chooser is still open.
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

// A modal message box; returns the IDOK/IDCANCEL/IDYES/IDNO of the answer.
int BackendMessageBox(const char* text, const char* caption, UINT type);
