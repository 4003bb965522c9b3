// The layer's KERNEL32 handle functions (CreateFileA, ReadFile, WriteFile,
// FlushFileBuffers, GetFileSizeEx, CloseHandle) and its naming functions
// (MoveFileExA, ReplaceFileA, DeleteFileA, GetTempFileNameA, GetTempPathA)
// on real files, pipes and FIFOs: temporary files nobody sees, replacing a
// file without changing what it is, writes that wait for a slow reader.
// Needs no display; the owner cases need root.
#include <windows.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/file_test.h"

namespace {

namespace fs = std::filesystem;

using win32_file_test::AsHandle;
using win32_file_test::FileTest;
using win32_file_test::HangGuard;

// Reads the whole file with read(2) in 64 KiB pieces until end or the first error. If the open
// fails it returns an empty string, so a missing file compares the same as an empty one.
std::string Bytes(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char piece[65536];
  for (ssize_t n; fd >= 0 && (n = read(fd, piece, sizeof piece)) > 0;)
    bytes.append(piece, static_cast<std::size_t>(n));
  if (fd >= 0) close(fd);
  return bytes;
}

// Returns 0 when stat fails. Callers compare the result with an inode they saved earlier, so a
// vanished file shows up as a mismatch.
ino_t InodeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Adds two helpers to FileTest: listing the test's folder, and making a file with the temporary
// and hidden attributes.
class HandleTest : public FileTest {
 protected:
  // The names in the test's folder, sorted.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // directory_iterator never yields "." or "..", and its order is unspecified, so the names are
    // sorted before they are compared with an expected list.
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // CREATE_NEW makes a second call on a name already taken fail with ERROR_FILE_EXISTS, which
  // TemporaryFiles relies on. The handle is write-only and shares nothing.
  HANDLE CreateTemporary(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN,
                       nullptr);
  }
};

TEST_F(HandleTest, WritesFlushesAndReadsBackAFileWhole) {
  // 5 MiB, far more than one 64 KiB piece. The pattern (i * 7919) >> 5 makes neighbouring bytes
  // differ, so a dropped or repeated piece changes the result. For example, i = 1 gives 7919 >> 5
  // = 247.
  std::string bytes(5 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 7919) >> 5);
  const std::string path = Path("big.bin");
  const HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()),
                        &written, nullptr));
  EXPECT_EQ(written, bytes.size());
  // No bytes: a null write, the file stays as it is.
  EXPECT_TRUE(WriteFile(out, "", 0, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(FlushFileBuffers(out));
  EXPECT_TRUE(CloseHandle(out));

  const HANDLE in =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(in, &size));
  EXPECT_EQ(size.QuadPart, static_cast<LONGLONG>(bytes.size()));
  // Asks for 100 bytes more than the file holds, so one ReadFile must return the whole file and
  // say how much it read. The buffer is then cut to that count.
  std::string back(bytes.size() + 100, '\0');
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(in, back.data(), static_cast<DWORD>(back.size()), &read,
                       nullptr));
  back.resize(read);
  EXPECT_TRUE(back == bytes) << read << " bytes read";
  // A read at the end succeeds and reports zero bytes; it does not fail.
  ASSERT_TRUE(ReadFile(in, back.data(), 1, &read, nullptr));
  EXPECT_EQ(read, 0u) << "at the end";
  EXPECT_TRUE(CloseHandle(in));
}

TEST_F(HandleTest, ANewFileGetsTheAttributesMode) {
  // Fixes the mask so the mode is known: 0666 & ~022 gives 0644, and the read-only attribute drops
  // write to give 0444.
  const mode_t savedMask = umask(022);
  for (const auto& [attribute, mode] :
       {std::pair{FILE_ATTRIBUTE_NORMAL, 0644},
        std::pair{FILE_ATTRIBUTE_READONLY, 0444}}) {
    SCOPED_TRACE(attribute);
    // The attribute's number goes into the file name, so each case makes its own file.
    const std::string path = Path("file" + std::to_string(attribute));
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, attribute, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(mode));
  }
  umask(savedMask);
}

// A temporary file is seen by nobody while it is written, even once its
// handle is closed, and only gets a name when it moves.
struct Ending {
  // Printed by PrintTo and used as the test's name suffix.
  const char* name;
  // Ends the temporary file's life; returns whether the call succeeded.
  std::function<bool(FileTest&, const std::string& temporary)> end;
  std::vector<std::string> names;  // in the folder afterwards
  const char* file;                // holds "new bytes" afterwards, if any
};
// Lets gtest print a case by its name rather than dumping its bytes.
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class TemporaryFiles : public HandleTest,
                       public testing::WithParamInterface<Ending> {};

