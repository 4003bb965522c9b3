// The keys a dialog handles for its controls, as the platform's dialog
// manager does: Tab and Shift+Tab move the focus between tab stops, Enter
// presses the default push button, Escape cancels a modal dialog, and the
// arrow keys move the focus between buttons. The default push button
// follows the focus: a push button with the focus is the default while it
// has it, and the dialog's own default (DM_GETDEFID) is again when the focus
// moves to a control that is not a push button.
//
// The controls call DialogKey for the keys they leave to their dialog, so
// the keys work in any message loop, the program's own included (it calls
// no IsDialogMessage, as the original did not). Escape is the exception:
// only a modal dialog's loop turns it into IDCANCEL, so it never closes the
// main window, where IDCANCEL means quitting.
#include <algorithm>
#include <string>

#include "backend.h"
#include "window.h"

namespace {

bool IsPushButton(HWND hwnd) {
  if (!IsLive(hwnd) || hwnd->windowClass != WindowClass::Button) return false;
  const DWORD type = hwnd->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool CanTakeFocus(HWND hwnd) {
  return hwnd->visible && hwnd->enabled &&
         hwnd->windowClass != WindowClass::Static;
}

// The next control after `from` (or the first) in direction `step` that
// `accept` takes, going round the dialog's controls.
template <class Accept>
HWND NextControl(HWND dialog, HWND from, int step, Accept accept) {
  const std::vector<HWND>& children = dialog->children;
  const int n = static_cast<int>(children.size());
  if (n == 0) return nullptr;
  const auto at = std::find(children.begin(), children.end(), from);
  int i = at == children.end() ? (step > 0 ? -1 : n)
                               : static_cast<int>(at - children.begin());
  for (int tries = 0; tries < n; ++tries) {
    i = (i + step + n) % n;
    if (accept(children[i])) return children[i];
  }
  return nullptr;
}

void MoveFocus(HWND dialog, HWND from, int step) {
  HWND next = NextControl(dialog, from, step, [](HWND c) {
    return CanTakeFocus(c) && (c->style & WS_TABSTOP);
  });
  if (next) SetFocus(next);
}

void PressDefault(HWND dialog, HWND focus) {
  HWND button = IsPushButton(focus) && DialogOf(focus) == dialog
                    ? focus
                    : GetDlgItem(dialog, dialog->defaultId);
  if (button && CanTakeFocus(button)) {
    SendMessageA(button, BM_CLICK, 0, 0);
    return;
  }
  // No default button: the dialog hears IDOK, as on the platform.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

bool DialogKey(HWND control, UINT virtualKey) {
  HWND dialog = DialogOf(control);
  if (!dialog && IsLive(control) && control->windowClass == WindowClass::Dialog)
    dialog = control;
  if (!dialog) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (virtualKey) {
    case VK_TAB:
      if (ctrl) return false;
      MoveFocus(dialog, control, shift ? -1 : 1);
      return true;
    case VK_RETURN:
      PressDefault(dialog, control);
      return true;
    case VK_ESCAPE:
      if (dialog->modal)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (!IsLive(control) || control->windowClass != WindowClass::Button)
        return false;
      const int step = virtualKey == VK_LEFT || virtualKey == VK_UP ? -1 : 1;
      HWND next = NextControl(dialog, control, step, [](HWND c) {
        return CanTakeFocus(c) && c->windowClass == WindowClass::Button;
      });
      if (next) SetFocus(next);
      return true;
    }
  }
  return false;
}

bool DialogMnemonic(HWND control, unsigned char letter) {
  HWND dialog = DialogOf(control);
  if (!dialog || letter < 0x20) return false;
  const auto lower = [](unsigned char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  };
  for (HWND child : dialog->children) {
    if (child->windowClass != WindowClass::Button || !CanTakeFocus(child))
      continue;
    const std::string& text = child->text;
    const auto amp = text.find('&');
    if (amp == std::string::npos || amp + 1 >= text.size() ||
        lower(static_cast<unsigned char>(text[amp + 1])) != lower(letter))
      continue;
    SetFocus(child);
    SendMessageA(child, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

void NextDialogControl(HWND dialog, WPARAM wParam, bool isHandle) {
  if (isHandle) {
    HWND target = reinterpret_cast<HWND>(wParam);
    if (IsLive(target) && DialogOf(target) == dialog) SetFocus(target);
    return;
  }
  MoveFocus(dialog, GetFocus(), wParam ? -1 : 1);
}

void UpdateDefaultButton(HWND dialog) {
  if (!IsLive(dialog)) return;
  HWND focus = GetFocus();
  HWND current = IsPushButton(focus) && DialogOf(focus) == dialog
                     ? focus
                     : GetDlgItem(dialog, dialog->defaultId);
  for (HWND child : dialog->children) {
    if (!IsPushButton(child)) continue;
    const bool isDefault = child == current;
    const DWORD type = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((child->style & BS_TYPEMASK) == type) continue;
    child->style = (child->style & ~static_cast<DWORD>(BS_TYPEMASK)) | type;
    if (child->widget) BackendSetDefault(child->widget, isDefault);
  }
}
