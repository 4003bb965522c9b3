// "Load file..." and "Save file..." through the main window's real dialog
// procedure, with the file dialogs answered by the layer's test seam: the
// edge cases of the file format, and faults provoked for real (a full file
// system, a read-only mount, a bind-mounted file, /dev/full, devices, FIFOs,
// files of /proc and /sys, the longest names, files of other users and a
// sticky folder, saved by an unprivileged user). Needs an X display; the
// mount and user cases need root (mounts in a private mount namespace, the
// user's saves in a child process that has given its privileges up).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win32_module.h>
#include <win32_testing.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "backend.h"
#include "main_window.h"
#include "resource.h"
#include "text_file.h"
#include "support/dialog_text.h"
#include "support/main_window_test.h"
#include "support/test_files.h"
#include "translate.h"

namespace fs = std::filesystem;

namespace {

std::string EveryByte() {
  std::string s;
  for (int c = 1; c < 256; ++c) s.push_back(static_cast<char>(c));
  return s;
}

bool g_privateMounts = false;

class TextFileTest : public MainWindowTest {
 protected:
  static void SetUpTestSuite() {
    // Mounts made by these tests stay inside this process.
    g_privateMounts =
        unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }

  void TearDown() override {
    for (const fs::path& mountPoint : mounts_)
      umount2(mountPoint.c_str(), MNT_DETACH);
    MainWindowTest::TearDown();
  }

  // The one message shown since the last call; fails when there was none
  // or more than one.
  Win32ShownMessageBox TheMessage() {
    const auto shown = Win32TakeMessageBoxes();
    EXPECT_EQ(shown.size(), 1u);
    if (shown.size() != 1) return {};
    return shown[0];
  }
  void ExpectNoMessage() { EXPECT_TRUE(Win32TakeMessageBoxes().empty()); }

  // Files in dir_ other than those named.
  std::vector<std::string> Leftovers(const fs::path& in) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(in))
      names.push_back(entry.path().filename());
    return names;
  }

  fs::path MountTmpfs(const char* name, const char* size) {
    const fs::path where = dir_ / name;
    fs::create_directories(where);
    const std::string options = std::string("size=") + size;
    EXPECT_EQ(mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()), 0)
        << std::strerror(errno);
    mounts_.push_back(where);
    return where;
  }

  std::vector<fs::path> mounts_;
};

#define NEEDS_PRIVATE_MOUNTS()                                     \
  if (!g_privateMounts)                                            \
  GTEST_SKIP() << "needs root for a private mount namespace; run " \
                  "the suite as root (as CI does)"

struct RoundTrip {
  const char* name;
  std::string text;
};
// Test names show the case name, not the bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class TextFileRoundTrip : public TextFileTest,
                          public testing::WithParamInterface<RoundTrip> {};

