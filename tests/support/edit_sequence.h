// Runs one sequence of edits, read from bytes, on the edit model and on the
// plain byte-string model, and says where they first disagree. Shared by the
// differential test and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "edit_model.h"
#include "plain_edit.h"

class EditSequenceInput {
 public:
  EditSequenceInput(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::size_t Below(std::size_t n) {
    const std::size_t v = Byte() | (Byte() << 8) | (Byte() << 16);
    return n == 0 ? 0 : v % n;
  }
  // Bytes rich in line ends, tabs and blanks, so that lines and words form;
  // now and then a long run, so that chunks fill and split.
  std::string Text() {
    static const char kAlphabet[] = {'a', 'b', 'c', ' ', '\t', '\r', '\n',
                                     '\xE9', '\x01', 'W', '.', '\r'};
    const unsigned kind = Byte() % 16;
    const std::size_t length = kind == 0   ? Below(20000)
                               : kind == 1 ? Below(9000)
                                           : Below(12);
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
      const unsigned b = i < 12 || i % 64 == 0 ? Byte() : (i * 7 + length) & 0xFF;
      out.push_back(kAlphabet[b % sizeof kAlphabet]);
    }
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Widths that differ from byte to byte, so that sums in the wrong order or
// over the wrong bytes show.
inline EditMetrics SequenceMetrics() {
  EditMetrics m{};
  for (int b = 0; b < 256; ++b) m.widths[b] = 1 + (b * 7) % 5;
  m.tabWidth = 8;
  return m;
}

inline std::string CompareModels(const EditModel& model, const PlainEdit& plain,
                                 std::size_t step) {
  const EditText& text = model.Text();
  std::ostringstream out;
  out << "after step " << step << ": ";
  if (text.size() != plain.Text().size() ||
      text.Substr(0, text.size()) != plain.Text())
    return out.str() + "the bytes differ";
  if (model.Caret() != plain.Caret() || model.Anchor() != plain.Anchor()) {
    out << "selection " << model.Anchor() << ".." << model.Caret()
        << " instead of " << plain.Anchor() << ".." << plain.Caret();
    return out.str();
  }
  if (model.CanUndo() != plain.CanUndo()) return out.str() + "undo differs";
  if (text.LineCount() != plain.LineCount()) return out.str() + "line count";
  if (model.CaretX() != plain.XOf(plain.Caret())) return out.str() + "caret x";
  if (text.WidestLine() != plain.WidestLine()) return out.str() + "widest line";
  const std::size_t lines = plain.LineCount();
  for (std::size_t line : {std::size_t{0}, lines / 2, lines - 1,
                           plain.LineOf(plain.Caret())}) {
    if (text.LineStart(line) != plain.LineStart(line) ||
        text.LineEnd(line) != plain.LineEnd(line)) {
      out << "line " << line << " bounds";
      return out.str();
    }
  }
  for (std::size_t pos : {std::size_t{0}, plain.Text().size() / 3,
                          plain.Text().size()}) {
    if (text.LineOf(pos) != plain.LineOf(pos)) {
      out << "line of " << pos;
      return out.str();
    }
  }
  return {};
}

// Applies the edits the bytes describe to both models; "" when they agree
// after every one, else where they first differ.
inline std::string RunEditSequence(const std::uint8_t* data, std::size_t size) {
  EditSequenceInput in(data, size);
  const EditMetrics metrics = SequenceMetrics();
  EditModel model;
  model.SetMetrics(metrics);
  PlainEdit plain(metrics);
  using M = EditModel::Move;
  for (std::size_t step = 0; !in.Done(); ++step) {
    const std::size_t size = plain.Text().size();
    switch (in.Byte() % 12) {
      case 0: {
        const std::string text = in.Text();
        model.SetText(text.data(), text.size());
        plain.SetText(text);
        break;
      }
      case 1: {
        const std::size_t a = in.Below(size + 2), b = in.Below(size + 2);
        model.SetSelection(a, b);
        plain.SetSelection(a, b);
        break;
      }
      case 2: {
        const auto move = static_cast<M>(in.Byte() % 12);
        const bool extend = in.Byte() & 1;
        const std::size_t page = 1 + in.Byte() % 5;
        model.MoveCaret(move, extend, page);
        plain.Move(move, extend, page);
        break;
      }
      case 3: {
        std::string text = in.Text();
        text.resize(std::min<std::size_t>(text.size(), 3));
        model.Type(text);
        plain.Type(text);
        break;
      }
      case 4:
        if (model.Backspace() != plain.Backspace()) return "backspace result";
        break;
      case 5:
        if (model.Delete() != plain.Delete()) return "delete result";
        break;
      case 6:
        if (model.DeleteSelection() != plain.DeleteSelection())
          return "delete selection result";
        break;
      case 7: {
        const std::string text = in.Text();
        const bool canUndo = in.Byte() % 4 != 0;
        model.ReplaceSelection(text, canUndo);
        plain.ReplaceSelection(text, canUndo);
        break;
      }
      case 8:
        model.Undo();
        plain.Undo();
        break;
      case 9:
        model.EndTyping();
        plain.EndTyping();
        break;
      case 10: {
        const std::size_t pos = in.Below(size + 1);
        model.SelectWordAt(pos);
        plain.SelectWordAt(pos);
        break;
      }
      case 11:
        model.SelectAll();
        plain.SetSelection(0, size);
        break;
    }
    // The selection after every step; the whole text and its measures,
    // which take a scan of the plain model each, every few steps.
    if (model.Caret() != plain.Caret() || model.Anchor() != plain.Anchor() ||
        model.Text().size() != plain.Text().size() || step % 8 == 0 ||
        in.Done()) {
      const std::string difference = CompareModels(model, plain, step);
      if (!difference.empty()) return difference;
    }
  }
  return {};
}
