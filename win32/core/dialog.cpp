// The dialog manager: dialogs made from templates, modeless and modal, the
// default dialog processing, and access to a dialog's controls. The keys a
// dialog handles for its controls are in dialog_keys.cpp.
#include <windows.h>

#include "backend.h"
#include "icon_image.h"
#include "module.h"
#include "window.h"

namespace {

// The backend's name of a stock icon (IDI_HAND, ...), or null.
const char* SystemIconName(int id) {
  // Only these four ids name stock icons; any other id is looked up as an icon resource of the
  // module.
  switch (id) {
    case 32513:
      return "error";
    case 32514:
      return "question";
    case 32515:
      return "warning";
    case 32516:
      return "information";
  }
  return nullptr;
}

// Scales a dialog-unit value, rounding half away from zero as MulDiv does.
LONG Scale(LONG value, int numerator, int denominator) {
  // The product is taken in 64 bits so a large value times the font size cannot overflow; Scale(7,
  // 6, 4) is (42 + 2) / 4 = 11 and Scale(-7, 6, 4) is (-42 - 2) / 4 = -11.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<LONG>(product >= 0 ? (product + half) / denominator
                                        : (product - half) / denominator);
}

// Edges are scaled one by one, as MapDialogRect does.
RECT DialogUnitsToPixels(HWND dialog, short x, short y, short cx, short cy) {
  // A horizontal dialog unit is a quarter of the average character width, a vertical one an eighth
  // of the line height.
  const int unitX = dialog->font.averageWidth;
  const int unitY = dialog->font.height;
  // The right and bottom edges are scaled from x + cx and y + cy, not from the size: with unitX 6,
  // x 1 and cx 1 give left 2 and right 3, so neighbouring controls share edges after rounding.
  return RECT{Scale(x, unitX, 4), Scale(y, unitY, 8), Scale(x + cx, unitX, 4),
              Scale(y + cy, unitY, 8)};
}

// Only `name` is folded to upper case, so `expected` must be given in capitals; "button" matches
// "BUTTON", while "BUTTONX" fails at the final check of the terminators.
bool ClassIs(const char* name, const char* expected) {
  for (; *name && *expected; ++name, ++expected) {
    char c = *name;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != *expected) return false;
  }
  return *name == *expected;
}

bool IconFor(HINSTANCE instance, int id, IconImage& image) {
  const Win32IconResource* icon = FindIcon(instance, id);
  // False when the module has no such icon or it does not decode; the static control is then made
  // without an image.
  return icon && DecodeIcon(icon->data, icon->size, image);
}

HWND CreateControl(HWND dialog, const Win32DialogItem& item) {
  WindowClass windowClass;
  BackendControl kind;
  const DWORD style = static_cast<DWORD>(item.style);
  if (ClassIs(item.className, "BUTTON")) {
    windowClass = WindowClass::Button;
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
        kind = BackendControl::CheckBox;
        break;
      default:
        kind = BackendControl::PushButton;
    }
  } else if (ClassIs(item.className, "EDIT")) {
    windowClass = WindowClass::Edit;
    kind = BackendControl::Edit;
  } else if (ClassIs(item.className, "STATIC")) {
    windowClass = WindowClass::Static;
    kind = (style & SS_TYPEMASK) != SS_ICON ? BackendControl::StaticText
           : SystemIconName(item.iconId) ? BackendControl::SystemIcon
                                         : BackendControl::StaticIcon;
  } else {
    // A null return makes CreateDialogFromTemplate destroy the whole dialog.
    return nullptr;  // a class this layer does not provide
  }

  HWND control = NewWindow(windowClass);
  control->parent = dialog;
  control->instance = dialog->instance;
  control->id = item.id;
  control->style = style;
  control->exStyle = static_cast<DWORD>(item.exStyle);
  control->rect = DialogUnitsToPixels(dialog, item.x, item.y, item.cx, item.cy);
  control->visible = (style & WS_VISIBLE) != 0;
  control->font = dialog->font;
  // Children keep template order, which FirstTabStop and GetDlgItem search in.
  dialog->children.push_back(control);

  IconImage icon;
  const bool hasIcon = kind == BackendControl::StaticIcon &&
                       IconFor(dialog->instance, item.iconId, icon);
  const char* text = kind == BackendControl::SystemIcon
                         ? SystemIconName(item.iconId)
                         : item.text ? item.text : "";
  // An edit control's text lives in its edit state instead, and its backend control is created
  // empty.
  if (windowClass != WindowClass::Edit) control->text = text;
  control->widget =
      BackendCreateControl(control, dialog->widget, kind, control->rect, style,
                           windowClass == WindowClass::Edit ? "" : text,
                           hasIcon ? &icon : nullptr, dialog->font);
  // The edit state is created after the backend control exists.
  if (windowClass == WindowClass::Edit) CreateEditState(control, text);
  // The first default push button of the template is the dialog's default.
  if (windowClass == WindowClass::Button &&
      (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    // Only the first such button sets defaultId, but each one is drawn as a default button.
    if (dialog->defaultId == 0) dialog->defaultId = item.id;
    BackendSetDefault(control->widget, true);
  }
  if (style & WS_DISABLED) {
    control->enabled = true;  // so that EnableWindow tells the backend
    EnableWindow(control, FALSE);
  }
  return control;
}

