// The EDIT window class as the program's templates use it (multi-line, with
// or without ES_READONLY): the window procedure that turns messages, keys,
// the mouse, the scroll bars and the context menu into calls on the model
// and the view (win32/core/edit/), the clipboard and the primary selection,
// and the notifications to the dialog. Painting is in edit_paint.cpp.
//
// A multi-line edit control that can be edited takes Enter itself (a line
// break), as the program's text area needs; Tab and Escape, and Enter in a
// read-only one, go to the dialog (dialog_keys.cpp). Ctrl+Tab types a tab.
#include "edit_control.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "exchange.h"
#include "message_queue.h"
#include "window.h"

namespace {

// The timer on the edit window. DragTo sets it while the pointer is outside, and ButtonUp and
// WM_KILLFOCUS kill it.
constexpr UINT_PTR kDragTimer = 1;
constexpr UINT kDragInterval = 50;  // ms between scroll steps while dragging

// Needs hwnd->edit to be set; EditWindowProc returns before any helper runs when it is not.
EditState& State(HWND hwnd) { return *hwnd->edit; }
const EditText& Text(HWND hwnd) { return hwnd->edit->model.Text(); }
bool ReadOnly(HWND hwnd) { return (hwnd->style & ES_READONLY) != 0; }
// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool Pressed(int key) { return GetKeyState(key) < 0; }

// Sends a bar only when it differs from the one last sent, kept in shownVertical and
// shownHorizontal, so repeated refreshes leave the bar alone. Bars the style lacks are skipped,
// and nothing is sent or cached before a widget exists.
void UpdateScrollBars(HWND hwnd) {
  EditState& e = State(hwnd);
  if (!hwnd->widget) return;
  const EditScrollBar vertical = e.view.Vertical(Text(hwnd));
  if ((hwnd->style & WS_VSCROLL) && vertical != e.shownVertical) {
    BackendSetScrollBar(hwnd->widget, SB_VERT, vertical.min, vertical.max,
                        vertical.page, vertical.pos);
    e.shownVertical = vertical;
  }
  const EditScrollBar horizontal = e.view.Horizontal(Text(hwnd));
  if ((hwnd->style & WS_HSCROLL) && horizontal != e.shownHorizontal) {
    BackendSetScrollBar(hwnd->widget, SB_HORZ, horizontal.min, horizontal.max,
                        horizontal.page, horizontal.pos);
    e.shownHorizontal = horizontal;
  }
}

// After anything that changed the text, the selection or the view.
void Refresh(HWND hwnd, bool showCaret) {
  EditState& e = State(hwnd);
  // With showCaret the caret is scrolled into view (ScrollToShow clamps too); otherwise the view
  // only clamps, so a view the user scrolled stays where it is.
  if (showCaret)
    e.view.ScrollToShow(Text(hwnd), e.model.Caret());
  else
    e.view.Clamp(Text(hwnd));
  UpdateScrollBars(hwnd);
  if (hwnd->widget) BackendInvalidate(hwnd->widget);
}

// Packs the control id into the low word and the code into the high word, with the control as
// lParam. Nothing is sent when there is no dialog.
void Notify(HWND hwnd, WORD code) {
  if (HWND dialog = DialogOf(hwnd))
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(hwnd->id, code),
                 reinterpret_cast<LPARAM>(hwnd));
}

// Sets the flag and refreshes before EN_CHANGE, so a dialog that handles the notification sees the
// new text, view and scroll bars.
void Changed(HWND hwnd) {
  State(hwnd).modified = true;
  Refresh(hwnd, true);
  Notify(hwnd, EN_CHANGE);
}

// The selection now made by the user is the primary selection.
void OfferSelection(HWND hwnd) {
  if (State(hwnd).model.HasSelection()) BackendOwnPrimary(hwnd);
}

