// MessageBoxA: a modal dialog of the layer's own, laid out for its text and
// run like any other dialog, so that its keys are the dialog manager's:
// Enter presses the default button (the first, or the one MB_DEFBUTTON2 or
// MB_DEFBUTTON3 names), Tab and the arrows move between the buttons, Escape
// and the title bar's close answer Cancel where there is one and close a
// box with only OK as OK, and a button's underlined letter presses it. The
// text is in the dialog font; a line wider than the screen allows wraps at
// a blank or after a '/'. Centred over the owner, which takes no input
// meanwhile.
#include <windows.h>
#include <win32_module.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "backend.h"
#include "window.h"

namespace {

struct Button {
  int id;
  const char* text;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
  }
  return {{IDOK, "OK"}};
}

// The stock icon of the box (IDI_HAND, IDI_QUESTION, ...), or 0.
int IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return 32513;
    case MB_ICONQUESTION:
      return 32514;
    case MB_ICONEXCLAMATION:
      return 32515;
    case MB_ICONASTERISK:
      return 32516;
  }
  return 0;
}

// What the box's dialog procedure needs to know of the box it runs.
struct BoxState {
  std::vector<Button> buttons;
  int defaultId;
};

std::map<HWND, BoxState>& Boxes() {
  static std::map<HWND, BoxState> boxes;
  return boxes;
}

// The text cut into lines that fit `room` pixels: at a blank (which goes)
// or after a '/' (a long path), else wherever the room ends.
std::string Wrapped(const std::string& text, const int widths[256], int room,
                    int& lines, int& widest) {
  std::string out;
  lines = 1;
  widest = 0;
  int width = 0;
  std::size_t lineStart = 0;  // in out
  std::size_t breakAt = std::string::npos;
  for (const char c : text) {
    if (c == '\n') {
      out += '\n';
      ++lines;
      widest = std::max(widest, width);
      width = 0;
      lineStart = out.size();
      breakAt = std::string::npos;
      continue;
    }
    if (c == '\r') continue;
    const int w = widths[static_cast<unsigned char>(c)];
    if (width + w > room && out.size() > lineStart) {
      std::size_t cut = breakAt != std::string::npos ? breakAt : out.size();
      if (cut < out.size() && out[cut] == ' ') {
        out[cut] = '\n';
      } else {
        out.insert(cut, 1, '\n');
      }
      lineStart = cut + 1;
      ++lines;
      width = 0;
      for (std::size_t i = lineStart; i < out.size(); ++i)
        width += widths[static_cast<unsigned char>(out[i])];
      breakAt = std::string::npos;
    }
    out += c;
    width += w;
    if (c == ' ')
      breakAt = out.size() - 1;
    else if (c == '/')
      breakAt = out.size();
    widest = std::max(widest, width);
  }
  widest = std::max(widest, width);
  return out;
}

