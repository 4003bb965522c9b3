// FLTK's keys and pointer as the core wants them: virtual-key codes,
// modifier bits, and the screen position of the pointer.
#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include "widgets.h"

UINT VirtualKeyOf(int key) {
  if (key >= 'a' && key <= 'z') return static_cast<UINT>(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return static_cast<UINT>(key);
  if (key >= FL_F + 1 && key <= FL_F + 24)
    return static_cast<UINT>(0x70 + key - FL_F - 1);  // VK_F1...
  switch (key) {
    case FL_BackSpace:
      return VK_BACK;
    case FL_Tab:
    case 0xfe20:  // ISO_Left_Tab: Shift+Tab on many keyboards
      return VK_TAB;
    case FL_Enter:
    case FL_KP_Enter:
      return VK_RETURN;
    case FL_Escape:
      return VK_ESCAPE;
    case ' ':
      return VK_SPACE;
    case FL_Page_Up:
      return VK_PRIOR;
    case FL_Page_Down:
      return VK_NEXT;
    case FL_End:
      return VK_END;
    case FL_Home:
      return VK_HOME;
    case FL_Left:
      return VK_LEFT;
    case FL_Up:
      return VK_UP;
    case FL_Right:
      return VK_RIGHT;
    case FL_Down:
      return VK_DOWN;
    case FL_Insert:
      return VK_INSERT;
    case FL_Delete:
      return VK_DELETE;
    case FL_Menu:
      return VK_APPS;
    case FL_Shift_L:
    case FL_Shift_R:
      return VK_SHIFT;
    case FL_Control_L:
    case FL_Control_R:
      return VK_CONTROL;
    case FL_Alt_L:
    case FL_Alt_R:
      return VK_MENU;
  }
  return 0;
}

BackendInput CurrentInput() {
  BackendInput input;
  input.screen = POINT{Fl::event_x_root(), Fl::event_y_root()};
  const int state = Fl::event_state();
  if (state & FL_SHIFT) input.modifiers |= kInputShift;
  if (state & FL_CTRL) input.modifiers |= kInputControl;
  if (state & FL_ALT) input.modifiers |= kInputAlt;
  if (state & FL_BUTTON1) input.modifiers |= kInputLeftButton;
  if (state & FL_BUTTON2) input.modifiers |= kInputMiddleButton;
  if (state & FL_BUTTON3) input.modifiers |= kInputRightButton;
  return input;
}

void ReportCurrentKey(HWND hwnd, int event) {
  const bool down = event == FL_KEYBOARD;
  Win32ReportKey(
      hwnd, VirtualKeyOf(Fl::event_key()), down, down ? Fl::event_text() : "",
      down ? static_cast<std::size_t>(Fl::event_length()) : 0, CurrentInput());
}