// Cuts `bytes` to what the text limit leaves room for, never inside a
// CR LF; tells the dialog when something had to go.
std::string_view WithinLimit(HWND hwnd, std::string_view bytes) {
  const EditState& e = State(hwnd);
  // kept is the size the text would have once the selection is replaced. With a limit of 100, 90
  // bytes and 5 selected, kept is 85 and room is 15; inserting 20 bytes keeps 15, or 14 when byte
  // 15 is the CR of a CR LF.
  const std::size_t kept =
      Text(hwnd).size() - (e.model.SelectionEnd() - e.model.SelectionStart());
  const std::size_t room = e.limit > kept ? e.limit - kept : 0;
  if (bytes.size() <= room) return bytes;
  std::size_t n = room;
  // bytes[n] is in range here because bytes.size() > room == n.
  if (n > 0 && bytes[n - 1] == '\r' && bytes[n] == '\n') --n;
  MessageBeep(0);
  Notify(hwnd, EN_MAXTEXT);
  return bytes.substr(0, n);
}

// ---- Commands ----

// The selection as the desktop's text, converted straight from the text's
// pieces (which never part a CR LF) into a string of the exact size.
std::string SelectionAsUtf8(const EditModel& model) {
  // The first pass only sums the converted sizes, so the second pass appends into a single
  // reserved allocation.
  const std::size_t from = model.SelectionStart(), to = model.SelectionEnd();
  std::size_t size = 0;
  model.Text().ForEachPiece(from, to, [&size](const char* bytes, std::size_t n) {
    size += Utf8LinesSize(std::string_view(bytes, n));
  });
  std::string utf8;
  utf8.reserve(size);
  model.Text().ForEachPiece(from, to, [&utf8](const char* bytes, std::size_t n) {
    AppendAnsiToUtf8Lines(std::string_view(bytes, n), utf8);
  });
  return utf8;
}

bool Copy(HWND hwnd) {
  const EditModel& model = State(hwnd).model;
  // Returning false with no selection makes Cut stop before Clear.
  if (!model.HasSelection()) return false;
  BackendSetClipboard(SelectionAsUtf8(model));
  return true;
}

bool Clear(HWND hwnd) {
  if (ReadOnly(hwnd) || !State(hwnd).model.DeleteSelection()) return false;
  Changed(hwnd);
  return true;
}

bool Cut(HWND hwnd) {
  // Clears only when something was copied, so a cut never deletes text it did not put on the
  // clipboard.
  if (ReadOnly(hwnd) || !Copy(hwnd)) return false;
  return Clear(hwnd);
}

bool Insert(HWND hwnd, const std::string& bytes) {
  const std::string_view fits = WithinLimit(hwnd, bytes);
  // An empty fit with no selection would change nothing, so no EN_CHANGE is sent; with a
  // selection, an empty fit still deletes it. The callers check read-only before they get here.
  if (fits.empty() && !State(hwnd).model.HasSelection()) return false;
  State(hwnd).model.ReplaceSelection(fits);
  Changed(hwnd);
  return true;
}

bool PasteFrom(HWND hwnd, BackendSelection selection) {
  if (ReadOnly(hwnd)) return false;
  std::string text;
  if (!BackendReadSelection(selection, text)) return false;
  // The selection arrives as UTF-8 and is converted in place before WithinLimit measures it, so
  // the limit counts the text's own bytes.
  Utf8ToAnsiLinesInPlace(text);
  return Insert(hwnd, text);
}

bool Undo(HWND hwnd) {
  EditModel& model = State(hwnd).model;
  if (ReadOnly(hwnd) || !model.CanUndo()) return false;
  model.Undo();
  Changed(hwnd);
  return true;
}

void SelectAll(HWND hwnd) {
  State(hwnd).model.SelectAll();
  Refresh(hwnd, false);
  OfferSelection(hwnd);
}

