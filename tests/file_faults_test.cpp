// "Save file..." and "Load file..." through the main window's dialog
// procedure while the file system misbehaves: the faults are made by the shim
// in tests/faults (calls that fail, come back short or interrupted, a file
// another program changes under the reader). Whatever happens, the person
// sees one message naming the file and the reason, a failed save leaves the
// old file as it was with no temporary file beside it, a failed load leaves
// the text area as it was, and no descriptor stays open. A save killed half
// way leaves the old text whole. Needs an X display.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win32_module.h>
#include <win32_testing.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backend.h"
#include "faults/file_faults.h"
#include "main_window.h"
#include "resource.h"
#include "support/dialog_text.h"
#include "support/main_window_test.h"
#include "support/test_files.h"

namespace fs = std::filesystem;
using file_faults::Call;
using file_faults::Effect;
using file_faults::Rule;

namespace {

// 20 000 bytes: every byte but zero, and line ends of the three kinds.
std::string SampleText() {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) {
    text.push_back(static_cast<char>(1 + i % 255));
    if (i % 61 == 0) text += "\r\n";
    if (i % 97 == 0) text += "\n";
    if (i % 89 == 0) text += "\r";
  }
  text.resize(20000);
  return text;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

class FileFaultsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    file_faults::Disarm();
    MainWindowTest::TearDown();
  }

  // Presses the command with the file dialog answered and the rules armed
  // for that command only. A command that never returns (a loop that makes
  // no progress) ends the run instead of hanging it.
  void PressWithFaults(int command, const fs::path& path,
                       const std::vector<Rule>& rules) {
    Win32AnswerNextFileDialog(path.c_str());
    file_faults::Arm(rules);
    alarm(30);
    SendMessageA(window_, WM_COMMAND, static_cast<WPARAM>(command), 0);
    alarm(0);
    fired_ = file_faults::Fired();
    file_faults::Disarm();
  }

  // Every rule picked at least one call: the fault really happened.
  void ExpectEveryRuleFired(const std::vector<Rule>& rules) {
    ASSERT_EQ(fired_.size(), rules.size());
    for (size_t i = 0; i < rules.size(); ++i)
      EXPECT_GT(fired_[i], 0) << "rule " << i << " never picked a call";
  }

  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<int> fired_;
};

// --- Save -----------------------------------------------------------------

// How the target is written: through a temporary file renamed over it, or in
// place behind a copy of its old bytes (a file with another hard link, which
// replacing would split off).
enum class Way { Replaced, InPlace };

struct SaveCase {
  const char* name;
  Way way;
  std::vector<Rule> rules;
  const char* reason;  // in the message; null: saved, no message
  // Refused before anything was written: the message is the reason alone.
  bool refusedAtOnce = false;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveFaults : public FileFaultsTest,
                   public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveFaults, AreReportedOrOvercome) {
  const SaveCase& c = GetParam();
  const fs::path target = dir_ / "notes.txt";
  WriteFile(target, "old bytes");
  std::vector<std::string> names = {"notes.txt"};
  if (c.way == Way::InPlace) {
    fs::create_hard_link(target, dir_ / "other.txt");
    names.push_back("other.txt");
  }
  const std::string text = SampleText();
  SetText(text);
  const int descriptors = OpenDescriptors();

  Win32AnswerNextMessageBox(IDYES);  // it exists: replace it
  PressWithFaults(IDC_SAVE, target, c.rules);

  ExpectEveryRuleFired(c.rules);
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown[0].text.find("already exists"), std::string::npos);
  if (c.reason) {
    ASSERT_EQ(shown.size(), 2u) << "one message after the question";
    EXPECT_EQ(shown[1].caption, "Zorkel");
    EXPECT_NE(shown[1].text.find(target.string()), std::string::npos)
        << shown[1].text;
    EXPECT_NE(shown[1].text.find(c.reason), std::string::npos) << shown[1].text;
    if (!c.refusedAtOnce) {
      EXPECT_NE(shown[1].text.find("The file is as it was."), std::string::npos)
          << shown[1].text;
    }
    EXPECT_EQ(ReadFile(target), "old bytes") << "the old file is kept";
  } else {
    EXPECT_EQ(shown.size(), 1u) << shown.back().text;
    EXPECT_TRUE(ReadFile(target) == text) << "the saved bytes differ";
  }
  if (c.way == Way::InPlace) {
    EXPECT_EQ(fs::hard_link_count(target), 2u) << "still one file, two names";
  }
  EXPECT_EQ(Text(), text) << "the text area is left as it was";
  EXPECT_EQ(Leftovers(), names) << "a temporary file was left";
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
}

