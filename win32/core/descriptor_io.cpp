// Opening, writing, reading, flushing and closing descriptors for the
// layer's file functions.
#include "descriptor_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>

#include "descriptor_transfer.h"
#include "last_error.h"

namespace {

// Holds SIGPIPE back from the calling thread while it writes, so that a
// write to a pipe nobody reads fails with EPIPE, as on Windows, instead of
// ending the program. A SIGPIPE that was pending before is left alone.
class SigpipeHeldBack {
 public:
  // The constructor notes a SIGPIPE pending before the block, so the destructor consumes only one
  // that this scope raised.
  SigpipeHeldBack() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
  }
  ~SigpipeHeldBack() {
    sigset_t pending;
    // A SIGPIPE raised while blocked stays pending and would be delivered as soon as the old mask
    // returns, ending the program; a zero-timeout sigtimedwait takes it without waiting, retrying
    // after EINTR.
    if (!pendingBefore_ && sigpending(&pending) == 0 &&
        sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      while (sigtimedwait(&pipe_, nullptr, &now) == -1 && errno == EINTR) {
      }
    }
    // The mask is restored only after the pending signal is consumed, and the saved mask goes back
    // as it was.
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeHeldBack(const SigpipeHeldBack&) = delete;
  SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

 private:
  sigset_t pipe_;
  sigset_t saved_;
  bool pendingBefore_ = false;
};

}  // namespace

int DescriptorOf(HANDLE handle) {
  const INT_PTR value = reinterpret_cast<INT_PTR>(handle);
  // A handle is taken as a descriptor number cast to a pointer, so only values in 0..INT_MAX can
  // be one.
  if (value < 0 || value > INT_MAX) {
    SetLastErrorFromLayer(ERROR_INVALID_HANDLE);
    return -1;
  }
  return static_cast<int>(value);
}

bool DescriptorStatus(HANDLE handle, int& fd, struct stat& status) {
  fd = DescriptorOf(handle);
  if (fd < 0) return false;
  if (fstat(fd, &status) == 0) return true;
  SetLastErrorFromErrno(errno);
  return false;
}

DWORD MissingCode(const char* path) {
  std::string_view name = path;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  const std::string parent = FolderOf(std::string(name));
  struct stat status;
  const bool folderExists =
      stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

int OpenWithoutWaiting(const char* path, int flags, mode_t mode) {
  if (path == nullptr) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return -1;
  }
  int fd;
  do {
    // O_NONBLOCK keeps a FIFO open from waiting for the other end; EINTR repeats the open.
    fd = open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    SetLastErrorFromErrno(
        error, error == ENOENT ? MissingCode(path) : ErrorCodeForErrno(error));
    return -1;
  }
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  } else if (S_ISREG(status.st_mode)) {
    // A regular file loses O_NONBLOCK again; any other non-folder kind keeps it.
    const int current = fcntl(fd, F_GETFL);
    if (current == -1 || fcntl(fd, F_SETFL, current & ~O_NONBLOCK) == -1)
      error = errno;
  }
  if (error != 0) {
    // Every failure after a successful open closes the descriptor before reporting, so none is
    // left open.
    close(fd);
    SetLastErrorFromErrno(error);
    return -1;
  }
  return fd;
}

int WriteAll(int fd, const char* data, std::size_t size, std::size_t* written) {
  // Lives for the whole write, so every SIGPIPE of it is held back.
  const SigpipeHeldBack held;
  return fdio::WriteAll(fd, data, size, written);
}

int Flush(int fd) {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

int CloseDescriptor(int fd) {
  // EINTR counts as success, as the header explains; any other failure returns its errno.
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

void SetLastErrorFromTransfer(int error, int fd) {
  // EBADF on a descriptor F_GETFD still sees as open: for example, a write to one opened read-only
  // becomes ERROR_ACCESS_DENIED.
  const bool open = error == EBADF && fcntl(fd, F_GETFD) != -1;
  SetLastErrorFromErrno(error,
                        open ? ERROR_ACCESS_DENIED : ErrorCodeForErrno(error));
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // "x" gives ".", "/x" gives "/", "a/b" gives "a".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // "a/b" gives "b"; "a/" gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AbsolutePath(const char* path) {
  if (path[0] == '/') return path;
  char here[PATH_MAX];
  // If the current folder cannot be read, the path comes back unchanged, still relative.
  if (!getcwd(here, sizeof here)) return path;
  std::string absolute = here;
  // Avoids a double slash when the current folder is "/".
  if (absolute.back() != '/') absolute += '/';
  return absolute + path;
}
