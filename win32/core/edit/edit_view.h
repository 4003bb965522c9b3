// Which part of an edit control's text is on screen: the first line shown
// and how far the lines are scrolled to the left, in a client area of given
// pixels; the mapping between client points and text positions; the scroll
// bars' ranges. The view scrolls vertically by whole lines and horizontally
// by pixels, as the platform's multi-line edit control does.
//
// Pure: the sizes come from the control, the text from the model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "edit_text.h"

struct EditScrollBar {
  int min = 0;
  int max = 0;   // the last position of the range
  int page = 0;  // how much of the range one screen shows
  int pos = 0;
  bool operator==(const EditScrollBar&) const = default;
};

class EditView {
 public:
  // The client area in pixels, the height of a line, and the blank margin
  // left and right of the text.
  void SetGeometry(int width, int height, int lineHeight, int margin);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int LineHeight() const { return lineHeight_; }
  int Margin() const { return margin_; }

  std::size_t FirstLine() const { return firstLine_; }
  std::int64_t ScrollX() const { return scrollX_; }
  // Lines that fit whole (at least one): a page.
  std::size_t PageLines() const;

  // Keeps the view within the text (after the text or the size changed).
  void Clamp(const EditText& text);
  void ScrollToLine(const EditText& text, std::int64_t line);
  void ScrollToX(const EditText& text, std::int64_t x);
  // Scrolls as little as the platform does to bring pos into view:
  // vertically to the nearest edge, horizontally by a third of the width.
  void ScrollToShow(const EditText& text, std::size_t pos);

  // The text position nearest to client point (x, y); points above, below
  // or beside the text give the nearest line and its nearest position.
  std::size_t PositionAt(const EditText& text, int x, int y) const;
  // The client x of pos on its line, and the line's client y (top).
  std::int64_t ClientX(const EditText& text, std::size_t pos) const;
  std::int64_t ClientY(const EditText& text, std::size_t pos) const;

  EditScrollBar Vertical(const EditText& text) const;
  EditScrollBar Horizontal(const EditText& text) const;

 private:
  std::int64_t TextWidth() const;

  int width_ = 0;
  int height_ = 0;
  int lineHeight_ = 1;
  int margin_ = 0;
  std::size_t firstLine_ = 0;
  std::int64_t scrollX_ = 0;
};
