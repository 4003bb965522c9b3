// Standard output's file, by device and inode.
#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

namespace cli {

// A failed fstat gives nothing too, so then no input is refused.
std::optional<FileIdentity> RegularOutputFile() {
  struct stat status;
  if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode))
    return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

// A descriptor whose fstat fails counts as not open on the file.
bool IsOpenOn(int fd, const FileIdentity& file) {
  struct stat status;
  return fstat(fd, &status) == 0 && status.st_dev == file.device &&
         status.st_ino == file.inode;
}

}  // namespace cli
