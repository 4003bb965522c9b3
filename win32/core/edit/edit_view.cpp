// The visible part of an edit control's text; see edit_view.h.
#include "edit_view.h"

#include <algorithm>
#include <climits>

namespace {

// Clamps into [0, INT_MAX] before narrowing, so a scroll bar field never goes negative or wraps: a
// width of 3,000,000,000 pixels becomes INT_MAX.
int ToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX));
}

}  // namespace

// The floors mean negative sizes act as zero, and the line height is at least 1, so the later
// divisions by it never divide by zero.
void EditView::SetGeometry(int width, int height, int lineHeight, int margin) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  lineHeight_ = std::max(lineHeight, 1);
  margin_ = std::max(margin, 0);
}

// Counts whole lines only. A height of 100 with lines of 16 gives 6, and a height shorter than one
// line still gives 1, so paging always moves.
std::size_t EditView::PageLines() const {
  return std::max<std::size_t>(1,
                               static_cast<std::size_t>(height_ / lineHeight_));
}

// The width between the two margins, at least 1, so the thirds in ScrollToShow and the horizontal
// page stay positive.
std::int64_t EditView::TextWidth() const {
  return std::max<std::int64_t>(1, width_ - 2 * margin_);
}

void EditView::Clamp(const EditText& text) {
  const std::size_t lines = text.LineCount();
  // The highest first line that still fills a page. With 50 lines and a page of 20 it is 30; with
  // fewer lines than a page it is 0.
  const std::size_t lastFirst = lines > PageLines() ? lines - PageLines() : 0;
  firstLine_ = std::min(firstLine_, lastFirst);
  // One caret's room past the widest line, so the caret at its end shows.
  const std::int64_t widest = text.WidestLine() + 1;
  // For example, a widest line of 400 (401 with the caret) in a text width of 300 keeps scrollX_
  // within [0, 101].
  scrollX_ = std::clamp<std::int64_t>(
      scrollX_, 0, std::max<std::int64_t>(0, widest - TextWidth()));
}

void EditView::ScrollToLine(const EditText& text, std::int64_t line) {
  firstLine_ = static_cast<std::size_t>(std::max<std::int64_t>(line, 0));
  Clamp(text);
}

void EditView::ScrollToX(const EditText& text, std::int64_t x) {
  scrollX_ = std::max<std::int64_t>(x, 0);
  Clamp(text);
}

void EditView::ScrollToShow(const EditText& text, std::size_t pos) {
  const std::size_t line = text.LineOf(pos);
  if (line < firstLine_)
    firstLine_ = line;
  else if (line >= firstLine_ + PageLines())
    firstLine_ = line - PageLines() + 1;
  // The caret's x in text pixels from the line start, on the same scale as scrollX_.
  const std::int64_t x = text.Advance(0, text.LineStart(line), pos);
  const std::int64_t shown = TextWidth();
  // Jumps by a third rather than a pixel at a time. With shown 300 and x 900 past the right edge,
  // scrollX_ becomes 700, which leaves x two thirds across; past the left edge, x lands a third
  // across.
  if (x < scrollX_)
    scrollX_ = std::max<std::int64_t>(0, x - shown / 3);
  else if (x >= scrollX_ + shown)
    scrollX_ = x - 2 * shown / 3;
  Clamp(text);
}

std::size_t EditView::PositionAt(const EditText& text, int x, int y) const {
  // Floors negative y: y = -1 with lines of 16 gives line -1 (the line above), where plain
  // division would give 0. The clamp then puts points above or below the text on the first or last
  // line.
  std::int64_t line = static_cast<std::int64_t>(firstLine_) +
                      (y < 0 ? -1 - (-y - 1) / lineHeight_ : y / lineHeight_);
  line = std::clamp<std::int64_t>(
      line, 0, static_cast<std::int64_t>(text.LineCount()) - 1);
  const std::size_t start = text.LineStart(static_cast<std::size_t>(line));
  const std::size_t end = text.LineEnd(static_cast<std::size_t>(line));
  // Turns client x into text pixels by removing the margin and adding the scroll.
  return text.Nearest(start, end, 0, scrollX_ + x - margin_).pos;
}

std::int64_t EditView::ClientX(const EditText& text, std::size_t pos) const {
  const std::size_t start = text.LineStart(text.LineOf(pos));
  return margin_ + text.Advance(0, start, pos) - scrollX_;
}

std::int64_t EditView::ClientY(const EditText& text, std::size_t pos) const {
  // Negative, or past the height, for lines that are scrolled out of view.
  return (static_cast<std::int64_t>(text.LineOf(pos)) -
          static_cast<std::int64_t>(firstLine_)) *
         lineHeight_;
}

EditScrollBar EditView::Vertical(const EditText& text) const {
  EditScrollBar bar;
  // The range is 0 to the last line, a page is PageLines, and the position is the first line
  // shown.
  bar.max = ToInt(static_cast<std::int64_t>(text.LineCount()) - 1);
  bar.page = ToInt(static_cast<std::int64_t>(PageLines()));
  bar.pos = ToInt(static_cast<std::int64_t>(firstLine_));
  return bar;
}

EditScrollBar EditView::Horizontal(const EditText& text) const {
  EditScrollBar bar;
  // The range ends at WidestLine itself, without the extra pixel that Clamp allows for the caret.
  bar.max = ToInt(text.WidestLine());
  bar.page = ToInt(TextWidth());
  bar.pos = ToInt(scrollX_);
  return bar;
}
