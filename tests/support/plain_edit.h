// The edit control's behaviour on one plain byte string, written the simple
// way: every question answered by scanning the whole text. The chunked model
// (win32/core/edit) must agree with it after any sequence of edits; the
// edit model's differential test and its fuzz target drive both.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "edit_model.h"

// Positions are byte offsets into text_ from 0 to its size; caret_ and anchor_ bound the
// selection, goal_ keeps the x that vertical moves aim at, and one undo step is kept in upos_,
// uins_ and uremoved_.
class PlainEdit {
 public:
  explicit PlainEdit(const EditMetrics& metrics) : m_(metrics) {}

  const std::string& Text() const { return text_; }
  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  bool CanUndo() const { return hasUndo_; }

  // Lines: a line ends at CR LF, LF or CR.
  bool EndsLine(std::size_t k) const {
    // A CR directly followed by LF does not end the line itself, so CR LF counts once: in "a\r\nb"
    // only the LF at 2 ends a line.
    return text_[k] == '\n' ||
           (text_[k] == '\r' && (k + 1 == text_.size() || text_[k + 1] != '\n'));
  }
  std::size_t LineCount() const {
    std::size_t n = 1;
    // The count is the number of line ends plus one, so an empty text has one line and a text
    // ending in a line end has an empty last line.
    for (std::size_t k = 0; k < text_.size(); ++k) n += EndsLine(k);
    return n;
  }
  std::size_t LineOf(std::size_t pos) const {
    std::size_t n = 0;
    for (std::size_t k = 0; k < std::min(pos, text_.size()); ++k) n += EndsLine(k);
    return n;
  }
  std::size_t LineStart(std::size_t line) const {
    if (line == 0) return 0;
    for (std::size_t k = 0; k < text_.size(); ++k)
      if (EndsLine(k) && --line == 0) return k + 1;
    return text_.size();
  }
  std::size_t LineEnd(std::size_t line) const {
    std::size_t k = LineStart(line);
    while (k < text_.size() && text_[k] != '\n' && text_[k] != '\r') ++k;
    return k;
  }
  std::int64_t Step(std::int64_t x, unsigned char b) const {
    // A tab goes to the next multiple of tabWidth: x 3 gives 8, x 8 gives 16.
    if (b == '\t') return (x / m_.tabWidth + 1) * m_.tabWidth;
    if (b == '\r' || b == '\n') return x;
    return x + m_.widths[b];
  }
  std::int64_t XOf(std::size_t pos) const {
    std::int64_t x = 0;
    for (std::size_t k = LineStart(LineOf(pos)); k < pos; ++k)
      x = Step(x, static_cast<unsigned char>(text_[k]));
    return x;
  }
  std::int64_t WidestLine() const {
    std::int64_t widest = 0, x = 0;
    for (std::size_t k = 0; k < text_.size(); ++k) {
      // Line ends reset x; a CR inside CR LF is not a line end but Step leaves x unchanged, so it
      // never raises widest.
      if (EndsLine(k)) {
        x = 0;
      } else {
        x = Step(x, static_cast<unsigned char>(text_[k]));
        widest = std::max(widest, x);
      }
    }
    return widest;
  }
  std::size_t Nearest(std::size_t line, std::int64_t target) const {
    std::int64_t x = 0;
    for (std::size_t k = LineStart(line); k < LineEnd(line); ++k) {
      const std::int64_t next = Step(x, static_cast<unsigned char>(text_[k]));
      // Comparing doubled target against x + next finds the nearer edge without halving: x 0, next
      // 4, target 1 gives 2 < 4 and stays at k; target 2 gives 4 < 4 false and passes the byte, so
      // ties go right.
      if (2 * target < x + next) return k;
      x = next;
    }
    return LineEnd(line);
  }

  // A new text also drops the undo step and any typing in progress.
  void SetText(std::string_view bytes) {
    text_ = bytes;
    caret_ = anchor_ = 0;
    goal_ = -1;
    hasUndo_ = joinable_ = false;
  }

  void SetSelection(std::size_t anchor, std::size_t caret) {
    anchor_ = Snap(anchor);
    caret_ = Snap(caret);
    goal_ = -1;
    joinable_ = false;
  }

