// Descriptor transfers with retries; see descriptor_transfer.h.
#include "descriptor_transfer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace fdio {

namespace {

// Waits until `fd` can take or give bytes (or has an error for the next
// call to report). Returns 0 or the errno value of poll.
int WaitFor(int fd, short events) {
  pollfd one{fd, events, 0};
  for (;;) {
    const int ready = poll(&one, 1, -1);
    if (ready > 0) return (one.revents & POLLNVAL) != 0 ? EBADF : 0;
    if (ready < 0 && errno != EINTR) return errno;
  }
}

// Runs `transfer` until it gives an answer other than EINTR, waiting for
// the descriptor after EAGAIN.
template <typename Transfer>
ssize_t Retried(int fd, short events, Transfer&& transfer) {
  for (;;) {
    const ssize_t done = transfer();
    if (done >= 0) return done;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (const int error = WaitFor(fd, events); error != 0) {
      errno = error;
      return -1;
    }
  }
}

}  // namespace

int WriteAll(int fd, const char* data, std::size_t size, std::size_t* written) {
  std::size_t done = 0;
  int error = 0;
  while (done < size) {
    const ssize_t put = Retried(
        fd, POLLOUT, [&] { return write(fd, data + done, size - done); });
    if (put < 0) {
      error = errno;
      break;
    }
    if (put == 0) {
      error = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  if (written) *written = done;
  return error;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  return Retried(fd, POLLIN, [&] { return read(fd, buffer, size); });
}

ssize_t PreadSome(int fd, char* buffer, std::size_t size, off_t offset) {
  return Retried(fd, POLLIN, [&] { return pread(fd, buffer, size, offset); });
}

}  // namespace fdio
