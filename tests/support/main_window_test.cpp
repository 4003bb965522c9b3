// The main window's test fixture; see main_window_test.h.
#include "main_window_test.h"

#include <unistd.h>
#include <win32_module.h>
#include <win32_testing.h>

#include "dialog_text.h"
#include "main_window.h"
#include "resource.h"

// UseProgramModule turns this module into the instance handle that CreateDialogParamA loads the
// IDD_MAIN template from.
extern const Win32Module Win32ProgramModule;
// WinMain's file-scope instance handle; the tests stand in for WinMain.
HINSTANCE g_instance;

void UseProgramModule() { g_instance = Win32InstanceOf(Win32ProgramModule); }

void MainWindowTest::SetUp() {
  // The result is dropped on purpose: taking the message boxes empties the record, so a test's own
  // checks see only the boxes shown during that test.
  Win32TakeMessageBoxes();
  UseProgramModule();
  window_ = CreateDialogParamA(g_instance, MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                               MainDialogProc, 0);
  ASSERT_NE(window_, nullptr);
  const testing::TestInfo* test =
      testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "_" + test->name();
  // A parameterized test's suite name holds a '/', which would otherwise make the path a nested
  // folder.
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id keeps runs of the same test in different processes apart; remove_all clears
  // anything left under the same name, so each test starts with an empty folder.
  dir_ = std::filesystem::path(testing::TempDir()) /
         ("zorkel_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void MainWindowTest::TearDown() {
  // A test may have destroyed the window itself, so it is destroyed here only while it still
  // exists.
  if (IsWindow(window_)) DestroyWindow(window_);
  std::filesystem::remove_all(dir_);
}

void MainWindowTest::SetText(const std::string& text) {
  SetDialogItemText(window_, IDC_TEXT, text);
}

std::string MainWindowTest::Text() { return DialogItemText(window_, IDC_TEXT); }

void MainWindowTest::Press(int command, const char* path) {
  // The answer must be armed before SendMessageA, because the command handler opens the file
  // dialog before SendMessageA returns.
  Win32AnswerNextFileDialog(path);
  SendMessageA(window_, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void MainWindowTest::Save(const std::filesystem::path& path) {
  Press(IDC_SAVE, path.c_str());
}

void MainWindowTest::Load(const std::filesystem::path& path) {
  Press(IDC_LOAD, path.c_str());
}
