// The EDIT class through its window procedure, on the null backend: keys as
// the platform's multi-line edit control takes them, the clipboard and the
// primary selection, the dialog's keys, the read-only variant, the context
// menu, the mouse, what is painted and what the scroll bars show, and the
// EM_ messages.
#include <gtest/gtest.h>
#include <win32_module.h>
#include <win32_testing.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "backend.h"
#include "support/dialog_text.h"
#include "support/keys.h"

// Module whose instance holds the IDD_EDITS dialog template; SetUp loads the template from it
// through Win32InstanceOf.
extern const Win32Module LayerTestModule;

namespace {

// Control IDs must match the IDD_EDITS template: IDC_E1 is the editable control, IDC_E2 the
// read-only one.
constexpr int IDD_EDITS = 210;
constexpr int IDC_E1 = 211;
constexpr int IDC_E2 = 212;
// The tests expect Enter in the read-only edit to report BN_CLICKED from this control, and they
// move the focus onto it to hide the selection, so it acts as the dialog's default button.
constexpr int IDC_TWO = 214;

// The null backend's font: six pixels a byte, thirteen a line; the text
// starts after a margin of two pixels.
constexpr int kChar = kWin32NullCharWidth;
constexpr int kLine = kWin32NullLineHeight;
// XOf adds this before counting columns, so column 0 begins at x = 2.
constexpr int kMargin = 2;

// Each WM_COMMAND wParam the dialog receives, in order: control ID in the low word, notification
// code in the high word. SetUp clears it, so each test counts only its own notifications.
std::vector<WPARAM> g_commands;

// Returning TRUE for WM_INITDIALOG lets the dialog manager set the first focus; FALSE for every
// other message leaves it to the default dialog handling.
INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) g_commands.push_back(wParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// One keystroke. vk is 0 for plain typing. For Ctrl+letter, text holds the control code the key
// would type, such as "\x01" for Ctrl+A, so the control sees both the key and its character.
struct Key {
  UINT vk;
  unsigned modifiers;
  std::string text;  // what the key types, UTF-8
};

// Each test gets a freshly created dialog, with the focus on the editable control.
class EditControlTest : public testing::Test {
 protected:
  void SetUp() override {
    g_commands.clear();
    // Win32TakeMenus removes the menus recorded so far. Calling it here drops any left by an
    // earlier test, so Offered and the menu count see only this test's menus.
    Win32TakeMenus();
    Win32ForgetSelections();
    // The dialog is modeless and has no owner, so the test drives it directly and destroys it in
    // TearDown.
    dialog_ = CreateDialogParamA(Win32InstanceOf(LayerTestModule),
                                 MAKEINTRESOURCEA(IDD_EDITS), nullptr,
                                 RecordingProc, 0);
    ASSERT_NE(dialog_, nullptr);
    edit_ = GetDlgItem(dialog_, IDC_E1);
    readOnly_ = GetDlgItem(dialog_, IDC_E2);
    // Press sends to whatever has the focus, so keys reach edit_ unless a test moves the focus.
    SetFocus(edit_);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    // Runs whatever the destruction left queued, so none of it is handled during the next test.
    Win32RunPending();
  }

  // Order matters: WM_SETTEXT resets the selection, so EM_SETSEL must come after it. Passing
  // anchor greater than caret is allowed, because the control orders the two ends itself.
  void Set(HWND edit, const std::string& text, std::size_t anchor,
           std::size_t caret) {
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(edit, EM_SETSEL, anchor, static_cast<LPARAM>(caret));
  }
  std::string Text(HWND edit) {
    // Only the two edits are mapped; any other window reads IDC_E2's text.
    return DialogItemText(dialog_, edit == edit_ ? IDC_E1 : IDC_E2);
  }
  std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    // With pointers, EM_GETSEL fills both ends, start always the lower one. The messages test
    // checks its packed return instead.
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  void Press(const Key& key) {
    PressKey(GetFocus(), key.vk, key.modifiers, key.text);
    // Runs queued work so the text, selection and notifications are settled before the test checks
    // them.
    Win32RunPending();
  }
  // Mouse input at client point (x, y) of the edit control.
  void Mouse(HWND edit, UINT message, int x, int y, unsigned modifiers = 0) {
    BackendInput input;
    input.modifiers = modifiers;
    // The fifth argument is the wheel delta (the wheel test passes -WHEEL_DELTA there); mouse
    // clicks and moves pass zero.
    Win32ReportMouse(edit, message, x, y, 0, input);
    Win32RunPending();
  }
  // Left edge of a column in client pixels. For example, XOf(3) = 2 + 3 * 6 = 20.
  static int XOf(int column) { return kMargin + column * kChar; }

  HWND dialog_ = nullptr;
  HWND edit_ = nullptr;
  HWND readOnly_ = nullptr;
};

// ---- Keys ----

struct KeyCase {
  const char* name;
  std::string text;
  // The starting selection, in byte offsets passed to Set.
  std::size_t anchor, caret;
  std::vector<Key> keys;
  std::string wantText;
  // The expected selection after all keys, lower end first.
  std::size_t wantStart, wantEnd;
};
// Shown by its name in test output (gtest would dump its bytes, padding
// included).
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class EditKeys : public EditControlTest,
                 public testing::WithParamInterface<KeyCase> {};

// Each case sets the text and selection, presses its keys in order, then checks the text and the
// ordered selection.
TEST_P(EditKeys, EditAsThePlatformsEditControl) {
  const KeyCase& c = GetParam();
  Set(edit_, c.text, c.anchor, c.caret);
  for (const Key& key : c.keys) Press(key);
  EXPECT_EQ(Text(edit_), c.wantText);
  EXPECT_EQ(Selection(edit_), std::make_pair(static_cast<DWORD>(c.wantStart),
                                             static_cast<DWORD>(c.wantEnd)));
}

const unsigned kShift = kInputShift;
const unsigned kCtrl = kInputControl;
const unsigned kAlt = kInputAlt;

// Worked cases. é becomes byte E9, and 中 has no Windows-1252 byte, so it types '?'. In "abc\rde",
// Down from column 2 clamps to the end of the two-byte line, at 6. PageDown from 0 lands at 8,
// four lines down, since each line "N\r" is two bytes. Typing "cd" undoes as one step, and a
// second Ctrl+Z redoes it, leaving "cd" selected from 2 to 4.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeys,
    testing::Values(
        KeyCase{"TypedCharactersBecomeWindows1252", "", 0, 0,
                {{0, 0, "a"}, {0, 0, "\xC3\xA9"}, {0, 0, "\xE4\xB8\xAD"}},
                "a\xE9?", 3, 3},
        KeyCase{"EnterTypesCrLf", "ab", 1, 1, {{VK_RETURN, 0, "\r"}}, "a\r\nb", 3, 3},
        KeyCase{"CtrlEnterToo", "ab", 1, 1, {{VK_RETURN, kCtrl, "\n"}}, "a\r\nb", 3, 3},
        KeyCase{"CtrlTabTypesATab", "ab", 2, 2, {{VK_TAB, kCtrl, "\t"}}, "ab\t", 3, 3},
        KeyCase{"BackspaceTakesACrLfWhole", "a\r\nb", 3, 3, {{VK_BACK, 0, "\b"}}, "ab", 1, 1},
        KeyCase{"DeleteTakesACrLfWhole", "a\r\nb", 1, 1, {{VK_DELETE, 0, ""}}, "ab", 1, 1},
        KeyCase{"BackspaceTakesALoneLf", "a\nb", 2, 2, {{VK_BACK, 0, "\b"}}, "ab", 1, 1},
        KeyCase{"TypingReplacesTheSelection", "hello", 1, 4, {{0, 0, "X"}}, "hXo", 2, 2},
        KeyCase{"ShiftEndSelectsToTheLineEnd", "abc\r\ndef", 0, 0,
                {{VK_END, kShift, ""}}, "abc\r\ndef", 0, 3},
        KeyCase{"CtrlShiftEndSelectsToTheTextEnd", "ab\r\ncd", 1, 1,
                {{VK_END, kShift | kCtrl, ""}}, "ab\r\ncd", 1, 6},
        KeyCase{"CtrlHome", "ab\r\ncd", 5, 5, {{VK_HOME, kCtrl, ""}}, "ab\r\ncd", 0, 0},
        KeyCase{"CtrlRightMovesByWord", "one two", 0, 0, {{VK_RIGHT, kCtrl, ""}},
                "one two", 4, 4},
        KeyCase{"DownOverALoneCr", "abc\rde", 2, 2, {{VK_DOWN, 0, ""}}, "abc\rde", 6, 6},
        KeyCase{"CtrlASelectsAll", "abc", 1, 1, {{'A', kCtrl, "\x01"}}, "abc", 0, 3},
        KeyCase{"CtrlZUndoesTheTyping", "ab", 2, 2,
                {{0, 0, "c"}, {0, 0, "d"}, {'Z', kCtrl, "\x1a"}}, "ab", 2, 2},
        KeyCase{"ASecondCtrlZRedoes", "ab", 2, 2,
                {{0, 0, "c"}, {0, 0, "d"}, {'Z', kCtrl, "\x1a"}, {'Z', kCtrl, "\x1a"}},
                "abcd", 2, 4},
        KeyCase{"AltBackspaceUndoes", "ab", 2, 2, {{0, 0, "x"}, {VK_BACK, kAlt, ""}},
                "ab", 2, 2},
        KeyCase{"PageDownMovesAPage", "1\r2\r3\r4\r5\r6\r7", 0, 0, {{VK_NEXT, 0, ""}},
                "1\r2\r3\r4\r5\r6\r7", 8, 8},
        KeyCase{"OtherControlCodesTypeNothing", "ab", 2, 2,
                {{'Q', kCtrl, "\x11"}, {VK_ESCAPE, 0, "\x1b"}}, "ab", 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The clipboard ----

struct ClipboardCase {
  const char* name;
  std::string text;
  std::size_t anchor, caret;
  // Put on the clipboard before the key is pressed.
  std::string clipboardBefore;  // UTF-8
  Key key;
  // wantClipboard is UTF-8 with LF line ends, as the control puts it there.
  std::string wantText, wantClipboard;
};
// Shown by its name in test output (gtest would dump its bytes, padding
// included).
void PrintTo(const ClipboardCase& c, std::ostream* out) { *out << c.name; }

class EditClipboard : public EditControlTest,
                      public testing::WithParamInterface<ClipboardCase> {};

TEST_P(EditClipboard, TextLeavesAsUtf8WithLfAndComesBackWithCrLf) {
  const ClipboardCase& c = GetParam();
  // The clipboard is filled first, so a paste case reads exactly this text.
  Win32SetClipboardText(c.clipboardBefore.c_str());
  Set(edit_, c.text, c.anchor, c.caret);
  Press(c.key);
  EXPECT_EQ(Text(edit_), c.wantText);
  EXPECT_EQ(Win32ClipboardText(), c.wantClipboard);
}

// CtrlCCopies takes all 7 bytes: CR LF and the lone CR each become LF, and E9 becomes the two
// UTF-8 bytes of é. CtrlVPastes turns LF, CR LF and a lone CR each into CR LF. A copy with nothing
// selected leaves "old" on the clipboard.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditClipboard,
    testing::Values(
        ClipboardCase{"CtrlCCopies", "a\r\nb\xE9\rc", 0, 7, "old", {'C', kCtrl, "\x03"},
                      "a\r\nb\xE9\rc", "a\nb\xC3\xA9\nc"},
        ClipboardCase{"CtrlInsertCopies", "abc", 1, 3, "old", {VK_INSERT, kCtrl, ""},
                      "abc", "bc"},
        ClipboardCase{"CopyWithNoSelectionKeepsTheClipboard", "abc", 1, 1, "old",
                      {'C', kCtrl, "\x03"}, "abc", "old"},
        ClipboardCase{"CtrlXCuts", "abc", 0, 2, "old", {'X', kCtrl, "\x18"}, "c", "ab"},
        ClipboardCase{"ShiftDeleteCuts", "abc", 1, 3, "old", {VK_DELETE, kShift, ""},
                      "a", "bc"},
        ClipboardCase{"CtrlVPastesWithCrLf", "<>", 1, 1, "x\ny\r\nz\rw\xC3\xA9",
                      {'V', kCtrl, "\x16"}, "<x\r\ny\r\nz\r\nw\xE9>",
                      "x\ny\r\nz\rw\xC3\xA9"},
        ClipboardCase{"ShiftInsertPastesOverTheSelection", "abc", 0, 2, "Z",
                      {VK_INSERT, kShift, ""}, "Zc", "Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The dialog's keys ----

TEST_F(EditControlTest, TabMovesTheFocusAndCtrlTabDoesNot) {
  Set(edit_, "text", 4, 4);
  // Plain Tab goes to the dialog and moves the focus to the next control, typing nothing.
  Press({VK_TAB, 0, "\t"});
  EXPECT_EQ(GetFocus(), readOnly_);
  EXPECT_EQ(Text(edit_), "text");
  Press({VK_TAB, kShift, "\t"});
  EXPECT_EQ(GetFocus(), edit_);
  // Ctrl+Tab stays in the control and types a tab after the caret at 4.
  Press({VK_TAB, kCtrl, "\t"});
  EXPECT_EQ(GetFocus(), edit_);
  EXPECT_EQ(Text(edit_), "text\t");
}

TEST_F(EditControlTest, EnterTypesInTheTextButPressesTheDefaultFromReadOnly) {
  // BN_CLICKED is zero, so a click's wParam equals the bare control ID. That is why the final
  // check compares against IDC_TWO alone.
  auto clicks = [] {
    std::vector<WPARAM> clicked;
    for (WPARAM command : g_commands)
      if (HIWORD(command) == BN_CLICKED) clicked.push_back(command);
    return clicked;
  };
  Set(edit_, "ab", 1, 1);
  // In an editable control, Enter is typed as CR LF and no button is pressed.
  Press({VK_RETURN, 0, "\r"});
  EXPECT_EQ(Text(edit_), "a\r\nb");
  EXPECT_TRUE(clicks().empty());
  SetFocus(readOnly_);
  // The read-only edit does not take Enter, so the dialog presses its default button.
  Press({VK_RETURN, 0, "\r"});
  EXPECT_EQ(clicks(), std::vector<WPARAM>{IDC_TWO});
}

TEST_F(EditControlTest, AReadOnlyEditSelectsAndCopiesButNeverChanges) {
  Set(readOnly_, "fixed\r\ntext", 0, 0);
  SetFocus(readOnly_);
  Win32SetClipboardText("pasted");
  // Shift+End makes a selection before Ctrl+X and Shift+Delete run. The clipboard check afterwards
  // therefore shows that cutting from a read-only edit copies nothing either.
  for (const Key& key : std::vector<Key>{{0, 0, "x"},
                                         {VK_BACK, 0, "\b"},
                                         {VK_DELETE, 0, ""},
                                         {VK_RETURN, 0, "\r"},
                                         {'V', kCtrl, "\x16"},
                                         {VK_INSERT, kShift, ""},
                                         {VK_END, kShift, ""},
                                         {'X', kCtrl, "\x18"},
                                         {VK_DELETE, kShift, ""},
                                         {'Z', kCtrl, "\x1a"}})
    Press(key);
  EXPECT_EQ(Text(readOnly_), "fixed\r\ntext");
  EXPECT_EQ(Win32ClipboardText(), "pasted");
  Press({'A', kCtrl, "\x01"});
  // Copy still works on a read-only edit, turning its CR LF into LF.
  Press({'C', kCtrl, "\x03"});
  EXPECT_EQ(Win32ClipboardText(), "fixed\ntext");
}

// ---- The context menu ----

struct MenuState {
  int id;
  bool enabled;
};

// Reports the items of the most recently shown context menu and discards all recorded menus. The
// result is empty when no menu was shown since the last take.
std::vector<MenuState> Offered() {
  std::vector<MenuState> states;
  const auto menus = Win32TakeMenus();
  if (menus.empty()) return states;
  for (const Win32ShownMenuItem& item : menus.back())
    states.push_back({item.id, item.enabled});
  return states;
}

// EXPECT_EQ needs this to compare the vectors of offered items.
bool operator==(const MenuState& a, const MenuState& b) {
  return a.id == b.id && a.enabled == b.enabled;
}

// Each item is named by the message it sends; EM_SETSEL stands for Select All, which is always
// enabled.
TEST_F(EditControlTest, TheMenuGreysWhatDoesNotApply) {
  Set(edit_, "abc", 3, 3);
  Mouse(edit_, WM_RBUTTONUP, 5, 5);
  // Nothing selected, nothing to undo, nothing on the clipboard.
  EXPECT_EQ(Offered(), (std::vector<MenuState>{{WM_UNDO, false},
                                               {WM_CUT, false},
                                               {WM_COPY, false},
                                               {WM_PASTE, false},
                                               {WM_CLEAR, false},
                                               {EM_SETSEL, true}}));
  Win32SetClipboardText("clip");
  // Typing makes Undo available, and the text set just before gives Paste something.
  Press({0, 0, "d"});
  SendMessageA(edit_, EM_SETSEL, 0, 2);
  Mouse(edit_, WM_RBUTTONUP, 5, 5);
  // The selection 0–2 enables Cut, Copy and Delete.
  EXPECT_EQ(Offered(), (std::vector<MenuState>{{WM_UNDO, true},
                                               {WM_CUT, true},
                                               {WM_COPY, true},
                                               {WM_PASTE, true},
                                               {WM_CLEAR, true},
                                               {EM_SETSEL, true}}));
  // A read-only edit offers only Copy, when something is selected, and Select All.
  Set(readOnly_, "credits", 0, 3);
  SetFocus(readOnly_);
  Mouse(readOnly_, WM_RBUTTONUP, 5, 5);
  EXPECT_EQ(Offered(), (std::vector<MenuState>{{WM_UNDO, false},
                                               {WM_CUT, false},
                                               {WM_COPY, true},
                                               {WM_PASTE, false},
                                               {WM_CLEAR, false},
                                               {EM_SETSEL, true}}));
}

struct MenuCase {
  const char* name;
  int item;
  std::string wantText, wantClipboard;
};
// Shown by its name in test output (gtest would dump its bytes, padding
// included).
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class EditMenu : public EditControlTest,
                 public testing::WithParamInterface<MenuCase> {};

TEST_P(EditMenu, EachCommandDoesItsWork) {
  const MenuCase& c = GetParam();
  Win32SetClipboardText("C");
  Set(edit_, "abcd", 2, 2);
  // Typing x at 2 gives "abxcd", and the selection 1–3 then covers "bx". So Cut leaves "acd",
  // Paste gives "aCcd", and Undo removes the typed x.
  Press({0, 0, "x"});  // something to undo
  SendMessageA(edit_, EM_SETSEL, 1, 3);
  // The next menu returns this item; 0 stands for a menu dismissed without a choice.
  Win32AnswerNextMenu(c.item);
  Mouse(edit_, WM_RBUTTONUP, 5, 5);
  EXPECT_EQ(Text(edit_), c.wantText);
  EXPECT_EQ(Win32ClipboardText(), c.wantClipboard);
  if (c.item == EM_SETSEL) {
    // Select All spans the whole five bytes of "abxcd".
    EXPECT_EQ(Selection(edit_), std::make_pair(DWORD{0}, DWORD{5}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Items, EditMenu,
    testing::Values(MenuCase{"Undo", WM_UNDO, "abcd", "C"},
                    MenuCase{"Cut", WM_CUT, "acd", "bx"},
                    MenuCase{"Copy", WM_COPY, "abxcd", "bx"},
                    MenuCase{"Paste", WM_PASTE, "aCcd", "C"},
                    MenuCase{"Delete", WM_CLEAR, "acd", "C"},
                    MenuCase{"SelectAll", EM_SETSEL, "abxcd", "C"},
                    MenuCase{"Dismissed", 0, "abxcd", "C"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both keys must open the menu. Cut removes "b" to the clipboard and Paste puts it back, so the
// unchanged text shows both commands ran.
TEST_F(EditControlTest, TheMenuKeyOpensTheMenuToo) {
  Set(edit_, "abc", 1, 2);
  Win32AnswerNextMenu(WM_CUT);
  Press({VK_APPS, 0, ""});
  Win32AnswerNextMenu(WM_PASTE);
  Press({VK_F10, kShift, ""});
  EXPECT_EQ(Text(edit_), "abc");
  EXPECT_EQ(Win32TakeMenus().size(), 2u);
}

// ---- The mouse ----

TEST_F(EditControlTest, AClickPlacesTheCaretAtTheNearestPosition) {
  Set(edit_, "abcdef\r\nxyz", 0, 0);
  struct Case {
    int x, y;
    DWORD caret;
  };
  // Column 3's left edge is x = 20 and column 4's is 26. So 22 is nearer 3 and 24 nearer 4. Past
  // the end of "abcdef" gives 6. The second line starts at 8, so column 1 there is 9, and a point
  // far below still lands on the last line. A negative x gives 0.
  for (const Case c : {Case{XOf(3) + 2, 1, 3}, Case{XOf(3) + 4, 1, 4},
                       Case{XOf(40), 1, 6}, Case{XOf(1), kLine + 2, 9},
                       Case{XOf(1), 20 * kLine, 9}, Case{-50, 1, 0}}) {
    // The button-down carries the left-button flag; the button-up does not.
    Mouse(edit_, WM_LBUTTONDOWN, c.x, c.y, kInputLeftButton);
    Mouse(edit_, WM_LBUTTONUP, c.x, c.y);
    EXPECT_EQ(Selection(edit_), std::make_pair(c.caret, c.caret))
        << c.x << "," << c.y;
  }
}

TEST_F(EditControlTest, ShiftClickAndDragSelectAndOfferThePrimarySelection) {
  Set(edit_, "one two\r\nthree", 0, 0);
  Mouse(edit_, WM_LBUTTONDOWN, XOf(1), 1, kInputLeftButton);
  Mouse(edit_, WM_MOUSEMOVE, XOf(2), kLine + 1, kInputLeftButton);
  Mouse(edit_, WM_LBUTTONUP, XOf(2), kLine + 1);
  EXPECT_EQ(Selection(edit_), std::make_pair(DWORD{1}, DWORD{11}));
  // The primary selection gets the selected text with CR LF turned into LF.
  EXPECT_EQ(Win32PrimaryText(), "ne two\nth");
  // Shift+click keeps the anchor at 1 and moves only the caret to 5.
  Mouse(edit_, WM_LBUTTONDOWN, XOf(5), 1, kInputLeftButton | kInputShift);
  Mouse(edit_, WM_LBUTTONUP, XOf(5), 1);
  EXPECT_EQ(Selection(edit_), std::make_pair(DWORD{1}, DWORD{5}));
  // A double-click selects the word under the pointer, "two" at 4–7, and offers it as the new
  // primary selection.
  Mouse(edit_, WM_LBUTTONDBLCLK, XOf(5), 1, kInputLeftButton);
  Mouse(edit_, WM_LBUTTONUP, XOf(5), 1);
  EXPECT_EQ(Selection(edit_), std::make_pair(DWORD{4}, DWORD{7}));
  EXPECT_EQ(Win32PrimaryText(), "two");
}

TEST_F(EditControlTest, MiddleClickPastesTheOtherProgramsSelectionAtThePointer) {
  Set(edit_, "abcd", 4, 4);
  Win32SetOtherPrimary("XY\n");
  // The text goes in at the pointer, column 2, not at the caret at 4, and its LF becomes CR LF.
  Mouse(edit_, WM_MBUTTONDOWN, XOf(2), 1);
  EXPECT_EQ(Text(edit_), "abXY\r\ncd");
  Set(readOnly_, "abcd", 0, 0);
  // A read-only edit ignores the middle-button paste.
  Mouse(readOnly_, WM_MBUTTONDOWN, XOf(2), 1);
  EXPECT_EQ(Text(readOnly_), "abcd");
}

// Each of the n lines ends in CR LF, so the text ends with an empty last line, or with whatever
// the caller appends.
std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(EditControlTest, TheWheelScrollsThreeLinesAndShiftScrollsSideways) {
  Set(edit_, Lines(20) + std::string(200, 'w'), 0, 0);
  // One notch toward the user scrolls down three lines without moving the caret.
  Win32ReportMouse(edit_, WM_MOUSEWHEEL, 0, 0, -WHEEL_DELTA);
  Win32RunPending();
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  EXPECT_EQ(Selection(edit_), std::make_pair(DWORD{0}, DWORD{0}));
  BackendInput shift;
  shift.modifiers = kInputShift;
  // With Shift the same notch scrolls sideways, and the 200-byte line makes that possible.
  Win32ReportMouse(edit_, WM_MOUSEWHEEL, 0, 0, -WHEEL_DELTA, shift);
  Win32RunPending();
  EXPECT_GT(Win32ShownBar(edit_, SB_HORZ).pos, 0);
}

TEST_F(EditControlTest, DraggingBelowTheTextKeepsScrolling) {
  Set(edit_, Lines(40), 0, 0);
  Mouse(edit_, WM_LBUTTONDOWN, XOf(1), 1, kInputLeftButton);
  // y = 200 is below the visible lines, so the drag starts scrolling down.
  Mouse(edit_, WM_MOUSEMOVE, XOf(1), 200, kInputLeftButton);
  const LRESULT first = SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
  // No more mouse input: the timer scrolls on while the button is held.
  for (int i = 0; i < 6; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    Win32RunPending();
  }
  EXPECT_GT(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), first);
  Mouse(edit_, WM_LBUTTONUP, XOf(1), 200);
  const LRESULT stopped = SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
  // After the button is released the timer must stop, so the first visible line stays where it
  // was.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  Win32RunPending();
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), stopped);
}

// ---- Painting and the scroll bars ----

TEST_F(EditControlTest, ALongLineIsDrawnOnlyWhereItShows) {
  const std::string line = std::string(1 << 20, 'x') + "END";
  Set(edit_, line, 0, 0);
  // End moves the caret past the million x's, scrolling the view to the far right.
  Press({VK_END, 0, ""});
  const Win32Painting painting = Win32PaintNow(edit_);
  std::string drawn;
  for (const Win32DrawnText& text : painting.texts) {
    // Text must be drawn in short runs, not the whole line at once.
    EXPECT_LT(text.bytes.size(), 64u);
    drawn += text.bytes;
  }
  // With six-pixel bytes this allows at most 130 / 6 + 2 = 23 bytes.
  EXPECT_LE(drawn.size(), 130u / kChar + 2);
  EXPECT_EQ(drawn.substr(drawn.size() - 3), "END");
  const Win32ShownScrollBar bar = Win32ShownBar(edit_, SB_HORZ);
  // The bar's range is the line's full width in pixels, (2^20 + 3) * 6.
  EXPECT_EQ(bar.max, static_cast<int>(line.size()) * kChar);
  // Within two characters of the farthest scroll position.
  EXPECT_GT(bar.pos, bar.max - bar.page - 2 * kChar);
}

TEST_F(EditControlTest, EveryLineEndIsALineBreakOnScreen) {
  // A lone CR, a lone LF and CR LF each start a new screen line, and the line ends themselves are
  // not drawn.
  Set(edit_, "a\rb\nc\r\nd", 0, 0);
  const Win32Painting painting = Win32PaintNow(edit_);
  std::vector<std::pair<int, std::string>> lines;
  for (const Win32DrawnText& text : painting.texts)
    lines.emplace_back(text.y, text.bytes);
  EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{
                       {0, "a"}, {kLine, "b"}, {2 * kLine, "c"}, {3 * kLine, "d"}}));
}

TEST_F(EditControlTest, TheScrollBarsShowTheWholeText) {
  // Ten CR LF lines plus the w's make eleven lines. The range is 0–10, with four lines to a page.
  Set(edit_, Lines(10) + std::string(50, 'w'), 0, 0);
  const Win32ShownScrollBar vertical = Win32ShownBar(edit_, SB_VERT);
  EXPECT_EQ(vertical.max, 10);  // eleven lines
  EXPECT_EQ(vertical.page, 4);
  EXPECT_EQ(vertical.pos, 0);
  // The widest line, fifty w's, is 50 * 6 = 300 pixels.
  EXPECT_EQ(Win32ShownBar(edit_, SB_HORZ).max, 50 * kChar);
  Win32ReportScroll(edit_, SB_VERT, SB_THUMBTRACK, 6);
  Win32RunPending();
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 6);
  // 99 is clamped to 7, the last first line that still fills the page (11 - 4).
  Win32ReportScroll(edit_, SB_VERT, SB_THUMBTRACK, 99);
  Win32RunPending();
  EXPECT_EQ(SendMessageA(edit_, EM_GETFIRSTVISIBLELINE, 0, 0), 7);
}

TEST_F(EditControlTest, TheSelectionShowsWhileTheControlHasTheFocus) {
  Set(edit_, "abcdef", 1, 3);
  auto highlighted = [this] {
    for (const Win32FilledRect& fill : Win32PaintNow(edit_).fills)
      if (fill.color == GetSysColor(COLOR_HIGHLIGHT)) return true;
    return false;
  };
  EXPECT_TRUE(highlighted());
  // Once the button has the focus, the selection is painted without highlight.
  SetFocus(GetDlgItem(dialog_, IDC_TWO));
  EXPECT_FALSE(highlighted());
}

// ---- Messages ----

TEST_F(EditControlTest, LineAndSelectionMessagesAnswerAsDocumented) {
  Set(edit_, "ab\r\ncd\ne", 0, 0);
  EXPECT_EQ(SendMessageA(edit_, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(edit_, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessageA(edit_, EM_LINEINDEX, 3, 0), -1);
  // EM_LINELENGTH takes a character index; 5 falls in "cd", so the answer is 2.
  EXPECT_EQ(SendMessageA(edit_, EM_LINELENGTH, 5, 0), 2);
  EXPECT_EQ(SendMessageA(edit_, EM_LINEFROMCHAR, 7, 0), 2);
  EXPECT_EQ(SendMessageA(edit_, EM_SETSEL, 5, 1), 0);
  // With no pointers, EM_GETSEL packs the ordered ends, start in the low word.
  EXPECT_EQ(SendMessageA(edit_, EM_GETSEL, 0, 0), MAKELONG(1, 5));
  SendMessageA(edit_, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(edit_), std::make_pair(DWORD{0}, DWORD{8}));
  // A start of -1 removes the selection, leaving the caret at 8.
  SendMessageA(edit_, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Selection(edit_), std::make_pair(DWORD{8}, DWORD{8}));
  SendMessageA(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(Text(edit_), "ab\r\ncd\ne!");
  EXPECT_TRUE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessageA(edit_, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(edit_), "ab\r\ncd\ne");
  SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("?"));
  // A replacement that cannot be undone also clears the earlier undo.
  EXPECT_FALSE(SendMessageA(edit_, EM_CANUNDO, 0, 0));
}

TEST_F(EditControlTest, ALimitCutsWhatIsTypedOrPastedAndTellsTheDialog) {
  Set(edit_, "abc", 3, 3);
  // A limit of 5 leaves room for two more bytes after "abc".
  SendMessageA(edit_, EM_LIMITTEXT, 5, 0);
  Win32SetClipboardText("1\n23");
  Press({'V', kCtrl, "\x16"});
  // Two bytes are left, but the second is the CR of a CR LF: it goes with
  // its LF.
  EXPECT_EQ(Text(edit_), "abc1");
  Press({0, 0, "d"});
  Press({0, 0, "e"});
  Press({0, 0, "f"});
  // Only d fits. The paste, e and f each hit the limit, giving the three EN_MAXTEXT notifications
  // below.
  EXPECT_EQ(Text(edit_), "abc1d");
  const WPARAM maxText = MAKEWPARAM(IDC_E1, EN_MAXTEXT);
  EXPECT_EQ(std::count(g_commands.begin(), g_commands.end(), maxText), 3);
  SendMessageA(edit_, EM_LIMITTEXT, 0, 0);
  // A limit of zero restores the largest limit, 0x7FFFFFFE.
  EXPECT_EQ(SendMessageA(edit_, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditControlTest, EditsTellTheDialogButSettingTheTextDoesNot) {
  const WPARAM change = MAKEWPARAM(IDC_E1, EN_CHANGE);
  Set(edit_, "abc", 3, 3);
  // WM_SETTEXT sends no EN_CHANGE.
  EXPECT_TRUE(g_commands.empty());
  Press({0, 0, "d"});
  Press({VK_BACK, 0, "\b"});
  // Typing and Backspace each send one EN_CHANGE, and together they set the modify flag.
  EXPECT_EQ(g_commands, (std::vector<WPARAM>{change, change}));
  EXPECT_TRUE(SendMessageA(edit_, EM_GETMODIFY, 0, 0));
}

}  // namespace
