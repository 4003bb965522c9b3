// The widget behind an edit control: a frame, the scroll bars its styles ask
// for, and a client area that the core paints. Internal to the FLTK backend.
#pragma once

#include <FL/Fl_Widget.H>
#include <windows.h>

#include "backend.h"

Fl_Widget* NewEditWidget(HWND hwnd, int x, int y, int w, int h, DWORD style,
                         const BackendFont& font);
