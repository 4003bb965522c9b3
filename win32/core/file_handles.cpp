// The KERNEL32 handle functions for files: CreateFileA, ReadFile,
// WriteFile, FlushFileBuffers, CloseHandle and GetFileSizeEx, on POSIX
// descriptors (a file HANDLE is the descriptor itself). Naming, moving and
// replacing files is in file_moves.cpp.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor_io.h"
#include "last_error.h"
#include "temporary_files.h"

namespace {

// Any access, sharing or attribute bit outside these masks makes CreateFileA fail with
// ERROR_INVALID_PARAMETER.
constexpr DWORD kAccessRights = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kSharing =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kFlags = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                         FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY;

// The handle's value is the descriptor number itself.
HANDLE AsHandle(int fd) { return reinterpret_cast<HANDLE>(INT_PTR{fd}); }

// A temporary file with no name; -1 with the last error set, or -2 where the
// file system makes no unnamed files.
int CreateTemporary(LPCSTR name, mode_t mode) {
  const int fd = CreateUnnamedFile(AbsolutePath(name), mode);
  if (fd >= 0) return fd;
  const int error = errno;
  // -2 tells CreateFileA to fall back to an ordinary exclusive create under the given name.
  if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL) return -2;
  DWORD code = ErrorCodeForErrno(error);
  if (error == EEXIST) code = ERROR_FILE_EXISTS;
  // The file is new, so ENOENT can only mean the folder is missing.
  if (error == ENOENT) code = ERROR_PATH_NOT_FOUND;  // the folder is missing
  SetLastErrorFromErrno(error, code);
  return -1;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess,
                          DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                          DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes,
                          HANDLE /*hTemplateFile*/) {
  // Only CREATE_NEW and OPEN_EXISTING are taken. A zero access mask is rejected, and the security
  // and template arguments are ignored.
  if (lpFileName == nullptr || dwDesiredAccess == 0 ||
      (dwDesiredAccess & ~kAccessRights) != 0 ||
      (dwShareMode & ~kSharing) != 0 || (dwFlagsAndAttributes & ~kFlags) != 0 ||
      (dwCreationDisposition != CREATE_NEW &&
       dwCreationDisposition != OPEN_EXISTING)) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Both rights give O_RDWR, write alone gives O_WRONLY, and anything else gives O_RDONLY.
  int flags = dwDesiredAccess == kAccessRights         ? O_RDWR
              : (dwDesiredAccess & GENERIC_WRITE) != 0 ? O_WRONLY
                                                       : O_RDONLY;
  // The mode matters only when the file is created. POSIX still lets the creating open write to a
  // new 0444 file.
  const mode_t mode =
      (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  if (dwCreationDisposition == CREATE_NEW) {
    // A temporary file first tries to be unnamed. If it returns -2, the code falls through to the
    // named exclusive create below.
    if ((dwFlagsAndAttributes & FILE_ATTRIBUTE_TEMPORARY) != 0) {
      const int fd = CreateTemporary(lpFileName, mode);
      if (fd == -1) return INVALID_HANDLE_VALUE;
      if (fd >= 0) return AsHandle(fd);
    }
    // O_EXCL makes the open fail if the name already exists.
    flags |= O_CREAT | O_EXCL;
  }
  const int fd = OpenWithoutWaiting(lpFileName, flags, mode);
  if (fd < 0) {
    // CREATE_NEW over an existing file says so in its own code.
    if (GetLastError() == ERROR_ALREADY_EXISTS)
      SetLastErrorFromErrno(EEXIST, ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  return AsHandle(fd);
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  // The count is zeroed before the arguments are checked, so any failure reports 0 bytes.
  // Overlapped reads are refused.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  if (lpNumberOfBytesRead == nullptr || lpOverlapped != nullptr ||
      (lpBuffer == nullptr && nNumberOfBytesToRead != 0)) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fd;
  struct stat status;
  // If the handle is not a usable descriptor, the call returns FALSE and sets no error here.
  if (!DescriptorStatus(hFile, fd, status)) return FALSE;
  // A disk file is read to the count or its end; a pipe or a device gives
  // what it has.
  const bool toTheCount = S_ISREG(status.st_mode);
  char* const out = static_cast<char*>(lpBuffer);
  DWORD done = 0;
  // Example: asking for 100 bytes from a disk file with 30 left reads 30, then gets 0, and returns
  // TRUE with 30. A pipe stops after its first read.
  while (done < nNumberOfBytesToRead) {
    const ssize_t got =
        fdio::ReadSome(fd, out + done, nNumberOfBytesToRead - done);
    // On failure, the bytes already read are still reported.
    if (got < 0) {
      SetLastErrorFromTransfer(errno, fd);
      *lpNumberOfBytesRead = done;
      return FALSE;
    }
    done += static_cast<DWORD>(got);
    if (got == 0 || !toTheCount) break;
  }
  *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer,
                      DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  if (lpNumberOfBytesWritten == nullptr || lpOverlapped != nullptr ||
      (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int fd = DescriptorOf(hFile);
  if (fd < 0) return FALSE;
  // A zero-byte write succeeds without touching the descriptor.
  if (nNumberOfBytesToWrite == 0) return TRUE;
  std::size_t written = 0;
  const int error = WriteAll(fd, static_cast<const char*>(lpBuffer),
                             nNumberOfBytesToWrite, &written);
  *lpNumberOfBytesWritten = static_cast<DWORD>(written);
  if (error != 0) {
    SetLastErrorFromTransfer(error, fd);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  const int fd = DescriptorOf(hFile);
  if (fd < 0) return FALSE;
  const int error = Flush(fd);
  if (error == 0) return TRUE;
  // EINVAL: a device or pipe, which keeps nothing to flush.
  struct stat status;
  // Only a regular file's EINVAL counts as a failure. Elsewhere there is nothing held to flush.
  if (error == EINVAL && fstat(fd, &status) == 0 && !S_ISREG(status.st_mode))
    return TRUE;
  SetLastErrorFromErrno(error);
  return FALSE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  const int fd = DescriptorOf(hObject);
  // A handle that is not a descriptor cannot be closed here, and the call returns FALSE.
  if (fd < 0) return FALSE;
  if (const int error = CloseDescriptor(fd); error != 0) {
    SetLastErrorFromErrno(error);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  if (lpFileSize == nullptr) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fd;
  struct stat status;
  if (!DescriptorStatus(hFile, fd, status)) return FALSE;
  // Only a regular file has a size to report. Pipes, devices and directories fail with
  // ERROR_INVALID_FUNCTION.
  if (!S_ISREG(status.st_mode)) {
    SetLastErrorFromLayer(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  lpFileSize->QuadPart = status.st_size;
  return TRUE;
}
