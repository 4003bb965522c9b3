// The KERNEL32 file functions of 16-bit Windows (_lopen, _lcreat, _llseek,
// _lread, _lwrite, _lclose) and GetFileType, on POSIX descriptors: an HFILE
// is the descriptor itself. The handle functions are in file_handles.cpp.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "descriptor_io.h"
#include "last_error.h"

namespace {

constexpr int kAccessMask = 0x0003;
constexpr int kShareMask = 0x0070;

// _lwrite of no bytes: the file ends at the current position. Only a
// regular file has an end to move; on a pipe or device it does nothing.
UINT TruncateHere(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0) {
    SetLastErrorFromErrno(errno);
    return static_cast<UINT>(HFILE_ERROR);
  }
  if (!S_ISREG(status.st_mode)) return 0;
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1 && (flags & O_ACCMODE) == O_RDONLY) {
    // ftruncate says EINVAL here; report it as a write would.
    SetLastErrorFromErrno(EBADF, ERROR_ACCESS_DENIED);
    return static_cast<UINT>(HFILE_ERROR);
  }
  const off_t here = lseek(fd, 0, SEEK_CUR);
  int result;
  do {
    result = here < 0 ? -1 : ftruncate(fd, here);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    SetLastErrorFromErrno(errno);
    return static_cast<UINT>(HFILE_ERROR);
  }
  return 0;
}

}  // namespace

HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite) {
  int access;
  switch (iReadWrite & kAccessMask) {
    case OF_READ:
      access = O_RDONLY;
      break;
    case OF_WRITE:
      access = O_WRONLY;
      break;
    case OF_READWRITE:
      access = O_RDWR;
      break;
    default:
      access = -1;
      break;
  }
  if (access == -1 || (iReadWrite & ~(kAccessMask | kShareMask)) != 0) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  // Sharing modes have no POSIX counterpart: they are accepted and ignored.
  const int fd = OpenWithoutWaiting(lpPathName, access, 0);
  return fd < 0 ? HFILE_ERROR : fd;
}

HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute) {
  // 1 read-only, 2 hidden, 4 system; only read-only means anything here.
  if ((iAttribute & ~0x7) != 0) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  const mode_t mode = (iAttribute & 0x1) != 0 ? 0444 : 0666;
  const int fd =
      OpenWithoutWaiting(lpPathName, O_RDWR | O_CREAT | O_TRUNC, mode);
  return fd < 0 ? HFILE_ERROR : fd;
}

LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  int whence;
  switch (iOrigin) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
      return HFILE_ERROR;
  }
  const off_t before = lseek(hFile, 0, SEEK_CUR);
  if (before < 0) {
    SetLastErrorFromErrno(errno);
    return HFILE_ERROR;
  }
  const off_t after = lseek(hFile, lOffset, whence);
  if (after < 0) {
    // With a valid origin, EINVAL means a position before the start.
    const int error = errno;
    SetLastErrorFromErrno(error, error == EINVAL ? ERROR_NEGATIVE_SEEK
                                                 : ErrorCodeForErrno(error));
    return HFILE_ERROR;
  }
  if (after > INT32_MAX) {
    // The position does not fit the result: stay where the file was.
    lseek(hFile, before, SEEK_SET);
    SetLastErrorFromLayer(ERROR_FILE_TOO_LARGE);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(after);
}

// Reads until uBytes or the end of the file. A descriptor with nothing to
// read that would have to wait for it (a FIFO, which _lopen leaves
// non-blocking) fails with ERROR_NO_DATA, or, after some bytes, ends the
// read there.
UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
  char* const out = static_cast<char*>(lpBuffer);
  UINT done = 0;
  while (done < uBytes) {
    const ssize_t got = read(hFile, out + done, uBytes - done);
    if (got > 0) {
      done += static_cast<UINT>(got);
      continue;
    }
    if (got == 0) break;
    const int error = errno;
    if (error == EINTR) continue;
    if ((error == EAGAIN || error == EWOULDBLOCK) && done > 0) break;
    SetLastErrorFromTransfer(error, hFile);
    return static_cast<UINT>(HFILE_ERROR);
  }
  return done;
}

UINT WINAPI _lwrite(HFILE hFile, LPCCH lpBuffer, UINT uBytes) {
  if (uBytes == 0) return TruncateHere(hFile);
  if (const int error = WriteAll(hFile, lpBuffer, uBytes); error != 0) {
    SetLastErrorFromTransfer(error, hFile);
    return static_cast<UINT>(HFILE_ERROR);
  }
  return uBytes;
}

HFILE WINAPI _lclose(HFILE hFile) {
  if (const int error = CloseDescriptor(hFile); error != 0) {
    SetLastErrorFromErrno(error);
    return HFILE_ERROR;
  }
  return 0;
}

// The inverse of (HANDLE)(INT_PTR)hfile: the handle's value is the
// descriptor, 0 included.
DWORD WINAPI GetFileType(HANDLE hFile) {
  int fd;
  struct stat status;
  if (!DescriptorStatus(hFile, fd, status)) return FILE_TYPE_UNKNOWN;
  if (S_ISREG(status.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
    return FILE_TYPE_PIPE;
  // Known but of no Windows kind (a directory): success, says NO_ERROR.
  SetLastError(NO_ERROR);
  return FILE_TYPE_UNKNOWN;
}
