// Live windows, their life and their common state: creation, destruction,
// visibility, enabling, focus and captions.
#include "window.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "backend.h"
#include "edit_control.h"
#include "message_queue.h"

HWND__::HWND__() = default;
HWND__::~HWND__() = default;

namespace {

HWND focusWindow = nullptr;

// The handles that NewWindow made and DestroyWindow has not yet deleted; IsLive checks membership
// here, so a stale or foreign handle is refused before the functions below touch its fields.
std::unordered_set<HWND>& LiveWindows() {
  static std::unordered_set<HWND> live;
  return live;
}

// Drops the window from its parent's list of children; when the parent is already gone, its list
// went with it and there is nothing to edit.
void Unlink(HWND hwnd) {
  if (hwnd->parent && IsLive(hwnd->parent)) {
    auto& siblings = hwnd->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd),
                   siblings.end());
  }
}

}  // namespace

// The caller fills in the rest of the window; the handle stays allocated and live until
// DestroyWindow deletes it.
HWND NewWindow(WindowClass windowClass) {
  HWND hwnd = new HWND__;
  hwnd->windowClass = windowClass;
  LiveWindows().insert(hwnd);
  return hwnd;
}

bool IsLive(HWND hwnd) { return hwnd && LiveWindows().count(hwnd) != 0; }

// Climbs only through child windows, so a popup with an owner (the tooltip) stops at itself; the
// queue compares these tops to send a key to the focus only within the same top-level window.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (hwnd->style & WS_CHILD) && hwnd->parent) hwnd = hwnd->parent;
  return hwnd;
}

// A control's dialog is its parent; a top-level window or a dead handle has none.
HWND DialogOf(HWND hwnd) {
  return IsLive(hwnd) && (hwnd->style & WS_CHILD) ? hwnd->parent : nullptr;
}

// Each class has its own procedure; a class with no case answers 0.
LRESULT WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (hwnd->windowClass) {
    case WindowClass::Dialog:
      return DialogWindowProc(hwnd, message, wParam, lParam);
    case WindowClass::Button:
      return ButtonWindowProc(hwnd, message, wParam, lParam);
    case WindowClass::Edit:
      return EditWindowProc(hwnd, message, wParam, lParam);
    case WindowClass::Static:
      return StaticWindowProc(hwnd, message, wParam, lParam);
    case WindowClass::Tooltip:
      return TooltipWindowProc(hwnd, message, wParam, lParam);
  }
  return 0;
}