TEST_P(TextFileRoundTrip, SavedBytesAreTheTextAndLoadGivesThemBack) {
  const std::string& text = GetParam().text;
  const fs::path file = dir_ / "text.txt";
  SetText(text);
  Save(file);
  ExpectNoMessage();
  EXPECT_EQ(ReadFile(file), text);
  SetText("something else");
  Load(file);
  ExpectNoMessage();
  EXPECT_EQ(Text(), text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFileRoundTrip,
    testing::Values(RoundTrip{"Empty", ""},
                    RoundTrip{"CrLf", "line one\r\nline two\r\n"},
                    RoundTrip{"LoneLineEnds", "a\nb\rc\r\n\n"},
                    RoundTrip{"EveryByte", EveryByte()}),
    [](const testing::TestParamInfo<RoundTrip>& info) {
      return std::string(info.param.name);
    });

TEST_F(TextFileTest, LoadingAnEmptyFileEmptiesTheTextArea) {
  WriteFile(dir_ / "empty.txt", "");
  SetText("old text");
  Load(dir_ / "empty.txt");
  EXPECT_EQ(Text(), "");
  ExpectNoMessage();
}

TEST_F(TextFileTest, AZeroByteEndsTheLoadedText) {
  WriteFile(dir_ / "zero.txt", std::string("abc\0def", 7));
  Load(dir_ / "zero.txt");
  EXPECT_EQ(Text(), "abc");
}

TEST_F(TextFileTest, LineFeedsAloneAreLoadedUnchanged) {
  WriteFile(dir_ / "unix.txt", "one\ntwo\n");
  Load(dir_ / "unix.txt");
  EXPECT_EQ(Text(), "one\ntwo\n");
}

TEST_F(TextFileTest, CancelChangesNothingAndNeitherCommandDraws) {
  SetText("kept");
  CheckDlgButton(window_, IDC_RAND_MODE, BST_UNCHECKED);
  const RandomSource before = ProcessRandom();
  Press(IDC_LOAD, nullptr);
  Press(IDC_SAVE, nullptr);
  EXPECT_EQ(Text(), "kept");
  EXPECT_TRUE(Leftovers(dir_).empty());
  ExpectNoMessage();
  WriteFile(dir_ / "a.txt", "from file");
  Save(dir_ / "b.txt");
  Load(dir_ / "a.txt");
  EXPECT_EQ(ProcessRandom().state, before.state);
  EXPECT_EQ(IsDlgButtonChecked(window_, IDC_RAND_MODE),
            static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(window_, IDC_HARD_MODE),
            static_cast<UINT>(BST_CHECKED));
}

TEST_F(TextFileTest, SaveAddsTheDefaultExtensionToANameWithout) {
  SetText("x");
  Save(dir_ / "notes");
  EXPECT_EQ(ReadFile(dir_ / "notes.TXT"), "x");
}

TEST_F(TextFileTest, SaveAsksBeforeReplacingAndNoKeepsTheFile) {
  WriteFile(dir_ / "old.txt", "old");
  SetText("new");
  Win32AnswerNextMessageBox(IDNO);
  Save(dir_ / "old.txt");  // No, then the dialog is cancelled
  EXPECT_EQ(ReadFile(dir_ / "old.txt"), "old");
  const auto asked = Win32TakeMessageBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find("old.txt already exists"), std::string::npos);
  Win32AnswerNextMessageBox(IDYES);
  Save(dir_ / "old.txt");
  EXPECT_EQ(ReadFile(dir_ / "old.txt"), "new");
}

// Every save failure: one message naming the file and the reason, the text
// area unchanged, the old file intact and no temporary file left.
struct SaveFault {
  const char* name;
  const char* target;  // under the test's folder, or absolute
  const char* reason;
};
// Test names show the case name, not the bytes.
void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }

class SaveFaults : public TextFileTest,
                   public testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaults, AreReportedAndLoseNothing) {
  WriteFile(dir_ / "plain", "old bytes");
  fs::create_directories(dir_ / "folder.txt");
  const std::string target = GetParam().target[0] == '/'
                                 ? std::string(GetParam().target)
                                 : (dir_ / GetParam().target).string();
  SetText("new text");
  if (fs::exists(target)) Win32AnswerNextMessageBox(IDYES);  // replace it
  Save(target);
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().caption, "Zorkel");
  const std::string message = shown.back().text;
  EXPECT_NE(message.find(target), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  EXPECT_EQ(Text(), "new text");
  EXPECT_EQ(ReadFile(dir_ / "plain"), "old bytes");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.txt"));
  std::vector<std::string> left = Leftovers(dir_);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder.txt", "plain"}));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveFaults,
    testing::Values(
        SaveFault{"AFolder", "folder.txt", "Is a directory"},
        SaveFault{"FullDevice", "/dev/full", "No space left on device"}),
    [](const testing::TestParamInfo<SaveFault>& info) {
      return std::string(info.param.name);
    });