TEST_P(TemporaryFiles, HaveNoNameUntilTheyMove) {
  const Ending& c = GetParam();
  // A hidden-style name. Names() must still be empty after the handle closes, so the listing shows
  // nothing at all.
  const std::string temporary = Path(".zk0001.TMP");
  const HANDLE file = CreateTemporary(temporary);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "new bytes", 9, &written, nullptr));
  EXPECT_TRUE(Names().empty());
  ASSERT_TRUE(CloseHandle(file));
  EXPECT_TRUE(Names().empty());
  // Its name is taken all the same.
  EXPECT_EQ(CreateTemporary(temporary), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_EXISTS});

  // Each Ending moves, replaces or deletes the temporary; afterwards the folder must hold exactly
  // c.names.
  EXPECT_TRUE(c.end(*this, temporary));
  EXPECT_EQ(Names(), c.names);
  if (c.file) {
    EXPECT_EQ(Bytes(Path(c.file)), "new bytes");
  }
  // Gone from the layer too.
  EXPECT_FALSE(DeleteFileA(temporary.c_str()));
}

// The last argument names each instance after its Ending.
INSTANTIATE_TEST_SUITE_P(
    Endings, TemporaryFiles,
    testing::Values(Ending{"MovedToANewName",
                           [](FileTest& t, const std::string& temporary) {
                             // MOVEFILE_WRITE_THROUGH is given here only; the move must still land
                             // under the new name.
                             return MoveFileExA(temporary.c_str(),
                                                t.Path("new.txt").c_str(),
                                                MOVEFILE_REPLACE_EXISTING |
                                                    MOVEFILE_WRITE_THROUGH);
                           },
                           {"new.txt"},
                           "new.txt"},
                    Ending{"MovedOverAFile",
                           [](FileTest& t, const std::string& temporary) {
                             // MakeFile runs before the move, so old.txt with "old" exists and is
                             // replaced.
                             return MoveFileExA(
                                 temporary.c_str(),
                                 t.MakeFile("old.txt", "old").c_str(),
                                 MOVEFILE_REPLACE_EXISTING);
                           },
                           {"old.txt"},
                           "old.txt"},
                    Ending{"ReplacedAFile",
                           [](FileTest& t, const std::string& temporary) {
                             // ReplaceFileA takes the file to replace first and the replacement
                             // second. There is no backup name and flags are 0.
                             return ReplaceFileA(
                                 t.MakeFile("old.txt", "old").c_str(),
                                 temporary.c_str(), nullptr, 0, nullptr,
                                 nullptr);
                           },
                           {"old.txt"},
                           "old.txt"},
                    Ending{"Deleted",
                           [](FileTest&, const std::string& temporary) {
                             return DeleteFileA(temporary.c_str());
                           },
                           {},
                           nullptr}),
    [](const testing::TestParamInfo<Ending>& info) {
      return std::string(info.param.name);
    });

