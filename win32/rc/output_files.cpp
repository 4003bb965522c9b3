/*
 * Writes output files by filling a temporary file and renaming it over the target, and builds a
 * make-style depfile naming a target and its dependencies. Both return text, and
 * WriteFileAtomically reports failure as a message string that is empty on success.
 */
#include "output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "descriptor_transfer.h"

namespace {

std::string Escaped(const std::string& path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // If the path cannot be made absolute, it is used as given.
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string WriteFileAtomically(const std::string& path,
                                const std::string& content) {
  // The process id keeps concurrent writers apart, and the name places the temporary file in the
  // target's directory for the rename.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return "cannot write '" + path + "': " + std::strerror(errno);
  if (const int error = fdio::WriteAll(fd, content.data(), content.size())) {
    close(fd);
    unlink(temp.c_str());
    return "cannot write '" + path + "': " + std::strerror(error);
  }
  if (close(fd) != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
    // The error text is taken before unlink can change errno.
    const std::string error = std::strerror(errno);
    unlink(temp.c_str());
    return "cannot write '" + path + "': " + error;
  }
  return "";
}

std::string DepfileText(const std::string& target,
                        const std::vector<std::string>& dependencies) {
  std::string text = Escaped(Absolute(target)) + ":";
  for (const std::string& dependency : dependencies) {
    text += " \\\n  " + Escaped(Absolute(dependency));
  }
  return text + "\n";
}
