// What an edit control does to its text, as the platform's multi-line edit
// control does it: the caret and the selection, word and line moves, typing,
// deleting and replacing, and one step of undo that a second undo takes back.
//
// Positions are byte offsets. A CR LF is one character: no caret or
// selection end ever sits between its CR and its LF, and one key steps over
// or deletes both. A LF or a CR alone is a line end of its own.
//
// Knows nothing of windows, messages, pixels on screen, the clipboard or
// read-only: the control (edit_control.cpp) turns those into these calls and
// decides which are allowed. Vertical moves need the width of each byte,
// which the text's metrics give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "edit_text.h"

class EditModel {
 public:
  enum class Move {
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    PageUp,
    PageDown,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd
  };

  EditModel() = default;
  EditModel(const EditModel&) = delete;
  EditModel& operator=(const EditModel&) = delete;

  const EditText& Text() const { return text_; }
  void SetMetrics(const EditMetrics& metrics) { text_.SetMetrics(metrics); }

  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelectionStart() const {
    return caret_ < anchor_ ? caret_ : anchor_;
  }
  std::size_t SelectionEnd() const {
    return caret_ < anchor_ ? anchor_ : caret_;
  }
  bool HasSelection() const { return caret_ != anchor_; }
  std::string SelectedText() const;

  // The whole text replaced; the caret at the start and nothing to undo.
  void SetText(const char* bytes, std::size_t length);

  // Selection ends are clamped to the text and kept off the middle of a
  // CR LF (moved to its CR).
  void SetSelection(std::size_t anchor, std::size_t caret);
  void SelectAll() { SetSelection(0, text_.size()); }
  // The word (or the run of blanks) at pos, as a double click selects it.
  void SelectWordAt(std::size_t pos);

  // Moves the caret; `extend` keeps the anchor (Shift). A page is
  // `pageLines` lines.
  void MoveCaret(Move move, bool extend, std::size_t pageLines = 1);

  // Edits at the selection. Typing, Backspace and Delete next to the typing
  // before them join its undo step, as on the platform.
  void Type(std::string_view bytes);
  // Returns false when there was nothing to delete.
  bool Backspace();
  bool Delete();
  bool DeleteSelection();
  // Replaces the selection (paste, EM_REPLACESEL); `canUndo` false also
  // forgets the undo step.
  void ReplaceSelection(std::string_view bytes, bool canUndo = true);

  bool CanUndo() const { return hasUndo_; }
  // Puts back what the last step replaced; undoing again redoes it. The text
  // put back is selected.
  void Undo();
  void ForgetUndo() { hasUndo_ = false; }
  // Ends the current undo step, so that the next typing starts a new one (a
  // caret move, a click).
  void EndTyping() { joinable_ = false; }

  // The x (pixels from the line's start) the caret keeps on Up and Down.
  std::int64_t CaretX() const;

 private:
  std::size_t Snap(std::size_t pos) const;
  bool IsWordByte(std::size_t pos) const;
  bool IsBlank(std::size_t pos) const;
  std::size_t PreviousPosition(std::size_t pos) const;
  std::size_t NextPosition(std::size_t pos) const;
  std::size_t WordLeftOf(std::size_t pos) const;
  std::size_t WordRightOf(std::size_t pos) const;
  std::size_t OnLine(std::size_t line, std::int64_t x) const;
  // Replaces [pos, pos + count) and places the caret after the new bytes.
  void Edit(std::size_t pos, std::size_t count, std::string_view bytes);
  void NewUndo(std::size_t pos, std::size_t count, std::size_t inserted);

  EditText text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  // The x that Up and Down aim for, kept across a run of vertical moves.
  std::int64_t goalX_ = -1;

  // The undo step: the text now holds [undoPos_, undoPos_ + undoInserted_)
  // where it held undoRemoved_ before.
  bool hasUndo_ = false;
  bool joinable_ = false;
  std::size_t undoPos_ = 0;
  std::size_t undoInserted_ = 0;
  std::string undoRemoved_;
};
