// The edit control's model without any window: caret moves and selections
// over every kind of line end, word moves, the undo step that a second undo
// takes back, the text's line index and widths across chunk boundaries, and
// random edit sequences checked against a plain byte-string model.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "edit_model.h"
#include "support/edit_sequence.h"
#include "support/test_random.h"

namespace {

using M = EditModel::Move;

// One caret-move case: the text, the selection before the move (anchor, caret), the move and
// whether Shift extends it, and the anchor and caret the move must leave.
struct MoveCase {
  const char* name;
  std::string text;
  std::size_t anchor, caret;  // before
  M move;
  bool extend;
  std::size_t wantAnchor, wantCaret;
};
// Shown by its name in test output (gtest would dump its bytes, padding
// included).
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class CaretMoves : public testing::TestWithParam<MoveCase> {};

// The last argument, 2, is the page size that PageDown and PageUp step by: in "a\rb\rc\rd\re",
// PageDown from 0 lands at 4, the start of the third line.
TEST_P(CaretMoves, LandWhereThePlatformsEditControlPutsThem) {
  const MoveCase& c = GetParam();
  EditModel model;  // one pixel a byte, tabs every eight
  model.SetText(c.text.data(), c.text.size());
  model.SetSelection(c.anchor, c.caret);
  model.MoveCaret(c.move, c.extend, 2);
  EXPECT_EQ(model.Anchor(), c.wantAnchor);
  EXPECT_EQ(model.Caret(), c.wantCaret);
}

// Down keeps the column and clamps it to a shorter line. In "abcdef\r\nxy\nabcdef", Down from 4
// (column 4) reaches "xy" at 8 and stops at its end, 10. Down again from 10 (column 2) lands at 11
// + 2 = 13.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, CaretMoves,
    testing::Values(
        MoveCase{"RightStepsOverCrLf", "a\r\nb", 1, 1, M::Right, false, 3, 3},
        MoveCase{"LeftStepsOverCrLf", "a\r\nb", 3, 3, M::Left, false, 1, 1},
        MoveCase{"RightOverALoneCr", "a\rb", 1, 1, M::Right, false, 2, 2},
        MoveCase{"LeftOverALoneLf", "a\nb", 2, 2, M::Left, false, 1, 1},
        MoveCase{"LfThenCrAreTwoLineEnds", "a\n\rb", 1, 1, M::Right, false, 2, 2},
        MoveCase{"ShiftExtendsOverCrLf", "ab\r\ncd", 2, 2, M::Right, true, 2, 4},
        MoveCase{"LeftCollapsesToTheStart", "abcd", 1, 3, M::Left, false, 1, 1},
        MoveCase{"RightCollapsesToTheEnd", "abcd", 3, 1, M::Right, false, 3, 3},
        MoveCase{"EndStopsBeforeCrLf", "abc\r\ndef", 0, 0, M::LineEnd, false, 3, 3},
        MoveCase{"EndStopsBeforeALoneCr", "abc\rdef", 5, 5, M::LineEnd, false, 7, 7},
        MoveCase{"HomeAfterALoneLf", "abc\ndef", 6, 6, M::LineStart, false, 4, 4},
        MoveCase{"DownKeepsTheColumn", "abcdef\r\nxy\nabcdef", 4, 4, M::Down, false, 10, 10},
        MoveCase{"DownFromTheEndOfAShortLine", "abcdef\r\nxy\nabcdef", 10, 10, M::Down, false, 13, 13},
        MoveCase{"UpFromTheFirstLineStays", "abc\rdef", 2, 2, M::Up, false, 2, 2},
        MoveCase{"PageDownByPageLines", "a\rb\rc\rd\re", 0, 0, M::PageDown, false, 4, 4},
        MoveCase{"PageUpStopsAtTheTop", "a\rb\rc", 4, 4, M::PageUp, true, 4, 0},
        MoveCase{"TextEndExtends", "ab\r\ncd", 1, 1, M::TextEnd, true, 1, 6},
        MoveCase{"TextStart", "ab\r\ncd", 5, 5, M::TextStart, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Word moves treat tabs and spaces alike as blanks, and punctuation as part of a word. In "abc
// def", WordLeft from 6 crosses the blanks and the word before them and stops at 0. In "ab\t\tcd",
// WordRight from 0 skips both tabs and stops at 4.
INSTANTIATE_TEST_SUITE_P(
    Words, CaretMoves,
    testing::Values(
        MoveCase{"RightToTheNextWord", "abc  def", 0, 0, M::WordRight, false, 5, 5},
        MoveCase{"RightFromInsideAWord", "abc def", 1, 1, M::WordRight, false, 4, 4},
        MoveCase{"RightAtALineEndGoesToTheNextLine", "abc\r\n  def", 3, 3, M::WordRight, false, 7, 7},
        MoveCase{"RightAtTheEnd", "abc", 3, 3, M::WordRight, false, 3, 3},
        MoveCase{"LeftToTheWordsStart", "abc def", 6, 6, M::WordLeft, false, 4, 4},
        MoveCase{"LeftOverBlanks", "abc   def", 6, 6, M::WordLeft, false, 0, 0},
        MoveCase{"LeftAtALineStartGoesUp", "abc de\ndef", 7, 7, M::WordLeft, false, 4, 4},
        MoveCase{"PunctuationBelongsToTheWord", "a.b c", 0, 0, M::WordRight, false, 4, 4},
        MoveCase{"TabsAreBlanks", "ab\t\tcd", 0, 0, M::WordRight, false, 4, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A caret placed between CR and LF is pulled back to the CR, here 3 to 2. An anchor past the end
// is clamped to the text's length, 6.
TEST(EditModel, SelectionEndsNeverSplitACrLf) {
  EditModel model;
  model.SetText("ab\r\ncd", 6);
  model.SetSelection(3, 3);  // between CR and LF
  EXPECT_EQ(model.Caret(), 2u);
  model.SetSelection(99, 3);
  EXPECT_EQ(model.Anchor(), 6u);
  EXPECT_EQ(model.Caret(), 2u);
}

// In "one  two\r\nthree", a click at 1 selects "one" (0 to 3). A click at 3 selects the two blanks
// (3 to 5). A click at 8, on the CR, takes the word before it, 5 to 8. A click at 12 selects
// "three", 10 to 15.
TEST(EditModel, DoubleClickSelectsTheWordOrTheBlanks) {
  struct Case {
    std::size_t at, from, to;
  };
  const std::string text = "one  two\r\nthree";
  for (const Case c : {Case{1, 0, 3}, Case{3, 3, 5}, Case{8, 5, 8}, Case{12, 10, 15}}) {
    EditModel model;
    model.SetText(text.data(), text.size());
    model.SelectWordAt(c.at);
    EXPECT_EQ(model.SelectionStart(), c.from) << "at " << c.at;
    EXPECT_EQ(model.SelectionEnd(), c.to) << "at " << c.at;
  }
}

// One undo puts back what the last step changed; a second one redoes it.
struct UndoCase {
  // The edit to run on "start\r\nend" with the caret at 5, and the text expected before and after
  // it.
  const char* name;
  void (*edit)(EditModel&);
  std::string before, after;
};
// Shown by its name in test output (gtest would dump its bytes, padding
// included).
void PrintTo(const UndoCase& c, std::ostream* out) { *out << c.name; }

class UndoToggles : public testing::TestWithParam<UndoCase> {};

// The three undos check that undo alternates between the two texts and never walks further back.
// Substr(0, 100) reaches past the end of every text used here.
TEST_P(UndoToggles, BetweenTheTextBeforeAndAfter) {
  const UndoCase& c = GetParam();
  EditModel model;
  model.SetText("start\r\nend", 10);
  model.SetSelection(5, 5);
  c.edit(model);
  ASSERT_EQ(model.Text().Substr(0, 100), c.after);
  ASSERT_TRUE(model.CanUndo());
  model.Undo();
  EXPECT_EQ(model.Text().Substr(0, 100), c.before);
  model.Undo();
  EXPECT_EQ(model.Text().Substr(0, 100), c.after);
  model.Undo();
  EXPECT_EQ(model.Text().Substr(0, 100), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UndoToggles,
    testing::Values(
        UndoCase{"TypingIsOneStep",
                 [](EditModel& m) {
                   // Three Type calls in a row form a single step, so one undo removes "ab\r\n"
                   // whole.
                   m.Type("a");
                   m.Type("b");
                   m.Type("\r\n");
                 },
                 "start\r\nend", "startab\r\n\r\nend"},
        UndoCase{"BackspaceIntoTheTypingAndBeyond",
                 [](EditModel& m) {
                   // The first two backspaces remove "y" and "x" and the next two remove "t" and
                   // "r". The step still holds, so one undo restores "start" and drops "xy"
                   // together.
                   m.Type("xy");
                   m.Backspace();
                   m.Backspace();
                   m.Backspace();
                   m.Backspace();
                 },
                 "start\r\nend", "sta\r\nend"},
        UndoCase{"DeleteJoinsTheTyping",
                 [](EditModel& m) {
                   m.Type("z");
                   m.Delete();  // the CR LF, as one character
                   // With the caret at 6, the first Delete takes the CR LF and this one takes the
                   // "e".
                   m.Delete();
                 },
                 "start\r\nend", "startznd"},
        UndoCase{"AMoveEndsTheStep",
                 [](EditModel& m) {
                   m.Type("1");
                   // The move closes the step that holds "1", so undo removes only "2", and
                   // "start1" is the text before it.
                   m.MoveCaret(EditModel::Move::Left, false);
                   m.Type("2");
                 },
                 "start1\r\nend", "start21\r\nend"},
        UndoCase{"ReplacingTheSelection",
                 [](EditModel& m) {
                   // The range 2 to 8 covers "art\r\ne".
                   m.SetSelection(2, 8);
                   m.ReplaceSelection("[]");
                 },
                 "start\r\nend", "st[]nd"}),
    [](const auto& info) { return std::string(info.param.name); });

// With false, ReplaceSelection records nothing, so CanUndo stays false just as SetText left it.
TEST(EditModel, UndoSelectsWhatItPutsBackAndSetTextForgetsIt) {
  EditModel model;
  model.SetText("abcdef", 6);
  model.SetSelection(1, 4);
  ASSERT_TRUE(model.DeleteSelection());
  model.Undo();
  EXPECT_EQ(model.SelectionStart(), 1u);
  EXPECT_EQ(model.SelectionEnd(), 4u);
  model.SetText("new", 3);
  EXPECT_FALSE(model.CanUndo());
  model.ReplaceSelection("x", false);
  EXPECT_FALSE(model.CanUndo());
}

// The chunked text against what scanning the bytes gives, where chunks meet
// and where a CR LF falls on the seam.
TEST(EditText, LinesAndWidthsAcrossChunks) {
  // Lines of i % 97 'w' bytes end in turn with CR LF, LF and CR, and every fifth line ending is
  // followed by a tab. The lines vary in length and width, and every kind of line end falls at
  // many offsets.
  std::string bytes;
  for (int i = 0; bytes.size() < 30000; ++i) {
    bytes += std::string(static_cast<std::size_t>(i % 97), 'w');
    bytes += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    if (i % 5 == 0) bytes += '\t';
  }
  // A CR LF exactly where the first chunk is full.
  bytes.replace(7167, 2, "\r\n");
  EditText text;
  // EditText and PlainEdit get the same metrics, so their widths can be compared as equal numbers.
  text.SetMetrics(SequenceMetrics());
  text.Assign(bytes.data(), bytes.size());
  PlainEdit plain(SequenceMetrics());
  plain.SetText(bytes);
  ASSERT_EQ(text.LineCount(), plain.LineCount());
  for (std::size_t line = 0; line < plain.LineCount(); ++line) {
    ASSERT_EQ(text.LineStart(line), plain.LineStart(line)) << line;
    ASSERT_EQ(text.LineEnd(line), plain.LineEnd(line)) << line;
  }
  // Every 37th position is checked. Each one is clamped to its line's end, so the width from the
  // line start (x 0) matches PlainEdit's x for the same spot.
  for (std::size_t pos = 0; pos <= bytes.size(); pos += 37) {
    ASSERT_EQ(text.LineOf(pos), plain.LineOf(pos)) << pos;
    const std::size_t start = text.LineStart(text.LineOf(pos));
    ASSERT_EQ(text.Advance(0, start, std::min(pos, text.LineEnd(text.LineOf(pos)))),
              plain.XOf(std::min(pos, plain.LineEnd(plain.LineOf(pos)))))
        << pos;
  }
  EXPECT_EQ(text.WidestLine(), plain.WidestLine());
}

TEST(EditText, AOneLineTextOfMegabytesAnswersFromItsSummaries) {
  // 3 << 20 is 3145728 bytes with no line end. At the default one pixel a byte, the widest line is
  // that many pixels wide.
  const std::string bytes(3 << 20, 'x');
  EditText text;
  text.Assign(bytes.data(), bytes.size());
  EXPECT_EQ(text.LineCount(), 1u);
  EXPECT_EQ(text.WidestLine(), static_cast<std::int64_t>(bytes.size()));
  const EditText::Hit hit = text.FirstPast(0, bytes.size(), 0, 2000000);
  EXPECT_EQ(hit.pos, 2000000u);
  EXPECT_EQ(hit.x, 2000000);
  // Inserting CR LF at 1000000 makes the second line start at 1000002 and hold 2145728 bytes,
  // which now makes it the widest line.
  text.Replace(1000000, 0, "\r\n", 2);
  EXPECT_EQ(text.LineCount(), 2u);
  EXPECT_EQ(text.LineStart(1), 1000002u);
  EXPECT_EQ(text.WidestLine(), static_cast<std::int64_t>(bytes.size() - 1000000));
}

TEST(EditModel, AgreesWithAPlainStringOverRandomEditSequences) {
  // A fixed seed makes each run repeatable. RunEditSequence returns an empty string when the model
  // and the plain string agree, and otherwise describes where they differ.
  TestRandom random(20261211);
  for (int run = 0; run < 300; ++run) {
    std::vector<std::uint8_t> bytes(200 + random.Below(2000));
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random.Next());
    const std::string difference = RunEditSequence(bytes.data(), bytes.size());
    ASSERT_EQ(difference, "") << "run " << run;
  }
}

}  // namespace
