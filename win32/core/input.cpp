// What a backend reports, turned into what the platform would deliver:
// posted messages carrying the pointer and modifiers of their moment, so
// that window and dialog procedures run only from the message loop, never
// from inside the toolkit's event handling. Input to a window whose
// top-level window is disabled is dropped. Paint and selection requests are
// answered at once: they change nothing.
#include <string>

#include "message_queue.h"
#include "window.h"
#include "exchange.h"

namespace {

bool AcceptsInput(HWND hwnd) {
  if (!IsLive(hwnd) || !hwnd->enabled) return false;
  HWND top = TopLevelOf(hwnd);
  return IsLive(top) && top->enabled;
}

bool IsNavigationKey(UINT vk) {
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_APPS:
    case VK_F10:
      return true;
  }
  return false;
}

// The characters a key types, as TranslateMessage makes them: control codes
// for Backspace, Tab, Enter, Escape and Ctrl+letter, else the key's text.
std::string KeyChars(UINT vk, unsigned modifiers, const char* utf8,
                     std::size_t length) {
  if (modifiers & kInputAlt) return {};
  const bool ctrl = (modifiers & kInputControl) != 0;
  switch (vk) {
    case VK_BACK:
      return std::string(1, ctrl ? '\x7F' : '\x08');
    case VK_TAB:
      return "\t";
    case VK_RETURN:
      return std::string(1, ctrl ? '\n' : '\r');
    case VK_ESCAPE:
      return "\x1B";
    case VK_SPACE:
      return " ";
  }
  if (IsNavigationKey(vk)) return {};
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z')
      return std::string(1, static_cast<char>(vk - 0x40));
    return {};
  }
  std::string chars =
      Utf8ToAnsi(std::string_view(utf8 ? utf8 : "", utf8 ? length : 0));
  // The toolkit's text for a key without a character may be a control code.
  std::erase_if(chars, [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
  });
  return chars;
}

WPARAM MouseKeys(unsigned modifiers) {
  WPARAM keys = 0;
  if (modifiers & kInputLeftButton) keys |= MK_LBUTTON;
  if (modifiers & kInputRightButton) keys |= MK_RBUTTON;
  if (modifiers & kInputMiddleButton) keys |= MK_MBUTTON;
  if (modifiers & kInputShift) keys |= MK_SHIFT;
  if (modifiers & kInputControl) keys |= MK_CONTROL;
  return keys;
}

}  // namespace

void Win32ReportClick(HWND button, const BackendInput& input) {
  if (AcceptsInput(button)) PostInput(button, BM_CLICK, 0, 0, input);
}

void Win32ReportClose(HWND window, const BackendInput& input) {
  if (AcceptsInput(window)) PostInput(window, WM_CLOSE, 0, 0, input);
}

void Win32ReportKey(HWND window, UINT virtualKey, bool down, const char* utf8,
                    std::size_t length, const BackendInput& input) {
  if (!AcceptsInput(window)) return;
  const bool alt = (input.modifiers & kInputAlt) != 0;
  const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN)
                            : (alt ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1; a release also has the previous-state and transition
  // bits.
  const LPARAM flags = down ? 1 : static_cast<LPARAM>(0xC0000001u);
  PostInput(window, message, virtualKey, flags, input,
            down ? KeyChars(virtualKey, input.modifiers, utf8, length)
                 : std::string());
}

void Win32ReportMouse(HWND window, UINT message, int x, int y, int wheel,
                      const BackendInput& input) {
  if (!AcceptsInput(window)) return;
  const WPARAM keys = MouseKeys(input.modifiers);
  if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
    // Wheel messages carry the pointer in screen coordinates.
    PostInput(window, message, MAKEWPARAM(keys, wheel),
              MAKELPARAM(input.screen.x, input.screen.y), input);
    return;
  }
  PostInput(window, message, keys, MAKELPARAM(x, y), input);
}

void Win32ReportScroll(HWND window, int bar, int code, int pos,
                       const BackendInput& input) {
  if (!AcceptsInput(window) || (bar != SB_HORZ && bar != SB_VERT)) return;
  // A thumb position may not fit the message's 16 bits: the control reads
  // it from here, as GetScrollInfo's track position gives it.
  window->scrollTrack[bar] = pos;
  PostInput(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
            MAKEWPARAM(code, pos & 0xFFFF), 0, input);
}

void Win32ReportFocus(HWND window) { NoteFocus(window); }

void Win32Paint(HWND window, BackendCanvas* canvas) {
  if (IsLive(window) && window->windowClass == WindowClass::Edit)
    PaintEdit(window, canvas);
}

bool Win32RenderSelection(HWND owner, std::string& utf8) {
  return IsLive(owner) && owner->windowClass == WindowClass::Edit &&
         EditSelectionText(owner, utf8);
}
