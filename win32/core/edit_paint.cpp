// Painting an edit control: the background, the lines in view (only the
// bytes that reach into the client area, however long the line), the
// selection while the control has the focus, and the caret. Draws through
// the backend's canvas; knows nothing of the toolkit.
#include <algorithm>
#include <string>

#include "edit_control.h"
#include "window.h"

namespace {

// The four colours one paint uses, worked out once per line painter from the control's style and
// state.
struct Colors {
  COLORREF text, back, selectedText, selectedBack;
};

// Text turns grey only when disabled, while the background turns to the face colour for read-only
// as well. Selection colours are the system highlight pair whatever the state.
Colors ColorsOf(HWND hwnd) {
  // A read-only or disabled control shows on the dialog's own face, as on
  // the platform.
  const bool face = (hwnd->style & ES_READONLY) || !hwnd->enabled;
  return Colors{GetSysColor(hwnd->enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT),
                GetSysColor(face ? COLOR_3DFACE : COLOR_WINDOW),
                GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
}

class LinePainter {
 public:
  LinePainter(HWND hwnd, BackendCanvas* canvas)
      : e_(*hwnd->edit),
        text_(e_.model.Text()),
        canvas_(canvas),
        colors_(ColorsOf(hwnd)) {
    // The selection is drawn only while focused. Otherwise both bounds stay 0, so Selected is
    // false for every position.
    if (e_.focused && e_.model.HasSelection()) {
      selFrom_ = e_.model.SelectionStart();
      selTo_ = e_.model.SelectionEnd();
    }
  }

  // Takes only the bytes between the left and right edges of the view, starting at the x that
  // FirstPast reports for the first of them. Tabs and selection edges split these bytes into runs.
  void Paint(std::size_t line, int y) {
    const std::int64_t left = e_.view.ScrollX();
    const std::int64_t right = left + e_.view.Width() - e_.view.Margin();
    const std::size_t start = text_.LineStart(line);
    const std::size_t end = text_.LineEnd(line);
    const EditText::Hit first = text_.FirstPast(start, end, 0, left);
    // No byte of this line reaches the visible area, so nothing of it is drawn.
    if (first.pos >= end) return;
    const EditText::Hit last = text_.FirstPast(first.pos, end, first.x, right);
    // The +1 keeps the byte that straddles the right edge. Taking the smaller with end keeps the
    // range inside this line.
    const std::size_t stop = std::min(end, last.pos + 1);
    bytes_ = text_.Substr(first.pos, stop - first.pos);
    y_ = y;
    // Runs of bytes of one kind (selected or not), ended by a tab, which
    // only moves x, and where the selection starts or ends.
    const std::size_t n = bytes_.size();
    std::int64_t x = first.x;
    std::size_t runStart = 0;
    std::int64_t runX = x;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t pos = first.pos + i;
      const auto byte = static_cast<unsigned char>(bytes_[i]);
      // A run closes before a tab or a selection edge, and only once it holds a byte. Example:
      // with first.pos 3 and selection 5..8, the runs cover 3–4, 5–7 and 8 on.
      if (i > runStart && (byte == '\t' || pos == selFrom_ || pos == selTo_)) {
        Run(first.pos + runStart, runStart, i, runX, x);
        runStart = i;
        runX = x;
      }
      const std::int64_t next = text_.Step(x, byte);
      // A tab draws no glyph. Its width is only filled when selected, and the next run starts at
      // the x after it.
      if (byte == '\t') {
        if (Selected(pos)) Fill(x, next, colors_.selectedBack);
        runStart = i + 1;
        runX = next;
      }
      x = next;
    }
    // Draws the bytes left after the last split.
    if (n > runStart) Run(first.pos + runStart, runStart, n, runX, x);
  }

 private:
  bool Selected(std::size_t pos) const {
    return pos >= selFrom_ && pos < selTo_;
  }

  // Clamping to ±2^20 keeps a far-scrolled x within int range for the canvas.
  int ClientX(std::int64_t x) const {
    return static_cast<int>(std::clamp<std::int64_t>(
        e_.view.Margin() + x - e_.view.ScrollX(), -(1 << 20), 1 << 20));
  }

  void Fill(std::int64_t from, std::int64_t to, COLORREF color) {
    BackendFillRect(
        canvas_,
        RECT{ClientX(from), y_, ClientX(to), y_ + e_.view.LineHeight()}, color);
  }

  // One position decides the whole run, because runs are split at selection edges and so every
  // byte in a run shares the same state.
  void Run(std::size_t pos, std::size_t from, std::size_t to, std::int64_t x,
           std::int64_t xEnd) {
    const bool selected = Selected(pos);
    if (selected) Fill(x, xEnd, colors_.selectedBack);
    BackendTextOut(canvas_, ClientX(x), y_, bytes_.data() + from, to - from,
                   selected ? colors_.selectedText : colors_.text);
  }

  const EditState& e_;
  const EditText& text_;
  BackendCanvas* canvas_;
  Colors colors_;
  std::size_t selFrom_ = 0;
  std::size_t selTo_ = 0;
  std::string bytes_;
  int y_ = 0;
};

}  // namespace

void PaintEdit(HWND hwnd, BackendCanvas* canvas) {
  // A window without edit state gets nothing drawn, not even the background.
  if (!hwnd->edit) return;
  const EditState& e = *hwnd->edit;
  const EditText& text = e.model.Text();
  const EditView& view = e.view;
  BackendFillRect(canvas, RECT{0, 0, view.Width(), view.Height()},
                  ColorsOf(hwnd).back);
  LinePainter painter(hwnd, canvas);
  const int lineHeight = view.LineHeight();
  for (std::size_t line = view.FirstLine(); line < text.LineCount(); ++line) {
    // The offset is computed in 64 bits so that a large line number cannot overflow before it is
    // compared with the height.
    const std::int64_t y =
        static_cast<std::int64_t>(line - view.FirstLine()) * lineHeight;
    if (y >= view.Height()) break;
    painter.Paint(line, static_cast<int>(y));
  }
  if (!e.focused) return;
  const std::int64_t caretX = view.ClientX(text, e.model.Caret());
  const std::int64_t caretY = view.ClientY(text, e.model.Caret());
  // A caret outside the client area is not drawn. An x equal to the width still is, so a caret at
  // the right edge stays visible.
  if (caretY < 0 || caretY >= view.Height() || caretX < 0 ||
      caretX > view.Width())
    return;
  BackendFillRect(canvas,
                  RECT{static_cast<int>(caretX), static_cast<int>(caretY),
                       static_cast<int>(caretX) + e.caretWidth,
                       static_cast<int>(caretY) + lineHeight},
                  ColorsOf(hwnd).text);
}
