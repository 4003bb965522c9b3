// The layer's KERNEL32 file functions of 16-bit Windows (_lopen, ...),
// GetFileType and the last error, on real files, FIFOs, pipes and devices.
// Needs no display.
#include <windows.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <ostream>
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
using win32_file_test::kSystemFlags;
using win32_file_test::MessageText;

// A single _lread call. HFILE_ERROR cast to UINT marks failure and gives "<failed>", which no
// expected content matches. Otherwise the string is cut to the count returned.
std::string ReadAll(HFILE file, UINT size) {
  std::string bytes(size, '\0');
  const UINT got = _lread(file, bytes.data(), size);
  if (got == static_cast<UINT>(HFILE_ERROR)) return "<failed>";
  bytes.resize(got);
  return bytes;
}

TEST_F(FileTest, WritesSeeksAndReadsBack) {
  const std::string path = Path("round.txt");
  // 21 bytes: "Zorkel\r\n" is 8, so seeking 8 lands on "l33t". Seeking -3 from the end lands at
  // 18, the start of "two".
  const std::string text = "Zorkel\r\nl33t line two";
  const LONG size = static_cast<LONG>(text.size());

  const HFILE file = _lcreat(path.c_str(), 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, text.data(), text.size()), text.size());
  // _llseek returns the new position: 21 at the end.
  EXPECT_EQ(_llseek(file, 0, FILE_END), size);
  EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), 0);
  EXPECT_EQ(_llseek(file, 8, FILE_CURRENT), 8);
  EXPECT_EQ(ReadAll(file, 100), text.substr(8));
  EXPECT_EQ(ReadAll(file, 100), "");  // at the end
  EXPECT_EQ(_llseek(file, -3, FILE_END), size - 3);
  EXPECT_EQ(ReadAll(file, 2), "tw");
  EXPECT_EQ(_lclose(file), 0);

  // Reading back gives the CR LF unchanged; there is no text-mode translation.
  const HFILE again = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(again, HFILE_ERROR);
  EXPECT_EQ(ReadAll(again, 100), text);
  EXPECT_EQ(_lclose(again), 0);
  // A run of successful calls leaves the thread's last error at NO_ERROR.
  EXPECT_EQ(GetLastError(), DWORD{NO_ERROR});
}

TEST_F(FileTest, ReadsAFiveMebibyteFileInOneCall) {
  // One _lread asked for more than 5 MiB must return the whole file.
  std::string bytes(5 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 7919) >> 5);
  const std::string path = Path("big.bin");
  const HFILE out = _lcreat(path.c_str(), 0);
  ASSERT_NE(out, HFILE_ERROR);
  ASSERT_EQ(_lwrite(out, bytes.data(), bytes.size()), bytes.size());
  ASSERT_EQ(_lclose(out), 0);
  EXPECT_EQ(fs::file_size(path), bytes.size());

  const HFILE in = _lopen(path.c_str(), OF_READ);
  ASSERT_NE(in, HFILE_ERROR);
  EXPECT_TRUE(ReadAll(in, bytes.size() + 100) == bytes);
  EXPECT_EQ(_lclose(in), 0);
}

// The writer puts each piece in only once the pipe is empty, so every
// read(2) gets at most one piece: _lread must gather them all.
TEST_F(FileTest, ReadGathersAPipeDeliveredInPieces) {
  const HangGuard guard;
  int ends[2];
  // Made with pipe2 directly, because the writer thread closes the write end itself.
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  Keep(ends[0]);
  std::string message;
  // Each "pieceN" is 6 bytes: 100 of them make 600.
  for (int i = 0; i < 100; ++i) message += "piece" + std::to_string(i % 10);
  std::atomic<bool> readerDone = false;
  std::thread writer([&] {
    for (std::size_t at = 0; at < message.size() && !readerDone; at += 6) {
      // Waits until FIONREAD reports the pipe empty, so each read(2) can see at most one piece.
      // readerDone ends the wait if the reader has already returned.
      int queued = 1;
      while (!readerDone && ioctl(ends[0], FIONREAD, &queued) == 0 &&
             queued > 0)
        std::this_thread::yield();
      EXPECT_EQ(write(ends[1], message.data() + at, 6), 6);
    }
    // Closing gives end of file, so _lread, asked for 610 bytes, can return with the 600 sent.
    close(ends[1]);
  });
  const std::string got = ReadAll(ends[0], message.size() + 10);
  // Set after the read so a writer still waiting on a non-empty pipe can stop.
  readerDone = true;
  writer.join();
  EXPECT_EQ(got, message);
}

