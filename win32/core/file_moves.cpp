// Naming files: MoveFileExA, ReplaceFileA, DeleteFileA, GetTempFileNameA
// and GetTempPathA, and what a name is (GetFileAttributesA). Unnamed
// temporary files (temporary_files.h) take their name here, just before
// they move; a replacement that renaming cannot bring in without changing
// what the replaced file is goes in place (in_place_write.h).
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "descriptor_io.h"
#include "in_place_write.h"
#include "last_error.h"
#include "temporary_files.h"

namespace {

constexpr DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
constexpr DWORD kReplaceFlags = REPLACEFILE_WRITE_THROUGH |
                                REPLACEFILE_IGNORE_MERGE_ERRORS |
                                REPLACEFILE_IGNORE_ACL_ERRORS;
// A temporary file name adds at most 14 bytes to its folder's.
constexpr std::size_t kLongestTemporaryFolder = PATH_MAX - 14;

// Makes the names in the folder of `path` durable after a rename or link.
void FlushFolder(const std::string& path) {
  const int folder =
      open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  Flush(folder);
  CloseDescriptor(folder);
}

// A failed call on two names: ENOENT is the missing source, or the missing
// folder of the destination.
void SetLastErrorForMove(int error, const char* from) {
  struct stat status;
  if (error == ENOENT && lstat(from, &status) == 0)
    SetLastErrorFromErrno(error, ERROR_PATH_NOT_FOUND);
  else if (error == ENOENT)
    SetLastErrorFromErrno(error, MissingCode(from));
  else
    SetLastErrorFromErrno(error);
}

// Gives the unnamed file `fd`, known as `ownName`, the name `to`; what `to`
// names is replaced when `replace` says so. Returns 0 or the errno value.
int NameUnnamed(int fd, const std::string& ownName, const char* to,
                bool replace) {
  int error = LinkUnnamedFile(fd, to);
  if (error != EEXIST || !replace) return error;
  // The name is taken: the file takes its own name first, then the other in
  // one step.
  error = LinkUnnamedFile(fd, ownName);
  if (error != 0) return error;
  if (rename(ownName.c_str(), to) == 0) return 0;
  error = errno;
  unlink(ownName.c_str());
  return error;
}

// A rename refused for what it would change, where writing in place keeps
// the replaced file what it is: a mount point (EBUSY), another file system
// (EXDEV), a sticky folder or one that takes no new name (EPERM, EACCES).
bool InPlaceInstead(int error) {
  return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

// The replacement file: an unnamed one of the layer's, or one opened here.
struct Replacement {
  std::string path;  // absolute
  int fd = -1;
  bool unnamed = false;
  ~Replacement() {
    if (!unnamed && fd >= 0) CloseDescriptor(fd);
  }
};

// Brings `replacement` in as `target` (the replaced file, links followed,
// open for writing as `targetFd`). Sets the last error on failure.
BOOL Replace(const std::string& target, int targetFd,
             const Replacement& replacement) {
  struct stat old;
  struct stat fresh;
  if (fstat(targetFd, &old) != 0 || fstat(replacement.fd, &fresh) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (!S_ISREG(old.st_mode) || !S_ISREG(fresh.st_mode)) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The new file takes the old one's owner, group and permissions (chown
  // first: it clears the set-user and set-group bits). Only one name, on one
  // file system, with an owner the caller may give, can be renamed over.
  const bool byRename = old.st_nlink == 1 && old.st_dev == fresh.st_dev &&
                        fchown(replacement.fd, old.st_uid, old.st_gid) == 0 &&
                        fchmod(replacement.fd, old.st_mode & 07777) == 0;
  if (byRename) {
    // The bytes are on disk before they take the name.
    int error = Flush(replacement.fd);
    if (error == 0 && replacement.unnamed) {
      error =
          NameUnnamed(replacement.fd, replacement.path, target.c_str(), true);
    } else if (error == 0 &&
               rename(replacement.path.c_str(), target.c_str()) != 0) {
      error = errno;
    }
    if (error == 0) {
      FlushFolder(target);
      if (replacement.unnamed) ForgetUnnamedFile(replacement.path);
      return TRUE;
    }
    if (!InPlaceInstead(error)) {
      SetLastErrorFromErrno(error);
      return FALSE;
    }
  }

  const InPlaceOutcome outcome =
      WriteInPlace(targetFd, target, replacement.fd,
                   {FolderOf(target), FolderOf(replacement.path)});
  if (outcome.error != 0) {
    SetLastErrorFromErrno(outcome.error,
                          outcome.asItWas ? ErrorCodeForErrno(outcome.error)
                                          : ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return FALSE;
  }
  if (replacement.unnamed)
    ForgetUnnamedFile(replacement.path);
  else
    unlink(replacement.path.c_str());
  return TRUE;
}

// The file a name stands for once symbolic links are followed, whether it
// exists or not: saving through a link keeps the link, as Linux editors do.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
      return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return path;
    link.resize(static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return path;  // a loop of links: the rename reports it
}

}  // namespace

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat status;
  if (stat(lpFileName, &status) != 0) {
    const int error = errno;
    SetLastErrorFromErrno(error, error == ENOENT ? MissingCode(lpFileName)
                                                 : ErrorCodeForErrno(error));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(status.st_mode))
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  else if ((status.st_mode & 0222) == 0)
    attributes |= FILE_ATTRIBUTE_READONLY;
  std::string_view name = lpFileName;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  const std::size_t slash = name.rfind('/');
  const std::string_view last =
      slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (last.size() > 1 && last[0] == '.' && last != "..")
    attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = AbsolutePath(lpFileName);
  if (UnnamedFile(path) >= 0) {
    ForgetUnnamedFile(path);
    return TRUE;
  }
  if (unlink(lpFileName) == 0) return TRUE;
  const int error = errno;
  SetLastErrorFromErrno(error, error == ENOENT ? MissingCode(lpFileName)
                                               : ErrorCodeForErrno(error));
  return FALSE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName,
                        DWORD dwFlags) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr ||
      (dwFlags & ~kMoveFlags) != 0) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  const bool through = (dwFlags & MOVEFILE_WRITE_THROUGH) != 0;
  const std::string source = AbsolutePath(lpExistingFileName);
  const std::string destination = FollowLinks(lpNewFileName);
  lpNewFileName = destination.c_str();
  int error = 0;
  if (const int unnamed = UnnamedFile(source); unnamed >= 0) {
    // Its bytes are on disk before it has a name.
    if (through) error = Flush(unnamed);
    if (error == 0)
      error = NameUnnamed(unnamed, source, lpNewFileName, replace);
    if (error == 0) ForgetUnnamedFile(source);
  } else if (replace) {
    if (rename(lpExistingFileName, lpNewFileName) != 0) error = errno;
  } else if (renameat2(AT_FDCWD, lpExistingFileName, AT_FDCWD, lpNewFileName,
                       RENAME_NOREPLACE) != 0) {
    error = errno;
    // A file system that cannot refuse by itself: looked at first.
    struct stat status;
    if (error == EINVAL) {
      error = lstat(lpNewFileName, &status) == 0               ? EEXIST
              : rename(lpExistingFileName, lpNewFileName) == 0 ? 0
                                                               : errno;
    }
  }
  if (error != 0) {
    SetLastErrorForMove(error, lpExistingFileName);
    return FALSE;
  }
  if (through) FlushFolder(lpNewFileName);
  return TRUE;
}

BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName,
                         LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                         DWORD dwReplaceFlags, LPVOID lpExclude,
                         LPVOID lpReserved) {
  if (lpReplacedFileName == nullptr || lpReplacementFileName == nullptr ||
      lpExclude != nullptr || lpReserved != nullptr ||
      (dwReplaceFlags & ~kReplaceFlags) != 0) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lpBackupFileName != nullptr) {
    SetLastErrorFromLayer(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // The file itself, symbolic links followed: the links stay.
  char resolved[PATH_MAX];
  if (realpath(lpReplacedFileName, resolved) == nullptr) {
    const int error = errno;
    SetLastErrorFromErrno(error, error == ENOENT
                                     ? MissingCode(lpReplacedFileName)
                                     : ErrorCodeForErrno(error));
    return FALSE;
  }
  const std::string target = resolved;
  Replacement replacement;
  replacement.path = AbsolutePath(lpReplacementFileName);
  replacement.fd = UnnamedFile(replacement.path);
  replacement.unnamed = replacement.fd >= 0;
  if (!replacement.unnamed) {
    replacement.fd = OpenWithoutWaiting(lpReplacementFileName, O_RDONLY, 0);
    if (replacement.fd < 0) return FALSE;
  }
  // As on Windows, the caller must be able to write the replaced file.
  const int targetFd = OpenWithoutWaiting(target.c_str(), O_WRONLY, 0);
  if (targetFd < 0) return FALSE;
  const BOOL replaced = Replace(target, targetFd, replacement);
  // Its bytes were flushed: a failing close loses none of them.
  CloseDescriptor(targetFd);
  return replaced;
}

UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString,
                             UINT uUnique, LPSTR lpTempFileName) {
  if (lpPathName == nullptr || lpPrefixString == nullptr ||
      lpTempFileName == nullptr) {
    SetLastErrorFromLayer(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = lpPathName;
  if (folder.size() > kLongestTemporaryFolder) {
    SetLastErrorFromLayer(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string prefix(lpPrefixString, strnlen(lpPrefixString, 3));
  auto nameFor = [&](UINT unique) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", unique & 0xFFFF);
    return folder + prefix + digits + ".TMP";
  };
  if (uUnique != 0) {
    const std::string name = nameFor(uUnique);
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return uUnique;
  }
  // From the clock, the first number whose name is free; the file is made
  // there, so that the name stays the caller's.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const UINT start = static_cast<UINT>(now.tv_nsec / 1000000 + now.tv_sec);
  for (UINT step = 0; step < 0xFFFF; ++step) {
    const UINT unique = (start + step) % 0xFFFF + 1;
    const std::string name = nameFor(unique);
    const int fd =
        open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      CloseDescriptor(fd);
      std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
      return unique;
    }
    const int error = errno;
    if (error == EEXIST || error == EINTR) continue;
    SetLastErrorFromErrno(error, error == ENOENT ? MissingCode(name.c_str())
                                                 : ErrorCodeForErrno(error));
    return 0;
  }
  SetLastErrorFromErrno(EEXIST, ERROR_FILE_EXISTS);
  return 0;
}

DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* const fromEnvironment = std::getenv("TMPDIR");
  std::string path = fromEnvironment != nullptr && fromEnvironment[0] == '/'
                         ? fromEnvironment
                         : "/tmp";
  if (path.back() != '/') path += '/';
  if (lpBuffer == nullptr || path.size() + 1 > nBufferLength)
    return static_cast<DWORD>(path.size() + 1);
  std::memcpy(lpBuffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}