void TypeChar(HWND hwnd, char c) {
  EditModel& model = State(hwnd).model;
  if (ReadOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  // Enter types CR LF as one pair. With one byte of room, WithinLimit drops both bytes rather than
  // leave a lone CR, and the empty fit returns here.
  const std::string bytes = c == '\r' ? std::string("\r\n") : std::string(1, c);
  const std::string_view fits = WithinLimit(hwnd, bytes);
  if (fits.empty()) return;
  model.Type(fits);
  Changed(hwnd);
}

// ---- The context menu ----

void ContextMenu(HWND hwnd, int x, int y) {
  const EditModel& model = State(hwnd).model;
  const bool editable = !ReadOnly(hwnd);
  const bool selected = model.HasSelection();
  // When the selection already covers the whole text, Select All is shown disabled.
  const bool all = model.SelectionStart() == 0 &&
                   model.SelectionEnd() == model.Text().size();
  // Each enabled flag repeats the check its command makes, so a disabled entry would have done
  // nothing.
  const std::vector<BackendMenuItem> items = {
      {WM_UNDO, "&Undo", editable && model.CanUndo()},
      {0, nullptr, false},
      {WM_CUT, "Cu&t", editable && selected},
      {WM_COPY, "&Copy", selected},
      {WM_PASTE, "&Paste", editable && BackendClipboardHasText()},
      {WM_CLEAR, "&Delete", editable && selected},
      {0, nullptr, false},
      {EM_SETSEL, "Select &All", !model.Text().empty() && !all},
  };
  // 0 means the menu closed with no choice. Select All is done directly because EM_SETSEL with
  // zero arguments would give an empty selection at 0. Other ids go as messages to this window, on
  // the same path a program's messages take.
  switch (const int chosen = BackendTrackPopupMenu(hwnd->widget, x, y, items)) {
    case 0:
      return;
    case EM_SETSEL:
      SelectAll(hwnd);
      return;
    default:
      SendMessageA(hwnd, static_cast<UINT>(chosen), 0, 0);
  }
}

void ContextMenuAtCaret(HWND hwnd) {
  const EditState& e = State(hwnd);
  // The point under the caret's line, clamped into the client area, so a caret scrolled out of
  // view still opens the menu inside the control.
  const std::int64_t x = e.view.ClientX(Text(hwnd), e.model.Caret());
  const std::int64_t y =
      e.view.ClientY(Text(hwnd), e.model.Caret()) + e.view.LineHeight();
  ContextMenu(
      hwnd, static_cast<int>(std::clamp<std::int64_t>(x, 0, e.view.Width())),
      static_cast<int>(std::clamp<std::int64_t>(y, 0, e.view.Height())));
}

// ---- Keys ----

void Move(HWND hwnd, EditModel::Move move) {
  EditState& e = State(hwnd);
  // Shift extends from the anchor, and the view's page size sets how far PageUp and PageDown go. A
  // selection extended from the keyboard becomes the primary selection.
  const bool extend = Pressed(VK_SHIFT);
  e.model.MoveCaret(move, extend, e.view.PageLines());
  Refresh(hwnd, true);
  if (extend) OfferSelection(hwnd);
}

void KeyDown(HWND hwnd, UINT key) {
  const bool ctrl = Pressed(VK_CONTROL);
  const bool shift = Pressed(VK_SHIFT);
  using M = EditModel::Move;
  switch (key) {
    case VK_LEFT:
      return Move(hwnd, ctrl ? M::WordLeft : M::Left);
    case VK_RIGHT:
      return Move(hwnd, ctrl ? M::WordRight : M::Right);
    case VK_UP:
      return Move(hwnd, M::Up);
    case VK_DOWN:
      return Move(hwnd, M::Down);
    case VK_HOME:
      return Move(hwnd, ctrl ? M::TextStart : M::LineStart);
    case VK_END:
      return Move(hwnd, ctrl ? M::TextEnd : M::LineEnd);
    case VK_PRIOR:
      return Move(hwnd, M::PageUp);
    case VK_NEXT:
      return Move(hwnd, M::PageDown);
    case VK_DELETE:
      // Shift+Delete cuts; Cut refuses a read-only control without a beep.
      if (shift) {
        Cut(hwnd);
      } else if (ReadOnly(hwnd)) {
        MessageBeep(0);
      } else if (State(hwnd).model.Delete()) {
        Changed(hwnd);
      }
      return;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes; with both or neither held, nothing happens.
      if (ctrl && !shift) Copy(hwnd);
      if (shift && !ctrl) PasteFrom(hwnd, BackendSelection::Clipboard);
      return;
    case VK_APPS:
      return ContextMenuAtCaret(hwnd);
    case VK_F10:
      if (shift) ContextMenuAtCaret(hwnd);
      return;
    case VK_TAB:
      // A plain Tab goes to the dialog. Ctrl+Tab is left alone here so that its WM_CHAR types the
      // tab in Char.
      if (!ctrl) DialogKey(hwnd, key);
      return;
    case VK_RETURN:
      // In an editable control Enter does nothing here; its WM_CHAR types the line break.
      if (ReadOnly(hwnd)) DialogKey(hwnd, key);
      return;
    case VK_ESCAPE:
      DialogKey(hwnd, key);
      return;
  }
}

void Char(HWND hwnd, unsigned char c) {
  switch (c) {
    // Ctrl with a letter arrives as WM_CHAR 1 to 26, the letter's place in the alphabet.
    case 0x01:  // Ctrl+A
      return SelectAll(hwnd);
    case 0x03:  // Ctrl+C
      Copy(hwnd);
      return;
    case 0x16:  // Ctrl+V
      PasteFrom(hwnd, BackendSelection::Clipboard);
      return;
    case 0x18:  // Ctrl+X
      Cut(hwnd);
      return;
    case 0x1A:  // Ctrl+Z
      Undo(hwnd);
      return;
    case '\b':
      if (ReadOnly(hwnd))
        MessageBeep(0);
      else if (State(hwnd).model.Backspace())
        Changed(hwnd);
      return;
    // Both CR and LF type CR LF through TypeChar. A read-only control ignores them here, since
    // KeyDown already handed Enter to the dialog.
    case '\r':
    case '\n':  // Ctrl+Enter
      if (!ReadOnly(hwnd)) TypeChar(hwnd, '\r');
      return;
    case '\t':
      // A plain Tab moved the focus when it went down.
      if (Pressed(VK_CONTROL)) TypeChar(hwnd, '\t');
      return;
  }
  // Covers the remaining codes below space and DEL.
  if (c < 0x20 || c == 0x7F) return;  // other control codes type nothing
  TypeChar(hwnd, static_cast<char>(c));
}

// ---- The mouse and the scroll bars ----

POINT PointOf(LPARAM lParam) {
  return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

bool Outside(const EditView& view, POINT p) {
  return p.x < 0 || p.y < 0 || p.x >= view.Width() || p.y >= view.Height();
}

void DragTo(HWND hwnd, POINT p) {
  EditState& e = State(hwnd);
  // Kept so the timer can repeat the last point. PositionAt puts a point above the view on the
  // line before the first one shown, so each tick the caret's scroll into view moves one more
  // line.
  e.dragPoint = p;
  const std::size_t pos = e.view.PositionAt(Text(hwnd), p.x, p.y);
  e.model.SetSelection(e.model.Anchor(), pos);
  Refresh(hwnd, true);
  // Outside the text the view goes on scrolling while the button is held.
  if (Outside(e.view, p))
    SetTimer(hwnd, kDragTimer, kDragInterval, nullptr);
  else
    KillTimer(hwnd, kDragTimer);
}

void ButtonDown(HWND hwnd, UINT message, WPARAM keys, POINT p) {
  EditState& e = State(hwnd);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  const std::size_t pos = e.view.PositionAt(Text(hwnd), p.x, p.y);
  // A double-click selects a word, Shift extends from the anchor, and a plain click collapses the
  // selection to the point. All three start a drag.
  if (message == WM_LBUTTONDBLCLK)
    e.model.SelectWordAt(pos);
  else if (keys & MK_SHIFT)
    e.model.SetSelection(e.model.Anchor(), pos);
  else
    e.model.SetSelection(pos, pos);
  e.dragging = true;
  e.dragPoint = p;
  Refresh(hwnd, true);
}

void ButtonUp(HWND hwnd) {
  EditState& e = State(hwnd);
  // Ends only a drag that started here. The selection is offered once, on release, rather than on
  // every move.
  if (!e.dragging) return;
  e.dragging = false;
  KillTimer(hwnd, kDragTimer);
  OfferSelection(hwnd);
}

void MiddleClick(HWND hwnd, POINT p) {
  // The desktop's paste of the primary selection, at the pointer.
  if (ReadOnly(hwnd)) return;
  EditState& e = State(hwnd);
  std::string text;
  if (!BackendReadSelection(BackendSelection::Primary, text)) return;
  Utf8ToAnsiLinesInPlace(text);
  // Takes the focus before placing the caret, then inserts at the pointer through the same limit
  // as a paste.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  const std::size_t pos = e.view.PositionAt(Text(hwnd), p.x, p.y);
  e.model.SetSelection(pos, pos);
  Insert(hwnd, text);
}

std::int64_t ScrollUnit(HWND hwnd) {
  // The font's average character width, at least one pixel, is the unit for horizontal scrolling.
  return std::max(1, hwnd->font.averageWidth);
}

void ScrollBy(HWND hwnd, int bar, std::int64_t amount) {
  EditState& e = State(hwnd);
  if (bar == SB_VERT)
    e.view.ScrollToLine(Text(hwnd),
                        static_cast<std::int64_t>(e.view.FirstLine()) + amount);
  else
    e.view.ScrollToX(Text(hwnd), e.view.ScrollX() + amount);
  Refresh(hwnd, false);
}

void ScrollBarUsed(HWND hwnd, int bar, int code) {
  EditState& e = State(hwnd);
  // Vertical amounts are lines and horizontal amounts are pixels: a line step is three characters
  // wide and a page is the text width.
  const std::int64_t line = bar == SB_VERT ? 1 : 3 * ScrollUnit(hwnd);
  const std::int64_t page =
      bar == SB_VERT ? static_cast<std::int64_t>(e.view.PageLines())
                     : std::max(1, e.view.Width() - 2 * e.view.Margin());
  switch (code) {
    case SB_LINEUP:
      return ScrollBy(hwnd, bar, -line);
    case SB_LINEDOWN:
      return ScrollBy(hwnd, bar, line);
    case SB_PAGEUP:
      return ScrollBy(hwnd, bar, -page);
    case SB_PAGEDOWN:
      return ScrollBy(hwnd, bar, page);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      if (bar == SB_VERT)
        e.view.ScrollToLine(Text(hwnd), hwnd->scrollTrack[bar]);
      else
        e.view.ScrollToX(Text(hwnd), hwnd->scrollTrack[bar]);
      return Refresh(hwnd, false);
    case SB_TOP:
      // 2^40 is beyond any line or pixel count the view's clamp lets through, so the scroll lands
      // at the first line or the left edge, and at the last line or the right edge.
      return ScrollBy(hwnd, bar, -(std::int64_t{1} << 40));
    case SB_BOTTOM:
      return ScrollBy(hwnd, bar, std::int64_t{1} << 40);
  }
}

void Wheel(HWND hwnd, int bar, int delta) {
  // Three lines a notch, as the desktop's default; sideways a few
  // characters.
  const std::int64_t notches = -static_cast<std::int64_t>(delta);
  if (bar == SB_VERT)
    ScrollBy(hwnd, SB_VERT, notches * 3 / WHEEL_DELTA);
  else
    ScrollBy(hwnd, SB_HORZ, notches * 6 * ScrollUnit(hwnd) / WHEEL_DELTA);
}

// ---- Messages ----

LRESULT GetSelection(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const EditModel& model = State(hwnd).model;
  const std::size_t start = model.SelectionStart();
  const std::size_t end = model.SelectionEnd();
  // Each pointer gets the full position, capped at UINT_MAX. The return packs both into 16 bits,
  // or is -1 when the end does not fit.
  if (auto* out = reinterpret_cast<DWORD*>(wParam))
    *out = static_cast<DWORD>(std::min<std::size_t>(start, UINT_MAX));
  if (auto* out = reinterpret_cast<DWORD*>(lParam))
    *out = static_cast<DWORD>(std::min<std::size_t>(end, UINT_MAX));
  if (end > 0xFFFF) return -1;
  return MAKELONG(start, end);
}

void SetSelection(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  EditModel& model = State(hwnd).model;
  const auto start = static_cast<int>(wParam);
  const auto end = static_cast<int>(lParam);
  const std::size_t size = model.Text().size();
  auto position = [size](int value) {
    return value < 0 ? size : static_cast<std::size_t>(value);
  };
  // A negative start collapses the selection at the caret. Any other negative value means the end
  // of the text, so (0, -1) selects everything.
  if (start < 0) {
    model.SetSelection(model.Caret(), model.Caret());  // deselects
  } else {
    model.SetSelection(position(start), position(end));
  }
  Refresh(hwnd, false);
}

std::size_t LineArgument(HWND hwnd, WPARAM wParam) {
  const EditModel& model = State(hwnd).model;
  // A wParam of -1 as an int means the caret's line.
  return static_cast<int>(wParam) < 0 ? model.Text().LineOf(model.Caret())
                                      : static_cast<std::size_t>(wParam);
}

LRESULT LineMessage(HWND hwnd, UINT message, WPARAM wParam) {
  const EditText& text = Text(hwnd);
  switch (message) {
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(text.LineCount());
    case EM_LINEINDEX: {
      const std::size_t line = LineArgument(hwnd, wParam);
      // A line past the last one gives -1.
      return line < text.LineCount()
                 ? static_cast<LRESULT>(text.LineStart(line))
                 : -1;
    }
    case EM_LINEFROMCHAR: {
      const std::size_t pos = static_cast<int>(wParam) < 0
                                  ? State(hwnd).model.SelectionStart()
                                  : static_cast<std::size_t>(wParam);
      return static_cast<LRESULT>(text.LineOf(pos));
    }
    case EM_LINELENGTH: {
      // -1 measures the caret's line. Other positions are clamped to the text size, so a position
      // past the end measures the last line.
      const std::size_t pos = static_cast<int>(wParam) < 0
                                  ? State(hwnd).model.Caret()
                                  : std::min<std::size_t>(wParam, text.size());
      const std::size_t line = text.LineOf(pos);
      return static_cast<LRESULT>(text.LineEnd(line) - text.LineStart(line));
    }
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(State(hwnd).view.FirstLine());
  }
  return 0;
}

LRESULT TextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState& e = State(hwnd);
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // A null text empties the control. New text clears the modified flag, ends any drag and
      // scrolls to the caret.
      e.model.SetText(text ? text : "", text ? std::strlen(text) : 0);
      e.modified = false;
      e.dragging = false;
      Refresh(hwnd, true);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      // wParam is the buffer size, counting the terminating NUL, so at most wParam - 1 bytes are
      // copied.
      if (!out || wParam == 0) return 0;
      const std::size_t n =
          std::min<std::size_t>(e.model.Text().size(), wParam - 1);
      e.model.Text().CopyOut(0, n, out);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(e.model.Text().size());
  }
  return 0;
}

}  // namespace