TEST_F(FileTest, WriteOfNoBytesEndsTheFileAtThePosition) {
  // A zero-byte write at position 3 cuts "abcdefgh" to "abc". The position stays at 3.
  const std::string path = MakeFile("cut.txt", "abcdefgh");
  const HFILE file = Keep(_lopen(path.c_str(), OF_READWRITE));
  ASSERT_NE(file, HFILE_ERROR);
  ASSERT_EQ(_llseek(file, 3, FILE_BEGIN), 3);
  EXPECT_EQ(_lwrite(file, "", 0), 0u);
  EXPECT_EQ(fs::file_size(path), 3u);
  EXPECT_EQ(_llseek(file, 0, FILE_END), 3);
  EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), 0);
  EXPECT_EQ(ReadAll(file, 10), "abc");
}

TEST_F(FileTest, CreateTruncatesAndGivesTheAttributeMode) {
  struct Case {
    const char* name;
    int attribute;
    mode_t mode;  // under umask 022
  };
  // Attribute 0 gives 0644 and attribute 1 gives 0444.
  const Case cases[] = {{"normal.txt", 0, 0644}, {"read-only.txt", 1, 0444}};
  const mode_t savedMask = umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed first, so _lcreat makes a new one and its mode comes from the attribute.
    const std::string path = MakeFile(c.name, "old contents");
    fs::remove(path);
    const HFILE created = Keep(_lcreat(path.c_str(), c.attribute));
    ASSERT_NE(created, HFILE_ERROR);
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
    // The handle reads and writes whatever the attribute.
    EXPECT_EQ(_lwrite(created, "new", 3), 3u);
    EXPECT_EQ(_llseek(created, 0, FILE_BEGIN), 0);
    EXPECT_EQ(ReadAll(created, 10), "new");
  }
  umask(savedMask);

  // An existing file is cut to zero bytes.
  const std::string existing = MakeFile("existing.txt", "old contents");
  const HFILE truncated = Keep(_lcreat(existing.c_str(), 0));
  ASSERT_NE(truncated, HFILE_ERROR);
  EXPECT_EQ(fs::file_size(existing), 0u);
}

