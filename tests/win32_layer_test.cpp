// The layer through its API: dialogs from templates, the message queue and
// its order, the default dialog processing, check boxes, the edit control's
// bytes, dialog-unit geometry and the tooltip window. Needs an X display.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <win32_module.h>
#include <win32_testing.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "backend.h"
#include "support/keys.h"

// Tests a Win32 layer by driving it through its own API calls and checking the messages a dialog
// procedure receives. Before each test the fixture creates a modeless dialog from the module's
// IDD_TEST template. RecordingProc logs chosen messages into g_seen, and the tests read that log
// after queueing input with Win32ReportClick, Win32ReportClose or PressKey and then draining the
// queue with Pump. The modal tests share g_run between the test body and ModalProc, which feeds
// its own input from posted WM_APP messages. The message box cases script key presses with
// Win32ScriptStep and read the answer MessageBoxA returns.
extern const Win32Module LayerTestModule;

namespace {

// Control identifiers the tests expect in the IDD_TEST template; the second push button, 204, is
// used as a bare number in places and named IDC_OTHER further down.
constexpr int IDD_TEST = 200;
constexpr int IDC_EDIT = 201;
constexpr int IDC_BOX = 202;
constexpr int IDC_GO = 203;
constexpr int IDC_PLAIN_BOX = 205;

// One logged message; boxStateThen lets a test tell whether the auto check box had already toggled
// when its WM_COMMAND arrived.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT boxStateThen;  // the auto check box's state when the message came
};

// Cleared in SetUp, so each test sees only its own dialog's messages; index 0 is WM_INITDIALOG,
// because CreateDialogParamA sends it before returning.
std::vector<Seen> g_seen;
// Reset to TRUE in SetUp; TRUE lets the default processing give the focus to the first tab stop.
INT_PTR g_initResult = TRUE;

// Logs five message kinds. It returns TRUE only for WM_INITDIALOG and the Go command, so every
// other command comes back from SendMessageA as 0.
INT_PTR CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam,
                               LPARAM lParam) {
  if (message == WM_INITDIALOG || message == WM_COMMAND ||
      message == WM_CLOSE || message == WM_MOUSEMOVE || message == WM_DESTROY)
    g_seen.push_back(
        {message, wParam, lParam,
         message == WM_DESTROY ? 0u : IsDlgButtonChecked(hwnd, IDC_BOX)});
  if (message == WM_INITDIALOG) return g_initResult;
  // BN_CLICKED is 0, so a click on Go, MAKEWPARAM(IDC_GO, BN_CLICKED), equals IDC_GO and matches
  // here as well.
  if (message == WM_COMMAND && wParam == IDC_GO) return TRUE;
  return FALSE;
}

class LayerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once for the whole suite; if the backend cannot open, every test in the suite fails at
    // this point.
    ASSERT_TRUE(BackendOpen("win32_layer_test")) << "needs an X display";
  }
  void SetUp() override {
    g_seen.clear();
    g_initResult = TRUE;
    // The 1234 comes back as WM_INITDIALOG's lParam, and the first test checks it; the dialog has
    // no owner.
    dialog_ = CreateDialogParamA(Win32InstanceOf(LayerTestModule),
                                 MAKEINTRESOURCEA(IDD_TEST), nullptr,
                                 RecordingProc, 1234);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    // Some tests destroy the dialog themselves, so the handle may already be dead here.
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    Pump();  // leaves no posted message behind for the next test
  }
  // Takes and dispatches posted messages until none is left, those posted
  // while dispatching included.
  void Pump() {
    // A round dispatches everything queued ahead of its sentinel. Messages posted during dispatch
    // land behind the sentinel, so another round runs. The loop ends after a round that found only
    // the sentinel.
    for (bool dispatched = true; dispatched;) {
      dispatched = false;
      PostMessageA(nullptr, WM_APP, 0, 0);  // marks the end of this round
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0)) {
        // Only the sentinel is a thread message with WM_APP; WM_APP posted to a window, as
        // ModalProc does, is dispatched as usual.
        if (msg.message == WM_APP && msg.hwnd == nullptr) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        dispatched = true;
      }
    }
  }
  // Returns the edit control's text and checks WM_GETTEXT along the way. Example: for "abc", n is
  // 3 and the buffer holds four 0xEE bytes; the call must return 3 and write '\0' at index 3,
  // which the fill makes visible. The terminator is then cut off.
  std::string Text() {
    const auto n =
        SendDlgItemMessageA(dialog_, IDC_EDIT, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(n) + 1, '\xEE');
    const auto copied =
        SendDlgItemMessageA(dialog_, IDC_EDIT, WM_GETTEXT, text.size(),
                            reinterpret_cast<LPARAM>(text.data()));
    EXPECT_EQ(copied, n);
    EXPECT_EQ(text[static_cast<size_t>(n)], '\0');
    text.resize(static_cast<size_t>(n));
    return text;
  }
  HWND dialog_ = nullptr;
};

