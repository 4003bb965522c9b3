// The FLTK backend's own records: what a BackendWidget is, the canvas a
// paint draws on, and the helpers its files share. Internal to the FLTK
// backend.
#pragma once

#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <windows.h>

#include <memory>
#include <string>

#include "backend.h"

class Fl_RGB_Image;

struct BackendWidget {
  HWND hwnd = nullptr;
  BackendControl kind = BackendControl::StaticText;
  bool isWindow = false;
  bool isDefault = false;  // a push button drawn as the default one
  Fl_Widget* widget = nullptr;
  BackendFont font;
  std::unique_ptr<Fl_RGB_Image> image;  // an icon shown by the widget
  std::string tooltip;                  // FLTK keeps only a pointer
  std::string caption;                  // a window's title, likewise
};

struct BackendCanvas {
  int x = 0;  // the client area's origin in the window
  int y = 0;
  int width = 0;  // and its size
  int height = 0;
  BackendFont font;
};

// Windows-1252 bytes to the UTF-8 that FLTK draws.
std::string ToUtf8(const char* ansi);
// A label for FLTK: UTF-8, with '@' doubled so it is never a symbol.
std::string ToLabel(const char* ansi);

// The input's state now: the pointer on the screen and the modifiers.
BackendInput CurrentInput();
// The virtual-key code of an FLTK key or X key symbol (0: none).
UINT VirtualKeyOf(int key);
// The keyboard of the layer's windows (keys.cpp): started once the display
// is open; a window's input context goes with the window.
void StartKeyboard();
void ForgetKeyboardOf(Fl_Window* window);
// Whether an FLTK window is one of the layer's dialog windows, whose
// user_data() is its HWND (as every control's is).
bool IsDialogWindow(const Fl_Window* window);

// The scale of the display against 96 dots per inch.
double DisplayScale();
