// Reading and writing a file descriptor to the end of what was asked: again
// after EINTR, on after a short write, waiting with poll when a descriptor
// that does not block answers EAGAIN.
//
// Reports nothing, decides nothing about errors and leaves signals alone
// (a caller that must not die of SIGPIPE holds it back around the write);
// callers get errno values.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace fdio {

// Writes all `size` bytes. A write that takes nothing and gives no reason is
// ENOSPC: asking again could go on for ever. Returns 0 or the errno value;
// `written` (if given) counts the bytes out.
int WriteAll(int fd, const char* data, std::size_t size,
             std::size_t* written = nullptr);

// read(2) of up to `size` bytes: the count, 0 at the end, or -1 with errno
// set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size);

// The same at `offset` (pread), the descriptor's own offset left as it is.
ssize_t PreadSome(int fd, char* buffer, std::size_t size, off_t offset);

}  // namespace fdio