INT_PTR CALLBACK MessageBoxProc(HWND hwnd, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const BoxState& state = *reinterpret_cast<const BoxState*>(lParam);
      Boxes()[hwnd] = state;
      SendMessageA(hwnd, DM_SETDEFID, static_cast<WPARAM>(state.defaultId), 0);
      SetFocus(GetDlgItem(hwnd, state.defaultId));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const auto found = Boxes().find(hwnd);
      if (found == Boxes().end()) return FALSE;
      const std::vector<Button>& buttons = found->second.buttons;
      const int id = LOWORD(wParam);
      const auto has = [&buttons](int wanted) {
        return std::any_of(buttons.begin(), buttons.end(),
                           [wanted](const Button& b) { return b.id == wanted; });
      };
      if (has(id)) {
        EndDialog(hwnd, id);
      } else if (id == IDCANCEL && buttons.size() == 1 && buttons[0].id == IDOK) {
        EndDialog(hwnd, IDOK);  // Escape or the close box on a box with OK
      }
      return TRUE;  // with no Cancel button, Escape does nothing
    }
    case WM_DESTROY:
      Boxes().erase(hwnd);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const std::string text = lpText ? lpText : "";
  const std::string caption = lpCaption ? lpCaption : "Error";
  BoxState state;
  state.buttons = ButtonsOf(uType);
  const std::size_t defaultIndex = std::min<std::size_t>(
      (uType & MB_DEFMASK) >> 8, state.buttons.size() - 1);
  state.defaultId = state.buttons[defaultIndex].id;

  // The layout in dialog units of the dialog font, as the platform's boxes
  // have it: the icon at the left, the text beside it, the buttons centred
  // below.
  const BackendFont font = BackendMeasureFont("MS Sans Serif", 8);
  int widths[256];
  BackendCharWidths(font, widths);
  const int unitX = std::max(1, font.averageWidth);
  const int unitY = std::max(1, font.height);
  const auto toUnitsX = [unitX](int pixels) {
    return static_cast<short>((pixels * 4 + unitX - 1) / unitX);
  };
  const auto toUnitsY = [unitY](int pixels) {
    return static_cast<short>((pixels * 8 + unitY - 1) / unitY);
  };
  int lines = 0, widest = 0;
  const std::string shown = Wrapped(
      text, widths, std::max(20 * unitX, BackendScreenWidth() * 5 / 8), lines,
      widest);
  const int icon = IconOf(uType);
  const short margin = 10, iconSize = 21, buttonW = 50, buttonH = 14, gap = 6;
  const short textX = icon ? margin + iconSize + 8 : margin;
  const short textW = static_cast<short>(toUnitsX(widest) + 4);
  const short textH = static_cast<short>(toUnitsY(lines * font.height));
  const short buttonsW =
      static_cast<short>(state.buttons.size() * (buttonW + gap) - gap);
  const short width =
      std::max<short>(textX + textW + margin, buttonsW + 2 * margin);
  const short bodyH = std::max<short>(textH, icon ? iconSize : 0);
  const short buttonsY = static_cast<short>(margin + bodyH + 10);
  const short height = static_cast<short>(buttonsY + buttonH + 8);

  std::vector<Win32DialogItem> items;
  if (icon)
    items.push_back(Win32DialogItem{"STATIC", "", icon, -1,
                                    SS_ICON | WS_CHILD | WS_VISIBLE, 0, margin,
                                    margin, iconSize, iconSize});
  const short textY = static_cast<short>(
      margin + (icon && textH < iconSize ? (iconSize - textH) / 2 : 0));
  items.push_back(Win32DialogItem{"STATIC", shown.c_str(), 0, -1,
                                  SS_LEFT | SS_NOPREFIX | WS_CHILD | WS_VISIBLE,
                                  0, textX, textY, textW, textH});
  short x = static_cast<short>((width - buttonsW) / 2);
  for (const Button& button : state.buttons) {
    const unsigned long style =
        (button.id == state.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
        WS_TABSTOP | WS_CHILD | WS_VISIBLE;
    items.push_back(Win32DialogItem{"BUTTON", button.text, 0, button.id, style,
                                    0, x, buttonsY, buttonW, buttonH});
    x = static_cast<short>(x + buttonW + gap);
  }
  const Win32DialogTemplate box{0,
                                DS_SETFONT | DS_MODALFRAME | WS_POPUP |
                                    WS_CAPTION | WS_SYSMENU,
                                0,
                                0,
                                0,
                                width,
                                height,
                                caption.c_str(),
                                "MS Sans Serif",
                                8,
                                items.data(),
                                static_cast<int>(items.size())};
  const INT_PTR answer =
      RunModalDialog(nullptr, box, IsLive(hWnd) ? hWnd : nullptr,
                     MessageBoxProc, reinterpret_cast<LPARAM>(&state),
                     BackendWindowKind::MessageBox);
  return answer < 0 ? 0 : static_cast<int>(answer);
}
