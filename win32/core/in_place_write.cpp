// Writing a file in place behind a flushed copy of its old bytes.
#include "in_place_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <new>

#include "descriptor_io.h"
#include "temporary_files.h"

namespace {

constexpr std::size_t kCopyChunk = 1 << 20;

// Copies `from`, from its start to its end, over `to` from its start, ends
// `to` there and flushes it. Returns 0 or the errno value.
int CopyOver(int from, int to) {
  if (lseek(from, 0, SEEK_SET) < 0 || lseek(to, 0, SEEK_SET) < 0) return errno;
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyChunk]);
  if (!buffer) return ENOMEM;
  off_t total = 0;
  for (;;) {
    const ssize_t got = fdio::ReadSome(from, buffer.get(), kCopyChunk);
    if (got < 0) return errno;
    if (got == 0) break;
    if (const int error =
            WriteAll(to, buffer.get(), static_cast<std::size_t>(got));
        error != 0)
      return error;
    total += got;
  }
  int result;
  do {
    result = ftruncate(to, total);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return errno;
  return Flush(to);
}

// ".NAME~", then ".NAME~1", ".NAME~2", ...; NAME cut so that each fits in a
// folder entry.
std::string CopyName(const std::string& name, int attempt) {
  const std::string suffix = attempt == 0 ? "~" : "~" + std::to_string(attempt);
  return "." + name.substr(0, NAME_MAX - 1 - suffix.size()) + suffix;
}

struct Copy {
  int fd = -1;
  std::string path;
};

void Remove(Copy& copy) {
  if (!copy.path.empty()) unlink(copy.path.c_str());
  if (copy.fd >= 0) CloseDescriptor(copy.fd);
  copy = Copy{};
}

// A descriptor in `folder` for the copy: unnamed where the file system
// allows it, else under the first free name. Returns 0 or the errno value.
int CreateCopy(const std::string& folder, const std::string& name, Copy& copy) {
  do {
    copy.fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (copy.fd < 0 && errno == EINTR);
  if (copy.fd >= 0) return 0;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = folder + "/" + CopyName(name, attempt);
    copy.fd = open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (copy.fd >= 0) {
      copy.path = path;
      return 0;
    }
    if (errno != EEXIST && errno != EINTR) return errno;
  }
  return EEXIST;
}

// Gives an unnamed copy the first free name. Returns 0 or the errno value.
int NameCopy(const std::string& folder, const std::string& name, Copy& copy) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = folder + "/" + CopyName(name, attempt);
    const int error = LinkUnnamedFile(copy.fd, path);
    if (error == 0) copy.path = path;
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// The old bytes of `original`, copied whole and flushed, under a name in the
// first folder that takes a new file. Returns 0 or the errno value.
int KeepCopy(int original, const std::string& name,
             const std::vector<std::string>& folders, Copy& copy) {
  int error = EACCES;
  for (const std::string& folder : folders) {
    error = CreateCopy(folder, name, copy);
    // A folder that takes no new file: the next one may.
    if (error == EACCES || error == EPERM || error == EROFS) continue;
    if (error != 0) return error;
    const bool unnamed = copy.path.empty();
    error = CopyOver(original, copy.fd);
    if (error == 0 && unnamed) error = NameCopy(folder, name, copy);
    if (error != 0) Remove(copy);
    return error;
  }
  return error;
}

// Room for `size` bytes, taken before any old byte changes. A file system
// that offers no reservation is written without one.
int Reserve(int fd, off_t size) {
  if (size == 0) return 0;
  int result;
  do {
    result = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? errno : 0;
}

}  // namespace

InPlaceOutcome WriteInPlace(int target, const std::string& targetPath,
                            int source,
                            const std::vector<std::string>& copyFolders) {
  struct stat fresh;
  if (fstat(source, &fresh) != 0) return {errno, true};
  // The target is open for writing only: its old bytes are read through a
  // descriptor of their own.
  int original;
  do {
    original = open(targetPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (original < 0 && errno == EINTR);
  if (original < 0) return {errno, true};
  Copy copy;
  int error = KeepCopy(original, NameOf(targetPath), copyFolders, copy);
  CloseDescriptor(original);
  if (error == 0) error = Reserve(target, fresh.st_size);
  if (error != 0) {
    Remove(copy);
    return {error, true};
  }

  error = CopyOver(source, target);
  if (error == 0) {
    Remove(copy);
    return {0, true};
  }
  if (CopyOver(copy.fd, target) == 0) {
    Remove(copy);
    return {error, true};
  }
  CloseDescriptor(copy.fd);  // the copy stays under its name
  return {error, false};
}