// Copies at most size - 1 bytes and always terminates: a 10-byte text into a 4-byte buffer gives 3
// bytes and returns 3. With no buffer or a size of 0, nothing is written and 0 comes back.
LRESULT CopyTextOut(const char* text, std::size_t length, WPARAM size,
                    LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(length, size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The text messages that every class shares; a null text on WM_SETTEXT stores an empty caption,
// and any other message answers 0.
LRESULT CaptionMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      hwnd->text = text ? text : "";
      if (hwnd->widget) BackendSetCaption(hwnd->widget, hwnd->text.c_str());
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyTextOut(hwnd->text.data(), hwnd->text.size(), wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(hwnd->text.size());
  }
  return 0;
}

BOOL WINAPI IsWindow(HWND hWnd) { return IsLive(hWnd) ? TRUE : FALSE; }

BOOL WINAPI DestroyWindow(HWND hWnd) {
  if (!IsLive(hWnd)) return FALSE;
  // Owned popups (the tooltip window) go with their owner.
  std::vector<HWND> owned;
  // Gathered first and destroyed after, since each recursive DestroyWindow erases from the live
  // set, which must not change while it is iterated.
  for (HWND other : LiveWindows())
    if (other != hWnd && !(other->style & WS_CHILD) && other->parent == hWnd)
      owned.push_back(other);
  for (HWND popup : owned) DestroyWindow(popup);

  SendMessageA(hWnd, WM_DESTROY, 0, 0);
  // After WM_DESTROY the handle may already be deleted, so nothing further may read it.
  if (!IsLive(hWnd)) return TRUE;  // destroyed while handling WM_DESTROY
  // A copy, because each child's Unlink removes it from this very list.
  const std::vector<HWND> children = hWnd->children;
  for (HWND child : children) DestroyWindow(child);
  KillTimersOf(hWnd);
  if (hWnd->widget) BackendDestroy(hWnd->widget);
  Unlink(hWnd);
  // Cleared here so that GetFocus never returns the freed pointer, should a later allocation reuse
  // its address.
  if (focusWindow == hWnd) focusWindow = nullptr;
  LiveWindows().erase(hWnd);
  delete hWnd;
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  if (!IsLive(hWnd)) return FALSE;
  const BOOL wasVisible = hWnd->visible ? TRUE : FALSE;
  // Any command but SW_HIDE shows the window; the previous visibility is returned.
  hWnd->visible = nCmdShow != SW_HIDE;
  if (hWnd->visible)
    hWnd->style |= WS_VISIBLE;
  else
    hWnd->style &= ~static_cast<DWORD>(WS_VISIBLE);
  if (hWnd->widget) BackendShow(hWnd->widget, hWnd->visible);
  return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  // A child counts as visible only if it and every parent up to its top-level window are visible.
  for (HWND w = hWnd; IsLive(w);
       w = (w->style & WS_CHILD) ? w->parent : nullptr)
    if (!w->visible) return FALSE;
  return IsLive(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  if (!IsLive(hWnd)) return FALSE;
  // As on the platform, the answer is whether the window was disabled before the call.
  const BOOL wasDisabled = hWnd->enabled ? FALSE : TRUE;
  hWnd->enabled = bEnable != FALSE;
  if (hWnd->enabled)
    hWnd->style &= ~static_cast<DWORD>(WS_DISABLED);
  else
    hWnd->style |= WS_DISABLED;
  if (hWnd->widget) BackendEnable(hWnd->widget, hWnd->enabled);
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  return IsLive(hWnd) && hWnd->enabled ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND hWnd) {
  return IsLive(hWnd) ? hWnd->parent : nullptr;
}

namespace {

// Moves the focus, telling the control that loses it and the one that gains
// it (not their dialogs: a dialog procedure runs only from the message
// loop), and which push button is now the default.
void ChangeFocus(HWND to, bool tellBackend) {
  // A stale focus counts as none; refocusing the same window only tells the backend again.
  HWND from = IsLive(focusWindow) ? focusWindow : nullptr;
  if (from == to) {
    if (to && tellBackend && to->widget) BackendFocus(to->widget);
    return;
  }
  focusWindow = to;
  if (from && (from->style & WS_CHILD))
    SendMessageA(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  if (to && tellBackend && to->widget) BackendFocus(to->widget);
  if (to && (to->style & WS_CHILD))
    SendMessageA(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
  // When both controls sit in one dialog, its default button is updated once, not twice.
  if (HWND dialog = DialogOf(from)) UpdateDefaultButton(dialog);
  if (HWND dialog = DialogOf(to); dialog && dialog != DialogOf(from))
    UpdateDefaultButton(dialog);
}

}  // namespace

HWND WINAPI SetFocus(HWND hWnd) {
  HWND previous = IsLive(focusWindow) ? focusWindow : nullptr;
  if (!IsLive(hWnd)) return previous;
  ChangeFocus(hWnd, true);
  return previous;
}

// For focus the backend has already moved: recorded and announced to the controls, but not sent
// back to the backend.
void NoteFocus(HWND hwnd) {
  if (IsLive(hwnd)) ChangeFocus(hwnd, false);
}

HWND WINAPI GetFocus(void) {
  return IsLive(focusWindow) ? focusWindow : nullptr;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  if (!IsLive(hWnd)) return FALSE;
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString))
             ? TRUE
             : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  // A buffer size of zero or less writes nothing.
  if (!IsLive(hWnd) || nMaxCount <= 0) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT,
                                       static_cast<WPARAM>(nMaxCount),
                                       reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
  if (!IsLive(hWnd)) return 0;
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (!IsLive(hWnd) || !lpRect) return FALSE;
  RECT r = hWnd->rect;
  // Adds the offset of each parent up through the chain of child windows: a control at left 5 in a
  // dialog at left 100 gets 105.
  for (HWND p = (hWnd->style & WS_CHILD) ? hWnd->parent : nullptr; IsLive(p);
       p = (p->style & WS_CHILD) ? p->parent : nullptr) {
    r.left += p->rect.left;
    r.right += p->rect.left;
    r.top += p->rect.top;
    r.bottom += p->rect.top;
  }
  *lpRect = r;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (!IsLive(hWnd) || !lpRect) return FALSE;
  *lpRect = RECT{0, 0, hWnd->rect.right - hWnd->rect.left,
                 hWnd->rect.bottom - hWnd->rect.top};
  return TRUE;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  if (!IsLive(hWnd)) return 0;
  switch (nIndex) {
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(hWnd->instance);
    case GWLP_ID:
      return hWnd->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(hWnd->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(hWnd->exStyle);
  }
  // Any other index answers 0.
  return 0;
}
