// The state of one edit control: its model (text, caret, selection, undo)
// and its view (what part is on screen), with what the control adds around
// them. Internal to the layer; the window procedure is edit_control.cpp.
#pragma once

#include <windows.h>

#include <cstddef>

#include "edit_model.h"
#include "edit_view.h"

struct EditState {
  EditModel model;
  EditView view;
  bool focused = false;
  bool modified = false;           // EM_GETMODIFY
  bool dragging = false;           // the left button went down in the text
  POINT dragPoint{};               // where the pointer was last, while dragging
  std::size_t limit = 0x7FFFFFFE;  // EM_SETLIMITTEXT; the platform's default
  int caretWidth = 1;
  EditScrollBar shownVertical{-1, -1, -1, -1};
  EditScrollBar shownHorizontal{-1, -1, -1, -1};
};
