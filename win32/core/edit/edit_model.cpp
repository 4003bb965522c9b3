// The edit control's caret, selection, commands and undo; see edit_model.h.
#include "edit_model.h"

#include <algorithm>

std::string EditModel::SelectedText() const {
  return text_.Substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

// Everything tied to the old text is reset: caret and anchor go to 0, there is no goal x and no
// undo step, and shrink_to_fit gives back the memory of the old removed bytes.
void EditModel::SetText(const char* bytes, std::size_t length) {
  text_.Assign(bytes, length);
  caret_ = anchor_ = 0;
  goalX_ = -1;
  hasUndo_ = joinable_ = false;
  undoRemoved_.clear();
  undoRemoved_.shrink_to_fit();
}

// Clamps to the text, then moves a position between the CR and the LF of a CR LF back onto the CR:
// in "a\r\nb" position 2 becomes 1, while 1 and 3 stay.
std::size_t EditModel::Snap(std::size_t pos) const {
  pos = std::min(pos, text_.size());
  if (pos > 0 && pos < text_.size() && text_.at(pos - 1) == '\r' &&
      text_.at(pos) == '\n')
    --pos;
  return pos;
}

void EditModel::SetSelection(std::size_t anchor, std::size_t caret) {
  anchor_ = Snap(anchor);
  caret_ = Snap(caret);
  goalX_ = -1;
  joinable_ = false;
}

bool EditModel::IsBlank(std::size_t pos) const {
  const char c = text_.at(pos);
  return c == ' ' || c == '\t';
}

// Every byte but a blank or a line-end byte is a word byte, so punctuation joins the letters next
// to it.
bool EditModel::IsWordByte(std::size_t pos) const {
  const char c = text_.at(pos);
  return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

// Goes back one byte, or two when that lands on the LF of a CR LF: in "a\r\nb" position 3 goes to
// 1, and 0 stays 0.
std::size_t EditModel::PreviousPosition(std::size_t pos) const {
  if (pos == 0) return 0;
  --pos;
  if (pos > 0 && text_.at(pos) == '\n' && text_.at(pos - 1) == '\r') --pos;
  return pos;
}

std::size_t EditModel::NextPosition(std::size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  if (text_.at(pos) == '\r' && pos + 1 < text_.size() &&
      text_.at(pos + 1) == '\n')
    return pos + 2;
  return pos + 1;
}

// Skips blanks and then word bytes backwards, and a line's start first sends it to the end of the
// line above: in "foo  bar" position 5 gives 0.
std::size_t EditModel::WordLeftOf(std::size_t pos) const {
  std::size_t line = text_.LineOf(pos);
  std::size_t start = text_.LineStart(line);
  while (pos > start && IsBlank(pos - 1)) --pos;
  // At the start of a line the word before is on the line above.
  if (pos == start && line > 0) {
    pos = text_.LineEnd(--line);
    start = text_.LineStart(line);
    while (pos > start && IsBlank(pos - 1)) --pos;
  }
  while (pos > start && IsWordByte(pos - 1)) --pos;
  return pos;
}

// Skips the rest of the word, or from a line's end moves to the next line's start (the text's end
// on the last line), then skips blanks up to that line's end: in "foo  bar" position 0 gives 5.
std::size_t EditModel::WordRightOf(std::size_t pos) const {
  const std::size_t line = text_.LineOf(pos);
  const std::size_t end = text_.LineEnd(line);
  if (pos >= end) {
    // At a line's end the next word is on the line below.
    if (line + 1 >= text_.LineCount()) return text_.size();
    pos = text_.LineStart(line + 1);
  } else {
    while (pos < end && IsWordByte(pos)) ++pos;
  }
  const std::size_t stop = text_.LineEnd(text_.LineOf(pos));
  while (pos < stop && IsBlank(pos)) ++pos;
  return pos;
}

void EditModel::SelectWordAt(std::size_t pos) {
  pos = Snap(pos);
  const std::size_t line = text_.LineOf(pos);
  const std::size_t start = text_.LineStart(line);
  const std::size_t end = text_.LineEnd(line);
  // Past the line's last byte, the byte before it decides.
  if (pos == end && pos > start) --pos;
  if (pos >= end) {
    SetSelection(pos, pos);
    return;
  }
  // The selection spreads both ways over bytes of the same kind as the one at pos, within the
  // line: in "ab  cd" position 3 selects 2 to 4.
  const bool word = IsWordByte(pos);
  std::size_t from = pos, to = pos;
  while (from > start && IsWordByte(from - 1) == word) --from;
  while (to < end && IsWordByte(to) == word) ++to;
  SetSelection(from, to);
}

std::int64_t EditModel::CaretX() const {
  const std::size_t start = text_.LineStart(text_.LineOf(caret_));
  return text_.Advance(0, start, caret_);
}

std::size_t EditModel::OnLine(std::size_t line, std::int64_t x) const {
  const std::size_t start = text_.LineStart(line);
  return text_.Nearest(start, text_.LineEnd(line), 0, x).pos;
}

void EditModel::MoveCaret(Move move, bool extend, std::size_t pageLines) {
  const bool vertical = move == Move::Up || move == Move::Down ||
                        move == Move::PageUp || move == Move::PageDown;
  if (vertical && goalX_ < 0) goalX_ = CaretX();
  const std::int64_t goal = goalX_;
  const std::size_t line = text_.LineOf(caret_);
  const std::size_t lastLine = text_.LineCount() - 1;
  pageLines = std::max<std::size_t>(pageLines, 1);
  std::size_t pos = caret_;
  switch (move) {
    case Move::Left:
      // Without Shift a selection collapses to its start.
      pos = HasSelection() && !extend ? SelectionStart()
                                      : PreviousPosition(caret_);
      break;
    case Move::Right:
      pos = HasSelection() && !extend ? SelectionEnd() : NextPosition(caret_);
      break;
    case Move::WordLeft:
      pos = WordLeftOf(caret_);
      break;
    case Move::WordRight:
      pos = WordRightOf(caret_);
      break;
    case Move::Up:
      pos = line == 0 ? caret_ : OnLine(line - 1, goal);
      break;
    case Move::Down:
      pos = line == lastLine ? caret_ : OnLine(line + 1, goal);
      break;
    case Move::PageUp:
      pos = OnLine(line > pageLines ? line - pageLines : 0, goal);
      break;
    case Move::PageDown:
      pos = OnLine(std::min(line + pageLines, lastLine), goal);
      break;
    case Move::LineStart:
      pos = text_.LineStart(line);
      break;
    case Move::LineEnd:
      pos = text_.LineEnd(line);
      break;
    case Move::TextStart:
      pos = 0;
      break;
    case Move::TextEnd:
      pos = text_.size();
      break;
  }
  caret_ = pos;
  if (!extend) anchor_ = pos;
  goalX_ = vertical ? goal : -1;
  joinable_ = false;
}

// Copies the bytes that are about to be replaced, so it must run before Edit changes them.
void EditModel::NewUndo(std::size_t pos, std::size_t count,
                        std::size_t inserted) {
  undoPos_ = pos;
  undoRemoved_ = text_.Substr(pos, count);
  undoInserted_ = inserted;
  hasUndo_ = true;
}

void EditModel::Edit(std::size_t pos, std::size_t count,
                     std::string_view bytes) {
  text_.Replace(pos, count, bytes.data(), bytes.size());
  caret_ = anchor_ = pos + bytes.size();
  goalX_ = -1;
}

void EditModel::Type(std::string_view bytes) {
  if (bytes.empty()) return;
  const std::size_t pos = SelectionStart();
  const std::size_t count = SelectionEnd() - pos;
  // Typing joins the step only with no selection and right after the step's inserted bytes: "a"
  // typed at 5 starts a step, "b" at 6 grows it to 2 bytes, and one Undo removes both.
  if (joinable_ && count == 0 && pos == undoPos_ + undoInserted_)
    undoInserted_ += bytes.size();
  else
    NewUndo(pos, count, bytes.size());
  Edit(pos, count, bytes);
  joinable_ = true;
}

bool EditModel::Backspace() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ == 0) return false;
  const std::size_t from = PreviousPosition(caret_);
  const std::size_t count = caret_ - from;
  // Typed bytes leave the step first. Past them, each removed byte goes in front of undoRemoved_
  // and undoPos_ moves back: after typing "ab" at 5, three Backspaces leave 0 inserted and the
  // byte from 4 in a step at 4.
  if (joinable_ && caret_ == undoPos_ + undoInserted_) {
    // Typed bytes go back out of the step; bytes before it join what the
    // step removed.
    const std::size_t typed = std::min(count, undoInserted_);
    undoInserted_ -= typed;
    undoRemoved_.insert(0, text_.Substr(from, count - typed));
    undoPos_ -= count - typed;
  } else {
    NewUndo(from, count, 0);
  }
  Edit(from, count, {});
  joinable_ = true;
  return true;
}

