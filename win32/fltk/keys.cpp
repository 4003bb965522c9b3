// The keyboard of the layer's windows, and the input state that goes with
// every report. Key events for our dialog windows are taken from the X
// event stream before FLTK sees them: the desktop's input method composes
// dead keys and Compose sequences (FLTK 1.3's own use of it composes
// nothing here), and each key is reported to the control that has the
// focus, which then runs through the core's dialog keys and the control's
// own. Windows of FLTK's own (menus, the layer's file chooser) keep FLTK's
// keyboard.
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>

#include "widgets.h"

namespace {

struct KeyboardState {
  XIM im = nullptr;
  std::map<Window, XIC> contexts;  // one input context a top-level window
};

KeyboardState& K() {
  static KeyboardState state;
  return state;
}

// The input context of a top-level window, made on first use.
XIC ContextOf(Window xid) {
  KeyboardState& k = K();
  if (!k.im) return nullptr;
  const auto found = k.contexts.find(xid);
  if (found != k.contexts.end()) return found->second;
  XIC ic = XCreateIC(k.im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                     XNClientWindow, xid, XNFocusWindow, xid, nullptr);
  k.contexts[xid] = ic;
  return ic;
}

unsigned ModifiersOf(unsigned state) {
  unsigned modifiers = 0;
  if (state & ShiftMask) modifiers |= kInputShift;
  if (state & ControlMask) modifiers |= kInputControl;
  if (state & Mod1Mask) modifiers |= kInputAlt;
  if (state & Button1Mask) modifiers |= kInputLeftButton;
  if (state & Button2Mask) modifiers |= kInputMiddleButton;
  if (state & Button3Mask) modifiers |= kInputRightButton;
  return modifiers;
}

// The window of ours that takes a key event sent to `xid`, or null: one of
// the layer's dialog windows, when no menu is open. While a modal window
// is open it takes every key (with no window manager, the keys go to the
// window under the pointer).
Fl_Window* DialogWindowOf(Window xid) {
  if (Fl::grab()) return nullptr;
  if (Fl_Window* modal = Fl::modal())
    return IsDialogWindow(modal) ? modal : nullptr;
  Fl_Window* window = fl_find(xid);
  return window && IsDialogWindow(window) ? window : nullptr;
}

// The control of `window` with the focus, or the window itself.
HWND FocusedHwnd(Fl_Window* window) {
  Fl_Widget* focus = Fl::focus();
  if (focus && focus != window && focus->window() == window &&
      focus->user_data())
    return static_cast<HWND>(focus->user_data());
  return static_cast<HWND>(window->user_data());
}

int KeyHandler(void* event, void*) {
  auto* e = static_cast<XEvent*>(event);
  switch (e->type) {
    case FocusIn:
    case FocusOut:
      if (Fl_Window* window = fl_find(e->xfocus.window);
          window && IsDialogWindow(window)) {
        if (XIC ic = ContextOf(e->xfocus.window)) {
          if (e->type == FocusIn)
            XSetICFocus(ic);
          else
            XUnsetICFocus(ic);
        }
      }
      return 0;  // FLTK keeps track of the focus too
    case KeyPress:
    case KeyRelease:
      break;
    default:
      return 0;
  }
  Fl_Window* window = DialogWindowOf(e->xkey.window);
  if (!window) return 0;
  XIC ic = ContextOf(fl_xid(window));
  // A key the input method keeps (a dead key, a Compose step) types
  // nothing yet.
  if (XFilterEvent(e, None)) return 1;
  BackendInput input;
  input.screen = POINT{e->xkey.x_root, e->xkey.y_root};
  input.modifiers = ModifiersOf(e->xkey.state);
  // The key without Shift names it; a key the input method made up to hand
  // over composed text has no key code.
  const KeySym plain = e->xkey.keycode ? XLookupKeysym(&e->xkey, 0) : NoSymbol;
  const UINT vk = VirtualKeyOf(static_cast<int>(plain));
  if (e->type == KeyRelease) {
    Win32ReportKey(FocusedHwnd(window), vk, false, "", 0, input);
    return 1;
  }
  char text[64];
  KeySym keysym = NoSymbol;
  Status status = 0;
  int length =
      ic ? Xutf8LookupString(ic, &e->xkey, text, sizeof text - 1, &keysym,
                             &status)
         : XLookupString(&e->xkey, text, sizeof text - 1, &keysym, nullptr);
  if (length < 0 || (ic && status != XLookupChars && status != XLookupBoth))
    length = 0;
  Win32ReportKey(FocusedHwnd(window), vk, true, text,
                 static_cast<std::size_t>(length), input);
  return 1;
}

}  // namespace

void StartKeyboard() {
  KeyboardState& k = K();
  // The desktop's input method, or the built-in one with the locale's
  // Compose table.
  XSetLocaleModifiers("");
  k.im = XOpenIM(fl_display, nullptr, nullptr, nullptr);
  Fl::add_system_handler(KeyHandler, nullptr);
}

void ForgetKeyboardOf(Fl_Window* window) {
  KeyboardState& k = K();
  if (!window->shown()) return;
  const auto found = k.contexts.find(fl_xid(window));
  if (found == k.contexts.end()) return;
  if (found->second) XDestroyIC(found->second);
  k.contexts.erase(found);
}

UINT VirtualKeyOf(int key) {
  if (key >= 'a' && key <= 'z') return static_cast<UINT>(key - 'a' + 'A');
  if (key >= 'A' && key <= 'Z') return static_cast<UINT>(key);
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