// WM_INITDIALOG's wParam names the control that gets the default focus, here the edit control as
// the first tab stop.
TEST_F(LayerTest, InitDialogComesFirstWithTheFirstTabStopAndTheParameter) {
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].message, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(reinterpret_cast<HWND>(g_seen[0].wParam),
            GetDlgItem(dialog_, IDC_EDIT));
  EXPECT_EQ(g_seen[0].lParam, 1234);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDC_EDIT));
  EXPECT_FALSE(IsWindowVisible(dialog_)) << "not visible until shown";
  ShowWindow(dialog_, SW_SHOWDEFAULT);
  EXPECT_TRUE(IsWindowVisible(dialog_));
}

// A reported click only queues input: the state changes during Pump. boxStateThen shows the auto
// box toggled before the procedure saw BN_CLICKED, and a second click clears it again.
TEST_F(LayerTest, AClickTogglesTheAutoCheckBoxBeforeTheCommand) {
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_BOX),
            static_cast<UINT>(BST_UNCHECKED));
  Win32ReportClick(GetDlgItem(dialog_, IDC_BOX));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_BOX),
            static_cast<UINT>(BST_UNCHECKED))
      << "input waits in the queue";
  Pump();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(g_seen[1].wParam, MAKEWPARAM(IDC_BOX, BN_CLICKED));
  EXPECT_EQ(reinterpret_cast<HWND>(g_seen[1].lParam),
            GetDlgItem(dialog_, IDC_BOX));
  EXPECT_EQ(g_seen[1].boxStateThen, static_cast<UINT>(BST_CHECKED));
  Win32ReportClick(GetDlgItem(dialog_, IDC_BOX));
  Pump();
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_BOX),
            static_cast<UINT>(BST_UNCHECKED));
}

// A plain check box only sends BN_CLICKED, and the procedure must set its state through
// CheckDlgButton.
TEST_F(LayerTest, APlainCheckBoxOnlyReportsAndCheckDlgButtonSets) {
  Win32ReportClick(GetDlgItem(dialog_, IDC_PLAIN_BOX));
  Pump();
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_PLAIN_BOX),
            static_cast<UINT>(BST_UNCHECKED));
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].wParam, MAKEWPARAM(IDC_PLAIN_BOX, BN_CLICKED));
  EXPECT_TRUE(CheckDlgButton(dialog_, IDC_PLAIN_BOX, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_PLAIN_BOX),
            static_cast<UINT>(BST_CHECKED));
  // A push button has no check state.
  CheckDlgButton(dialog_, IDC_GO, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_GO),
            static_cast<UINT>(BST_UNCHECKED));
}

// The command is handled inside the call, so g_seen already holds two entries without a Pump. An
// unhandled ID returns 0, and a null window also returns 0.
TEST_F(LayerTest, SendMessageIsSynchronousAndReturnsTheProcedureResult) {
  const LRESULT handled = SendMessageA(dialog_, WM_COMMAND, IDC_GO, 0);
  EXPECT_EQ(handled, TRUE);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(SendMessageA(dialog_, WM_COMMAND, 999, 0), 0);
  EXPECT_EQ(SendMessageA(nullptr, WM_COMMAND, IDC_GO, 0), 0);
}

