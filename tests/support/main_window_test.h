// The program's main window for a test on the null backend: the real
// template and dialog procedure, a folder of the test's own for its files,
// and the text area's bytes. Shared by the suites that drive the main
// window (Load and Save, the file faults, the soak run).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

// The instance handle WinMain would store: the program's own module.
void UseProgramModule();

class MainWindowTest : public testing::Test {
 protected:
  // The main window, and an empty folder named after the test.
  void SetUp() override;
  void TearDown() override;

  void SetText(const std::string& text);
  std::string Text();
  // Presses a command, the next file dialog answered with `path` (null:
  // the person cancels).
  void Press(int command, const char* path);
  void Save(const std::filesystem::path& path);
  void Load(const std::filesystem::path& path);

  HWND window_ = nullptr;
  std::filesystem::path dir_;
};