HWND FirstTabStop(HWND dialog) {
  // The first child in template order that is a tab stop, visible and enabled.
  for (HWND child : dialog->children)
    if ((child->style & WS_TABSTOP) && child->visible && child->enabled)
      return child;
  return nullptr;
}

HWND CreateDialogFromTemplate(HINSTANCE instance,
                              const Win32DialogTemplate& dialogTemplate,
                              HWND owner, DLGPROC proc, LPARAM initParam,
                              bool modal, BackendWindowKind kind) {
  HWND dialog = NewWindow(WindowClass::Dialog);
  dialog->instance = instance;
  dialog->parent = owner;
  // WS_VISIBLE is cleared so the dialog is not shown before its controls exist and WM_INITDIALOG
  // has run; it is applied at the end.
  dialog->style = static_cast<DWORD>(dialogTemplate.style) &
                  ~static_cast<DWORD>(WS_VISIBLE);
  dialog->exStyle = static_cast<DWORD>(dialogTemplate.exStyle);
  dialog->text = dialogTemplate.caption ? dialogTemplate.caption : "";
  dialog->dialogProc = proc;
  dialog->modal = modal;

  // Without DS_SETFONT a dialog uses the system font; both map to the
  // desktop's sans-serif face here.
  const bool setFont = (dialogTemplate.style & DS_SETFONT) &&
                       dialogTemplate.fontFace && *dialogTemplate.fontFace;
  // The font must be measured first, as DialogUnitsToPixels reads dialog->font.
  dialog->font =
      BackendMeasureFont(setFont ? dialogTemplate.fontFace : "MS Sans Serif",
                         setFont ? dialogTemplate.fontPointSize : 8);
  const RECT client =
      DialogUnitsToPixels(dialog, 0, 0, dialogTemplate.cx, dialogTemplate.cy);
  // The rectangle starts at 0, 0; only its size comes from the template.
  dialog->rect = client;
  dialog->widget = BackendCreateWindow(
      dialog, kind, dialog->text.c_str(), client.right,
      client.bottom, dialog->style, owner ? owner->widget : nullptr,
      dialog->font);
  if (const Win32IconResource* appIcon = ApplicationIcon(instance)) {
    IconImage image;
    if (DecodeIcon(appIcon->data, appIcon->size, image))
      BackendSetWindowIcon(dialog->widget, image);
  }

  for (int i = 0; i < dialogTemplate.itemCount; ++i) {
    // One control of an unknown class fails the whole dialog: it is destroyed and null returned.
    if (!CreateControl(dialog, dialogTemplate.items[i])) {
      DestroyWindow(dialog);
      return nullptr;
    }
  }

  HWND firstTab = FirstTabStop(dialog);
  // The first tab stop travels in wParam; the dialog procedure's answer says whether the manager
  // should focus it.
  const LRESULT setFocus = SendMessageA(
      dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), initParam);
  // The dialog procedure may destroy the dialog while handling WM_INITDIALOG.
  if (!IsLive(dialog)) return nullptr;
  // TRUE asks the dialog manager to focus the first tab stop.
  if (setFocus && firstTab) SetFocus(firstTab);
  // A modeless dialog is shown only when its template asks; RunModalDialog shows a modal one
  // itself.
  if (dialogTemplate.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

LRESULT DefaultDialogProcessing(HWND dialog, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // A close request becomes the cancel command.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return CaptionMessage(dialog, message, wParam, lParam);
    case WM_KEYDOWN:
      // Keys that reach the dialog itself (no control has the focus).
      DialogKey(dialog, static_cast<UINT>(wParam));
      return 0;
    case DM_GETDEFID:
      // The identifier in the low word with DC_HASDEFID in the high word; 0 when there is no
      // default.
      return dialog->defaultId ? MAKELONG(dialog->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      dialog->defaultId = static_cast<int>(wParam);
      UpdateDefaultButton(dialog);
      return TRUE;
    case WM_NEXTDLGCTL:
      NextDialogControl(dialog, wParam, LOWORD(lParam) != 0);
      return 0;
  }
  return 0;
}

}  // namespace

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  // The dialog procedure sees every message first; without one each message counts as not handled.
  const INT_PTR handled = hwnd->dialogProc
                              ? hwnd->dialogProc(hwnd, message, wParam, lParam)
                              : FALSE;
  // The WM_INITDIALOG answer is the focus request and gets no default processing.
  if (message == WM_INITDIALOG) return handled;
  // Default processing is skipped when the procedure handled the message or destroyed the dialog.
  if (handled || !IsLive(hwnd)) return handled;
  return DefaultDialogProcessing(hwnd, message, wParam, lParam);
}

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName,
                               HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  const Win32DialogTemplate* dialogTemplate =
      FindDialogTemplate(hInstance, lpTemplateName);
  if (!dialogTemplate) return nullptr;
  return CreateDialogFromTemplate(hInstance, *dialogTemplate,
                                  IsLive(hWndParent) ? hWndParent : nullptr,
                                  lpDialogFunc, dwInitParam, false,
                                  BackendWindowKind::Dialog);
}

