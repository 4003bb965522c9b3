// The descriptor work every KERNEL32 file function of the layer shares:
// opening without waiting, writing every byte out (fdio/), flushing, and the
// last error of a failed transfer. Internal.
//
// Functions here return errno values (0 for success) and set no last error,
// except the ones named SetLastError...
#pragma once

#include <windows.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "descriptor_transfer.h"

// The descriptor behind a file HANDLE, or -1 (with the last error set to
// ERROR_INVALID_HANDLE) for a value that cannot be one.
int DescriptorOf(HANDLE handle);

// The descriptor behind `handle` and what it is (fstat); false, with the last
// error set, when there is none.
bool DescriptorStatus(HANDLE handle, int& fd, struct stat& status);

// Opens `path` without ever waiting: O_NONBLOCK lets a FIFO open at once
// (a regular file then loses it again), O_CLOEXEC and O_NOCTTY always. A
// folder is refused with EISDIR. On failure sets the last error (ENOENT as
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND, as Windows tells them) and
// returns -1.
int OpenWithoutWaiting(const char* path, int flags, mode_t mode);

// ERROR_FILE_NOT_FOUND when the folder of `path` exists, else
// ERROR_PATH_NOT_FOUND.
DWORD MissingCode(const char* path);

// fdio::WriteAll with SIGPIPE held back, so that a pipe nobody reads gives
// EPIPE, as on Windows, instead of ending the program. Reading goes through
// fdio::ReadSome as it is.
int WriteAll(int fd, const char* data, std::size_t size,
             std::size_t* written = nullptr);

// fsync, again after EINTR. Returns 0 or the errno value.
int Flush(int fd);

// close, where EINTR counts as closed: Linux has released the descriptor
// whatever close returns. Returns 0 or the errno value.
int CloseDescriptor(int fd);

// A read or write that failed with errno `error` on `fd`: EBADF on an open
// descriptor means the handle lacks that access (ERROR_ACCESS_DENIED).
void SetLastErrorFromTransfer(int error, int fd);

// The folder part of `path` ("." for a bare name, "/" for the root) and the
// name in it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// `path` made absolute against the current folder, not otherwise changed.
std::string AbsolutePath(const char* path);