  void SelectWordAt(std::size_t pos) {
    pos = Snap(pos);
    const std::size_t line = LineOf(pos);
    const std::size_t start = LineStart(line), end = LineEnd(line);
    // At the end of a non-empty line the byte before the end is taken; an empty line leaves pos at
    // its end, and the next line then gives an empty selection there.
    if (pos == end && pos > start) --pos;
    if (pos >= end) return SetSelection(pos, pos);
    const bool word = IsWord(pos);
    std::size_t from = pos, to = pos;
    while (from > start && IsWord(from - 1) == word) --from;
    while (to < end && IsWord(to) == word) ++to;
    SetSelection(from, to);
  }

  void Move(EditModel::Move move, bool extend, std::size_t page) {
    using M = EditModel::Move;
    const bool vertical =
        move == M::Up || move == M::Down || move == M::PageUp || move == M::PageDown;
    // The goal is taken from the caret only on the first vertical move, so a run of Up and Down
    // keeps its column over short lines.
    if (vertical && goal_ < 0) goal_ = XOf(caret_);
    const std::size_t line = LineOf(caret_), last = LineCount() - 1;
    const bool selected = caret_ != anchor_;
    const std::size_t low = std::min(caret_, anchor_), high = std::max(caret_, anchor_);
    page = std::max<std::size_t>(page, 1);
    std::size_t pos = caret_;
    switch (move) {
      case M::Left:
        // Without extend, Left and Right on a selection collapse it to its near edge instead of
        // stepping.
        pos = selected && !extend ? low : Previous(caret_);
        break;
      case M::Right:
        pos = selected && !extend ? high : Next(caret_);
        break;
      case M::WordLeft:
        pos = WordLeft(caret_);
        break;
      case M::WordRight:
        pos = WordRight(caret_);
        break;
      case M::Up:
        pos = line == 0 ? caret_ : Nearest(line - 1, goal_);
        break;
      case M::Down:
        pos = line == last ? caret_ : Nearest(line + 1, goal_);
        break;
      case M::PageUp:
        pos = Nearest(line > page ? line - page : 0, goal_);
        break;
      case M::PageDown:
        pos = Nearest(std::min(line + page, last), goal_);
        break;
      case M::LineStart:
        pos = LineStart(line);
        break;
      case M::LineEnd:
        pos = LineEnd(line);
        break;
      case M::TextStart:
        pos = 0;
        break;
      case M::TextEnd:
        pos = text_.size();
        break;
    }
    caret_ = pos;
    // Extending keeps the anchor where it was, so the selection grows from it.
    if (!extend) anchor_ = pos;
    if (!vertical) goal_ = -1;
    joinable_ = false;
  }

  // Edits: the undo step is "the text holds [upos, upos + uins) where it
  // held uremoved".
  void Type(std::string_view bytes) {
    if (bytes.empty()) return;
    const std::size_t pos = std::min(caret_, anchor_);
    const std::size_t count = std::max(caret_, anchor_) - pos;
    // Typing straight on at the end of the last insertion, with nothing selected, joins the undo
    // step: "a" at 5 makes (5, 0 removed, 1); "b" at 6 equals 5 + 1 and only grows uins_ to 2.
    if (joinable_ && count == 0 && pos == upos_ + uins_)
      uins_ += bytes.size();
    else
      NewUndo(pos, count, bytes.size());
    Edit(pos, count, bytes);
    joinable_ = true;
  }
  bool Backspace() {
    if (caret_ != anchor_) return DeleteSelection();
    if (caret_ == 0) return false;
    const std::size_t from = Previous(caret_), count = caret_ - from;
    // Joined backspaces first take back typed bytes, then prepend older bytes to uremoved_ and
    // move upos_ left: with upos_ 5 and uins_ 0, caret 5 removes byte 4 and upos_ becomes 4.
    if (joinable_ && caret_ == upos_ + uins_) {
      const std::size_t typed = std::min(count, uins_);
      uins_ -= typed;
      uremoved_.insert(0, text_.substr(from, count - typed));
      upos_ -= count - typed;
    } else {
      NewUndo(from, count, 0);
    }
    Edit(from, count, {});
    joinable_ = true;
    return true;
  }
  bool Delete() {
    if (caret_ != anchor_) return DeleteSelection();
    if (caret_ >= text_.size()) return false;
    const std::size_t count = Next(caret_) - caret_;
    // A joined forward delete appends to uremoved_ and leaves upos_ where it is.
    if (joinable_ && caret_ == upos_ + uins_)
      uremoved_ += text_.substr(caret_, count);
    else
      NewUndo(caret_, count, 0);
    Edit(caret_, count, {});
    joinable_ = true;
    return true;
  }
  bool DeleteSelection() {
    if (caret_ == anchor_) return false;
    // Deleting a selection is always undoable and never joins with typing.
    ReplaceSelection({}, true);
    return true;
  }
  void ReplaceSelection(std::string_view bytes, bool canUndo) {
    const std::size_t pos = std::min(caret_, anchor_);
    const std::size_t count = std::max(caret_, anchor_) - pos;
    // A replacement that cannot be undone drops the existing step, since its positions would no
    // longer match the text.
    if (canUndo)
      NewUndo(pos, count, bytes.size());
    else
      hasUndo_ = false;
    Edit(pos, count, bytes);
    joinable_ = false;
  }
  void Undo() {
    if (!hasUndo_) return;
    // Undo swaps the inserted and removed bytes, so a second Undo restores the edit; the restored
    // bytes end up selected.
    const std::string now = text_.substr(upos_, uins_);
    text_.replace(upos_, uins_, uremoved_);
    uins_ = uremoved_.size();
    uremoved_ = now;
    anchor_ = upos_;
    caret_ = upos_ + uins_;
    goal_ = -1;
    joinable_ = false;
  }
  void EndTyping() { joinable_ = false; }