TEST_F(FileTest, HandlesCloseOnExecAndOnlyFifosStayNonBlocking) {
  const HangGuard guard;
  struct Case {
    const char* name;
    HFILE handle;
    bool nonBlocking;
  };
  // The FIFO is opened for reading with no writer. Only its handle must keep O_NONBLOCK.
  const Case cases[] = {
      {"created", Keep(_lcreat(Path("made.txt").c_str(), 0)), false},
      {"opened", Keep(_lopen(MakeFile("f.txt", "x").c_str(), OF_READ)), false},
      {"fifo", Keep(_lopen(MakeFifo("fifo").c_str(), OF_READ)), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.handle, HFILE_ERROR);
    EXPECT_NE(fcntl(c.handle, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ((fcntl(c.handle, F_GETFL) & O_NONBLOCK) != 0, c.nonBlocking);
  }
}

TEST_F(FileTest, FileTypeTellsDiskCharAndPipe) {
  const HangGuard guard;
  // Marks a case to skip when mknod is refused. It differs from -1, which ASSERT_GE catches as a
  // failed open.
  constexpr int kNoNode = -2;
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
  Keep(sockets[0]);
  Keep(sockets[1]);
  int ends[2];
  MakePipe(ends);
  struct Case {
    const char* name;
    int fd;
    DWORD type;
  };
  // The folder is opened with open(2), since _lopen refuses folders (see the failure table). A
  // block device is expected to report FILE_TYPE_CHAR.
  const Case cases[] = {
      {"regular file", Keep(_lcreat(Path("disk.txt").c_str(), 0)),
       FILE_TYPE_DISK},
      {"fifo", Keep(_lopen(MakeFifo("fifo").c_str(), OF_READ)), FILE_TYPE_PIPE},
      {"pipe", ends[1], FILE_TYPE_PIPE},
      {"socket", sockets[0], FILE_TYPE_PIPE},
      {"/dev/zero", Keep(_lopen("/dev/zero", OF_READ)), FILE_TYPE_CHAR},
      {"/dev/null", Keep(_lopen("/dev/null", OF_READWRITE)), FILE_TYPE_CHAR},
      {"directory", Keep(open(dir_.c_str(), O_RDONLY | O_DIRECTORY)),
       FILE_TYPE_UNKNOWN},
      // A loop device's number (in use or not); making the node needs root.
      {"block device",
       mknod(Path("disk").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0
           ? Keep(open(Path("disk").c_str(), O_RDONLY | O_NONBLOCK))
           : kNoNode,
       FILE_TYPE_CHAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fd == kNoNode) continue;
    ASSERT_GE(c.fd, 0);
    // A prior error is planted so the folder case can show that GetFileType clears it to NO_ERROR.
    SetLastError(ERROR_GEN_FAILURE);
    EXPECT_EQ(GetFileType(AsHandle(c.fd)), c.type);
    if (c.type == FILE_TYPE_UNKNOWN) {
      EXPECT_EQ(GetLastError(), DWORD{NO_ERROR});
    }
  }
}

// What a name is: a table of files, folders and names that are not there.
TEST_F(FileTest, FileAttributesTellWhatANameIs) {
  // Made and closed at once; only their attributes matter. chmod 0444 should give READONLY and the
  // leading dot HIDDEN.
  _lclose(_lcreat(Path("plain.txt").c_str(), 0));
  _lclose(_lcreat(Path("locked.txt").c_str(), 0));
  ASSERT_EQ(chmod(Path("locked.txt").c_str(), 0444), 0);
  _lclose(_lcreat(Path(".hidden").c_str(), 0));
  fs::create_directory(Path("folder"));
  struct Case {
    std::string name;
    DWORD attributes;
    DWORD error;  // the last error when the attributes are invalid
  };
  const Case cases[] = {
      {Path("plain.txt"), FILE_ATTRIBUTE_NORMAL, 0},
      {Path("locked.txt"), FILE_ATTRIBUTE_READONLY, 0},
      {Path(".hidden"), FILE_ATTRIBUTE_HIDDEN, 0},
      {Path("folder"), FILE_ATTRIBUTE_DIRECTORY, 0},
      {Path("folder") + "/", FILE_ATTRIBUTE_DIRECTORY, 0},
      {Path("missing.txt"), INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {Path("nowhere/missing.txt"), INVALID_FILE_ATTRIBUTES,
       ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared first, so the error check sees what GetFileAttributesA set.
    SetLastError(NO_ERROR);
    EXPECT_EQ(GetFileAttributesA(c.name.c_str()), c.attributes);
    if (c.attributes == INVALID_FILE_ATTRIBUTES) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

TEST_F(FileTest, FifoWithNoWriterReadsNothingAtOnce) {
  const HangGuard guard;
  const HFILE fifo = Keep(_lopen(MakeFifo("fifo").c_str(), OF_READ));
  ASSERT_NE(fifo, HFILE_ERROR);
  char byte;
  // With no writer, the read returns 0 bytes at once; it does not wait.
  EXPECT_EQ(_lread(fifo, &byte, 1), 0u);
}

TEST_F(FileTest, SeekPastWhatLongHoldsFailsAndStays) {
  const HFILE file = Keep(_lcreat(Path("sparse.bin").c_str(), 0));
  ASSERT_NE(file, HFILE_ERROR);
  // A sparse file of 3 GiB, past the 2 GiB - 1 a LONG holds.
  ASSERT_EQ(ftruncate(file, off_t{3} << 30), 0);
  ASSERT_EQ(_llseek(file, 10, FILE_BEGIN), 10);

  // 3 << 30 = 3221225472 does not fit in a LONG. The seek fails with ERROR_FILE_TOO_LARGE and
  // leaves the position at 10.
  EXPECT_EQ(_llseek(file, 0, FILE_END), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_TOO_LARGE});
  EXPECT_EQ(MessageText(ERROR_FILE_TOO_LARGE),
            "The file size exceeds the limit allowed and cannot be saved.\r\n");
  EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 10);
  // The last position a LONG holds is still reachable.
  EXPECT_EQ(_llseek(file, -(LONG{1} << 30) - 1, FILE_END), INT32_MAX);
}

// Each case sets up, makes one failing call and says whether that call
// returned the documented failure value.
struct FailureCase {
  const char* name;
  // Sets up in the fixture's folder and returns true only if the call gave its failure value.
  bool (*call)(FileTest& test);
  // The last error expected after the call.
  DWORD code;
  const char* text;  // FormatMessageA's, without the CR LF
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// Each instance gets a fresh fixture, so names like a.txt can be reused. Codes set by a failing
// system call read with that call's Linux wording; codes the layer chooses itself have fixed text.
const FailureCase kFailures[] = {
    {"OpenMissingFile",
     [](FileTest& t) {
       return _lopen(t.Path("missing.txt").c_str(), OF_READ) == HFILE_ERROR;
     },
     ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {"OpenInMissingFolder",
     [](FileTest& t) {
       return _lopen(t.Path("nowhere/a.txt").c_str(), OF_READ) == HFILE_ERROR;
     },
     ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {"CreateInMissingFolder",
     [](FileTest& t) {
       return _lcreat(t.Path("nowhere/a.txt").c_str(), 0) == HFILE_ERROR;
     },
     ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {"OpenUnderARegularFile",
     [](FileTest& t) {
       const std::string file = t.MakeFile("plain.txt", "x");
       // A path through a regular file fails with ERROR_DIRECTORY.
       return _lopen((file + "/a.txt").c_str(), OF_READ) == HFILE_ERROR;
     },
     ERROR_DIRECTORY, "Not a directory"},
    {"OpenFolderToRead",
     [](FileTest& t) {
       // Path("") is the test's folder itself.
       return _lopen(t.Path("").c_str(), OF_READ) == HFILE_ERROR;
     },
     ERROR_ACCESS_DENIED, "Is a directory"},
    {"OpenFolderToWrite",
     [](FileTest& t) {
       return _lopen(t.Path("").c_str(), OF_READWRITE) == HFILE_ERROR;
     },
     ERROR_ACCESS_DENIED, "Is a directory"},
    {"CreateOverAFolder",
     [](FileTest& t) { return _lcreat(t.Path("").c_str(), 0) == HFILE_ERROR; },
     ERROR_ACCESS_DENIED, "Is a directory"},
    {"OpenNameTooLong",
     [](FileTest& t) {
       // A 300-byte name is longer than one file name may be.
       return _lopen(t.Path(std::string(300, 'n')).c_str(), OF_READ) ==
              HFILE_ERROR;
     },
     ERROR_FILENAME_EXCED_RANGE, "File name too long"},
    {"OpenSymbolicLinkLoop",
     [](FileTest& t) {
       // A link that names itself cannot be resolved.
       fs::create_symlink("loop", t.Path("loop"));
       return _lopen(t.Path("loop").c_str(), OF_READ) == HFILE_ERROR;
     },
     ERROR_CANT_RESOLVE_FILENAME, "Too many levels of symbolic links"},
    {"OpenFifoToWriteWithNoReader",
     [](FileTest& t) {
       // A FIFO opened for writing with no reader fails, with "No such device or address" as its
       // wording.
       return _lopen(t.MakeFifo("fifo").c_str(), OF_WRITE) == HFILE_ERROR;
     },
     ERROR_BAD_UNIT, "No such device or address"},
    {"OpenWithUnknownAccess",
     [](FileTest& t) {
       // 3 is not one of OF_READ (0), OF_WRITE (1) or OF_READWRITE (2).
       return _lopen(t.MakeFile("a.txt", "x").c_str(), 3) == HFILE_ERROR;
     },
     ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {"OpenNoName",
     [](FileTest&) { return _lopen(nullptr, OF_READ) == HFILE_ERROR; },
     ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {"CreateWithUnknownAttribute",
     [](FileTest& t) {
       // Only attributes 0 and 1 are used elsewhere; 8 is refused.
       return _lcreat(t.Path("a.txt").c_str(), 8) == HFILE_ERROR;
     },
     ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {"WriteToFullDevice",
     [](FileTest& t) {
       // Writes to /dev/full fail for lack of space.
       const HFILE full = t.Keep(_lopen("/dev/full", OF_WRITE));
       return full != HFILE_ERROR &&
              _lwrite(full, "x", 1) == static_cast<UINT>(HFILE_ERROR);
     },
     ERROR_DISK_FULL, "No space left on device"},
    {"WriteToReadOnlyHandle",
     [](FileTest& t) {
       const HFILE file =
           t.Keep(_lopen(t.MakeFile("a.txt", "x").c_str(), OF_READ));
       return file != HFILE_ERROR &&
              _lwrite(file, "y", 1) == static_cast<UINT>(HFILE_ERROR);
     },
     ERROR_ACCESS_DENIED, "Bad file descriptor"},
    {"TruncateThroughReadOnlyHandle",
     [](FileTest& t) {
       const HFILE file =
           t.Keep(_lopen(t.MakeFile("a.txt", "xyz").c_str(), OF_READ));
       // A zero-byte write cuts the file, so through a read-only handle it fails like any write.
       return file != HFILE_ERROR &&
              _lwrite(file, "", 0) == static_cast<UINT>(HFILE_ERROR);
     },
     ERROR_ACCESS_DENIED, "Bad file descriptor"},
    {"ReadFromWriteOnlyHandle",
     [](FileTest& t) {
       const HFILE file =
           t.Keep(_lopen(t.MakeFile("a.txt", "x").c_str(), OF_WRITE));
       char byte;
       return file != HFILE_ERROR &&
              _lread(file, &byte, 1) == static_cast<UINT>(HFILE_ERROR);
     },
     ERROR_ACCESS_DENIED, "Bad file descriptor"},
    {"WriteToPipeNobodyReads",
     [](FileTest& t) {
       int ends[2];
       if (pipe2(ends, O_CLOEXEC) != 0) return false;
       // With the read end closed, a write fails as a broken pipe.
       close(ends[0]);
       t.Keep(ends[1]);
       return _lwrite(ends[1], "x", 1) == static_cast<UINT>(HFILE_ERROR);
     },
     ERROR_BROKEN_PIPE, "Broken pipe"},
    {"ReadEmptyFifoThatHasAWriter",
     [](FileTest& t) {
       const std::string fifo = t.MakeFifo("fifo");
       const HFILE reader = t.Keep(_lopen(fifo.c_str(), OF_READ));
       // A non-blocking writer is opened after the reader so neither open waits. An empty FIFO
       // that has a writer then gives ERROR_NO_DATA.
       t.Keep(open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
       char byte;
       return reader != HFILE_ERROR &&
              _lread(reader, &byte, 1) == static_cast<UINT>(HFILE_ERROR);
     },
     ERROR_NO_DATA, "Resource temporarily unavailable"},
    {"SeekBeforeTheStart",
     [](FileTest& t) {
       const HFILE file = t.Keep(_lcreat(t.Path("a.txt").c_str(), 0));
       return file != HFILE_ERROR && _llseek(file, -1, FILE_BEGIN) == -1;
     },
     ERROR_NEGATIVE_SEEK, "Invalid argument"},
    {"SeekFromUnknownOrigin",
     [](FileTest& t) {
       const HFILE file = t.Keep(_lcreat(t.Path("a.txt").c_str(), 0));
       // 3 is none of FILE_BEGIN (0), FILE_CURRENT (1) or FILE_END (2).
       return file != HFILE_ERROR && _llseek(file, 0, 3) == -1;
     },
     ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {"SeekOnAPipe",
     [](FileTest& t) {
       int ends[2];
       t.MakePipe(ends);
       return _llseek(ends[0], 0, FILE_BEGIN) == -1;
     },
     ERROR_SEEK_ON_DEVICE, "Illegal seek"},
    {"CloseAClosedHandle",
     [](FileTest& t) {
       const HFILE file = _lcreat(t.Path("a.txt").c_str(), 0);
       // The first close must succeed for the second to test a closed handle.
       return file != HFILE_ERROR && _lclose(file) == 0 &&
              _lclose(file) == HFILE_ERROR;
     },
     ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {"ReadAClosedHandle",
     [](FileTest& t) {
       const HFILE file = _lcreat(t.Path("a.txt").c_str(), 0);
       char byte;
       return file != HFILE_ERROR && _lclose(file) == 0 &&
              _lread(file, &byte, 1) == static_cast<UINT>(HFILE_ERROR);
     },
     ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {"FileTypeOfAClosedHandle",
     [](FileTest& t) {
       const HFILE file = _lcreat(t.Path("a.txt").c_str(), 0);
       return file != HFILE_ERROR && _lclose(file) == 0 &&
              GetFileType(AsHandle(file)) == FILE_TYPE_UNKNOWN;
     },
     ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {"CreateMissingFile",
     [](FileTest& t) {
       return CreateFileA(t.Path("missing.txt").c_str(), GENERIC_READ, 0,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr) == INVALID_HANDLE_VALUE;
     },
     ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {"CreateNewOverAFile",
     [](FileTest& t) {
       return CreateFileA(t.MakeFile("a.txt", "x").c_str(), GENERIC_WRITE, 0,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr) == INVALID_HANDLE_VALUE;
     },
     ERROR_FILE_EXISTS, "File exists"},
    {"CreateNewTemporaryOverAFile",
     [](FileTest& t) {
       return CreateFileA(t.MakeFile("a.txt", "x").c_str(), GENERIC_WRITE, 0,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY,
                          nullptr) == INVALID_HANDLE_VALUE;
     },
     ERROR_FILE_EXISTS, "File exists"},
    {"CreateTemporaryInMissingFolder",
     [](FileTest& t) {
       return CreateFileA(t.Path("nowhere/a.txt").c_str(), GENERIC_WRITE, 0,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY,
                          nullptr) == INVALID_HANDLE_VALUE;
     },
     ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {"CreateWithADispositionNotOffered",
     [](FileTest& t) {
       return CreateFileA(t.Path("a.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                          nullptr) == INVALID_HANDLE_VALUE;
     },
     ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {"CreateFolderToRead",
     [](FileTest& t) {
       return CreateFileA(t.Path("").c_str(), GENERIC_READ, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr) == INVALID_HANDLE_VALUE;
     },
     ERROR_ACCESS_DENIED, "Is a directory"},
    {"ReadFileAsynchronously",
     [](FileTest& t) {
       const HFILE file =
           t.Keep(_lopen(t.MakeFile("a.txt", "x").c_str(), OF_READ));
       char byte;
       DWORD read = 1;
       // A non-null overlapped pointer is refused. read starts at 1 so the check shows the call
       // reset it to 0.
       const LPOVERLAPPED overlapped = reinterpret_cast<LPOVERLAPPED>(&byte);
       return !ReadFile(AsHandle(file), &byte, 1, &read, overlapped) &&
              read == 0;
     },
     ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {"WriteFileToPipeNobodyReads",
     [](FileTest& t) {
       int ends[2];
       if (pipe2(ends, O_CLOEXEC) != 0) return false;
       close(ends[0]);
       t.Keep(ends[1]);
       // Starts at 1 so the check shows WriteFile set it to 0.
       DWORD written = 1;
       return !WriteFile(AsHandle(ends[1]), "x", 1, &written, nullptr) &&
              written == 0;
     },
     ERROR_BROKEN_PIPE, "Broken pipe"},
    {"SizeOfAPipe",
     [](FileTest& t) {
       int ends[2];
       t.MakePipe(ends);
       LARGE_INTEGER size;
       // A pipe has no size, so GetFileSizeEx fails with ERROR_INVALID_FUNCTION.
       return !GetFileSizeEx(AsHandle(ends[0]), &size);
     },
     ERROR_INVALID_FUNCTION, "Incorrect function."},
    {"CloseHandleTwice",
     [](FileTest& t) {
       const HFILE file = _lcreat(t.Path("a.txt").c_str(), 0);
       return file != HFILE_ERROR && CloseHandle(AsHandle(file)) &&
              !CloseHandle(AsHandle(file));
     },
     ERROR_INVALID_HANDLE, "Bad file descriptor"},
    {"DeleteMissingFile",
     [](FileTest& t) { return !DeleteFileA(t.Path("missing.txt").c_str()); },
     ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {"DeleteAFolder",
     [](FileTest& t) {
       fs::create_directory(t.Path("folder"));
       return !DeleteFileA(t.Path("folder").c_str());
     },
     ERROR_ACCESS_DENIED, "Is a directory"},
    {"MoveOntoAFileWithoutReplacing",
     [](FileTest& t) {
       return !MoveFileExA(t.MakeFile("a.txt", "a").c_str(),
                           t.MakeFile("b.txt", "b").c_str(), 0);
     },
     ERROR_ALREADY_EXISTS, "File exists"},
    {"MoveAMissingFile",
     [](FileTest& t) {
       return !MoveFileExA(t.Path("missing.txt").c_str(),
                           t.Path("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING);
     },
     ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {"MoveIntoAMissingFolder",
     [](FileTest& t) {
       return !MoveFileExA(t.MakeFile("a.txt", "a").c_str(),
                           t.Path("nowhere/b.txt").c_str(),
                           MOVEFILE_REPLACE_EXISTING);
     },
     ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {"MoveWithCopyingAllowed",
     [](FileTest& t) {
       return !MoveFileExA(t.MakeFile("a.txt", "a").c_str(),
                           t.Path("b.txt").c_str(), MOVEFILE_COPY_ALLOWED);
     },
     ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {"ReplaceAMissingFile",
     [](FileTest& t) {
       return !ReplaceFileA(t.Path("missing.txt").c_str(),
                            t.MakeFile("new.txt", "new").c_str(), nullptr, 0,
                            nullptr, nullptr);
     },
     ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {"ReplaceWithAMissingFile",
     [](FileTest& t) {
       return !ReplaceFileA(t.MakeFile("old.txt", "old").c_str(),
                            t.Path("missing.txt").c_str(), nullptr, 0, nullptr,
                            nullptr);
     },
     ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {"ReplaceKeepingABackup",
     [](FileTest& t) {
       return !ReplaceFileA(t.MakeFile("old.txt", "old").c_str(),
                            t.MakeFile("new.txt", "new").c_str(),
                            t.Path("old.bak").c_str(), 0, nullptr, nullptr);
     },
     ERROR_NOT_SUPPORTED, "The request is not supported."},
    {"TemporaryNameInTooLongAFolder",
     [](FileTest&) {
       char name[8192];
       // The folder alone is 4083 bytes, so folder, prefix and number do not fit. This fails with
       // ERROR_BUFFER_OVERFLOW even though a number is given.
       return GetTempFileNameA(std::string(4083, 'd').c_str(), "zk", 1, name) ==
              0;
     },
     ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {"TemporaryFileInAMissingFolder",
     [](FileTest& t) {
       char name[4096];
       return GetTempFileNameA(t.Path("nowhere").c_str(), "zk", 0, name) == 0;
     },
     ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {"FileTypeOfANegativeHandle",
     [](FileTest&) {
       // A negative handle fails without a system call, so its text is the fixed one.
       return GetFileType(reinterpret_cast<HANDLE>(INT_PTR{-1})) ==
              FILE_TYPE_UNKNOWN;
     },
     ERROR_INVALID_HANDLE, "The handle is invalid."},
};

class FailureTest : public FileTest,
                    public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, SetsTheCodeAndItsText) {
  const HangGuard guard;
  const FailureCase& c = GetParam();
  // The code is read right after the call, before anything else can change it. MessageText's
  // result must be the table's text followed by CR LF.
  EXPECT_TRUE(c.call(*this));
  const DWORD code = GetLastError();
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(MessageText(code), std::string(c.text) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Calls, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return info.param.name; });

TEST_F(FileTest, MessageNeedsRoomForTheTextAndItsZero) {
  // Makes the thread's last system failure a folder open, so ERROR_ACCESS_DENIED reads "Is a
  // directory".
  ASSERT_EQ(_lopen(Path("").c_str(), OF_READ), HFILE_ERROR);
  const DWORD code = GetLastError();
  const std::string text = "Is a directory\r\n";
  struct Case {
    DWORD size;
    bool fits;
  };
  // "Is a directory\r\n" is 16 bytes. Sizes 0, 1 and 16 leave no room for the zero; 17 fits and
  // returns 16.
  for (const Case& c : {Case{0, false}, Case{1, false},
                        Case{static_cast<DWORD>(text.size()), false},
                        Case{static_cast<DWORD>(text.size() + 1), true}}) {
    SCOPED_TRACE(c.size);
    // 17 '#' bytes, so the fitting case must end with exactly one zero.
    std::string buffer(text.size() + 1, '#');
    // Each refused call sets ERROR_INSUFFICIENT_BUFFER, so the code is put back. The Linux wording
    // still holds afterwards, as the last case shows.
    SetLastError(code);
    const DWORD stored = FormatMessageA(kSystemFlags, nullptr, code, 0,
                                        buffer.data(), c.size, nullptr);
    if (c.fits) {
      EXPECT_EQ(stored, text.size());
      EXPECT_EQ(buffer, text + '\0');
    } else {
      EXPECT_EQ(stored, 0u);
      EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    }
  }
}

TEST_F(FileTest, MessageFlagsLanguagesAndCodes) {
  // A failure from the system: its code has Linux's wording, others not.
  ASSERT_EQ(_lopen(Path("").c_str(), OF_READ), HFILE_ERROR);
  struct Case {
    const char* name;
    DWORD flags;
    DWORD code;
    DWORD language;
    const char* text;  // nullptr: fails with `failure`
    DWORD failure;
  };
  // Cases with text must succeed and leave NO_ERROR. Cases with a null text must store nothing and
  // set the failure given.
  const Case cases[] = {
      {"system code", kSystemFlags, ERROR_ACCESS_DENIED, 0,
       "Is a directory\r\n", 0},
      {"inserts not ignored", FORMAT_MESSAGE_FROM_SYSTEM, ERROR_ACCESS_DENIED,
       0, "Is a directory\r\n", 0},
      {"US English", kSystemFlags, ERROR_ACCESS_DENIED, 0x0409,
       "Is a directory\r\n", 0},
      {"another code", kSystemFlags, ERROR_FILE_NOT_FOUND, 0,
       "The system cannot find the file specified.\r\n", 0},
      {"success", kSystemFlags, NO_ERROR, 0x0400,
       "The operation completed successfully.\r\n", 0},
      {"unknown code", kSystemFlags, 0xDEAD, 0, nullptr,
       ERROR_MR_MID_NOT_FOUND},
      {"French", kSystemFlags, ERROR_ACCESS_DENIED, 0x040C, nullptr,
       ERROR_RESOURCE_LANG_NOT_FOUND},
      {"no source", FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_ACCESS_DENIED, 0,
       nullptr, ERROR_INVALID_PARAMETER},
      {"allocating", kSystemFlags | 0x0100, ERROR_ACCESS_DENIED, 0, nullptr,
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[256] = "";
    // Cleared first, so the success cases show FormatMessageA leaves it untouched.
    SetLastError(NO_ERROR);
    const DWORD stored = FormatMessageA(c.flags, nullptr, c.code, c.language,
                                        buffer, sizeof buffer, nullptr);
    if (c.text) {
      EXPECT_EQ(std::string(buffer, stored), c.text);
      EXPECT_EQ(GetLastError(), DWORD{NO_ERROR});
    } else {
      EXPECT_EQ(stored, 0u);
      EXPECT_EQ(GetLastError(), c.failure);
    }
  }
}

TEST_F(FileTest, SetLastErrorAloneGivesTheFixedText) {
  // The thread's last failure from the system is of another code.
  ASSERT_EQ(_lopen(Path("missing").c_str(), OF_READ), HFILE_ERROR);
  SetLastError(ERROR_DISK_FULL);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
  EXPECT_EQ(MessageText(GetLastError()),
            "There is not enough space on the disk.\r\n");
}

TEST_F(FileTest, LastErrorBelongsToItsThread) {
  ASSERT_EQ(_lopen(Path("missing").c_str(), OF_READ), HFILE_ERROR);
  // The main thread's last system failure is ERROR_FILE_NOT_FOUND; ERROR_BUSY is then set by hand.
  SetLastError(ERROR_BUSY);
  DWORD seenThere = 1;
  std::string textThere;
  // A new thread starts at NO_ERROR, and its own folder failure reads "Is a directory". Both
  // values are captured by reference and checked after join.
  std::thread other([&] {
    seenThere = GetLastError();
    if (_lopen(Path("").c_str(), OF_READ) == HFILE_ERROR)
      textThere = MessageText(GetLastError());
  });
  other.join();
  EXPECT_EQ(seenThere, DWORD{NO_ERROR});
  EXPECT_EQ(textThere, "Is a directory\r\n");
  // The other thread's calls leave this thread's code alone.
  EXPECT_EQ(GetLastError(), DWORD{ERROR_BUSY});
  // This thread never failed a folder open, so ERROR_ACCESS_DENIED keeps its fixed text here.
  EXPECT_EQ(MessageText(ERROR_ACCESS_DENIED), "Access is denied.\r\n");
}

}  // namespace