// The default processing turns WM_CLOSE into an IDCANCEL click. The dialog survives because
// RecordingProc returns FALSE and never ends it.
TEST_F(LayerTest, CloseRequestBecomesTheCancelCommand) {
  Win32ReportClose(dialog_);
  Pump();
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[1].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(g_seen[2].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(g_seen[2].wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
  EXPECT_TRUE(IsWindow(dialog_)) << "the procedure decides what cancel does";
}

// Only WM_INITDIALOG is logged, so Escape produced no IDCANCEL command.
TEST_F(LayerTest, EscapeDoesNothingInAModelessDialog) {
  PressKey(dialog_, VK_ESCAPE);
  Pump();
  EXPECT_EQ(g_seen.size(), 1u);
}

// The dialog manager's keys in a dialog whose loop has no IsDialogMessage,
// as the program's main window: Tab walks the tab stops, Enter presses the
// push button that has the focus (the default while it has it) or else the
// template's default, Space presses on its way back up.
TEST_F(LayerTest, EnterPressesTheFocusedPushButtonOrTheDefault) {
  HWND edit = GetDlgItem(dialog_, IDC_EDIT);
  HWND box = GetDlgItem(dialog_, IDC_BOX);
  HWND go = GetDlgItem(dialog_, IDC_GO);
  // 204 is the second push button, IDC_OTHER below.
  HWND other = GetDlgItem(dialog_, 204);
  // Collects the button clicks logged since the last call and clears the log, so each check sees
  // only the key just pressed.
  auto commands = [] {
    std::vector<WPARAM> seen;
    for (const Seen& s : g_seen)
      if (s.message == WM_COMMAND && HIWORD(s.wParam) == BN_CLICKED)
        seen.push_back(s.wParam);
    g_seen.clear();
    return seen;
  };
  SetFocus(edit);
  PressKey(GetFocus(), VK_TAB, 0, "\t");
  Pump();
  EXPECT_EQ(GetFocus(), box);
  // Enter on a check box presses the template's default, Go; its wParam equals IDC_GO because
  // BN_CLICKED is 0.
  PressKey(GetFocus(), VK_RETURN, 0, "\r");
  Pump();
  EXPECT_EQ(commands(), std::vector<WPARAM>{IDC_GO}) << "the default, from a check box";
  PressKey(GetFocus(), VK_TAB, 0, "\t");
  PressKey(GetFocus(), VK_TAB, 0, "\t");
  Pump();
  EXPECT_EQ(GetFocus(), other);
  // While 204 has the focus it is drawn as the default, yet DM_GETDEFID still reports the
  // template's default, IDC_GO.
  EXPECT_TRUE(Win32ShownAsDefault(other));
  EXPECT_FALSE(Win32ShownAsDefault(go));
  EXPECT_EQ(SendMessageA(dialog_, DM_GETDEFID, 0, 0), MAKELONG(IDC_GO, DC_HASDEFID));
  PressKey(GetFocus(), VK_RETURN, 0, "\r");
  Pump();
  EXPECT_EQ(commands(), std::vector<WPARAM>{204}) << "the focused push button";
  PressKey(GetFocus(), VK_TAB, 0, "\t");
  Pump();
  EXPECT_TRUE(Win32ShownAsDefault(go)) << "a check box has the focus again";
  EXPECT_FALSE(Win32ShownAsDefault(other));
  // The focus is now on the plain check box, so Space reports its click.
  PressKey(GetFocus(), VK_SPACE, 0, " ");
  Pump();
  EXPECT_EQ(commands(), std::vector<WPARAM>{IDC_PLAIN_BOX});
  // Shift+Tab walks the tab stops backwards, from the plain box back to 204.
  PressKey(GetFocus(), VK_TAB, kInputShift, "\t");
  Pump();
  EXPECT_EQ(GetFocus(), other);
}

// While the dialog is disabled, both the click and the close request are dropped, and only
// WM_INITDIALOG stays logged. Once it is enabled again, a click goes through.
TEST_F(LayerTest, InputToADisabledWindowIsDropped) {
  EnableWindow(dialog_, FALSE);
  Win32ReportClick(GetDlgItem(dialog_, IDC_BOX));
  Win32ReportClose(dialog_);
  Pump();
  EXPECT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_BOX),
            static_cast<UINT>(BST_UNCHECKED));
  EnableWindow(dialog_, TRUE);
  Win32ReportClick(GetDlgItem(dialog_, IDC_BOX));
  Pump();
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_BOX),
            static_cast<UINT>(BST_CHECKED));
}

