// The pieces both choosers share: matching file names against the program's
// filter patterns, and making a typed name an absolute path. No FLTK, no GTK.
#include <string>
#include <vector>

#include "file_choosers.h"

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A glob of '*' and '?' against a whole name, ASCII letters caseless.
// Backtracks to the last '*' only, so it is linear in practice.
bool Glob(const std::string& pattern, const std::string& name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesFilter(const std::string& name, const std::string& patterns) {
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string one = patterns.substr(start, end - start);
    start = end + 1;
    // Blanks around a pattern are not part of it.
    const auto first = one.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    one = one.substr(first, one.find_last_not_of(' ') - first + 1);
    if (one == "*.*" || Glob(one, name)) return true;
  }
  return false;
}

std::string ResolveTypedPath(const std::string& folder,
                             const std::string& typed) {
  const std::string whole =
      !typed.empty() && typed[0] == '/' ? typed : folder + "/" + typed;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}
