// The edit control's widget: its frame and scroll bars, its input reported
// to the core (keys, mouse, wheel, scroll bars, focus), and the canvas the
// core paints its client area on. Text is drawn in pieces of at most a few
// hundred bytes, and only what reaches into the client area, so no drawing
// request ever grows with the length of a line.
#include "edit_widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <string>

#include "exchange.h"
#include "widgets.h"

namespace {

// The most bytes one drawing request carries.
constexpr std::size_t kPiece = 256;

void SetColor(COLORREF color) {
  fl_color(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A group that draws an edit control's frame, holds up to two scroll bars as children and leaves
// the rest, the client area, to the core: input is reported through the Win32Report functions and
// painting is done by Win32Paint on a canvas clipped to that area.
class EditWidget : public Fl_Group {
 public:
  EditWidget(HWND hwnd, int x, int y, int w, int h, DWORD style,
             const BackendFont& font)
      : Fl_Group(x, y, w, h), hwnd_(hwnd), font_(font) {
    user_data(hwnd);
    box((style & WS_BORDER) ? FL_DOWN_BOX : FL_NO_BOX);
    // Bars sit inside the frame. For example, with a 200 by 100 widget, a frame 2 pixels wide on
    // each side and 16-pixel bars, the inner area is 196 by 96 and the vertical bar starts 182
    // pixels from the left edge.
    const int bar = Fl::scrollbar_size();
    const int bx = Fl::box_dx(box()), by = Fl::box_dy(box());
    const int innerW = w - Fl::box_dw(box()), innerH = h - Fl::box_dh(box());
    const bool vertical = (style & WS_VSCROLL) != 0;
    const bool horizontal = (style & WS_HSCROLL) != 0;
    if (vertical) {
      vbar_ = new Fl_Scrollbar(x + bx + innerW - bar, y + by, bar,
                               innerH - (horizontal ? bar : 0));
      vbar_->type(FL_VERTICAL);
      vbar_->clear_visible_focus();
      vbar_->callback(ScrollCallback, this);
      // Position 0, one unit shown out of one: a bar with nothing to scroll until SetBar gives it
      // a range.
      vbar_->value(0, 1, 0, 1);
    }
    if (horizontal) {
      hbar_ = new Fl_Scrollbar(x + bx, y + by + innerH - bar,
                               innerW - (vertical ? bar : 0), bar);
      hbar_->type(FL_HORIZONTAL);
      hbar_->clear_visible_focus();
      hbar_->callback(ScrollCallback, this);
      // Each arrow click moves the text by three average character widths.
      hbar_->linesize(3 * std::max(1, font.averageWidth));
      hbar_->value(0, 1, 0, 1);
    }
    end();
    // The client area is in coordinates local to the widget, without the frame or the bars;
    // InClient and Mouse subtract x() and y() to compare event positions with it.
    client_ = RECT{bx, by, bx + innerW - (vertical ? bar : 0),
                   by + innerH - (horizontal ? bar : 0)};
  }

  RECT Client() const { return client_; }
  const BackendFont& Font() const { return font_; }

  // Takes a Win32 range, where min and max are both included, as a count of units. For example,
  // min 0, max 99, page 20 and pos 10 give total 100 and shown 20. If max is below min, total is
  // 1. When the page covers the whole range, the bar is greyed out.
  void SetBar(int which, int min, int max, int page, int pos) {
    Fl_Scrollbar* bar = which == SB_VERT ? vbar_ : hbar_;
    if (!bar) return;
    const int total = std::max(1, max - min + 1);
    const int shown = std::clamp(page, 1, total);
    bar->value(pos, shown, min, total);
    if (shown >= total)
      bar->deactivate();
    else
      bar->activate();
  }

  int handle(int event) override {
    switch (event) {
      case FL_KEYBOARD:
      case FL_KEYUP:
        return 1;  // keys.cpp reports the keys
      // Declining shortcuts leaves them to the window and other widgets.
      case FL_SHORTCUT:
        return 0;
      case FL_FOCUS:
        Win32ReportFocus(hwnd_);
        return 1;
      case FL_UNFOCUS:
        return 1;
      case FL_PUSH:
        // Presses on the frame or a bar go on to Fl_Group, so the scroll bars still get them.
        if (!InClient()) break;
        pushed_ = true;
        // A repeated left click, where FLTK counts clicks, becomes a double-click; the other
        // buttons always report a plain button-down.
        Mouse(Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks()
                  ? WM_LBUTTONDBLCLK
                  : ButtonMessage(WM_LBUTTONDOWN, WM_MBUTTONDOWN,
                                  WM_RBUTTONDOWN));
        return 1;
      case FL_DRAG:
        // Drags and releases are reported only after a press inside the client area, so dragging a
        // scroll bar's thumb is not reported as a mouse move.
        if (!pushed_) break;
        Mouse(WM_MOUSEMOVE);
        return 1;
      case FL_RELEASE:
        if (!pushed_) break;
        pushed_ = false;
        Mouse(ButtonMessage(WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP));
        return 1;
      case FL_MOUSEWHEEL: {
        const BackendInput input = CurrentInput();
        // FLTK gives a positive dy for scrolling down, while Win32 reports a positive delta for
        // scrolling up, so the sign is flipped; each step is one WHEEL_DELTA.
        if (Fl::event_dy())
          Win32ReportMouse(hwnd_, WM_MOUSEWHEEL, 0, 0,
                           -Fl::event_dy() * WHEEL_DELTA, input);
        if (Fl::event_dx())
          Win32ReportMouse(hwnd_, WM_MOUSEHWHEEL, 0, 0,
                           Fl::event_dx() * WHEEL_DELTA, input);
        return 1;
      }
      case FL_ENTER:
      case FL_MOVE:
        if (window())
          window()->cursor(InClient() ? FL_CURSOR_INSERT : FL_CURSOR_DEFAULT);
        Fl_Group::handle(event);
        return 1;
      case FL_LEAVE:
        if (window()) window()->cursor(FL_CURSOR_DEFAULT);
        break;
    }
    return Fl_Group::handle(event);
  }

  void draw() override {
    // When only a scroll bar changed, just the bars are redrawn below; the frame and the text are
    // left alone.
    if (damage() & ~FL_DAMAGE_CHILD) {
      draw_box();
      const int cx = x() + client_.left, cy = y() + client_.top;
      const int cw = client_.right - client_.left;
      const int ch = client_.bottom - client_.top;
      // The square where the two scroll bars meet.
      if (vbar_ && hbar_) {
        fl_color(FL_BACKGROUND_COLOR);
        fl_rectf(cx + cw, cy + ch, Fl::scrollbar_size(), Fl::scrollbar_size());
      }
      // Clipping keeps the core's painting off the frame and the bars; the canvas carries the
      // client area's position in the window.
      fl_push_clip(cx, cy, cw, ch);
      BackendCanvas canvas;
      canvas.x = cx;
      canvas.y = cy;
      canvas.width = cw;
      canvas.height = ch;
      canvas.font = font_;
      Win32Paint(hwnd_, &canvas);
      fl_pop_clip();
    }
    if (vbar_) draw_child(*vbar_);
    if (hbar_) draw_child(*hbar_);
  }

 private:
  bool InClient() const {
    const int ex = Fl::event_x() - x(), ey = Fl::event_y() - y();
    return ex >= client_.left && ex < client_.right && ey >= client_.top &&
           ey < client_.bottom;
  }

  UINT ButtonMessage(UINT left, UINT middle, UINT right) const {
    switch (Fl::event_button()) {
      case FL_MIDDLE_MOUSE:
        return middle;
      case FL_RIGHT_MOUSE:
        return right;
    }
    return left;
  }

  // The position is sent relative to the client area's top-left corner, the way Win32 client
  // coordinates are.
  void Mouse(UINT message) {
    Win32ReportMouse(hwnd_, message, Fl::event_x() - x() - client_.left,
                     Fl::event_y() - y() - client_.top, 0, CurrentInput());
  }

  // Every move of either bar is reported as SB_THUMBTRACK with its new value; how far to scroll is
  // left to the core.
  static void ScrollCallback(Fl_Widget* widget, void* data) {
    auto* self = static_cast<EditWidget*>(data);
    auto* bar = static_cast<Fl_Scrollbar*>(widget);
    Win32ReportScroll(self->hwnd_, bar == self->vbar_ ? SB_VERT : SB_HORZ,
                      SB_THUMBTRACK, bar->value(), CurrentInput());
  }

  HWND hwnd_;
  BackendFont font_;
  Fl_Scrollbar* vbar_ = nullptr;
  Fl_Scrollbar* hbar_ = nullptr;
  RECT client_{};
  bool pushed_ = false;
};

// Null for any widget that is not an edit control, so the functions below do nothing for other
// widgets or use the widget's own size instead.
EditWidget* EditOf(BackendWidget* backend) {
  return backend && backend->kind == BackendControl::Edit
             ? static_cast<EditWidget*>(backend->widget)
             : nullptr;
}

// One character with no glyph, drawn as a hollow box.
void DrawBox(int x, int baseline, int width, const BackendFont& font) {
  // The box is two thirds of the ascent high, at least 3 pixels: an ascent of 12 gives a box 8
  // pixels high.
  const int h = std::max(3, font.ascent * 2 / 3);
  fl_rect(x + 1, baseline - h, std::max(1, width - 2), h);
}

// The same bytes that BackendCharWidths gives a box's width, so the width the text advances by
// matches the box drawn here.
bool IsControlByte(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F ||
         b == 0x90 || b == 0x9D;
}

}  // namespace

Fl_Widget* NewEditWidget(HWND hwnd, int x, int y, int w, int h, DWORD style,
                         const BackendFont& font) {
  return new EditWidget(hwnd, x, y, w, h, style, font);
}

RECT BackendClientRect(BackendWidget* backend) {
  if (EditWidget* edit = EditOf(backend)) {
    const RECT r = edit->Client();
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
  }
  // For a widget that is not an edit control, `backend` must not be null.
  return RECT{0, 0, backend->widget->w(), backend->widget->h()};
}

void BackendInvalidate(BackendWidget* backend) { backend->widget->redraw(); }

void BackendSetScrollBar(BackendWidget* backend, int bar, int min, int max,
                         int page, int pos) {
  if (EditWidget* edit = EditOf(backend))
    edit->SetBar(bar, min, max, page, pos);
}

void BackendFillRect(BackendCanvas* canvas, const RECT& rect, COLORREF color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  SetColor(color);
  fl_rectf(canvas->x + rect.left, canvas->y + rect.top, rect.right - rect.left,
           rect.bottom - rect.top);
}

// The width table is kept in statics and built again whenever the pixel size changes. Each piece
// is advanced by the table's widths, so the next piece starts where the table puts it. Text
// drawing stops once the pen passes the canvas's right edge.
void BackendTextOut(BackendCanvas* canvas, int x, int y, const char* bytes,
                    std::size_t length, COLORREF color) {
  static int widths[256];
  static int widthsFor = -1;
  if (widthsFor != canvas->font.pixelSize) {
    BackendCharWidths(canvas->font, widths);
    widthsFor = canvas->font.pixelSize;
  }
  fl_font(FL_HELVETICA, canvas->font.pixelSize);
  SetColor(color);
  int cx = canvas->x + x;
  // `y` is the top of the line; the baseline is the ascent below it.
  const int baseline = canvas->y + y + canvas->font.ascent;
  const int right = canvas->x + canvas->width;
  std::size_t i = 0;
  while (i < length && cx < right) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (IsControlByte(b)) {
      DrawBox(cx, baseline, widths[b], canvas->font);
      cx += widths[b];
      ++i;
      continue;
    }
    std::size_t end = i;
    int width = 0;
    // Printable runs are cut at kPiece bytes or at the next control byte. For example, 600
    // printable bytes are drawn as 256, 256 and 88, unless the right edge is reached first.
    while (end < length && end - i < kPiece &&
           !IsControlByte(static_cast<unsigned char>(bytes[end])))
      width += widths[static_cast<unsigned char>(bytes[end++])];
    const std::string utf8 = AnsiToUtf8(std::string_view(bytes + i, end - i));
    fl_draw(utf8.c_str(), static_cast<int>(utf8.size()), cx, baseline);
    cx += width;
    i = end;
  }
}

// Pops up the items at a point relative to the client area. It returns the chosen item's
// identifier, or 0 when the menu is dismissed or the widget is not an edit control. An item with
// identifier 0 puts a divider under the entry before it; a separator at the start is dropped.
int BackendTrackPopupMenu(BackendWidget* backend, int x, int y,
                          const std::vector<BackendMenuItem>& items) {
  EditWidget* edit = EditOf(backend);
  if (!edit) return 0;
  std::vector<std::string> labels;
  // The entries point into these strings, so reserving keeps them from being moved while the loop
  // adds more.
  labels.reserve(items.size());
  std::vector<Fl_Menu_Item> menu;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const BackendMenuItem& item = items[i];
    if (item.id == 0) {
      if (!menu.empty()) menu.back().flags |= FL_MENU_DIVIDER;
      continue;
    }
    labels.push_back(ToUtf8(item.text));
    Fl_Menu_Item entry{};
    entry.text = labels.back().c_str();
    entry.user_data_ = reinterpret_cast<void*>(static_cast<intptr_t>(item.id));
    entry.flags = item.enabled ? 0 : FL_MENU_INACTIVE;
    entry.labelsize_ =
        static_cast<uchar>(std::min(255, edit->Font().pixelSize));
    entry.labelfont_ = FL_HELVETICA;
    menu.push_back(entry);
  }
  // A zeroed entry ends an FLTK menu array.
  menu.push_back(Fl_Menu_Item{});  // the end
  const RECT client = edit->Client();
  const Fl_Menu_Item* chosen = menu.front().popup(edit->x() + client.left + x,
                                                  edit->y() + client.top + y);
  if (!chosen) return 0;
  return static_cast<int>(reinterpret_cast<intptr_t>(chosen->user_data_));
}
