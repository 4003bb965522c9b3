// Which file standard output writes to, so that the filter can refuse an
// input that is that file, as cat does: reading a file while appending its
// own translation to it would never end. Does no reporting.
#pragma once

#include <sys/types.h>

#include <optional>

namespace cli {

struct FileIdentity {
  dev_t device;
  ino_t inode;
};

// Standard output's file when it is a regular file (a pipe or a terminal
// cannot be read back as an input); nothing otherwise.
std::optional<FileIdentity> RegularOutputFile();

// Whether `fd` is open on `file`.
bool IsOpenOn(int fd, const FileIdentity& file);

}  // namespace cli
