// Scripted answers for the common dialogs; see scripted_dialogs.h.
#include "scripted_dialogs.h"

#include <deque>

#include "backend.h"

namespace {
// Paths queued by BenchAnswerNextFileDialog, handed out first in first out.
std::deque<std::string> files;
}  // namespace

void BenchAnswerNextFileDialog(const std::string& path) {
  files.push_back(path);
}

bool BackendChooseFile(const BackendFileRequest&,
                       const BackendAcceptFile& accept,
                       BackendFileAnswer& answer) {
  // Each path is removed even if accept rejects it; the next queued path is tried, and an empty
  // queue returns false.
  while (!files.empty()) {
    answer.path = files.front();
    files.pop_front();
    if (accept(answer)) return true;
  }
  return false;
}