INT_PTR RunModalDialog(HINSTANCE instance,
                       const Win32DialogTemplate& dialogTemplate,
                       HWND ownerWindow, DLGPROC proc, LPARAM initParam,
                       BackendWindowKind kind) {
  HWND owner = IsLive(ownerWindow) ? TopLevelOf(ownerWindow) : nullptr;
  // The owner is disabled, and later enabled again, only when it was enabled before.
  const bool disableOwner = owner && owner->enabled;
  HWND focusBefore = GetFocus();

  HWND dialog = CreateDialogFromTemplate(instance, dialogTemplate, owner, proc,
                                         initParam, true, kind);
  if (!dialog) return -1;
  // The owner takes no input while the box is open.
  if (disableOwner) EnableWindow(owner, FALSE);
  // The dialog may have been ended already in WM_INITDIALOG, and is then never shown.
  if (!dialog->ended) ShowWindow(dialog, SW_SHOWNORMAL);

  MSG msg;
  // EndDialog only sets flags; this loop notices them and the dialog is destroyed below.
  while (IsLive(dialog) && !dialog->ended) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The quit request belongs to the outer loop: end the box and pass it on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }

  // A dialog destroyed while running gives -1.
  const INT_PTR result = IsLive(dialog) ? dialog->result : -1;
  // The owner is enabled before focus is restored, since the restore requires the focus window's
  // top-level window to be enabled.
  if (disableOwner && IsLive(owner)) EnableWindow(owner, TRUE);
  if (IsLive(dialog)) DestroyWindow(dialog);
  // The owner, active again, gives the focus back to the control that had it
  // before the box opened, so the keyboard works there without a click.
  if (IsLive(focusBefore) && focusBefore->enabled &&
      IsLive(TopLevelOf(focusBefore)) && TopLevelOf(focusBefore)->enabled)
    SetFocus(focusBefore);
  return result;
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName,
                               HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
  const Win32DialogTemplate* dialogTemplate =
      FindDialogTemplate(hInstance, lpTemplateName);
  if (!dialogTemplate) return -1;
  return RunModalDialog(hInstance, *dialogTemplate, hWndParent, lpDialogFunc,
                        dwInitParam, BackendWindowKind::Dialog);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  // Only marks the dialog ended; RunModalDialog leaves its loop and destroys it.
  if (!IsLive(hDlg) || hDlg->windowClass != WindowClass::Dialog) return FALSE;
  hDlg->ended = true;
  hDlg->result = nResult;
  return TRUE;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!IsLive(hDlg)) return nullptr;
  // Only direct children are searched; the first with a matching id wins.
  for (HWND child : hDlg->children)
    if (child->id == nIDDlgItem) return child;
  return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg,
                                   WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  // A missing item gives 0 without sending anything.
  return item ? SendMessageA(item, Msg, wParam, lParam) : 0;
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND button = GetDlgItem(hDlg, nIDButton);
  if (!button) return FALSE;
  SendMessageA(button, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  // A missing button reads as 0, which is BST_UNCHECKED.
  return static_cast<UINT>(
      SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (!IsLive(hDlg) || hDlg->windowClass != WindowClass::Dialog || !lpRect)
    return FALSE;
  const RECT r = *lpRect;
  // Each edge is scaled on its own, the same way DialogUnitsToPixels does.
  lpRect->left = Scale(r.left, hDlg->font.averageWidth, 4);
  lpRect->right = Scale(r.right, hDlg->font.averageWidth, 4);
  lpRect->top = Scale(r.top, hDlg->font.height, 8);
  lpRect->bottom = Scale(r.bottom, hDlg->font.height, 8);
  return TRUE;
}