TEST_F(TextFileTest, AFullFileSystemKeepsTheOldFile) {
  NEEDS_PRIVATE_MOUNTS();
  const fs::path small = MountTmpfs("small", "64k");
  WriteFile(small / "notes.txt", "the old notes");
  SetText(std::string(200 * 1024, 'x'));
  Win32AnswerNextMessageBox(IDYES);
  Save(small / "notes.txt");
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);  // the overwrite question, then the failure
  EXPECT_NE(shown[1].text.find("No space left on device"), std::string::npos)
      << shown[1].text;
  EXPECT_EQ(ReadFile(small / "notes.txt"), "the old notes");
  EXPECT_EQ(Leftovers(small), std::vector<std::string>{"notes.txt"});
}

// A file with another hard link is written in place: the room for the new
// text is reserved before any old byte changes, so a full file system leaves
// it untouched (not even written and put back).
TEST_F(TextFileTest, AFullFileSystemKeepsAHardLinkedFileUntouched) {
  NEEDS_PRIVATE_MOUNTS();
  const fs::path small = MountTmpfs("small", "256k");
  WriteFile(small / "notes.txt", "the old notes");
  fs::create_hard_link(small / "notes.txt", small / "link.txt");
  struct stat before;
  ASSERT_EQ(stat((small / "notes.txt").c_str(), &before), 0);
  // Room for the temporary file, not for it and the reservation.
  SetText(std::string(150 * 1024, 'x'));
  Win32AnswerNextMessageBox(IDYES);
  Save(small / "notes.txt");
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].text.find("No space left on device. The file is as it "
                               "was."),
            std::string::npos)
      << shown[1].text;
  EXPECT_EQ(ReadFile(small / "notes.txt"), "the old notes");
  struct stat after;
  ASSERT_EQ(stat((small / "notes.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec)
      << "the file was written";
  std::vector<std::string> left = Leftovers(small);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"link.txt", "notes.txt"}));
}

TEST_F(TextFileTest, AReadOnlyMountIsReported) {
  NEEDS_PRIVATE_MOUNTS();
  const fs::path ro = MountTmpfs("ro", "64k");
  WriteFile(ro / "notes.txt", "kept");
  ASSERT_EQ(
      mount(nullptr, ro.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  SetText("new");
  Win32AnswerNextMessageBox(IDYES);
  Save(ro / "notes.txt");
  const auto shown = Win32TakeMessageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].text.find("Read-only file system"), std::string::npos)
      << shown[1].text;
  EXPECT_EQ(ReadFile(ro / "notes.txt"), "kept");
}

TEST_F(TextFileTest, ABindMountedFileIsWrittenInPlace) {
  NEEDS_PRIVATE_MOUNTS();
  WriteFile(dir_ / "source.txt", "source");
  WriteFile(dir_ / "mounted.txt", "mounted");
  ASSERT_EQ(mount((dir_ / "source.txt").c_str(), (dir_ / "mounted.txt").c_str(),
                  nullptr, MS_BIND, nullptr),
            0);
  mounts_.push_back(dir_ / "mounted.txt");
  SetText("through the mount");
  Win32AnswerNextMessageBox(IDYES);
  Save(dir_ / "mounted.txt");
  EXPECT_EQ(Win32TakeMessageBoxes().size(), 1u);  // only the question
  EXPECT_EQ(ReadFile(dir_ / "source.txt"), "through the mount");
}