// Without MOVEFILE_REPLACE_EXISTING the move is refused. The old file keeps "old", and the
// temporary survives, so the DeleteFileA at the end must succeed.
TEST_F(HandleTest, MovingATemporaryFileOntoAFileWithoutReplacingFails) {
  const std::string temporary = Path(".zk0001.TMP");
  const HANDLE file = CreateTemporary(temporary);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const std::string old = MakeFile("old.txt", "old");
  EXPECT_FALSE(MoveFileExA(temporary.c_str(), old.c_str(), 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_ALREADY_EXISTS});
  EXPECT_EQ(Bytes(old), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
  EXPECT_TRUE(DeleteFileA(temporary.c_str()));
}

// Replacing by renaming: the new file takes the old one's owner, group and
// permissions.
TEST_F(HandleTest, ReplacingARegularFileKeepsItsOwnerGroupAndPermissions) {
  const std::string old = MakeFile("old.txt", "old");
  // As root, the file is given ids unlike the test's own, so keeping them is visible. Otherwise
  // chown to the test's own ids still checks the path.
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 4242 : geteuid();
  const gid_t group = root ? 4343 : getegid();
  ASSERT_EQ(chown(old.c_str(), owner, group), 0);
  // 0604 differs from what the umask would give a new file, so a replacement with fresh
  // permissions shows.
  ASSERT_EQ(chmod(old.c_str(), 0604), 0);
  const ino_t before = InodeOf(old);
  const std::string fresh = MakeFile("new.txt", "new bytes");

  ASSERT_TRUE(
      ReplaceFileA(old.c_str(), fresh.c_str(), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(Bytes(old), "new bytes");
  // A different inode shows that the replacement was renamed over the name.
  EXPECT_NE(InodeOf(old), before) << "renamed over, not written in place";
  struct stat status;
  ASSERT_EQ(stat(old.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, owner);
  EXPECT_EQ(status.st_gid, group);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
  EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
}

// Where renaming would split the file from its other names, its bytes are
// written in place and the replacement goes.
TEST_F(HandleTest, AHardLinkedFileIsWrittenInPlace) {
  const std::string old = MakeFile("old.txt", "old");
  // A second name for the same inode. A rename would leave other.txt holding "old", so the equal
  // inode and other.txt's bytes show an in-place write. new.txt must be gone.
  fs::create_hard_link(old, Path("other.txt"));
  const ino_t before = InodeOf(old);
  const std::string fresh = MakeFile("new.txt", "new bytes");

  ASSERT_TRUE(
      ReplaceFileA(old.c_str(), fresh.c_str(), nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(Bytes(old), "new bytes");
  EXPECT_EQ(InodeOf(old), before) << "the same file";
  EXPECT_EQ(Bytes(Path("other.txt")), "new bytes");
  EXPECT_EQ(Names(), (std::vector<std::string>{"old.txt", "other.txt"}));
}

// The file a symbolic link names is replaced; the link stays.
TEST_F(HandleTest, ReplacingThroughASymbolicLinkKeepsTheLink) {
  MakeFile("real.txt", "old");
  // The relative target resolves inside the test's folder.
  fs::create_symlink("real.txt", Path("link.txt"));
  const std::string fresh = MakeFile("new.txt", "new bytes");

  ASSERT_TRUE(ReplaceFileA(Path("link.txt").c_str(), fresh.c_str(), nullptr, 0,
                           nullptr, nullptr));
  // The link is still a link and real.txt has the new bytes. The replacement new.txt no longer
  // appears.
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(Bytes(Path("real.txt")), "new bytes");
  EXPECT_EQ(Names(), (std::vector<std::string>{"link.txt", "real.txt"}));
}

// A replacement on another file system cannot be renamed over the file.
TEST_F(HandleTest, AReplacementOnAnotherFileSystemIsWrittenInPlace) {
  // Needs a folder on another device. The test skips when either stat fails or both share st_dev.
  const fs::path other = "/dev/shm";
  struct stat here;
  struct stat there;
  if (stat(other.c_str(), &there) != 0 || stat(dir_.c_str(), &here) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << "needs /dev/shm on a file system of its own";
  const std::string old = MakeFile("old.txt", "old");
  const ino_t before = InodeOf(old);
  char temporary[4096];
  // With 0 as the number, GetTempFileNameA makes the file, so the open below needs no O_CREAT.
  ASSERT_NE(GetTempFileNameA(other.c_str(), "zk", 0, temporary), 0u);
  {
    const int fd = open(temporary, O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "new bytes", 9), 9);
    close(fd);
  }
  // The replacement is removed before any assertion, so a failing run leaves nothing in /dev/shm.
  const bool replaced =
      ReplaceFileA(old.c_str(), temporary, nullptr, 0, nullptr, nullptr);
  const bool left = fs::exists(temporary);
  if (left) fs::remove(temporary);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(Bytes(old), "new bytes");
  // The same inode shows the bytes were copied in, since a rename across devices is impossible.
  EXPECT_EQ(InodeOf(old), before);
  EXPECT_FALSE(left) << "the replacement stayed";
  EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
}

TEST_F(HandleTest, TemporaryNamesAreMadeOrMadeAndTaken) {
  char name[4096];
  // A number given: the name only, with three bytes of the prefix.
  EXPECT_EQ(GetTempFileNameA(dir_.c_str(), ".zkx", 0xAB, name), 0xABu);
  EXPECT_EQ(std::string(name), Path(".zk00AB.TMP"));
  EXPECT_TRUE(Names().empty());
  // None given: a free name, whose file is made.
  const std::regex form(".zk[0-9A-F]{4}\\.TMP");
  std::vector<std::string> made;
  for (int i = 0; i < 2; ++i) {
    const UINT unique =
        GetTempFileNameA((dir_.string() + "/").c_str(), ".zk", 0, name);
    ASSERT_NE(unique, 0u);
    const std::string file = fs::path(name).filename();
    EXPECT_TRUE(std::regex_match(file, form)) << file;
    EXPECT_EQ(std::string(name), Path(file));
    // The chosen name's file exists and is empty.
    EXPECT_EQ(fs::file_size(name), 0u);
    made.push_back(file);
  }
  std::sort(made.begin(), made.end());
  // Two calls in a row must pick different free names.
  EXPECT_NE(made[0], made[1]);
  EXPECT_EQ(Names(), made);
}

TEST_F(HandleTest, TheTemporaryFolderIsTmpdirOrTmp) {
  // setenv may invalidate the pointer getenv returned, so the value is copied now for the restore
  // at the end.
  const char* const saved = std::getenv("TMPDIR");
  const std::string savedValue = saved ? saved : "";
  struct Case {
    const char* tmpdir;  // null: unset
    const char* path;
  };
  // A missing trailing slash is added and an existing one is not doubled. An unset or relative
  // TMPDIR falls back to /tmp/.
  for (const Case& c : {Case{"/some/where", "/some/where/"},
                        Case{"/some/where/", "/some/where/"},
                        Case{nullptr, "/tmp/"}, Case{"relative", "/tmp/"}}) {
    SCOPED_TRACE(c.tmpdir ? c.tmpdir : "unset");
    if (c.tmpdir)
      setenv("TMPDIR", c.tmpdir, 1);
    else
      unsetenv("TMPDIR");
    const std::string expected = c.path;
    // The marker shows whether the too-small call wrote anything.
    char buffer[64] = "untouched";
    // Too small: the size needed, zero included, and nothing stored.
    EXPECT_EQ(GetTempPathA(static_cast<DWORD>(expected.size()), buffer),
              expected.size() + 1);
    EXPECT_STREQ(buffer, "untouched");
    // With room, the length without the zero comes back: 5 for "/tmp/".
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
  }
  if (saved)
    setenv("TMPDIR", savedValue.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

// Every write goes on to its end when a non-blocking pipe is full: it waits
// for the reader, which here takes 4 KiB every millisecond.
struct Writer {
  const char* name;
  // The captureless lambdas below convert to this pointer. It returns true only if every byte was
  // written.
  bool (*write)(int fd, const std::string& bytes);
};
void PrintTo(const Writer& c, std::ostream* os) { *os << c.name; }

class SlowReader : public HandleTest,
                   public testing::WithParamInterface<Writer> {};

TEST_P(SlowReader, GetsEveryByte) {
  const HangGuard guard;
  int ends[2];
  MakePipe(ends);
  // Only the write end is non-blocking, so a plain write(2) would stop with EAGAIN once the pipe
  // fills. 1 MiB is far more than a pipe's usual buffer.
  ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 31 >> 3);
  std::string got;
  // Takes at most 4 KiB and then sleeps 1 ms, so the writer keeps finding the pipe full. That is
  // 256 reads for 1 MiB, at least about a quarter second.
  std::thread reader([&] {
    char piece[4096];
    while (got.size() < bytes.size()) {
      const ssize_t n = read(ends[0], piece, sizeof piece);
      // Stops on end or error rather than spinning. A short result then fails the comparison.
      if (n <= 0) break;
      got.append(piece, static_cast<std::size_t>(n));
      usleep(1000);
    }
  });
  // The reader thread fills got, so it is joined before got is checked.
  const bool written = GetParam().write(ends[1], bytes);
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size();
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SlowReader,
    testing::Values(Writer{"WriteFile",
                           [](int fd, const std::string& bytes) {
                             DWORD written = 0;
                             // Success needs both a true return and a full count.
                             return WriteFile(AsHandle(fd), bytes.data(),
                                              static_cast<DWORD>(bytes.size()),
                                              &written, nullptr) &&
                                    written == bytes.size();
                           }},
                    Writer{"_lwrite",
                           [](int fd, const std::string& bytes) {
                             // _lwrite takes the descriptor itself as its HFILE and returns the
                             // count written.
                             return _lwrite(fd, bytes.data(),
                                            static_cast<UINT>(bytes.size())) ==
                                    bytes.size();
                           }}),
    [](const testing::TestParamInfo<Writer>& info) {
      return std::string(info.param.name);
    });

// CreateFileA opens a FIFO without waiting; ReadFile then waits for data, as
// a read of a pipe does on Windows.
TEST_F(HandleTest, ReadFileOfAFifoWaitsForTheWriter) {
  const HangGuard guard;
  // CreateFileA opens the FIFO for reading while it has no writer.
  const std::string fifo = MakeFifo("fifo");
  const HANDLE in = CreateFileA(fifo.c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  // Opened after the read end exists, so this blocking open for writing returns at once.
  const int writer = Keep(open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_GE(writer, 0);
  // Writes after 50 ms, so ReadFile is most likely already waiting. A read that returned early
  // would give 0 bytes and fail the "late" check.
  std::thread late([&] {
    usleep(50 * 1000);
    EXPECT_EQ(write(writer, "late", 4), 4);
  });
  char buffer[16];
  DWORD read = 0;
  // The buffer holds 16 bytes, but ReadFile returns with the 4 that arrived.
  EXPECT_TRUE(ReadFile(in, buffer, sizeof buffer, &read, nullptr));
  late.join();
  EXPECT_EQ(std::string(buffer, read), "late");
  CloseHandle(in);
}

}  // namespace