// WM_QUIT comes after both posted commands, even the one posted after PostQuitMessage. GetMessageA
// then returns FALSE with the exit code in wParam. Nothing is dispatched here.
TEST_F(LayerTest, QuitComesAfterThePostedMessagesWithItsCode) {
  PostMessageA(dialog_, WM_COMMAND, IDC_GO, 0);
  PostQuitMessage(7);
  PostMessageA(dialog_, WM_COMMAND, IDC_GO, 0);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// WM_DESTROY arrives inside DestroyWindow. Afterwards the dialog and child handles are invalid: a
// send to them returns 0 and a post fails.
TEST_F(LayerTest, DestroyWindowSendsDestroyAndEndsTheHandles) {
  HWND box = GetDlgItem(dialog_, IDC_BOX);
  EXPECT_TRUE(DestroyWindow(dialog_));
  EXPECT_EQ(g_seen.back().message, static_cast<UINT>(WM_DESTROY));
  EXPECT_FALSE(IsWindow(dialog_));
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(dialog_, WM_COMMAND, IDC_GO, 0));
}

// Bytes 1 through 255; 0 is left out because the text goes in through c_str, where it would end
// the string.
std::string EveryByte() {
  std::string s;
  for (int c = 1; c < 256; ++c) s.push_back(static_cast<char>(c));
  return s;
}

// Each case must come back byte for byte, so the control may neither convert lone CR or LF into CR
// LF nor change high bytes.
TEST_F(LayerTest, TheEditControlGivesBackTheBytesItWasGiven) {
  const std::string cases[] = {
      "",
      "hello world",
      "line one\r\nline two\r\n",
      "lone\nline feeds\n\n",
      "lone\rcarriage\rreturns\r",
      "mixed\r\n\n\r\r\n\n\rend",
      "\xA3\xD8\xE7\x80 \x81\x8D\x8F\x90\x9D",
      EveryByte(),
  };
  for (const std::string& text : cases) {
    SendDlgItemMessageA(dialog_, IDC_EDIT, WM_SETTEXT, 0,
                        reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(Text(), text);
  }
}

// With a 4-byte buffer, WM_GETTEXT copies 3 bytes and a terminator and returns 3; with size 0 it
// copies nothing and returns 0.
TEST_F(LayerTest, GetTextCopiesAtMostTheBufferLessOne) {
  SetWindowTextA(GetDlgItem(dialog_, IDC_EDIT), "abcdef");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(SendDlgItemMessageA(dialog_, IDC_EDIT, WM_GETTEXT, 4,
                                reinterpret_cast<LPARAM>(buffer)),
            3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(SendDlgItemMessageA(dialog_, IDC_EDIT, WM_GETTEXT, 0,
                                reinterpret_cast<LPARAM>(buffer)),
            0);
  // This asks for the dialog's own caption length, not the edit control's text.
  EXPECT_EQ(GetWindowTextLengthA(dialog_), 12) << "the caption's bytes";
}

// MapDialogRect turns the template's dialog units into pixels, and the test expects Go's offset
// from the dialog's window rectangle and its size to match the mapped rectangle exactly.
TEST_F(LayerTest, ControlsSitWhereTheirDialogUnitsSay) {
  RECT units{110, 20, 160, 34};  // the "Go" button
  ASSERT_TRUE(MapDialogRect(dialog_, &units));
  RECT go;
  GetWindowRect(GetDlgItem(dialog_, IDC_GO), &go);
  RECT frame;
  GetWindowRect(dialog_, &frame);
  EXPECT_EQ(go.left - frame.left, units.left);
  EXPECT_EQ(go.top - frame.top, units.top);
  EXPECT_EQ(go.right - go.left, units.right - units.left);
  EXPECT_EQ(go.bottom - go.top, units.bottom - units.top);
  // The client area is the template's 200 by 100 units.
  RECT whole{0, 0, 200, 100};
  MapDialogRect(dialog_, &whole);
  RECT client;
  GetClientRect(dialog_, &client);
  EXPECT_EQ(client.right, whole.right);
  EXPECT_EQ(client.bottom, whole.bottom);
  // Four horizontal units are one average character width: a sane font.
  RECT four{0, 0, 4, 8};
  MapDialogRect(dialog_, &four);
  // These bounds only check that the dialog font maps 4 by 8 units to 4 to 12 pixels wide and 10
  // to 24 pixels tall.
  EXPECT_GE(four.right, 4);
  EXPECT_LE(four.right, 12);
  EXPECT_GE(four.bottom, 10);
  EXPECT_LE(four.bottom, 24);
}

TEST_F(LayerTest, TheTooltipWindowTakesToolsByWindow) {
  HWND tooltip =
      CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                      CW_USEDEFAULT, CW_USEDEFAULT, 10, 10, dialog_, nullptr,
                      Win32InstanceOf(LayerTestModule), nullptr);
  ASSERT_NE(tooltip, nullptr);
  TOOLINFOA info = {};
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  // With TTF_IDISHWND, uId holds the tool's window handle (here the Go button) rather than a
  // numeric ID.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = dialog_;
  info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog_, IDC_GO));
  info.lpszText = const_cast<LPSTR>(
      "Go \xE7"
      "a");
  EXPECT_EQ(
      SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)),
      TRUE);
  info.cbSize = 8;  // too small for any version of the record
  EXPECT_EQ(
      SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)),
      FALSE);
  // The rejected record added nothing, so one tool remains.
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
  // The tooltip is owned by the dialog and ends with it.
  DestroyWindow(dialog_);
  EXPECT_FALSE(IsWindow(tooltip));
}

