// read(2) and write(2) with retries.
#include "fd_io.h"

#include <cerrno>
#include <unistd.h>

namespace cli {

// Retries only when a signal interrupts read (EINTR); any other failure, and 0 at the end, goes
// back at once with errno as read left it.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// Like ReadSome, but the same offset is passed again on each retry, since pread never moves the
// descriptor's own.
ssize_t PreadSome(int fd, char* buffer, std::size_t size, off_t offset) {
  for (;;) {
    const ssize_t got = pread(fd, buffer, size, offset);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// A short write drops the written bytes from the view's front and writes the rest; an empty view
// returns 0 without calling write.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

}  // namespace cli