TEST_F(TextFileTest, ReplacingKeepsPermissionsLinksAndHardLinks) {
  WriteFile(dir_ / "private.txt", "old");
  fs::permissions(dir_ / "private.txt", fs::perms(0640));
  WriteFile(dir_ / "real.txt", "old");
  fs::create_symlink("real.txt", dir_ / "link.txt");
  WriteFile(dir_ / "one.txt", "old");
  fs::create_hard_link(dir_ / "one.txt", dir_ / "two.txt");
  fs::create_symlink("made.txt", dir_ / "dangling.txt");

  SetText("new");
  for (const char* name : {"private.txt", "link.txt", "one.txt"}) {
    Win32AnswerNextMessageBox(IDYES);
    Save(dir_ / name);
  }
  // A link to a file that is not there yet makes that file.
  Save(dir_ / "dangling.txt");
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.txt"));
  EXPECT_EQ(ReadFile(dir_ / "made.txt"), "new");
  EXPECT_EQ(ReadFile(dir_ / "private.txt"), "new");
  EXPECT_EQ(fs::status(dir_ / "private.txt").permissions(), fs::perms(0640));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(ReadFile(dir_ / "real.txt"), "new");
  EXPECT_EQ(ReadFile(dir_ / "two.txt"), "new") << "the hard link is kept";
  EXPECT_EQ(fs::hard_link_count(dir_ / "one.txt"), 2u);
}