// The temporary file has no name while it is written; in place, the copy of
// the old bytes is the second file with none.
constexpr const char* kTemporary = "*/(unnamed)";
constexpr const char* kTarget = "*/notes.txt";

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaults,
    testing::Values(
        SaveCase{"FsyncFails",
                 Way::Replaced,
                 {{Call::Fsync, kTemporary, 1, 1, Effect::Fail, EIO}},
                 "Input/output error"},
        SaveCase{"FsyncInterrupted",
                 Way::Replaced,
                 {{Call::Fsync, kTemporary, 1, 1, Effect::Fail, EINTR}},
                 nullptr},
        SaveCase{"RenameFails",
                 Way::Replaced,
                 {{Call::Rename, kTarget, 1, 1, Effect::Fail, ENOSPC}},
                 "No space left on device"},
        SaveCase{"RenameRefusedOnABusyTargetWritesInPlace",
                 Way::Replaced,
                 {{Call::Rename, kTarget, 1, 1, Effect::Fail, EBUSY}},
                 nullptr},
        SaveCase{"ShortWrites",
                 Way::Replaced,
                 {{Call::Write, kTemporary, 1, 0, Effect::Short, 999}},
                 nullptr},
        SaveCase{"ShortWriteThenFailure",
                 Way::Replaced,
                 {{Call::Write, kTemporary, 1, 1, Effect::Short, 100},
                  {Call::Write, kTemporary, 2, 1, Effect::Fail, ENOSPC}},
                 "No space left on device"},
        SaveCase{"WriteInterrupted",
                 Way::Replaced,
                 {{Call::Write, kTemporary, 1, 3, Effect::Fail, EINTR}},
                 nullptr},
        SaveCase{"WriteMakesNoProgress",
                 Way::Replaced,
                 {{Call::Write, kTemporary, 1, 1, Effect::Short, 64},
                  {Call::Write, kTemporary, 2, 0, Effect::Short, 0}},
                 "No space left on device"},
        SaveCase{"CloseFails",
                 Way::Replaced,
                 {{Call::Close, kTemporary, 1, 1, Effect::Fail, EIO}},
                 "Input/output error"},
        SaveCase{"CloseInterrupted",
                 Way::Replaced,
                 {{Call::Close, kTemporary, 1, 1, Effect::Fail, EINTR}},
                 nullptr},
        SaveCase{"InPlaceOpenInterrupted",
                 Way::InPlace,
                 {{Call::Open, kTarget, 1, 1, Effect::Fail, EINTR}},
                 nullptr},
        SaveCase{"InPlaceOpenOutOfDescriptors",
                 Way::InPlace,
                 {{Call::Open, kTarget, 1, 1, Effect::Fail, EMFILE}},
                 "Too many open files",
                 true},
        SaveCase{"InPlaceShortWrites",
                 Way::InPlace,
                 {{Call::Write, kTarget, 1, 0, Effect::Short, 999}},
                 nullptr},
        SaveCase{"InPlaceShortWriteThenFailure",
                 Way::InPlace,
                 {{Call::Write, kTarget, 1, 1, Effect::Short, 100},
                  {Call::Write, kTarget, 2, 1, Effect::Fail, ENOSPC}},
                 "No space left on device"},
        SaveCase{"InPlaceWriteInterrupted",
                 Way::InPlace,
                 {{Call::Write, kTarget, 1, 3, Effect::Fail, EINTR}},
                 nullptr},
        SaveCase{"InPlaceWriteMakesNoProgress",
                 Way::InPlace,
                 {{Call::Write, kTarget, 1, 1, Effect::Short, 64},
                  {Call::Write, kTarget, 2, 1, Effect::Short, 0}},
                 "No space left on device"},
        SaveCase{"InPlaceCopyOfTheOldTextFails",
                 Way::InPlace,
                 {{Call::Write, kTemporary, 2, 1, Effect::Fail, ENOSPC}},
                 "No space left on device"},
        // Closing after the bytes were flushed loses none of them.
        SaveCase{"InPlaceClosesFailAfterTheFlush",
                 Way::InPlace,
                 {{Call::Close, kTarget, 1, 0, Effect::Fail, EIO}},
                 nullptr},
        // Where the file system makes no unnamed files, named ones are used
        // and removed.
        SaveCase{"NoUnnamedFiles",
                 Way::Replaced,
                 {{Call::Open, kTemporary, 1, 0, Effect::Fail, EOPNOTSUPP}},
                 nullptr},
        SaveCase{"InPlaceNoUnnamedFiles",
                 Way::InPlace,
                 {{Call::Open, kTemporary, 1, 0, Effect::Fail, EOPNOTSUPP}},
                 nullptr},
        SaveCase{"InPlaceNoUnnamedFilesThenFailure",
                 Way::InPlace,
                 {{Call::Open, kTemporary, 1, 0, Effect::Fail, EOPNOTSUPP},
                  {Call::Write, kTarget, 1, 1, Effect::Fail, ENOSPC}},
                 "No space left on device"},
        SaveCase{"InPlaceCloseInterrupted",
                 Way::InPlace,
                 {{Call::Close, kTarget, 1, 1, Effect::Fail, EINTR}},
                 nullptr}),
    [](const testing::TestParamInfo<SaveCase>& info) {
      return std::string(info.param.name);
    });