// --- Modal dialogs ---------------------------------------------------------

// The input a modal dialog receives once its loop runs: its WM_INITDIALOG
// posts WM_APP to itself, and WM_APP sets off the input.
enum class ModalInput { Go, Escape, CloseRequest, QuitRequest };

constexpr int IDC_OTHER = 204;
constexpr INT_PTR kGoResult = 42;
constexpr INT_PTR kCancelResult = 77;
// The result when the fallback chain, not the input, ends the box.
constexpr INT_PTR kNotEnded = -2;
constexpr int kQuitCode = 9;

// State shared between a test and ModalProc; each case resets it with a fresh ModalRun.
struct ModalRun {
  ModalInput input = ModalInput::Go;
  HWND owner = nullptr;
  HWND box = nullptr;
  std::vector<WPARAM> commands;    // the box's WM_COMMAND messages
  std::vector<BOOL> ownerEnabled;  // the owner's state at each of them
  bool returned = false;           // DialogBoxParamA came back (opener)
};

ModalRun g_run;

// WM_INITDIALOG only posts WM_APP, so the input starts once the modal loop is fetching messages.
// WM_APP first clicks the owner's check box, which a test expects to be dropped because the owner
// is disabled, and then queues the chosen input. Each WM_COMMAND is logged along with the owner's
// enabled state at that moment.
INT_PTR CALLBACK ModalProc(HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      g_run.box = hwnd;
      PostMessageA(hwnd, WM_APP, 0, 0);
      return TRUE;
    case WM_APP:
      // Input for the owner, which takes none while the box is open.
      Win32ReportClick(GetDlgItem(g_run.owner, IDC_BOX));
      switch (g_run.input) {
        case ModalInput::Go:
          PostMessageA(hwnd, WM_COMMAND, IDC_GO, 0);
          break;
        case ModalInput::Escape:
          PressKey(hwnd, VK_ESCAPE);
          break;
        case ModalInput::CloseRequest:
          Win32ReportClose(hwnd);
          break;
        case ModalInput::QuitRequest:
          PostMessageA(hwnd, WM_COMMAND, IDC_OTHER, 0);  // before the quit
          PostQuitMessage(kQuitCode);
          // The quit ends the box, so this case skips the fallback chain.
          return TRUE;
      }
      // Should the input not end the box, this ends it two turns later
      // (after the cancel command a WM_CLOSE leads to), instead of waiting
      // for input forever.
      PostMessageA(hwnd, WM_APP + 1, 0, 0);
      return TRUE;
    case WM_APP + 1:
      PostMessageA(hwnd, WM_APP + 2, 0, 0);
      return TRUE;
    case WM_APP + 2:
      EndDialog(hwnd, kNotEnded);
      return TRUE;
    case WM_COMMAND:
      g_run.commands.push_back(wParam);
      g_run.ownerEnabled.push_back(IsWindowEnabled(g_run.owner));
      // The whole wParam is compared; a click on IDCANCEL matches too, because BN_CLICKED is 0.
      if (wParam == IDC_GO) EndDialog(hwnd, kGoResult);
      if (wParam == IDCANCEL) EndDialog(hwnd, kCancelResult);
      return TRUE;
  }
  return FALSE;
}