void CreateEditState(HWND edit, const char* text) {
  edit->edit = std::make_unique<EditState>();
  EditState& e = *edit->edit;
  // The widths, tab spacing and geometry are set before the text and the first Refresh, which
  // needs the view's sizes.
  EditMetrics metrics{};
  BackendCharWidths(edit->font, metrics.widths);
  // The platform's default tab stops: every 32 dialog units.
  metrics.tabWidth = std::max(1, 8 * edit->font.averageWidth);
  e.model.SetMetrics(metrics);
  e.caretWidth = std::max(1, BackendSystemMetrics().caret);
  const RECT client =
      edit->widget ? BackendClientRect(edit->widget) : RECT{0, 0, 0, 0};
  // Before a widget exists the client area is 0 by 0. The margin is a third of the average
  // character width, at least one pixel.
  e.view.SetGeometry(client.right - client.left, client.bottom - client.top,
                     edit->font.height,
                     std::max(1, edit->font.averageWidth / 3));
  e.model.SetText(text, std::strlen(text));
  Refresh(edit, false);
}

bool EditSelectionText(HWND edit, std::string& utf8) {
  const EditModel& model = State(edit).model;
  if (!model.HasSelection()) return false;
  utf8 = SelectionAsUtf8(model);
  return true;
}

LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before CreateEditState return 0.
  if (!hwnd->edit) return 0;
  EditState& e = State(hwnd);
  switch (message) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return TextMessage(hwnd, message, wParam, lParam);

    case EM_GETSEL:
      return GetSelection(hwnd, wParam, lParam);
    case EM_SETSEL:
      SetSelection(hwnd, wParam, lParam);
      return 0;
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      const std::string bytes(text ? text : "");
      // A nonzero wParam is passed to the model as its second argument. This path does not check
      // ES_READONLY.
      e.model.ReplaceSelection(WithinLimit(hwnd, bytes), wParam != 0);
      Changed(hwnd);
      return 0;
    }
    case EM_UNDO:
    case WM_UNDO:
      return Undo(hwnd) ? TRUE : FALSE;
    case EM_CANUNDO:
      // A read-only control reports no undo, as Undo refuses there.
      return e.model.CanUndo() && !ReadOnly(hwnd) ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e.model.ForgetUndo();
      return 0;
    case EM_SETREADONLY:
      if (wParam)
        hwnd->style |= ES_READONLY;
      else
        hwnd->style &= ~static_cast<DWORD>(ES_READONLY);
      Refresh(hwnd, false);
      return TRUE;
    case EM_GETMODIFY:
      return e.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      e.modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT:
      // 0 sets the largest limit, 0x7FFFFFFE.
      e.limit = wParam == 0 ? 0x7FFFFFFE : static_cast<std::size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(e.limit);
    case EM_SCROLLCARET:
      Refresh(hwnd, true);
      return TRUE;
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETFIRSTVISIBLELINE:
      return LineMessage(hwnd, message, wParam);

    case WM_COPY:
      Copy(hwnd);
      return 0;
    case WM_CUT:
      Cut(hwnd);
      return 0;
    case WM_PASTE:
      PasteFrom(hwnd, BackendSelection::Clipboard);
      return 0;
    case WM_CLEAR:
      Clear(hwnd);
      return 0;

    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+Backspace undoes; other Alt keys go to the dialog as mnemonics.
      if (wParam == VK_BACK)
        Undo(hwnd);  // Alt+Backspace
      else
        DialogMnemonic(hwnd, static_cast<unsigned char>(wParam));
      return 0;
    case WM_CHAR:
      Char(hwnd, static_cast<unsigned char>(wParam));
      return 0;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(hwnd, message, wParam, PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      // Moves count only while a drag is on and the left button is still held.
      if (e.dragging && (wParam & MK_LBUTTON)) DragTo(hwnd, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(hwnd);
      return 0;
    case WM_TIMER:
      // Repeats the last drag point, so the view goes on scrolling while the pointer stays
      // outside.
      if (wParam == kDragTimer && e.dragging) DragTo(hwnd, e.dragPoint);
      return 0;
    case WM_MBUTTONDOWN:
      MiddleClick(hwnd, PointOf(lParam));
      return 0;
    case WM_RBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return 0;
    case WM_RBUTTONUP: {
      const POINT p = PointOf(lParam);
      ContextMenu(hwnd, p.x, p.y);
      return 0;
    }
    case WM_CONTEXTMENU:
      ContextMenuAtCaret(hwnd);
      return 0;
    case WM_MOUSEWHEEL:
      Wheel(hwnd, (LOWORD(wParam) & MK_SHIFT) ? SB_HORZ : SB_VERT,
            GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_MOUSEHWHEEL:
      Wheel(hwnd, SB_HORZ, -GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      ScrollBarUsed(hwnd, SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      ScrollBarUsed(hwnd, SB_HORZ, LOWORD(wParam));
      return 0;

    case WM_SETFOCUS:
      e.focused = true;
      Refresh(hwnd, false);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus ends any drag and stops its timer, so scrolling does not go on after the
      // button is released elsewhere.
      e.focused = false;
      e.dragging = false;
      KillTimer(hwnd, kDragTimer);
      Refresh(hwnd, false);
      return 0;
  }
  return 0;
}