// Writing in place fails, and so does putting the old text back: the copy of
// the old text beside the file is kept, and the message says so.
TEST_F(FileFaultsTest, InPlaceWhenTheOldTextCannotBePutBackItsCopyStays) {
  const fs::path target = dir_ / "notes.txt";
  WriteFile(target, "old bytes");
  fs::create_hard_link(target, dir_ / "other.txt");
  SetText(SampleText());
  const std::vector<Rule> rules = {
      {Call::Write, kTarget, 1, 0, Effect::Fail, EIO}};
  Win32AnswerNextMessageBox(IDYES);
  PressWithFaults(IDC_SAVE, target, rules);

  ExpectEveryRuleFired(rules);
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].text.find("Input/output error."), std::string::npos)
      << shown[1].text;
  EXPECT_NE(shown[1].text.find("could not be put back"), std::string::npos)
      << shown[1].text;
  EXPECT_EQ(shown[1].text.find("as it was."), std::string::npos)
      << shown[1].text;
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{".notes.txt~", "notes.txt",
                                                   "other.txt"}));
  EXPECT_EQ(ReadFile(dir_ / ".notes.txt~"), "old bytes");
}

// --- A save killed half way -------------------------------------------------

struct KillCase {
  const char* name;
  Way way;
  std::vector<Rule> rules;  // the first stops the save
  std::vector<std::string> seenWhileStopped;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledSave : public FileFaultsTest,
                   public testing::WithParamInterface<KillCase> {};

// The save runs in a child process, which stops itself half way through
// writing (the shim's Stop) and is killed there with SIGKILL.
TEST_P(KilledSave, LeavesTheOldTextWholeAndNoTemporaryFile) {
  const KillCase& c = GetParam();
  const fs::path target = dir_ / "notes.txt";
  WriteFile(target, "old bytes");
  std::vector<std::string> names = {"notes.txt"};
  if (c.way == Way::InPlace) {
    fs::create_hard_link(target, dir_ / "other.txt");
    names.push_back("other.txt");
  }
  SetText(SampleText());

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Win32AnswerNextMessageBox(IDYES);
    Win32AnswerNextFileDialog(target.c_str());
    file_faults::Arm(c.rules);
    SendMessageA(window_, WM_COMMAND, static_cast<WPARAM>(IDC_SAVE), 0);
    _exit(0);
  }
  int status = 0;
  alarm(30);
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  alarm(0);
  ASSERT_TRUE(WIFSTOPPED(status)) << "the save did not stop half way";
  EXPECT_EQ(Leftovers(), c.seenWhileStopped);
  kill(child, SIGKILL);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  if (c.way == Way::Replaced) {
    EXPECT_EQ(ReadFile(target), "old bytes");
    EXPECT_EQ(Leftovers(), names) << "a temporary file was left";
  } else {
    // The file holds part of the new text; its old text is whole beside it.
    EXPECT_EQ(ReadFile(dir_ / ".notes.txt~"), "old bytes");
    names.insert(names.begin(), ".notes.txt~");
    EXPECT_EQ(Leftovers(), names);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, KilledSave,
    testing::Values(
        // The temporary file, written 4096 bytes at a time, has no name yet.
        KillCase{"WhileTheNewTextIsWritten",
                 Way::Replaced,
                 {{Call::Write, kTemporary, 3, 1, Effect::Stop, 0},
                  {Call::Write, kTemporary, 1, 0, Effect::Short, 4096}},
                 {"notes.txt"}},
        KillCase{"WhileWritingInPlace",
                 Way::InPlace,
                 {{Call::Write, kTarget, 2, 1, Effect::Stop, 0},
                  {Call::Write, kTarget, 1, 0, Effect::Short, 4096}},
                 {".notes.txt~", "notes.txt", "other.txt"}}),
    [](const testing::TestParamInfo<KillCase>& info) {
      return std::string(info.param.name);
    });

// --- Load -----------------------------------------------------------------

struct LoadCase {
  const char* name;
  std::vector<Rule> rules;
  const char* reason;  // in the message; null: loaded, no message
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadFaults : public FileFaultsTest,
                   public testing::WithParamInterface<LoadCase> {};

constexpr const char* kSource = "*/source.txt";
constexpr long kSourceSize = 20000;  // SampleText()
constexpr const char* kChanged = "It changed while it was being read";

TEST_P(LoadFaults, AreReportedOrOvercome) {
  const LoadCase& c = GetParam();
  const fs::path source = dir_ / "source.txt";
  const std::string text = SampleText();
  ASSERT_EQ(static_cast<long>(text.size()), kSourceSize);
  WriteFile(source, text);
  SetText("kept text");
  const int descriptors = OpenDescriptors();

  PressWithFaults(IDC_LOAD, source, c.rules);

  ExpectEveryRuleFired(c.rules);
  const auto shown = Win32TakeMessageBoxes();
  if (c.reason) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Zorkel");
    EXPECT_NE(shown[0].text.find(source.string()), std::string::npos)
        << shown[0].text;
    EXPECT_NE(shown[0].text.find(c.reason), std::string::npos) << shown[0].text;
    EXPECT_EQ(Text(), "kept text") << "a failed load changed the text area";
  } else {
    EXPECT_TRUE(shown.empty()) << shown[0].text;
    EXPECT_TRUE(Text() == text) << "the loaded text differs from the file";
  }
  EXPECT_EQ(OpenDescriptors(), descriptors) << "a descriptor was left open";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadFaults,
    testing::Values(
        LoadCase{"OpenInterrupted",
                 {{Call::Open, kSource, 1, 1, Effect::Fail, EINTR}},
                 nullptr},
        LoadCase{"OpenOutOfDescriptors",
                 {{Call::Open, kSource, 1, 1, Effect::Fail, EMFILE}},
                 "Too many open files"},
        LoadCase{"ReadFails",
                 {{Call::Read, kSource, 1, 1, Effect::Fail, EIO}},
                 "Input/output error"},
        LoadCase{"ShortReads",
                 {{Call::Read, kSource, 1, 0, Effect::Short, 777}},
                 nullptr},
        LoadCase{"ShortReadThenFailure",
                 {{Call::Read, kSource, 1, 1, Effect::Short, 500},
                  {Call::Read, kSource, 2, 1, Effect::Fail, EIO}},
                 "Input/output error"},
        LoadCase{"ReadInterrupted",
                 {{Call::Read, kSource, 1, 3, Effect::Fail, EINTR}},
                 nullptr},
        LoadCase{"ShrinksWhileRead",
                 {{Call::Read, kSource, 1, 1, Effect::Resize, kSourceSize / 2}},
                 kChanged},
        LoadCase{"EmptiedWhileRead",
                 {{Call::Read, kSource, 1, 1, Effect::Resize, 0}},
                 kChanged},
        LoadCase{
            "GrowsWhileRead",
            {{Call::Read, kSource, 1, 1, Effect::Resize, kSourceSize + 100}},
            kChanged},
        LoadCase{"GrowsBetweenShortReads",
                 {{Call::Read, kSource, 1, 1, Effect::Short, 1000},
                  {Call::Read, kSource, 2, 1, Effect::Resize, kSourceSize + 1}},
                 kChanged},
        LoadCase{"GrowsOnceReadToItsSize",
                 {{Call::Read, kSource, 2, 1, Effect::Resize, kSourceSize + 1}},
                 kChanged},
        LoadCase{"FailsOnceReadToItsSize",
                 {{Call::Read, kSource, 2, 1, Effect::Fail, EIO}},
                 "Input/output error"}),
    [](const testing::TestParamInfo<LoadCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