TEST_F(TextFileTest, SavingToADeviceWritesInPlace) {
  SetText("into the void");
  Win32AnswerNextMessageBox(IDYES);
  Save("/dev/null");
  EXPECT_EQ(Win32TakeMessageBoxes().size(), 1u);  // only the question
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Every load failure: one message naming the file and the reason, and the
// text area unchanged. FIFOs and devices are refused at once.
struct LoadFault {
  const char* name;
  const char* source;
  const char* reason;
};
// Test names show the case name, not the bytes.
void PrintTo(const LoadFault& c, std::ostream* os) { *os << c.name; }

class LoadFaults : public TextFileTest,
                   public testing::WithParamInterface<LoadFault> {};

TEST_P(LoadFaults, AreReportedAndChangeNothing) {
  fs::create_directories(dir_ / "folder.txt");
  ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0600), 0);
  { std::ofstream big(dir_ / "big.txt"); }
  fs::resize_file(dir_ / "big.txt", kLargestTextFile + 1);  // sparse
  { std::ofstream huge(dir_ / "huge.txt"); }
  fs::resize_file(dir_ / "huge.txt", std::uintmax_t{3} << 30);
  // A block device (a loop device's number; it need not be in use).
  const bool madeDisk =
      mknod((dir_ / "disk").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
  if (std::string(GetParam().source) == "disk" && !madeDisk)
    GTEST_SKIP() << "needs root to make a block device node";
  const std::string source = GetParam().source[0] == '/'
                                 ? std::string(GetParam().source)
                                 : (dir_ / GetParam().source).string();
  SetText("kept text");
  alarm(10);  // a load that waits on a pipe fails the run instead of hanging
  Load(source);
  alarm(0);
  const std::string message = TheMessage().text;
  EXPECT_NE(message.find(source), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  EXPECT_EQ(Text(), "kept text");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LoadFaults,
    testing::Values(LoadFault{"Missing", "missing.txt", "File not found"},
                    LoadFault{"Folder", "folder.txt", "directory"},
                    LoadFault{"Fifo", "pipe.txt", "not a regular file"},
                    LoadFault{"DevZero", "/dev/zero", "not a regular file"},
                    LoadFault{"BlockDevice", "disk", "not a regular file"},
                    LoadFault{"TooLarge", "big.txt", "larger than 64 MiB"},
                    // Beyond what a 32-bit size holds: still "too large".
                    LoadFault{"ThreeGibibytes", "huge.txt",
                              "larger than 64 MiB"}),
    [](const testing::TestParamInfo<LoadFault>& info) {
      return std::string(info.param.name);
    });

TEST_F(TextFileTest, TheFileNameBufferHoldsLongPaths) {
  // A path of about 3000 bytes, beyond the 280 bytes of old.
  fs::path deep = dir_;
  for (int i = 0; i < 12; ++i) deep /= std::string(240, 'd');
  fs::create_directories(deep);
  const fs::path file = deep / "long.txt";
  SetText("deep");
  Save(file);
  ExpectNoMessage();
  EXPECT_EQ(ReadFile(file), "deep");
}

// Files the kernel makes as they are read say a size that is not theirs (0
// for /proc, a page for /sys): they are read to their end.
TEST_F(TextFileTest, KernelFilesAreLoadedToTheirEnd) {
  for (const char* path : {"/proc/version", "/sys/devices/system/cpu/online"}) {
    SCOPED_TRACE(path);
    if (!fs::exists(path)) continue;
    const std::string bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    ASSERT_NE(fs::file_size(path), bytes.size()) << "its size is its own";
    SetText("old text");
    Load(path);
    ExpectNoMessage();
    EXPECT_EQ(Text(), bytes);
  }
}

// Every write waits for the reader: a FIFO read slowly gets the whole text.
TEST_F(TextFileTest, AFifoWithASlowReaderGetsTheWholeText) {
  const fs::path fifo = dir_ / "pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Open first, so that Save finds a reader.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string text;
  for (int i = 0; text.size() < 256 * 1024; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  std::string got;
  std::atomic<bool> saved = false;
  std::thread slow([&] {
    char piece[4096];
    while (got.size() < text.size()) {
      pollfd one{reader, POLLIN, 0};
      poll(&one, 1, 100);
      const ssize_t n = read(reader, piece, sizeof piece);
      if (n > 0) got.append(piece, static_cast<std::size_t>(n));
      if (n == 0 && saved) break;  // the writer has gone
      usleep(1000);
    }
  });
  SetText(text);
  Win32AnswerNextMessageBox(IDYES);
  alarm(30);
  Save(fifo);
  saved = true;
  slow.join();
  alarm(0);
  close(reader);
  const auto shown = Win32TakeMessageBoxes();
  EXPECT_EQ(shown.size(), 1u) << shown.back().text;  // only the question
  EXPECT_TRUE(got == text) << got.size() << " of " << text.size() << " bytes";
}

// Names of the longest length Linux allows are saved, new or replaced, and
// in place: no file of the program's own needs a longer one.
TEST_F(TextFileTest, NamesOfTheLongestLengthAreSaved) {
  const std::string name = std::string(NAME_MAX - 4, 'n') + ".txt";
  struct Case {
    const char* name;
    bool exists;
    bool hardLinked;
  };
  for (const Case& c :
       {Case{"new", false, false}, Case{"existing", true, false},
        Case{"hard-linked", true, true}}) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directories(folder);
    std::vector<std::string> names = {name};
    if (c.exists) WriteFile(folder / name, "old");
    if (c.hardLinked) {
      fs::create_hard_link(folder / name, folder / "other");
      names.push_back("other");
    }
    SetText("the new text");
    if (c.exists) Win32AnswerNextMessageBox(IDYES);
    Save(folder / name);
    EXPECT_EQ(Win32TakeMessageBoxes().size(), c.exists ? 1u : 0u);
    EXPECT_EQ(ReadFile(folder / name), "the new text");
    std::vector<std::string> left = Leftovers(folder);
    std::sort(left.begin(), left.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(left, names);
  }
}

// --- Saved by an unprivileged user -----------------------------------------

constexpr uid_t kSaver = 65534;  // nobody
constexpr gid_t kSaverGroup = 65534;
constexpr uid_t kOther = 4242;  // another user, and a group the saver is not in
constexpr gid_t kOtherGroup = 4242;

struct UserSave {
  const char* name;
  mode_t folderMode;
  uid_t folderOwner;
  uid_t fileOwner;
  gid_t fileGroup;
  mode_t fileMode;
  const char* reason;  // in the message; null: saved
};
void PrintTo(const UserSave& c, std::ostream* os) { *os << c.name; }

class UserSaves : public TextFileTest,
                  public testing::WithParamInterface<UserSave> {
 protected:
  // Saves the text area to `path` as the saver, with no other group, in a
  // child process whose temporary folder is `temporaryFolder`. Returns the
  // messages shown after the overwrite question.
  std::vector<std::string> SaveAsTheSaver(const fs::path& path,
                                          const fs::path& temporaryFolder) {
    int pipeEnds[2];
    EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipeEnds[0]);
      if (setgroups(0, nullptr) != 0 ||
          setresgid(kSaverGroup, kSaverGroup, kSaverGroup) != 0 ||
          setresuid(kSaver, kSaver, kSaver) != 0 ||
          setenv("TMPDIR", temporaryFolder.c_str(), 1) != 0)
        _exit(3);
      Win32AnswerNextMessageBox(IDYES);  // the file exists: replace it
      Save(path);
      std::string shown;
      for (const Win32ShownMessageBox& box : Win32TakeMessageBoxes())
        if (box.text.find("already exists") == std::string::npos)
          shown += box.text + '\0';
      const bool sent = write(pipeEnds[1], shown.data(), shown.size()) ==
                        static_cast<ssize_t>(shown.size());
      _exit(sent ? 0 : 4);
    }
    close(pipeEnds[1]);
    std::string bytes;
    char piece[4096];
    for (ssize_t n; (n = read(pipeEnds[0], piece, sizeof piece)) > 0;)
      bytes.append(piece, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> messages;
    std::istringstream parts(bytes);
    for (std::string one; std::getline(parts, one, '\0');)
      messages.push_back(one);
    return messages;
  }
};

TEST_P(UserSaves, RefuseWhatTheUserMayNotWriteAndKeepOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const UserSave& c = GetParam();
  const fs::path folder = dir_ / "folder";
  const fs::path temporary = dir_ / "tmp";
  fs::create_directories(folder);
  fs::create_directories(temporary);
  const fs::path file = folder / "notes.txt";
  WriteFile(file, "old text");
  ASSERT_EQ(chown(file.c_str(), c.fileOwner, c.fileGroup), 0);
  ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
  ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
  ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
  ASSERT_EQ(chown(temporary.c_str(), kSaver, kSaverGroup), 0);
  SetText("the new text");

  const std::vector<std::string> shown = SaveAsTheSaver(file, temporary);

  if (c.reason) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(file.string()), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("The file is as it was."), std::string::npos)
        << shown[0];
    EXPECT_EQ(ReadFile(file), "old text");
  } else {
    EXPECT_TRUE(shown.empty()) << shown[0];
    EXPECT_EQ(ReadFile(file), "the new text");
  }
  struct stat after;
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, c.fileOwner);
  EXPECT_EQ(after.st_gid, c.fileGroup);
  EXPECT_EQ(after.st_mode & 07777, c.fileMode);
  EXPECT_EQ(Leftovers(folder), std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(Leftovers(temporary).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, UserSaves,
                         testing::Values(
                             // In a folder of the saver's own.
                             UserSave{"OwnReadOnlyFile", 0755, kSaver, kSaver,
                                      kSaverGroup, 0444, "Permission denied"},
                             UserSave{"AnotherUsersFile", 0755, kSaver, kOther,
                                      kOtherGroup, 0644, "Permission denied"},
                             UserSave{"AnotherUsersWritableFile", 0755, kSaver,
                                      kOther, kOtherGroup, 0666, nullptr},
                             UserSave{"OwnFileOfAnotherGroup", 0755, kSaver,
                                      kSaver, kOtherGroup, 0664, nullptr},
                             UserSave{"OwnFile", 0755, kSaver, kSaver,
                                      kSaverGroup, 0640, nullptr},
                             // In a sticky folder anyone may write in.
                             UserSave{"StickyFolderAnotherUsersFile", 01777, 0,
                                      kOther, kOtherGroup, 0666, nullptr},
                             UserSave{"StickyFolderOwnFile", 01777, 0, kSaver,
                                      kSaverGroup, 0644, nullptr},
                             // In a folder that takes no new file.
                             UserSave{"FolderNotWritable", 0755, 0, kSaver,
                                      kSaverGroup, 0644, nullptr}),
                         [](const testing::TestParamInfo<UserSave>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
