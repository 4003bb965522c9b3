// The files CreateFileA makes for FILE_ATTRIBUTE_TEMPORARY: unnamed in
// their folder (O_TMPFILE) until MoveFileExA or ReplaceFileA gives them a
// name, so that nobody sees them while they are written and a process that
// dies leaves none behind. The layer keeps a descriptor of each, known by
// the absolute path the program gave, until it is named or dropped.
// Internal.
#pragma once

#include <sys/types.h>

#include <string>

// Makes an unnamed file in the folder of `path` (absolute), known by `path`.
// Returns a descriptor open for reading and writing, which the caller owns
// (the layer keeps its own), or -1 with errno set: EEXIST when `path`
// already names a file, or an unnamed one; EOPNOTSUPP, EISDIR or EINVAL
// when the file system makes no unnamed files.
int CreateUnnamedFile(const std::string& path, mode_t mode);

// The layer's descriptor of the unnamed file known by `path`, or -1. It
// stays the layer's: the caller does not close it.
int UnnamedFile(const std::string& path);

// Links the unnamed (or any) file open as `fd` under `name`, which must be
// free. Returns 0 or the errno value (EEXIST when the name is taken).
int LinkUnnamedFile(int fd, const std::string& name);

// The file known by `path` is named now, or no longer wanted: the layer
// closes its descriptor (an unnamed file is then freed).
void ForgetUnnamedFile(const std::string& path);
