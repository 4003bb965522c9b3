// The window procedures of the buttons (push buttons and check boxes) and
// the static controls. The edit control is in edit_control.cpp.
#include "backend.h"
#include "window.h"

namespace {

bool IsCheckBox(HWND button) {
  const DWORD type = button->style & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX;
}

}  // namespace

LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  switch (message) {
    case BM_CLICK:
      if (!hwnd->enabled) return 0;
      // An auto check box toggles itself before its dialog hears of it.
      if ((hwnd->style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        SendMessageA(hwnd, BM_SETCHECK,
                     hwnd->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED,
                     0);
      if (hwnd->parent)
        SendMessageA(hwnd->parent, WM_COMMAND, MAKEWPARAM(hwnd->id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case BM_GETCHECK:
      return IsCheckBox(hwnd) ? hwnd->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (IsCheckBox(hwnd)) {
        hwnd->check = static_cast<UINT>(wParam) == BST_CHECKED ? BST_CHECKED
                                                               : BST_UNCHECKED;
        if (hwnd->widget)
          BackendSetCheck(hwnd->widget, hwnd->check == BST_CHECKED);
      }
      return 0;
    case WM_KEYDOWN:
      // Space presses the button when it comes back up, as on the platform.
      if (wParam == VK_SPACE)
        hwnd->spaceDown = true;
      else
        DialogKey(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && hwnd->spaceDown) {
        hwnd->spaceDown = false;
        SendMessageA(hwnd, BM_CLICK, 0, 0);
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt and a letter: the button that underlines it.
      DialogMnemonic(hwnd, static_cast<unsigned char>(wParam));
      return 0;
    case WM_CHAR:
      if (wParam != ' ') DialogMnemonic(hwnd, static_cast<unsigned char>(wParam));
      return 0;
    case WM_KILLFOCUS:
      hwnd->spaceDown = false;
      return 0;
    case WM_SETFOCUS:
      return 0;
  }
  return CaptionMessage(hwnd, message, wParam, lParam);
}

LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  return CaptionMessage(hwnd, message, wParam, lParam);
}
