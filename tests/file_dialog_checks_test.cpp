// What the Open and Save As dialogs do with each name the person confirms,
// before the chooser closes: the default extension, a missing folder or
// file, and the replace question, whose No keeps the dialog open for the
// next name. The names are given through the layer's test seam, which
// confirms them one after another as typed into the chooser; no display.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win32_testing.h>
#include <windows.h>

#include <commdlg.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct Confirmed {
  const char* name;
  bool save;
  std::vector<const char*> typed;  // confirmed in turn; relative to the dir
  std::vector<int> answers;        // to the message boxes, in turn
  const char* chosen;              // the path returned, or null: cancelled
  std::vector<const char*> asked;  // a piece of each message shown, in turn
};
void PrintTo(const Confirmed& c, std::ostream* os) { *os << c.name; }

class FileDialogChecks : public testing::TestWithParam<Confirmed> {
 protected:
  void SetUp() override {
    Win32SetUnattended(true);
    Win32TakeMessageBoxes();
    dir_ = fs::path(testing::TempDir()) /
           ("file_dialog_checks_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "folder");
    WriteFile(dir_ / "old.txt", "old");
    WriteFile(dir_ / "Makefile", "no extension");
    WriteFile(dir_ / "plain", "a file, not a folder");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    Win32SetUnattended(false);
  }
  fs::path dir_;
};

TEST_P(FileDialogChecks, EachConfirmedNameIsCheckedBeforeTheDialogCloses) {
  const Confirmed& c = GetParam();
  for (const char* typed : c.typed)
    Win32AnswerNextFileDialog(typed[0] == '/' ? typed : (dir_ / typed).c_str());
  for (int id : c.answers) Win32AnswerNextMessageBox(id);

  char file[4096] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
  ofn.lpstrFilter = "Fichiers TXT (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST |
              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  ofn.lpstrDefExt = "TXT";
  const BOOL ok = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);

  if (c.chosen) {
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::string(file), (dir_ / c.chosen).string());
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
  }
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_EQ(shown.size(), c.asked.size());
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_NE(shown[i].text.find(c.asked[i]), std::string::npos)
        << shown[i].text;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileDialogChecks,
    testing::Values(
        // The default extension: only for a name with none that does not
        // exist as typed.
        Confirmed{"SaveAddsTheExtension", true, {"notes"}, {}, "notes.TXT", {}},
        Confirmed{
            "SaveKeepsAnExtension", true, {"notes.md"}, {}, "notes.md", {}},
        Confirmed{"SaveKeepsAnExistingNameAndAsks",
                  true,
                  {"Makefile"},
                  {IDYES},
                  "Makefile",
                  {"Makefile already exists"}},
        // No to the replace question: the dialog stays for another name.
        Confirmed{"NoKeepsTheDialogOpen",
                  true,
                  {"old.txt", "new.txt"},
                  {IDNO},
                  "new.txt",
                  {"old.txt already exists"}},
        Confirmed{"NoThenCancel",
                  true,
                  {"old.txt"},
                  {IDNO},
                  nullptr,
                  {"old.txt already exists"}},
        // A missing folder is answered by the dialog on both sides, and a
        // regular file is no folder.
        Confirmed{"SaveIntoAMissingFolder",
                  true,
                  {"missing/x.txt", "folder/x.txt"},
                  {},
                  "folder/x.txt",
                  {"Path does not exist"}},
        Confirmed{"SaveUnderARegularFile",
                  true,
                  {"plain/x.txt"},
                  {},
                  nullptr,
                  {"Path does not exist"}},
        Confirmed{"OpenFromAMissingFolder",
                  false,
                  {"missing/old.txt"},
                  {},
                  nullptr,
                  {"Path does not exist"}},
        // A missing file on Open: answered, then the next name is taken.
        Confirmed{"OpenAMissingFile",
                  false,
                  {"gone.txt", "old.txt"},
                  {},
                  "old.txt",
                  {"File not found"}},
        Confirmed{"OpenAddsNoExtension",
                  false,
                  {"old"},
                  {},
                  nullptr,
                  {"File not found"}},
        Confirmed{"OpenAnExistingFile", false, {"old.txt"}, {}, "old.txt", {}},
        Confirmed{"PathsAreTakenAsTyped",
                  false,
                  {"folder/../old.txt"},
                  {},
                  "folder/../old.txt",
                  {}}),
    [](const testing::TestParamInfo<Confirmed>& info) {
      return std::string(info.param.name);
    });

}  // namespace
