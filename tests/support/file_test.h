// The fixture of the layer's file function tests: a private folder, files,
// FIFOs and pipes made without the code under test, and descriptors closed
// at the end of each test.
#pragma once

#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace win32_file_test {

namespace fs = std::filesystem;

inline constexpr DWORD kSystemFlags =
    FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// FormatMessageA's text for `code`; "" when it fails.
inline std::string MessageText(DWORD code) {
  char buffer[512];
  const DWORD stored = FormatMessageA(kSystemFlags, nullptr, code, 0, buffer,
                                      sizeof buffer, nullptr);
  return std::string(buffer, stored);
}

inline HANDLE AsHandle(int fd) { return reinterpret_cast<HANDLE>(INT_PTR{fd}); }

// A hang in the code under test ends the test process (SIGALRM) instead of
// blocking the suite.
class HangGuard {
 public:
  HangGuard() { alarm(20); }
  ~HangGuard() { alarm(0); }
};

class FileTest : public ::testing::Test {
 public:
  std::string Path(const std::string& name) const { return dir_ / name; }

  // A file holding `bytes`, made without the code under test.
  std::string MakeFile(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
    return path;
  }

  std::string MakeFifo(const std::string& name) {
    const std::string path = Path(name);
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  // Closes `fd` at the end of the test.
  int Keep(int fd) {
    if (fd >= 0) kept_.push_back(fd);
    return fd;
  }

  // A pipe whose ends both close at the end of the test.
  void MakePipe(int ends[2]) {
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    Keep(ends[0]);
    Keep(ends[1]);
  }

 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "win32-file-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    SetLastError(NO_ERROR);
  }

  void TearDown() override {
    for (int fd : kept_) close(fd);
    fs::remove_all(dir_);
  }

  fs::path dir_;

 private:
  std::vector<int> kept_;
};

}  // namespace win32_file_test