bool EditModel::Delete() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ >= text_.size()) return false;
  const std::size_t count = NextPosition(caret_) - caret_;
  // Delete keeps the caret in place, so repeated Deletes keep passing this test and add each
  // removed byte to the end of the step.
  if (joinable_ && caret_ == undoPos_ + undoInserted_)
    undoRemoved_ += text_.Substr(caret_, count);
  else
    NewUndo(caret_, count, 0);
  Edit(caret_, count, {});
  joinable_ = true;
  return true;
}

bool EditModel::DeleteSelection() {
  if (!HasSelection()) return false;
  ReplaceSelection({}, true);
  return true;
}

void EditModel::ReplaceSelection(std::string_view bytes, bool canUndo) {
  const std::size_t pos = SelectionStart();
  const std::size_t count = SelectionEnd() - pos;
  if (canUndo)
    NewUndo(pos, count, bytes.size());
  else
    hasUndo_ = false;
  Edit(pos, count, bytes);
  joinable_ = false;
}

// Swaps the two sides of the step and selects what came back. With "xyz" at 5 replaced by "ab",
// Undo restores "xyz" and selects 5 to 8, and a second Undo puts "ab" back and selects 5 to 7.
void EditModel::Undo() {
  if (!hasUndo_) return;
  std::string restore;
  restore.swap(undoRemoved_);
  undoRemoved_ = text_.Substr(undoPos_, undoInserted_);
  text_.Replace(undoPos_, undoInserted_, restore.data(), restore.size());
  undoInserted_ = restore.size();
  anchor_ = undoPos_;
  caret_ = undoPos_ + restore.size();
  goalX_ = -1;
  joinable_ = false;
}