 private:
  std::size_t Snap(std::size_t pos) const {
    pos = std::min(pos, text_.size());
    // A position between CR and LF is moved onto the CR, so no caret splits a line end.
    if (pos > 0 && pos < text_.size() && text_[pos - 1] == '\r' && text_[pos] == '\n')
      --pos;
    return pos;
  }
  bool IsBlank(std::size_t k) const { return text_[k] == ' ' || text_[k] == '\t'; }
  bool IsWord(std::size_t k) const {
    return !IsBlank(k) && text_[k] != '\r' && text_[k] != '\n';
  }
  std::size_t Previous(std::size_t pos) const {
    if (pos == 0) return 0;
    --pos;
    // Stepping back over CR LF moves two bytes at once.
    if (pos > 0 && text_[pos] == '\n' && text_[pos - 1] == '\r') --pos;
    return pos;
  }
  std::size_t Next(std::size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    if (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n')
      return pos + 2;
    return pos + 1;
  }
  std::size_t WordLeft(std::size_t pos) const {
    // Blanks before pos are skipped; at a line start the search moves to the previous line's end
    // once, then skips its blanks, then the word before them.
    std::size_t line = LineOf(pos), start = LineStart(line);
    while (pos > start && IsBlank(pos - 1)) --pos;
    if (pos == start && line > 0) {
      pos = LineEnd(--line);
      start = LineStart(line);
      while (pos > start && IsBlank(pos - 1)) --pos;
    }
    while (pos > start && IsWord(pos - 1)) --pos;
    return pos;
  }
  std::size_t WordRight(std::size_t pos) const {
    const std::size_t line = LineOf(pos), end = LineEnd(line);
    // At or past the line end the move goes to the next line's start, or to the text's end on the
    // last line; otherwise it passes the word under pos, and in both cases then passes blanks up
    // to the line end.
    if (pos >= end) {
      if (line + 1 >= LineCount()) return text_.size();
      pos = LineStart(line + 1);
    } else {
      while (pos < end && IsWord(pos)) ++pos;
    }
    const std::size_t stop = LineEnd(LineOf(pos));
    while (pos < stop && IsBlank(pos)) ++pos;
    return pos;
  }
  // Only one undo step exists: a new one replaces the last.
  void NewUndo(std::size_t pos, std::size_t count, std::size_t inserted) {
    upos_ = pos;
    uremoved_ = text_.substr(pos, count);
    uins_ = inserted;
    hasUndo_ = true;
  }
  void Edit(std::size_t pos, std::size_t count, std::string_view bytes) {
    text_.replace(pos, count, bytes);
    // After any edit the caret sits after the inserted bytes with nothing selected.
    caret_ = anchor_ = pos + bytes.size();
    goal_ = -1;
  }

  EditMetrics m_;
  std::string text_;
  std::size_t caret_ = 0, anchor_ = 0;
  // -1 means no goal column.
  std::int64_t goal_ = -1;
  // joinable_ is true only right after Type, Backspace or Delete, and lets the next of them extend
  // the same undo step.
  bool hasUndo_ = false, joinable_ = false;
  std::size_t upos_ = 0, uins_ = 0;
  std::string uremoved_;
};