TEST_F(LayerTest, AModalDialogEndsOnItsInputWithItsResult) {
  struct Case {
    const char* name;
    ModalInput input;
    WPARAM command;
    INT_PTR result;
  };
  const Case cases[] = {
      {"EndDialog on a command", ModalInput::Go, IDC_GO, kGoResult},
      {"Escape", ModalInput::Escape, MAKEWPARAM(IDCANCEL, BN_CLICKED),
       kCancelResult},
      {"close request", ModalInput::CloseRequest,
       MAKEWPARAM(IDCANCEL, BN_CLICKED), kCancelResult},
  };
  ShowWindow(dialog_, SW_SHOWNORMAL);
  HWND go = GetDlgItem(dialog_, IDC_GO);
  for (const Case& c : cases) {
    // The focus is put on Go first, so the check after the box closes shows it came back to the
    // owner.
    SetFocus(go);
    g_seen.clear();
    g_run = ModalRun{};
    g_run.input = c.input;
    g_run.owner = dialog_;
    // Blocks in the modal loop until EndDialog; only the box's single command is expected to be
    // logged, and the owner's click never reaches g_seen.
    const INT_PTR result =
        DialogBoxParamA(Win32InstanceOf(LayerTestModule),
                        MAKEINTRESOURCEA(IDD_TEST), dialog_, ModalProc, 0);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(g_run.commands, std::vector<WPARAM>{c.command}) << c.name;
    EXPECT_EQ(g_run.ownerEnabled, std::vector<BOOL>{FALSE})
        << c.name << ": the owner is disabled while the box is open";
    EXPECT_TRUE(IsWindowEnabled(dialog_)) << c.name << ": and enabled after";
    EXPECT_TRUE(g_seen.empty()) << c.name << ": the owner took input";
    EXPECT_FALSE(IsWindow(g_run.box)) << c.name << ": the box is destroyed";
    EXPECT_EQ(GetFocus(), go) << c.name << ": the focus is back in the owner";
    // Drains leftovers, such as a WM_APP + 1 posted to the box that is now gone.
    Pump();  // drops what is left for the box, before the next one is made
  }
}

// An owner that opens the modal box on its "Go" command.
INT_PTR CALLBACK OpenerProc(HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  (void)lParam;
  // Any message other than the posted Go command gets the default processing.
  if (message != WM_COMMAND || wParam != IDC_GO) return FALSE;
  DialogBoxParamA(Win32InstanceOf(LayerTestModule), MAKEINTRESOURCEA(IDD_TEST),
                  hwnd, ModalProc, 0);
  g_run.returned = true;
  return TRUE;
}

// The quit is posted from inside the modal loop. The test expects it to end the box, let
// DialogBoxParamA return to OpenerProc, and then end the outer loop with the same code. The
// IDC_OTHER command posted before it must still be delivered.
TEST_F(LayerTest, AQuitRequestInAModalLoopEndsTheBoxAndReachesTheOuterLoop) {
  HWND opener =
      CreateDialogParamA(Win32InstanceOf(LayerTestModule),
                         MAKEINTRESOURCEA(IDD_TEST), nullptr, OpenerProc, 0);
  ASSERT_NE(opener, nullptr);
  ShowWindow(opener, SW_SHOWNORMAL);
  g_run = ModalRun{};
  g_run.input = ModalInput::QuitRequest;
  g_run.owner = opener;
  PostMessageA(opener, WM_COMMAND, IDC_GO, 0);

  // The program's own loop: the box opens from inside one of its messages.
  std::vector<UINT> outer;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    outer.push_back(msg.message);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(kQuitCode));
  EXPECT_EQ(outer, std::vector<UINT>{WM_COMMAND})
      << "everything after the opening command went to the modal loop";
  EXPECT_TRUE(g_run.returned);
  EXPECT_EQ(g_run.commands, std::vector<WPARAM>{IDC_OTHER})
      << "messages posted before the quit are still delivered";
  EXPECT_FALSE(IsWindow(g_run.box));
  EXPECT_TRUE(IsWindowEnabled(opener));
  DestroyWindow(opener);
}

}  // namespace

