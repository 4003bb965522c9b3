// Unnamed files for FILE_ATTRIBUTE_TEMPORARY, and giving them a name.
#include "temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "descriptor_io.h"

namespace {

struct Registry {
  std::mutex lock;
  std::map<std::string, int> files;  // absolute path -> the layer's descriptor
};

// Never destroyed: the descriptors die with the process, and their files
// with them.
Registry& TheRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

}  // namespace

int CreateUnnamedFile(const std::string& path, mode_t mode) {
  Registry& registry = TheRegistry();
  const std::lock_guard<std::mutex> hold(registry.lock);
  struct stat status;
  if (registry.files.count(path) != 0 || lstat(path.c_str(), &status) == 0) {
    errno = EEXIST;
    return -1;
  }
  int fd;
  do {
    fd = open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  registry.files[path] = kept;
  return fd;
}

int UnnamedFile(const std::string& path) {
  Registry& registry = TheRegistry();
  const std::lock_guard<std::mutex> hold(registry.lock);
  const auto found = registry.files.find(path);
  return found == registry.files.end() ? -1 : found->second;
}

int LinkUnnamedFile(int fd, const std::string& name) {
  // Through /proc, as any user may; without /proc, AT_EMPTY_PATH, which
  // needs CAP_DAC_READ_SEARCH.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  if (errno != ENOENT) return errno;
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

void ForgetUnnamedFile(const std::string& path) {
  Registry& registry = TheRegistry();
  const std::lock_guard<std::mutex> hold(registry.lock);
  const auto found = registry.files.find(path);
  if (found == registry.files.end()) return;
  CloseDescriptor(found->second);
  registry.files.erase(found);
}