namespace {

// ---- Message boxes: the dialog manager's keys ----

struct BoxKeys {
  // Also used as the test's name.
  const char* name;
  UINT type;
  std::vector<std::pair<UINT, unsigned>> keys;  // virtual key, modifiers
  // The button ID MessageBoxA must return.
  int answer;
};
// Shown by its name in test output (gtest would dump its bytes, padding
// included).
void PrintTo(const BoxKeys& c, std::ostream* out) { *out << c.name; }

class MessageBoxKeys : public testing::TestWithParam<BoxKeys> {};

// Each key becomes one scripted step, and a final step fails the test if the box is still open. A
// letter carries its lowercase text ('N', 78, gives "n", 110) unless Alt is held, in which case it
// carries no text.
TEST_P(MessageBoxKeys, AnswerAsOnThePlatform) {
  const BoxKeys& c = GetParam();
  for (const auto& [vk, modifiers] : c.keys) {
    Win32ScriptStep([vk = vk, modifiers = modifiers] {
      const std::string text =
          vk == VK_RETURN ? "\r"
          : vk == VK_ESCAPE ? "\x1b"
          : vk == VK_SPACE  ? " "
          : (vk >= 'A' && vk <= 'Z' && !(modifiers & kInputAlt))
              ? std::string(1, static_cast<char>(vk + 32))
              : "";
      PressKey(GetFocus(), vk, modifiers, text);
    });
  }
  // A step that finds the box still open after the keys ends the test.
  Win32ScriptStep([] { FAIL() << "the keys left the message box open"; });
  EXPECT_EQ(MessageBoxA(nullptr, "Text", "Caption", c.type), c.answer);
  // Drops the failing step when the keys closed the box, and clears the record of shown boxes for
  // the next case.
  Win32ClearScript();
  Win32TakeMessageBoxes();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeys,
    testing::Values(
        BoxKeys{"EnterOnOk", MB_OK, {{VK_RETURN, 0}}, IDOK},
        BoxKeys{"EscapeOnOkAlone", MB_OK | MB_ICONERROR, {{VK_ESCAPE, 0}}, IDOK},
        BoxKeys{"EscapeIsCancel", MB_OKCANCEL, {{VK_ESCAPE, 0}}, IDCANCEL},
        BoxKeys{"EnterOnTheSecondDefault", MB_YESNO | MB_DEFBUTTON2,
                {{VK_RETURN, 0}}, IDNO},
        BoxKeys{"TabThenEnter", MB_YESNOCANCEL, {{VK_TAB, 0}, {VK_RETURN, 0}}, IDNO},
        BoxKeys{"RightThenSpace", MB_YESNO, {{VK_RIGHT, 0}, {VK_SPACE, 0}}, IDNO},
        BoxKeys{"EscapeDoesNothingWithoutCancel", MB_YESNO,
                {{VK_ESCAPE, 0}, {VK_SPACE, 0}}, IDYES},
        BoxKeys{"UnderlinedLetter", MB_YESNO, {{'N', 0}}, IDNO},
        BoxKeys{"AltAndTheLetter", MB_YESNOCANCEL | MB_DEFBUTTON3,
                {{'Y', kInputAlt}}, IDYES}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBox, ShowsItsTextAndCaptionAndAnswersByItself) {
  // Discards boxes recorded by earlier tests, so the count below covers only these two.
  Win32TakeMessageBoxes();
  EXPECT_EQ(MessageBoxA(nullptr, "Question?", "Asked", MB_YESNO | MB_ICONQUESTION),
            IDNO);  // nobody answered: No dismisses it
  Win32AnswerNextMessageBox(IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Again?", nullptr, MB_YESNO), IDYES);
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Asked");
  EXPECT_EQ(shown[0].text, "Question?");
  EXPECT_EQ(shown[1].caption, "Error");  // the platform's default caption
}

}  // namespace
